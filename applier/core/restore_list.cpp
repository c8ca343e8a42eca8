/*
 * Writes the restore list as text and reads it back strictly. Writing passes one position through
 * Put for every piece; once a piece does not fit, the position stays null and the result is 0.
 * Reading takes fields off the front of the text and sets the list's count only after the last
 * line has passed, so a list refused halfway counts as empty.
 */
#include "applier/core/restore_list.h"

#include <cstring>

#include "applier/core/package_paths.h"

namespace applier {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Appends a text at `at` when it fits before `end`; null once it did not.
char* Put(char* at, char* end, std::string_view text) {
  if (!at || static_cast<std::size_t>(end - at) < text.size()) return nullptr;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Exactly 16 digits fill the 64 bits, so the shift never loses a digit. Each step makes room for 4
// bits: "1" then "f" gives 1 * 16 + 15 = 31.
bool ParseHex(std::string_view text, std::uint64_t& value) {
  if (text.size() != 16) return false;
  value = 0;
  for (char c : text) {
    // The length 16 leaves out the array's closing zero, so a zero byte in the text is not taken
    // for a digit.
    const char* digit = static_cast<const char*>(std::memchr(kHexDigits, c, 16));
    if (!digit) return false;
    value = (value << 4) | static_cast<unsigned>(digit - kHexDigits);
  }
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
  char* at = Put(out, end, kRestoreListFirstLine);
  at = Put(at, end, "\r\n");
  const int count = list.count < 0 ? 0 : list.count > kMaxRestoreEntries ? kMaxRestoreEntries : list.count;
  for (int i = 0; i < count; ++i) {
    const RestoreEntry& entry = list.entries[i];
    char numbers[32];
    for (int d = 0; d < 16; ++d) {
      // Digit 0 takes the top 4 bits (shift 60) and digit 15 the lowest (shift 0), so leading
      // zeros are kept: 31 ends in "1f" after 14 zeros.
      numbers[d] = kHexDigits[(entry.newSize >> (60 - 4 * d)) & 15];
      numbers[16 + d] = kHexDigits[(entry.newHash >> (60 - 4 * d)) & 15];
    }
    at = Put(at, end, entry.path.View());
    at = Put(at, end, "\t");
    at = Put(at, end, entry.copyName.View());
    at = Put(at, end, "\t");
    at = Put(at, end, std::string_view(numbers, 16));
    at = Put(at, end, "\t");
    at = Put(at, end, std::string_view(numbers + 16, 16));
    at = Put(at, end, "\r\n");
  }
  // The length counts no terminator, and none is written.
  return at ? static_cast<std::size_t>(at - out) : 0;
}

bool ReadRestoreList(std::string_view bytes, RestoreList& list) {
  list.count = 0;
  const std::string_view first = std::string_view(kRestoreListFirstLine);
  if (bytes.size() > kRestoreListMaxBytes || !StartsWith(bytes, first)) return false;
  std::string_view rest = bytes;
  rest.remove_prefix(first.size());
  if (!StartsWith(rest, "\r\n")) return false;
  rest.remove_prefix(2);
  int count = 0;
  while (!rest.empty()) {
    // Tested only while text remains, so a list of exactly the maximum still passes and one more
    // line refuses it.
    if (count == kMaxRestoreEntries) return false;
    std::string_view path, copy, size, hash;
    // The last field stops at the CR, which is consumed with it; the LF must then come next.
    if (!TakeField(rest, '\t', path) || !TakeField(rest, '\t', copy) || !TakeField(rest, '\t', size) ||
        !TakeField(rest, '\r', hash) || !StartsWith(rest, "\n"))
      return false;
    rest.remove_prefix(1);
    RestoreEntry& entry = list.entries[count];
    // Lengths are checked before the texts are stored, so no path or copy name is cut to fit its
    // field. The numbers are parsed straight into the entry, which stays uncounted if a later
    // check fails.
    if (!IsFullPath(path) || copy.size() > CopyName::kCapacity || !IsPlainFileName(copy) ||
        copy.find('\0') != std::string_view::npos || !ParseHex(size, entry.newSize) ||
        !ParseHex(hash, entry.newHash))
      return false;
    entry.path.Store(path);
    entry.copyName.Store(copy);
    ++count;
  }
  list.count = count;
  return true;
}

}  // namespace applier
