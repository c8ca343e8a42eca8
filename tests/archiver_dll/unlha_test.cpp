// UNLHA32.DLL as the authoring tool calls it: loaded with LoadLibrary, Unlha
// found with GetProcAddress, every call with a 16,384-byte report buffer.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "archiver/core/package_image.h"
#include "archiver/lzh/archive.h"
#include "common/path_text.h"
#include "tests/archiver_lzh/lh5_bit_writer.h"
#include "tests/support/test_folder.h"
#include "unlha_test_support.h"

namespace {

// The numbers Unlha returns. An error report repeats its number in its first words, so a result of
// 3 comes with a report that starts with "エラー 3: ".
constexpr int kOk = 0, kBadCommand = 1, kArchiveUnreadable = 2, kFileUnreadable = 3, kNotWritable = 4,
              kCancelled = 5, kTooLarge = 6, kNoCommand = 7, kBusy = 8;

// std::mt19937 yields the same sequence for a given seed on any standard library, so a failing run
// can be repeated. Bytes this irregular do not shrink, and the round-trip test further down counts
// on such a file being stored with -lh0-.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

std::string TextBytes(std::size_t size) {
  static const char kLine[] = "The quick brown fox jumps over the lazy dog; 表ソ能予 0123456789\r\n";
  // Whole lines are appended until there are enough bytes, then the surplus is cut off. The cut
  // may split a double-byte character, which makes no difference because the result is compared as
  // bytes. Size 0 gives an empty string.
  std::string bytes;
  while (bytes.size() < size) bytes += kLine;
  bytes.resize(size);
  return bytes;
}

// Every file of a folder (one level) with its bytes: a failed call must
// leave this exactly as it was, temporary files included.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FolderNames(folder)) {
    const std::string path = JoinPath(folder, name);
    // A subfolder is recorded by its name with a fixed marker; its files are not read. Comparing
    // two snapshots therefore covers the names at this level and the bytes of the plain files
    // among them.
    files[name] = (GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_DIRECTORY) ? "<folder>" : ReadBytes(path);
  }
  return files;
}

// Archives left here are judged afterwards by the outside readers (lha, 7z):
// NAME.lzh beside NAME.src\, the files it was made from.
std::string OutFolder() {
  // The lambda runs on the first call in a process, which clears what an earlier run left; later
  // calls just return the path. The tests of one run share this folder, so each must use archive
  // names of its own.
  static const std::string folder = [] {
    const std::string out = JoinPath(TestProgramFolder(), "archiver_dll_out");
    RemoveTree(out);
    CreateDirectoryA(out.c_str(), nullptr);
    return out;
  }();
  return folder;
}

// The stem the authoring tool passes to "a" for a path its save dialog gave.
std::string StemOfSavedPath(const std::string& path) {
  const std::size_t n = path.size();
  // The dot is looked for in the last four bytes and stays in the stem. "upd.lzh" gives "upd." and
  // "a.b.c" gives "a.b.", while "my.package" ends in "kage" and comes back whole. Searching by
  // bytes works with double-byte names, because the code of '.' does not occur as a second byte in
  // Shift-JIS.
  for (std::size_t k = 0; k < 4 && k < n; ++k)
    if (path[n - 1 - k] == '.') return path.substr(0, n - k);
  return path;
}

// GoogleTest builds a new fixture object for each test, so folder_ is a separate folder every
// time. The DLL's function shares this class's name, but the tests reach it through LoadUnlha and
// CallUnlha.
class Unlha : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can use the loaded
  // function without checking it again.
  void SetUp() override { ASSERT_NE(LoadUnlha(), nullptr); }
  std::string In(const std::string& name) const { return folder_.File(name); }
  // A "$" naming run.exe, and run.exe, in src\; the two adds of a package.
  void AddPackageFiles(const std::string& stem) {
    CreateDirectoryA(In("src").c_str(), nullptr);
    WriteBytes(In("src\\run.exe"), "MZ not really a program");
    WriteBytes(In("src\\$"), "$Command=run.exe\r\n$WindowTitle=Preparing...\r\n$Flag=31\r\n");
    ASSERT_EQ(CallUnlha(AddLine(stem, In("src\\run.exe"))), kOk);
    ASSERT_EQ(CallUnlha(AddLine(stem, In("src\\$"))), kOk);
  }
  TestFolder folder_;
};

TEST_F(Unlha, IsExportedUndecorated) {
  // GetModuleHandle loads nothing; it finds the DLL that SetUp has already loaded.
  HMODULE module = GetModuleHandleA("UNLHA32.DLL");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "Unlha"), nullptr);
  // The decorated forms carry the size of the arguments, four of 4 bytes each in a 32-bit build,
  // hence 16. A program asking for plain "Unlha" would not find a function exported under such a
  // name alone.
  EXPECT_EQ(GetProcAddress(module, "Unlha@16"), nullptr);
  EXPECT_EQ(GetProcAddress(module, "_Unlha@16"), nullptr);
}

struct NameCase {
  const char* saved;       // what the save dialog returned (inside the test folder)
  const char* archive;     // the file both commands use
  const char* executable;  // what s writes
};

// Two rules meet here: the add receives the stem, the convert the saved path itself. For "upd.gz"
// the add gets "upd." and makes upd.lzh; the convert gets "upd.gz", which does not exist, and must
// still arrive at upd.lzh. In "my.package" the part after the dot is too long to count as an
// extension, so .lzh and .exe are appended to the whole name.
const NameCase kNames[] = {
    {"upd", "upd.lzh", "upd.exe"},
    {"upd.lzh", "upd.lzh", "upd.exe"},
    {"upd.gz", "upd.lzh", "upd.exe"},
    {"a.b.c", "a.b.lzh", "a.b.exe"},
    {"my.package", "my.package.lzh", "my.package.exe"},
    {"表", "表.lzh", "表.exe"},
    {"ソ能.lzh", "ソ能.lzh", "ソ能.exe"},
    {"予.b.c", "予.b.lzh", "予.b.exe"},
};

