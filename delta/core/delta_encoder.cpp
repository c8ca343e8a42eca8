#include "delta/core/delta_encoder.h"

#include <algorithm>
#include <cstring>

#include "common/sha256.h"
#include "delta/core/suffix_array.h"

namespace delta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One step of the new file: `copy` bytes from the old file at oldPos plus a
// difference, then `extra` literal bytes, then the old position moves on by
// `seek` (from oldPos + copy).
struct Entry {
  std::uint64_t newPos;
  std::uint64_t oldPos;
  std::uint64_t copy;
  std::uint64_t extra;
  std::int64_t seek;
};

class MatchFinder {
 public:
  MatchFinder(const std::uint8_t* old, std::int64_t oldSize) : old_(old), oldSize_(oldSize) {
    sa_.resize(static_cast<std::size_t>(oldSize));
    BuildSuffixArray(old, static_cast<std::int32_t>(oldSize), sa_.data());
  }

  // The longest prefix of s[0..size) found in the old file: its length, and
  // where in the old file.
  std::int64_t Longest(const std::uint8_t* s, std::int64_t size, std::int64_t& position) const {
    position = 0;
    if (oldSize_ == 0 || size == 0) return 0;
    // The first suffix not smaller than s; the longest common prefix with s
    // is at it or just before it.
    std::int64_t lo = 0;
    std::int64_t hi = oldSize_;
    while (lo < hi) {
      const std::int64_t mid = lo + (hi - lo) / 2;
      if (Less(sa_[static_cast<std::size_t>(mid)], s, size)) lo = mid + 1;
      else hi = mid;
    }
    std::int64_t best = 0;
    for (std::int64_t i = lo - 1; i <= lo; ++i) {
      if (i < 0 || i >= oldSize_) continue;
      const std::int64_t at = sa_[static_cast<std::size_t>(i)];
      const std::int64_t length = Common(old_ + at, oldSize_ - at, s, size);
      if (length > best) {
        best = length;
        position = at;
      }
    }
    return best;
  }

 private:
  // Whether the old suffix at `at` sorts before s.
  bool Less(std::int64_t at, const std::uint8_t* s, std::int64_t size) const {
    const std::int64_t left = oldSize_ - at;
    // Not one memcmp of the whole length: a checked build's memcmp looks at
    // all of it, which makes the search quadratic.
    const std::int64_t n = std::min(left, size);
    const std::int64_t same = Common(old_ + at, left, s, size);
    if (same < n) return old_[at + same] < s[same];
    return left < size;
  }

  static std::int64_t Common(const std::uint8_t* a, std::int64_t aSize, const std::uint8_t* b, std::int64_t bSize) {
    const std::int64_t n = std::min(aSize, bSize);
    std::int64_t i = 0;
    // Pieces of 256 bytes first, each compared by the library.
    while (i + 256 <= n && std::memcmp(a + i, b + i, 256) == 0) i += 256;
    while (i + 8 <= n) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) break;
      i += 8;
    }
    while (i < n && a[i] == b[i]) ++i;
    return i;
  }

  const std::uint8_t* old_;
  std::int64_t oldSize_;
  std::vector<std::int32_t> sa_;
};

