// The one file name rule on any bytes: the input split at its first zero
// byte into two names. Folding keeps a name's length and is its own fold;
// two names are one exactly when their folds are equal, in either order; a
// plain name has a UTF-16 form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/file_name_compare.h"
#include "common/plain_file_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = bytes.find('\0');
  const std::string_view a = bytes.substr(0, zero);
  const std::string_view b = zero == std::string_view::npos ? std::string_view() : bytes.substr(zero + 1);
  const std::string foldedA = FoldedFileName(a), foldedB = FoldedFileName(b);
  if (FoldedFileName(foldedA) != foldedA || !SameFileName(foldedA, a)) std::abort();
  const bool same = SameFileName(a, b);
  if (same != SameFileName(b, a) || same != (foldedA == foldedB)) std::abort();
  if (IsPlainFileName(a) && !HasWideForm(a)) std::abort();
  if (HasWideForm(a) != HasWideForm(foldedA)) std::abort();
  return 0;
}
