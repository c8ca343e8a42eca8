// The encoder's output judged by the outside readers: every test input as an
// -lh5- entry and as an -lh7- entry (stored as compressed even where that does
// not shrink it), then lha tests and extracts them and 7z tests them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "tests/support/test_folder.h"
#include "archiver/lzh/crc16.h"
#include "archiver/lzh/entry_header.h"
#include "archiver/lzh/lh5_encoder.h"
#include "lh5_test_inputs.h"

using lzh_test::Bytes;

namespace {

// The exit status from pclose is dropped, so callers can judge a run only by its text, which holds
// stderr as well as stdout.
std::string RunCommand(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return "cannot run " + command;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string EntryName(const lzh_test::EncoderInput& input) { return input.name + ".bin"; }

Bytes ArchiveOfEveryInput(lzh::LzhMethod method, const char* methodName) {
  lzh::MemorySink archive;
  for (const auto& input : lzh_test::EncoderInputs()) {
    lzh::MemorySink packed;
    lzh::Lh5Encoder encoder(packed, method);
    EXPECT_TRUE(encoder.Write(input.data.data(), input.data.size()));
    EXPECT_TRUE(encoder.Finish());
    lzh::EntryHeader header;
    header.method = methodName;
    header.name = EntryName(input);
    header.packedSize = packed.bytes.size();
    header.originalSize = input.data.size();
    header.crc = lzh::UpdateCrc16(0, input.data.data(), input.data.size());
    header.hasWindowsTimes = true;
    header.creationTime = header.lastWriteTime = header.lastAccessTime = lzh_test::kSomeFileTime;
    header.unixTime = lzh::UnixTimeOfFileTime(lzh_test::kSomeFileTime);
    const Bytes head = lzh::FormatLevel2Header(header);
    EXPECT_TRUE(archive.Write(head.data(), head.size()));
    EXPECT_TRUE(archive.Write(packed.bytes.data(), packed.bytes.size()));
  }
  const std::uint8_t end = 0;
  EXPECT_TRUE(archive.Write(&end, 1));
  return archive.bytes;
}

}  // namespace

TEST(Lh5OutsideReaders, LhaAndSevenZipReadEveryInput) {
  const struct {
    lzh::LzhMethod method;
    const char* name;
  } methods[] = {{lzh::LzhMethod::kLh5, "-lh5-"}, {lzh::LzhMethod::kLh7, "-lh7-"}};
  for (const auto& m : methods) {
    SCOPED_TRACE(m.name);
    TestFolder folder;
    const Bytes archive = ArchiveOfEveryInput(m.method, m.name);
    folder.Write("lh5.lzh", std::string(archive.begin(), archive.end()));
    const std::size_t count = lzh_test::EncoderInputs().size();

    const std::string test = RunCommand("lha t '" + folder.File("lh5.lzh") + "'");
    EXPECT_EQ(test.find("rror"), std::string::npos) << test;
    EXPECT_EQ(test.find("CRC"), std::string::npos) << test;

    folder.MakeFolder("lha");
    const std::string extract = RunCommand("cd '" + folder.Path() + "' && lha xw=lha lh5.lzh");
    for (const auto& input : lzh_test::EncoderInputs()) {
      SCOPED_TRACE(input.name);
      std::ifstream file(folder.File("lha/" + EntryName(input)), std::ios::binary);
      ASSERT_TRUE(file.good()) << extract;
      const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
      EXPECT_TRUE(bytes == input.data);
    }

    const std::string seven = RunCommand("7z t '" + folder.File("lh5.lzh") + "'");
    EXPECT_NE(seven.find("Everything is Ok"), std::string::npos) << seven;
    EXPECT_NE(seven.find("Files: " + std::to_string(count)), std::string::npos) << seven;
  }
}