TEST_F(Unlha, StemForAddAndWholePathForConvertNameOneArchive) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.saved);
    // This second folder receives the archive and the executable, while the source files stay in
    // the fixture's folder. That is why its listing can be compared exactly.
    TestFolder folder;
    const std::string saved = folder.File(c.saved);
    AddPackageFiles(StemOfSavedPath(saved));
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>({c.archive}));
    EXPECT_EQ(EntryNames(folder.File(c.archive)), std::vector<std::string>({"run.exe", "$"}));
    std::string report;
    EXPECT_EQ(CallUnlha(ConvertLine(saved), &report), kOk) << report;
    std::vector<std::string> both{c.archive, c.executable};
    // The listing is compared in sorted order, and the table gives the archive first: upd.lzh and
    // upd.exe have to change places.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(FolderNames(folder.Path()), both) << report;
  }
}

TEST_F(Unlha, ConvertTakesAnExistingNameAsGiven) {
  AddPackageFiles(In("x"));
  // With a file really called my.package present, the convert must use that file and replace its
  // extension, giving my.exe. In the test above the same name did not exist and led to
  // my.package.lzh and my.package.exe. The last check makes sure that the second reading was not
  // taken here.
  ASSERT_TRUE(CopyFileA(In("x.lzh").c_str(), In("my.package").c_str(), TRUE));
  ASSERT_TRUE(CopyFileA(In("x.lzh").c_str(), In("表").c_str(), TRUE));
  EXPECT_EQ(CallUnlha(ConvertLine(In("my.package"))), kOk);
  EXPECT_EQ(CallUnlha(ConvertLine(In("表"))), kOk);
  EXPECT_TRUE(FileExists(In("my.exe")));
  EXPECT_TRUE(FileExists(In("表.exe")));
  EXPECT_FALSE(FileExists(In("my.package.exe")));
}

TEST_F(Unlha, EveryCauseHasItsCodeAndLeavesTheFolderAsItWas) {
  WriteBytes(In("text.txt"), TextBytes(3000));
  AddPackageFiles(In("good"));
  const std::string good = ReadBytes(In("good.lzh"));
  // The same archive with one byte of run.exe's data flipped (its CRC fails).
  std::string damaged = good;
  damaged[damaged.find("MZ not")] ^= 0x01;
  WriteBytes(In("damaged.lzh"), damaged);
  WriteBytes(In("cut.lzh"), good.substr(0, good.size() - 20));  // the second entry cut short
  WriteBytes(In("plain.lzh"), "just text, no archive");
  // Files that begin with the end mark's zero byte and go on: no archives.
  WriteBytes(In("zero53.lzh"), std::string(1, '\0') + "A plain text that begins with a zero byte, not LZH\r\n");
  WriteBytes(In("zeros.lzh"), std::string(4096, '\0'));
  std::string amiga("\0\0\x03\xF3\0\0\0\0\0\0\0\x02", 12);  // an Amiga hunk file
  amiga.resize(13237, '\x4E');
  WriteBytes(In("amiga.lzh"), amiga);
  CreateDirectoryA(In("dir.lzh").c_str(), nullptr);
  CreateDirectoryA(In("sub").c_str(), nullptr);
  ASSERT_EQ(CallUnlha(AddLine(In("nodollar"), In("text.txt"))), kOk);
  WriteBytes(In("src\\$"), "$WindowTitle=Preparing...\r\n$Flag=31\r\n");
  ASSERT_EQ(CallUnlha(AddLine(In("nocommand"), In("src\\$"))), kOk);
  WriteBytes(In("src\\$"), "$Command=setup.exe\r\n");
  ASSERT_EQ(CallUnlha(AddLine(In("elsewhere"), In("src\\$"))), kOk);
  ASSERT_EQ(CallUnlha(AddLine(In("elsewhere"), In("src\\run.exe"))), kOk);
  ASSERT_TRUE(CopyFileA(In("good.lzh").c_str(), In("locked.lzh").c_str(), TRUE));
  SetFileAttributesA(In("locked.lzh").c_str(), FILE_ATTRIBUTE_READONLY);

  struct ErrorCase {
    std::string line;
    int code;
    std::string path;  // the path the report names
  };
  const ErrorCase cases[] = {
      {"", kBadCommand, ""},
      {"x \"" + In("good") + "\" \"" + In("text.txt") + "\"", kBadCommand, ""},
      {"a \"\" \"" + In("text.txt") + "\"", kBadCommand, ""},
      {"s -gw9 \"" + In("good.lzh") + "\"", kBadCommand, ""},
      {"s -gw4 \"" + In("good.lzh"), kBadCommand, ""},
      {AddLine(In("plain.lzh"), In("text.txt")), kArchiveUnreadable, In("plain.lzh")},
      {AddLine(In("zero53."), In("text.txt")), kArchiveUnreadable, In("zero53.lzh")},
      {AddLine(In("zeros."), In("text.txt")), kArchiveUnreadable, In("zeros.lzh")},
      {AddLine(In("amiga."), In("text.txt")), kArchiveUnreadable, In("amiga.lzh")},
      {ConvertLine(In("zeros.lzh")), kArchiveUnreadable, In("zeros.lzh")},
      {ConvertLine(In("amiga.lzh")), kArchiveUnreadable, In("amiga.lzh")},
      {AddLine(In("cut."), In("text.txt")), kArchiveUnreadable, In("cut.lzh")},
      {AddLine(In("dir"), In("text.txt")), kArchiveUnreadable, In("dir.lzh")},
      {AddLine(In("damaged."), In("予.txt")), kFileUnreadable, In("予.txt")},
      {ConvertLine(In("missing.lzh")), kArchiveUnreadable, In("missing.lzh")},
      {ConvertLine(In("damaged.lzh")), kArchiveUnreadable, In("damaged.lzh")},
      {ConvertLine(In("plain.lzh")), kArchiveUnreadable, In("plain.lzh")},
      {ConvertLine(In("cut.lzh")), kArchiveUnreadable, In("cut.lzh")},
      {AddLine(In("good."), In("表ソ.txt")), kFileUnreadable, In("表ソ.txt")},
      {AddLine(In("good."), In("sub")), kFileUnreadable, In("sub")},
      {AddLine(In("no folder\\x"), In("text.txt")), kNotWritable, In("no folder\\x.lzh")},
      {AddLine(In("locked"), In("text.txt")), kNotWritable, In("locked.lzh")},
      {ConvertLine(In("nodollar.lzh")), kNoCommand, In("nodollar.lzh")},
      {ConvertLine(In("nocommand.lzh")), kNoCommand, In("nocommand.lzh")},
      {ConvertLine(In("elsewhere")), kNoCommand, In("elsewhere.lzh")},
  };
  const auto before = Snapshot(folder_.Path());
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string report;
    EXPECT_EQ(CallUnlha(c.line, &report), c.code) << report;
    EXPECT_EQ(report.rfind("エラー " + std::to_string(c.code) + ": ", 0), 0u) << report;
    if (!c.path.empty()) {
      EXPECT_NE(report.find(c.path), std::string::npos) << report;
    }
    EXPECT_EQ(Snapshot(folder_.Path()), before);
  }
  EXPECT_EQ(LoadUnlha()(nullptr, nullptr, nullptr, 0), kBadCommand);
}

