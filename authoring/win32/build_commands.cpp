#include "authoring/win32/build_commands.h"

#include <initializer_list>

#include "authoring/win32/description_writer.h"

namespace {
using BuildStep = bool (*)(HWND owner);

void RunBuildSequence(HWND owner, std::initializer_list<BuildStep> steps, const char* message, const char* title) {
  for (BuildStep step : steps)
    if (!step(owner)) return;
  MessageBoxA(owner, message, title, MB_OK);
}

// Stands in for the archive and self-extraction steps until the archiver
// library is part of the build.
bool PackWithArchiver(HWND owner) {
  MessageBoxA(owner, "圧縮ライブラリ（UNLHA32.DLL）がまだ組み込まれていないため、圧縮ファイルは作成できません。",
              "UNLHA32.DLL", MB_OK | MB_ICONWARNING);
  return false;
}
}  // namespace

void BuildAll(HWND owner) {
  RunBuildSequence(owner, {WriteDescriptionFile, PackWithArchiver}, "実行ファイル作成出来ました。", "実行ファイル作成");
}

void BuildText(HWND owner) {
  RunBuildSequence(owner, {WriteDescriptionFile}, "テキスト作成出来ました。", "Text作成");
}

void BuildArchive(HWND owner) {
  RunBuildSequence(owner, {PackWithArchiver}, "圧縮ファイル作成出来ました。", "圧縮ファイル作成");
}

void BuildSelfExtractingArchive(HWND owner) {
  RunBuildSequence(owner, {PackWithArchiver}, "自己解凍ファイル作成出来ました。", "自己解凍ファイル作成");
}
