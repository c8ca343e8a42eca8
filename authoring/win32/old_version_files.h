// The author's old-version folders on the disk: their tree listed without
// following a link, and a file's size and SHA-256, for the collection of
// the known old versions (authoring/core/known_versions.h).
#pragma once

#include <windows.h>

#include <string_view>

#include "authoring/core/known_versions.h"
#include "authoring/win32/authoring_session.h"

// FindFirstFileW and FindNextFileW over "folder\*". A reparse point (a
// junction, a symbolic link of a folder or of a file, a mount point) is
// given as a link, never entered nor read. A folder that cannot be listed,
// or that holds a name code page 932 cannot spell, is refused whole: a
// version behind such a name would go unnoticed.
//
// The find calls are handed in, so that a test can give it the links Wine
// cannot make.
struct FindCalls {
  HANDLE(WINAPI* findFirst)(LPCWSTR pattern, LPWIN32_FIND_DATAW entry) = FindFirstFileW;
  BOOL(WINAPI* findNext)(HANDLE find, LPWIN32_FIND_DATAW entry) = FindNextFileW;
  BOOL(WINAPI* findClose)(HANDLE find) = FindClose;
};

class DiskOldTreeLister final : public OldTreeLister {
 public:
  explicit DiskOldTreeLister(const FindCalls& calls = FindCalls()) : calls_(calls) {}
  bool ListFolder(std::string_view folder, FunctionRef<void(const OldTreeEntry&)> visit) override;

 private:
  FindCalls calls_;
};

// The file read in chunks through a handle opened without following a
// link (a link is not hashed: false); shared with writers and deleters, as
// a plain read is. False when it cannot be opened or read to its end.
bool FileVersionOnDisk(std::string_view path, FileVersion& version);

// The version list of the session's project: the model's exchange table and
// old-version folders, the new files found in `rows` (the file list), the
// tree and the files on the disk. What ALL作成's package carries as
// kVersionListFileName.
KnownVersions MakeVersionListBytes(const AuthoringSession& session, const FileListRows& rows);
