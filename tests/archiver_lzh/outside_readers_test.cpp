// Archives written by our writer, judged by the outside readers lha (lhasa)
// and 7z. lha exits 0 even when it lists nothing on a bad header, so what it
// lists and extracts is checked, not its exit code.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "tests/support/test_folder.h"
#include "lzh_test_support.h"

using lzh_test::Bytes;

namespace {

struct CommandRun {
  int status;
  std::string output;
};

CommandRun RunCommand(const std::string& command) {
  CommandRun run{-1, {}};
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) { return std::ifstream(path).good(); }

// The extracted file's last-write time in whole seconds.
long long ModifiedSeconds(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : -1;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// lha shows every byte above 0x7F as "?".
std::string AsLhaLists(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return shown;
}

bool IsAsciiName(const std::string& name) { return AsLhaLists(name) == name; }

// One archive for the suite: writing 8 MiB under the sanitizers takes a while.
class OutsideReaders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TestFolder;
    files_ = new std::vector<lzh_test::FileToAdd>{
        {lzh_test::kNameWithTrail5C, lzh_test::TextBytes(20000)},
        {lzh_test::kOtherNameWithTrail5C, lzh_test::ToBytes("[setup]\r\nkey=value\r\n")},
        {"empty.txt", {}},
        {"random.bin", lzh_test::RandomBytes(8u << 20, 3)},
        {"text.txt", lzh_test::TextBytes(300000)},
        // A header of 256 bytes would read as the end mark: the writer grows it.
        {std::string(186, 'n') + ".txt", lzh_test::TextBytes(100)},
        {"$", lzh_test::ToBytes("$Command=Tarvelmond.exe\r\n$Flag=31\r\n")},
    };
    written_ = new std::vector<lzh::EntryHeader>;
    const Bytes bytes = lzh_test::MakeArchive(*files_, written_);
    folder_->Write("test.lzh", std::string(bytes.begin(), bytes.end()));
  }
  static void TearDownTestSuite() {
    delete folder_;
    delete files_;
    delete written_;
  }
  void SetUp() override {
    for (const char* tool : {"lha", "7z"}) {
      ASSERT_EQ(RunCommand(std::string("command -v ") + tool).status, 0) << tool << " is not installed";
    }
    ASSERT_EQ(written_->size(), files_->size());
    EXPECT_EQ((*written_)[0].method, "-lh7-");
    EXPECT_EQ((*written_)[3].method, "-lh0-");
    EXPECT_EQ((*written_)[4].method, "-lh7-");
    EXPECT_EQ((*written_)[5].method, "-lh5-");
  }
  std::string Archive() const { return folder_->File("test.lzh"); }

  static TestFolder* folder_;
  static std::vector<lzh_test::FileToAdd>* files_;
  static std::vector<lzh::EntryHeader>* written_;
};
TestFolder* OutsideReaders::folder_ = nullptr;
std::vector<lzh_test::FileToAdd>* OutsideReaders::files_ = nullptr;
std::vector<lzh::EntryHeader>* OutsideReaders::written_ = nullptr;

}  // namespace

TEST_F(OutsideReaders, LhaListsTestsAndExtractsEveryEntry) {
  const CommandRun list = RunCommand("lha l " + Quoted(Archive()));
  for (const auto& file : *files_) {
    // A name ending a line: one name, not split at a 0x5C trail byte.
    EXPECT_NE(list.output.find(" " + AsLhaLists(file.name) + "\n"), std::string::npos) << file.name << "\n" << list.output;
  }
  EXPECT_NE(list.output.find(" 7 files"), std::string::npos) << list.output;

  const CommandRun test = RunCommand("lha t " + Quoted(Archive()));
  EXPECT_EQ(test.output.find("rror"), std::string::npos) << test.output;
  EXPECT_EQ(test.output.find("CRC"), std::string::npos) << test.output;

  folder_->MakeFolder("lha");
  const CommandRun extract = RunCommand("cd " + Quoted(folder_->Path()) + " && lha xw=lha test.lzh");
  for (const auto& file : *files_) {
    const std::string path = folder_->File("lha/" + file.name);
    ASSERT_TRUE(FileExists(path)) << file.name << "\n" << extract.output;
    EXPECT_TRUE(ReadFileBytes(path) == file.data) << file.name;
    EXPECT_EQ(ModifiedSeconds(path), lzh::UnixTimeOfFileTime(lzh_test::kSomeFileTime)) << file.name;
  }
}

TEST_F(OutsideReaders, SevenZipTestsAndExtracts) {
  const CommandRun test = RunCommand("7z t " + Quoted(Archive()));
  EXPECT_EQ(test.status, 0) << test.output;
  EXPECT_NE(test.output.find("Everything is Ok"), std::string::npos) << test.output;
  EXPECT_NE(test.output.find("Files: 7"), std::string::npos) << test.output;

  const CommandRun extract = RunCommand("7z x -y -o" + Quoted(folder_->File("7z")) + " " + Quoted(Archive()));
  EXPECT_EQ(extract.status, 0) << extract.output;
  // On Linux 7z splits a name at a 0x5C trail byte; the other names must come out whole.
  for (const auto& file : *files_) {
    if (!IsAsciiName(file.name)) continue;
    const std::string path = folder_->File("7z/" + file.name);
    ASSERT_TRUE(FileExists(path)) << file.name << "\n" << extract.output;
    EXPECT_TRUE(ReadFileBytes(path) == file.data) << file.name;
    EXPECT_EQ(ModifiedSeconds(path), lzh::UnixTimeOfFileTime(lzh_test::kSomeFileTime)) << file.name;
  }
}

// The OS-9 headers our reader tolerates (a stated length two bytes short of
// the records, the data after the records) are the ones the outside readers
// take: both test every entry of such an archive as sound.
TEST(OutsideReadersOs9, HeadersTwoBytesShortAreReadAlike) {
  TestFolder folder;
  const Bytes os9 = lzh_test::AsOs9Archive(lzh_test::MakeArchive(
      {{"a.txt", lzh_test::TextBytes(20000)}, {"b.bin", lzh_test::RandomBytes(3000, 9)}, {"c.txt", {}}}));
  ASSERT_EQ(lzh_test::ExtractAll(os9).size(), 3u);
  folder.Write("os9.lzh", std::string(os9.begin(), os9.end()));
  const CommandRun lha = RunCommand("lha t " + Quoted(folder.File("os9.lzh")));
  for (const char* name : {"a.txt", "b.bin", "c.txt"})
    EXPECT_NE(lha.output.find(std::string(name) + "\t- Tested"), std::string::npos) << name << "\n" << lha.output;
  EXPECT_EQ(lha.output.find("CRC"), std::string::npos) << lha.output;
  const CommandRun sevenZip = RunCommand("7z t " + Quoted(folder.File("os9.lzh")));
  EXPECT_NE(sevenZip.output.find("Everything is Ok"), std::string::npos) << sevenZip.output;
  EXPECT_NE(sevenZip.output.find("Files: 3"), std::string::npos) << sevenZip.output;
}
