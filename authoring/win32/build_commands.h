// The create menu's build sequences, one per command of that menu
// (IDM_BUILD_ALL, IDM_BUILD_TEXT, IDM_BUILD_ARCHIVE, IDM_BUILD_SELF_EXTRACT
// in resources/resource_ids.h). Each runs its steps in order, stops at the
// first one that failed or was cancelled (that step has shown its own
// message), and reports completion only when every step succeeded.
#pragma once

#include "authoring/win32/main_window_parts.h"

void BuildAll(MainWindowParts parts);                    // ALL作成: the package, over the package plan
void BuildText(MainWindowParts parts);                   // テキスト作成: the description
void BuildArchive(MainWindowParts parts);                // 圧縮: the archive
void BuildSelfExtractingArchive(MainWindowParts parts);  // 自動起動設定: "$" added, the archive converted
