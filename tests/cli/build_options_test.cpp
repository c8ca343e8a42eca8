#include "authoring/cli/build_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/cli/project_paths.h"

namespace {

using Arguments = std::vector<std::string>;

TEST(BuildOptions, AFullCommandLine) {
  BuildOptions options;
  std::string error;
  ASSERT_TRUE(ParseBuildOptions({"p.ini", "-o", "out/表.exe", "--drive", "w=/src/tree", "--drive", "D=/data",
                                 "--applier", "a/Tarvelmond.exe", "--stub", "s.exe", "--temp-folder", "C:\\TEMP\\",
                                 "--sign", "cert.pem", "key.pem", "--sign-password-file", "pw", "--timestamp",
                                 "http://tsa.example/", "--yes", "--allow-outside", "--quiet", "--old", "old/1.0",
                                 "--delta", "--old", "old/表"},
                                options, error))
      << error;
  EXPECT_EQ(options.project, "p.ini");
  EXPECT_EQ(options.output, "out/表.exe");
  ASSERT_EQ(options.drives.size(), 2u);
  EXPECT_EQ(options.drives[0].letter, 'W');  // letters are upper case
  EXPECT_EQ(options.drives[0].folder, "/src/tree");
  EXPECT_EQ(options.drives[1].letter, 'D');
  EXPECT_EQ(options.applier, "a/Tarvelmond.exe");
  EXPECT_EQ(options.stub, "s.exe");
  EXPECT_EQ(options.temporaryFolder.value_or("<none>"), "C:\\TEMP\\");
  EXPECT_EQ(options.signCertificate, "cert.pem");
  EXPECT_EQ(options.signKey, "key.pem");
  EXPECT_EQ(options.signPasswordFile, "pw");
  EXPECT_EQ(options.timestampUrl, "http://tsa.example/");
  EXPECT_TRUE(options.yes);
  EXPECT_TRUE(options.allowOutside);
  EXPECT_TRUE(options.quiet);
  EXPECT_EQ(options.oldFolders, (std::vector<std::string>{"old/1.0", "old/表"}));  // in their order
  EXPECT_TRUE(options.deltas);
  // A timestamp authority of osslsigncode's own, with its certificate and key.
  ASSERT_TRUE(ParseBuildOptions({"p.ini", "-o", "x.exe", "--sign", "ID.p12", "--timestamp-authority", "tsa.pem",
                                 "tsa.key"},
                                options, error))
      << error;
  EXPECT_EQ(options.timestampCertificate, "tsa.pem");
  EXPECT_EQ(options.timestampKey, "tsa.key");
  EXPECT_TRUE(options.timestampUrl.empty());
}

TEST(BuildOptions, TheLeastAndTheDefaults) {
  BuildOptions options;
  std::string error;
  ASSERT_TRUE(ParseBuildOptions({"-o", "x.exe", "p.ini"}, options, error)) << error;
  EXPECT_EQ(options.project, "p.ini");
  EXPECT_TRUE(options.drives.empty());
  EXPECT_TRUE(options.applier.empty());
  EXPECT_FALSE(options.temporaryFolder.has_value());  // "$" then names no folder
  EXPECT_FALSE(options.quiet || options.yes || options.allowOutside || options.deltas);
  EXPECT_TRUE(options.oldFolders.empty());
  // An empty temporary folder is one too.
  ASSERT_TRUE(ParseBuildOptions({"p.ini", "-o", "x.exe", "--temp-folder", ""}, options, error)) << error;
  EXPECT_EQ(options.temporaryFolder.value_or("<none>"), "");
  // One PKCS#12 file signs alone, whatever the case of its extension.
  ASSERT_TRUE(ParseBuildOptions({"p.ini", "--sign", "ID.PFX", "-o", "x.exe"}, options, error)) << error;
  EXPECT_EQ(options.signPkcs12, "ID.PFX");
  EXPECT_TRUE(options.signCertificate.empty());
  ASSERT_TRUE(ParseBuildOptions({"--help"}, options, error));
  EXPECT_TRUE(options.help);
}

TEST(BuildOptions, CommandLinesThatMakeNoBuild) {
  struct Case {
    Arguments arguments;
    const char* error;
  };
  const Case cases[] = {
      {{}, "プロジェクトファイルがありません"},
      {{"p.ini"}, "-o でパッケージの名前を指定してください"},
      {{"p.ini", "q.ini", "-o", "x.exe"}, "プロジェクトファイルは一つだけです: q.ini"},
      {{"p.ini", "-o"}, "-o の後に値がありません"},
      {{"p.ini", "-o", "x.exe", "--drive", "w:/x"}, "--drive w:/x: LETTER=DIR の形ではありません"},
      {{"p.ini", "-o", "x.exe", "--drive", "1=/x"}, "--drive 1=/x: LETTER=DIR の形ではありません"},
      {{"p.ini", "-o", "x.exe", "--drive", "w="}, "--drive w=: LETTER=DIR の形ではありません"},
      {{"p.ini", "-o", "x.exe", "--drive", "w=/a", "--drive", "W=/b"}, "--drive W=/b: ドライブ W: が二度あります"},
      {{"p.ini", "-o", "x.exe", "--sign", "cert.pem"},
       "--sign cert.pem: 鍵のファイルがありません (--sign CERT.pem KEY.pem か --sign FILE.p12)"},
      {{"p.ini", "-o", "x.exe", "--sign", "cert.pem", "--quiet"},
       "--sign cert.pem: 鍵のファイルがありません (--sign CERT.pem KEY.pem か --sign FILE.p12)"},
      {{"p.ini", "-o", "x.exe", "--sign-password-file", "pw"}, "--sign-password-file は --sign と共に指定してください"},
      {{"p.ini", "-o", "x.exe", "--timestamp", "http://tsa.example/"}, "--timestamp は --sign と共に指定してください"},
      {{"p.ini", "-o", "x.exe", "--timestamp-authority", "t.pem", "t.key"},
       "--timestamp は --sign と共に指定してください"},
      {{"p.ini", "-o", "x.exe", "--sign", "ID.p12", "--timestamp-authority", "t.pem"},
       "--timestamp-authority t.pem: 鍵のファイルがありません"},
      {{"p.ini", "-o", "x.exe", "--sign", "ID.p12", "--timestamp", "http://a/", "--timestamp-authority", "t.pem",
        "t.key"},
       "--timestamp と --timestamp-authority はどちらか一つです"},
      {{"p.ini", "-o", "x.exe", "--temp-folder", std::string(256, 'x')}, "--temp-folder: 255 バイトを超えています"},
      {{"p.ini", "-o", "x.exe", "--fast"}, "--fast: 知らないオプションです"},
      {{"p.ini", "-o", "x.exe", "--old"}, "--old の後に値がありません"},
      {{"p.ini", "-o", "x.exe", "--old", ""}, "--old: フォルダがありません"},
  };
  for (const Case& c : cases) {
    BuildOptions options;
    std::string error;
    EXPECT_FALSE(ParseBuildOptions(c.arguments, options, error)) << c.error;
    EXPECT_EQ(error, c.error);
  }
}

// 表 and ソ end in the byte 0x5C: it stays inside their names. The
// project's names are code page 932, the host's UTF-8 (u8 literals).
TEST(ProjectPaths, MappedDrivesOnAPosixHost) {
  // One folder ends in a slash and the other does not, yet both must join with exactly one:
  // "/data/" and a.txt give "/data/a.txt".
  const std::vector<DriveMapping> drives = {{'W', "/build/win32"}, {'D', "/data/"}};
  struct Case {
    const char* windows;
    const char* host;
  };
  // 能 and 予 also end in 0x5C, so a split by bytes would cut them. The same row shows that a
  // forward slash separates names too, and "d:a.txt" counts from the mapped folder.
  const Case cases[] = {
      {"w:\\start\\new\\timer.cfg", u8"/build/win32/start/new/timer.cfg"},
      {"W:\\配布表\\ソフト.dat", u8"/build/win32/配布表/ソフト.dat"},
      {"d:\\表\\\\a.txt", u8"/data/表/a.txt"},  // nothing between two backslashes is no name
      {"d:\\", u8"/data/"},
      {"d:a.txt", u8"/data/a.txt"},
      {"w:\\能/予.txt", u8"/build/win32/能/予.txt"},
  };
  for (const Case& c : cases) {
    std::string host, error;
    ASSERT_TRUE(HostPathOfProjectPath(c.windows, drives, false, host, error)) << c.host << ": " << error;
    EXPECT_EQ(host, c.host);
  }
}

TEST(ProjectPaths, TheNamesBecomeUtf8AndUnmappedDrivesAreRefused) {
  const std::vector<DriveMapping> drives = {{'W', "/w"}};
  std::string host, error;
  ASSERT_TRUE(HostPathOfProjectPath("w:\\配布表\\ソ.txt", drives, false, host, error)) << error;
  // Spelled as bytes, so the check does not depend on how the compiler encodes literals.
  EXPECT_EQ(host, "/w/\xE9\x85\x8D\xE5\xB8\x83\xE8\xA1\xA8/\xE3\x82\xBD.txt");  // the UTF-8 bytes of 配布表 and ソ

  struct Refused {
    const char* windows;
    const char* error;
  };
  // The first path has a drive that no mapping covers; the next two have no drive letter at all,
  // and so get a different message.
  const Refused refused[] = {
      {"c:\\new\\a.dll", "ドライブ C: の場所がありません (--drive c=DIR)"},
      {"\\\\server\\share\\a.dll", "ドライブ名のないパスです"},
      {"new\\a.dll", "ドライブ名のないパスです"},
      {"w:\\\x81", "コード ページ 932 の名前ではありません"},  // a lead byte without its trail byte
  };
  // host and error are shared by all rows, so each refusal has to replace the message of the one
  // before.
  for (const Refused& r : refused) {
    EXPECT_FALSE(HostPathOfProjectPath(r.windows, drives, false, host, error)) << r.windows;
    EXPECT_EQ(error, r.error) << r.windows;
  }
  // A Windows host takes an unmapped path as it is.
  ASSERT_TRUE(HostPathOfProjectPath("c:\\new\\表.dll", drives, true, host, error));
  // The expected text is a plain literal, not u8: on this route the name keeps its code page 932
  // bytes.
  EXPECT_EQ(host, "c:\\new\\表.dll");
}

}  // namespace
