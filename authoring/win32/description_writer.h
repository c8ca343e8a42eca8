#pragma once

#include "authoring/win32/main_window_parts.h"

// Writes "Tarvelmond.txt" from the session's model into the start folder, where the
// archive step takes it from, whichever folder a file dialog left current.
// On failure shows the file error, leaves any old file as it was and
// returns false.
bool WriteDescriptionFile(MainWindowParts parts);
