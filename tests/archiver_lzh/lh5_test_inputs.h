// Inputs for the encoder's tests: every shape of data that reaches a
// different path of it (single-symbol codes, window and segment borders,
// block splits, the longest matches).
#pragma once

#include <string>
#include <vector>

#include "lzh_test_support.h"

namespace lzh_test {

struct EncoderInput {
  std::string name;  // also the entry's name where an archive holds it
  Bytes data;
  double maxRatio;  // packed / original at most; 0: no bound (incompressible)
};

const std::vector<EncoderInput>& EncoderInputs();

}  // namespace lzh_test
