/*
 * Builds a backup folder's name in local buffers: the digits of the time first, then the cleaned
 * title. The title is walked by code page 932 characters, so a double-byte character is either
 * copied whole or left out.
 */
#include "applier/core/backup_name.h"

#include "common/path_text.h"

namespace applier {

namespace {

constexpr bool IsTrailByte932(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

bool IsForbiddenSingle(unsigned char c) {
  // Bytes 0xA1 to 0xDF pass, being single-byte katakana.
  if (c < 0x20 || c == 0x7F || c == 0x80 || c == 0xA0 || c >= 0xFD) return true;
  for (char forbidden : std::string_view("<>:\"/\\|?*"))
    if (c == static_cast<unsigned char>(forbidden)) return true;
  return false;
}

// Fills from the right, so 7 in width 2 gives "07" and digits beyond the width are dropped. Writes
// no terminator and returns the position after the field.
char* PutDigits(char* at, int value, int width) {
  if (value < 0) value = 0;
  for (int i = width - 1; i >= 0; --i, value /= 10) at[i] = static_cast<char>('0' + value % 10);
  return at + width;
}

}  // namespace

FixedText<kBackupTitleBytes + 1> SafeFolderTitle(std::string_view title) {
  char safe[kBackupTitleBytes];
  std::size_t length = 0;
  for (std::size_t i = 0; i < title.size();) {
    const unsigned char c = static_cast<unsigned char>(title[i]);
    if (IsLeadByte932(c) && i + 1 < title.size() && IsTrailByte932(static_cast<unsigned char>(title[i + 1]))) {
      // With 59 bytes stored, a pair would need byte 61, so the title ends there at 59.
      if (length + 2 > kBackupTitleBytes) break;
      safe[length++] = title[i];
      safe[length++] = title[i + 1];
      i += 2;
      continue;
    }
    if (length + 1 > kBackupTitleBytes) break;
    // A lead byte without its trail byte is no character either.
    safe[length++] = IsLeadByte932(c) || IsForbiddenSingle(c) ? '_' : title[i];
    ++i;
  }
  // The system drops trailing spaces and dots from a folder's name.
  while (length && (safe[length - 1] == ' ' || safe[length - 1] == '.')) --length;
  return FixedText<kBackupTitleBytes + 1>(std::string_view(safe, length));
}

BackupFolderName MakeBackupFolderName(const BackupTime& time, std::string_view title) {
  // The 16 are 8 digits of date, the dash, 6 digits of time and the space before the title.
  char name[16 + kBackupTitleBytes];
  char* at = PutDigits(name, time.year, 4);
  at = PutDigits(at, time.month, 2);
  at = PutDigits(at, time.day, 2);
  *at++ = '-';
  at = PutDigits(at, time.hour, 2);
  at = PutDigits(at, time.minute, 2);
  at = PutDigits(at, time.second, 2);
  const auto safe = SafeFolderTitle(title);
  // A title such as "..." is empty once cleaned; the name then ends at the seconds, with no
  // trailing space.
  if (!safe.Empty()) {
    *at++ = ' ';
    std::memcpy(at, safe.CStr(), safe.Length());
    at += safe.Length();
  }
  return BackupFolderName(std::string_view(name, static_cast<std::size_t>(at - name)));
}

}  // namespace applier
