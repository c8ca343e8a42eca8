// Why a read failed, as a short English text for the DLL's reports and the
// tests. The self-extracting stub shows messages of its own and never these,
// so its build (LZH_WITHOUT_ERROR_TEXTS) leaves the texts and the code that
// keeps them out.
#pragma once

#include <string>

namespace lzh {

inline void SetErrorText(std::string& error, const char* why) {
#ifdef LZH_WITHOUT_ERROR_TEXTS
  (void)error;
  (void)why;
#else
  error = why;
#endif
}

}  // namespace lzh
