// Sizes and times of our lh5/lh7 encoder and decoder, for
// scripts/bench_archive.sh.
//
//   archive_bench files RUNS [METHOD] FILE...   each file encoded and decoded
//       on its own with METHOD (lh5, the default, lh7, or auto: what the
//       archive writer picks, lh7 for a file over 8 KiB), the best of RUNS
//       timings; prints
//       "files=N bytes=B packed=P stored=S encode_ms=E decode_ms=D"
//       (stored: what an archive holds, the method's bytes or lh0 when that is
//       smaller)
//   archive_bench archive FILE...   the archive the library's "a" writes of
//       these files (level-2 headers named by the files' last path parts, the
//       end mark); prints "files=N bytes=B archive=A lh5=F lh7=G lh0=H
//       lh7_larger=L lh7_larger_bytes=M" (entries by method; L of the files
//       over 8 KiB, which get lh7, would have been M bytes smaller as lh5)
//   archive_bench stream METHOD FILE   encodes FILE as the archive writer
//       does, through 64 KiB reads; prints "bytes=B packed=P" (run it under
//       /usr/bin/time -v for the peak memory)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "archiver/lzh/archive.h"
#include "archiver/lzh/crc16.h"
#include "archiver/lzh/decoder.h"
#include "archiver/lzh/lh5_encoder.h"
#include "tests/bench/bench_clock.h"
#include "tests/bench/bench_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool MethodOfName(const char* name, lzh::LzhMethod& method, bool& automatic) {
  automatic = std::strcmp(name, "auto") == 0;
  if (automatic || std::strcmp(name, "lh7") == 0) method = lzh::LzhMethod::kLh7;
  else if (std::strcmp(name, "lh5") == 0) method = lzh::LzhMethod::kLh5;
  else return false;
  return true;
}

// The archive writer's choice: lh7 above lh5's window of 8 KiB.
lzh::LzhMethod MethodFor(lzh::LzhMethod method, bool automatic, std::size_t size) {
  return !automatic || size > 8192 ? method : lzh::LzhMethod::kLh5;
}

int Files(int runs, const char* methodName, int count, char** paths) {
  lzh::LzhMethod method;
  bool automatic;
  if (!MethodOfName(methodName, method, automatic)) return 2;
  std::vector<Bytes> files(static_cast<std::size_t>(count));
  std::uint64_t bytes = 0;
  for (int i = 0; i < count; ++i) {
    if (!bench::ReadBytes(paths[i], files[static_cast<std::size_t>(i)])) {
      std::fprintf(stderr, "cannot read %s\n", paths[i]);
      return 1;
    }
    bytes += files[static_cast<std::size_t>(i)].size();
  }
  std::vector<Bytes> packed(files.size());
  const double encodeMs = bench::BestMilliseconds(runs, [&] {
    for (std::size_t i = 0; i < files.size(); ++i) {
      lzh::MemorySink sink;
      lzh::Lh5Encoder encoder(sink, MethodFor(method, automatic, files[i].size()));
      encoder.Write(files[i].data(), files[i].size());
      encoder.Finish();
      packed[i].swap(sink.bytes);
    }
  });
  double decodeMs = 1e300;
  std::vector<std::uint16_t> crcs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) crcs[i] = lzh::UpdateCrc16(0, files[i].data(), files[i].size());
  for (int run = 0; run < runs; ++run) {
    bench::Stopwatch start;
    for (std::size_t i = 0; i < files.size(); ++i) {
      lzh::MemorySource in(packed[i]);
      lzh::NullSink out;
      const char* name = MethodFor(method, automatic, files[i].size()) == lzh::LzhMethod::kLh7 ? "-lh7-" : "-lh5-";
      if (lzh::DecodeEntryData(name, in, packed[i].size(), files[i].size(), crcs[i], out) !=
          lzh::DecodeStatus::kOk) {
        std::fprintf(stderr, "%s does not decode to itself\n", paths[i]);
        return 1;
      }
    }
    decodeMs = std::min(decodeMs, start.Milliseconds());
  }
  std::uint64_t lh5 = 0;
  std::uint64_t stored = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    lh5 += packed[i].size();
    stored += std::min(packed[i].size(), files[i].size());
  }
  std::printf("files=%d bytes=%llu packed=%llu stored=%llu encode_ms=%.1f decode_ms=%.1f\n", count,
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(lh5),
              static_cast<unsigned long long>(stored), encodeMs, decodeMs);
  return 0;
}

