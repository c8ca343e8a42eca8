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

// False when a step failed or was cancelled: the steps after it do not run
// and no completion is shown.
bool RunBuildSequence(MainWindowParts parts, std::initializer_list<BuildStep> steps, const char* message,
                      const char* title) {
  for (BuildStep step : steps)
    if (!step(parts)) return false;
  ShowMessage(parts.window, message, title, MB_OK);
  return true;
}
}  // namespace

void BuildAll(MainWindowParts parts) {
  if (!RunBuildSequence(parts,
                        {OwnedBy<WriteDescriptionFile>, ChoosePackageAndPackPlannedEntries, OwnedBy<ConvertArchive>},
                        "実行ファイル作成出来ました。", "実行ファイル作成"))
    DiscardUnfinishedPackage();
}

void BuildText(MainWindowParts parts) {
  RunBuildSequence(parts, {OwnedBy<WriteDescriptionFile>}, "テキスト作成出来ました。", "Text作成");
}

void BuildArchive(MainWindowParts parts) {
  RunBuildSequence(parts, {ChooseArchiveAndPackListedFiles, OwnedBy<PackApplierFiles>},
                   "圧縮ファイル作成出来ました。", "圧縮ファイル作成");
}

// With no archive chosen since the start there is nothing to add "$" to
// yet: the open dialog comes first, and its archive gets "$" and is converted.
void BuildSelfExtractingArchive(MainWindowParts parts) {
  constexpr char kDone[] = "自己解凍ファイル作成出来ました。", kTitle[] = "自己解凍ファイル作成";
  if (!ArchiveChosen()) {
    RunBuildSequence(parts, {OwnedBy<WriteExtractOptions>, OwnedBy<ChooseArchivePackOptionsAndConvert>}, kDone, kTitle);
    return;
  }
  RunBuildSequence(parts,
                   {OwnedBy<WriteExtractOptions>, OwnedBy<PackExtractOptions>, OwnedBy<ChooseAndConvertArchive>},
                   kDone, kTitle);
}
