// The stub's file work: extracted files as sinks, and the extraction folder (created fresh, removed whole).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "archiver/lzh/byte_stream.h"

// Writes to an open file and tells the progress window how far it got.
class FileSink final : public lzh::ByteSink {
 public:
  using Advance = void (*)(std::uint64_t bytes);
  FileSink(HANDLE file, Advance advance) : file_(file), advance_(advance) {}
  bool Write(const std::uint8_t* data, std::size_t size) override;

 private:
  HANDLE file_;
  Advance advance_;
};

// Creates a new folder with a random name under base, in one step that fails
// when the name exists. When this process is elevated, only administrators
// and SYSTEM may write in it. Empty on failure.
std::string CreateFreshFolder(const std::string& base);

// Removes the folder and everything in it; links inside are removed, never
// followed. False when something stayed.
bool RemoveFolderTree(const std::string& folder);
