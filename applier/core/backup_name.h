// The name of one run's backup folder: "YYYYMMDD-HHMMSS タイトル", the
// package's title made safe as a folder name.
#pragma once

#include <string_view>

#include "common/fixed_text.h"

namespace applier {

struct BackupTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// At most this many bytes of the title go into the name, so that the
// folder's path leaves room for the files in it.
constexpr std::size_t kBackupTitleBytes = 60;
using BackupFolderName = FixedText<96>;

// The title as a folder name may hold it: characters that no file name may
// hold (control bytes, < > : " / \ | ? *, bytes that are no code page 932
// character) become "_", judged by characters so that a trail byte 0x5C or
// 0x7C stays part of its character; cut to kBackupTitleBytes without
// splitting a character; trailing spaces and dots dropped. May be empty.
FixedText<kBackupTitleBytes + 1> SafeFolderTitle(std::string_view title);

// "YYYYMMDD-HHMMSS", then a space and the safe title unless it is empty.
BackupFolderName MakeBackupFolderName(const BackupTime& time, std::string_view title);

}  // namespace applier
