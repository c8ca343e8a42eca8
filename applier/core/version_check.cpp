#include "applier/core/version_check.h"

namespace applier {

namespace {

bool SameVersion(const FileVersion& known, std::uint64_t size, const Sha256Digest& hash) {
  return known.size == size && known.hash == hash;
}

}  // namespace

bool KnowsOldVersions(Span<const PairVersions> pairs) {
  for (const PairVersions& p : pairs) {
    if (p.oldCount > 0) return true;
  }
  return false;
}

bool NeedsContentCheck(const PairVersions& pair, std::uint64_t size) {
  if (pair.listed && pair.newFile.size == size) return true;
  for (int i = 0; i < pair.oldCount; ++i) {
    if (pair.olds[i].version.size == size) return true;
  }
  return false;
}

const KnownOldVersion* FindKnownOld(const PairVersions& pair, std::uint64_t size, const Sha256Digest& hash) {
  for (int i = 0; i < pair.oldCount; ++i) {
    if (SameVersion(pair.olds[i].version, size, hash)) return &pair.olds[i];
  }
  return nullptr;
}

FileState ClassifyFile(const PairVersions& pair, std::uint64_t size, const Sha256Digest& hash) {
  // The new file first: a version list that names the new bytes among the
  // old ones must not have them replaced by themselves.
  if (pair.listed && SameVersion(pair.newFile, size, hash)) return FileState::kAlreadyNew;
  if (FindKnownOld(pair, size, hash) != nullptr) return FileState::kKnownOld;
  return FileState::kUnknown;
}

std::size_t ChooseRows(Span<const FileState> states, Span<std::size_t> rows) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < states.size() && count < rows.size(); ++i) {
    if (states[i] == FileState::kKnownOld) rows[count++] = i;
  }
  if (count > 0 || states.empty() || rows.empty()) return count;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i] != FileState::kAlreadyNew) {
      rows[0] = i;
      return 1;
    }
  }
  rows[0] = 0;
  return 1;
}

}  // namespace applier
