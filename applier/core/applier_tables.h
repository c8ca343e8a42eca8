// The applier's tables: the description's items (the one record of both
// programs, common/exchange_table.h) and the raw text they are read from.
// The Win32 layer's session owns them; the core is handed them.
#pragma once

#include <array>
#include <cstdint>

#include "common/fixed_text.h"
#include "common/description_format.h"
#include "common/exchange_table.h"

namespace applier {

constexpr int kRawTextSize = 10000;  // the read bytes are always followed by zeros

using RawText = std::array<char, kRawTextSize>;

// Which dialog the state loop runs next.
enum ApplierState : std::int32_t { kStateFinish = 0, kStateItemChoice = 1, kStateResults = 3 };

}  // namespace applier
