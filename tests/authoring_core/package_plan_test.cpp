#include "authoring/core/package_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "authoring/core/description_file.h"
#include "authoring/core/extract_options_file.h"
#include "common/path_text.h"
#include "common/plain_file_name.h"
#include "common/version_list.h"
#include "delta/core/delta_encoder.h"
#include "model_fixture.h"
#include "tests/support/version_lines.h"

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
    PackagePlanInputs inputs{rows_, model_->titleBlock, model_->exchangeTable, temporaryFolder,
                             [this](const std::string& path) {
                               if (folders_.count(path) > 0) return ListedPath::kFolder;
                               return existing_.count(path) > 0 ? ListedPath::kFile : ListedPath::kNothing;
                             }};
    inputs.collectVersions = [this] {
      return CollectKnownVersions(model_->exchangeTable, oldFolders_, rows_, tree_,
                                  [this](std::string_view path, FileVersion& version) {
                                    const std::optional<std::string> bytes = Bytes(std::string(path));
                                    if (!bytes) return false;
                                    version = {bytes->size(), Sha256Of(bytes->data(), bytes->size())};
                                    if (huge_.count(std::string(path))) version.size = delta::kMaxOldBytes + 1;
                                    return true;
                                  });
    };
    inputs.deltas = deltas_;
    inputs.readFile = [this](const std::string& path, std::uint64_t) {
      read_.push_back(path);
      return changed_.count(path) ? std::optional<std::string>("changed") : Bytes(path);
    };
    return PlanPackage(inputs);
  }
  // A listed file holds its own path unless given other bytes.
  std::optional<std::string> Bytes(const std::string& path) const {
    const auto at = bytes_.find(path);
    if (at != bytes_.end()) return at->second;
    if (existing_.count(path) > 0) return path;
    return std::nullopt;
  }
  // An old version's file in an old folder.
  void Old(const std::string& folder, const std::string& name, const std::string& bytes) {
    tree_.folders[folder].push_back(name);
    bytes_[JoinPath(folder, name)] = bytes;
  }
  static std::string EntryBytes(const PackagePlan& plan, const std::string& name) {
    for (const PlannedEntry& entry : plan.entries)
      if (entry.name == name) return entry.bytes;
    return "(none)";
  }
  static std::vector<std::string> Names(const PackagePlan& plan) {
    std::vector<std::string> names;
    for (const PlannedEntry& entry : plan.entries) names.push_back(entry.name);
    return names;
  }

  // Old folders holding files only.
  struct OldTree final : OldTreeLister {
    bool ListFolder(std::string_view folder, FunctionRef<void(const OldTreeEntry&)> visit) override {
      const auto at = folders.find(std::string(folder));
      if (at == folders.end()) return false;
      for (const std::string& name : at->second) visit({name, false, false});
      return true;
    }
    std::map<std::string, std::vector<std::string>> folders;
  };

  MemoryFileList rows_;
  OldTree tree_;
  std::vector<std::string> oldFolders_;
  std::map<std::string, std::string> bytes_;
  std::set<std::string> huge_;
  std::set<std::string> changed_;  // other bytes when read whole than when hashed
  std::vector<std::string> read_;
  bool deltas_ = false;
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
                                                   "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
  const std::vector<PlannedSource> sources = {PlannedSource::kListedFile, PlannedSource::kListedFile,
                                              PlannedSource::kListedFile, PlannedSource::kApplier,
                                              PlannedSource::kMadeFile,   PlannedSource::kMadeFile,
                                              PlannedSource::kMadeFile};
  for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(plan.entries[i].source, sources[i]) << i;
  EXPECT_EQ(plan.entries[0].listedPath, "C:\\新しい表\\ソフト.ini");
  EXPECT_EQ(plan.entries[2].listedPath, "D:\\能\\予定.txt");
  EXPECT_EQ(plan.entries[4].bytes, FormatDescriptionFile(model_->titleBlock, model_->exchangeTable));
  EXPECT_NE(plan.entries[4].bytes.find("MOT=ソフト.ini\r\n"), std::string::npos);
  EXPECT_EQ(plan.entries[6].bytes, FormatExtractOptions("C:\\TEMP\\"));
  EXPECT_EQ(Plan("").entries[6].bytes, FormatExtractOptions(""));
  EXPECT_EQ(plan.Shown(0), "C:\\新しい表\\ソフト.ini");
  EXPECT_EQ(plan.Shown(3), "Tarvelmond.exe");
}

