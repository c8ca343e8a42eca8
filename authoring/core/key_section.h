// The key lines shared by the project file and the description file:
// "TIT=", "CM1=", "CM2=", "CRA=", then each used item as "NAM=", its used
// pairs as "MOT=", "NEW=", "FEND", and "NEND". Every line ends in CR LF.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "authoring/core/exchange_model.h"

// Appends the key section of the model to out.
void AppendKeySection(std::string& out, const TitleBlock& titleBlock, const ExchangeTable& table);

// At least the bytes AppendKeySection appends (every line counted at its
// longest), so a writer can reserve its text once.
std::size_t KeySectionMaxSize(const TitleBlock& titleBlock, const ExchangeTable& table);

// Reads key lines one at a time into a model, in the project reader's way:
// the first four bytes name the key; "NEND" moves to the next item and
// "FEND" to the next pair; lines that name no key are ignored. Items and
// pairs beyond the 100th are ignored, never stored outside the table.
class KeySectionReader {
 public:
  KeySectionReader(TitleBlock& titleBlock, ExchangeTable& table) : titleBlock_(titleBlock), table_(table) {}
  void ReadLine(std::string_view line);

 private:
  TitleBlock& titleBlock_;
  ExchangeTable& table_;
  int item_ = 0;
  int pair_ = 0;
};
