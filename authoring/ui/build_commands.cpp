/*
 * Runs each build command as a fixed list of steps that take only the owner window and return only
 * success or failure.
 */
#include "authoring/ui/build_commands.h"

#include <initializer_list>

#include "authoring/package/description_writer.h"
#include "authoring/ui/package_steps.h"

namespace {
using BuildStep = bool (*)(HWND owner);

void RunBuildSequence(HWND owner, std::initializer_list<BuildStep> steps, const char* message, const char* title) {
  // The first step to return false ends the run with no message from here; what earlier steps did
  // is not undone.
  for (BuildStep step : steps)
    if (!step(owner)) return;
  MessageBoxA(owner, message, title, MB_OK);
}
}  // namespace

void BuildAll(HWND owner) {
  // The three smaller commands' steps in one run, except that the last is ConvertArchive instead
  // of ChooseAndConvertArchive.
  RunBuildSequence(owner,
                   {WriteDescriptionFile, ChooseArchiveAndPackListedFiles, PackApplierFiles, WriteExtractOptions,
                    PackExtractOptions, ConvertArchive},
                   "実行ファイル作成出来ました。", "実行ファイル作成");
}

void BuildText(HWND owner) {
  RunBuildSequence(owner, {WriteDescriptionFile}, "テキスト作成出来ました。", "Text作成");
}

void BuildArchive(HWND owner) {
  RunBuildSequence(owner, {ChooseArchiveAndPackListedFiles, PackApplierFiles}, "圧縮ファイル作成出来ました。",
                   "圧縮ファイル作成");
}

void BuildSelfExtractingArchive(HWND owner) {
  RunBuildSequence(owner, {WriteExtractOptions, PackExtractOptions, ChooseAndConvertArchive},
                   "自己解凍ファイル作成出来ました。", "自己解凍ファイル作成");
}
