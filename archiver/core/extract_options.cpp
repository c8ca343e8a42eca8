/*
 * Reads "$Key=value" lines into an ExtractOptions record, then picks the values for the user's
 * language. ParseExtractOptions empties the record, cuts the bytes into lines and stores each
 * value under its key, using ReadFlag for the numeric one. ChooseExtractOptions works on the
 * filled record and settles the English variants and the default flag.
 */
#include "archiver/core/extract_options.h"

namespace {

bool SameAsciiText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Decimal digits only, at most 32 bits; anything else is no flag.
bool ReadFlag(std::string_view text, std::uint32_t& flag) {
  // 4294967295 has ten digits, so longer text is refused, even with leading zeros. Ten digits
  // cannot overflow the 64-bit sum; 4294967296 gets through the loop and fails the range check
  // below.
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  flag = static_cast<std::uint32_t>(value);
  return true;
}

struct Key {
  const char* name;
  std::string ExtractOptions::*field;
};
// Text keys and the fields they fill; "Flag" is handled apart because it is a number.
const Key kKeys[] = {
    {"Command", &ExtractOptions::command},           {"WindowTitle", &ExtractOptions::windowTitle},
    {"InstallTitle", &ExtractOptions::installTitle}, {"InstallDir", &ExtractOptions::installDir},
    {"ECommand", &ExtractOptions::eCommand},         {"EWindowTitle", &ExtractOptions::eWindowTitle},
    {"EInstallTitle", &ExtractOptions::eInstallTitle}, {"EInstallDir", &ExtractOptions::eInstallDir},
};

}  // namespace

// The record is emptied before the checks, so refused bytes leave no values from an earlier call.
bool ParseExtractOptions(std::string_view bytes, ExtractOptions& options) {
  // Field by field, not by assigning a new record: this code also runs in the
  // self-extracting stub, where every byte counts.
  for (const Key& known : kKeys) (options.*known.field).clear();
  options.hasFlag = false;
  options.flag = 0;
  if (bytes.empty() || bytes.size() > kMaxExtractOptionsSize) return false;
  if (bytes.find('\0') != std::string_view::npos) return false;

  bool anyLine = false;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    // Views made directly, not with substr: its range check brings a
    // message text into the self-extracting stub.
    std::string_view line(bytes.data() + start, end - start);
    // Without a final line feed this goes one past the size, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    const std::size_t equals = line.find('=');
    // "$=x" has its equals sign at 1 and is skipped, as there is no key. In "$Flag=3" it is at 5,
    // giving a key of 4 characters from position 1.
    if (line.size() < 2 || line[0] != '$' || equals == std::string_view::npos || equals < 2) continue;
    // An unknown key counts too: the result tells whether the bytes had the right form, not
    // whether a field was filled.
    anyLine = true;
    const std::string_view key(line.data() + 1, equals - 1);
    const std::string_view value(line.data() + equals + 1, line.size() - equals - 1);
    if (SameAsciiText(key, "Flag")) {
      std::uint32_t flag = 0;
      // The last Flag line decides: an unreadable one also drops a good flag read before it.
      options.hasFlag = ReadFlag(value, flag);
      options.flag = options.hasFlag ? flag : 0;
      continue;
    }
    for (const Key& known : kKeys) {
      if (SameAsciiText(key, known.name)) {
        (options.*known.field).assign(value.data(), value.size());
        break;
      }
    }
  }
  return anyLine;
}

ChosenOptions ChooseExtractOptions(const ExtractOptions& options, bool japaneseUser) {
  // An English value is used only when it is not empty, so each text falls back to the plain one
  // by itself. The view points into the string held by options.
  auto pick = [japaneseUser](const std::string& plain, const std::string& english) -> std::string_view {
    return !japaneseUser && !english.empty() ? english : plain;
  };
  ChosenOptions chosen;
  chosen.command = pick(options.command, options.eCommand);
  chosen.windowTitle = pick(options.windowTitle, options.eWindowTitle);
  chosen.installTitle = pick(options.installTitle, options.eInstallTitle);
  chosen.installDir = pick(options.installDir, options.eInstallDir);
  // A given 0 stays 0; only a missing or unreadable flag becomes kFlagAll.
  chosen.flag = options.hasFlag ? options.flag : static_cast<std::uint32_t>(kFlagAll);
  return chosen;
}
