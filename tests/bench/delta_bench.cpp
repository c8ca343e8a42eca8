// Sizes and times of our delta encoder and decoder, for scripts/bench_delta.sh.
//
//   delta_bench encode OLD NEW DELTA   makes DELTA and prints
//       "old=O new=N delta=D stored=S method=M encode_ms=E pack_ms=P ..."
//       (stored: the bytes of the delta's data in its archive entry, written
//       by the library's own entry writer as a package holds it: the method
//       it picks, lh5 or lh7, or stored as is when that is smaller; method:
//       that method's digit; encode_ms: the delta alone; pack_ms: writing the
//       entry)
//   delta_bench apply OLD DELTA NEW    rebuilds NEW through the streamed
//       decoder, the old file read at offsets and the new one written as it
//       comes; prints "new=N apply_ms=A"
//   delta_bench make-data OLD NEW      writes a 40 MB data file and a copy
//       of it with 20 small edits (replacements, insertions, deletions)
// Run under /usr/bin/time -v for the peak memory.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archiver/lzh/archive.h"
#include "archiver/lzh/lh5_encoder.h"
#include "delta/core/delta_decoder.h"
#include "delta/core/delta_encoder.h"
#include "tests/bench/bench_clock.h"
#include "tests/bench/bench_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::size_t PackedSize(const Bytes& bytes) {
  lzh::MemorySink sink;
  lzh::Lh5Encoder encoder(sink, lzh::LzhMethod::kLh7);
  encoder.Write(bytes.data(), bytes.size());
  encoder.Finish();
  return sink.bytes.size();
}

// The delta's three streams, each gathered over every block, and each
// compressed on its own: where the bytes of the delta go.
void StreamSizes(const Bytes& deltaBytes, std::size_t sizes[3]) {
  Bytes streams[3];
  std::size_t at = delta::kHeaderBytes;
  while (at + delta::kBlockHeaderBytes <= deltaBytes.size()) {
    delta::BlockHeader block;
    delta::ReadBlockHeader(deltaBytes.data() + at, block);
    at += delta::kBlockHeaderBytes;
    const std::size_t lengths[3] = {block.controlBytes, block.diffBytes, block.extraBytes};
    for (int i = 0; i < 3; ++i) {
      streams[i].insert(streams[i].end(), deltaBytes.begin() + static_cast<std::ptrdiff_t>(at),
                        deltaBytes.begin() + static_cast<std::ptrdiff_t>(at + lengths[i]));
      at += lengths[i];
    }
  }
  for (int i = 0; i < 3; ++i) sizes[i] = PackedSize(streams[i]);
}

int Encode(const char* oldPath, const char* newPath, const char* deltaPath) {
  Bytes old;
  Bytes neu;
  if (!bench::ReadBytes(oldPath, old) || !bench::ReadBytes(newPath, neu)) {
    std::fprintf(stderr, "cannot read %s or %s\n", oldPath, newPath);
    return 1;
  }
  Bytes deltaBytes;
  delta::EncodeStats stats;
  bench::Stopwatch start;
  const delta::EncodeStatus status = delta::EncodeDelta(old, neu, deltaBytes, &stats);
  const double encodeMs = start.Milliseconds();
  if (status != delta::EncodeStatus::kOk) {
    std::fprintf(stderr, "no delta: %s\n", delta::EncodeStatusText(status));
    return 1;
  }
  start.Restart();
  lzh::NewEntry entry;
  entry.name = "~d0000000.dlt";  // as the builder names a delta
  entry.size = deltaBytes.size();
  lzh::MemorySource source(deltaBytes);
  lzh::MemorySink sink;
  lzh::EntryHeader written;
  std::string error;
  if (lzh::WriteEntry(entry, source, sink, nullptr, &written, error) != lzh::ArchiveStatus::kOk) {
    std::fprintf(stderr, "cannot pack the delta: %s\n", error.c_str());
    return 1;
  }
  const double packMs = start.Milliseconds();
  const std::size_t stored = static_cast<std::size_t>(written.packedSize);
  const char method = written.method.size() > 3 ? written.method[3] : '?';
  if (!bench::WriteBytes(deltaPath, deltaBytes)) {
    std::fprintf(stderr, "cannot write %s\n", deltaPath);
    return 1;
  }
  std::size_t streams[3];
  StreamSizes(deltaBytes, streams);
  std::printf("old=%zu new=%zu delta=%zu stored=%zu method=%c encode_ms=%.0f pack_ms=%.0f control_lh7=%zu "
              "diff_lh7=%zu extra_lh7=%zu entries=%llu copied=%llu changed=%llu extra=%llu\n",
              old.size(), neu.size(), deltaBytes.size(), stored, method, encodeMs, packMs, streams[0], streams[1], streams[2],
              static_cast<unsigned long long>(stats.entries), static_cast<unsigned long long>(stats.copiedBytes),
              static_cast<unsigned long long>(stats.changedBytes), static_cast<unsigned long long>(stats.extraBytes));
  return 0;
}

