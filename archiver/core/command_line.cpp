#include "archiver/core/command_line.h"

#include <vector>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Splits at blanks; a double quote starts and ends a quoted piece. The quote
// and the blank are below 0x40, so no trail byte of code page 932 can be
// taken for one. False for a quote that is not closed.
bool SplitArguments(std::string_view line, std::vector<std::string>& arguments, std::vector<bool>& quoted) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    std::string argument;
    bool wasQuoted = false;
    while (i < line.size() && !IsBlank(line[i])) {
      if (line[i] == '"') {
        wasQuoted = true;
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) return false;
        argument.append(line.substr(i + 1, close - i - 1));
        i = close + 1;
      } else {
        argument += line[i++];
      }
    }
    arguments.push_back(std::move(argument));
    quoted.push_back(wasQuoted);
  }
  return true;
}

}  // namespace

bool ParseUnlhaCommand(std::string_view line, UnlhaCommand& command, std::string& error) {
  std::vector<std::string> arguments;
  std::vector<bool> quoted;
  if (!SplitArguments(line, arguments, quoted)) {
    error = "引用符が閉じていません";
    return false;
  }
  if (arguments.empty()) {
    error = "コマンドがありません";
    return false;
  }
  const std::string& verb = arguments[0];
  if (verb != "a" && verb != "A" && verb != "s" && verb != "S") {
    error = "不明なコマンドです: " + verb;
    return false;
  }
  command = UnlhaCommand();
  command.kind = (verb == "a" || verb == "A") ? UnlhaCommandKind::kAdd : UnlhaCommandKind::kMakeExecutable;

  std::vector<std::string> names;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!quoted[i] && !argument.empty() && argument[0] == '-') {
      // -gw4 (a Windows GUI stub) is the one switch there is, and only for s.
      if (command.kind == UnlhaCommandKind::kMakeExecutable && (argument == "-gw4" || argument == "-GW4")) continue;
      error = "不明なスイッチです: " + argument;
      return false;
    }
    names.push_back(argument);
  }
  const std::size_t wanted = command.kind == UnlhaCommandKind::kAdd ? 2 : 1;
  if (names.size() != wanted) {
    error = command.kind == UnlhaCommandKind::kAdd ? "書式: a \"書庫\" \"ファイル\"" : "書式: s -gw4 \"書庫\"";
    return false;
  }
  command.archive = names[0];
  if (wanted == 2) command.file = names[1];
  if (command.archive.empty()) {
    error = "書庫の名前がありません";
    return false;
  }
  if (wanted == 2 && command.file.empty()) {
    error = "ファイルの名前がありません";
    return false;
  }
  return true;
}
