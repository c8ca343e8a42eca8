#include "applier/win32/journal.h"

#include "applier/core/transfer_journal.h"

namespace applier {

namespace {

char g_line[3 * kJournalLineBytes];

}  // namespace

Sha256Hex PackageIdOf(std::string_view description) {
  return Sha256ToHex(Sha256Of(description.data(), description.size()));
}

void JournalFile::Put(std::size_t size, bool flush) {
  DWORD wrote = 0;
  if (file_ == INVALID_HANDLE_VALUE) return;
  WriteFile(file_, g_line, static_cast<DWORD>(size), &wrote, nullptr);
  if (flush) FlushFileBuffers(file_);
}

bool JournalFile::Begin(int rows, const Sha256Hex& package) {
  file_ = CreateFileW(WidePath(std::string_view(kJournalName)).CStr(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  Put(WriteJournalHeader(rows, std::string_view(package.data()), g_line), true);
  return file_ != INVALID_HANDLE_VALUE;
}

void JournalFile::Start(int row) { Put(WriteJournalStart(row, g_line), true); }
void JournalFile::Done(int row) { Put(WriteJournalDone(row, g_line), false); }

void JournalFile::End() {
  Put(WriteJournalEnd(g_line), true);
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

}  // namespace applier
