#include "authoring/core/description_file.h"

#include "common/description_text.h"

std::string FormatDescriptionFile(const TitleBlock& titleBlock, const ExchangeTable& table) {
  std::string out;
  AppendKeySection(out, titleBlock, table);
  return out;
}
