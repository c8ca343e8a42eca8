/*
 * Puts buffered reading, buffered writing and safe replacement of a file on top of Win32 handles.
 * FileSource serves reads from a buffer that Fill reloads, and lets an observer stop it. FileSink
 * gathers writes and empties its buffer before it patches or cuts what was written, so data must
 * be flushed before the handle closes. TemporaryFile owns the handle a sink writes to, and either
 * moves the finished file over its target or deletes it.
 */
#include "archiver/dll/win32_file.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "common/win32/temp_beside.h"

// Resetting the handle makes a second call do nothing; TemporaryFile relies on this, closing in
// ReplaceTarget and again in its destructor.
void FileHandle::Close() {
  if (Valid()) CloseHandle(handle_);
  handle_ = INVALID_HANDLE_VALUE;
}

// Called when the buffer is used up, as it overwrites the contents. End, failure and stop all
// stick: once one is set, no further ReadFile is made.
bool FileSource::Fill() {
  if (atEnd_ || failed_ || stopped_) return false;
  DWORD got = 0;
  if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr)) {
    failed_ = true;
    return false;
  }
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  start_ = 0;
  end_ = got;
  return true;
}

// A count below size means the end, a failure or a stop; the flags tell which. Asked for 10 bytes
// with 4 buffered, it copies the 4, refills and copies 6.
std::size_t FileSource::Read(std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (start_ == end_ && !Fill()) break;
    const std::size_t piece = std::min(size - done, end_ - start_);
    std::memcpy(data + done, buffer_.data() + start_, piece);
    start_ += piece;
    done += piece;
  }
  position_ += done;
  if (observer_ && done > 0 && !observer_->Read(position_)) {
    // A stop is also a failure, so code that looks only at failed_ ends as well. It returns 0 even
    // though bytes were copied.
    stopped_ = true;
    failed_ = true;
    return 0;
  }
  return done;
}

// Reports the same position again, so the observer gets a turn, and may stop the work, while no
// new bytes are being read.
bool FileSource::KeepGoing() {
  if (!observer_ || stopped_) return !stopped_;
  if (!observer_->Read(position_)) stopped_ = failed_ = true;
  return !stopped_;
}

bool FileSource::Rewind() {
  LARGE_INTEGER zero{};
  // Only the end is forgotten. After a failure or a stop the pointer still moves back, but the
  // result is false and reads keep failing.
  if (!SetFilePointerEx(file_, zero, nullptr, FILE_BEGIN)) return false;
  // Drops the buffered bytes, which belong to the old position.
  start_ = end_ = 0;
  position_ = 0;
  atEnd_ = false;
  return !failed_;
}

// Seeks each time and leaves written_ and position_ to its callers, so a patch in the middle does
// not disturb the next append.
bool FileSink::WriteAt(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) {
    lastError_ = GetLastError();
    return false;
  }
  while (size > 0) {
    // Pieces of at most 1 MiB keep the size within a DWORD; 2.5 MiB goes out as 1, 1 and 0.5.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
    DWORD wrote = 0;
    if (!WriteFile(file_, data, piece, &wrote, nullptr) || wrote != piece) {
      lastError_ = GetLastError();
      return false;
    }
    data += piece;
    size -= piece;
  }
  return true;
}

// written_ is what has reached the file and position_ counts the buffer too, so position_ =
// written_ + buffer_.size() holds between successful calls.
bool FileSink::WriteBuffer() {
  if (buffer_.empty()) return true;
  if (!WriteAt(written_, buffer_.data(), buffer_.size())) return false;
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool FileSink::Write(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kBuffer = 64 * 1024;
  // With 60 KiB held, 10 KiB more writes out the 60 and holds the 10; 100 KiB writes out the 60
  // and then goes straight to the file, which keeps the order.
  if (buffer_.size() + size > kBuffer) {
    if (!WriteBuffer()) return false;
    if (size >= kBuffer) {
      if (!WriteAt(written_, data, size)) return false;
      written_ += size;
      position_ += size;
      return true;
    }
  }
  buffer_.insert(buffer_.end(), data, data + size);
  position_ += size;
  return true;
}

bool FileSink::Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  // Replaces bytes already given to Write and never extends the file. The buffer goes out first
  // because the range may lie in it.
  if (position + size > position_) return false;
  if (!WriteBuffer()) return false;
  return WriteAt(position, data, size);
}

