#include "applier/win32/applier_session.h"

#include "applier/core/package_paths.h"
#include "applier/win32/undo_message.h"

namespace applier {

bool StartFolderFile(const ApplierSession& session, std::string_view name, WidePath& path) {
  path = WidePath();
  const std::wstring_view folder(session.startPath);
  if (!folder.empty() && IsPlainFileName(name) && AppendWide(path, folder) &&
      (folder.back() == L'\\' || AppendWide(path, L"\\")) && AppendCp932(path, name))
    return true;
  path = WidePath();
  return false;
}

void* RecordOfDialog(HWND dialog, UINT message, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  return reinterpret_cast<void*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void LeaveDialog(HWND dialog, ApplierSession& session, std::int32_t next) {
  // Stored first: DestroyWindow sends WM_DESTROY, which posts the quit, before it returns.
  session.applierState = next;
  DestroyWindow(dialog);
}

bool HandleDialogEnd(HWND dialog, UINT message, ApplierSession& session) {
  switch (message) {
    case WM_CLOSE:
      LeaveDialog(dialog, session, kStateFinish);
      return true;
    case WM_DESTROY:
      PostQuitMessage(0);
      return true;
  }
  return false;
}

}  // namespace applier
