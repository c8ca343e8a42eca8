// The texts of the backup, the put-back after a failed copy and the undo:
// Japanese, and English for a user whose interface language is another.
// The program's own texts (the item choice, the results, the transfer) stay
// where they are and are never translated.
#pragma once

namespace applier {

inline constexpr char kUndoProgramName[] = "元に戻す.exe";
inline constexpr char kBackupLogName[] = "転送記録.txt";

struct UndoTexts {
  // Backup before the transfer.
  const char* backupCaption;
  const char* backupFailed;   // first line; then what and why
  // The line added to the success box: before and after "<folder>\元に戻す.exe".
  const char* undoLineBefore;
  const char* undoLineAfter;
  // A kept file whose copy failed.
  const char* notReplaced;    // then the file and the reason
  const char* reason;
  const char* allPutBack;
  const char* notPutBack;     // then the files, then the backup folder
  // Why a file operation failed.
  const char* inUse;
  const char* readOnly;
  const char* diskFull;
  const char* accessDenied;
  const char* notFound;
  const char* otherError;     // then the error number
  // The undo.
  const char* restoreCaption;        // its boxes
  const char* restoreDialogCaption;
  const char* restoreIntro;
  const char* restoreButton;
  const char* closeButton;
  const char* changedMark;           // before a listed file changed since
  const char* changedQuestion;       // then the file
  const char* restoredCount;
  const char* keptCount;
  const char* failedCount;
  const char* deleteQuestion;        // then the folder
  const char* deleted;
  const char* deletedLater;          // what goes at the next start of Windows
  const char* notDeleted;            // then what is left
  const char* listUnreadable;
  // Lines of the log.
  const char* logReplaced;
  const char* logFailed;
  const char* logPutBack;
  const char* logNotPutBack;
  const char* logRestored;
  const char* logKept;
};

const UndoTexts& UndoTextsFor(bool japanese);

}  // namespace applier
