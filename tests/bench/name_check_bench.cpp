// The checks that compare every name of a package with the others: the
// stub's and the library's package check (one pass over the entries) and
// the authoring tool's list check (ALL作成 and tarvelmond-build), for n
// distinct names. scripts/bench_names.sh builds it without sanitizers and
// prints its lines; nothing is asserted.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "archiver/core/package_check.h"
#include "authoring/core/exchange_model.h"
#include "authoring/core/listed_file_checks.h"
#include "authoring/core/memory_file_list.h"
#include "tests/bench/bench_clock.h"

namespace {

// Names as a folder of data files has them, some with double-byte
// characters (表 ends in the byte 0x5C).
std::string NameOf(int i) { return (i % 3 ? "data" : "表データ") + std::to_string(i) + ".DAT"; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<int> counts = {10000, 40000, 100000};
  if (argc > 1) counts.assign(1, std::atoi(argv[1]));
  for (const int n : counts) {
    std::vector<lzh::EntryHeader> headers(n);
    for (int i = 0; i < n; ++i) {
      headers[i].name = NameOf(i);
      headers[i].method = "-lh0-";
    }
    bench::Stopwatch start;
    PackageEntryCheck check;
    int refused = 0;
    for (const lzh::EntryHeader& header : headers) refused += check.Check(header) != PackageRefusal::kNone;
    std::printf("package check (one pass of the stub, of \"s\"), %d entries: %.3f s%s\n", n, start.Seconds(),
                refused ? " (names refused!)" : "");

    MemoryFileList rows;
    for (int i = 0; i < n; ++i) rows.Append(NameOf(i), "C:\\new\\表", "1", "2026/01/01 00:00");
    auto table = std::make_unique<ExchangeTable>();
    start.Restart();
    const ListedFileProblems problems =
        CheckListedFiles(rows, *table, [](const std::string&) { return ListedPath::kFile; });
    std::printf("list check (the window's build, tarvelmond-build), %d rows: %.3f s%s\n", n, start.Seconds(),
                problems.MustStop() ? " (stopped!)" : "");
  }
  return 0;
}
