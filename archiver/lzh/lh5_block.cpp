#include "archiver/lzh/lh5_block.h"

#include <algorithm>

#include "archiver/lzh/huffman_code.h"

namespace lzh {
namespace {

constexpr int kMaxCodeLength = 16;
constexpr int kPreCountBits = 5;
constexpr int kCodeCountBits = 9;

int StepExtraBits(int preSymbol) { return preSymbol == 1 ? 4 : preSymbol == 2 ? kCodeCountBits : 0; }

// Every step covers at least one code length, so the step arrays, sized for kLh5CodeCount entries,
// cannot overflow.
void AddStep(Lh5BlockCode& code, int symbol, int extra) {
  code.stepSymbol[code.stepCount] = static_cast<std::uint8_t>(symbol);
  code.stepExtra[code.stepCount] = static_cast<std::uint16_t>(extra);
  ++code.stepCount;
}

// The run coding of the first n code lengths. A run of zeros goes out as
// single zeros (pre-code 0), runs of 3 to 18 (1) and runs of 20 to 531 (2),
// mixed for the fewest bits under the pre-code lengths `pre` (a symbol the
// pre-code lacks priced at `unused`); without pre, the plain greedy choice.
void PlanSteps(const std::uint8_t* lengths, int n, const std::uint8_t* pre, int unused, Lh5BlockCode& code) {
  code.stepCount = 0;
  int i = 0;
  while (i < n) {
    const int k = lengths[i++];
    if (k != 0) {
      // Lengths 1 to 16 become pre-code symbols 3 to 18, since 0 to 2 are taken by the zero runs.
      AddStep(code, k + 2, 0);
      continue;
    }
    int zeros = 1;
    while (i < n && lengths[i] == 0) {
      ++i;
      ++zeros;
    }
    if (pre == nullptr) {
      if (zeros <= 2) {
        for (int z = 0; z < zeros; ++z) AddStep(code, 0, 0);
      } else if (zeros <= 18) {
        AddStep(code, 1, zeros - 3);
      } else if (zeros == 19) {
        // 19 zeros are too many for one short run and too few for a long one, so they go out as a
        // single zero and a run of 18 (extra value 15).
        AddStep(code, 0, 0);
        AddStep(code, 1, 15);
      } else {
        AddStep(code, 2, zeros - 20);
      }
      continue;
    }
    // cost[j]: the fewest bits for j zeros; take[j]: the run that ends them.
    int price[3];
    // Every run of one kind costs the same whatever its length. With prices 3, 6 and 14, 20 zeros
    // cost 14 bits as one long run but 12 as a run of 18 and two single zeros, which the search
    // below finds.
    for (int s = 0; s < 3; ++s) price[s] = (pre[s] ? pre[s] : unused) + StepExtraBits(s);
    std::uint32_t cost[kLh5CodeCount + 1];
    std::uint16_t take[kLh5CodeCount + 1];
    cost[0] = 0;
    std::uint32_t prefixBest = ~0u;  // the least cost[0 .. j - 20]
    int prefixAt = 0;
    for (int j = 1; j <= zeros; ++j) {
      cost[j] = cost[j - 1] + static_cast<std::uint32_t>(price[0]);
      take[j] = 1;
      for (int r = 3; r <= 18 && r <= j; ++r) {
        const std::uint32_t c = cost[j - r] + static_cast<std::uint32_t>(price[1]);
        if (c < cost[j]) {
          cost[j] = c;
          take[j] = static_cast<std::uint16_t>(r);
        }
      }
      if (j >= 20) {
        // A long run has one price, so only the cheapest prefix at least 20 zeros back matters,
        // and a running minimum saves an inner loop. The strict comparison keeps the earliest
        // prefix on a tie, which gives the longest run.
        if (cost[j - 20] < prefixBest) {
          prefixBest = cost[j - 20];
          prefixAt = j - 20;
        }
        const std::uint32_t c = prefixBest + static_cast<std::uint32_t>(price[2]);
        if (j - prefixAt <= 531 && c < cost[j]) {
          cost[j] = c;
          take[j] = static_cast<std::uint16_t>(j - prefixAt);
        }
      }
    }
    int runs[kLh5CodeCount];
    int count = 0;
    // Walking back from the end yields the last run first, so the loop below empties the list from
    // its top. The values in take are 1, 3 to 18, or 20 and up, so a run of 2 or 19 cannot reach
    // it.
    for (int j = zeros; j > 0; j -= take[j]) runs[count++] = take[j];
    while (count > 0) {
      const int r = runs[--count];
      if (r == 1) {
        AddStep(code, 0, 0);
      } else if (r <= 18) {
        AddStep(code, 1, r - 3);
      } else {
        AddStep(code, 2, r - 20);
      }
    }
  }
}

// One past the last nonzero length, or 0 if there is none. The tables store this count and leave
// out the zeros after it.
int UsedCount(const std::uint8_t* lengths, int count) {
  int n = count;
  while (n > 0 && lengths[n - 1] == 0) --n;
  return n;
}

// Returns the one used symbol, -1 when none is used and -2 when several are. Callers turn -2 into
// the -1 that the block code's fields use for a real tree.
int OnlyUsed(const std::uint32_t* freq, int count) {
  int only = -1;
  for (int i = 0; i < count; ++i) {
    if (freq[i] == 0) continue;
    if (only >= 0) return -2;
    only = i;
  }
  return only;
}

// A length in the pre-code or position table: 3 bits, 7 and up as 7 followed
// by one 1 bit per step and a 0.
int SmallLengthBits(int k) { return k <= 6 ? 3 : 3 + (k - 6); }

void PutSmallLength(BitWriter& out, int k) {
  if (k <= 6) {
    out.Put(3, static_cast<std::uint32_t>(k));
  } else {
    out.Put(3, 7);
    // Gives k - 7 ones and a closing zero: k = 9 writes 111, then 110, six bits in all as
    // SmallLengthBits counts them.
    out.Put(k - 6, (1u << (k - 6)) - 2);
  }
}

// The pre-code's table has a 2-bit count of zeros after its third length.
std::uint64_t SmallTableBits(const std::uint8_t* lengths, int count, int countBits, bool zerosAfterThird) {
  const int n = UsedCount(lengths, count);
  std::uint64_t bits = static_cast<std::uint64_t>(countBits);
  int i = 0;
  while (i < n) {
    bits += static_cast<std::uint64_t>(SmallLengthBits(lengths[i++]));
    // Reached once at most, right after the third length, and also when n is exactly 3, where the
    // count is 0. Stopping at index 6 keeps the count within 0 to 3, which fits its 2 bits.
    if (zerosAfterThird && i == 3) {
      while (i < n && i < 6 && lengths[i] == 0) ++i;
      bits += 2;
    }
  }
  return bits;
}

void PutSmallTable(BitWriter& out, const std::uint8_t* lengths, int count, int countBits, bool zerosAfterThird) {
  const int n = UsedCount(lengths, count);
  out.Put(countBits, static_cast<std::uint32_t>(n));
  int i = 0;
  while (i < n) {
    PutSmallLength(out, lengths[i++]);
    if (zerosAfterThird && i == 3) {
      const int start = i;
      while (i < n && i < 6 && lengths[i] == 0) ++i;
      out.Put(2, static_cast<std::uint32_t>(i - start));
    }
  }
}

}  // namespace

void Lh5Frequencies::Add(const Lh5Frequencies& other) {
  for (int i = 0; i < kLh5CodeCount; ++i) code[i] += other.code[i];
  for (int i = 0; i < kMaxPositionCount; ++i) position[i] += other.position[i];
}

namespace {

// The pre-code for the steps planned in code, within maxLength.
void BuildPreCode(Lh5BlockCode& code, int maxLength) {
  std::uint32_t preFreq[kLh5PreCodeCount] = {};
  for (int i = 0; i < code.stepCount; ++i) ++preFreq[code.stepSymbol[i]];
  code.singlePre = OnlyUsed(preFreq, kLh5PreCodeCount);
  std::fill(code.preLength, code.preLength + kLh5PreCodeCount, std::uint8_t{0});
  if (code.singlePre < 0) {
    code.singlePre = -1;
    BuildCodeLengths(preFreq, kLh5PreCodeCount, maxLength, code.preLength);
  }
}

// Bits of the pre-code's table and of the steps through it.
std::uint64_t CodeTableBits(const Lh5BlockCode& code) {
  // A lone pre-code symbol is stored as a zero count and the symbol, 5 bits each. Its steps then
  // add only their extra bits, because its length in preLength is 0.
  std::uint64_t bits = code.singlePre >= 0 ? 2 * kPreCountBits
                                           : SmallTableBits(code.preLength, kLh5PreCodeCount, kPreCountBits, true);
  bits += kCodeCountBits;
  for (int i = 0; i < code.stepCount; ++i) {
    bits += static_cast<std::uint64_t>(code.preLength[code.stepSymbol[i]] + StepExtraBits(code.stepSymbol[i]));
  }
  return bits;
}

// The literal/length lengths in code set: the steps and the pre-code that
// write them in the fewest bits found (the greedy run coding, then runs
// chosen under the pre-code that the last choice gave; the pre-code limited to
// 16 bits or to the 6 that its table writes in 3 bits each).
std::uint64_t ChooseCodeTable(Lh5BlockCode& code, bool quick) {
  const int n = UsedCount(code.codeLength, kLh5CodeCount);
  PlanSteps(code.codeLength, n, nullptr, 0, code);
  BuildPreCode(code, kMaxCodeLength);
  std::uint64_t bits = CodeTableBits(code);
  if (quick) return bits;
  // The copy brings codeLength along, which has to be in place when trial replaces code. Planning
  // into trial leaves the best choice so far untouched if the attempt costs more.
  Lh5BlockCode trial = code;
  for (int round = 0; round < 3; ++round) {
    bool better = false;
    for (int limit : {kMaxCodeLength, 6}) {
      // Plans under the best pre-code so far, which the first limit of this same round may just
      // have replaced.
      PlanSteps(code.codeLength, n, code.preLength, 7, trial);
      BuildPreCode(trial, limit);
      const std::uint64_t b = CodeTableBits(trial);
      if (b < bits) {
        bits = b;
        code = trial;
        better = true;
      }
    }
    // Without an improvement the next round would start from the same pre-code and repeat the same
    // trials.
    if (!better) break;
  }
  return bits;
}

void BuildPositionCode(const Lh5Frequencies& freq, Lh5BlockCode& code, int maxLength) {
  const int count = code.shape.positionCount;
  std::fill(code.positionLength, code.positionLength + kMaxPositionCount, std::uint8_t{0});
  code.singlePosition = OnlyUsed(freq.position, count);
  if (code.singlePosition == -1) code.singlePosition = 0;  // no match: any one symbol will do
  if (code.singlePosition < 0) {
    code.singlePosition = -1;
    BuildCodeLengths(freq.position, count, maxLength, code.positionLength);
  }
}

std::uint64_t PositionTableBits(const Lh5BlockCode& code) {
  const int countBits = code.shape.positionCountBits;
  return code.singlePosition >= 0 ? 2 * countBits
                                  : SmallTableBits(code.positionLength, code.shape.positionCount, countBits, false);
}

std::uint64_t PositionBits(const Lh5Frequencies& freq, const Lh5BlockCode& code) {
  std::uint64_t bits = PositionTableBits(code);
  for (int i = 0; i < kMaxPositionCount; ++i) bits += static_cast<std::uint64_t>(freq.position[i]) * code.positionLength[i];
  return bits;
}

std::uint64_t LiteralLengthBits(const Lh5Frequencies& freq, const Lh5BlockCode& code) {
  std::uint64_t bits = 0;
  for (int i = 0; i < kLh5CodeCount; ++i) bits += static_cast<std::uint64_t>(freq.code[i]) * code.codeLength[i];
  return bits;
}

}  // namespace

void BuildBlockCode(const Lh5Frequencies& freq, Lh5BlockCode& code, bool withoutBits, const LzhShape& shape) {
  const bool quick = withoutBits;
  code = Lh5BlockCode{};
  code.shape = shape;
  code.singleCode = OnlyUsed(freq.code, kLh5CodeCount);
  if (code.singleCode < 0) {
    code.singleCode = -1;
    BuildCodeLengths(freq.code, kLh5CodeCount, kMaxCodeLength, code.codeLength);
    std::uint64_t bits = ChooseCodeTable(code, quick) + LiteralLengthBits(freq, code);
    if (!quick) {
      // Shorter limits flatten the rarest codes, which can make the table
      // cheaper by more than the symbols cost.
      Lh5BlockCode trial = code;
      for (int limit : {13, 11}) {
        BuildCodeLengths(freq.code, kLh5CodeCount, limit, trial.codeLength);
        const std::uint64_t b = ChooseCodeTable(trial, false) + LiteralLengthBits(freq, trial);
        if (b < bits) {
          bits = b;
          code = trial;
        }
      }
    }
    if (!withoutBits) {
      BuildCanonicalCodes(code.codeLength, kLh5CodeCount, code.codeBits);
      if (code.singlePre < 0) BuildCanonicalCodes(code.preLength, kLh5PreCodeCount, code.preBits);
    }
  }
  BuildPositionCode(freq, code, kMaxCodeLength);
  if (!quick && code.singlePosition < 0) {
    Lh5BlockCode trial = code;
    BuildPositionCode(freq, trial, 6);
    if (PositionBits(freq, trial) < PositionBits(freq, code)) {
      std::copy(trial.positionLength, trial.positionLength + kMaxPositionCount, code.positionLength);
    }
  }
  if (!withoutBits && code.singlePosition < 0) {
    BuildCanonicalCodes(code.positionLength, shape.positionCount, code.positionBits);
  }
}

std::uint64_t BlockHeaderBits(const Lh5BlockCode& code) {
  std::uint64_t bits = 16;
  if (code.singleCode >= 0) {
    bits += 2 * kPreCountBits + 2 * kCodeCountBits;
  } else {
    bits += CodeTableBits(code);
  }
  return bits + PositionTableBits(code);
}

std::uint64_t BlockBits(const Lh5Frequencies& freq, const Lh5BlockCode& code) {
  std::uint64_t bits = BlockHeaderBits(code);
  for (int i = 0; i < kLh5CodeCount; ++i) {
    bits += static_cast<std::uint64_t>(freq.code[i]) * code.codeLength[i];
  }
  for (int i = 0; i < kMaxPositionCount; ++i) {
    const int extra = i > 1 ? i - 1 : 0;
    bits += static_cast<std::uint64_t>(freq.position[i]) * static_cast<std::uint64_t>(code.positionLength[i] + extra);
  }
  return bits;
}

void WriteBlock(BitWriter& out, const Lh5BlockCode& code, const Lh5Symbol* symbols, std::size_t count) {
  out.Put(16, static_cast<std::uint32_t>(count));
  if (code.singleCode >= 0) {
    out.Put(kPreCountBits, 0);
    out.Put(kPreCountBits, 0);
    out.Put(kCodeCountBits, 0);
    out.Put(kCodeCountBits, static_cast<std::uint32_t>(code.singleCode));
  } else {
    if (code.singlePre >= 0) {
      out.Put(kPreCountBits, 0);
      out.Put(kPreCountBits, static_cast<std::uint32_t>(code.singlePre));
    } else {
      PutSmallTable(out, code.preLength, kLh5PreCodeCount, kPreCountBits, true);
    }
    const int n = UsedCount(code.codeLength, kLh5CodeCount);
    out.Put(kCodeCountBits, static_cast<std::uint32_t>(n));
    for (int i = 0; i < code.stepCount; ++i) {
      const int symbol = code.stepSymbol[i];
      out.Put(code.preLength[symbol], code.preBits[symbol]);
      out.Put(StepExtraBits(symbol), code.stepExtra[i]);
    }
  }
  const int countBits = code.shape.positionCountBits;
  if (code.singlePosition >= 0) {
    out.Put(countBits, 0);
    out.Put(countBits, static_cast<std::uint32_t>(code.singlePosition));
  } else {
    PutSmallTable(out, code.positionLength, code.shape.positionCount, countBits, false);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Lh5Symbol s = symbols[i];
    out.Put(code.codeLength[s.code], code.codeBits[s.code]);
    if (s.code < 256) continue;
    const int p = PositionSymbol(s.distanceLess1);
    out.Put(code.positionLength[p], code.positionBits[p]);
    if (p > 1) out.Put(p - 1, s.distanceLess1);  // the bits below the leading one
  }
}

}  // namespace lzh
