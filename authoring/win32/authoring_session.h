// Everything one run of the authoring tool holds, in one record: the entry
// point makes it for the run, the main window holds it from its creation
// and hands it, in its parts, to every command and every dialog it opens.
// Nothing of the run lives anywhere else.
#pragma once

#include <string>

#include "authoring/core/archive_commands.h"
#include "authoring/core/exchange_model.h"
#include "authoring/core/item_store.h"
#include "authoring/win32/modeless_dialogs.h"

// The package of an ALL作成 while it is built. Its adds go into a fresh
// archive of a name of its own beside the package, never into an archive
// that is already there, and the package takes the place of NAME.exe only
// once it is whole; a build that stops removes both fresh files.
struct PackageInProgress {
  bool active = false;
  std::string executable;       // NAME.exe, the package
  std::string freshArchive;     // what the adds fill
  std::string freshExecutable;  // what its convert makes
};

// About 5 MB (the model's exchange table) and a 16 KiB report: held in
// static storage or on the heap, never on a stack. The core's functions
// take its parts as parameters.
struct AuthoringSession {
  AuthoringModel model;
  PairOwners pairOwners;      // the rows of the open exchange editors
  PackageInProgress package;  // the ALL作成 under way, if any
  ArchiverReport report;      // of the last archiver call
  ModelessDialogs dialogs;    // the open modeless dialogs, for the message loop
};
