#include "archiver/lzh/lh5_block.h"

#include "archiver/lzh/huffman_code.h"

namespace lzh {
namespace {

constexpr int kMaxCodeLength = 16;
constexpr int kPreCountBits = 5;
constexpr int kCodeCountBits = 9;
constexpr int kPositionCountBits = 4;

// Calls emit(preSymbol, extraBits, extraValue) for each step of the run
// coding of the literal/length code lengths, in order.
template <typename Emit>
void RunCodeLengths(const std::uint8_t* lengths, int n, Emit emit) {
  int i = 0;
  while (i < n) {
    const int k = lengths[i++];
    if (k != 0) {
      emit(k + 2, 0, 0);
      continue;
    }
    int zeros = 1;
    while (i < n && lengths[i] == 0) {
      ++i;
      ++zeros;
    }
    if (zeros <= 2) {
      for (int z = 0; z < zeros; ++z) emit(0, 0, 0);
    } else if (zeros <= 18) {
      emit(1, 4, zeros - 3);
    } else if (zeros == 19) {
      emit(0, 0, 0);
      emit(1, 4, 15);
    } else {
      emit(2, kCodeCountBits, zeros - 20);
    }
  }
}

int UsedCount(const std::uint8_t* lengths, int count) {
  int n = count;
  while (n > 0 && lengths[n - 1] == 0) --n;
  return n;
}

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
  for (int i = 0; i < kLh5PositionCount; ++i) position[i] += other.position[i];
}

void BuildBlockCode(const Lh5Frequencies& freq, Lh5BlockCode& code, bool withoutBits) {
  code = Lh5BlockCode{};
  code.singleCode = OnlyUsed(freq.code, kLh5CodeCount);
  if (code.singleCode < 0) {
    code.singleCode = -1;
    BuildCodeLengths(freq.code, kLh5CodeCount, kMaxCodeLength, code.codeLength);
    if (!withoutBits) BuildCanonicalCodes(code.codeLength, kLh5CodeCount, code.codeBits);
    std::uint32_t preFreq[kLh5PreCodeCount] = {};
    RunCodeLengths(code.codeLength, UsedCount(code.codeLength, kLh5CodeCount),
                   [&](int symbol, int, int) { ++preFreq[symbol]; });
    code.singlePre = OnlyUsed(preFreq, kLh5PreCodeCount);
    if (code.singlePre < 0) {
      code.singlePre = -1;
      BuildCodeLengths(preFreq, kLh5PreCodeCount, kMaxCodeLength, code.preLength);
      if (!withoutBits) BuildCanonicalCodes(code.preLength, kLh5PreCodeCount, code.preBits);
    }
  }
  code.singlePosition = OnlyUsed(freq.position, kLh5PositionCount);
  if (code.singlePosition == -1) code.singlePosition = 0;  // no match: any one symbol will do
  if (code.singlePosition < 0) {
    code.singlePosition = -1;
    BuildCodeLengths(freq.position, kLh5PositionCount, kMaxCodeLength, code.positionLength);
    if (!withoutBits) BuildCanonicalCodes(code.positionLength, kLh5PositionCount, code.positionBits);
  }
}

std::uint64_t BlockHeaderBits(const Lh5BlockCode& code) {
  std::uint64_t bits = 16;
  if (code.singleCode >= 0) {
    bits += 2 * kPreCountBits + 2 * kCodeCountBits;
  } else {
    bits += code.singlePre >= 0 ? 2 * kPreCountBits
                                : SmallTableBits(code.preLength, kLh5PreCodeCount, kPreCountBits, true);
    bits += kCodeCountBits;
    RunCodeLengths(code.codeLength, UsedCount(code.codeLength, kLh5CodeCount),
                   [&](int symbol, int extraBits, int) {
                     bits += static_cast<std::uint64_t>(code.preLength[symbol] + extraBits);
                   });
  }
  bits += code.singlePosition >= 0
              ? 2 * kPositionCountBits
              : SmallTableBits(code.positionLength, kLh5PositionCount, kPositionCountBits, false);
  return bits;
}

std::uint64_t BlockBits(const Lh5Frequencies& freq, const Lh5BlockCode& code) {
  std::uint64_t bits = BlockHeaderBits(code);
  for (int i = 0; i < kLh5CodeCount; ++i) {
    bits += static_cast<std::uint64_t>(freq.code[i]) * code.codeLength[i];
  }
  for (int i = 0; i < kLh5PositionCount; ++i) {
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
    RunCodeLengths(code.codeLength, n, [&](int symbol, int extraBits, int extraValue) {
      out.Put(code.preLength[symbol], code.preBits[symbol]);
      out.Put(extraBits, static_cast<std::uint32_t>(extraValue));
    });
  }
  if (code.singlePosition >= 0) {
    out.Put(kPositionCountBits, 0);
    out.Put(kPositionCountBits, static_cast<std::uint32_t>(code.singlePosition));
  } else {
    PutSmallTable(out, code.positionLength, kLh5PositionCount, kPositionCountBits, false);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Lh5Symbol s = symbols[i];
    out.Put(code.codeLength[s.code], code.codeBits[s.code]);
    if (s.code < 256) continue;
    const int p = PositionSymbol(s.distance);
    out.Put(code.positionLength[p], code.positionBits[p]);
    if (p > 1) out.Put(p - 1, s.distance);  // the bits below the leading one
  }
}

}  // namespace lzh
