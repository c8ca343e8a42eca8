// Times the applier's search of the fixed drives (on its own thread, as the
// program runs it) against a bare walk of the
// same drives that does nothing per entry (the floor) and against the
// platform's tree search called once per name, on the tree that
// scripts/bench_search.sh builds. Prints one line per measurement and the
// ratios.
//
//   search_bench.exe NAME...   (the old names of one item)
#include <windows.h>

#include <imagehlp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "applier/win32/drive_search.h"
#include "tests/bench/bench_clock.h"

using namespace applier;

namespace {

// The per-name search: for each fixed drive a to z, the platform's tree search.
bool SearchDrivesPerName(const char* name, char* found) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    char root[] = {letter, ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_FIXED && SearchTreeForFile(root, const_cast<char*>(name), found)) return true;
  }
  return false;
}

// The walk itself and nothing else: every folder of the fixed drives that
// our search enters (links left out, no path over 255 units), listed with
// FindFirstFileExW (basic information, large fetches: as ours lists, but
// with no conversion of names at all) or with FindFirstFileA.
template <typename Char, typename FindData>
struct BareWalk {
  long entries = 0;
  Char path[MAX_PATH + 2];

  static HANDLE First(const wchar_t* pattern, WIN32_FIND_DATAW* data) {
    return FindFirstFileExW(pattern, FindExInfoBasic, data, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  }
  static HANDLE First(const char* pattern, WIN32_FIND_DATAA* data) { return FindFirstFileA(pattern, data); }
  static BOOL Next(HANDLE find, WIN32_FIND_DATAW* data) { return FindNextFileW(find, data); }
  static BOOL Next(HANDLE find, WIN32_FIND_DATAA* data) { return FindNextFileA(find, data); }

  void Folder(std::size_t length) {
    path[length] = '*';
    path[length + 1] = 0;
    FindData data;
    data.dwReserved0 = 0;
    HANDLE find = First(path, &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
      const Char* name = data.cFileName;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      ++entries;
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      FolderEntry entry;
      entry.isFolder = true;
      entry.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
      entry.reparseTag = entry.isReparsePoint ? data.dwReserved0 : 0;
      std::size_t nameLength = 0;
      while (name[nameLength]) ++nameLength;
      if (IsFolderLink(entry) || length + nameLength + 1 >= Text256::kCapacity) continue;
      std::memcpy(path + length, name, nameLength * sizeof(Char));
      path[length + nameLength] = '\\';
      Folder(length + nameLength + 1);
    } while ((data.dwReserved0 = 0, Next(find, &data)));
    FindClose(find);
  }

  void Run() {
    entries = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      const char root[] = {letter, ':', '\\', 0};
      if (GetDriveTypeA(root) != DRIVE_FIXED) continue;
      for (int i = 0; i < 3; ++i) path[i] = static_cast<Char>(root[i]);
      Folder(3);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> names(argv + 1, argv + argc);
  if (names.empty()) {
    std::fprintf(stderr, "usage: search_bench NAME...\n");
    return 2;
  }
  std::printf("fixed drives searched:");
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const char root[] = {letter, ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_FIXED) std::printf(" %s", root);
  }
  std::printf("\n");
  std::fflush(stdout);
  const std::string missing = "bench-nowhere.none";
  // BENCH_RUNS rounds (default 9); BENCH_SAMPLES=1 prints every sample.
  char setting[16] = {};
  const int runs = GetEnvironmentVariableA("BENCH_RUNS", setting, sizeof setting) ? std::max(1, std::atoi(setting)) : 9;
  const bool samples = GetEnvironmentVariableA("BENCH_SAMPLES", setting, sizeof setting) && setting[0] == '1';

  // Ours as the results dialog runs it: on a thread of its own, collecting
  // every match of each name (no version list: nothing to hash), here with
  // no window to tell (no start folder).
  const auto job = std::make_unique<DriveSearchJob>();
  static FoundMatches matches;
  job->matches = &matches;
  const std::size_t count = std::min(names.size(), static_cast<std::size_t>(kMaxPairs));
  auto ours = [&] {
    job->count = count;
    for (std::size_t i = 0; i < count; ++i) {
      job->wanted[i] = WantedFile();
      job->wanted[i].name.Store(names[i]);
    }
    if (StartDriveSearch(*job)) FinishDriveSearch(*job);
  };
  auto baselineOne = [&] {
    char found[MAX_PATH + 16] = {};
    SearchDrivesPerName(missing.c_str(), found);
  };
  int baselineFound = 0;
  auto baselineAll = [&] {
    baselineFound = 0;
    for (const std::string& name : names) {
      char found[MAX_PATH + 16] = {};
      baselineFound += SearchDrivesPerName(name.c_str(), found) ? 1 : 0;
    }
  };

  BareWalk<wchar_t, WIN32_FIND_DATAW> bare;
  BareWalk<char, WIN32_FIND_DATAA> bareA;

  // Rounds in a turning order: the machine's other load, and whatever one
  // kind of walk leaves warm for the next, fall on all alike. The best of
  // each and the median of each are given; on a shared machine the median
  // is the steadier of the two.
  ours();  // warms the caches for every run that follows
  std::vector<double> times[4];
  const auto measure = [&](int which) {
    switch (which) {
      case 0: return bench::Milliseconds(ours);
      case 1: return bench::Milliseconds([&] { bare.Run(); });
      case 2: return bench::Milliseconds(baselineOne);
      default: return bench::Milliseconds([&] { bareA.Run(); });
    }
  };
  for (int run = 0; run < runs; ++run)
    for (int k = 0; k < 4; ++k) {
      const int which = (k + run) % 4;
      times[which].push_back(measure(which));
      if (samples) std::printf("sample %d %d %.1f\n", run, which, times[which].back());
    }
  double best[4], median[4];
  for (int w = 0; w < 4; ++w) {
    std::sort(times[w].begin(), times[w].end());
    best[w] = times[w].front();
    const std::size_t n = times[w].size();
    median[w] = n % 2 ? times[w][n / 2] : (times[w][n / 2 - 1] + times[w][n / 2]) / 2;
  }
  int oursFound = 0;
  for (std::size_t i = 0; i < count; ++i) oursFound += job->wanted[i].found ? 1 : 0;
  std::printf("rounds=%d\n", runs);
  std::printf("ours_all_names_ms=%.1f median %.1f (found %d of %d)\n", best[0], median[0], oursFound,
              static_cast<int>(names.size()));
  std::printf("bare_walk_ms=%.1f median %.1f (FindFirstFileExW, basic, large fetch, as ours lists; %ld entries)\n",
              best[1], median[1], bare.entries);
  std::printf("bare_walk_findfirstfilea_ms=%.1f median %.1f (%ld entries)\n", best[3], median[3], bareA.entries);
  std::printf("baseline_one_missing_name_ms=%.1f median %.1f\n", best[2], median[2]);
  std::fflush(stdout);
  const double baselineAllMs = bench::Milliseconds(baselineAll);
  std::printf("baseline_all_names_ms=%.1f (found %d)\n", baselineAllMs, baselineFound);
  std::printf("ratio_ours_to_bare_walk=%.3f median %.3f (goal <= 1.05)\n", best[0] / best[1], median[0] / median[1]);
  std::printf("ratio_ours_to_one_baseline_walk=%.3f median %.3f (goal <= 1.00)\n", best[0] / best[2],
              median[0] / median[2]);
  std::printf("ratio_ours_to_baseline_all_names=%.3f\n", best[0] / baselineAllMs);
  return 0;
}
