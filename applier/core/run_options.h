// The applier's command line, which the package hands on from its own:
//   /S            silent: no window and no message box at any moment
//   /ITEM=名前     the item to apply (needed under /S when there are several)
//   /LOG=PATH     a UTF-8 log of every step
//   /FORCE        under /S, replace files of versions the package does not know
//   /SKIPMISSING  under /S, a pair not found does not fail the run
//   /CLOSEAPPS    free files in use through the Restart Manager
//   /?            list the switches
// Switch names are compared without regard to case. Texts are UTF-16 as the
// system gives them: a log path may hold characters code page 932 lacks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace applier {

constexpr std::size_t kOptionTextCapacity = 1024;  // UTF-16 units of a value

struct OptionText {
  char16_t units[kOptionTextCapacity + 1] = {};
  std::size_t size = 0;
  bool Empty() const { return size == 0; }
};

struct RunOptions {
  bool silent = false;
  bool force = false;
  bool skipMissing = false;
  bool closeApps = false;
  bool help = false;
  bool hasItem = false;
  OptionText item;
  bool hasLog = false;
  OptionText log;
};

enum class OptionsError { kNone, kUnknownSwitch, kMissingValue, kValueTooLong, kNotASwitch };

struct OptionsResult {
  OptionsError error = OptionsError::kNone;
  OptionText offending;  // the argument refused, for the log
};

// The whole command line as GetCommandLineW gives it, the program's own
// name first; split as the C run-time splits it (quotes, backslashes).
// The first argument refused is reported; the rest of the line is still
// read, so that a /LOG after it still names the log that says why.
OptionsResult ParseRunOptions(const char16_t* commandLine, RunOptions& options);

}  // namespace applier
