#include "common/file_layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_folder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {


using Names = std::vector<std::string>;

const std::uint8_t* Bytes(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

// Whole files: raw bytes both ways, the target replaced whole, nothing left
// beside it; a read of at most maxBytes.
TEST(FileLayer, WholeFilesAreWrittenThenReplacedAndReadBack) {
  TestFolder folder;
  folder.Write("表.dat", std::string(1000, 'a'));
  const std::string bytes("\0\r\n\x95\x5C", 5);
  ASSERT_TRUE(WriteWholeFile(folder.File("表.dat"), bytes).Ok());
  EXPECT_EQ(folder.Read("表.dat"), bytes);
  EXPECT_EQ(folder.Names(), Names{"表.dat"});
  std::string read;
  ASSERT_TRUE(ReadWholeFile(folder.File("表.dat"), 1 << 20, read).Ok());
  EXPECT_EQ(read, bytes);
  ASSERT_TRUE(ReadWholeFile(folder.File("表.dat"), 3, read).Ok());
  EXPECT_EQ(read, bytes.substr(0, 3));
  // 300 KiB: more than one buffer.
  const std::string large(300 * 1024 + 7, 'z');
  ASSERT_TRUE(WriteWholeFile(folder.File("large.bin"), large).Ok());
  ASSERT_TRUE(ReadWholeFile(folder.File("large.bin"), large.size() + 1, read).Ok());
  EXPECT_EQ(read, large);
}

// Every failure comes back as a reason, with the system's own text.
TEST(FileLayer, FailuresComeBackAsReasons) {
  TestFolder folder;
  folder.MakeFolder("sub");
  std::string read = "untouched";
  const struct {
    const char* what;
    FileStatus status;
    FileProblem problem;
  } cases[] = {
      {"read a missing file", ReadWholeFile(folder.File("none.txt"), 10, read), FileProblem::kNotFound},
      {"read a folder", ReadWholeFile(folder.File("sub"), 10, read), FileProblem::kIsFolder},
      {"write into a missing folder", WriteWholeFile(folder.File("none") + folder.Separator() + "x", "x"),
       FileProblem::kNotFound},
      {"move a missing file", MoveFileOver(folder.File("none.txt"), folder.File("x.txt")), FileProblem::kNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.status.problem, c.problem);
    EXPECT_FALSE(FileStatusText(c.status).empty());
  }
  EXPECT_EQ(read, "");
  EXPECT_EQ(FileStatusText(FileStatus()), "");
  EXPECT_EQ(folder.Names(), Names{"sub"});
}

// Buffered output: the target keeps its bytes until the commit; an output
// that goes without one leaves nothing; Close keeps the file for a later step.
TEST(FileLayer, OutputReplacesTheTargetOnlyWhenCommitted) {
  TestFolder folder;
  folder.Write("pkg.exe", "old package");
  {
    FileOutput out;
    ASSERT_TRUE(out.Create(folder.File("pkg.exe")).Ok());
    ASSERT_TRUE(out.Write(Bytes("new bytes"), 9));
    ASSERT_TRUE(out.Overwrite(0, Bytes("N"), 1));
    EXPECT_EQ(out.Position(), 9u);
    EXPECT_EQ(folder.Read("pkg.exe"), "old package");
    EXPECT_EQ(folder.Names().size(), 2u);  // the fresh file beside it
  }
  EXPECT_EQ(folder.Names(), Names{"pkg.exe"});
  EXPECT_EQ(folder.Read("pkg.exe"), "old package");

  FileOutput out;
  ASSERT_TRUE(out.Create(folder.File("pkg.exe")).Ok());
  ASSERT_TRUE(out.Write(Bytes("new bytes, longer"), 17));
  ASSERT_TRUE(out.Truncate(9));
  ASSERT_TRUE(out.Close().Ok());
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(out.Path(), 100, kept).Ok());
  EXPECT_EQ(kept, "new bytes");
  ASSERT_TRUE(out.Commit().Ok());
  EXPECT_EQ(folder.Read("pkg.exe"), "new bytes");
  EXPECT_EQ(folder.Names(), Names{"pkg.exe"});
}

