#include "applier/core/restore_list.h"

#include <cstring>

#include "common/hex_text.h"

namespace applier {

namespace {

// Separators as views made at compile time, not measured at run time.
using namespace std::string_view_literals;

constexpr std::string_view kFirstLine = kRestoreListFirstLine;

// Appends a text at `at` when it fits before `end`; null once it did not.
char* Put(char* at, char* end, std::string_view text) {
  if (!at || static_cast<std::size_t>(end - at) < text.size()) return nullptr;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

char* PutHex(char* at, char* end, const std::uint8_t* bytes, std::size_t size) {
  if (!at || static_cast<std::size_t>(end - at) < 2 * size) return nullptr;
  WriteHex(bytes, size, at);
  return at + 2 * size;
}

char* PutContent(char* at, char* end, const FileContent& content) {
  std::uint8_t size[8];
  for (int i = 0; i < 8; ++i) size[i] = static_cast<std::uint8_t>(content.size >> (56 - 8 * i));
  at = PutHex(Put(PutHex(Put(at, end, "\t"sv), end, size, 8), end, "\t"sv), end, content.digest.data(), 32);
  return at;
}

bool ParseContent(std::string_view size, std::string_view digest, FileContent& content) {
  std::uint8_t bytes[8];
  if (!ParseHex(size, bytes, 8) || !Sha256FromHex(digest, content.digest)) return false;
  content.size = 0;
  for (std::uint8_t byte : bytes) content.size = content.size << 8 | byte;
  return true;
}

// "x:\" and more: the old files are always named by their full paths.
bool IsFullPath(std::string_view path) {
  // Four bytes is the root plus at least one byte of a name.
  if (path.size() < 4 || path.size() > Text256::kCapacity || path[1] != ':' || path[2] != '\\') return false;
  // Setting bit 0x20 turns "C" (0x43) into "c" (0x63), so one range test covers both cases.
  const char drive = static_cast<char>(path[0] | 0x20);
  return drive >= 'a' && drive <= 'z' && path.find('\0') == std::string_view::npos;
}

// substr would throw, and the applier links no exceptions.
bool StartsWith(std::string_view text, std::string_view start) {
  return text.size() >= start.size() && std::memcmp(text.data(), start.data(), start.size()) == 0;
}

// The next field up to `stop` (tab or CR); false when there is none.
bool TakeField(std::string_view& rest, char stop, std::string_view& field) {
  const std::size_t end = rest.find(stop);
  if (end == std::string_view::npos) return false;
  field = std::string_view(rest.data(), end);
  // A line end inside a tab-closed field means too few fields; a tab inside the last field means
  // too many.
  if (field.find_first_of(stop == '\t' ? std::string_view("\r\n", 2) : std::string_view("\t\n", 2)) !=
      std::string_view::npos)
    return false;
  rest.remove_prefix(end + 1);
  return true;
}

}  // namespace

CopyName CopyNameOf(int index) {
  const int number = index + 1;
  // Index 0 gives "001.old" and index 99 gives "100.old".
  const char name[] = {static_cast<char>('0' + number / 100 % 10), static_cast<char>('0' + number / 10 % 10),
                       static_cast<char>('0' + number % 10), '.', 'o', 'l', 'd'};
  return CopyName(std::string_view(name, sizeof name));
}

std::size_t WriteRestoreList(const RestoreList& list, char* out, std::size_t capacity) {
  char* end = out + capacity;
  char* at = Put(out, end, kFirstLine);
  at = Put(at, end, "\r\n"sv);
  const int count = list.count < 0 ? 0 : list.count > kMaxRestoreEntries ? kMaxRestoreEntries : list.count;
  for (int i = 0; i < count; ++i) {
    const RestoreEntry& entry = list.entries[i];
    at = Put(at, end, entry.path.View());
    at = Put(at, end, "\t"sv);
    at = Put(at, end, entry.copyName.View());
    at = PutContent(at, end, entry.copy);
    at = PutContent(at, end, entry.written);
    at = Put(at, end, "\r\n"sv);
  }
  return at ? static_cast<std::size_t>(at - out) : 0;
}

bool ReadRestoreList(std::string_view bytes, RestoreList& list) {
  list.count = 0;
  if (bytes.size() > kRestoreListMaxBytes || !StartsWith(bytes, kFirstLine)) return false;
  std::string_view rest = bytes;
  rest.remove_prefix(kFirstLine.size());
  if (!StartsWith(rest, "\r\n"sv)) return false;
  rest.remove_prefix(2);
  int count = 0;
  while (!rest.empty()) {
    if (count == kMaxRestoreEntries) return false;
    std::string_view path, copy, copySize, copyDigest, newSize, newDigest;
    if (!TakeField(rest, '\t', path) || !TakeField(rest, '\t', copy) || !TakeField(rest, '\t', copySize) ||
        !TakeField(rest, '\t', copyDigest) || !TakeField(rest, '\t', newSize) || !TakeField(rest, '\r', newDigest) ||
        !StartsWith(rest, "\n"sv))
      return false;
    rest.remove_prefix(1);
    RestoreEntry& entry = list.entries[count];
    // Line n names copy n and no other: no name of another folder, no one
    // copy for two files.
    if (!IsFullPath(path) || copy != CopyNameOf(count).View() || !ParseContent(copySize, copyDigest, entry.copy) ||
        !ParseContent(newSize, newDigest, entry.written))
      return false;
    entry.path.Store(path);
    entry.copyName.Store(copy);
    ++count;
  }
  list.count = count;
  return true;
}

}  // namespace applier
