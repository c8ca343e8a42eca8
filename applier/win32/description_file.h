// The description's bytes as the applier opens them.
#pragma once

#include <cstddef>

#include "applier/core/applier_tables.h"

namespace applier {

// At most the first 5000 bytes of "Tarvelmond.txt" in the current folder
// into raw, zero bytes after them; returns their number, 0 when the file is
// missing or cannot be opened. The file is opened with share mode 0 for a
// sequential read: a file another program holds is not read.
std::size_t ReadDescriptionBytes(RawText& raw);

}  // namespace applier
