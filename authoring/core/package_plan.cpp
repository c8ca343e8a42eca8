#include "authoring/core/package_plan.h"

#include <algorithm>

#include "archiver/core/archive_name.h"
#include "authoring/core/archive_commands.h"
#include "authoring/core/description_file.h"
#include "authoring/core/extract_options_file.h"
#include "common/description_format.h"
#include "common/file_name_compare.h"
#include "common/sha256.h"
#include "common/version_list.h"
#include "delta/core/delta_encoder.h"

namespace {

PlannedEntry Made(const char* name, std::string bytes) {
  PlannedEntry entry;
  entry.source = PlannedSource::kMadeFile;
  entry.name = name;
  entry.bytes = std::move(bytes);
  return entry;
}

// The file's bytes for a delta, as the list knows it: false (the plan's
// problem said) when it cannot be read or has changed since it was hashed.
bool ReadAsListed(const PackagePlanInputs& inputs, const std::string& path, const FileVersion& version,
                  const char* unreadable, std::optional<std::string>& bytes, PackagePlan& plan) {
  bytes = inputs.readFile(path, version.size);
  if (!bytes) {
    plan.versionsProblem = PlanNote{path, unreadable};
    return false;
  }
  if (bytes->size() != version.size || Sha256Of(bytes->data(), bytes->size()) != version.hash) {
    plan.versionsProblem = PlanNote{path, "作成の間にファイルが変わりました"};
    return false;
  }
  return true;
}

char Digit(int value) { return static_cast<char>('0' + value % 10); }

// The deltas of the pairs with known old versions: each version's delta
// named in the pair's OLD line, and pushed as a made entry. Returns whether
// every version of each pair got one (by pair, in the list's order). False
// (plan.versionsProblem said) when a file cannot be read.
bool PlanDeltas(const PackagePlanInputs& inputs, KnownVersions& known, PackagePlan& plan,
                std::vector<PlannedEntry>& deltas, std::vector<bool>& covered) {
  covered.assign(known.pairs.size(), false);
  for (std::size_t p = 0; p < known.pairs.size(); ++p) {
    KnownPair& pair = known.pairs[p];
    if (pair.olds.empty()) continue;
    std::optional<std::string> newBytes;
    if (!ReadAsListed(inputs, pair.newPath, pair.newFile, "新しいファイルが読めません", newBytes, plan)) return false;
    bool all = true;
    for (std::size_t v = 0; v < pair.olds.size(); ++v) {
      KnownOldFile& old = pair.olds[v];
      if (!delta::DeltaAllowedForOldSize(old.version.size)) {
        plan.notes.push_back({old.path, "旧版が 512 MiB を超えるので差分を作りません (新しいファイルをそのまま入れます)"});
        all = false;
        continue;
      }
      std::optional<std::string> oldBytes;
      if (!ReadAsListed(inputs, old.path, old.version, "旧版のファイルが読めません", oldBytes, plan)) return false;
      std::vector<std::uint8_t> bytes;
      const delta::EncodeStatus status = delta::EncodeDelta(
          {reinterpret_cast<const std::uint8_t*>(oldBytes->data()), oldBytes->size()},
          {reinterpret_cast<const std::uint8_t*>(newBytes->data()), newBytes->size()}, bytes);
      if (status != delta::EncodeStatus::kOk) {
        plan.notes.push_back({old.path, std::string("差分を作りません (新しいファイルをそのまま入れます): ") +
                                            delta::EncodeStatusText(status)});
        all = false;
        continue;
      }
      old.delta = DeltaEntryNameOf(pair.item, pair.pair, static_cast<int>(v));
      deltas.push_back(Made(old.delta.c_str(), std::string(bytes.begin(), bytes.end())));
      deltas.back().timeOf = pair.newPath;
    }
    covered[p] = all;
  }
  known.listBytes = FormatVersionList(known.pairs);
  return true;
}

// A listed file that every pair of its new name carries as deltas alone.
bool CoveredByDeltas(const ExchangeTable& table, const KnownVersions& known, const std::vector<bool>& covered,
                     std::string_view name) {
  bool used = false;
  const int items = CountNamedItems(table);
  for (int i = 0; i < items; ++i)
    for (int j = 0; j < CountUsedPairs(table.items[i]); ++j) {
      if (!SameFileName(table.items[i].newNames[j].View(), name)) continue;
      bool carried = false;
      for (std::size_t p = 0; p < known.pairs.size(); ++p)
        if (known.pairs[p].item == i && known.pairs[p].pair == j) carried = covered[p];
      if (!carried) return false;
      used = true;
    }
  return used;
}

}  // namespace

std::string DeltaEntryNameOf(int item, int pair, int version) {
  std::string name = "~d";
  name += Digit(item / 100);
  name += Digit(item / 10);
  name += Digit(item);
  name += Digit(pair / 10);
  name += Digit(pair);
  name += Digit(version / 10);
  name += Digit(version);
  return name + ".dlt";
}

