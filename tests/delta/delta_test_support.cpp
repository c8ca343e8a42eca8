#include "tests/delta/delta_test_support.h"

#include <algorithm>
#include <memory>

namespace delta_test {
namespace {

struct Generator {
  std::uint32_t state;
  std::uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

void PutRel32(Bytes& code, std::size_t at, std::int64_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) code[at + 1 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Where each call of CodeWithCalls is, and its target.
struct Call {
  std::size_t at;
  std::size_t target;
};

Bytes CodeAndCalls(std::size_t size, std::uint32_t seed, std::vector<Call>& calls) {
  Generator g{seed};
  Bytes code(size);
  std::size_t i = 0;
  while (i < size) {
    const std::uint32_t r = g.Next();
    if (r % 16 == 0 && i + 5 <= size) {
      code[i] = (r & 0x100) ? 0xE8 : 0xE9;
      calls.push_back({i, static_cast<std::size_t>(g.Next()) % size});
      i += 5;
      continue;
    }
    // An ordinary instruction of 1 to 6 bytes from a small repertoire, as
    // compilers repeat the same few.
    static const std::uint8_t kOps[][6] = {{0x55}, {0x8B, 0xEC}, {0x83, 0xEC, 0x10}, {0x8B, 0x45, 0x08},
                                           {0x89, 0x45, 0xFC}, {0xC3}, {0x33, 0xC0}, {0x6A, 0x00},
                                           {0x8D, 0x4D, 0xF0}, {0xC7, 0x45, 0xF8, 0x01, 0x00, 0x00}};
    static const std::size_t kLengths[] = {1, 2, 3, 3, 3, 1, 2, 2, 3, 6};
    const std::size_t op = (r >> 4) % 10;
    for (std::size_t k = 0; k < kLengths[op] && i < size; ++k) code[i++] = kOps[op][k];
  }
  return code;
}

}  // namespace

Bytes RandomBytes(std::size_t size, std::uint32_t seed) {
  Generator g{seed};
  Bytes bytes(size);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(g.Next());
  return bytes;
}

Bytes TextBytes(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"file", "the", "patch", "old", "new", "version", "folder", "copy",
                                       "drive", "entry", "size", "digest", "block", "stream", "of", "and"};
  Generator g{seed};
  Bytes bytes;
  while (bytes.size() < size) {
    const std::string word = kWords[g.Next() % 16];
    bytes.insert(bytes.end(), word.begin(), word.end());
    bytes.push_back(g.Next() % 9 == 0 ? '\n' : ' ');
  }
  bytes.resize(size);
  return bytes;
}

Bytes CodeWithCalls(std::size_t size, std::uint32_t seed) {
  std::vector<Call> calls;
  Bytes code = CodeAndCalls(size, seed, calls);
  for (const Call& call : calls) {
    PutRel32(code, call.at, static_cast<std::int64_t>(call.target) - static_cast<std::int64_t>(call.at + 5));
  }
  return code;
}

Bytes CodeWithCallsShifted(std::size_t size, std::uint32_t seed, std::size_t at, std::size_t inserted) {
  std::vector<Call> calls;
  Bytes code = CodeAndCalls(size, seed, calls);
  Bytes filler = RandomBytes(inserted, seed ^ 0x5A5A5A5Au);
  auto moved = [&](std::size_t position) { return position >= at ? position + inserted : position; };
  for (const Call& call : calls) {
    // Calls are never split by the insertion point in these tests' use.
    PutRel32(code, call.at,
             static_cast<std::int64_t>(moved(call.target)) - static_cast<std::int64_t>(moved(call.at) + 5));
  }
  code.insert(code.begin() + static_cast<std::ptrdiff_t>(at), filler.begin(), filler.end());
  return code;
}

delta::DecodeExpectations OldSizeOnly(const Bytes& old) {
  delta::DecodeExpectations expect;
  expect.oldSize = old.size();
  return expect;
}

Decoded Decode(const Bytes& old, const Bytes& deltaBytes, const delta::DecodeExpectations& expect,
               const DecodeRun& run) {
  Decoded result{};
  std::size_t deltaPos = 0;
  std::size_t readNumber = 0;
  auto readOld = [&](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    ++result.oldReads;
    if (offset > old.size() || size > old.size() - offset) {
      result.oldReadOutside = true;
      return false;
    }
    if (run.failOldReads) return false;
    std::copy(old.begin() + static_cast<std::ptrdiff_t>(offset),
              old.begin() + static_cast<std::ptrdiff_t>(offset + size), data);
    return true;
  };
  auto readDelta = [&](std::uint8_t* data, std::size_t capacity, std::size_t& got) {
    if (run.failDeltaReads) return false;
    std::size_t limit = run.deltaReadLimit;
    if (run.varyDeltaReads) limit = 1 + (readNumber++ % run.deltaReadLimit);
    got = std::min({capacity, limit, deltaBytes.size() - deltaPos});
    std::copy(deltaBytes.begin() + static_cast<std::ptrdiff_t>(deltaPos),
              deltaBytes.begin() + static_cast<std::ptrdiff_t>(deltaPos + got), data);
    deltaPos += got;
    return true;
  };
  auto writeNew = [&](const std::uint8_t* data, std::size_t size) {
    if (run.failWrites) return false;
    result.made.insert(result.made.end(), data, data + size);
    return true;
  };
  delta::DecodeIo io{readOld, readDelta, writeNew};
  auto scratch = std::make_unique<std::uint8_t[]>(run.scratchBytes);
  const delta::DecodeResult decoded = delta::DecodeDelta(expect, io, Span<std::uint8_t>(scratch.get(), run.scratchBytes));
  result.status = decoded.status;
  result.newBytesWritten = decoded.newBytesWritten;
  return result;
}

Bytes Varint(std::uint64_t value) {
  std::uint8_t bytes[delta::kMaxVarintBytes];
  return Bytes(bytes, bytes + delta::WriteVarint(value, bytes));
}

Bytes HandDelta(std::uint64_t oldSize, std::uint64_t newSize, const Sha256Digest& newSha256,
                const std::vector<HandBlock>& blocks) {
  delta::Header header;
  header.oldSize = oldSize;
  header.newSize = newSize;
  header.newSha256 = newSha256;
  Bytes body;
  for (const HandBlock& block : blocks) {
    Bytes control;
    for (const HandEntry& entry : block.entries) {
      for (std::uint64_t value : {entry.copy, entry.extra, delta::ZigZag(entry.seek)}) {
        const Bytes v = Varint(value);
        control.insert(control.end(), v.begin(), v.end());
      }
    }
    delta::BlockHeader blockHeader;
    blockHeader.controlBytes = static_cast<std::uint32_t>(control.size());
    blockHeader.diffBytes = static_cast<std::uint32_t>(block.diffRuns.size());
    blockHeader.extraBytes = static_cast<std::uint32_t>(block.extra.size());
    blockHeader.newBytes = block.newBytes;
    std::uint8_t bytes[delta::kBlockHeaderBytes];
    delta::WriteBlockHeader(blockHeader, bytes);
    body.insert(body.end(), bytes, bytes + sizeof bytes);
    body.insert(body.end(), control.begin(), control.end());
    body.insert(body.end(), block.diffRuns.begin(), block.diffRuns.end());
    body.insert(body.end(), block.extra.begin(), block.extra.end());
    header.controlBytes += control.size();
    header.diffBytes += block.diffRuns.size();
    header.extraBytes += block.extra.size();
  }
  Bytes delta(delta::kHeaderBytes);
  delta::WriteHeader(header, delta.data());
  delta.insert(delta.end(), body.begin(), body.end());
  return delta;
}

}  // namespace delta_test
