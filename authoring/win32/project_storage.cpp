#include "authoring/win32/project_storage.h"

#include "authoring/core/folder_memory.h"
#include "authoring/core/project_file.h"
#include "common/file_bytes.h"
#include "authoring/win32/authoring_state.h"

// Texts and row counts have no limit of their own; this only keeps a
// foreign file from taking all memory.
constexpr std::size_t kMaxProjectFileBytes = 256u << 20;

void ShowFileOpenError(HWND owner) {
  MessageBoxA(owner, "ﾌｧｲﾙが開けません", "ﾌｧｲﾙｴﾗｰ", MB_OK | MB_ICONWARNING);
}

bool WriteProjectFile(HWND owner, const FileListRows& rows) {
  if (!WriteFileReplacing(g_model.projectPath.Str(), FormatProjectFile(g_model, rows))) {
    ShowFileOpenError(owner);
    return false;
  }
  return true;
}

bool ReadProjectFile(HWND owner, FileListRows& rows, const std::string& path) {
  const std::optional<std::string> bytes = path.empty() ? std::nullopt : ReadFileBytes(path, kMaxProjectFileBytes);
  if (!bytes) {
    ShowFileOpenError(owner);
    return false;
  }
  ParseProjectFile(*bytes, g_model, rows);
  g_model.projectPath.Store(path);
  return true;
}

void LoadFolderMemory() {
  g_model.startFolder.Clear();
  GetCurrentDirectoryA(Text256::Size(), g_model.startFolder.Data());
  g_model.startFolder.Terminate();
  if (const std::optional<std::string> bytes = ReadFileBytes(kFolderMemoryFileName, kFolderMemorySize)) {
    ApplyFolderMemoryImage(*bytes, g_model);
  } else {
    g_model.lastUsedFolder.Store(g_model.startFolder.View());
    g_model.projectPath.Clear();
  }
}

void SaveFolderMemory() {
  SetCurrentDirectoryA(g_model.startFolder.CStr());
  const std::array<char, kFolderMemorySize> image = MakeFolderMemoryImage(g_model);
  WriteFileReplacing(kFolderMemoryFileName, std::string_view(image.data(), image.size()));
}
