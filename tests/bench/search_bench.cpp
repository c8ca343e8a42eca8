// Times the applier's search of the fixed drives against the platform's
// tree search called once per name, on the tree that scripts/bench_search.sh
// builds. Prints one line per measurement and the ratios.
//
//   search_bench.exe NAME...   (the old names of one item)
#include <windows.h>

#include <imagehlp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "applier/win32/dialogs.h"

using namespace applier;

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Work>
double BestOf(int runs, Work work) {
  double best = 1e300;
  for (int run = 0; run < runs; ++run) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    work();
    QueryPerformanceCounter(&to);
    best = std::min(best, Milliseconds(from, to));
  }
  return best;
}

// The per-name search: for each fixed drive a to z, the platform's tree search.
bool SearchDrivesPerName(const char* name, char* found) {
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    char root[] = {letter, ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_FIXED && SearchTreeForFile(root, const_cast<char*>(name), found)) return true;
  }
  return false;
}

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
  const int runs = 5;

  std::vector<WantedFile> wanted;
  const auto session = std::make_unique<ApplierSession>();  // no start folder
  auto ours = [&] {
    wanted.assign(names.size(), WantedFile());
    for (std::size_t i = 0; i < names.size(); ++i) wanted[i].name.Store(names[i]);
    SearchFixedDrives(*session, wanted, nullptr);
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

  // Alternating runs, best of each: the machine's other load falls on both alike.
  ours();  // warms the caches for every run that follows
  double oursMs = 1e300, baselineOneMs = 1e300;
  for (int run = 0; run < runs; ++run) {
    oursMs = std::min(oursMs, BestOf(1, ours));
    baselineOneMs = std::min(baselineOneMs, BestOf(1, baselineOne));
  }
  int oursFound = 0;
  for (const WantedFile& file : wanted) oursFound += file.found ? 1 : 0;
  std::printf("ours_all_names_ms=%.1f (found %d of %d)\n", oursMs, oursFound, static_cast<int>(names.size()));
  std::printf("baseline_one_missing_name_ms=%.1f\n", baselineOneMs);
  std::fflush(stdout);
  const double baselineAllMs = BestOf(1, baselineAll);
  std::printf("baseline_all_names_ms=%.1f (found %d)\n", baselineAllMs, baselineFound);
  std::printf("ratio_ours_to_one_baseline_walk=%.2f (goal <= 1.20)\n", oursMs / baselineOneMs);
  std::printf("ratio_ours_to_baseline_all_names=%.3f\n", oursMs / baselineAllMs);
  return 0;
}
