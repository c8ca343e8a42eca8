#include "applier/win32/journal.h"

#include "applier/core/transfer_journal.h"
#include "common/win32/file_layer_win32.h"

namespace applier {

namespace {

char g_line[3 * kJournalLineBytes];

}  // namespace

Sha256Hex PackageIdOf(std::string_view description) {
  return Sha256ToHex(Sha256Of(description.data(), description.size()));
}

void JournalFile::Put(std::size_t size, bool flush) {
  DWORD wrote = 0;
  if (!file_.Valid()) return;
  WriteFile(AsHandle(file_), g_line, static_cast<DWORD>(size), &wrote, nullptr);
  if (flush) FlushFileBuffers(AsHandle(file_));
}

FileStatus JournalFile::Begin(int rows, const Sha256Hex& package) {
  if (!Hold(file_, CreateFileW(WidePath(std::string_view(kJournalName)).CStr(), FILE_APPEND_DATA, FILE_SHARE_READ,
                               nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)))
    return LastFileStatus(ERROR_CANNOT_MAKE);
  Put(WriteJournalHeader(rows, std::string_view(package.data()), g_line), true);
  return {};
}

void JournalFile::Start(int row) { Put(WriteJournalStart(row, g_line), true); }
void JournalFile::Done(int row) { Put(WriteJournalDone(row, g_line), false); }

void JournalFile::End() {
  Put(WriteJournalEnd(g_line), true);
  file_.Reset();
}

}  // namespace applier
