// The old file is read at offsets, the delta as a stream and the new file
// written as one: beside the three handles only the decoder's scratch, in
// static storage (it takes no room in the program's file).
#include "applier/win32/delta_source.h"

#include "applier/win32/copy_over.h"  // kFreshPrefix
#include "common/win32/file_layer_win32.h"
#include "common/win32/temp_beside.h"
#include "delta/core/delta_decoder.h"

namespace applier {

namespace {

alignas(8) std::uint8_t g_scratch[delta::kDecoderScratchBytes];

}  // namespace

FileStatus RebuildFromDelta(const ApplierSession& session, const ResultRow& row, HANDLE old, WidePath& fresh) {
  fresh = WidePath();
  WidePath deltaPath;
  LARGE_INTEGER oldSize;
  if (!GetFileSizeEx(old, &oldSize)) return LastFileStatus(ERROR_READ_FAULT);
  // The delta only ever from the start folder itself.
  if (!StartFolderFile(session, row.delta.entry.View(), deltaPath)) return FileStatusOf(ERROR_FILE_NOT_FOUND);
  const FileHandle deltaFile = HoldHandle(CreateFileW(deltaPath.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!deltaFile.Valid()) return LastFileStatus(ERROR_FILE_NOT_FOUND);
  const WidePath target(row.path.View());
  FileHandle out;
  FileStatus error = CreateFileBeside(target.CStr(), kFreshPrefix, GENERIC_WRITE, fresh, out);
  if (error.Ok()) {
    // The decoder makes no system call of its own: after a read or a write
    // that failed, the last error is that call's.
    // A file read gives all it is asked for short of its end: fewer bytes
    // mean the old file is shorter than when its size was taken.
    auto readOld = [old](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
      OVERLAPPED at = {};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      DWORD got = 0;
      return ReadFile(old, data, static_cast<DWORD>(size), &got, &at) && got == size;
    };
    auto readDelta = [&deltaFile](std::uint8_t* data, std::size_t capacity, std::size_t& got) {
      DWORD read = 0;
      const bool done = ReadFile(AsHandle(deltaFile), data, static_cast<DWORD>(capacity), &read, nullptr);
      got = read;
      return done;
    };
    auto writeNew = [&out](const std::uint8_t* data, std::size_t size) {
      DWORD wrote = 0;
      return WriteFile(AsHandle(out), data, static_cast<DWORD>(size), &wrote, nullptr) && wrote == size;
    };
    delta::DecodeExpectations expect;
    expect.oldSize = static_cast<std::uint64_t>(oldSize.QuadPart);
    expect.oldSha256 = &row.delta.oldHash;
    expect.checkNewSize = true;
    expect.newSize = row.delta.newFile.size;
    expect.newSha256 = &row.delta.newFile.hash;
    SetLastError(0);
    const delta::DecodeStatus status =
        delta::DecodeDelta(expect, {readOld, readDelta, writeNew}, Span<std::uint8_t>(g_scratch)).status;
    FILETIME written;
    if (status == delta::DecodeStatus::kOldReadFailed || status == delta::DecodeStatus::kDeltaReadFailed ||
        status == delta::DecodeStatus::kWriteFailed)
      error = LastFileStatus(status == delta::DecodeStatus::kWriteFailed ? ERROR_WRITE_FAULT : ERROR_READ_FAULT);
    else if (status != delta::DecodeStatus::kOk)
      error = kDeltaMismatch;
    else if (!GetFileTime(AsHandle(deltaFile), nullptr, nullptr, &written) ||
             !SetFileTime(AsHandle(out), nullptr, nullptr, &written) || !FlushFileBuffers(AsHandle(out)))
      error = LastFileStatus(ERROR_WRITE_FAULT);
    if (!out.Reset() && error.Ok()) error = LastFileStatus(ERROR_WRITE_FAULT);
  }
  if (!error.Ok() && !fresh.View().empty()) DeleteFileW(fresh.CStr());
  if (!error.Ok()) fresh = WidePath();
  return error;
}

}  // namespace applier
