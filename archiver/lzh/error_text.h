// Why a read or a write failed, as a short code page 932 text for the DLL's
// reports (Japanese, as the reports around them). The self-extracting stub
// shows messages of its own and never these, so its build
// (LZH_WITHOUT_ERROR_TEXTS) leaves the texts and the code that keeps them out.
#pragma once

#include <string>

namespace lzh {

// Reading and writing.
inline constexpr char kErrorReadFailed[] = "読み込めませんでした";
inline constexpr char kErrorWriteFailed[] = "書き込めませんでした";
inline constexpr char kErrorCancelled[] = "キャンセルされました";
// The archive as a whole.
inline constexpr char kErrorEmptyFile[] = "空のファイルです";
inline constexpr char kErrorNotLzh[] = "LZH 書庫ではありません";
// One header.
inline constexpr char kErrorNotLzhHeader[] = "LZH のヘッダーではありません";
inline constexpr char kErrorHeaderCutShort[] = "ヘッダーが途中で切れています";
inline constexpr char kErrorHeaderTooShort[] = "ヘッダーが短すぎます";
inline constexpr char kErrorHeaderTooLong[] = "ヘッダーが長すぎます";
inline constexpr char kErrorHeaderChecksum[] = "ヘッダーのチェックサムが合いません";
inline constexpr char kErrorHeaderCrc[] = "ヘッダーの CRC が合いません";
inline constexpr char kErrorHeaderLevel[] = "この形式のヘッダーには対応していません";
inline constexpr char kErrorNameBeyondHeader[] = "名前がヘッダーの外にはみ出しています";
inline constexpr char kErrorRecordTooShort[] = "拡張ヘッダーが短すぎます";
inline constexpr char kErrorRecordBeyondHeader[] = "拡張ヘッダーがヘッダーの外にはみ出しています";
inline constexpr char kErrorRecordsBeyondData[] = "拡張ヘッダーが圧縮データより大きくなっています";
// One entry's data.
inline constexpr char kErrorDataCutShort[] = "格納データが途中で切れています";
inline constexpr char kErrorDataDamaged[] = "データが壊れているか CRC が合いません";
inline constexpr char kErrorMethod[] = "対応していない圧縮法です: ";  // the method follows
inline constexpr char kErrorFolderWithData[] = "データを持つフォルダの項目です";
// A new entry.
inline constexpr char kErrorTooLarge[] = "4 GiB 以上のファイルです";
inline constexpr char kErrorNameTooLong[] = "名前が長すぎます";
inline constexpr char kErrorNotReadAgain[] = "ファイルをもう一度読めませんでした";
inline constexpr char kErrorChangedWhileRead[] = "読んでいる間にファイルが変わりました";

inline void SetErrorText(std::string& error, const char* why) {
#ifdef LZH_WITHOUT_ERROR_TEXTS
  (void)error;
  (void)why;
#else
  error = why;
#endif
}

}  // namespace lzh