// The matches and the literal runs between them, after the idea of the
// published suffix-sorting differ: a new match is taken where it beats the
// current alignment by more than a few bytes; each is then extended forward
// and the next one back for as long as more bytes match than not.
std::vector<Entry> FindEntries(const std::uint8_t* old, std::int64_t oldSize, const std::uint8_t* neu,
                               std::int64_t newSize) {
  std::vector<Entry> entries;
  const MatchFinder finder(old, oldSize);
  std::int64_t scan = 0;
  std::int64_t length = 0;
  std::int64_t position = 0;
  std::int64_t lastScan = 0;
  std::int64_t lastPos = 0;
  std::int64_t lastOffset = 0;
  auto matchesAt = [&](std::int64_t newAt, std::int64_t oldAt) {
    return oldAt >= 0 && oldAt < oldSize && old[oldAt] == neu[newAt];
  };
  while (scan < newSize) {
    std::int64_t oldScore = 0;
    std::int64_t counted = scan += length;
    for (; scan < newSize; ++scan) {
      length = finder.Longest(neu + scan, newSize - scan, position);
      for (; counted < scan + length; ++counted) {
        if (matchesAt(counted, counted + lastOffset)) ++oldScore;
      }
      if ((length == oldScore && length != 0) || length > oldScore + 8) break;
      if (matchesAt(scan, scan + lastOffset)) --oldScore;
    }
    if (length == oldScore && scan != newSize) continue;

    // Forward from the last match, as long as it pays.
    std::int64_t forward = 0;
    {
      std::int64_t same = 0;
      std::int64_t best = 0;
      for (std::int64_t i = 0; lastScan + i < scan && lastPos + i < oldSize;) {
        if (old[lastPos + i] == neu[lastScan + i]) ++same;
        ++i;
        if (same * 2 - i > best * 2 - forward) {
          best = same;
          forward = i;
        }
      }
    }
    // Back from the new match.
    std::int64_t back = 0;
    if (scan < newSize) {
      std::int64_t same = 0;
      std::int64_t best = 0;
      for (std::int64_t i = 1; scan >= lastScan + i && position >= i; ++i) {
        if (old[position - i] == neu[scan - i]) ++same;
        if (same * 2 - i > best * 2 - back) {
          best = same;
          back = i;
        }
      }
    }
    // Where the two overlap, the cut that keeps the most matching bytes.
    if (lastScan + forward > scan - back) {
      const std::int64_t overlap = (lastScan + forward) - (scan - back);
      std::int64_t score = 0;
      std::int64_t bestScore = 0;
      std::int64_t cut = 0;
      for (std::int64_t i = 0; i < overlap; ++i) {
        if (neu[lastScan + forward - overlap + i] == old[lastPos + forward - overlap + i]) ++score;
        if (neu[scan - back + i] == old[position - back + i]) --score;
        if (score > bestScore) {
          bestScore = score;
          cut = i + 1;
        }
      }
      forward += cut - overlap;
      back -= cut;
    }

    Entry entry;
    entry.newPos = static_cast<std::uint64_t>(lastScan);
    entry.oldPos = static_cast<std::uint64_t>(lastPos);
    entry.copy = static_cast<std::uint64_t>(forward);
    entry.extra = static_cast<std::uint64_t>((scan - back) - (lastScan + forward));
    // After the last entry the old position no longer matters.
    entry.seek = scan < newSize ? (position - back) - (lastPos + forward) : 0;
    if (entry.copy != 0 || entry.extra != 0) entries.push_back(entry);
    else if (!entries.empty()) entries.back().seek += entry.seek;
    else if (entry.seek != 0) entries.push_back(entry);  // a first move with nothing made

    lastScan = scan - back;
    lastPos = position - back;
    lastOffset = position - scan;
  }
  return entries;
}

void AppendVarint(Bytes& out, std::uint64_t value) {
  std::uint8_t bytes[kMaxVarintBytes];
  out.insert(out.end(), bytes, bytes + WriteVarint(value, bytes));
}

// A block's diff in its run form, written as the copies come: a run is a
// count of equal bytes and then a span of stored bytes, which the decoder adds
// to the old bytes as one little-endian number (the carry goes from byte to
// byte within the span). The zero counts, the span sizes and the spans' bytes
// are kept apart in the stream: each compresses better among its own kind.
class RunWriter {
 public:
  void AddZero() { ++zeros_; }
  void AddSpan(const std::uint8_t* bytes, std::size_t size) {
    AppendVarint(zeroCounts_, zeros_);
    AppendVarint(spanSizes_, size);
    spans_.insert(spans_.end(), bytes, bytes + size);
    zeros_ = 0;
  }
  // The stream's size if it ended now, at most.
  std::size_t Bound() const {
    return zeroCounts_.size() + spanSizes_.size() + spans_.size() + 4 * kMaxVarintBytes;
  }
  // Ends the stream and hands it over; the writer starts afresh.
  void Finish(Bytes& stream) {
    if (zeros_ > 0) AppendVarint(zeroCounts_, zeros_), AppendVarint(spanSizes_, 0);
    zeros_ = 0;
    stream.clear();
    if (zeroCounts_.empty()) return;  // no copy: an empty stream
    AppendVarint(stream, zeroCounts_.size());
    AppendVarint(stream, spanSizes_.size());
    for (Bytes* part : {&zeroCounts_, &spanSizes_, &spans_}) {
      stream.insert(stream.end(), part->begin(), part->end());
      part->clear();
    }
  }

