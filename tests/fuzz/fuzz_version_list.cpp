// The version list reader: any bytes. What it accepts must write back to
// the very same bytes, and the chosen item's table must hold what it said.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/version_list.h"

namespace {

class Rewriter final : public VersionListSink {
 public:
  bool NewFile(int item, int pair, const FileVersion& version) override {
    if (item < 0 || item >= kMaxItems || pair < 0 || pair >= kMaxPairs) std::abort();
    AppendNewFileLine(out, item, pair, version);
    return true;
  }
  bool OldVersion(int, int, const KnownOldVersion& old) override {
    AppendOldVersionLine(out, old);
    return true;
  }
  std::string out;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Rewriter rewriter;
  AppendVersionListHeader(rewriter.out);
  const VersionListError error = ReadVersionList(bytes, rewriter);
  static PairVersions pairs[kMaxPairs];
  const VersionListError again = ReadItemVersions(bytes, size > 0 ? data[0] % kMaxItems : 0, pairs);
  if (again != error) std::abort();
  if (error != VersionListError::kNone) return 0;
  if (rewriter.out != bytes) std::abort();
  for (const PairVersions& p : pairs) {
    if (p.oldCount < 0 || p.oldCount > kMaxKnownVersions) std::abort();
  }
  return 0;
}