// An empty list still makes a package of the four files every one carries.
TEST_F(PackagePlanTest, AnEmptyListPlansTheFourCarriedFiles) {
  const PackagePlan plan = Plan();
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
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
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"b.dll", "A.DLL", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
  EXPECT_EQ(plan.entries[1].listedPath, "c:\\NEW\\A.DLL");
  EXPECT_TRUE(plan.refusals.empty());

  List("C:\\new", "b.dll");
  List("C:\\new", "c.dll");
  List("C:\\new", "a.dll");
  const PackagePlan thrice = Plan();
  EXPECT_FALSE(thrice.MustStop());
  EXPECT_EQ(Names(thrice), (std::vector<std::string>{"b.dll", "c.dll", "a.dll", "Tarvelmond.exe", "Tarvelmond.txt", "Tarvelmond.ver", "$"}));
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

using test_support::Sha256HexOf;
std::string Version(const std::string& bytes) { return std::to_string(bytes.size()) + " " + Sha256HexOf(bytes); }

// Every package carries the version list after the description, with the
// new files' sizes and digests even when no old folder is given; the old
// versions found under the old folders follow their pair's line.
TEST_F(PackagePlanTest, TheVersionListFollowsTheDescriptionWithOrWithoutOldFolders) {
  List("C:\\新しい表", "ソフト.ini");
  List("C:\\new", "a.dll");
  const std::string soft = "C:\\新しい表\\ソフト.ini", a = "C:\\new\\a.dll";
  PackagePlan plan = Plan();
  ASSERT_FALSE(plan.MustStop());
  EXPECT_EQ(plan.entries[4].name, kVersionListFileName);
  EXPECT_EQ(plan.entries[4].source, PlannedSource::kMadeFile);
  EXPECT_EQ(plan.entries[4].bytes, "TVER 1\r\nNEW 0 0 " + Version(soft) + "\r\nNEW 0 1 " + Version(a) + "\r\n");

  oldFolders_ = {"D:\\1.0"};
  Old("D:\\1.0", "a.dll", "a 1.0");
  plan = Plan();
  ASSERT_FALSE(plan.MustStop());
  EXPECT_EQ(EntryBytes(plan, kVersionListFileName),
            "TVER 1\r\nNEW 0 0 " + Version(soft) + "\r\nNEW 0 1 " + Version(a) + "\r\nOLD " + Version("a 1.0") + "\r\n");
  EXPECT_TRUE(read_.empty()) << "no delta asked for: no file read whole";
}

// A version list that cannot be made stops the plan with its cause and path;
// a list that already stops is said first, without a walk of the old folders.
TEST_F(PackagePlanTest, AVersionListThatCannotBeMadeStopsThePlan) {
  List("C:\\new", "a.dll");
  oldFolders_ = {"D:\\表"};
  PackagePlan plan = Plan();
  EXPECT_TRUE(plan.MustStop());
  ASSERT_TRUE(plan.versionsProblem);
  EXPECT_EQ(plan.versionsProblem->path, "D:\\表");
  EXPECT_EQ(PlanStopMessage(plan), std::string(kVersionListProblem) + "\r\n  D:\\表 (旧版フォルダが読めません)");

  List("C:\\new", "gone.dll", false);
  plan = Plan();
  EXPECT_TRUE(plan.MustStop());
  EXPECT_FALSE(plan.versionsProblem);
  EXPECT_EQ(PlanStopMessage(plan), StopMessage(plan.listProblems));
}

// With deltas: one delta per distinct old version of a pair, named in its
// OLD line and made against that version's bytes; a file every pair of its
// name covers by deltas is left out; a file a pair without old versions
// needs, or one whose old version is too large for a delta, stays whole.
TEST_F(PackagePlanTest, DeltasReplaceTheNewFilesTheirPairsNoLongerNeed) {
  List("C:\\new", "a.dll");   // pair 0: two old versions, both covered: left out
  List("C:\\new", "表.dll");  // pair 1: none: stays
  List("C:\\new", "c.dll");    // pair 2: covered, but pair 4 renames to it with no old version: stays
  List("C:\\new", "big.dll");  // pair 3: its old version too large: stays
  SetPair(*model_, 0, pairs_++, "c-old.dll", "c.dll");
  bytes_["C:\\new\\a.dll"] = std::string(3000, 'a') + "new";
  oldFolders_ = {"D:\\1.0", "D:\\1.1"};
  Old("D:\\1.0", "a.dll", std::string(3000, 'a') + "1.0");
  Old("D:\\1.1", "a.dll", std::string(3000, 'a') + "1.1");
  Old("D:\\1.1", "A.DLL", std::string(3000, 'a') + "1.0");  // the same version twice: one delta
  Old("D:\\1.0", "c.dll", "c 1.0");
  Old("D:\\1.0", "big.dll", "big 1.0");
  huge_.insert("D:\\1.0\\big.dll");
  deltas_ = true;
  const PackagePlan plan = Plan();
  ASSERT_FALSE(plan.MustStop()) << PlanStopMessage(plan);
  EXPECT_EQ(Names(plan), (std::vector<std::string>{"表.dll", "c.dll", "big.dll", "Tarvelmond.exe", "Tarvelmond.txt",
                                                   "Tarvelmond.ver", "~d0000000.dlt", "~d0000001.dlt",
                                                   "~d0000200.dlt", "$"}));
  const auto encoded = [](const std::string& from, const std::string& to) {
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(delta::EncodeDelta({reinterpret_cast<const std::uint8_t*>(from.data()), from.size()},
                                 {reinterpret_cast<const std::uint8_t*>(to.data()), to.size()}, bytes),
              delta::EncodeStatus::kOk);
    return std::string(bytes.begin(), bytes.end());
  };
  // The versions in the list's order: by size, then digest.
  std::string first = bytes_["D:\\1.0\\a.dll"], second = bytes_["D:\\1.1\\a.dll"];
  if (Sha256HexOf(second) < Sha256HexOf(first)) std::swap(first, second);
  EXPECT_EQ(EntryBytes(plan, "~d0000000.dlt"), encoded(first, bytes_["C:\\new\\a.dll"]));
  EXPECT_EQ(EntryBytes(plan, "~d0000001.dlt"), encoded(second, bytes_["C:\\new\\a.dll"]));
  EXPECT_EQ(EntryBytes(plan, "~d0000200.dlt"), encoded("c 1.0", "C:\\new\\c.dll"));
  // Each delta is timed by its new file, every other made file by the tool.
  for (const PlannedEntry& entry : plan.entries)
    EXPECT_EQ(entry.timeOf, entry.name == "~d0000200.dlt" ? "C:\\new\\c.dll"
                            : entry.name.compare(0, 4, "~d00") == 0 ? "C:\\new\\a.dll"
                                                                    : "")
        << entry.name;
  const std::string list = EntryBytes(plan, kVersionListFileName);
  EXPECT_NE(list.find("NEW 0 0 " + Version(bytes_["C:\\new\\a.dll"]) + "\r\nOLD " + Version(first) +
                      " ~d0000000.dlt\r\nOLD " + Version(second) +
                      " ~d0000001.dlt\r\nNEW 0 1 "),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("OLD " + Version("c 1.0") + " ~d0000200.dlt\r\nNEW 0 3 " + Version("C:\\new\\big.dll") +
                      "\r\nOLD 536870913 "),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("NEW 0 4 " + Version("C:\\new\\c.dll") + "\r\n"),
            std::string::npos)
      << list;
  ASSERT_EQ(plan.notes.size(), 1u);
  EXPECT_EQ(plan.notes[0].path, "D:\\1.0\\big.dll");
  EXPECT_EQ(PlanNotesMessage(plan),
            "D:\\1.0\\big.dll: 旧版が 512 MiB を超えるので差分を作りません (新しいファイルをそのまま入れます)");
  EXPECT_EQ(std::count(read_.begin(), read_.end(), "D:\\1.0\\big.dll"), 0) << "a file too large is not read";
  for (const PlannedEntry& entry : plan.entries) EXPECT_TRUE(IsPlainFileName(entry.name)) << entry.name;
  EXPECT_TRUE(plan.refusals.empty());

}

// A delta's old file that is gone by the time it is read stops the plan.
TEST_F(PackagePlanTest, AnOldFileThatCannotBeReadForItsDeltaStopsThePlan) {
  List("C:\\new", "a.dll");
  oldFolders_ = {"D:\\1.0"};
  Old("D:\\1.0", "a.dll", "a 1.0");
  // Hashed while collecting, unreadable when read whole.
  const std::string old = "D:\\1.0\\a.dll";
  PackagePlanInputs inputs{rows_, model_->titleBlock, model_->exchangeTable, "",
                           [](const std::string&) { return ListedPath::kFile; }};
  inputs.collectVersions = [&] {
    return CollectKnownVersions(model_->exchangeTable, oldFolders_, rows_, tree_,
                                [&](std::string_view path, FileVersion& version) {
                                  const std::optional<std::string> bytes = Bytes(std::string(path));
                                  version = {bytes->size(), Sha256Of(bytes->data(), bytes->size())};
                                  return true;
                                });
  };
  inputs.deltas = true;
  inputs.readFile = [&](const std::string& path, std::uint64_t) -> std::optional<std::string> {
    if (path == old) return std::nullopt;
    return Bytes(path);
  };
  const PackagePlan plan = PlanPackage(inputs);
  EXPECT_TRUE(plan.MustStop());
  ASSERT_TRUE(plan.versionsProblem);
  EXPECT_EQ(plan.versionsProblem->path, old);
  EXPECT_NE(PlanStopMessage(plan).find(old + " (旧版のファイルが読めません)"), std::string::npos);

  // A file whose bytes changed between its hash and its delta stops too
  // (the delta would be made from bytes the list does not name).
  for (const std::string changed : {old, std::string("C:\\new\\a.dll")}) {
    changed_ = {changed};
    deltas_ = true;
    const PackagePlan again = Plan();
    EXPECT_TRUE(again.MustStop()) << changed;
    ASSERT_TRUE(again.versionsProblem);
    EXPECT_EQ(again.versionsProblem->path, changed);
    EXPECT_EQ(again.versionsProblem->text, "作成の間にファイルが変わりました");
  }
}

}  // namespace
