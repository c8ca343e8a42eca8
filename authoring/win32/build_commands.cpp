#include "authoring/win32/build_commands.h"

#include <initializer_list>

#include "authoring/win32/description_writer.h"
#include "authoring/win32/package_steps.h"
#include "authoring/win32/resources/resource_ids.h"
#include "authoring/win32/wide_ui.h"

namespace {
using BuildStep = bool (*)(MainWindowParts parts);

// False when a step failed or was cancelled: the steps after it do not run
// and no completion is shown.
bool RunBuildSequence(MainWindowParts parts, std::initializer_list<BuildStep> steps, UINT message, UINT title) {
  for (BuildStep step : steps)
    if (!step(parts)) return false;
  ShowMessage(parts.window, message, title, MB_OK);
  return true;
}
}  // namespace

void BuildAll(MainWindowParts parts) {
  if (!RunBuildSequence(parts,
                        {WriteDescriptionFile, ChoosePackageAndPackPlannedEntries, ConvertArchive},
                        IDS_BUILD_ALL_DONE, IDS_BUILD_ALL_CAPTION))
    DiscardUnfinishedPackage(parts);
}

void BuildText(MainWindowParts parts) {
  RunBuildSequence(parts, {WriteDescriptionFile}, IDS_BUILD_TEXT_DONE, IDS_BUILD_TEXT_CAPTION);
}

void BuildArchive(MainWindowParts parts) {
  RunBuildSequence(parts, {ChooseArchiveAndPackListedFiles, PackApplierFiles},
                   IDS_BUILD_ARCHIVE_DONE, IDS_BUILD_ARCHIVE_CAPTION);
}

// With no archive chosen since the start there is nothing to add "$" to
// yet: the open dialog comes first, and its archive gets "$" and is converted.
void BuildSelfExtractingArchive(MainWindowParts parts) {
  constexpr UINT kDone = IDS_SELF_EXTRACT_DONE, kTitle = IDS_SELF_EXTRACT_CAPTION;
  if (!ArchiveChosen(parts)) {
    RunBuildSequence(parts, {WriteExtractOptions, ChooseArchivePackOptionsAndConvert}, kDone, kTitle);
    return;
  }
  RunBuildSequence(parts,
                   {WriteExtractOptions, PackExtractOptions, ChooseAndConvertArchive},
                   kDone, kTitle);
}
