#include "unlha_test_support.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "archiver/lzh/archive.h"
#include "common/path_text.h"

std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  // tests\archiver_dll\X.exe -> bin
  std::string folder(FolderOfPath(FolderOfPath(FolderOfPath(path))));
  return JoinPath(folder, "bin");
}

UnlhaFunction LoadUnlha() {
  static UnlhaFunction function = [] {
    HMODULE module = LoadLibraryA(JoinPath(ProgramFolder(), "UNLHA32.DLL").c_str());
    return module ? reinterpret_cast<UnlhaFunction>(reinterpret_cast<void*>(GetProcAddress(module, "Unlha")))
                  : nullptr;
  }();
  if (!function) throw std::runtime_error("UNLHA32.DLL or its export Unlha not found");
  return function;
}

int CallUnlha(const std::string& line, std::string* report, HWND owner) {
  std::vector<char> output(16384, 0);
  const int result = LoadUnlha()(owner, line.c_str(), output.data(), 16384);
  if (report) *report = output.data();
  return result;
}

std::string AddLine(const std::string& archive, const std::string& file) {
  return "a \"" + archive + "\" \"" + file + "\"";
}
std::string ConvertLine(const std::string& archive) { return "s -gw4 \"" + archive + "\""; }

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "<missing>";
  std::string bytes;
  char buffer[65536];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(JoinPath(folder, "*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadArchive(const std::string& path, std::vector<StoredEntry>& entries, std::string& error) {
  const std::string bytes = ReadBytes(path);
  lzh::MemorySource check(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (lzh::CheckArchive(check, error) != lzh::ArchiveStatus::kOk) return false;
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