// An empty file and the end mark alone are archives without entries, and an
// add fills them; the same zero byte with more after it is some other file,
// which the add leaves alone and names as no LZH archive.
TEST_F(Unlha, TheEndMarkAloneIsAnEmptyArchiveAndAZeroByteWithMoreIsNone) {
  WriteBytes(In("予定.txt"), TextBytes(3000));
  std::string report;
  for (const std::string& empty : {std::string(), std::string(1, '\0')}) {
    SCOPED_TRACE(empty.size());
    WriteBytes(In("none.lzh"), empty);
    ASSERT_EQ(CallUnlha(AddLine(In("none."), In("予定.txt")), &report), kOk) << report;
    EXPECT_EQ(EntryNames(In("none.lzh")), std::vector<std::string>{"予定.txt"});
  }

  const std::string text = std::string(1, '\0') + "A plain text that begins with a zero byte, not LZH\r\n";
  WriteBytes(In("text.lzh"), text);
  EXPECT_EQ(CallUnlha(AddLine(In("text."), In("予定.txt")), &report), kArchiveUnreadable);
  EXPECT_NE(report.find("LZH 書庫ではありません"), std::string::npos) << report;
  EXPECT_EQ(ReadBytes(In("text.lzh")), text);
}

TEST_F(Unlha, FileOfFourGibibytesIsRefused) {
  AddPackageFiles(In("big"));
  const std::string before = ReadBytes(In("big.lzh"));
  {
    HANDLE file = CreateFileA(In("huge.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 2 to the power of 32 is the first size that no longer fits in 32 bits; the largest that fits
    // is one byte less.
    size.QuadPart = 0x100000000LL;  // sparse on the host: nothing is written
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    // The file was opened without sharing, so it must be closed before the add; an open handle
    // would make it unreadable and give another code than kTooLarge.
    CloseHandle(file);
  }
  std::string report;
  EXPECT_EQ(CallUnlha(AddLine(In("big"), In("huge.bin")), &report), kTooLarge) << report;
  EXPECT_NE(report.find(In("huge.bin")), std::string::npos) << report;
  EXPECT_EQ(ReadBytes(In("big.lzh")), before);
  DeleteFileA(In("huge.bin").c_str());
  EXPECT_EQ(FolderNames(folder_.Path()), std::vector<std::string>({"big.lzh", "src"}));
}

TEST_F(Unlha, ReportIsCutToTheBufferAndNeverWrittenPast) {
  const std::string line = AddLine(In("x"), In("表ソ能予.txt"));  // missing: an error report with a long path
  std::string full;
  ASSERT_EQ(CallUnlha(line, &full), kFileUnreadable);
  // The sizes tried below go up to 63, so a report longer than 64 bytes is cut by every one of
  // them.
  ASSERT_GT(full.size(), 64u);
  // The report starts with "エラー 3: ", whose first three characters take two bytes each. Size 2
  // leaves room for one byte, half of エ, so the text is empty; size 3 holds エ and the terminator.
  for (DWORD size : {1u, 2u, 3u, 8u, 9u, 10u, 11u, 40u, 63u}) {
    SCOPED_TRACE(size);
    std::vector<char> buffer(size + 8, '#');
    EXPECT_EQ(LoadUnlha()(nullptr, line.c_str(), buffer.data(), size), kFileUnreadable);
    const std::string got(buffer.data());
    ASSERT_LT(got.size(), size);
    EXPECT_EQ(full.compare(0, got.size(), got), 0) << got;
    // One byte goes to the terminator and at most one more is given up to avoid half a character,
    // so the text has at least size - 2 bytes.
    EXPECT_GE(got.size() + 2, static_cast<std::size_t>(size));  // at most one double-byte character short
    for (std::size_t i = size; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], '#') << "guard byte " << i;
  }
  // Without a usable buffer the command still runs and returns its own code; just the report is
  // dropped.
  EXPECT_EQ(LoadUnlha()(nullptr, line.c_str(), nullptr, 16384), kFileUnreadable);
  char guard = '#';
  EXPECT_EQ(LoadUnlha()(nullptr, line.c_str(), &guard, 0), kFileUnreadable);
  EXPECT_EQ(guard, '#');
}

// A folder nobody may write in: Wine running as root writes wherever the
// host lets it, so the folder is prepared here, made immutable on the host
// (chattr +i) by the next CTest step, and tried in a second run
// (DISABLED_ReadOnlyFolder.*, run only there).
std::string ReadOnlyFolder() { return JoinPath(TestProgramFolder(), "archiver_dll_readonly"); }

TEST_F(Unlha, PrepareReadOnlyFolder) {
  const std::string ro = ReadOnlyFolder();
  RemoveTree(ro);
  // RemoveTree cannot delete a folder that is still immutable, so its success is judged by whether
  // the folder is gone.
  ASSERT_FALSE(FileExists(ro)) << "still locked from an earlier run: chattr -i " << ro;
  ASSERT_TRUE(CreateDirectoryA(ro.c_str(), nullptr));
  WriteBytes(JoinPath(ro, "run.exe"), "MZ");
  WriteBytes(JoinPath(ro, "$"), "$Command=run.exe\r\n");
  // The folder stays behind after this test on purpose: the second run needs the archive and both
  // files in it.
  for (const char* name : {"run.exe", "$"}) ASSERT_EQ(CallUnlha(AddLine(JoinPath(ro, "表"), JoinPath(ro, name))), kOk);
}

// GoogleTest skips names starting with DISABLED_ unless it is told to run them. The test has no
// fixture folder, since everything it touches was prepared by the earlier run.
TEST(DISABLED_ReadOnlyFolder, AddAndConvertAreNotWritableAndChangeNothing) {
  const std::string ro = ReadOnlyFolder();
  ASSERT_TRUE(FileExists(JoinPath(ro, "表.lzh"))) << "prepared by Unlha.PrepareReadOnlyFolder";
  // Tries the lock itself first. If a folder can be created here, the expectations below would say
  // nothing about a read-only folder.
  ASSERT_FALSE(CreateDirectoryA(JoinPath(ro, "probe").c_str(), nullptr)) << "the folder is not read-only";
  const auto before = Snapshot(ro);
  // Three different writes are refused: replacing an entry in an existing archive, starting a new
  // archive, and writing an executable beside an archive.
  for (const std::string& line : {AddLine(JoinPath(ro, "表"), JoinPath(ro, "run.exe")),
                                  AddLine(JoinPath(ro, "new"), JoinPath(ro, "run.exe")),
                                  ConvertLine(JoinPath(ro, "表.lzh"))}) {
    std::string report;
    EXPECT_EQ(CallUnlha(line, &report), kNotWritable) << line << "\n" << report;
    EXPECT_NE(report.find(ro), std::string::npos) << report;
    EXPECT_EQ(Snapshot(ro), before) << line;
  }
}

TEST_F(Unlha, AddingASameNameReplacesItAndCopiesTheOthersAsTheyAre) {
  const std::string out = OutFolder();
  const std::string src = JoinPath(out, "replaced.src");
  const std::string archive = JoinPath(out, "replaced.");
  CreateDirectoryA(src.c_str(), nullptr);
  // The old versions are kept in the test's own folder, so that replaced.src ends up with exactly
  // the files the finished archive should contain.
  CreateDirectoryA(In("v1").c_str(), nullptr);
  WriteBytes(In("v1\\readme.txt"), "old text");
  WriteBytes(In("v1\\表.txt"), "old 表");
  WriteBytes(JoinPath(src, "b.txt"), TextBytes(5000));
  WriteBytes(JoinPath(src, "README.TXT"), TextBytes(7000) + "new");
  WriteBytes(JoinPath(src, "表.txt"), "new 表");
  ASSERT_EQ(CallUnlha(AddLine(archive, In("v1\\readme.txt"))), kOk);
  ASSERT_EQ(CallUnlha(AddLine(archive, JoinPath(src, "b.txt"))), kOk);
  ASSERT_EQ(CallUnlha(AddLine(archive, In("v1\\表.txt"))), kOk);
  const std::string before = ReadBytes(JoinPath(out, "replaced.lzh"));

  std::string report;
  ASSERT_EQ(CallUnlha(AddLine(archive, JoinPath(src, "README.TXT")), &report), kOk);
  EXPECT_EQ(report.rfind("置き換えました: README.TXT", 0), 0u) << report;
  // A replaced entry moves to the end, and names match without regard to case. The archive starts
  // as readme.txt, b.txt, 表.txt. Adding README.TXT gives b.txt, 表.txt, README.TXT; adding 表.txt
  // then gives b.txt, README.TXT, 表.txt.
  ASSERT_EQ(CallUnlha(AddLine(archive, JoinPath(src, "表.txt"))), kOk);
  std::vector<StoredEntry> entries;
  std::string error;
  ASSERT_TRUE(ReadArchive(JoinPath(out, "replaced.lzh"), entries, error)) << error;
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "b.txt");
  EXPECT_EQ(entries[1].name, "README.TXT");
  EXPECT_EQ(entries[1].bytes, TextBytes(7000) + "new");
  EXPECT_EQ(entries[2].name, "表.txt");
  EXPECT_EQ(entries[2].bytes, "new 表");
  // b.txt's header and data, byte for byte, sit at the start of the new archive.
  const std::string after = ReadBytes(JoinPath(out, "replaced.lzh"));
  lzh::MemorySource in(reinterpret_cast<const std::uint8_t*>(before.data()), before.size());
  lzh::ArchiveReader reader(in);
  lzh::EntryHeader header;
  ASSERT_EQ(reader.Next(header), lzh::ArchiveStatus::kOk);
  // In the archive as it was before the two replacements, b.txt is the second entry: readme.txt is
  // skipped, then the raw copy takes b.txt's header and packed data together.
  ASSERT_EQ(reader.Skip(), lzh::ArchiveStatus::kOk);
  ASSERT_EQ(reader.Next(header), lzh::ArchiveStatus::kOk);
  lzh::MemorySink raw;
  ASSERT_EQ(reader.CopyRaw(raw), lzh::ArchiveStatus::kOk);
  EXPECT_EQ(after.compare(0, raw.bytes.size(), std::string(raw.bytes.begin(), raw.bytes.end())), 0);
}

