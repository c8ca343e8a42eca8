#include "authoring/win32/build_commands.h"

#include <initializer_list>

#include "authoring/win32/description_writer.h"
#include "authoring/win32/package_steps.h"
#include "authoring/win32/wide_ui.h"

namespace {
using BuildStep = bool (*)(MainWindowParts parts);

// A step that needs only the owner of its boxes and dialogs.
template <bool (*Step)(HWND owner)>
bool OwnedBy(MainWindowParts parts) {
  return Step(parts.window);
}

void RunBuildSequence(MainWindowParts parts, std::initializer_list<BuildStep> steps, const char* message,
                      const char* title) {
  for (BuildStep step : steps)
    if (!step(parts)) return;
  ShowMessage(parts.window, message, title, MB_OK);
}
}  // namespace

void BuildAll(MainWindowParts parts) {
  RunBuildSequence(parts,
                   {OwnedBy<WriteDescriptionFile>, ChooseArchiveAndPackListedFiles, OwnedBy<PackApplierFiles>,
                    OwnedBy<WriteExtractOptions>, OwnedBy<PackExtractOptions>, OwnedBy<ConvertArchive>},
                   "実行ファイル作成出来ました。", "実行ファイル作成");
}

void BuildText(MainWindowParts parts) {
  RunBuildSequence(parts, {OwnedBy<WriteDescriptionFile>}, "テキスト作成出来ました。", "Text作成");
}

void BuildArchive(MainWindowParts parts) {
  RunBuildSequence(parts, {ChooseArchiveAndPackListedFiles, OwnedBy<PackApplierFiles>},
                   "圧縮ファイル作成出来ました。", "圧縮ファイル作成");
}

void BuildSelfExtractingArchive(MainWindowParts parts) {
  RunBuildSequence(parts,
                   {OwnedBy<WriteExtractOptions>, OwnedBy<PackExtractOptions>, OwnedBy<ChooseAndConvertArchive>},
                   "自己解凍ファイル作成出来ました。", "自己解凍ファイル作成");
}
