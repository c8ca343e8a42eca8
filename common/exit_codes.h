// How a run of the applier ends, as deployment tools read it: the codes
// every installer gives. The package passes the applier's code through; its
// own codes (a damaged package, no room, ...) are listed in
// archiver/README.md beside these.
#pragma once

enum ApplierExitCode : unsigned {
  kExitDone = 0,             // replaced, or everything was already new
  kExitBadCommandLine = 87,  // an unknown switch or a bad value: nothing done
  kExitCancelled = 1602,     // the user closed the item choice, cancelled, or stopped the search
  kExitFailed = 1603,        // a step failed; what this run replaced was put back
  kExitRestartNeeded = 3010, // done, with files to be replaced at the next restart
};
