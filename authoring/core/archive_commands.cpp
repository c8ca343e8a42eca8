/*
 * Builds the texts for the archiver's calls as quoted command lines in fixed-size buffers.
 * PackageNamesOf cuts its path with ArchiveStemLength, so the package's names follow the same stem
 * rule.
 */
#include "authoring/core/archive_commands.h"

#include <string>

#include "archiver/core/archive_name.h"
#include "common/path_text.h"

std::size_t ArchiveStemLength(std::string_view archivePath) {
  const std::size_t n = archivePath.size();
  // Limits the search to the file name. In "upd.lzh" the dot is found at k = 3, and 7 - 3 = 4
  // keeps "upd."; the search runs backwards, so the last dot wins.
  const std::size_t nameLength = NameOfPath(archivePath).size();
  // A dot is never a trail byte, so the bytes can be looked at one by one.
  for (std::size_t k = 0; k < 4 && k < nameLength; ++k)
    if (archivePath[n - 1 - k] == '.') return n - k;
  return n;
}

FilePathText ListedFilePath(std::string_view folder, std::string_view name) {
  return FilePathText(JoinPath(folder, name));
}

CommandLineText AddCommandLine(std::string_view stem, std::string_view filePath) {
  std::string line = "a \"";
  line.append(stem);
  line += "\" \"";
  line.append(filePath);
  line += '"';
  return CommandLineText(line);
}

CommandLineText ConvertCommandLine(std::string_view archivePath) {
  std::string line = "s -gw4 \"";
  line.append(archivePath);
  line += '"';
  return CommandLineText(line);
}

PackageNames PackageNamesOf(std::string_view archivePath) {
  PackageNames names;
  names.archive = ArchiveNameOfStem(archivePath.substr(0, ArchiveStemLength(archivePath)));
  // Without an archive name the executable stays empty too.
  if (!names.archive.empty()) names.executable = ExecutableNameOfArchive(names.archive);
  return names;
}
