#include "authoring/core/package_plan.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "authoring/core/description_file.h"
#include "authoring/core/extract_options_file.h"
#include "common/path_text.h"
#include "model_fixture.h"

namespace {

// A file list, an item that names its files, and the files that exist.
class PackagePlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_->titleBlock.title.Store("更新");
    model_->exchangeTable.items[0].name.Store("本体");
  }
  // Lists folder\name (a file that exists unless told) as the item's next pair.
  void List(const std::string& folder, const std::string& name, bool exists = true) {
    rows_.Append(name, folder, "1", "2024/01/01 00:00");
    if (exists) existing_.insert(JoinPath(folder, name));
    SetPair(*model_, 0, pairs_++, name, name);
  }
  PackagePlan Plan(std::string_view temporaryFolder = "C:\\TEMP\\") {
    return PlanPackage({rows_, model_->titleBlock, model_->exchangeTable, temporaryFolder,
                        [this](const std::string& path) {
                          if (folders_.count(path) > 0) return ListedPath::kFolder;
                          return existing_.count(path) > 0 ? ListedPath::kFile : ListedPath::kNothing;
                        }});
  }
  static std::vector<std::string> Names(const PackagePlan& plan) {
    std::vector<std::string> names;
    for (const PlannedEntry& entry : plan.entries) names.push_back(entry.name);
    return names;
  }

  MemoryFileList rows_;
  std::set<std::string> existing_;
  std::set<std::string> folders_;
  std::unique_ptr<AuthoringModel> model_ = NewModel();
  int pairs_ = 0;
};

// The listed files in list order (folders whose names end in the byte 0x5C
// keep the file's name whole), then the applier, the description and "$",
// each made one with the bytes the tool's own formats give.
TEST_F(PackagePlanTest, ListsTheListedFilesThenTheApplierTheDescriptionAndTheOptions) {
  List("C:\\新しい表", "ソフト.ini");
  List("C:\\new", "a.dll");
  List("D:\\能", "予定.txt");
  const PackagePlan plan = Plan();
  EXPECT_FALSE(plan.MustStop());
  EXPECT_FALSE(plan.NeedsConfirmation());
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"ソフト.ini", "a.dll", "予定.txt", "Tarvelmond.exe",
                                                   "Tarvelmond.txt", "$"}));
  const std::vector<PlannedSource> sources = {PlannedSource::kListedFile, PlannedSource::kListedFile,
                                              PlannedSource::kListedFile, PlannedSource::kApplier,
                                              PlannedSource::kMadeFile,   PlannedSource::kMadeFile};
  for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(plan.entries[i].source, sources[i]) << i;
  EXPECT_EQ(plan.entries[0].listedPath, "C:\\新しい表\\ソフト.ini");
  EXPECT_EQ(plan.entries[2].listedPath, "D:\\能\\予定.txt");
  EXPECT_EQ(plan.entries[4].bytes, FormatDescriptionFile(model_->titleBlock, model_->exchangeTable));
  EXPECT_NE(plan.entries[4].bytes.find("MOT=ソフト.ini\r\n"), std::string::npos);
  EXPECT_EQ(plan.entries[5].bytes, FormatExtractOptions("C:\\TEMP\\"));
  EXPECT_EQ(Plan("").entries[5].bytes, FormatExtractOptions(""));
  EXPECT_EQ(plan.Shown(0), "C:\\新しい表\\ソフト.ini");
  EXPECT_EQ(plan.Shown(3), "Tarvelmond.exe");
}

// An empty list still makes a package of the three files every one carries.
TEST_F(PackagePlanTest, AnEmptyListPlansTheThreeCarriedFiles) {
  const PackagePlan plan = Plan();
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"Tarvelmond.exe", "Tarvelmond.txt", "$"}));
  EXPECT_FALSE(plan.MustStop());
}

// The list's own checks are the plan's: they stop it, or ask.
TEST_F(PackagePlanTest, TheFileListsChecksStopOrAsk) {
  List("C:\\one", "a.dll");
  List("C:\\two", "A.DLL");
  List("C:\\one", "gone.txt", false);
  List("C:\\one", "tarvelmond.EXE");
  SetPair(*model_, 0, pairs_, "old.ini", "無い表.ini");
  const PackagePlan plan = Plan();
  EXPECT_TRUE(plan.MustStop());
  EXPECT_EQ(plan.listProblems.sameNames, std::vector<std::string>{"C:\\two\\A.DLL"});
  EXPECT_EQ(plan.listProblems.missingFiles, std::vector<std::string>{"C:\\one\\gone.txt"});
  EXPECT_EQ(plan.listProblems.reservedNames, std::vector<std::string>{"C:\\one\\tarvelmond.EXE"});
  EXPECT_TRUE(plan.NeedsConfirmation());
  EXPECT_EQ(plan.listProblems.unlistedNewNames, std::vector<std::string>{"本体: 無い表.ini"});
  EXPECT_EQ(PlanStopMessage(plan), StopMessage(plan.listProblems));
}

