// The file layer's Win32 forms, for code that makes its own file calls
// (the applier's transfer, backup and undo: handles that follow no link,
// descriptors of their own, files relative to a held folder) and still
// keeps to the layer's answers: every handle held by a FileHandle, every
// failure a FileStatus taken right at the call, one system-error text.
// No std::string here: the applier links no C++ run-time library.
#pragma once

#include <windows.h>

#include <string_view>

#include <cstddef>

#include "common/file_layer.h"

inline HANDLE AsHandle(const FileHandle& handle) { return reinterpret_cast<HANDLE>(handle.Native()); }

// A handle of the calls that fail with INVALID_HANDLE_VALUE (CreateFileW,
// FindFirstFileExW's kind aside), held: that value holds nothing.
inline FileHandle HoldHandle(HANDLE handle) { return FileHandle(reinterpret_cast<std::intptr_t>(handle)); }
// The same into a holder (whose earlier handle it closes); whether it holds one.
inline bool Hold(FileHandle& file, HANDLE handle) {
  file.Reset(reinterpret_cast<std::intptr_t>(handle));
  return file.Valid();
}
// A handle of the calls that fail with null (CreateThread, OpenProcess,
// CreateEventW), held: null holds nothing.
inline HANDLE NoneIfNull(HANDLE handle) { return handle ? handle : INVALID_HANDLE_VALUE; }
inline FileHandle HoldObject(HANDLE handle) { return HoldHandle(NoneIfNull(handle)); }

// The reason of a Windows error code (ERROR_SUCCESS: none).
FileStatus FileStatusOf(DWORD error);
// The reason of the call that just failed, from GetLastError; `fallback`
// when the call failed without setting one (by default: no reason).
FileStatus LastFileStatus(DWORD fallback = ERROR_SUCCESS);

// FileStatusText into a fixed wide buffer, cut to fit: the same words
// after a lead, the layer's own (kSystemErrorLead: "Windows のエラー 5: ...")
// or, from a program that speaks the user's language, its own words for it
// ("Windows error "); the system's words are in the user's language. Its
// length in units.
inline constexpr wchar_t kSystemErrorLead[] = L"Windows のエラー ";
std::size_t FileStatusTextWide(const FileStatus& status, wchar_t* out, std::size_t capacity, std::wstring_view lead);

// The whole file from the handle's place on, or its first `capacity` bytes,
// into `bytes`: read until the end or until the buffer is full; `got` says
// how many. For a file its caller opened as a check needs (no link
// followed, sharing refused, a final path compared).
FileStatus ReadWholeFileInto(const FileHandle& file, char* bytes, std::size_t capacity, std::size_t& got);

// A folder's listing (FindFirstFileExW), closed by FindClose when the
// object goes: the one kind of handle CloseHandle does not close.
class FindHandle {
 public:
  explicit FindHandle(HANDLE find) : find_(find) {}
  ~FindHandle() {
    if (Valid()) FindClose(find_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  bool Valid() const { return find_ != INVALID_HANDLE_VALUE; }
  HANDLE Native() const { return find_; }

 private:
  HANDLE find_;
};
