// The writer's half of the version list, apart from the reader so that the
// applier, which only reads, links no string code.
#include "common/version_list.h"

namespace {

constexpr std::string_view kHeader = "TVER 1";

void AppendDecimal(std::string& out, std::uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0) out += digits[--n];
}

void AppendVersion(std::string& out, const FileVersion& version) {
  AppendDecimal(out, version.size);
  out += ' ';
  out += Sha256ToHex(version.hash).data();
}

}  // namespace

void AppendVersionListHeader(std::string& out) {
  out += kHeader;
  out += "\r\n";
}

void AppendNewFileLine(std::string& out, int item, int pair, const FileVersion& version) {
  out += "NEW ";
  AppendDecimal(out, static_cast<std::uint64_t>(item));
  out += ' ';
  AppendDecimal(out, static_cast<std::uint64_t>(pair));
  out += ' ';
  AppendVersion(out, version);
  out += "\r\n";
}

void AppendOldVersionLine(std::string& out, const KnownOldVersion& old) {
  out += "OLD ";
  AppendVersion(out, old.version);
  if (!old.delta.Empty()) {
    out += ' ';
    out += old.delta.View();
  }
  out += "\r\n";
}
