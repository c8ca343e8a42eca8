#include "authoring/core/listed_file_checks.h"

#include "authoring/core/extract_options_file.h"
#include "common/description_format.h"
#include "common/path_text.h"

namespace {
constexpr std::size_t kMaxNamedInMessage = 10;

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The lines, at most ten of them, then how many more there are.
void AppendList(std::string& text, const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < kMaxNamedInMessage; ++i) text += "\r\n  " + lines[i];
  if (lines.size() > kMaxNamedInMessage)
    text += "\r\n  ほか " + std::to_string(lines.size() - kMaxNamedInMessage) + " 件";
}
}  // namespace

bool SameArchivedName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsLeadByte932(static_cast<unsigned char>(a[i]))) {
      // The whole character as it is: its trail byte may look like a letter.
      if (a[i] != b[i] || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
      ++i;
    } else if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
      return false;
    }
  }
  return true;
}

ListedFileProblems CheckListedFiles(const FileListRows& rows, const ExchangeTable& table,
                                    const std::function<bool(const std::string& path)>& fileExists) {
  ListedFileProblems problems;
  const int count = rows.Count();
  std::vector<std::string> names;
  names.reserve(count);
  const char* const carried[] = {kApplierProgramName, kDescriptionFileName, kExtractOptionsFileName};
  for (int row = 0; row < count; ++row) {
    const Text256 name = rows.Cell(row, 0);
    const Text256 folder = rows.Cell(row, 1);
    const std::string path = JoinPath(folder.View(), name.View());
    bool repeated = false;
    for (const std::string& earlier : names) repeated = repeated || SameArchivedName(earlier, name.View());
    if (repeated) problems.sameNames.push_back(path);
    for (const char* own : carried)
      if (SameArchivedName(own, name.View())) problems.reservedNames.push_back(path);
    if (!fileExists(path)) problems.missingFiles.push_back(path);
    names.push_back(name.Str());
  }
  const int items = CountNamedItems(table);
  for (int i = 0; i < items; ++i) {
    const ExchangeItem& item = table.items[i];
    const int pairs = CountUsedPairs(item);
    for (int p = 0; p < pairs; ++p) {
      const std::string_view wanted = item.newNames[p].View();
      bool listed = false;
      for (const std::string& name : names) listed = listed || SameArchivedName(name, wanted);
      if (!listed)
        problems.unlistedNewNames.push_back(item.name.Str() + ": " + (wanted.empty() ? "（名前なし）" : std::string(wanted)));
    }
  }
  return problems;
}

std::string StopMessage(const ListedFileProblems& problems) {
  std::string text;
  const auto section = [&text](const char* what, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    if (!text.empty()) text += "\r\n\r\n";
    text += what;
    text += ":";
    AppendList(text, lines);
  };
  section(kSameNamesProblem, problems.sameNames);
  section(kReservedNamesProblem, problems.reservedNames);
  section(kMissingFilesProblem, problems.missingFiles);
  if (!text.empty()) text += "\r\n\r\nファイル一覧を直してから作成してください。";
  return text;
}

std::string ConfirmationQuestion(const ListedFileProblems& problems) {
  std::string text = std::string(kUnlistedNewNamesProblem) + ":";
  AppendList(text, problems.unlistedNewNames);
  text += "\r\n\r\n作成を続けますか？";
  return text;
}
