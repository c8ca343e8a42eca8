// The package's title texts, the same in both programs and in the files
// that pass between them.
#pragma once

#include "common/fixed_text.h"

struct TitleBlock {
  Text256 title;     // "TIT="
  Text256 comment1;  // "CM1="
  Text256 comment2;  // "CM2="
  Text256 creator;   // "CRA="
};
