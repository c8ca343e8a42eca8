#include "archiver/core/archive_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
  const char* given;
  const char* archive;     // ArchiveNameOfStem
  const char* executable;  // ExecutableNameOfArchive of that archive
};

// The stems the authoring tool passes to "a" and the paths it passes to "s".
// 表 and 予 end in the byte 0x5C, which is no folder separator.
const NameCase kNames[] = {
    {"C:\\out\\upd", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},
    {"C:\\out\\upd.", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},
    {"C:\\out\\upd.lzh", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},
    {"C:\\out\\upd.gz", "C:\\out\\upd.lzh", "C:\\out\\upd.exe"},
    {"C:\\out\\a.b.", "C:\\out\\a.b.lzh", "C:\\out\\a.b.exe"},
    {"C:\\out\\a.b.c", "C:\\out\\a.b.lzh", "C:\\out\\a.b.exe"},
    {"C:\\out\\my.package", "C:\\out\\my.package.lzh", "C:\\out\\my.package.exe"},
    {"C:\\out\\x.lzh.", "C:\\out\\x.lzh.lzh", "C:\\out\\x.lzh.exe"},
    {"C:\\o.dir\\ab", "C:\\o.dir\\ab.lzh", "C:\\o.dir\\ab.exe"},  // the folder's dot is no extension
    {"upd", "upd.lzh", "upd.exe"},
    {".z", ".lzh", ".exe"},
    {"C:\\表", "C:\\表.lzh", "C:\\表.exe"},
    {"C:\\予.", "C:\\予.lzh", "C:\\予.exe"},
    {"C:\\ソ能\\表", "C:\\ソ能\\表.lzh", "C:\\ソ能\\表.exe"},
    {"C:\\out\\表.表", "C:\\out\\表.lzh", "C:\\out\\表.exe"},
};

TEST(ArchiveName, OneRuleForStemsAndPaths) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(ArchiveNameOfStem(c.given), c.archive) << c.given;
    EXPECT_EQ(ExecutableNameOfArchive(c.archive), c.executable) << c.given;
  }
}

TEST(ArchiveName, StemAndWholePathNameTheSameArchive) {
  // The authoring tool cuts the saved path after its last dot among the last
  // four bytes; whatever it cut, both commands land on one file.
  for (const char* path : {"C:\\out\\upd.lzh", "C:\\out\\upd", "C:\\out\\a.b.c", "C:\\out\\表.lzh", "C:\\out\\my.package"}) {
    std::string stem(path);
    const std::size_t n = stem.size();
    for (std::size_t k = 0; k < 4 && k < n; ++k) {
      if (stem[n - 1 - k] == '.') {
        stem.resize(n - k);
        break;
      }
    }
    EXPECT_EQ(ArchiveNameOfStem(stem), ArchiveNameOfStem(path)) << path;
  }
}

TEST(ArchiveName, NoNameGivesNothing) {
  for (const char* given : {"", "C:\\", "C:\\out\\", "C:\\表\\"}) {
    EXPECT_EQ(ArchiveNameOfStem(given), "") << given;
    EXPECT_EQ(ExecutableNameOfArchive(given), "") << given;
  }
}

TEST(ArchiveName, ExecutableKeepsEveryDotButTheLast) {
  EXPECT_EQ(ExecutableNameOfArchive("C:\\out\\my.package"), "C:\\out\\my.exe");
  EXPECT_EQ(ExecutableNameOfArchive("C:\\out\\upd"), "C:\\out\\upd.exe");
  EXPECT_EQ(ExecutableNameOfArchive("C:\\o.d\\upd"), "C:\\o.d\\upd.exe");
}

TEST(ArchiveName, EntryNameIsTheBareName) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\new\\a.dll", "a.dll"},
      {"C:\\表\\ソ.txt", "ソ.txt"},  // the folder's last byte is 0x5C
      {"C:\\new\\能", "能"},
      {"予", "予"},
      {"C:/new/a.dll", "a.dll"},
      {"C:a.dll", "a.dll"},
      {"C:\\new\\", ""},
      {"C:", ""},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(EntryNameOfFile(path), name) << path;
}

}  // namespace
