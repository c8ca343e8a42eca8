/*
 * Holds one table of user-visible strings per language and hands out the one that fits the user.
 * Both tables are constants built at compile time, so nothing has to be set up before the first
 * call. Callers join the pieces with paths, reasons and error numbers themselves.
 */
#include "applier/core/undo_texts.h"

namespace applier {

namespace {

// Filled by position, in the field order of UndoTexts. As each field is a const char*, a string
// left out or swapped still compiles and puts later texts in the wrong place; change the struct
// and both tables together.
constexpr UndoTexts kJapanese = {
    "バックアップ",
    "バックアップを作れなかったので、ファイルは置き換えていません。",
    "元に戻すには ",
    " を起動してください。",
    "次のファイルを置き換えられませんでした。",
    "理由: ",
    "この回に置き換えたファイルは、すべて元に戻しました。",
    "次のファイルは元に戻せませんでした。古いファイルはバックアップにあります。",
    "ほかのプログラムが使っています",
    "読み取り専用です",
    "ディスクがいっぱいです",
    "アクセスが拒否されました",
    "見つかりません",
    "エラー ",
    "元に戻す",
    "元に戻す - Tarvelmond",
    "次のファイルを、置き換える前の状態に戻します。",
    "元に戻す",
    "閉じる",
    "（変更あり） ",
    "次のファイルは、置き換えた後に変更されています。それでも元に戻しますか?",
    "元に戻したファイル: ",
    "そのままにしたファイル: ",
    "元に戻せなかったファイル: ",
    "バックアップのフォルダを削除しますか?",
    "バックアップのフォルダを削除しました。",
    "元に戻す.exe とフォルダは、次に Windows を起動したときに消えます。",
    "次のものを削除できませんでした。手で削除してください。",
    "復元リストが読めないので、何もしません。",
    "置換: ",
    "失敗: ",
    "元に戻した: ",
    "元に戻せなかった: ",
    "復元: ",
    "そのまま: ",
};

// The program name stays Japanese here, since kUndoProgramName names the file alike for both
// languages.
constexpr UndoTexts kEnglish = {
    "Backup",
    "The backup could not be made, so no file was replaced.",
    "To undo, start ",
    ".",
    "This file could not be replaced:",
    "Reason: ",
    "The files replaced in this run have all been put back.",
    "These files could not be put back; their old versions are in the backup:",
    "another program is using it",
    "it is read-only",
    "the disk is full",
    "access was denied",
    "it was not found",
    "error ",
    "Undo",
    "Undo - Tarvelmond",
    "These files will be put back as they were before they were replaced:",
    "Undo",
    "Close",
    "(changed) ",
    "This file has changed since it was replaced. Put it back anyway?",
    "Files put back: ",
    "Files left as they are: ",
    "Files that could not be put back: ",
    "Delete the backup folder?",
    "The backup folder has been deleted.",
    "元に戻す.exe and the folder go when Windows starts next.",
    "These could not be deleted; please delete them by hand:",
    "The restore list cannot be read, so nothing was done.",
    "replaced: ",
    "failed: ",
    "put back: ",
    "not put back: ",
    "restored: ",
    "left as it is: ",
};

}  // namespace

// The reference is to a static constant, so it stays valid for the whole run.
const UndoTexts& UndoTextsFor(bool japanese) { return japanese ? kJapanese : kEnglish; }

}  // namespace applier
