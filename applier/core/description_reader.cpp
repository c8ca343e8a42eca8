#include "applier/core/description_reader.h"

#include <algorithm>
#include <cstring>

#include "common/description_text.h"

namespace applier {

void LoadRawText(std::string_view bytes, RawText& raw) {
  raw.fill(0);
  const std::size_t size = std::min<std::size_t>(bytes.size(), kDescriptionReadLimit);
  if (size) std::memcpy(raw.data(), bytes.data(), size);
}

void ParseDescriptionText(const RawText& raw, TitleBlock& titles, ExchangeTable& table) {
  ReadKeySection(std::string_view(raw.data(), raw.size()), DescriptionLines::kApplier, titles, table);
}

}  // namespace applier
