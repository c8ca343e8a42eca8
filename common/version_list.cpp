#include "common/version_list.h"

#include <cstring>

namespace {

constexpr std::string_view kHeader = "TVER 1";
constexpr std::string_view kNewKey = "NEW ";
constexpr std::string_view kOldKey = "OLD ";

// The first n bytes (all when fewer) and the bytes from `from` (at most the
// size): substr without its range check, which would throw, so that the
// applier carries no exception machinery for it.
std::string_view Head(std::string_view text, std::size_t n) { return {text.data(), n < text.size() ? n : text.size()}; }
std::string_view Tail(std::string_view text, std::size_t from) { return {text.data() + from, text.size() - from}; }

// A cursor over one line's fields, separated by single spaces.
class Fields {
 public:
  explicit Fields(std::string_view line) : rest_(line), more_(!line.empty()) {}

  // False at the end, and for an empty field (two spaces, a trailing one).
  bool Next(std::string_view& field) {
    if (!more_) return false;
    const std::size_t space = rest_.find(' ');
    field = Head(rest_, space);
    more_ = space != std::string_view::npos;
    rest_ = more_ ? Tail(rest_, space + 1) : std::string_view();
    if (field.empty()) more_ = true;  // so AtEnd() refuses the line
    return !field.empty();
  }
  bool AtEnd() const { return !more_; }

 private:
  std::string_view rest_;
  bool more_;
};

bool ParseDecimal(std::string_view text, std::uint64_t limit, std::uint64_t& value) {
  if (text.empty() || text.size() > 20 || (text.size() > 1 && text[0] == '0')) return false;
  std::uint64_t v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const unsigned digit = static_cast<unsigned>(c - '0');
    // v * 10 + digit past 64 bits, against constants: no 64-bit division
    // (the applier then needs no helper from the compiler's library for
    // it) and no overflow arithmetic, which is long on a 32-bit processor.
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    if (v > kMax / 10 || (v == kMax / 10 && digit > kMax % 10)) return false;
    v = v * 10 + digit;
    if (v > limit) return false;
  }
  value = v;
  return true;
}

// A delta entry's name: printable ASCII other than the path and wildcard
// characters; the package check decides the rest.
bool IsDeltaEntryText(std::string_view name) {
  if (name.empty() || name.size() > kDeltaEntryNameLimit) return false;
  for (const char c : name) {
    if (c <= ' ' || c > '~' || std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
  }
  return true;
}

VersionListError ParseVersion(Fields& fields, FileVersion& version) {
  std::string_view size, hash;
  if (!fields.Next(size) || !fields.Next(hash)) return VersionListError::kBadLine;
  if (!ParseDecimal(size, ~std::uint64_t{0}, version.size)) return VersionListError::kBadNumber;
  if (!Sha256FromHex(hash, version.hash)) return VersionListError::kBadDigest;
  return VersionListError::kNone;
}

class ItemTable final : public VersionListSink {
 public:
  ItemTable(int item, PairVersions (&pairs)[kMaxPairs]) : item_(item), pairs_(pairs) {
    for (PairVersions& p : pairs_) p = PairVersions();
  }
  bool NewFile(int item, int pair, const FileVersion& version) override {
    if (item == item_) {
      pairs_[pair].listed = true;
      pairs_[pair].newFile = version;
    }
    return true;
  }
  bool OldVersion(int item, int pair, const KnownOldVersion& old) override {
    if (item == item_) {
      PairVersions& p = pairs_[pair];
      p.olds[p.oldCount++] = old;
    }
    return true;
  }

 private:
  int item_;
  PairVersions (&pairs_)[kMaxPairs];
};

}  // namespace

VersionListError ReadVersionList(std::string_view bytes, VersionListSink& sink) {
  if (bytes.size() > kVersionListReadLimit) return VersionListError::kTooLong;
  int item = -1, pair = -1, olds = 0;
  bool header = false;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n");
    if (end == std::string_view::npos) return bytes.size() >= kVersionLineLimit ? VersionListError::kTooLong
                                                                                : VersionListError::kBadLine;
    if (end + 2 > kVersionLineLimit) return VersionListError::kTooLong;
    const std::string_view line = Head(bytes, end);
    bytes.remove_prefix(end + 2);
    if (!header) {
      if (line != kHeader) return VersionListError::kNoHeader;
      header = true;
      continue;
    }
    const std::string_view key = Head(line, 4);
    Fields fields(Tail(line, key.size()));
    if (key == kNewKey) {
      std::string_view itemText, pairText;
      std::uint64_t i, p;
      if (!fields.Next(itemText) || !fields.Next(pairText)) return VersionListError::kBadLine;
      if (!ParseDecimal(itemText, kMaxItems - 1, i) || !ParseDecimal(pairText, kMaxPairs - 1, p)) {
        return VersionListError::kBadNumber;
      }
      FileVersion version;
      if (const VersionListError e = ParseVersion(fields, version); e != VersionListError::kNone) return e;
      if (!fields.AtEnd()) return VersionListError::kBadLine;
      const int ni = static_cast<int>(i), np = static_cast<int>(p);
      if (ni == item && np == pair) return VersionListError::kDuplicatePair;
      if (ni < item || (ni == item && np < pair)) return VersionListError::kOutOfOrder;
      item = ni;
      pair = np;
      olds = 0;
      if (!sink.NewFile(item, pair, version)) return VersionListError::kNone;
    } else if (key == kOldKey) {
      if (item < 0) return VersionListError::kOldWithoutNew;
      KnownOldVersion old;
      if (const VersionListError e = ParseVersion(fields, old.version); e != VersionListError::kNone) return e;
      std::string_view delta;
      if (fields.Next(delta)) {
        if (!IsDeltaEntryText(delta)) return VersionListError::kBadLine;
        old.delta.Store(delta);
      }
      if (!fields.AtEnd()) return VersionListError::kBadLine;
      if (++olds > kMaxKnownVersions) return VersionListError::kTooManyOld;
      if (!sink.OldVersion(item, pair, old)) return VersionListError::kNone;
    } else {
      return VersionListError::kBadLine;
    }
  }
  return header ? VersionListError::kNone : VersionListError::kNoHeader;
}

VersionListError ReadItemVersions(std::string_view bytes, int item, PairVersions (&pairs)[kMaxPairs]) {
  ItemTable table(item, pairs);
  const VersionListError error = ReadVersionList(bytes, table);
  if (error != VersionListError::kNone) {
    for (PairVersions& p : pairs) p = PairVersions();
  }
  return error;
}

