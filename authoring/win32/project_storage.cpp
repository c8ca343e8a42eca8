#include "authoring/win32/project_storage.h"

#include "authoring/core/folder_memory.h"
#include "authoring/core/project_file.h"
#include "common/file_bytes.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"
#include "common/win32/wide_text.h"

// Texts and row counts have no limit of their own; this only keeps a
// foreign file from taking all memory.
constexpr std::size_t kMaxProjectFileBytes = 256u << 20;

void ShowFileOpenError(HWND owner) {
  ShowMessage(owner, IDS_FILE_OPEN_ERROR, IDS_FILE_ERROR_CAPTION, MB_OK | MB_ICONWARNING);
}

bool WriteProjectFile(HWND owner, const AuthoringModel& model, const FileListRows& rows) {
  if (!WriteFileReplacing(model.projectPath.Str(), FormatProjectFile(model, rows))) {
    ShowFileOpenError(owner);
    return false;
  }
  return true;
}

bool ReadProjectFile(HWND owner, AuthoringModel& model, FileListRows& rows, const std::string& path) {
  const std::optional<std::string> bytes = path.empty() ? std::nullopt : ReadFileBytes(path, kMaxProjectFileBytes);
  if (!bytes) {
    ShowFileOpenError(owner);
    return false;
  }
  ParseProjectFile(*bytes, model, rows);
  model.projectPath.Store(path);
  return true;
}

void LoadFolderMemory(AuthoringModel& model) {
  // A folder longer than a text, or one code page 932 cannot spell, is left
  // empty: files are then named from the current folder.
  WidePath current;
  const DWORD length = GetCurrentDirectoryW(current.Size(), current.Data());
  if (length == 0 || length >= static_cast<DWORD>(current.Size()) || !StoreWide(current.View(), model.startFolder))
    model.startFolder.Clear();
  if (const std::optional<std::string> bytes = ReadFileBytes(kFolderMemoryFileName, kFolderMemorySize)) {
    ApplyFolderMemoryImage(*bytes, model);
  } else {
    model.lastUsedFolder.Store(model.startFolder.View());
    model.projectPath.Clear();
  }
}

void SaveFolderMemory(const AuthoringModel& model) {
  const WidePath startFolder(model.startFolder.View());
  SetCurrentDirectoryW(startFolder.CStr());
  const std::array<char, kFolderMemorySize> image = MakeFolderMemoryImage(model);
  WriteFileReplacing(kFolderMemoryFileName, std::string_view(image.data(), image.size()));
}
