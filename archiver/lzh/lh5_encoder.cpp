#include "archiver/lzh/lh5_encoder.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "archiver/lzh/lh5_block.h"
#include "archiver/lzh/lh5_match_finder.h"
#include "archiver/lzh/lh5_parse.h"
#include "archiver/lzh/lh5_prices.h"
#include "archiver/lzh/worker_threads.h"

// The encoder works on segments of up to 65535 bytes (so no block can hold
// more symbols than its 16-bit count allows). Each segment is coded on its
// own, with the 8 KiB before it as history only, so that several segments can
// be coded at once on several threads and the output stays the same whatever
// their number. For each segment it
//  1. finds every position's matches once (binary trees, nearest distance per
//     length), after inserting the history;
//  2. parses the segment by forward dynamic programming over the bit prices of
//     literals and matches, priced by the statistics of a greedy parse (or,
//     where those mislead, of a parse under rough prices);
//  3. splits the symbols into blocks where separate codes pay for their tables
//     (adjacent pieces merged greedily while merging saves bits);
//  4. parses each block up to three more times, priced in turn by its own
//     statistics and its own codes, and keeps the cheapest parse; a round
//     that gains less than 0.01 % is the last (blocks on the threads that
//     the segments leave free).
// A segment that does not compress at all goes out as one block as parsed:
// the entry will be stored anyway.

namespace lzh {
namespace {

constexpr std::size_t kSegment = kLh5MaxBlockSymbols;
// Segments coded at once at most: each thread's working memory is about 1 to
// 2 MiB.
constexpr unsigned kMaxThreads = 4;
// Where a segment's first byte sits in its finder's positions: its history
// (one window) lies above 0, which means "none" to the finder.
std::uint32_t SegmentOrigin(const LzhShape& shape) { return 2 * static_cast<std::uint32_t>(shape.Window()); }
constexpr int kMatchDepth = 16;
// How deep the window before a segment goes into its finder's tree: as deep
// as the segment's own bytes for lh5's 8 KiB; for lh7's 64 KiB, as many
// positions as the segment itself holds, 4 nodes deep (fully, they cost as
// much as the segment's own search: 4 takes about a tenth off lh7's time for
// 0.3 % more bytes, by scripts/bench_archive.sh).
int HistoryDepth(const LzhShape& shape) { return shape.windowBits > kLh5WindowBits ? 4 : kMatchDepth; }
constexpr std::size_t kMaxMatchesKept = 8;
// A match of the greatest length is taken as it is: the positions it covers
// get no matches of their own (long runs would otherwise cost 256 price
// updates per byte). Shorter ones leave the parse its choice of where to cut.
constexpr std::size_t kNiceLength = kLh5MaxMatch;
constexpr std::size_t kPieceSymbols = 256;
constexpr std::size_t kMaxPieces = 64;  // a segment's merging stays cheap
constexpr int kBlockRounds = 3;

struct Block {
  std::size_t begin;  // byte offsets in the segment
  std::size_t end;
  Lh5Frequencies freq;
  std::uint64_t bits;
};

std::uint64_t CostOf(const Lh5Frequencies& freq, const LzhShape& shape) {
  Lh5BlockCode code;
  BuildBlockCode(freq, code, true, shape);
  return BlockBits(freq, code);
}


// One thread's parse buffers.
struct ParseWork {
  Lh5ParseWork buffers;
  std::vector<Lh5Symbol> parsed;
};

// A block as it goes out: its codes and its symbols.
struct CodedBlock {
  Lh5BlockCode code;
  std::vector<Lh5Symbol> symbols;
};

// Runs work(k, lane) for k = 0 .. count - 1 on up to `threads` threads, each
// taking the next k as it finishes one (pieces of work differ in size); lane
// is which thread runs it (0 .. threads - 1), for its scratch buffers. The
// results do not depend on how many threads there are.
template <typename Work>
void RunParallel(std::size_t count, unsigned threads, const Work& work) {
  const std::size_t lanes = std::max<std::size_t>(1, std::min<std::size_t>(threads, count));
  std::atomic<std::size_t> next{0};
  auto lane = [&](unsigned index) {
    for (std::size_t k = next++; k < count; k = next++) work(k, index);
  };
  RunLanes(static_cast<unsigned>(lanes), lane);
}

// Codes one segment into blocks: their codes and their symbols.
struct SegmentCoder {
  explicit SegmentCoder(const LzhShape& method) : shape(method), finder(kMatchDepth, method.windowBits) {}

  std::uint64_t CostOf(const Lh5Frequencies& freq) const { return lzh::CostOf(freq, shape); }

  LzhShape shape;

  Lh5MatchFinder finder;
  const std::uint8_t* data = nullptr;  // the segment's first byte
  std::size_t available = 0;           // bytes readable from data on