 private:
  Bytes zeroCounts_;
  Bytes spanSizes_;
  Bytes spans_;
  std::uint64_t zeros_ = 0;
};

// Cuts the entries into blocks whose control and diff streams stay within
// the format's limits, and whose literals stay below kExtraPerBlock (the
// format has no such limit; it bounds what the encoder holds beside the
// delta).
constexpr std::size_t kExtraPerBlock = std::size_t{1} << 20;
constexpr std::uint64_t kMaxSpan = 4096;
constexpr std::uint64_t kMinSpan = 3;

class BlockWriter {
 public:
  BlockWriter(const std::uint8_t* old, std::uint64_t oldSize, const std::uint8_t* neu, Bytes& out, Header& header,
              EncodeStats& stats)
      : old_(old), oldSize_(oldSize), new_(neu), out_(out), header_(header), stats_(stats), spanTable_(4 * kSpanKeys) {}

  void Add(Entry entry) {
    for (;;) {
      if (control_.size() + 3 * kMaxVarintBytes > kMaxControlBytes || extra_.size() >= kExtraPerBlock) Flush();
      // The copy's differences, as many as the diff stream takes.
      std::uint64_t taken = 0;
      const std::uint8_t* const o = old_ + entry.oldPos;
      const std::uint8_t* const n = new_ + entry.newPos;
      while (taken < entry.copy) {
        if (o[taken] == n[taken]) {
          runs_.AddZero();
          ++taken;
          continue;
        }
        // A span: the bytes that differ, and at least kMinSpan of them, so
        // that a word changed by the same amount gives the same stored bytes
        // whatever the carries between its bytes.
        std::uint64_t end = taken + 1;
        while (end < entry.copy && end - taken < kMaxSpan && (end - taken < kMinSpan || o[end] != n[end])) ++end;
        if (runs_.Bound() + (end - taken) > kMaxDiffStreamBytes) break;
        std::uint8_t span[kMaxSpan];
        unsigned borrow = 0;
        for (std::uint64_t i = taken; i < end; ++i) {
          const unsigned d = 256u + n[i] - o[i] - borrow;
          span[i - taken] = static_cast<std::uint8_t>(d);
          borrow = d < 256u ? 1u : 0u;
          if (o[i] != n[i]) ++stats_.changedBytes;
        }
        // Where the last span of the same old word's range was this one, its
        // bytes are stored as zeros (a span made never starts with a zero).
        const std::size_t size = static_cast<std::size_t>(end - taken);
        const std::uint64_t at = entry.oldPos + taken;
        std::uint8_t* const last = &spanTable_[4 * SpanKey(old_ + at, oldSize_ - at)];
        const std::size_t kept = size < 4 ? size : 4;
        const bool predicted = size <= kMaxPredictedSpan && std::memcmp(last, span, size) == 0;
        std::memset(last, 0, 4);
        std::memcpy(last, span, kept);
        if (predicted) std::memset(span, 0, size);
        runs_.AddSpan(span, size);
        taken = end;
      }
      if (taken < entry.copy) {
        // The block is full: this part of the copy ends it, the rest goes on.
        Put(entry.newPos, taken, 0, 0);
        Flush();
        entry.newPos += taken;
        entry.oldPos += taken;
        entry.copy -= taken;
        continue;
      }
      const std::uint64_t room = kExtraPerBlock - extra_.size();
      if (entry.extra > room) {
        // The literals that fit end the block; the rest (and the seek) go on.
        Put(entry.newPos, entry.copy, room, 0);
        entry.newPos += entry.copy + room;
        entry.oldPos += entry.copy;
        entry.copy = 0;
        entry.extra -= room;
        continue;
      }
      Put(entry.newPos, entry.copy, entry.extra, entry.seek);
      return;
    }
  }

