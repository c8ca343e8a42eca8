// The results of Unlha: 0 on success, one code per cause otherwise. The
// values are part of the DLL's interface; never renumber them.
#pragma once

enum class UnlhaResult : int {
  kOk = 0,
  kBadCommand = 1,          // not "a ARCHIVE FILE" nor "s [-gw4] ARCHIVE", an unknown switch, no archive name
  kArchiveUnreadable = 2,   // the archive is missing (s), cannot be read, is no LZH archive or is damaged
  kFileUnreadable = 3,      // the file to add is missing, a folder, or cannot be read
  kNotWritable = 4,         // the temporary file, the archive or the executable cannot be written
  kCancelled = 5,           // the progress window's キャンセル
  kTooLarge = 6,            // a file of 4 GiB or more
  kNoCommand = 7,           // s: no "$" entry, or it names no command stored in the archive
  kBusy = 8,                // called again from inside a running call on the same thread
  kInternal = 9,            // out of memory, or the self-extracting stub missing from the DLL
  kRefusedEntry = 10,       // s: an entry the stub would refuse (a folder or link, a name not plain, a name met twice)
};

constexpr int ResultCode(UnlhaResult result) { return static_cast<int>(result); }
