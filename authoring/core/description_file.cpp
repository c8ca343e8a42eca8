/*
 * Produces the description text by appending the key section to an empty string.
 */
#include "authoring/core/description_file.h"

#include "authoring/core/key_section.h"

std::string FormatDescriptionFile(const TitleBlock& titleBlock, const ExchangeTable& table) {
  std::string out;
  AppendKeySection(out, titleBlock, table);
  return out;
}
