// The stub's file work: extracted files as sinks, and the extraction folder,
// held open by one handle from its creation to its removal.
#pragma once

#include <windows.h>

#include <cstdint>

#include "archiver/lzh/byte_stream.h"

// Writes to an open file and tells the progress window how far it got; the
// window's cancel stops the write within the block being written.
class FileSink final : public lzh::ByteSink {
 public:
  using Advance = bool (*)(std::uint64_t bytes);  // false: stop
  FileSink(HANDLE file, Advance advance) : file_(file), advance_(advance) {}
  bool Write(const std::uint8_t* data, std::size_t size) override;

 private:
  HANDLE file_;
  Advance advance_;
};

// The longest path of the folder or of a file in it, in UTF-16 units.
constexpr int kMaxFolderPath = MAX_PATH;

// A new folder with a random name. It is made and opened in one step that
// fails when the name exists and never follows a link; the handle stays open
// (without delete sharing, so nobody can rename, remove or replace the
// folder) until Remove. Every file is created, and later deleted, relative
// to that handle: no path inside it is ever looked up. When this process is
// elevated, only administrators and SYSTEM may use it and administrators own
// it; when it is not, the user alone may and owns it; nothing is inherited
// from the base, and the descriptor is checked through the handle before
// anything is written.
class ExtractionFolder {
 public:
  // base: a folder's full path. False when no folder could be made there.
  bool Create(const wchar_t* base);
  // A new file of that name in the folder (never an existing one), open for
  // writing; INVALID_HANDLE_VALUE on failure.
  HANDLE CreateFileIn(const wchar_t* name) const;
  // Removes everything in the folder (links are removed, never followed) and
  // the folder itself, retrying for a while when a file is still held open.
  // False when something stayed.
  bool Remove();
  const wchar_t* Path() const { return path_; }
  // After a failed Create: the base lies on a file system without ACLs
  // (FAT, exFAT), where an elevated run makes no folder.
  bool WithoutAcls() const { return withoutAcls_; }

 private:
  HANDLE handle_ = nullptr;
  bool withoutAcls_ = false;
  wchar_t path_[kMaxFolderPath] = {};
  wchar_t ntPath_[8 + kMaxFolderPath] = {};  // "\\??\\" or "\\??\\UNC" before it
};
