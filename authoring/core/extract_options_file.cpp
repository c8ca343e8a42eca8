/*
 * Builds the file's bytes in memory: one local lambda appends key, value and CR LF, so call order
 * is line order.
 */
#include "authoring/core/extract_options_file.h"

std::string FormatExtractOptions(std::string_view temporaryFolder) {
  std::string bytes;
  const auto line = [&bytes](std::string_view key, std::string_view value) {
    bytes.append(key);
    bytes.append(value);
    bytes += "\r\n";
  };
  line("$Command=", kApplierProgramName);
  line("$WindowTitle=", "Preparing...");
  line("$InstallTitle=", "Extract Directory");
  line("$InstallDir=", temporaryFolder);
  line("$ECommand=", kApplierProgramName);
  line("$EWindowTitle=", "Preparing...");
  line("$EInstallTitle=", "Extract Directory");
  // The folder's second appearance: a 10-byte folder gives 212 + 20 = 232 bytes in all.
  line("$EInstallDir=", temporaryFolder);
  line("$Flag=", "31");
  return bytes;
}
