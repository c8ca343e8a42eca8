// The self-extraction options file "$": nine lines that make the package's
// stub extract into the temporary folder and start the applier.
#pragma once

#include <string>
#include <string_view>

constexpr const char* kExtractOptionsFileName = "$";
constexpr const char* kApplierProgramName = "Tarvelmond.exe";

// The file's bytes, every line ending in CR LF: 212 bytes plus twice the
// temporary folder's length.
std::string FormatExtractOptions(std::string_view temporaryFolder);
