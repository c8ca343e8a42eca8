#include "authoring/core/package_plan.h"

#include "archiver/core/archive_name.h"
#include "authoring/core/archive_commands.h"
#include "authoring/core/description_file.h"
#include "authoring/core/extract_options_file.h"
#include "common/description_format.h"

namespace {

PlannedEntry Made(const char* name, std::string bytes) {
  PlannedEntry entry;
  entry.source = PlannedSource::kMadeFile;
  entry.name = name;
  entry.bytes = std::move(bytes);
  return entry;
}

}  // namespace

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
  if (plan.refusals.empty()) return "";
  std::string text = "利用者の環境で展開できないファイルがあります:";
  constexpr std::size_t kMaxNamed = 10;  // as the list's messages name them
  for (std::size_t i = 0; i < plan.refusals.size() && i < kMaxNamed; ++i)
    text += "\r\n  " + plan.Shown(plan.refusals[i].entry) + " (" + RefusalText(plan.refusals[i].why) + ")";
  if (plan.refusals.size() > kMaxNamed) text += "\r\n  ほか " + std::to_string(plan.refusals.size() - kMaxNamed) + " 件";
  text += "\r\n\r\nファイル一覧を直してから作成してください。";
  return text;
}
