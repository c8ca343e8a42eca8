/*
 * Builds the texts for success and failure as strings and copies one into a caller's buffer of
 * fixed size. Building and cutting are separate, so the formatting functions need no size limit
 * and CopyReport alone handles the buffer's end.
 */
#include "archiver/core/report_text.h"

#include <cstring>

#include "common/path_text.h"

namespace {

const char* CauseText(UnlhaResult result) {
  switch (result) {
    case UnlhaResult::kOk: return "正常終了";
    case UnlhaResult::kBadCommand: return "コマンドまたはスイッチが正しくありません";
    case UnlhaResult::kArchiveUnreadable: return "書庫が読めないか LZH 書庫ではありません";
    case UnlhaResult::kFileUnreadable: return "ファイルがないか読めません";
    case UnlhaResult::kNotWritable: return "書き込めません";
    case UnlhaResult::kCancelled: return "キャンセルされました";
    case UnlhaResult::kTooLarge: return "4 GiB 以上のファイルは格納できません";
    case UnlhaResult::kNoCommand: return "\"$\" に起動するコマンドがありません";
    case UnlhaResult::kBusy: return "実行中の呼び出しの中からは呼べません";
    case UnlhaResult::kInternal: return "内部エラー";
    case UnlhaResult::kRefusedEntry: return "自己解凍で展開できないファイルが含まれています";
  }
  // Reached for a number that matches no enumerator. With no default above, a compiler can warn
  // when a new result lacks its text.
  return "不明なエラー";
}

std::string Bytes(std::uint64_t size) { return std::to_string(size) + " バイト"; }

}  // namespace

std::string FormatAddReport(const AddedEntry& added) {
  std::string text = added.replaced ? "置き換えました: " : "追加しました: ";
  text += added.name;
  text += " (" + Bytes(added.originalSize) + " -> " + Bytes(added.packedSize) + ", " + added.method + ")\r\n";
  text += added.created ? "新しい書庫: " : "書庫: ";
  text += added.archive;
  text += "\r\n元のファイル: ";
  text += added.file;
  text += "\r\n";
  return text;
}

std::string FormatExecutableReport(std::string_view archive, std::string_view executable, std::uint64_t stubSize,
                                   std::uint64_t archiveSize) {
  std::string text = "自己解凍書庫を作りました: ";
  text += executable;
  text += " (" + Bytes(stubSize + archiveSize) + ")\r\n書庫: ";
  text += archive;
  text += " (" + Bytes(archiveSize) + ")\r\n";
  return text;
}

std::string FormatErrorReport(UnlhaResult result, std::string_view path, std::string_view detail) {
  std::string text = "エラー " + std::to_string(ResultCode(result)) + ": " + CauseText(result);
  // Path and detail are each left out with their separators when empty, so a bare error is a
  // single line.
  if (!path.empty()) {
    text += ": ";
    text += path;
  }
  text += "\r\n";
  if (!detail.empty()) {
    text += detail;
    text += "\r\n";
  }
  return text;
}

std::size_t CopyReport(std::string_view report, char* output, std::uint32_t outputSize) {
  if (output == nullptr || outputSize == 0) return 0;
  // One byte is kept for the terminator; with an outputSize of 1 there is no room for text and
  // just the zero byte is written.
  const std::size_t room = outputSize - 1;
  // Walk by characters so the cut never leaves a lone lead byte.
  std::size_t length = 0;
  while (length < report.size()) {
    // A lead byte at the very end of the report has no partner and counts as one byte. For a
    // report of one ASCII letter and two double-byte characters, an outputSize of 4 copies 3
    // bytes, while 3 copies just the letter, because the next character would need a third byte.
    const std::size_t step = IsLeadByte932(static_cast<unsigned char>(report[length])) && length + 1 < report.size() ? 2 : 1;
    if (length + step > room) break;
    length += step;
  }
  std::memcpy(output, report.data(), length);
  output[length] = '\0';
  return length;
}