int Apply(const char* oldPath, const char* deltaPath, const char* newPath) {
  std::FILE* old = std::fopen(oldPath, "rb");
  std::FILE* in = std::fopen(deltaPath, "rb");
  std::FILE* out = std::fopen(newPath, "wb");
  if (!old || !in || !out) {
    std::fprintf(stderr, "cannot open the files\n");
    return 1;
  }
  std::fseek(old, 0, SEEK_END);
  delta::DecodeExpectations expect;
  expect.oldSize = static_cast<std::uint64_t>(std::ftell(old));
  auto readOld = [&](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    return std::fseek(old, static_cast<long>(offset), SEEK_SET) == 0 && std::fread(data, 1, size, old) == size;
  };
  auto readDelta = [&](std::uint8_t* data, std::size_t capacity, std::size_t& got) {
    got = std::fread(data, 1, capacity, in);
    return !std::ferror(in);
  };
  auto writeNew = [&](const std::uint8_t* data, std::size_t size) { return std::fwrite(data, 1, size, out) == size; };
  const delta::DecodeIo io{readOld, readDelta, writeNew};
  auto scratch = std::make_unique<std::uint8_t[]>(delta::kDecoderScratchBytes);
  bench::Stopwatch start;
  const delta::DecodeResult result =
      delta::DecodeDelta(expect, io, Span<std::uint8_t>(scratch.get(), delta::kDecoderScratchBytes));
  const bool closed = std::fclose(out) == 0;
  const double applyMs = start.Milliseconds();
  std::fclose(old);
  std::fclose(in);
  if (result.status != delta::DecodeStatus::kOk || !closed) {
    std::fprintf(stderr, "apply failed: %s\n", delta::DecodeStatusText(result.status));
    return 1;
  }
  std::printf("new=%llu apply_ms=%.1f\n", static_cast<unsigned long long>(result.newBytesWritten), applyMs);
  return 0;
}

struct Generator {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>(state >> 33);
  }
};

// Records of a measurement log: a timestamp, a station name, readings; the
// file compresses about as well as a real one.
int MakeData(const char* oldPath, const char* newPath) {
  static const char* const kStations[] = {"Sapporo", "Sendai", "Niigata", "Nagoya", "Osaka", "Hiroshima",
                                          "Fukuoka", "Naha"};
  Generator g{20270103};
  Bytes old;
  old.reserve(40000000 + 200);
  char line[160];
  long long time = 1700000000;
  while (old.size() < 40000000) {
    time += 1 + g.Next() % 5;
    const int n = std::snprintf(line, sizeof line, "%lld,%s,%d.%d,%d,%u,%08x\n", time, kStations[g.Next() % 8],
                                static_cast<int>(g.Next() % 40) - 5, static_cast<int>(g.Next() % 10),
                                static_cast<int>(g.Next() % 1000), g.Next() % 100000, g.Next());
    old.insert(old.end(), line, line + n);
  }
  old.resize(40000000);
  // 20 edits at spread places, in increasing order: replacements, insertions
  // and deletions of 1 to 64 bytes.
  Bytes neu;
  neu.reserve(old.size() + 2000);
  std::size_t from = 0;
  for (int edit = 0; edit < 20; ++edit) {
    const std::size_t at = static_cast<std::size_t>(edit) * 2000000 + 1000 + g.Next() % 1900000;
    neu.insert(neu.end(), old.begin() + static_cast<std::ptrdiff_t>(from), old.begin() + static_cast<std::ptrdiff_t>(at));
    const std::size_t length = 1 + g.Next() % 64;
    switch (edit % 3) {
      case 0:  // replaced
        for (std::size_t i = 0; i < length; ++i) neu.push_back(static_cast<std::uint8_t>('A' + g.Next() % 26));
        from = at + length;
        break;
      case 1:  // inserted
        for (std::size_t i = 0; i < length; ++i) neu.push_back(static_cast<std::uint8_t>('a' + g.Next() % 26));
        from = at;
        break;
      default:  // deleted
        from = at + length;
        break;
    }
  }
  neu.insert(neu.end(), old.begin() + static_cast<std::ptrdiff_t>(from), old.end());
  if (!bench::WriteBytes(oldPath, old) || !bench::WriteBytes(newPath, neu)) return 1;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "encode") == 0) return Encode(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::strcmp(argv[1], "apply") == 0) return Apply(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "make-data") == 0) return MakeData(argv[2], argv[3]);
  std::fprintf(stderr, "usage: delta_bench encode OLD NEW DELTA | apply OLD DELTA NEW | make-data OLD NEW\n");
  return 2;
}
