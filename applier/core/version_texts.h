// The texts of the version checks, in one place: the results list's 状態
// (FileStateText), the damaged version list, the question about versions
// the package does not know, and the closing box's lines. Code page 932
// literals, as the applier's other message texts.
#pragma once

namespace applier {

inline constexpr const char* kStateColumnHeader = "状態";
inline constexpr const char* kDamagedVersionListText = "パッケージが壊れています。ファイルは置き換えません。";
inline constexpr const char* kUnknownVersionQuestion = "次のファイルはこのパッケージが知らない版です。置き換えますか？";
inline constexpr const char* kAllAlreadyNewText = "すべて最新の版です。";
inline constexpr const char* kDoneFirstLine = "ファイルコピーが正常に終了しました。";
// The closing box's lists, each above its files (RowOutcome's order).
inline constexpr const char* kReplacedHeading = "置き換えたファイル:";
inline constexpr const char* kAlreadyNewHeading = "すでに最新だったファイル:";
inline constexpr const char* kSkippedHeading = "置き換えなかったファイル:";
inline constexpr const char* kNotFoundHeading = "見つからなかったファイル:";
// After a file left because no delta of the package fits its version.
inline constexpr const char* kNoDeltaFitsNote = " (この版に合う差分がありません)";

}  // namespace applier
