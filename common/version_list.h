// The version list a package carries beside its description: for each pair
// of each item, the new file's size and SHA-256 and those of every old
// version the author knows. The authoring tool writes it; the applier reads
// the chosen item's part of it to tell a known old file (to replace) from
// one already new (to leave) and one it does not know (to ask about).
//
// Plain ASCII lines, each ending in CR LF:
//   TVER 1
//   NEW <item> <pair> <size> <sha256>
//   OLD <size> <sha256> [<delta entry>]
// item and pair count from 0 in the description's order; every OLD line
// belongs to the NEW line before it; sizes are decimal, digests 64 lower-case
// hex digits. A delta entry names the package entry that turns that old
// version into the new file. The format is documented in
// docs/version-list.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/description_format.h"
#include "common/fixed_text.h"
#include "common/function_ref.h"
#include "common/sha256.h"

inline constexpr const char* kVersionListFileName = "Tarvelmond.ver";

inline constexpr int kMaxKnownVersions = 32;             // old versions of one pair
inline constexpr std::size_t kVersionListReadLimit = 4 << 20;  // bytes the applier reads
inline constexpr std::size_t kVersionLineLimit = 512;          // bytes of one line, CR LF included
inline constexpr std::size_t kDeltaEntryNameLimit = 64;        // bytes of a delta entry's name

using DeltaEntryName = FixedText<kDeltaEntryNameLimit + 1>;

struct FileVersion {
  std::uint64_t size = 0;
  Sha256Digest hash{};
};

struct KnownOldVersion {
  FileVersion version;
  DeltaEntryName delta;  // empty: the package carries the whole new file
};

// What the package knows of one pair.
struct PairVersions {
  bool listed = false;  // a NEW line named this pair
  FileVersion newFile;
  int oldCount = 0;
  KnownOldVersion olds[kMaxKnownVersions];
};

// The parts of a list, as the reader gives them.
class VersionListSink {
 public:
  // A NEW line; false stops the reading (not an error).
  virtual bool NewFile(int item, int pair, const FileVersion& version) = 0;
  // An OLD line, of the last NEW line's pair.
  virtual bool OldVersion(int item, int pair, const KnownOldVersion& old) = 0;

 protected:
  ~VersionListSink() = default;
};

enum class VersionListError {
  kNone,
  kNoHeader,        // first line not "TVER 1"
  kBadLine,         // unknown key, a field missing, extra text, no CR LF
  kBadNumber,       // not decimal, or out of range
  kBadDigest,       // not 64 lower-case hex digits
  kOldWithoutNew,   // an OLD line before any NEW line
  kTooManyOld,      // more than kMaxKnownVersions for a pair
  kDuplicatePair,   // a pair named twice
  kOutOfOrder,      // pairs not in ascending (item, pair) order
  kTooLong,         // a line over kVersionLineLimit, or the file over kVersionListReadLimit
};

// Reads a whole list. Pairs must come in ascending order, so a duplicate and
// an unordered list are both refused without a table of what was seen.
VersionListError ReadVersionList(std::string_view bytes, VersionListSink& sink);

// The chosen item's pairs into a table indexed by pair; the other items are
// checked but not kept.
VersionListError ReadItemVersions(std::string_view bytes, int item, PairVersions (&pairs)[kMaxPairs]);

// The writer's side (the authoring tool, the command-line builder).
void AppendVersionListHeader(std::string& out);
void AppendNewFileLine(std::string& out, int item, int pair, const FileVersion& version);
void AppendOldVersionLine(std::string& out, const KnownOldVersion& old);
