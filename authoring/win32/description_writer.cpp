/*
 * Formats the title block and exchange table as one text and replaces the description file with
 * it.
 */
#include "authoring/win32/description_writer.h"

#include "authoring/win32/project_storage.h"
#include "authoring/core/description_file.h"
#include "common/file_bytes.h"
#include "common/path_text.h"
#include "authoring/win32/authoring_state.h"

bool WriteDescriptionFile(HWND owner) {
  // Without a start folder the bare name is used, which resolves against the current folder.
  const std::string path = g_model.startFolder.Empty() ? std::string(kDescriptionFileName)
                                                       : JoinPath(g_model.startFolder.View(), kDescriptionFileName);
  if (!WriteFileReplacing(path, FormatDescriptionFile(g_model.titleBlock, g_model.exchangeTable))) {
    ShowFileOpenError(owner);
    return false;
  }
  return true;
}
