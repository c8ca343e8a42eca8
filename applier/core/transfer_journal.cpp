#include "applier/core/transfer_journal.h"

#include <cstring>

namespace applier {

namespace {

// Keys as views made at compile time, not measured at run time.
using namespace std::string_view_literals;

constexpr std::string_view kHeader = "TJRN 1";

bool ParseRow(std::string_view text, int limit, int& value) {
  if (text.empty() || text.size() > 5 || (text.size() > 1 && text[0] == '0')) return false;
  int v = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > limit) return false;
  value = v;
  return true;
}

// Whether the line begins with the key; `rest` then holds what follows. (No
// substr: its range check would bring the library's exceptions into the
// program.)
bool Keyed(std::string_view text, std::string_view key, std::string_view& rest) {
  if (text.size() < key.size() || std::memcmp(text.data(), key.data(), key.size()) != 0) return false;
  rest = std::string_view(text.data() + key.size(), text.size() - key.size());
  return true;
}

std::size_t WriteLine(std::string_view key, int number, char* out) {
  std::memcpy(out, key.data(), key.size());
  std::size_t n = key.size();
  if (number >= 0) {
    char digits[8];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + number % 10);
      number /= 10;
    } while (number != 0);
    while (count > 0) out[n++] = digits[--count];
  }
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

}  // namespace

namespace {

bool ParseJournal(std::string_view bytes, JournalState& state) {
  int line = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find("\r\n"sv);
    if (end == std::string_view::npos) break;  // cut short by the crash
    const std::string_view text(bytes.data(), end);
    bytes.remove_prefix(end + 2);
    int row = 0;
    std::string_view rest;
    if (line == 0) {
      if (text != kHeader) return false;
    } else if (line == 1 && Keyed(text, "PKG "sv, rest) && !state.package[0]) {
      if (rest.empty() || rest.size() > kJournalPackageChars) return false;
      std::memcpy(state.package, rest.data(), rest.size());
      continue;  // still line 1: ROWS comes next
    } else if (line == 1) {
      if (!Keyed(text, "ROWS "sv, rest) || !ParseRow(rest, kMaxJournalRows, state.rows)) return false;
    } else if (state.ended) {
      return false;  // nothing follows the end
    } else if (text == "END"sv) {
      state.ended = true;
    } else if (Keyed(text, "START "sv, rest) && ParseRow(rest, state.rows - 1, row)) {
      state.started[row] = true;
    } else if (Keyed(text, "DONE "sv, rest) && ParseRow(rest, state.rows - 1, row) &&
               state.started[row]) {
      state.done[row] = true;
    } else {
      return false;
    }
    ++line;
  }
  return line >= 2;
}

}  // namespace

bool ReadJournal(std::string_view bytes, JournalState& state) {
  state = JournalState();
  state.valid = ParseJournal(bytes, state);
  if (!state.valid) state = JournalState();
  return state.valid;
}

std::size_t WriteJournalHeader(int rows, char* out) {
  const std::size_t n = WriteLine(kHeader, -1, out);
  return n + WriteLine("ROWS "sv, rows, out + n);
}
std::size_t WriteJournalHeader(int rows, std::string_view package, char* out) {
  std::size_t n = WriteLine(kHeader, -1, out);
  if (package.size() > kJournalPackageChars) package = std::string_view(package.data(), kJournalPackageChars);
  n += WriteLine("PKG "sv, -1, out + n) - 2;
  std::memcpy(out + n, package.data(), package.size());
  n += package.size();
  out[n++] = '\r';
  out[n++] = '\n';
  return n + WriteLine("ROWS "sv, rows, out + n);
}
std::size_t WriteJournalStart(int row, char* out) { return WriteLine("START "sv, row, out); }
std::size_t WriteJournalDone(int row, char* out) { return WriteLine("DONE "sv, row, out); }
std::size_t WriteJournalEnd(char* out) { return WriteLine("END"sv, -1, out); }

}  // namespace applier
