// The package of a project, as ALL作成 makes it: the file list checked, the
// description and "$" made from the project, and one archive of the listed
// files, Tarvelmond.exe, Tarvelmond.txt and "$" in that order behind the
// self-extracting stub, written beside the package's path and moved there
// whole. Then signed when asked.
#pragma once

#include "authoring/cli/build_options.h"

// Exit codes.
constexpr int kBuildOk = 0;
constexpr int kBuildFailed = 1;  // one line on stderr per cause
constexpr int kBuildUsage = 2;

int BuildPackage(const BuildOptions& options);