// Names the stub refuses on the user's machine stop the plan before anything
// is written, with the entry's path and the stub's reason; names the stub
// takes (a 0x5C trail byte, a name that only looks like a device) pass.
TEST_F(PackagePlanTest, NamesTheStubWouldRefuseStopThePlan) {
  const struct {
    const char* name;
    bool refused;
  } cases[] = {
      {"nul.txt", true}, {"CON .x", true}, {"com1", true}, {"end.", true}, {"end ", true},
      {"a*b", true},     {"表.dll", false}, {"ソ", false}, {"nullable.txt", false}, {"com10", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rows_ = MemoryFileList();
    existing_.clear();
    pairs_ = 0;
    List("C:\\new", "ok.dll");
    List("C:\\new", c.name);
    PackagePlan plan = Plan();
    const std::string path = "C:\\new\\" + std::string(c.name);
    // The list's check judges names by the stub's rule (IsPlainFileName), so
    // it stops first, naming the file.
    EXPECT_EQ(plan.listProblems.MustStop(), c.refused);
    EXPECT_EQ(plan.listProblems.badNames, c.refused ? std::vector<std::string>{path} : std::vector<std::string>{});
    EXPECT_EQ(plan.MustStop(), c.refused);
    if (!c.refused) {
      EXPECT_TRUE(plan.refusals.empty());
      EXPECT_EQ(PlanStopMessage(plan), "");
      continue;
    }
    EXPECT_NE(PlanStopMessage(plan).find(std::string(kBadNamesProblem) + ":\r\n  " + path), std::string::npos);
    // The stub's own check of every entry says the same of it.
    ASSERT_EQ(plan.refusals.size(), 1u);
    EXPECT_EQ(plan.refusals[0].entry, 1u);
    EXPECT_EQ(plan.refusals[0].why, PackageRefusal::kBadName);
    EXPECT_STREQ(RefusalText(plan.refusals[0].why), "展開できない名前です");
    // And its refusal alone stops the plan, with the entry's path and the
    // stub's reason.
    plan.listProblems.badNames.clear();
    EXPECT_TRUE(plan.MustStop());
    const std::string message = PlanStopMessage(plan);
    EXPECT_NE(message.find(path + " (展開できない名前です)"), std::string::npos) << message;
  }
}

// A row that names the very file of an earlier row (the list may hold a file
// twice) is one entry: the package holds the file once, at the last row that
// lists it, under that row's name, as ALL作成's second add of the name leaves
// it; a file listed three times too.
TEST_F(PackagePlanTest, TheSameFileListedTwiceIsOneEntryAtItsLastRow) {
  List("C:\\new", "a.dll");
  List("C:\\new", "b.dll");
  rows_.Append("A.DLL", "c:\\NEW", "1", "2024/01/01 00:00");
  existing_.insert("c:\\NEW\\A.DLL");
  const PackagePlan plan = Plan();
  EXPECT_FALSE(plan.MustStop());
  EXPECT_EQ(plan.listProblems.listedAgain, std::vector<int>{0});
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"b.dll", "A.DLL", "Tarvelmond.exe", "Tarvelmond.txt", "$"}));
  EXPECT_EQ(plan.entries[1].listedPath, "c:\\NEW\\A.DLL");
  EXPECT_TRUE(plan.refusals.empty());

  List("C:\\new", "b.dll");
  List("C:\\new", "c.dll");
  List("C:\\new", "a.dll");
  const PackagePlan thrice = Plan();
  EXPECT_FALSE(thrice.MustStop());
  EXPECT_EQ(Names(thrice), (std::vector<std::string>{"b.dll", "c.dll", "a.dll", "Tarvelmond.exe", "Tarvelmond.txt", "$"}));
}

// A row that names a folder stops the plan with the list's message.
TEST_F(PackagePlanTest, AFolderRowStopsThePlan) {
  List("C:\\new", "a.dll");
  rows_.Append("表", "C:\\new", "", "");
  folders_.insert("C:\\new\\表");
  const PackagePlan plan = Plan();
  EXPECT_TRUE(plan.MustStop());
  EXPECT_EQ(plan.listProblems.folders, std::vector<std::string>{"C:\\new\\表"});
  EXPECT_NE(PlanStopMessage(plan).find(kFoldersProblem), std::string::npos);
}

}  // namespace
