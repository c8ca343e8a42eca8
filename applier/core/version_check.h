// Which of the files found under a pair's old name the package may replace:
// each is a known old version (旧版), already the new file (最新) or a
// version the package does not know (不明), told by size first and by
// SHA-256 only where a size matches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/function_ref.h"
#include "common/version_list.h"

namespace applier {

// kUnknown is zero: a fresh row knows nothing, and a record of rows stays all zero.
enum class FileState : std::uint8_t { kUnknown, kKnownOld, kAlreadyNew };

// Whether any pair of the chosen item knows an old version: only such a
// package asks before it replaces an unknown one.
bool KnowsOldVersions(Span<const PairVersions> pairs);

// Whether a file of this size must be hashed to tell its state: only sizes
// that the package knows are (every other file is unknown unhashed).
bool NeedsContentCheck(const PairVersions& pair, std::uint64_t size);

// The state of a file; its hash is read only when NeedsContentCheck said so.
FileState ClassifyFile(const PairVersions& pair, std::uint64_t size, const Sha256Digest& hash);

// The known old version a file is, for its delta; null when none.
const KnownOldVersion* FindKnownOld(const PairVersions& pair, std::uint64_t size, const Sha256Digest& hash);

// The matches of one pair that become rows, as indexes into the states (the
// walk's order): every known old version; when there is none, the first that
// is not already new; and the first one only when all are already new.
// Returns how many were written to rows (at most rows.size()).
std::size_t ChooseRows(Span<const FileState> states, Span<std::size_t> rows);

}  // namespace applier