TEST_F(Unlha, HundredFilesWithJapaneseNames) {
  const std::string out = OutFolder();
  const std::string src = JoinPath(out, "hundred.src");
  CreateDirectoryA(src.c_str(), nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < 100; ++i) {
    static const char* const kPrefixes[] = {"f", "表", "ソ", "能", "予"};
    char name[32];
    // The number makes the names distinct, so no add replaces an earlier entry. For i = 7 the name
    // is ソ007.txt with 679 bytes of text; for i = 0 it is f000.bin with no bytes at all, which
    // brings an empty file into the run.
    std::snprintf(name, sizeof name, "%s%03d.%s", kPrefixes[i % 5], i, i % 3 ? "txt" : "bin");
    names.push_back(name);
    WriteBytes(JoinPath(src, name), i % 3 ? TextBytes(i * 97) : RandomBytes(i * 31, i));
    ASSERT_EQ(CallUnlha(AddLine(JoinPath(out, "hundred"), JoinPath(src, name))), kOk) << name;
  }
  std::vector<StoredEntry> entries;
  std::string error;
  ASSERT_TRUE(ReadArchive(JoinPath(out, "hundred.lzh"), entries, error)) << error;
  ASSERT_EQ(entries.size(), 100u);
  // Entries must come out in the order they were added, with the bytes of the files still lying in
  // hundred.src.
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].bytes, ReadBytes(JoinPath(src, names[i]))) << names[i];
  }
}

