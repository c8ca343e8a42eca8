// "Tarvelmond.txt", the description that the applier reads: the key section
// of the model and nothing else.
#pragma once

#include <string>

#include "authoring/core/exchange_model.h"

std::string FormatDescriptionFile(const TitleBlock& titleBlock, const ExchangeTable& table);