  std::vector<std::uint32_t> matchBegin;
  std::vector<Lh5Match> matchList;
  std::vector<Lh5Symbol> symbols;
  std::vector<Block> blocks;
  std::vector<ParseWork> works;  // one per thread
  Lh5Match found[kLh5MaxMatch];
  std::vector<CodedBlock> coded;  // the result, in order

  void FindMatches(std::size_t n) {
    matchBegin.assign(n + 1, 0);
    matchList.clear();
    const std::uint8_t* base = data;
    const std::uint32_t position = SegmentOrigin(shape);
    std::size_t i = 0;
    while (i < n) {
      matchBegin[i] = static_cast<std::uint32_t>(matchList.size());
      if (i + 8 < n) finder.Prefetch(base + i + 4);
      const std::size_t count = finder.Find(base + i, position + static_cast<std::uint32_t>(i), available - i, found);
      const std::size_t room = n - i;  // matches stay inside the segment
      std::size_t kept = 0;
      std::size_t first = count > kMaxMatchesKept ? count - kMaxMatchesKept : 0;
      for (std::size_t k = first; k < count; ++k) {
        Lh5Match m = found[k];
        if (m.length > room) m.length = static_cast<std::uint16_t>(room);
        if (m.length < kLh5MinMatch) break;
        matchList.push_back(m);
        ++kept;
        if (m.length == room) break;
      }
      ++i;
      if (kept > 0 && matchList.back().length >= kNiceLength) {
        const std::size_t skipTo = i - 1 + matchList.back().length;
        for (; i < skipTo; ++i) {
          matchBegin[i] = static_cast<std::uint32_t>(matchList.size());
          finder.Skip(base + i, position + static_cast<std::uint32_t>(i), available - i);
        }
      }
    }
    matchBegin[n] = static_cast<std::uint32_t>(matchList.size());
  }

  // The cheapest symbols for bytes [from, to) of the segment under prices p.
  void Parse(std::size_t from, std::size_t to, const Lh5Prices& p, std::vector<Lh5Symbol>& out, ParseWork& w) const {
    ParseCheapest(data + from, to - from, matchBegin.data() + from, matchList.data(), p, w.buffers, out);
  }

  // The symbol statistics of a greedy parse (the longest match at each
  // byte, looking one byte ahead for a longer one): a cheap first guess at
  // the prices.
  Lh5Frequencies GreedyFrequencies(std::size_t n) const {
    Lh5Frequencies freq;
    auto longest = [&](std::size_t i) -> Lh5Match {
      if (matchBegin[i] == matchBegin[i + 1]) return Lh5Match{0, 0};
      Lh5Match m = matchList[matchBegin[i + 1] - 1];
      if (m.length > n - i) m.length = static_cast<std::uint16_t>(n - i);
      return m;
    };
    std::size_t i = 0;
    while (i < n) {
      const Lh5Match m = longest(i);
      if (m.length < kLh5MinMatch || (i + 1 < n && longest(i + 1).length > m.length)) {
        freq.Add(Lh5Symbol{data[i], 0});
        ++i;
        continue;
      }
      freq.Add(Lh5Symbol{static_cast<std::uint16_t>(256 + m.length - kLh5MinMatch), m.distanceLess1});
      i += m.length;
    }
    return freq;
  }

  static Lh5Frequencies FrequenciesOf(const Lh5Symbol* s, std::size_t count) {
    Lh5Frequencies freq;
    for (std::size_t i = 0; i < count; ++i) freq.Add(s[i]);
    return freq;
  }

  // Pieces of the parse, merged while one code for two neighbours costs less
  // than two: each step merges the pair that saves the most.
  void SplitBlocks() {
    blocks.clear();
    const std::size_t piece = std::max(kPieceSymbols, symbols.size() / kMaxPieces);
    std::size_t offset = 0;
    for (std::size_t i = 0; i < symbols.size(); i += piece) {
      const std::size_t count = std::min(piece, symbols.size() - i);
      blocks.emplace_back();
      Block& b = blocks.back();
      b.begin = offset;
      for (std::size_t k = 0; k < count; ++k) {
        b.freq.Add(symbols[i + k]);
        offset += SymbolLength(symbols[i + k]);
      }
      b.end = offset;
      b.bits = CostOf(b.freq);
    }
    const std::size_t count = blocks.size();
    std::vector<std::size_t> next(count);
    std::vector<std::size_t> previous(count);
    std::vector<std::int64_t> saving(count, 0);
    std::vector<std::uint64_t> mergedBits(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
      next[i] = i + 1;
      previous[i] = i - 1;  // wraps for the first: never read
    }
    Lh5Frequencies both;
    auto evaluate = [&](std::size_t i) {
      both = blocks[i].freq;
      both.Add(blocks[next[i]].freq);
      mergedBits[i] = CostOf(both);
      saving[i] = static_cast<std::int64_t>(blocks[i].bits + blocks[next[i]].bits) -
                  static_cast<std::int64_t>(mergedBits[i]);
    };
    for (std::size_t i = 0; i + 1 < count; ++i) evaluate(i);
    for (;;) {
      std::size_t best = count;
      for (std::size_t i = 0; i < count && next[i] <= count; i = next[i]) {
        if (next[i] < count && saving[i] > 0 && (best == count || saving[i] > saving[best])) best = i;
      }
      if (best == count) break;
      const std::size_t gone = next[best];
      blocks[best].freq.Add(blocks[gone].freq);
      blocks[best].end = blocks[gone].end;
      blocks[best].bits = mergedBits[best];
      next[best] = next[gone];
      if (next[best] < count) {
        previous[next[best]] = best;
        evaluate(best);
      }
      if (best > 0) evaluate(previous[best]);
      blocks[gone].end = blocks[gone].begin;  // marks it merged
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (blocks[i].end > blocks[i].begin) {
        if (kept != i) blocks[kept] = blocks[i];
        ++kept;
      }
    }
    blocks.resize(kept);
  }