TEST_F(Unlha, KindsOfDataRoundTripWithTimesAndMethods) {
  const std::string out = OutFolder();
  const std::string src = JoinPath(out, "kinds.src");
  CreateDirectoryA(src.c_str(), nullptr);
  CreateDirectoryA(In("表").c_str(), nullptr);
  struct Kind {
    const char* name;
    std::string bytes;
    const char* method;  // nullptr: either
  };
  const Kind kinds[] = {
      {"empty.txt", "", nullptr},
      // Over lh5's window of 8 KiB: lh7; up to it: lh5.
      {"text.txt", TextBytes(200000), "-lh7-"},
      {"random.bin", RandomBytes(8 << 20, 7), "-lh0-"},
      {"UNLHA32.DLL", ReadBytes(JoinPath(BinFolder(), "UNLHA32.DLL")), "-lh7-"},
      {"ソフト能力予定表.txt", TextBytes(999), "-lh5-"},
      {"8 KiB.txt", TextBytes(8192), "-lh5-"},
      {"8 KiB and one.txt", TextBytes(8193), "-lh7-"},
  };
  const std::uint64_t kTime = 133000000001234567ull;  // 100 ns steps, not whole seconds
  for (const Kind& kind : kinds) {
    const std::string path = JoinPath(src, kind.name);
    WriteBytes(path, kind.bytes);
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME time{static_cast<DWORD>(kTime), static_cast<DWORD>(kTime >> 32)};
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    std::string report;
    ASSERT_EQ(CallUnlha(AddLine(JoinPath(out, "kinds"), path), &report), kOk) << report;
    EXPECT_NE(report.find(kind.name), std::string::npos) << report;
  }
  std::vector<StoredEntry> entries;
  std::string error;
  ASSERT_TRUE(ReadArchive(JoinPath(out, "kinds.lzh"), entries, error)) << error;
  ASSERT_EQ(entries.size(), std::size(kinds));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    EXPECT_EQ(entries[i].name, kinds[i].name);
    EXPECT_TRUE(entries[i].bytes == kinds[i].bytes);
    if (kinds[i].method) {
      EXPECT_EQ(entries[i].method, kinds[i].method);
    }
    EXPECT_EQ(entries[i].lastWriteTime, kTime);
  }
}

TEST_F(Unlha, FileInAFolderEndingInTrailByte0x5CIsStoredUnderItsBareName) {
  // The second byte of these characters has the code of a backslash. In 表\ソ.txt the last such byte
  // belongs to ソ, so a search by bytes would take ".txt" for the file name. Getting "ソ.txt" back
  // proves that the path was split by characters.
  for (const char* folder : {"表", "ソ能", "予"}) {
    CreateDirectoryA(In(folder).c_str(), nullptr);
    WriteBytes(In(std::string(folder) + "\\ソ.txt"), folder);
    ASSERT_EQ(CallUnlha(AddLine(In("表"), In(std::string(folder) + "\\ソ.txt"))), kOk) << folder;
  }
  std::vector<StoredEntry> entries;
  std::string error;
  ASSERT_TRUE(ReadArchive(In("表.lzh"), entries, error)) << error;
  ASSERT_EQ(entries.size(), 1u);  // each add replaced the one before
  EXPECT_EQ(entries[0].name, "ソ.txt");
  EXPECT_EQ(entries[0].bytes, "予");
  // A path written with "/" still gives the bare name.
  WriteBytes(In("表\\能.txt"), "slash");
  ASSERT_EQ(CallUnlha(AddLine(In("表"), folder_.Path() + "/表/能.txt")), kOk);
  EXPECT_EQ(EntryNames(In("表.lzh")), std::vector<std::string>({"ソ.txt", "能.txt"}));
}

