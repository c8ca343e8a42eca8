// The folder-memory file "SetTarvelmond.qsv": 512 raw bytes, the last-used
// folder's 256-byte image and then the project path's.
#pragma once

#include <array>
#include <string_view>

#include "authoring/core/exchange_model.h"

constexpr const char* kFolderMemoryFileName = "SetTarvelmond.qsv";
constexpr std::size_t kFolderMemorySize = 512;
static_assert(kFolderMemorySize == 2 * sizeof(Text256), "the two fields' images and nothing else");

std::array<char, kFolderMemorySize> MakeFolderMemoryImage(const AuthoringModel& model);

// Copies up to 512 bytes over the two fields; bytes a short file lacks keep
// what they held. A field left without a zero byte is cut at 255 bytes.
void ApplyFolderMemoryImage(std::string_view bytes, AuthoringModel& model);
