#include "authoring/core/listed_file_checks.h"

#include <algorithm>
#include <map>

#include "authoring/core/extract_options_file.h"
#include "common/description_format.h"
#include "common/file_name_compare.h"
#include "common/path_text.h"
#include "common/plain_file_name.h"
#include "common/version_list.h"

namespace {
constexpr std::size_t kMaxNamedInMessage = 10;
// The start folder's files that every package carries.
const char* const kCarriedFiles[] = {kApplierProgramName, kDescriptionFileName, kVersionListFileName,
                                     kExtractOptionsFileName};

// The lines, at most ten of them, then how many more there are.
void AppendList(std::string& text, const std::vector<std::string>& lines) {
  // Thirteen lines give ten entries and then a count of 3.
  for (std::size_t i = 0; i < lines.size() && i < kMaxNamedInMessage; ++i) text += "\r\n  " + lines[i];
  if (lines.size() > kMaxNamedInMessage)
    text += "\r\n  ほか " + std::to_string(lines.size() - kMaxNamedInMessage) + " 件";
}
}  // namespace

ListedFileProblems CheckListedFiles(const FileListRows& rows, const ExchangeTable& table,
                                    const std::function<ListedPath(const std::string& path)>& kindOf) {
  ListedFileProblems problems;
  const int count = rows.Count();
  // Each name, folded, with the last row that has it and that row's path.
  struct Listed {
    int row;
    std::string path;
  };
  std::map<std::string, Listed> listed;
  for (int row = 0; row < count; ++row) {
    const Text256 name = rows.Cell(row, 0);
    const Text256 folder = rows.Cell(row, 1);
    const std::string path = JoinPath(folder.View(), name.View());
    const auto [earlier, isNew] = listed.emplace(FoldedFileName(name.View()), Listed{row, path});
    if (!isNew) {
      if (SameFileName(earlier->second.path, path)) {
        problems.listedAgain.push_back(earlier->second.row);
        earlier->second.row = row;
      } else {
        problems.sameNames.push_back(path);
      }
    }
    if (!IsPlainFileName(name.View())) problems.badNames.push_back(path);
    for (const char* own : kCarriedFiles)
      if (SameFileName(own, name.View())) problems.reservedNames.push_back(path);
    switch (kindOf(path)) {
      case ListedPath::kFile: break;
      case ListedPath::kFolder: problems.folders.push_back(path); break;
      case ListedPath::kNothing: problems.missingFiles.push_back(path); break;
    }
  }
  std::sort(problems.listedAgain.begin(), problems.listedAgain.end());
  const int items = CountNamedItems(table);
  for (int i = 0; i < items; ++i) {
    const ExchangeItem& item = table.items[i];
    const int pairs = CountUsedPairs(item);
    for (int p = 0; p < pairs; ++p) {
      const std::string_view wanted = item.newNames[p].View();
      if (listed.count(FoldedFileName(wanted)) == 0)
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
  section(kBadNamesProblem, problems.badNames);
  section(kReservedNamesProblem, problems.reservedNames);
  section(kFoldersProblem, problems.folders);
  section(kMissingFilesProblem, problems.missingFiles);
  if (!text.empty()) text += "\r\n\r\nファイル一覧を直してから作成してください。";
  return text;
}

// The heading is added even for an empty list, so NeedsConfirmation has to be asked first.
std::string ConfirmationQuestion(const ListedFileProblems& problems) {
  std::string text = std::string(kUnlistedNewNamesProblem) + ":";
  AppendList(text, problems.unlistedNewNames);
  text += "\r\n\r\n作成を続けますか？";
  return text;
}

std::vector<std::string> PackageNameClashes(const FileListRows& rows, std::string_view startFolder,
                                            std::string_view archive, std::string_view executable) {
  std::vector<std::string> clashes;
  const auto check = [&](const std::string& path) {
    // Whole paths are passed here, not bare names as above; a path matching both outputs is added
    // once.
    if (SameFileName(path, archive) || SameFileName(path, executable)) clashes.push_back(path);
  };
  const int count = rows.Count();
  for (int row = 0; row < count; ++row) check(JoinPath(rows.Cell(row, 1).View(), rows.Cell(row, 0).View()));
  for (const char* own : kCarriedFiles) check(JoinPath(startFolder, own));
  return clashes;
}

// Also returns text for an empty list, so the test for a clash is on the list, not on the message.
std::string PackageNameMessage(const std::vector<std::string>& clashes) {
  std::string text = "パッケージの名前が次のファイルと同じです。作成するとこのファイルが失われます:";
  AppendList(text, clashes);
  text += "\r\n\r\n別の名前を指定してください。";
  return text;
}