int Archive(int count, char** paths) {
  lzh::MemorySink archive;
  std::uint64_t bytes = 0;
  int lh5 = 0, lh7 = 0, lh0 = 0;
  int lh7Larger = 0;
  std::uint64_t lh7LargerBytes = 0;
  for (int i = 0; i < count; ++i) {
    Bytes data;
    if (!bench::ReadBytes(paths[i], data)) {
      std::fprintf(stderr, "cannot read %s\n", paths[i]);
      return 1;
    }
    bytes += data.size();
    lzh::NewEntry entry;
    const char* slash = std::strrchr(paths[i], '/');
    entry.name = slash ? slash + 1 : paths[i];
    entry.size = data.size();
    lzh::MemorySource source(data);
    lzh::EntryHeader written;
    std::string error;
    if (lzh::WriteEntry(entry, source, archive, nullptr, &written, error) != lzh::ArchiveStatus::kOk) {
      std::fprintf(stderr, "cannot add %s: %s\n", paths[i], error.c_str());
      return 1;
    }
    ++(written.method == "-lh7-" ? lh7 : written.method == "-lh5-" ? lh5 : lh0);
    // How the other method would have done on a file over 8 KiB: the rule
    // "lh7 above 8 KiB" against the smaller of the two, file by file.
    if (data.size() > 8192) {
      lzh::MemorySink five;
      lzh::MemorySink seven;
      lzh::Lh5Encoder a(five, lzh::LzhMethod::kLh5);
      lzh::Lh5Encoder b(seven, lzh::LzhMethod::kLh7);
      a.Write(data.data(), data.size());
      b.Write(data.data(), data.size());
      a.Finish();
      b.Finish();
      const std::size_t p5 = std::min(five.bytes.size(), data.size());
      const std::size_t p7 = std::min(seven.bytes.size(), data.size());
      if (p7 > p5) {
        ++lh7Larger;
        lh7LargerBytes += p7 - p5;
      }
    }
  }
  lzh::WriteEndMark(archive);
  std::printf("files=%d bytes=%llu archive=%llu lh5=%d lh7=%d lh0=%d lh7_larger=%d lh7_larger_bytes=%llu\n", count,
              static_cast<unsigned long long>(bytes), static_cast<unsigned long long>(archive.bytes.size()), lh5, lh7,
              lh0, lh7Larger, static_cast<unsigned long long>(lh7LargerBytes));
  return 0;
}

int Stream(const char* methodName, const char* path) {
  lzh::LzhMethod method;
  bool automatic;
  if (!MethodOfName(methodName, method, automatic)) return 2;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 1;
  }
  lzh::NullSink sink;
  lzh::Lh5Encoder encoder(sink, method);
  std::vector<std::uint8_t> chunk(65536);
  std::uint64_t bytes = 0;
  std::size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    encoder.Write(chunk.data(), n);
    bytes += n;
  }
  std::fclose(file);
  encoder.Finish();
  std::printf("bytes=%llu packed=%llu\n", static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(encoder.PackedSize()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && std::strcmp(argv[1], "files") == 0) {
    lzh::LzhMethod method;
    bool automatic;
    const bool named = argc >= 5 && MethodOfName(argv[3], method, automatic);
    return named ? Files(std::atoi(argv[2]), argv[3], argc - 4, argv + 4) : Files(std::atoi(argv[2]), "lh5", argc - 3, argv + 3);
  }
  if (argc >= 3 && std::strcmp(argv[1], "archive") == 0) return Archive(argc - 2, argv + 2);
  if (argc == 4 && std::strcmp(argv[1], "stream") == 0) return Stream(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: archive_bench files RUNS lh5|lh7|auto FILE... | archive_bench archive FILE... |"
               " archive_bench stream lh5|lh7 FILE\n");
  return 2;
}