// Input: the facts of the file and its bytes in pieces, again after a rewind.
TEST(FileLayer, InputReadsInPiecesAndRewinds) {
  TestFolder folder;
  folder.Write("ソ.txt", "0123456789");
  FileInput in;
  ASSERT_TRUE(in.Open(folder.File("ソ.txt")).Ok());
  EXPECT_EQ(in.Details().size, 10u);
  EXPECT_FALSE(in.Details().folder);
  EXPECT_NE(in.Details().attributes & 0x20u, 0u);
  EXPECT_GT(in.Details().lastWriteTime, 116444736000000000ull);  // after 1970
  std::uint8_t piece[4];
  ASSERT_EQ(in.Read(piece, 4), 4u);
  EXPECT_EQ(std::string(piece, piece + 4), "0123");
  ASSERT_TRUE(in.Rewind());
  std::uint8_t all[16];
  EXPECT_EQ(in.Read(all, sizeof all), 10u);
  EXPECT_TRUE(in.Status().Ok());
  FileInput folderInput;
  ASSERT_TRUE(folderInput.Open(folder.Path()).Ok());
  EXPECT_TRUE(folderInput.Details().folder);
}

// A fresh file beside a target: made new and empty in the target's folder
// under the prefix and suffix, never one that is there (a file or folder of
// every other name stays as it was); removed by its path, and a second
// removal says the file is gone.
TEST(FileLayer, AFreshFileBesideATargetIsMadeNewWithItsSuffix) {
  TestFolder folder;
  folder.Write("pkg.exe", "package");
  folder.MakeFolder("表");
  std::vector<std::string> made;
  for (int i = 0; i < 20; ++i) {
    std::string fresh;
    ASSERT_TRUE(CreateFileBesideAt(folder.File("pkg.exe"), "~stv", ".lzh", fresh).Ok());
    const std::string name = fresh.substr(folder.Path().size() + 1);
    EXPECT_EQ(fresh.substr(0, folder.Path().size() + 1), folder.Path() + folder.Separator()) << fresh;
    EXPECT_EQ(name.rfind("~stv", 0), 0u) << name;
    EXPECT_EQ(name.substr(name.size() - 4), ".lzh") << name;
    EXPECT_EQ(folder.Read(name), "");
    for (const std::string& other : made) EXPECT_NE(other, fresh);
    made.push_back(fresh);
  }
  EXPECT_EQ(folder.Names().size(), 22u);
  EXPECT_EQ(folder.Read("pkg.exe"), "package");
  for (const std::string& fresh : made) EXPECT_TRUE(RemoveFileAt(fresh).Ok());
  EXPECT_EQ(RemoveFileAt(made[0]).problem, FileProblem::kNotFound);
  EXPECT_EQ(folder.Names(), (Names{"pkg.exe", "表"}));
  std::string none = "untouched";
  const std::string missing = folder.File("none") + folder.Separator() + "pkg.exe";
  EXPECT_EQ(CreateFileBesideAt(missing, "~stv", ".lzh", none).problem, FileProblem::kNotFound);
  EXPECT_EQ(none, "");
}

// The details at a path without opening it: those an open file gives.
TEST(FileLayer, DetailsAtAPathAreThoseOfTheOpenFile) {
  TestFolder folder;
  folder.Write("ソ.txt", "0123456789");
  folder.MakeFolder("表");
  FileDetails details;
  ASSERT_TRUE(FileDetailsAt(folder.File("ソ.txt"), details).Ok());
  FileInput in;
  ASSERT_TRUE(in.Open(folder.File("ソ.txt"), FileSharing::kReadersOnly).Ok());
  EXPECT_EQ(details.size, 10u);
  EXPECT_EQ(details.attributes, in.Details().attributes);
  EXPECT_EQ(details.lastWriteTime, in.Details().lastWriteTime);
  EXPECT_FALSE(details.folder);
  ASSERT_TRUE(FileDetailsAt(folder.File("表"), details).Ok());
  EXPECT_TRUE(details.folder);
  EXPECT_NE(details.attributes & 0x10u, 0u);
  EXPECT_EQ(FileDetailsAt(folder.File("none"), details).problem, FileProblem::kNotFound);
}

