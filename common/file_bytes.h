// Whole-file reads and writes as raw bytes, on the file layer
// (file_layer.h), as the authoring tool saves: no line-end or character
// translation anywhere, so the same bytes result on every platform.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Up to maxBytes from the start of the file; nullopt when it cannot be opened.
// Another program may have it open for reading, writing or deleting.
std::optional<std::string> ReadFileBytes(const std::string& path, std::size_t maxBytes);

// Writes the bytes to a temporary file of a short name in the target's
// folder and replaces the target only once every byte is written, so a
// failed save never destroys the file that was there. Where that cannot be
// done but a plain write can (another program holds the target open for
// reading and writing, or no name of our own is free beside it), the
// target is written in place. False when the bytes were not saved; no
// temporary file is left behind either way.
bool WriteFileReplacing(const std::string& path, std::string_view bytes);
