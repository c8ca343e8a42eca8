// The package of a project, as a list of entries in archive order, checked
// before anything is written. ALL作成 in the window and tarvelmond-build
// both walk this one list, so they make the same entries: the listed files
// in list order, then Tarvelmond.exe, the description, the version list
// (Tarvelmond.ver), the deltas when asked for, then "$". Each
// writer knows where its inputs live (the window adds files of its start
// folder through UNLHA32.DLL; the command line reads the host's files and
// keeps the made ones in memory); the plan says what goes in, under which
// name, with which bytes, and whether the package may be made at all.
//
// A made entry carries its own bytes, so a later entry that the tool makes
// (another table beside the description, a difference against an old file)
// is one more made entry at its place in the list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archiver/core/package_check.h"
#include "authoring/core/exchange_model.h"
#include "authoring/core/known_versions.h"
#include "authoring/core/listed_file_checks.h"

enum class PlannedSource {
  kListedFile,  // a row of the file list: read from its folder
  kApplier,     // Tarvelmond.exe: the start folder's, or the one the command line is given
  kMadeFile,    // bytes the tool makes from the project (the description, "$")
};

struct PlannedEntry {
  PlannedSource source = PlannedSource::kMadeFile;
  std::string name;        // the entry's name (code page 932)
  std::string listedPath;  // a listed file: the row's folder and name joined (a Windows path)
  std::string bytes;       // a made file: its bytes
  // A made file timed by another: a delta takes its new file's last-write
  // time (the path the version list hashed it at), which the applier gives
  // the file it rebuilds, as a whole copy keeps it. Empty: the tool's time.
  std::string timeOf;
};

// An entry the self-extracting stub would refuse on the user's machine.
struct RefusedEntry {
  std::size_t entry = 0;  // its index in PackagePlan::entries
  PackageRefusal why = PackageRefusal::kNone;
};

// A file named with what is said of it (code page 932).
struct PlanNote {
  std::string path;
  std::string text;
};

struct PackagePlan {
  std::vector<PlannedEntry> entries;
  ListedFileProblems listProblems;     // the file list's checks (listed_file_checks.h)
  std::vector<RefusedEntry> refusals;  // the stub's check of every entry, in order
  // The version list could not be made (a folder or file unreadable, too
  // many versions) or a file of a delta could not be read: the build stops.
  std::optional<PlanNote> versionsProblem;
  // Said before the build goes on: an old version that gets no delta.
  std::vector<PlanNote> notes;

  // Stop: the list has a problem that stops, the version list cannot be
  // made, or the stub would refuse an entry.
  bool MustStop() const { return listProblems.MustStop() || versionsProblem || !refusals.empty(); }
  // Ask (the window) or need --yes (the command line) before going on.
  bool NeedsConfirmation() const { return listProblems.NeedsConfirmation(); }
  // How messages name an entry: a listed file by its path, the others by name.
  const std::string& Shown(std::size_t entry) const {
    return entries[entry].source == PlannedSource::kListedFile ? entries[entry].listedPath : entries[entry].name;
  }
};

struct PackagePlanInputs {
  const FileListRows& rows;
  const TitleBlock& titleBlock;
  const ExchangeTable& table;
  // The text of "$InstallDir=" and "$EInstallDir=" (empty: the user's own).
  std::string_view temporaryFolder;
  // What a listed file's path (its Windows path) names: a file, a folder
  // or nothing.
  std::function<ListedPath(const std::string& path)> kindOf;
  // The known old versions and the new files' sizes and digests
  // (known_versions.h), collected once the file list passes its checks.
  std::function<KnownVersions()> collectVersions;
  // 差分だけを入れる (the window) or --delta (the command line).
  bool deltas = false;
  // A file's whole bytes, for a delta (an old version's path as the
  // collection gave it, a new file's), read up to one byte more than the
  // size it had when hashed; nullopt when it cannot be read. The plan
  // checks the bytes against the size and digest the list holds.
  std::function<std::optional<std::string>(const std::string& path, std::uint64_t size)> readFile;
};

// The entry name of the delta from a pair's old version (its index in the
// pair's OLD lines) to its new file: "~d", the item's three digits, the
// pair's two and the version's two, ".dlt".
std::string DeltaEntryNameOf(int item, int pair, int version);

// The entries and every check on them: the file list's (a repeated name, a
// name no user's machine can extract, a name the package carries itself, a
// folder, a missing file, a pair's new file not listed) and the stub's
// (PackageEntryCheck, as the library's "s" applies it). A file that several
// rows list goes in once, where the last of them stands, as ALL作成's adds
// of one name leave it.
//
// With deltas, each pair with known old versions gets one delta entry per
// version (delta::EncodeDelta against that old file), named in its OLD
// line; an old file over the encoder's limit gets none (a note says so). A
// listed file goes in whole unless every pair of its new name has a delta
// for each of its old versions: then it is left out.
PackagePlan PlanPackage(const PackagePlanInputs& inputs);

// The window's box for a plan that must stop: the list's message, or the
// entries the stub would refuse (code page 932).
std::string PlanStopMessage(const PackagePlan& plan);
// The first line of a stop for the version list.
inline constexpr const char* kVersionListProblem = "旧版の一覧 (Tarvelmond.ver) が作れません:";
// The window's box for a plan's notes (empty: none), one line each.
std::string PlanNotesMessage(const PackagePlan& plan);
// What the stub's refusal says of an entry, as one line's cause.
const char* RefusalText(PackageRefusal why);
