// Sizes and times of our lh5 encoder and decoder, for scripts/bench_archive.sh.
//
//   archive_bench files RUNS FILE...   each file encoded and decoded on its
//       own, the best of RUNS timings; prints
//       "files=N bytes=B lh5=P stored=S encode_ms=E decode_ms=D"
//       (stored: what an archive holds, lh5 or lh0 when that is smaller)
//   archive_bench stream FILE          encodes FILE as the archive writer
//       does, through 64 KiB reads; prints "bytes=B lh5=P" (run it under
//       /usr/bin/time -v for the peak memory)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archiver/lzh/crc16.h"
#include "archiver/lzh/decoder.h"
#include "archiver/lzh/lh5_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Replaces the contents of bytes with the whole file. fread gives 0 both at the end and on an
// error, so ferror decides afterwards. On false, bytes may be unchanged or hold only part of the
// file.
bool ReadFile(const char* path, Bytes& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  bytes.clear();
  std::uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads all files before any clock starts, so disk time is not measured, then times the encoding
// and after it the decoding of the kept results. A file that cannot be read or decoded ends the
// run with 1 and no figures.
int Files(int runs, int count, char** paths) {
  std::vector<Bytes> files(static_cast<std::size_t>(count));
  std::uint64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    if (!ReadFile(paths[i], files[static_cast<std::size_t>(i)])) {
      std::fprintf(stderr, "cannot read %s\n", paths[i]);
      return 1;
    }
    bytes += files[static_cast<std::size_t>(i)].size();
  }
  std::vector<Bytes> packed(files.size());
  // Larger than any real time, so the first pass always replaces it. That takes at least one run.
  double encodeMs = 1e300;
  double decodeMs = 1e300;
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
      lzh::MemorySink sink;
      lzh::Lh5Encoder encoder(sink);
      encoder.Write(files[i].data(), files[i].size());
      encoder.Finish();
      // Swapping hands the encoded bytes over without a copy that would add to the time. Later
      // runs replace them with the same result.
      packed[i].swap(sink.bytes);
    }
    // One time covers a pass over all files, so the best is the fastest whole pass, not a sum of
    // each file's best.
    encodeMs = std::min(encodeMs, Since(start));
  }
  std::vector<std::uint16_t> crcs(files.size());
  // The checksums of the original bytes are made outside the timing. The decoder gets them with
  // the expected sizes, and its status stands in for comparing the output, which the sink throws
  // away.
  for (std::size_t i = 0; i < files.size(); ++i) crcs[i] = lzh::UpdateCrc16(0, files[i].data(), files[i].size());
  for (int run = 0; run < runs; ++run) {
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < files.size(); ++i) {
      lzh::MemorySource in(packed[i]);
      lzh::NullSink out;
      if (lzh::DecodeEntryData("-lh5-", in, packed[i].size(), files[i].size(), crcs[i], out) !=
          lzh::DecodeStatus::kOk) {
        std::fprintf(stderr, "%s does not decode to itself\n", paths[i]);
        return 1;
      }
    }
    decodeMs = std::min(decodeMs, Since(start));
  }
  std::uint64_t lh5 = 0;
  std::uint64_t stored = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    lh5 += packed[i].size();
    // Chosen file by file: one of 10 bytes that encodes to 14 adds 14 to lh5 but only 10 to
    // stored.
    stored += std::min(packed[i].size(), files[i].size());
  }
  std::printf("files=%d bytes=%llu lh5=%llu stored=%llu encode_ms=%.1f decode_ms=%.1f\n", count,
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(lh5),
              static_cast<unsigned long long>(stored), encodeMs, decodeMs);
  return 0;
}

int Stream(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  // The encoded bytes are dropped, so neither the whole input nor the whole output is in memory
  // and the measured peak is mainly the encoder's own.
  lzh::NullSink sink;
  lzh::Lh5Encoder encoder(sink);
  std::vector<std::uint8_t> chunk(65536);
  std::uint64_t bytes = 0;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    encoder.Write(chunk.data(), n);
    bytes += n;
  }
  std::fclose(file);
  // Finish writes what the encoder still holds back, so the packed size is complete only after it.
  encoder.Finish();
  std::printf("bytes=%llu lh5=%llu\n", static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(encoder.PackedSize()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // argv[3] is the first file and argc - 3 their number, so at least one file is required. Wrong
  // arguments exit with 2, failures while running with 1.
  if (argc >= 4 && std::strcmp(argv[1], "files") == 0) return Files(std::atoi(argv[2]), argc - 3, argv + 3);
  if (argc == 3 && std::strcmp(argv[1], "stream") == 0) return Stream(argv[2]);
  std::fprintf(stderr, "usage: archive_bench files RUNS FILE... | archive_bench stream FILE\n");
  return 2;
}
