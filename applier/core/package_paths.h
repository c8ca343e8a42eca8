// Paths of the package's files in the start folder.
#pragma once

#include <string_view>

#include "applier/core/applier_tables.h"
#include "common/function_ref.h"
#include "common/plain_file_name.h"

namespace applier {

// The start folder joined with a plain file name (IsPlainFileName: only
// such a name can stand for a file extracted into the start folder; anything
// else would reach outside it or name no file), when the path fits 255
// bytes. False (and path empty) otherwise.
bool JoinStartFolder(std::string_view startFolder, std::string_view name, Text256& path);

// What the clean-up deletes, given to `file` in order: the new file of every
// pair of every named item, then "Tarvelmond.txt". Names that are not plain
// file names or whose path would not fit are left out.
void ListExtractedFiles(const ExchangeTable& table, int itemCount, std::string_view startFolder,
                        FunctionRef<void(const Text256& path)> file);
// The same files by their plain names alone, for a start folder held in
// another form.
void ListExtractedNames(const ExchangeTable& table, int itemCount, FunctionRef<void(std::string_view name)> name);

}  // namespace applier
