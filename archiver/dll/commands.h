// The two commands of Unlha over Windows files.
#pragma once

#include <windows.h>

#include <string>

#include "archiver/core/command_line.h"
#include "archiver/core/unlha_result.h"

#include "archiver/dll/resource.h"

// a: adds the file to the archive named by the stem (the one naming rule),
// through a temporary file beside the archive.
UnlhaResult AddFile(HINSTANCE module, HWND owner, const UnlhaCommand& command, std::string& report);

// s: the stub's image with the archive as its last section, written to the archive's
// name with ".exe", through a temporary file beside it. Like a, it shows its
// progress window over the owner once it runs for a while.
UnlhaResult MakeExecutable(HINSTANCE module, HWND owner, const UnlhaCommand& command, std::string& report);
