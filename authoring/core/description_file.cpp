#include "authoring/package/description_file.h"

#include "authoring/model/key_section.h"

std::string FormatDescriptionFile(const TitleBlock& titleBlock, const ExchangeTable& table) {
  std::string out;
  AppendKeySection(out, titleBlock, table);
  return out;
}
