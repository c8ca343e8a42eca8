#include "authoring/core/known_versions.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "common/file_name_compare.h"
#include "common/old_name_match.h"
#include "common/path_text.h"

namespace {

struct Pair {
  int item, pair;
  std::string_view oldName;
  std::vector<KnownOldFile> olds;
};

bool SameVersion(const FileVersion& a, const FileVersion& b) { return a.size == b.size && a.hash == b.hash; }
bool VersionBefore(const FileVersion& a, const FileVersion& b) {
  return std::tie(a.size, a.hash) < std::tie(b.size, b.hash);
}

class Collection {
 public:
  Collection(std::vector<Pair>& pairs, OldTreeLister& lister, FileVersionOf hashFile, KnownVersions& result)
      : pairs_(pairs), lister_(lister), hashFile_(hashFile), result_(result) {}

  // False when the collection stopped (result_ says why).
  bool Walk(const std::string& folder, const std::string& underRoot, int depth) {
    struct Child {
      std::string name;
      bool isFolder;
    };
    std::vector<Child> children;
    const bool listed = lister_.ListFolder(folder, [&](const OldTreeEntry& entry) {
      if (!entry.isLink && !entry.name.empty()) children.push_back({std::string(entry.name), entry.isFolder});
    });
    if (!listed) return Stop(KnownVersionsStatus::kOldFolderUnreadable, folder);
    for (const Child& child : children) {
      const std::string path = JoinPath(folder, child.name);
      const std::string below = underRoot.empty() ? child.name : underRoot + '\\' + child.name;
      if (child.isFolder) {
        if (depth < kMaxOldFolderDepth && !Walk(path, below, depth + 1)) return false;
      } else if (!Visit(path, below)) {
        return false;
      }
    }
    return true;
  }

 private:
  bool Visit(const std::string& path, const std::string& below) {
    const FileVersion* version = nullptr;
    for (Pair& pair : pairs_) {
      if (!OldNameMatches(below, pair.oldName)) continue;
      if (!version && !(version = Hash(path))) return Stop(KnownVersionsStatus::kOldFileUnreadable, path);
      if (std::none_of(pair.olds.begin(), pair.olds.end(),
                       [&](const KnownOldFile& old) { return SameVersion(old.version, *version); }))
        pair.olds.push_back({*version, path, std::string()});
    }
    return true;
  }

  const FileVersion* Hash(const std::string& path) {
    const auto known = hashed_.find(path);
    if (known != hashed_.end()) return &known->second;
    FileVersion version;
    if (!hashFile_(path, version)) return nullptr;
    return &hashed_.emplace(path, version).first->second;
  }

  bool Stop(KnownVersionsStatus status, const std::string& path) {
    result_.status = status;
    result_.path = path;
    return false;
  }

  std::vector<Pair>& pairs_;
  OldTreeLister& lister_;
  FileVersionOf hashFile_;
  KnownVersions& result_;
  std::map<std::string, FileVersion> hashed_;  // a file two old folders share is read once
};

}  // namespace

std::vector<std::string> OldFolderPaths(const OldVersionFolders& old) {
  std::vector<std::string> paths;
  const int count = old.count < 0 ? 0 : old.count > kMaxOldVersionFolders ? kMaxOldVersionFolders : old.count;
  for (int f = 0; f < count; ++f)
    if (!old.folders[f].Empty()) paths.push_back(old.folders[f].Str());
  return paths;
}

std::string FormatVersionList(const std::vector<KnownPair>& pairs) {
  std::string out;
  AppendVersionListHeader(out);
  for (const KnownPair& pair : pairs) {
    AppendNewFileLine(out, pair.item, pair.pair, pair.newFile);
    for (const KnownOldFile& old : pair.olds) {
      KnownOldVersion line;
      line.version = old.version;
      line.delta.Store(old.delta);
      AppendOldVersionLine(out, line);
    }
  }
  return out;
}

const char* KnownVersionsCause(KnownVersionsStatus status) {
  switch (status) {
    case KnownVersionsStatus::kOldFolderUnreadable: return "旧版フォルダが読めません";
    case KnownVersionsStatus::kOldFileUnreadable: return "旧版のファイルが読めません";
    case KnownVersionsStatus::kNewFileUnreadable: return "新しいファイルが読めません";
    case KnownVersionsStatus::kTooManyOldVersions: return "旧版が多すぎます (一つの交換に 32 版まで)";
    case KnownVersionsStatus::kDone: break;
  }
  return "";
}

KnownVersions CollectKnownVersions(
    const ExchangeTable& table, const std::vector<std::string>& oldFolders, OldTreeLister& lister,
    FileVersionOf hashFile,
    FunctionRef<NewFileLookup(int item, int pair, std::string_view newName, FileVersion&, std::string& path)> newFile) {
  KnownVersions result;
  std::vector<Pair> pairs;
  const int items = CountNamedItems(table);
  for (int i = 0; i < items; ++i)
    for (int j = 0; j < CountUsedPairs(table.items[i]); ++j) pairs.push_back({i, j, table.items[i].oldNames[j].View(), {}});

  Collection collection(pairs, lister, hashFile, result);
  for (const std::string& folder : oldFolders)
    if (!collection.Walk(folder, std::string(), 0)) return result;

  std::vector<KnownPair> known;
  for (Pair& pair : pairs) {
    FileVersion version;
    std::string newPath;
    const std::string_view newName = table.items[pair.item].newNames[pair.pair].View();
    const NewFileLookup found = newFile(pair.item, pair.pair, newName, version, newPath);
    if (found == NewFileLookup::kNotListed) continue;
    if (found != NewFileLookup::kFound) {
      result.status = KnownVersionsStatus::kNewFileUnreadable;
      result.path = std::string(newName);
      return result;
    }
    pair.olds.erase(std::remove_if(pair.olds.begin(), pair.olds.end(),
                                   [&](const KnownOldFile& old) { return SameVersion(old.version, version); }),
                    pair.olds.end());
    if (pair.olds.size() > static_cast<std::size_t>(kMaxKnownVersions)) {
      result.status = KnownVersionsStatus::kTooManyOldVersions;
      result.item = pair.item;
      result.pair = pair.pair;
      result.path = std::string(pair.oldName);
      return result;
    }
    std::sort(pair.olds.begin(), pair.olds.end(),
              [](const KnownOldFile& a, const KnownOldFile& b) { return VersionBefore(a.version, b.version); });
    known.push_back({pair.item, pair.pair, version, std::move(newPath), std::move(pair.olds)});
  }
  result.listBytes = FormatVersionList(known);
  result.pairs = std::move(known);
  return result;
}

KnownVersions CollectKnownVersions(const ExchangeTable& table, const std::vector<std::string>& oldFolders,
                                   const FileListRows& rows, OldTreeLister& lister, FileVersionOf hashFile) {
  return CollectKnownVersions(table, oldFolders, lister, hashFile,
                              [&](int, int, std::string_view newName, FileVersion& version, std::string& path) {
                                for (int r = 0; r < rows.Count(); ++r) {
                                  const Text256 name = rows.Cell(r, 0);
                                  if (newName.empty() || !SameFileName(name.View(), newName)) continue;
                                  path = JoinPath(rows.Cell(r, 1).View(), name.View());
                                  return hashFile(path, version) ? NewFileLookup::kFound : NewFileLookup::kUnreadable;
                                }
                                return NewFileLookup::kNotListed;
                              });
}