  // Parses block k up to kBlockRounds times, priced in turn by its own
  // statistics and its own codes, and keeps the cheapest parse (its bits
  // counted exactly) with its codes. Rounds stop early once one gains less
  // than a ten-thousandth of the block's bits.
  void CodeBlock(std::size_t k, ParseWork& w) {
    const Block& b = blocks[k];
    CodedBlock& out = coded[k];
    Lh5Prices p;
    PricesOfFrequencies(b.freq, p);
    Lh5BlockCode code;
    Lh5Frequencies bestFrequencies;
    std::uint64_t bestBits = ~std::uint64_t{0};
    for (int round = 0; round < kBlockRounds; ++round) {
      w.parsed.clear();
      Parse(b.begin, b.end, p, w.parsed, w);
      const Lh5Frequencies freq = FrequenciesOf(w.parsed.data(), w.parsed.size());
      BuildBlockCode(freq, code, true, shape);
      const std::uint64_t total = BlockBits(freq, code);
      if (total >= bestBits) break;
      const bool small = bestBits - total < bestBits / 10000;
      bestBits = total;
      out.symbols.swap(w.parsed);
      bestFrequencies = freq;
      if (small) break;
      if (round % 2 == 0) {
        PricesOfFrequencies(freq, p);
      } else {
        PricesOfCode(code, p);
      }
    }
    BuildBlockCode(bestFrequencies, out.code, false, shape);
  }

  // Codes the n bytes at segmentData (history bytes before it are the
  // window; readable bytes from it on) into coded.
  // Codes the blocks on up to `threads` threads.
  void Encode(const std::uint8_t* segmentData, std::size_t history, std::size_t n, std::size_t readable,
              unsigned threads) {
    data = segmentData;
    available = readable;
    works.resize(std::max(1u, threads));
    finder.Reset();
    for (std::size_t back = history; back > 0; --back) {
      finder.Skip(data - back, SegmentOrigin(shape) - static_cast<std::uint32_t>(back), available + back,
                  HistoryDepth(shape));
    }
    FindMatches(n);
    Lh5Prices p;
    symbols.clear();
    // Incompressible (the entry will be stored): one block as parsed, without
    // the work that could only shave bits off it.
    auto storedAnyway = [&](const Lh5Frequencies& freq) {
      if (CostOf(freq) < 8 * static_cast<std::uint64_t>(n)) return false;
      coded.resize(1);
      BuildBlockCode(freq, coded[0].code, false, shape);
      coded[0].symbols.swap(symbols);
      return true;
    };
    // The first prices from the statistics of a greedy parse, unless its
    // matches cost more than literals alone would (many short matches far
    // back in data of few byte values): then from a parse under rough prices.
    // Where neither shrinks the segment, it goes out as literals unparsed.
    const Lh5Frequencies greedy = GreedyFrequencies(n);
    Lh5Frequencies literals;
    for (std::size_t i = 0; i < n; ++i) ++literals.code[data[i]];
    const std::uint64_t greedyBits = CostOf(greedy);
    const std::uint64_t literalBits = CostOf(literals);
    if (literalBits < greedyBits && literalBits >= 8 * static_cast<std::uint64_t>(n)) {
      for (std::size_t i = 0; i < n; ++i) symbols.push_back(Lh5Symbol{data[i], 0});
      storedAnyway(literals);
      return;
    }
    if (greedyBits <= literalBits) {
      PricesOfFrequencies(greedy, p);
    } else {
      FirstPrices(data, n, p);
      Parse(0, n, p, symbols, works[0]);
      const Lh5Frequencies rough = FrequenciesOf(symbols.data(), symbols.size());
      if (storedAnyway(rough)) return;
      PricesOfFrequencies(rough, p);
    }
    symbols.clear();
    Parse(0, n, p, symbols, works[0]);
    if (storedAnyway(FrequenciesOf(symbols.data(), symbols.size()))) return;
    SplitBlocks();
    coded.resize(blocks.size());
    RunParallel(blocks.size(), threads, [this](std::size_t k, std::size_t lane) { CodeBlock(k, works[lane]); });
  }
};

}  // namespace

struct Lh5Encoder::State {
  State(ByteSink& out, const LzhShape& method, unsigned threadCount)
      : shape(method),
        window(method.Window()),
        bits(out),
        threads(std::max(1u, std::min(threadCount, kMaxThreads))),
        batch(threads == 1 ? 1 : std::min(kMaxThreads, 2 * threads)),
        capacity(window + (batch + 1) * kSegment + kLh5MaxMatch) {}

