// The "$" entry of a self-extracting package: which program to start after
// extracting, where to extract, what the windows say, and how (the flags).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct ExtractOptions {  // the "$" entry's keys; absent keys stay empty
  std::string command, windowTitle, installTitle, installDir;
  std::string eCommand, eWindowTitle, eInstallTitle, eInstallDir;
  bool hasFlag = false;
  std::uint32_t flag = 0;
};

// The bits of $Flag. 31 is all of them, which is what packages normally carry.
enum ExtractFlag : std::uint32_t {
  kFlagNoFolderPrompt = 1,   // extract under $InstallDir without asking for a folder
  kFlagShowProgress = 2,     // a window with $WindowTitle and a progress bar while extracting
  kFlagWaitForCommand = 4,   // wait until $Command has ended
  kFlagRemoveFolder = 8,     // then remove the extraction folder and all in it (implies waiting)
  kFlagOverwrite = 16,       // a second entry of the same name replaces the first without asking
  kFlagAll = 31,
};

// The "$" text is small (nine short lines); anything larger is no options file.
constexpr std::size_t kMaxExtractOptionsSize = 16 * 1024;

// Reads "$Key=value" lines (CR LF or LF), unknown keys ignored; false when the bytes are no such text
// (too long, a zero byte, no line at all).
bool ParseExtractOptions(std::string_view bytes, ExtractOptions& options);

// The options as the stub uses them: the E keys replace the plain ones when
// the user's language is not Japanese (each one only when it is not empty),
// and an absent or unreadable $Flag counts as 31. The texts are views into
// the options given, which must outlive them.
struct ChosenOptions {
  std::string_view command, windowTitle, installTitle, installDir;
  std::uint32_t flag = kFlagAll;
};
ChosenOptions ChooseExtractOptions(const ExtractOptions& options, bool japaneseUser);
