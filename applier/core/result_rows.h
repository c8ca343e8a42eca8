// The results of one search, as data: the session holds the rows of each
// pair in pair order (every known old version found, else one row: see
// AddPairRows), the results list shows them, and the transfer and the
// backup read them, never the list's cells.
#pragma once

#include <cstdint>

#include "common/description_format.h"
#include "applier/core/version_check.h"
#include "common/fixed_text.h"
#include "common/function_ref.h"
#include "common/version_list.h"

namespace applier {

constexpr int kResultColumns = 5;  // OldFileName, File Size, Date Time, NewFileName, 状態
// Rows of one item in all, as many as the backup keeps: every pair has its
// row first, and a pair's further known old versions take what is left.
constexpr int kMaxResultRows = kMaxPairs;

struct FileStamp {
  std::uint32_t sizeLow = 0;
  std::uint32_t sizeHigh = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // last write, UTC
};

// Which file a path led to when it was looked at: the volume's serial
// number and the file's index on that volume. The transfer writes only
// where the same path still leads to the same file.
struct FileIdentity {
  std::uint32_t volumeSerial = 0;
  std::uint32_t indexHigh = 0;
  std::uint32_t indexLow = 0;
};
inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volumeSerial == b.volumeSerial && a.indexHigh == b.indexHigh && a.indexLow == b.indexLow;
}

// How a row's new file is had. With a delta entry, the row's old file is a
// known old version and the new file is rebuilt from it and that entry of
// the start folder (applier/win32/delta_source.h), checked against the new
// file's size and SHA-256; without one the whole new file is copied from the
// start folder. Whoever tells the row's state fills it
// (applier/core/version_check.h, FindKnownOld).
struct RowDelta {
  DeltaEntryName entry;  // empty: the whole new file
  Sha256Digest oldHash{};
  FileVersion newFile;
  // The pair's new file comes only as deltas, and this row's old file is no
  // version they fit: it cannot be replaced.
  bool noWholeFile = false;
};

// What the transfer made of a row so far: kRowAlreadyNew and kRowSkipped
// are never copied (a file already new; one of a version the package does
// not know, which the user chose to leave).
enum RowOutcome : std::uint8_t { kRowWaiting, kRowReplaced, kRowFailed, kRowPutBack, kRowAlreadyNew, kRowSkipped };

struct ResultRow {
  int pair = 0;        // whose new file goes over this row's file
  bool found = false;  // an old file is there; the list shows "c:\" when not
  Text256 path;        // the file as the search found it, or as the user chose it
  FileStamp stamp;
  FileIdentity identity;  // taken when the file was found or chosen
  RowOutcome outcome = kRowWaiting;
  FileState state = FileState::kUnknown;  // of a found file, by the package's version list
  std::uint8_t others = 0;  // further files of the name that got no row (shown only without known old versions)
  RowDelta delta;
};

inline std::uint64_t SizeOf(const FileStamp& stamp) {
  return (static_cast<std::uint64_t>(stamp.sizeHigh) << 32) | stamp.sizeLow;
}

struct ResultRows {
  int count = 0;
  ResultRow rows[kMaxResultRows];
};

// Column 4, 状態, as data: which state a row shows and how many further
// files of its name it counts; the Win32 layer names them in the user's
// language ("不明 ほか 12 件"). kNone for a row not found; kNoWholeFile for
// an unknown one whose pair's new file comes only as deltas, none of which
// fits it (it cannot be replaced).
enum class StateName : std::uint8_t { kNone, kKnownOld, kAlreadyNew, kUnknown, kNoWholeFile };
struct StateCell {
  StateName name = StateName::kNone;
  std::uint8_t others = 0;
};

// The texts of the list's columns 0 to 2 for a row: the path, "%d" of the
// size and the time; "c:\", "0" and "0/0/0 0:0" for a row not found. Then
// its state cell.
struct RowCells {
  Text256 path;
  FixedText<40> size;
  FixedText<40> time;
  StateCell state;
};
RowCells CellsOf(const ResultRow& row);

// The rows of pair `pair` appended to rows, from the pair's matches in the
// walk's order (each found, with its state): ChooseRows's choice, and one
// row not found when there is no match. Every pair after it (`laterPairs`)
// keeps room for its own row. Without known old versions in the package
// the row counts the other matches in `others`.
void AddPairRows(ResultRows& rows, int pair, Span<const ResultRow> matches, bool knowsOld, int laterPairs);

}  // namespace applier
