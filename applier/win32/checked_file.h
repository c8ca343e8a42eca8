// Is this the file the search found? A found or chosen file is read once
// without following a reparse point, and its identity (volume serial and
// file index) goes into its row; before the transfer writes, the row's path
// is held: every folder on it and the file itself opened without following
// a reparse point, held so that none of them can be renamed or replaced by
// another process, and the file's identity compared with the row's.
#pragma once

#include <windows.h>

#include <atomic>

#include "applier/core/result_rows.h"
#include "applier/core/version_check.h"
#include "common/file_layer.h"

namespace applier {

// The file at the row's path into its stamp and identity; false (the row
// unchanged) when there is no plain file there: gone, a folder, or a
// reparse point.
bool ReadFoundFile(ResultRow& row);

// The state of a row's file (read by ReadFoundFile) by the pair's known
// versions: a file of a size the pair knows is read whole through SHA-256,
// as the same file (its identity unchanged); every other file, and any when
// pair is null, the read fails or stop is set meanwhile, is 不明.
FileState CheckFileState(ResultRow& row, const PairVersions* pair, const std::atomic<bool>* stop = nullptr);

// The row's path, held for the backup and the copy, until Release() or the
// object goes (a transfer keeps its rows' held paths on its own stack).
class HeldPath {
 public:
  // False (nothing held) when a folder on the way or the file is a reparse
  // point or gone, or the file is another than the one the row recorded.
  bool Hold(const ResultRow& row);
  // The file's own handle goes before it is replaced (the replace deletes
  // it); its folders stay held.
  void ReleaseFile();
  // The file's own handle while it is held (read access, unless another
  // program keeps readers away), else INVALID_HANDLE_VALUE.
  HANDLE File() const {
    return fileHeld_ ? reinterpret_cast<HANDLE>(handles_[count_ - 1].Native()) : INVALID_HANDLE_VALUE;
  }
  void Release();

 private:
  static constexpr int kMaxHandles = 128;  // a path of 255 bytes has fewer parts
  FileHandle handles_[kMaxHandles];
  int count_ = 0;
  bool fileHeld_ = false;
};

}  // namespace applier
