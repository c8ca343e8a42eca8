// Whole-file reads and writes of the authoring tool, on the file layer.
#include "common/file_bytes.h"

#include "common/file_layer.h"

namespace {
// The longest path the programs hold, without its terminating zero.
constexpr std::size_t kMaxPathBytes = 259;
}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes) {
  std::string bytes;
  if (!ReadWholeFile(path, maxBytes, bytes).Ok()) return std::nullopt;
  return bytes;
}

bool WriteFileReplacing(const std::string& path, std::string_view bytes) {
  if (path.empty() || path.size() > kMaxPathBytes) return false;
  FileOutput file;
  // No name of our own in that folder (none free, or we may write only the
  // file itself): save as a plain write would.
  if (!file.Create(path).Ok()) return WriteFileInPlace(path, bytes).Ok();
  if (!file.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) return false;
  const FileStatus committed = file.Commit();
  if (committed.Ok()) return true;
  // Another program has the file open and does not let it be replaced; a
  // plain save writes into it all the same.
  return (committed.problem == FileProblem::kInUse || committed.problem == FileProblem::kDenied) &&
         WriteFileInPlace(path, bytes).Ok();
}