  LzhShape shape;
  std::size_t window;
  BitWriter bits;
  unsigned threads;
  // Segments coded at once: with more segments than threads, a thread that
  // finishes its segment early takes another instead of waiting for the
  // slowest (at most four: each segment coder holds 1 to 2 MiB).
  unsigned batch;
  // Both grow as the input needs them: a small file costs little to set up.
  std::size_t capacity;
  std::vector<std::uint8_t> buffer;
  std::vector<std::unique_ptr<SegmentCoder>> coders;
  std::size_t cursor = 0;  // next byte to encode
  std::size_t end = 0;     // bytes in the buffer
  std::size_t start = 0;   // bytes of the input before buffer[0]

  // Codes up to `threads` segments from the cursor at once (the threads
  // shared among them, for their blocks), then writes them in order.
  void EncodeSegments(std::size_t count) {
    const unsigned each = std::max(1u, threads / static_cast<unsigned>(count));
    while (coders.size() < count) coders.push_back(std::make_unique<SegmentCoder>(shape));
    RunParallel(count, threads, [this, each](std::size_t k, std::size_t) {
      const std::size_t at = cursor + k * kSegment;
      const std::size_t history = std::min(start + at, window);
      coders[k]->Encode(buffer.data() + at, history, std::min(kSegment, end - at), end - at, each);
    });
    for (std::size_t k = 0; k < count; ++k) {
      for (const CodedBlock& b : coders[k]->coded) WriteBlock(bits, b.code, b.symbols.data(), b.symbols.size());
      cursor += std::min(kSegment, end - cursor);
    }
  }

  // Keeps the window before the cursor and moves it to the buffer's start.
  void Slide() {
    if (cursor <= window) return;
    const std::size_t drop = cursor - window;
    std::memmove(buffer.data(), buffer.data() + drop, end - drop);
    cursor -= drop;
    end -= drop;
    start += drop;
  }
};

Lh5Encoder::Lh5Encoder(ByteSink& out) : Lh5Encoder(out, LzhMethod::kLh5) {}
Lh5Encoder::Lh5Encoder(ByteSink& out, unsigned threads) : Lh5Encoder(out, LzhMethod::kLh5, threads) {}
Lh5Encoder::Lh5Encoder(ByteSink& out, LzhMethod method) : Lh5Encoder(out, method, UsableCores()) {}
Lh5Encoder::Lh5Encoder(ByteSink& out, LzhMethod method, unsigned threads)
    : state_(std::make_unique<State>(out, method == LzhMethod::kLh7 ? kLh7Shape : kLh5Shape, threads)) {}
Lh5Encoder::~Lh5Encoder() = default;

bool Lh5Encoder::Write(const std::uint8_t* data, std::size_t size) {
  State& s = *state_;
  while (size > 0 && s.bits.ok()) {
    if (s.end == s.buffer.size()) {
      if (s.buffer.size() < s.capacity) {
        s.buffer.resize(std::min(s.capacity, std::max(2 * s.buffer.size(), s.end + size)));
      } else {
        s.Slide();
      }
    }
    const std::size_t n = std::min(s.buffer.size() - s.end, size);
    std::memcpy(s.buffer.data() + s.end, data, n);
    s.end += n;
    data += n;
    size -= n;
    // A segment is encoded once the bytes after it are in too, so that its
    // matches have their full lookahead.
    while (s.end - s.cursor >= s.batch * kSegment + kLh5MaxMatch) s.EncodeSegments(s.batch);
  }
  return s.bits.ok();
}

bool Lh5Encoder::Finish() {
  State& s = *state_;
  while (s.cursor < s.end) {
    s.EncodeSegments(std::min<std::size_t>(s.batch, (s.end - s.cursor + kSegment - 1) / kSegment));
  }
  return s.bits.Finish();
}

std::uint64_t Lh5Encoder::PackedSize() const { return state_->bits.written(); }

}  // namespace lzh