  void Flush() {
    if (newBytes_ == 0) return;  // a lone move of the old position ends nothing
    runs_.Finish(diffRuns_);
    BlockHeader block;
    block.controlBytes = static_cast<std::uint32_t>(control_.size());
    block.diffBytes = static_cast<std::uint32_t>(diffRuns_.size());
    block.extraBytes = static_cast<std::uint32_t>(extra_.size());
    block.newBytes = static_cast<std::uint32_t>(newBytes_);
    std::uint8_t bytes[kBlockHeaderBytes];
    WriteBlockHeader(block, bytes);
    out_.insert(out_.end(), bytes, bytes + kBlockHeaderBytes);
    out_.insert(out_.end(), control_.begin(), control_.end());
    out_.insert(out_.end(), diffRuns_.begin(), diffRuns_.end());
    out_.insert(out_.end(), extra_.begin(), extra_.end());
    header_.controlBytes += block.controlBytes;
    header_.diffBytes += block.diffBytes;
    header_.extraBytes += block.extraBytes;
    ++stats_.blocks;
    control_.clear();
    extra_.clear();
    newBytes_ = 0;
  }

 private:
  // The control entry of a copy whose differences the runs already hold.
  void Put(std::uint64_t newPos, std::uint64_t copy, std::uint64_t extra, std::int64_t seek) {
    AppendVarint(control_, copy);
    AppendVarint(control_, extra);
    AppendVarint(control_, ZigZag(seek));
    extra_.insert(extra_.end(), new_ + newPos + copy, new_ + newPos + copy + extra);
    newBytes_ += copy + extra;
    stats_.copiedBytes += copy;
    stats_.extraBytes += extra;
    ++stats_.entries;
  }

  const std::uint8_t* old_;
  std::uint64_t oldSize_;
  const std::uint8_t* new_;
  Bytes& out_;
  Header& header_;
  EncodeStats& stats_;
  Bytes control_;
  RunWriter runs_;
  Bytes diffRuns_;
  Bytes extra_;
  std::uint64_t newBytes_ = 0;
  Bytes spanTable_;  // the last span of each old word's range, as the decoder keeps it
};

}  // namespace

const char* EncodeStatusText(EncodeStatus status) {
  switch (status) {
    case EncodeStatus::kOk: return "made";
    case EncodeStatus::kOldTooLarge: return "the old file is over 512 MiB: no delta";
    case EncodeStatus::kNewTooLarge: return "the new file is over 4 GiB: no delta";
  }
  return "unknown";
}

EncodeStatus EncodeDelta(Span<const std::uint8_t> oldFile, Span<const std::uint8_t> newFile, Bytes& delta,
                         EncodeStats* stats) {
  delta.clear();
  if (!DeltaAllowedForOldSize(oldFile.size())) return EncodeStatus::kOldTooLarge;
  if (newFile.size() > kMaxNewBytes) return EncodeStatus::kNewTooLarge;
  EncodeStats ignored;
  EncodeStats& counts = stats ? *stats : ignored;
  counts = EncodeStats{};

  Header header;
  header.oldSize = oldFile.size();
  header.oldSha256 = Sha256Of(oldFile.begin(), oldFile.size());
  header.newSize = newFile.size();
  header.newSha256 = Sha256Of(newFile.begin(), newFile.size());

  const std::vector<Entry> entries =
      FindEntries(oldFile.begin(), static_cast<std::int64_t>(oldFile.size()), newFile.begin(),
                  static_cast<std::int64_t>(newFile.size()));

  delta.resize(kHeaderBytes);
  {
    BlockWriter writer(oldFile.begin(), oldFile.size(), newFile.begin(), delta, header, counts);
    for (const Entry& entry : entries) writer.Add(entry);
    writer.Flush();
  }
  WriteHeader(header, delta.data());
  return EncodeStatus::kOk;
}

}  // namespace delta
