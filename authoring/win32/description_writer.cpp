#include "authoring/win32/description_writer.h"

#include "authoring/win32/project_storage.h"
#include "authoring/core/description_file.h"
#include "common/file_bytes.h"
#include "common/path_text.h"

bool WriteDescriptionFile(MainWindowParts parts) {
  const AuthoringModel& model = parts.session->model;
  const std::string path = model.startFolder.Empty() ? std::string(kDescriptionFileName)
                                                       : JoinPath(model.startFolder.View(), kDescriptionFileName);
  if (!WriteFileReplacing(path, FormatDescriptionFile(model.titleBlock, model.exchangeTable))) {
    ShowFileOpenError(parts.window);
    return false;
  }
  return true;
}
