#include "authoring/package/description_writer.h"

#include "authoring/model/project_storage.h"
#include "authoring/package/description_file.h"
#include "common/file_bytes.h"
#include "common/path_text.h"

bool WriteDescriptionFile(HWND owner) {
  const std::string path = g_model.startFolder.Empty() ? std::string(kDescriptionFileName)
                                                       : JoinPath(g_model.startFolder.View(), kDescriptionFileName);
  if (!WriteFileReplacing(path, FormatDescriptionFile(g_model.titleBlock, g_model.exchangeTable))) {
    ShowFileOpenError(owner);
    return false;
  }
  return true;
}