bool FileSink::Truncate(std::uint64_t position) {
  if (position > position_) return false;
  if (!WriteBuffer()) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(position);
  // SetEndOfFile cuts at the file pointer, hence the seek. Both counters then take the new end,
  // where the next Write continues.
  if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file_)) {
    lastError_ = GetLastError();
    return false;
  }
  written_ = position_ = position;
  return true;
}

bool FileSink::Flush() {
  if (!WriteBuffer()) return false;
  // Asks the system to put the data on disk, so the later move does not replace a good target with
  // a file still in the cache.
  if (!FlushFileBuffers(file_)) {
    lastError_ = GetLastError();
    return false;
  }
  return true;
}

namespace {

// The wide form of a code page 932 path; false, with the reason for
// GetLastError, when it has none.
bool ToWidePath(const std::string& path, WidePath& wide) {
  if (wide.Assign(path)) return true;
  SetLastError(path.size() > WidePath::kCapacity ? ERROR_FILENAME_EXCED_RANGE : ERROR_NO_UNICODE_TRANSLATION);
  return false;
}

}  // namespace

HANDLE OpenFileToRead(const std::string& path) {
  WidePath wide;
  if (!ToWidePath(path, wide)) return INVALID_HANDLE_VALUE;
  return CreateFileW(wide.CStr(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN,
                     nullptr);
}

DWORD FileAttributes(const std::string& path) {
  WidePath wide;
  if (!ToWidePath(path, wide)) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(wide.CStr());
}

TemporaryFile::~TemporaryFile() {
  file_.Close();
  // An empty wide_ means there is no file to delete. After a successful move the temporary name is
  // no longer this object's.
  if (wide_.CStr()[0] != 0 && !moved_) DeleteFileW(wide_.CStr());
}

bool TemporaryFile::Create(const std::string& target) {
  if (!ToWidePath(target, target_)) return false;
  // Made beside the target so that the final move stays on one volume and is a rename, not a copy.
  file_.Reset(CreateFileBeside(target_.CStr(), L"~ul", GENERIC_READ | GENERIC_WRITE, wide_));
  if (!file_.Valid()) return false;
  // The folder's bytes as given and a name of ASCII characters.
  char path[MAX_PATH * 2] = {};
  // Two bytes for each wide character. path_ serves reports; the file itself is handled through
  // wide_.
  WideToCp932(wide_.View(), path, sizeof path);
  path_ = path;
  return true;
}

bool TemporaryFile::ReplaceTarget() {
  // Closed first, as an open handle can block the move. A sink on this handle must have been
  // flushed by now.
  file_.Close();
  if (!MoveFileExW(wide_.CStr(), target_.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return false;
  moved_ = true;
  return true;
}

std::string SystemErrorText(DWORD error) {
  std::string text = "Windows のエラー " + std::to_string(error);
  // The system's own words: Japanese where the system has them, as the report
  // around them, else in the user's language; the number alone when they have
  // no code page 932 form.
  wchar_t* message = nullptr;
  DWORD length = 0;
  for (const DWORD language : {static_cast<DWORD>(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN)), DWORD{0}}) {
    // The system allocates the text, freed by LocalFree below. Inserts are ignored because no
    // arguments are given for marks such as %1.
    length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                            nullptr, error, language, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    if (length > 0 && message) break;
  }
  if (length > 0 && message) {
    std::wstring_view body(message, length);
    while (!body.empty() && (body.back() == L'\r' || body.back() == L'\n' || body.back() == L' ')) body.remove_suffix(1);
    // Each wide character takes at most two bytes, plus one for the ending null.
    std::vector<char> bytes(2 * body.size() + 1);
    if (!body.empty() && WideToCp932(body, bytes.data(), bytes.size())) {
      text += ": ";
      text += bytes.data();
    }
  }
  if (message) LocalFree(message);
  return text;
}
