#include "authoring/core/project_file.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <vector>

#include "common/description_text.h"

std::string FormatProjectFile(const AuthoringModel& model, const FileListRows& rows) {
  const int count = rows.Count();
  char countText[16];
  const std::to_chars_result counted = std::to_chars(countText, countText + sizeof countText, count);
  // Reserved once, at an upper bound: the count line, every row at its
  // longest (four cells of at most 255 bytes, each with its space, and CR
  // LF; a list view's cell is read into room for 256 bytes) and every key
  // line at its longest. Pages of it that are never written are never
  // touched.
  constexpr std::size_t kMaxRowBytes = kFileListColumns * Text256::Size() + 2;
  constexpr std::size_t kMaxOldVersionBytes = (kMaxOldVersionFolders + 1) * (4 + Text256::Size() + 2);
  std::string out;
  out.reserve(static_cast<std::size_t>(counted.ptr - countText) + 2 +
              static_cast<std::size_t>(count > 0 ? count : 0) * kMaxRowBytes + KeySectionMaxSize(model.titleBlock, model.exchangeTable) + kMaxOldVersionBytes);
  out.append(countText, counted.ptr);
  out += "\r\n";
  for (int r = 0; r < count; ++r) {
    for (int c = 0; c < kFileListColumns; ++c) {
      rows.AppendCell(r, c, out);
      out += ' ';
    }
    out += "\r\n";
  }
  AppendKeySection(out, model.titleBlock, model.exchangeTable);
  const OldVersionFolders& old = model.oldVersions;
  if (HasOldVersionSettings(old)) {
    const int folders = old.count < 0 ? 0 : old.count > kMaxOldVersionFolders ? kMaxOldVersionFolders : old.count;
    for (int f = 0; f < folders; ++f) {
      if (old.folders[f].Empty()) continue;
      out += kOldFolderKey;
      out += old.folders[f].View();
      out += "\r\n";
    }
    if (old.deltasOnly) {
      out += kDeltasOnlyKey;
      out += "1\r\n";
    }
  }
  return out;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Lines as the text-mode reading gives them: split at LF, a CR right before
// the LF dropped. A last line without LF still counts.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Leading white space, an optional sign and the digits that follow.
int ParseCount(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  long long value = 0;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])) && value <= INT_MAX)
    value = value * 10 + (line[i++] - '0');
  if (negative || value < 0) return 0;
  return value > kMaxRecoveredRows ? kMaxRecoveredRows : static_cast<int>(value);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the last white-space separated word of s.
std::string_view TakeLastWord(std::string_view& s) {
  s = Trim(s);
  std::size_t at = s.size();
  while (at > 0 && !IsSpace(s[at - 1])) --at;
  const std::string_view word = s.substr(at);
  s = s.substr(0, at);
  return word;
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

// Where the Folder begins in "name folder": at the first space followed by a
// drive letter and colon, or by "\\". A space byte is never part of a
// double-byte character, so this cannot fire inside a Japanese name.
std::size_t FolderStart(std::string_view s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] != ' ') continue;
    const char a = s[i + 1], b = s[i + 2];
    if ((std::isalpha(static_cast<unsigned char>(a)) && b == ':') || (a == '\\' && b == '\\')) return i + 1;
  }
  return std::string_view::npos;
}

struct RowCells {
  std::string_view name, folder, size;
  std::string time;
};

RowCells ParseRowLine(std::string_view line) {
  RowCells cells;
  const std::vector<std::string_view> words = Words(line);
  if (words.size() <= 5) {
    // Exactly the five words a row of space-free cells has (fewer when cut).
    if (words.size() > 0) cells.name = words[0];
    if (words.size() > 1) cells.folder = words[1];
    if (words.size() > 2) cells.size = words[2];
    if (words.size() > 3) cells.time = std::string(words[3]);
    if (words.size() > 4) cells.time += ' ', cells.time += words[4];
    return cells;
  }
  std::string_view rest = line;
  const std::string_view clock = TakeLastWord(rest);
  const std::string_view date = TakeLastWord(rest);
  cells.size = TakeLastWord(rest);
  cells.time = std::string(date) + ' ' + std::string(clock);
  rest = Trim(rest);
  std::size_t folderAt = FolderStart(rest);
  if (folderAt == std::string_view::npos) {
    // No drive in sight: the name is the first word, the folder the rest.
    folderAt = 0;
    while (folderAt < rest.size() && !IsSpace(rest[folderAt])) ++folderAt;
  }
  cells.name = Trim(rest.substr(0, folderAt));
  cells.folder = Trim(rest.substr(folderAt));
  return cells;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// An old-version line; false when the line is another key's.
bool ReadOldVersionLine(std::string_view line, OldVersionFolders& old) {
  if (StartsWith(line, kOldFolderKey)) {
    const std::string_view folder = line.substr(sizeof kOldFolderKey - 1);
    if (!folder.empty() && folder.size() <= Text256::kCapacity && old.count < kMaxOldVersionFolders)
      old.folders[old.count++].Store(folder);
    return true;
  }
  if (StartsWith(line, kDeltasOnlyKey)) {
    old.deltasOnly = line.substr(sizeof kDeltasOnlyKey - 1) == "1";
    return true;
  }
  return false;
}

}  // namespace

void ParseProjectFile(std::string_view bytes, AuthoringModel& model, FileListRows& rows) {
  ClearModel(model, rows);
  const std::vector<std::string_view> lines = SplitLines(bytes);
  std::size_t next = 0;
  const int count = lines.empty() ? 0 : ParseCount(lines[next++]);

  for (int r = 0; r < count; ++r) {
    // The key section always opens with "TIT=" and "CM1=": when a damaged
    // file has fewer rows than its count says, it begins there, and the
    // missing rows stay empty.
    const bool keySectionHere = next + 1 < lines.size() && StartsWith(lines[next], kTitleKey) &&
                                StartsWith(lines[next + 1], kComment1Key);
    if (next < lines.size() && !keySectionHere) {
      const RowCells cells = ParseRowLine(lines[next++]);
      rows.Insert(r, cells.name);
      rows.SetCell(r, 1, cells.folder);
      rows.SetCell(r, 2, cells.size);
      rows.SetCell(r, 3, cells.time);
    } else {
      rows.Insert(r, "");
    }
  }

  if (next < lines.size())
    ReadKeySection(bytes.substr(static_cast<std::size_t>(lines[next].data() - bytes.data())), DescriptionLines::kProject,
                   model.titleBlock, model.exchangeTable);
  // The old-version lines stand among the keys; the key reader passes over them.
  for (; next < lines.size(); ++next) {
    if (lines[next].empty()) break;  // the key section ends at the first empty line
    ReadOldVersionLine(lines[next], model.oldVersions);
  }
}

std::string ProjectPathWithIniExtension(std::string_view chosen) {
  std::string path(chosen);
  const std::string_view tail = path.size() >= 4 ? std::string_view(path).substr(path.size() - 4) : "";
  if (tail != ".INI" && tail != ".ini") path += ".ini";
  return path.size() <= Text256::kCapacity ? path : std::string();
}