TEST_F(Unlha, ConvertWritesTheStubWithTheArchiveAsItsLastSection) {
  const std::string out = OutFolder();
  const std::string src = JoinPath(out, "package.src");
  CreateDirectoryA(src.c_str(), nullptr);
  WriteBytes(JoinPath(src, "run.exe"), ReadBytes(JoinPath(BinFolder(), "UNLHA32.DLL")));
  WriteBytes(JoinPath(src, "$"), "$Command=run.exe\r\n$ECommand=run.exe\r\n$Flag=31\r\n");
  WriteBytes(JoinPath(src, "表.txt"), TextBytes(4000));
  for (const char* name : {"run.exe", "$", "表.txt"})
    ASSERT_EQ(CallUnlha(AddLine(JoinPath(out, "package."), JoinPath(src, name))), kOk);
  const std::string exe = JoinPath(out, "package.exe");
  WriteBytes(exe, "an older package");
  std::string report;
  ASSERT_EQ(CallUnlha(ConvertLine(JoinPath(out, "package.lzh")), &report), kOk) << report;
  const std::string stub = ReadBytes(JoinPath(BinFolder(), "sfxstub.exe"));
  const std::string archive = ReadBytes(JoinPath(out, "package.lzh"));
  const std::string package = ReadBytes(exe);
  ASSERT_GT(stub.size(), 1000u);
  // The stub's image with the archive as its last section.
  lzh::MemorySource archiveSource(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
  lzh::MemorySink expected;
  ASSERT_EQ(WritePackageImage(reinterpret_cast<const std::uint8_t*>(stub.data()), stub.size(), archiveSource, expected),
            PackageImageStatus::kOk);
  EXPECT_TRUE(package == std::string(expected.bytes.begin(), expected.bytes.end()));
  EXPECT_TRUE(package.compare(stub.size(), archive.size(), archive) == 0);
  EXPECT_NE(report.find(exe), std::string::npos) << report;
  for (const std::string& name : FolderNames(out)) EXPECT_NE(name[0], '~') << name;  // no temporary file
}

// The files a call reads are shared with readers only: a file or an archive
// another program has open for writing is neither added nor converted nor
// added to, and everything stays as it was. Held for reading only, it is
// read; an archive held so cannot be replaced, and stays as it was too.
TEST_F(Unlha, AFileAnotherProgramWritesIsNeitherAddedNorReplaced) {
  WriteBytes(In("表.txt"), TextBytes(3000));
  AddPackageFiles(In("good"));
  const struct {
    std::string held;
    std::string line;
    int code;          // while another program writes it
    int codeAsReader;  // while another program reads it
  } cases[] = {
      {In("表.txt"), AddLine(In("new"), In("表.txt")), kFileUnreadable, kOk},
      {In("good.lzh"), AddLine(In("good"), In("表.txt")), kArchiveUnreadable, kNotWritable},
      {In("good.lzh"), ConvertLine(In("good.lzh")), kArchiveUnreadable, kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto before = Snapshot(folder_.Path());
    {
      FileHeldElsewhere writer(c.held, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
      ASSERT_TRUE(writer.Held());
      std::string report;
      EXPECT_EQ(CallUnlha(c.line, &report), c.code) << report;
      EXPECT_EQ(Snapshot(folder_.Path()), before);
    }
    FileHeldElsewhere reader(c.held, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader.Held());
    std::string report;
    EXPECT_EQ(CallUnlha(c.line, &report), c.codeAsReader) << report;
    if (c.codeAsReader != kOk) EXPECT_EQ(Snapshot(folder_.Path()), before);
  }
}

TEST_F(Unlha, CallsFromTwoThreadsAreTakenOneAtATime) {
  const int kEach = 12;
  for (int i = 0; i < 2 * kEach; ++i) WriteBytes(In("f" + std::to_string(i) + ".txt"), TextBytes(20000 + i));
  std::atomic<int> failures{0};
  // One thread takes the even numbers and the other the odd ones, so no file is added twice. A
  // second thread has to wait its turn: a kBusy result would count as a failure, and two
  // overlapping rewrites of the archive would lose entries from the final list.
  auto run = [&](int first) {
    for (int i = first; i < 2 * kEach; i += 2)
      if (CallUnlha(AddLine(In("shared"), In("f" + std::to_string(i) + ".txt"))) != kOk) ++failures;
  };
  std::thread a(run, 0), b(run, 1);
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  std::vector<std::string> names = EntryNames(In("shared.lzh"));
  // How the two threads take turns differs from run to run, so the names are compared without
  // regard to order.
  std::sort(names.begin(), names.end());
  std::vector<std::string> wanted;
  for (int i = 0; i < 2 * kEach; ++i) wanted.push_back("f" + std::to_string(i) + ".txt");
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(names, wanted);
}

// The owner: a plain top-level window whose WM_APP calls Unlha again, as a
// message of the caller's that slipped through would.
std::atomic<int> gNestedResult{-1};
LRESULT CALLBACK OwnerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // This runs on the thread that is already inside Unlha, while that call handles messages.
  // Waiting for the first call to end would then block forever, so the nested call has to return
  // kBusy at once. The starting value -1 is not a result code and would show that the message
  // never arrived.
  if (message == WM_APP) gNestedResult = CallUnlha("s -gw4 \"x\"");
  return DefWindowProcA(window, message, wParam, lParam);
}

// Filled by the watcher thread and read after it has been joined, so the plain members need no
// lock.
struct SeenProgress {
  bool found = false, ownedByCaller = false, ownerDisabled = false;
  std::string name, percent, button;
};

TEST_F(Unlha, ProgressWindowAppearsAndItsCancelLeavesTheArchiveUntouched) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = OwnerProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "UnlhaTestOwner";
  RegisterClassA(&windowClass);
  HWND owner = CreateWindowExA(0, "UnlhaTestOwner", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(owner, nullptr);

  WriteBytes(In("small.txt"), TextBytes(1000));
  ASSERT_EQ(CallUnlha(AddLine(In("pack"), In("small.txt"))), kOk);
  const auto before = Snapshot(folder_.Path());
  // 96 MiB of random bytes keep the add busy long enough for the progress window to appear and be
  // cancelled.
  WriteBytes(In("ソ大きい.bin"), RandomBytes(96 << 20, 3));
  // Two snapshots are needed: the cancelled add is compared with the folder that includes the big
  // file, and the earlier one is used after that file has been deleted.
  const auto withBig = Snapshot(folder_.Path());

  SeenProgress seen;
  std::atomic<bool> stop{false};
  const DWORD start = GetTickCount();
  DWORD appeared = 0;
  std::thread watcher([&] {
    // Looks every 20 ms until the window is visible, or until the add has ended without showing
    // one and stop is set.
    while (!stop) {
      HWND progress = FindWindowA("UnlhaProgressWindow", nullptr);
      if (progress && IsWindowVisible(progress)) {
        appeared = GetTickCount() - start;
        seen.found = true;
        seen.ownedByCaller = GetWindow(progress, GW_OWNER) == owner;
        seen.ownerDisabled = !IsWindowEnabled(owner);
        // Messages with a time limit: the add may end meanwhile, and then
        // nobody answers until this thread has been joined.
        auto text = [&](int id) {
          // The buffer starts as zeros, so a request that times out gives an empty string.
          char buffer[256] = {};
          DWORD_PTR ignored;
          SendMessageTimeoutA(GetDlgItem(progress, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                              SMTO_NORMAL, 3000, &ignored);
          return std::string(buffer);
        };
        seen.name = text(100);
        seen.percent = text(101);
        seen.button = text(IDCANCEL);
        DWORD_PTR ignored;
        // Sent before the cancel, because the nested call has to arrive while the add is still
        // running. The owner is disabled by then, which keeps out mouse and keyboard but not a
        // message sent by a program.
        SendMessageTimeoutA(owner, WM_APP, 0, 0, SMTO_NORMAL, 3000, &ignored);  // a nested call while the add runs
        // The same message that a click on the button would send to its window. It is posted, so
        // this thread does not wait for the add to react.
        PostMessageA(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      Sleep(20);
    }
  });
  std::string report;
  const int result = CallUnlha(AddLine(In("pack"), In("ソ大きい.bin")), &report, owner);
  stop = true;
  // The join comes before the first ASSERT. Leaving the test with the thread still joinable would
  // end the whole program.
  watcher.join();
  ASSERT_TRUE(seen.found) << "no progress window; result " << result;
  EXPECT_EQ(result, kCancelled) << report;
  EXPECT_EQ(report.rfind("エラー 5: ", 0), 0u) << report;
  // The clock starts before the call, so a window shown without a delay would give a value well
  // below 400 ms.
  EXPECT_GE(appeared, 400u);
  EXPECT_TRUE(seen.ownedByCaller);
  EXPECT_TRUE(seen.ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(seen.name, "ソ大きい.bin");
  // Must hold before back() is used, which is undefined on an empty string.
  ASSERT_FALSE(seen.percent.empty());
  EXPECT_EQ(seen.percent.back(), '%');
  EXPECT_EQ(seen.button, "キャンセル");
  EXPECT_EQ(gNestedResult.load(), kBusy);
  EXPECT_EQ(FindWindowA("UnlhaProgressWindow", nullptr), nullptr);
  EXPECT_EQ(Snapshot(folder_.Path()), withBig);
  DeleteFileA(In("ソ大きい.bin").c_str());
  EXPECT_EQ(Snapshot(folder_.Path()), before);
  DestroyWindow(owner);
}

// An -lh5- entry of zero bytes (a zero, then `blocks` blocks of `matches`
// matches of 256 bytes at distance 1) in a few bytes: 8 MiB from one block of
// 32,767, 16 MiB from one of 65,535.
std::string ZerosEntry(const std::string& name, std::uint32_t matches, int blocks) {
  lzh_test::BitWriter bits;
  // The first block holds a single literal zero, which gives the matches after it something to
  // copy.
  bits.SingleSymbolBlock(1, 0, 0);
  // Match lengths start at 3, so symbol 256 + 253 stands for 256 bytes. One block of 32,767
  // matches yields 8,388,352 bytes, and with the literal 8,388,353, just under 8 MiB.
  for (int b = 0; b < blocks; ++b) bits.SingleSymbolBlock(matches, 256 + 253, 0);
  lzh::EntryHeader header;
  header.method = lzh::MethodName('5');
  header.name = name;
  header.packedSize = bits.bytes.size();
  header.originalSize = 1 + 256ull * matches * static_cast<unsigned>(blocks);
  header.crc = 0;  // the CRC of zero bytes
  const std::vector<std::uint8_t> bytes = lzh::FormatLevel2Header(header);
  return std::string(bytes.begin(), bytes.end()) + std::string(bits.bytes.begin(), bits.bytes.end());
}

// Asks a window from another thread, over and over, whether it answers, as
// Windows' own hung-window test does (SendMessageTimeout with
// SMTO_ABORTIFHUNG and a second's patience), and whether the system takes it
// for hung; until Finish, which reads the caller's messages meanwhile so that
// the last question is answered too.
class AnswerProbe {
 public:
  explicit AnswerProbe(HWND window)
      : thread_([this, window] {
          while (!stop_) {
            DWORD_PTR result = 0;
            // WM_NULL asks for nothing; the call succeeds once the window's thread has taken the
            // message. A thread that works for more than a second without looking at its messages
            // therefore adds to unanswered.
            if (SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) ++answered;
            else ++unanswered;
            if (IsHungAppWindow(window)) ++hung;
            Sleep(50);
          }
          finished_ = true;
        }) {}
  void Finish() {
    stop_ = true;
    // Must run on the thread that owns the window. PeekMessage also delivers messages sent by
    // other threads, which answers a question still waiting. Joining straight away would leave
    // that question without an answer and count it against the call just tested.
    while (!finished_) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(5);
    }
    thread_.join();
  }
  std::atomic<int> answered{0}, unanswered{0}, hung{0};

 private:
  std::atomic<bool> stop_{false}, finished_{false};
  // Declared last, because members are initialised in this order: the counters and flags must
  // exist before the thread starts to use them.
  std::thread thread_;
};

// A long add and a long convert (128 MiB of zeros packed, then 640 MiB of
// zeros checked, 256 MiB of them in one entry of a few bytes; seconds each)
// keep reading the caller's messages: its window answers every question asked
// meanwhile and is never taken for hung. The convert shows its progress window
// like the add, and its cancel gives 5 with the folder as it was.
TEST_F(Unlha, TheCallersWindowAnswersThroughALongAddAndConvert) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"UnlhaTestCaller";
  RegisterClassW(&windowClass);
  HWND owner = CreateWindowExW(0, L"UnlhaTestCaller", L"caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(owner, nullptr);
  {
    HANDLE file = CreateFileA(In("zeros.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER size;
    // 134,217,728 bytes. The file is extended without writing, and the part never written reads as
    // zeros.
    size.QuadPart = 128LL << 20;  // sparse on the host
    ASSERT_TRUE(SetFilePointerEx(file, size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file));
    CloseHandle(file);
  }
  AddPackageFiles(In("long"));

  const struct {
    const char* what;
    std::string line;
  } calls[] = {
      {"add", AddLine(In("long"), In("zeros.bin"))},
      {"convert", ConvertLine(In("long.lzh"))},
  };
  for (const auto& call : calls) {
    SCOPED_TRACE(call.what);
    if (call.line == calls[1].line) {
      // Half a gibibyte more to check, in a few bytes: 32 entries of 8 MiB,
      // and one of 256 MiB whose decoding reads nothing after its start.
      std::string archive = ReadBytes(In("long.lzh"));
      // The archive ends with a zero byte as its end mark. New entries have to go in front of it,
      // so it is taken off, the entries are appended, and it is put back.
      ASSERT_EQ(archive.back(), '\0');
      archive.pop_back();
      for (int i = 0; i < 32; ++i) archive += ZerosEntry("z" + std::to_string(i) + ".bin", 32767, 1);
      // 16 blocks of 65,535 matches come to 268,431,361 bytes with the first literal. Together
      // with the 32 smaller entries and zeros.bin that makes the 640 MiB to be checked.
      archive += ZerosEntry("big.bin", 65535, 16);
      WriteBytes(In("long.lzh"), archive + std::string(1, '\0'));
    }
    AnswerProbe probe(owner);
    const DWORD start = GetTickCount();
    std::string report;
    const int result = CallUnlha(call.line, &report, owner);
    const DWORD took = GetTickCount() - start;
    // Called before the ASSERT below, since the probe's thread has to be joined before the test
    // can return.
    probe.Finish();
    ASSERT_EQ(result, kOk) << report;
    std::printf("%s: %lu ms, %d questions answered\n", call.what, took, probe.answered.load());
    // At least one question must have been answered, otherwise the two zero counts below would
    // prove nothing.
    EXPECT_GT(probe.answered.load(), 0);
    EXPECT_EQ(probe.unanswered.load(), 0);
    EXPECT_EQ(probe.hung.load(), 0);
  }
  {
    const std::string archive = ReadBytes(In("long.lzh"));
    lzh::MemorySource source(reinterpret_cast<const std::uint8_t*>(archive.data()), archive.size());
    std::string error;
    std::vector<std::string> names;
    ASSERT_EQ(lzh::CheckArchive(source, error, &names), lzh::ArchiveStatus::kOk) << error;
    // run.exe, "$" and zeros.bin come first, followed by the 32 entries of 8 MiB and big.bin.
    ASSERT_EQ(names.size(), 3u + 33u);
    EXPECT_EQ(names[2], "zeros.bin");
  }
  DeleteFileA(In("zeros.bin").c_str());

  // Cancelled as soon as its window shows.
  const auto before = Snapshot(folder_.Path());
  std::atomic<bool> stop{false};
  std::string caption, name;
  std::thread watcher([&] {
    while (!stop) {
      HWND progress = FindWindowW(L"UnlhaProgressWindow", nullptr);
      if (progress && IsWindowVisible(progress)) {
        auto text = [](HWND window) {
          wchar_t buffer[256] = {};
          DWORD_PTR ignored;
          // The wide form of the message counts characters, so the limit is 256 and not the size
          // of the buffer in bytes.
          SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 3000, &ignored);
          char bytes[512] = {};
          // The expected texts in this file are Shift-JIS bytes, so the wide text is converted to
          // code page 932 before comparing. At two bytes a character, 256 characters fit into the
          // 512 bytes.
          WideCharToMultiByte(932, 0, buffer, -1, bytes, sizeof bytes, nullptr, nullptr);
          return std::string(bytes);
        };
        caption = text(progress);
        name = text(GetDlgItem(progress, 100));
        PostMessageW(progress, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return;
      }
      Sleep(20);
    }
  });
  std::string report;
  const int result = CallUnlha(ConvertLine(In("long.lzh")), &report, owner);
  stop = true;
  watcher.join();
  EXPECT_EQ(result, kCancelled) << report;
  EXPECT_EQ(report.rfind("エラー 5: ", 0), 0u) << report;
  EXPECT_EQ(caption, "自己解凍書庫を作っています");
  EXPECT_EQ(name, "long.exe");
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The snapshot already contains the long.exe made by the successful convert, so a cancelled
  // convert must leave that older executable unchanged too.
  EXPECT_EQ(Snapshot(folder_.Path()), before);
  DestroyWindow(owner);
}

}  // namespace
