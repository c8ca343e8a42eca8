/*
 * Sends text commands to the DLL and reads the resulting archives back without it. A command line,
 * such as AddLine or ConvertLine builds, goes through CallUnlha, which loads the DLL on first use.
 * ReadArchive then works from the file's bytes alone, and EntryNames reduces its result to names.
 */
#include "unlha_test_support.h"

#include <stdexcept>

#include "archiver/lzh/archive.h"
#include "common/path_text.h"

UnlhaFunction LoadUnlha() {
  // Runs on the first call only. A failed load is remembered as null, so later calls throw without
  // trying again. The module is never freed, which keeps the pointer valid.
  static UnlhaFunction function = [] {
    HMODULE module = LoadLibraryA(JoinPath(BinFolder(), "UNLHA32.DLL").c_str());
    return module ? reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(GetProcAddress(module, "Unlha")))
                  : nullptr;
  }();
  if (!function) throw std::runtime_error("UNLHA32.DLL or its export Unlha not found");
  return function;
}

int CallUnlha(const std::string& line, std::string* report, HWND owner) {
  std::vector<char> output(16384, 0);
  const int result = LoadUnlha()(owner, line.c_str(), output.data(), 16384);
  // Copies up to the first zero byte; the zeroed buffer gives an empty report when nothing was
  // written.
  if (report) *report = output.data();
  return result;
}

std::string AddLine(const std::string& archive, const std::string& file) {
  return "a \"" + archive + "\" \"" + file + "\"";
}
std::string ConvertLine(const std::string& archive) { return "s -gw4 \"" + archive + "\""; }

bool ReadArchive(const std::string& path, std::vector<StoredEntry>& entries, std::string& error) {
  const std::string bytes = ReadBytes(path);
  lzh::MemorySource check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (lzh::CheckArchive(check, error) != lzh::ArchiveStatus::kOk) return false;
  // The check has used up its source, so reading starts again on a second one. A failed check
  // leaves entries untouched; a failed extraction leaves those read so far.
  lzh::MemorySource in(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  lzh::ArchiveReader reader(in);
  lzh::EntryHeader header;
  entries.clear();
  while (reader.Next(header) == lzh::ArchiveStatus::kOk) {
    lzh::MemorySink sink;
    if (reader.Extract(sink) != lzh::ArchiveStatus::kOk) {
      error = reader.Error();
      return false;
    }
    entries.push_back({header.name, header.method, std::string(sink.bytes.begin(), sink.bytes.end()),
                       header.lastWriteTime});
  }
  return true;
}

std::vector<std::string> EntryNames(const std::string& path) {
  std::vector<StoredEntry> entries;
  std::string error;
  std::vector<std::string> names;
  if (ReadArchive(path, entries, error))
    for (const StoredEntry& entry : entries) names.push_back(entry.name);
  return names;
}
