// The platform-neutral half of the file layer: the output's buffer and
// commit, and the whole-file read and write made of the two classes.
#include "common/file_layer.h"

#include <algorithm>

namespace {
constexpr std::size_t kBufferSize = 256 * 1024;
}  // namespace

FileOutput::~FileOutput() {
  handle_.Reset();
  if (!committed_ && !path_.empty()) RemoveFileAt(path_);
}

bool FileOutput::Flush() {
  if (buffer_.empty()) return true;
  if (!WriteAt(written_, buffer_.data(), buffer_.size())) return false;
  written_ += buffer_.size();
  buffer_.clear();
  return true;
}

bool FileOutput::Write(const std::uint8_t* data, std::size_t size) {
  if (buffer_.size() + size > kBufferSize && !Flush()) return false;
  if (size >= kBufferSize) {
    if (!WriteAt(written_, data, size)) return false;
    written_ += size;
    position_ += size;
    return true;
  }
  if (buffer_.capacity() < kBufferSize) buffer_.reserve(kBufferSize);
  buffer_.insert(buffer_.end(), data, data + size);
  position_ += size;
  return true;
}

bool FileOutput::Overwrite(std::uint64_t position, const std::uint8_t* data, std::size_t size) {
  if (position > position_ || size > position_ - position) return false;
  return Flush() && WriteAt(position, data, size);
}

FileStatus FileOutput::Commit() {
  if (handle_.Valid()) {
    const FileStatus closed = Close();
    if (!closed.Ok()) return closed;
  }
  const FileStatus moved = MoveFileOver(path_, target_);
  if (moved.Ok()) committed_ = true;
  return moved;
}

FileStatus ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes) {
  bytes.clear();
  FileInput file;
  const FileStatus opened = file.Open(path);
  if (!opened.Ok()) return opened;
  if (file.Details().folder) return {FileProblem::kIsFolder, 0};
  bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.Details().size, maxBytes)));
  std::size_t got = file.Read(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
  // A file that grew since it was opened: the rest, up to the limit.
  std::uint8_t chunk[64 * 1024];
  while (file.Status().Ok() && got == bytes.size() && bytes.size() < maxBytes) {
    const std::size_t more = file.Read(chunk, std::min(sizeof chunk, maxBytes - bytes.size()));
    if (more == 0) break;
    bytes.append(reinterpret_cast<const char*>(chunk), more);
    got += more;
  }
  bytes.resize(got);
  return file.Status();
}

FileStatus WriteWholeFile(const std::string& path, std::string_view bytes) {
  FileOutput file;
  const FileStatus created = file.Create(path);
  if (!created.Ok()) return created;
  if (!file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) return file.Status();
  return file.Commit();
}
