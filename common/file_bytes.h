// Whole-file reads and writes as raw bytes: no line-end or character
// translation anywhere, so the same bytes result on every platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Up to maxBytes from the start of the file; nullopt when it cannot be opened.
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes);

// Writes the bytes to a temporary file in the target's folder and replaces
// the target only once every byte is written, so a failed save never
// destroys the file that was there. False when anything failed; the target
// is then as it was.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