// An output never writes past what it holds: an overwrite or a cut beyond
// its end is refused and changes nothing.
TEST(FileLayer, OutputRefusesAPlacePastItsEnd) {
  TestFolder folder;
  FileOutput out;
  ASSERT_TRUE(out.Create(folder.File("a.lzh")).Ok());
  ASSERT_TRUE(out.Write(Bytes("0123456789"), 10));
  EXPECT_FALSE(out.Overwrite(8, Bytes("abc"), 3));
  EXPECT_FALSE(out.Overwrite(11, Bytes("a"), 1));
  EXPECT_FALSE(out.Truncate(11));
  EXPECT_TRUE(out.Overwrite(7, Bytes("abc"), 3));
  EXPECT_EQ(out.Position(), 10u);
  ASSERT_TRUE(out.Commit().Ok());
  EXPECT_EQ(folder.Read("a.lzh"), "0123456abc");
}

// What is at a path, whether two paths are one file, where a path leads.
TEST(FileLayer, PathsAreResolvedAndComparedAsTheSystemSeesThem) {
  TestFolder folder;
  folder.MakeFolder("表");
  folder.Write("a.txt", "a");
  const std::string sep(1, folder.Separator());
  const std::string roundabout = folder.File("表") + sep + ".." + sep + "a.txt";
  EXPECT_EQ(KindOfFileAt(folder.File("a.txt")), FileKind::kFile);
  EXPECT_EQ(KindOfFileAt(folder.File("表")), FileKind::kFolder);
  EXPECT_EQ(KindOfFileAt(folder.File("none")), FileKind::kNone);
  EXPECT_TRUE(SameFileAt(roundabout, folder.File("a.txt")));
  EXPECT_FALSE(SameFileAt(folder.File("表"), folder.File("a.txt")));
  EXPECT_FALSE(SameFileAt(folder.File("none"), folder.File("none")));
  const std::string resolved = ResolvedFilePath(roundabout);
  ASSERT_FALSE(resolved.empty());
  EXPECT_EQ(resolved, ResolvedFilePath(folder.File("a.txt")));
  EXPECT_EQ(resolved.find(".."), std::string::npos) << resolved;
  EXPECT_EQ(resolved.substr(resolved.size() - 6), sep + "a.txt");
  EXPECT_EQ(ResolvedFilePath(folder.File("none")), "");
}

// A read-only file or a folder in the target's place is never replaced.
TEST(FileLayer, AReadOnlyOrFolderTargetStays) {
  TestFolder folder;
  folder.Write("kept.ini", "old");
  folder.MakeReadOnly("kept.ini");
  folder.MakeFolder("Tarvelmond.txt");
  const FileStatus readOnly = WriteWholeFile(folder.File("kept.ini"), "new");
  EXPECT_EQ(readOnly.problem, FileProblem::kReadOnly);
  EXPECT_FALSE(FileStatusText(readOnly).empty());
  EXPECT_EQ(WriteWholeFile(folder.File("Tarvelmond.txt"), "new").problem, FileProblem::kIsFolder);
  EXPECT_EQ(folder.Read("kept.ini"), "old");
  EXPECT_EQ(folder.Names(), (Names{"Tarvelmond.txt", "kept.ini"}));
}

// The handle type: a move hands the file on, the last owner closes it.
TEST(FileLayer, AHandleIsClosedOnceByItsLastOwner) {
  TestFolder folder;
  folder.Write("a.txt", "a");
  const std::intptr_t native = test_support::OpenNativeHandle(folder.File("a.txt"));
  ASSERT_TRUE(test_support::IsNativeHandleOpen(native));
  {
    FileHandle first(native);
    FileHandle second(std::move(first));
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Native(), native);
    FileHandle third;
    third = std::move(second);
    EXPECT_TRUE(test_support::IsNativeHandleOpen(native));
  }
  EXPECT_FALSE(test_support::IsNativeHandleOpen(native));
  FileHandle none;
  EXPECT_TRUE(none.Reset());  // nothing held, nothing to close
}

#ifndef _WIN32
// A disk that fills: writes past a file size limit fail (the signal that
// would end the program ignored), and the target keeps its bytes.
TEST(FileLayer, AFullDiskIsSaidSoAndTheTargetStays) {
  TestFolder folder;
  folder.Write("pkg.exe", "old");
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit limit{}, saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  limit = saved;
  limit.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  const FileStatus status = WriteWholeFile(folder.File("pkg.exe"), std::string(300 * 1024, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);
  EXPECT_EQ(status.problem, FileProblem::kDiskFull);
  EXPECT_EQ(FileStatusText(status), "File too large");
  EXPECT_EQ(folder.Read("pkg.exe"), "old");
  EXPECT_EQ(folder.Names(), Names{"pkg.exe"});
}
#endif

}  // namespace
