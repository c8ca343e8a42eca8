#include "common/win32/string_table.h"

#include <cstring>

namespace {

// A string table resource is a block of 16 texts, ids 16(b - 1) to
// 16(b - 1) + 15 in block b, each a count of UTF-16 units and those units;
// a text left out is a count of 0.
std::wstring_view FindInBlock(HINSTANCE module, UINT id, LANGID language) {
  HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(6) /* RT_STRING */,
                                MAKEINTRESOURCEW(id / 16 + 1), language);
  if (!found) return {};
  const DWORD size = SizeofResource(module, found);
  const auto* at = static_cast<const wchar_t*>(LockResource(LoadResource(module, found)));
  if (!at) return {};
  const wchar_t* end = at + size / sizeof(wchar_t);
  for (UINT i = 0; at < end; ++i) {
    const std::size_t length = static_cast<unsigned short>(*at++);
    if (length > static_cast<std::size_t>(end - at)) return {};
    if (i == id % 16) return std::wstring_view(at, length);
    at += length;
  }
  return {};
}

}  // namespace

LANGID UiLanguage() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT)
                                                                     : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

std::wstring_view UiTextView(HINSTANCE module, UINT id, LANGID language) {
  const std::wstring_view text = FindInBlock(module, id, language);
  constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
  return text.empty() && language != kJapanese ? FindInBlock(module, id, kJapanese) : text;
}

UiText LoadUiText(HINSTANCE module, UINT id) {
  UiText text;
  std::wstring_view view = UiTextView(module, id);
  // Not substr: the applier links no exceptions.
  if (view.size() > UiText::kCapacity) view = std::wstring_view(view.data(), UiText::kCapacity);
  if (!view.empty()) std::memcpy(text.Data(), view.data(), view.size() * sizeof(wchar_t));
  return text;
}

void ShowDialogTexts(HWND dialog, UINT first, int controls) {
  const HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  for (int n = 0; n <= controls; ++n) {
    const UiText text = LoadUiText(module, first + n);
    if (text.View().empty()) continue;
    if (n == 0) SetWindowTextW(dialog, text.CStr());
    else SetDlgItemTextW(dialog, 100 + n, text.CStr());
  }
}