PackagePlan PlanPackage(const PackagePlanInputs& inputs) {
  PackagePlan plan;
  plan.listProblems = CheckListedFiles(inputs.rows, inputs.table, inputs.kindOf);
  const int rows = inputs.rows.Count();
  plan.entries.reserve(static_cast<std::size_t>(rows) + 3);
  // Rows whose file a later row lists again (in row order): the file goes in
  // at the later row.
  const std::vector<int>& listedAgain = plan.listProblems.listedAgain;
  std::size_t again = 0;
  for (int row = 0; row < rows; ++row) {
    if (again < listedAgain.size() && listedAgain[again] == row) {
      ++again;
      continue;
    }
    PlannedEntry entry;
    entry.source = PlannedSource::kListedFile;
    entry.listedPath = ListedFilePath(inputs.rows.Cell(row, 1).View(), inputs.rows.Cell(row, 0).View()).Str();
    entry.name = std::string(EntryNameOfFile(entry.listedPath));
    plan.entries.push_back(std::move(entry));
  }
  PlannedEntry applier;
  applier.source = PlannedSource::kApplier;
  applier.name = kApplierProgramName;
  plan.entries.push_back(std::move(applier));
  plan.entries.push_back(Made(kDescriptionFileName, FormatDescriptionFile(inputs.titleBlock, inputs.table)));

  // The version list, once the list's own checks let the build go on (a
  // missing new file is the list's to say); with deltas, the deltas after it.
  if (!plan.listProblems.MustStop() && inputs.collectVersions) {
    KnownVersions known = inputs.collectVersions();
    if (known.status != KnownVersionsStatus::kDone) {
      plan.versionsProblem = PlanNote{known.path, KnownVersionsCause(known.status)};
    } else {
      std::vector<PlannedEntry> deltas;
      std::vector<bool> covered;
      if (!inputs.deltas || !inputs.readFile || PlanDeltas(inputs, known, plan, deltas, covered)) {
        if (!deltas.empty())
          plan.entries.erase(std::remove_if(plan.entries.begin(), plan.entries.end(),
                                            [&](const PlannedEntry& entry) {
                                              return entry.source == PlannedSource::kListedFile &&
                                                     CoveredByDeltas(inputs.table, known, covered, entry.name);
                                            }),
                             plan.entries.end());
        plan.entries.push_back(Made(kVersionListFileName, std::move(known.listBytes)));
        for (PlannedEntry& entry : deltas) plan.entries.push_back(std::move(entry));
      }
    }
  }
  plan.entries.push_back(Made(kExtractOptionsFileName, FormatExtractOptions(inputs.temporaryFolder)));

  // Every entry as the stub checks it before it extracts anything: one plain
  // file of a name that the extraction folder can hold beside the others.
  PackageEntryCheck check;
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    lzh::EntryHeader header;
    header.name = plan.entries[i].name;
    const PackageRefusal why = check.Check(header);
    if (why != PackageRefusal::kNone) plan.refusals.push_back({i, why});
  }
  return plan;
}

const char* RefusalText(PackageRefusal why) {
  switch (why) {
    case PackageRefusal::kBadName: return "展開できない名前です";
    case PackageRefusal::kSameName: return "同じ名前のファイルが前にあります";
    case PackageRefusal::kFolderOrLink: return "フォルダかリンクです";
    case PackageRefusal::kNone: break;
  }
  return "";
}

std::string PlanStopMessage(const PackagePlan& plan) {
  if (plan.listProblems.MustStop()) return StopMessage(plan.listProblems);
  if (plan.versionsProblem)
    return std::string(kVersionListProblem) + "\r\n  " + plan.versionsProblem->path + " (" +
           plan.versionsProblem->text + ")";
  if (plan.refusals.empty()) return "";
  std::string text = "利用者の環境で展開できないファイルがあります:";
  constexpr std::size_t kMaxNamed = 10;  // as the list's messages name them
  for (std::size_t i = 0; i < plan.refusals.size() && i < kMaxNamed; ++i)
    text += "\r\n  " + plan.Shown(plan.refusals[i].entry) + " (" + RefusalText(plan.refusals[i].why) + ")";
  if (plan.refusals.size() > kMaxNamed) text += "\r\n  ほか " + std::to_string(plan.refusals.size() - kMaxNamed) + " 件";
  text += "\r\n\r\nファイル一覧を直してから作成してください。";
  return text;
}

std::string PlanNotesMessage(const PackagePlan& plan) {
  std::string text;
  for (const PlanNote& note : plan.notes) text += (text.empty() ? "" : "\r\n") + note.path + ": " + note.text;
  return text;
}
