#include "archiver/lzh/lh5_parse.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace lzh {
namespace {

// Above any real price (a block costs well under 2^31 sixteenths of a bit),
// and positive as a signed number, as the vector comparison needs.
constexpr std::uint32_t kUnreached = 0x7FFFFFFFu;
constexpr std::size_t kWidest = 8;

typedef std::int32_t FourLanes __attribute__((vector_size(16)));
typedef std::int32_t EightLanes __attribute__((vector_size(32)));

// cost[i] is the cheapest price of reaching byte i, step[i] the symbol that
// reaches it there (code above, distance below). A match's lengths are
// relaxed sizeof(Lanes) / 4 at a time; the lanes past its longest length are
// read and written back unchanged, so both arrays have kWidest slots of room
// past the end. Inlined into each width's function, whose target options
// decide the instructions.
template <typename Lanes>
inline __attribute__((always_inline)) void Relax(const std::uint8_t* data, std::size_t n, const std::uint32_t* begin,
                                                 const Lh5Match* matches, const Lh5Prices& p, std::uint32_t* cost,
                                                 std::uint32_t* step) {
  constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(std::int32_t);
  alignas(32) std::uint32_t lengthPrice[kLh5MaxMatch + 1 + kWidest] = {};
  alignas(32) std::uint32_t lengthCode[kLh5MaxMatch + 1 + kWidest] = {};
  for (int l = kLh5MinMatch; l <= kLh5MaxMatch; ++l) {
    const std::uint32_t code = static_cast<std::uint32_t>(256 + l - kLh5MinMatch);
    lengthPrice[l] = p.code[code];
    lengthCode[l] = code << 16;
  }
  Lanes laneIndex;
  for (std::size_t k = 0; k < kLanes; ++k) laneIndex[k] = static_cast<std::int32_t>(k);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t here = cost[i];
    const std::uint8_t literal = data[i];
    const std::uint32_t viaLiteral = here + p.code[literal];
    if (viaLiteral < cost[i + 1]) {
      cost[i + 1] = viaLiteral;
      step[i + 1] = std::uint32_t{literal} << 16;
    }
    std::size_t length = kLh5MinMatch;
    const std::size_t room = n - i;
    std::uint32_t* targetCost = cost + i;
    std::uint32_t* targetStep = step + i;
    for (std::uint32_t k = begin[i]; k < begin[i + 1]; ++k) {
      const Lh5Match m = matches[k];
      const std::size_t longest = std::min<std::size_t>(m.length, room);
      const Lanes terms = Lanes{} + static_cast<std::int32_t>(here + p.position[PositionSymbol(m.distanceLess1)]);
      const Lanes distances = Lanes{} + static_cast<std::int32_t>(m.distanceLess1);
      const Lanes lasts = Lanes{} + static_cast<std::int32_t>(longest);
      for (; length <= longest; length += kLanes) {
        Lanes price;
        Lanes code;
        Lanes oldCost;
        Lanes oldStep;
        std::memcpy(&price, lengthPrice + length, sizeof price);
        std::memcpy(&code, lengthCode + length, sizeof code);
        std::memcpy(&oldCost, targetCost + length, sizeof oldCost);
        std::memcpy(&oldStep, targetStep + length, sizeof oldStep);
        price += terms;
        const Lanes take = (price < oldCost) & (laneIndex + static_cast<std::int32_t>(length) <= lasts);
        const Lanes newCost = (price & take) | (oldCost & ~take);
        const Lanes newStep = ((code | distances) & take) | (oldStep & ~take);
        std::memcpy(targetCost + length, &newCost, sizeof newCost);
        std::memcpy(targetStep + length, &newStep, sizeof newStep);
      }
      length = longest + 1;
    }
  }
}

void RelaxFour(const std::uint8_t* data, std::size_t n, const std::uint32_t* begin, const Lh5Match* matches,
               const Lh5Prices& p, std::uint32_t* cost, std::uint32_t* step) {
  Relax<FourLanes>(data, n, begin, matches, p, cost, step);
}

#if defined(__x86_64__) || defined(__i386__)
#define LH5_EIGHT_LANES_TARGET __attribute__((target("avx2")))
#else
#define LH5_EIGHT_LANES_TARGET
#endif

LH5_EIGHT_LANES_TARGET void RelaxEight(const std::uint8_t* data, std::size_t n, const std::uint32_t* begin,
                                      const Lh5Match* matches, const Lh5Prices& p, std::uint32_t* cost,
                                      std::uint32_t* step) {
  Relax<EightLanes>(data, n, begin, matches, p, cost, step);
}

}  // namespace

bool Lh5CanParseEight() {
#if defined(__x86_64__) || defined(__i386__)
  // AVX2 in the processor, and the operating system saving the wide
  // registers (XGETBV: XMM and YMM state). Asked once, kept in an atomic
  // that is constant-initialised (no guard, whose locks would bring a thread
  // library); not through __builtin_cpu_supports, whose table of every
  // feature costs the DLL 4.7 KiB.
  static std::atomic<int> known{0};  // 0 not asked yet, 1 no, 2 yes
  int answer = known.load(std::memory_order_relaxed);
  if (answer == 0) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    bool yes = false;
    if (__get_cpuid(1, &a, &b, &c, &d) && (c & bit_OSXSAVE) && (c & bit_AVX)) {
      unsigned low = 0, high = 0;
      __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
      yes = (low & 6) == 6 && __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
    }
    answer = yes ? 2 : 1;
    known.store(answer, std::memory_order_relaxed);
  }
  return answer == 2;
#else
  return true;
#endif
}

void ParseCheapest(const std::uint8_t* data, std::size_t n, const std::uint32_t* begin, const Lh5Match* matches,
                   const Lh5Prices& p, Lh5ParseWork& work, std::vector<Lh5Symbol>& out, Lh5ParseWidth width) {
  std::vector<std::uint32_t>& cost = work.cost;
  std::vector<std::uint32_t>& step = work.step;
  cost.assign(n + 1 + kWidest, kUnreached);
  step.resize(n + 1 + kWidest);
  cost[0] = 0;
  const bool eight = width != Lh5ParseWidth::kFour && Lh5CanParseEight();
  (eight ? RelaxEight : RelaxFour)(data, n, begin, matches, p, cost.data(), step.data());
  const std::size_t first = out.size();
  for (std::size_t i = n; i > 0;) {
    const Lh5Symbol s{static_cast<std::uint16_t>(step[i] >> 16), static_cast<std::uint16_t>(step[i])};
    out.push_back(s);
    i -= SymbolLength(s);
  }
  std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

}  // namespace lzh
