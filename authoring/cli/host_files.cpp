// The host's parts that are the same on every platform: the build's view of
// the file layer.
#include "authoring/cli/host_files.h"

bool IsHostFile(const std::string& path) { return KindOfFileAt(path) == FileKind::kFile; }
bool IsHostFolder(const std::string& path) { return KindOfFileAt(path) == FileKind::kFolder; }
bool SameHostFile(const std::string& a, const std::string& b) { return SameFileAt(a, b); }

std::optional<std::string> ResolvedHostPath(const std::string& path) {
  std::string resolved = ResolvedFilePath(path);
  if (resolved.empty()) return std::nullopt;
  return resolved;
}

std::string ShownFileError(const FileStatus& status) {
  if (status.problem == FileProblem::kIsFolder) return "フォルダです";
  return TextOfHostPath(FileStatusText(status));
}

bool InputFile::Open(const std::string& path, std::string& error) {
  const FileStatus status = file_.Open(path);
  if (!status.Ok()) {
    error = status.problem == FileProblem::kNotAFile ? "普通のファイルではありません" : ShownFileError(status);
    return false;
  }
  const FileDetails& details = file_.Details();
  facts_.size = details.size;
  facts_.attributes = details.attributes;
  facts_.lastWriteTime = details.lastWriteTime;
  return true;
}

bool OutputFile::Create(const std::string& target, std::string& error) {
  const FileStatus status = file_.Create(target);
  if (!status.Ok()) error = ShownFileError(status);
  return status.Ok();
}

bool OutputFile::Commit(std::string& error) {
  const FileStatus status = file_.Commit();
  if (!status.Ok()) error = ShownFileError(status);
  return status.Ok();
}

bool OutputFile::Close(std::string& error) {
  const FileStatus status = file_.Close();
  if (!status.Ok()) error = ShownFileError(status);
  return status.Ok();
}

void RemoveHostFile(const std::string& path) { RemoveFileAt(path); }

bool ReplaceHostFile(const std::string& from, const std::string& to, std::string& error) {
  const FileStatus status = MoveFileOver(from, to);
  if (!status.Ok()) error = ShownFileError(status);
  return status.Ok();
}

std::optional<std::string> ReadHostFile(const std::string& path, std::size_t maxBytes, std::string& error) {
  std::string bytes;
  const FileStatus status = ReadWholeFile(path, maxBytes, bytes);
  if (!status.Ok()) {
    error = ShownFileError(status);
    return std::nullopt;
  }
  return bytes;
}
