// Times the applier's content check of found files (CheckFileState: the
// file read whole through SHA-256, as the search's thread runs it) against
// a plain read of the same files with the same chunks, which is its floor.
// Prints both speeds in MB/s and their ratio.
//
//   hash_bench.exe FOLDER [FILES [MEGABYTES]]   (default 8 files of 32 MB)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "applier/win32/checked_file.h"
#include "common/win32/wide_text.h"
#include "tests/bench/bench_clock.h"

using namespace applier;

namespace {

bool ReadPlain(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  static char chunk[256 * 1024];  // the check's own chunk size
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) {
  }
  CloseHandle(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hash_bench FOLDER [FILES [MEGABYTES]]\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int files = argc > 2 ? std::atoi(argv[2]) : 8;
  const std::size_t megabytes = argc > 3 ? static_cast<std::size_t>(std::atoi(argv[3])) : 32;
  const std::size_t size = megabytes << 20;
  CreateDirectoryA(folder.c_str(), nullptr);
  std::vector<std::string> paths;
  std::vector<char> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
  for (int f = 0; f < files; ++f) {
    paths.push_back(folder + "\\hash" + std::to_string(f) + ".bin");
    HANDLE file = CreateFileA(paths.back().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    if (file == INVALID_HANDLE_VALUE || !WriteFile(file, bytes.data(), static_cast<DWORD>(size), &wrote, nullptr)) {
      std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
      return 1;
    }
    CloseHandle(file);
  }
  // Every file of the pair's new file's size: each is hashed whole.
  static PairVersions pair;
  pair.listed = true;
  pair.newFile.size = size;
  std::vector<ResultRow> rows(paths.size());
  for (std::size_t f = 0; f < paths.size(); ++f) {
    rows[f].path.Store(paths[f]);
    if (!ReadFoundFile(rows[f])) return 1;
  }
  const auto plain = [&] {
    for (const std::string& path : paths) ReadPlain(path);
  };
  int unknown = 0;
  const auto checked = [&] {
    unknown = 0;
    for (ResultRow& row : rows) unknown += CheckFileState(row, &pair) == FileState::kUnknown ? 1 : 0;
  };
  plain();  // warm the cache
  const double total = static_cast<double>(size) * static_cast<double>(files) / 1e6;
  const double readSeconds = bench::BestMilliseconds(5, plain) / 1000, hashSeconds = bench::BestMilliseconds(5, checked) / 1000;
  std::printf("files=%d of %zu MB (%.0f MB in all)\n", files, megabytes, total);
  std::printf("plain_read=%.0f MB/s\n", total / readSeconds);
  std::printf("hash_read=%.0f MB/s (SHA-256 of every file, as the search checks it)\n", total / hashSeconds);
  std::printf("hash_over_read=%.2f\n", hashSeconds / readSeconds);
  for (const std::string& path : paths) DeleteFileA(path.c_str());
  RemoveDirectoryA(folder.c_str());
  return unknown == files ? 0 : 1;
}
