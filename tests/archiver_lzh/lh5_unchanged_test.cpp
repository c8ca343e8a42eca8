// Where -lh5- is written, its bytes are those the encoder wrote before lh7
// came: the same streams for every test input and the same archive of the
// inputs of 8 KiB or less (each entry lh5 or stored), byte for byte. The
// digests were taken from the encoder as it was before lh7; a change that
// moves them changes every package that holds small files.
#include <gtest/gtest.h>

#include <string>

#include "archiver/lzh/lh5_encoder.h"
#include "common/sha256.h"
#include "lh5_test_inputs.h"
#include "lzh_test_support.h"

using lzh_test::Bytes;

namespace {

std::string Hex(Sha256& hash) { return Sha256ToHex(hash.Finish()).data(); }

}  // namespace

TEST(Lh5Unchanged, EveryInputGivesTheLh5BytesItGaveBeforeLh7) {
  Sha256 streams;
  std::vector<lzh_test::FileToAdd> small;
  for (const auto& input : lzh_test::EncoderInputs()) {
    lzh::MemorySink sink;
    lzh::Lh5Encoder encoder(sink, 1u);
    ASSERT_TRUE(encoder.Write(input.data.data(), input.data.size()));
    ASSERT_TRUE(encoder.Finish());
    const std::string size = std::to_string(sink.bytes.size()) + ";";
    streams.Add(size.data(), size.size());
    if (!sink.bytes.empty()) streams.Add(sink.bytes.data(), sink.bytes.size());
    if (input.data.size() <= 8192) small.push_back({input.name, input.data});
  }
  ASSERT_GE(small.size(), 5u);
  const Bytes archive = lzh_test::MakeArchive(small);
  Sha256 archiveHash;
  archiveHash.Add(archive.data(), archive.size());
  EXPECT_EQ(Hex(streams), "ab956bbd2a4823208c1311511e135bcd3f4bc4bf2f45e8c48298def20429b19b");
  EXPECT_EQ(Hex(archiveHash), "e484594b616654dedd7dbfdbe4938797c205f5ca3024f0c0aa5cc1da33fc2820");
}
