/*
 * Finds a dialog resource in the running module and decodes its bytes into a DialogTemplate.
 * ReadDialogTemplate moves one TemplateBytes cursor from the header through the controls, and
 * every read advances it. The order of the calls therefore is the layout: a read left out or added
 * shifts everything after it.
 */
#include "tests/support/win32/dialog_template.h"

#include <cstring>

namespace test_support {
namespace {

class TemplateBytes {
 public:
  explicit TemplateBytes(const BYTE* start) : base_(start), at_(start) {}

  WORD Word() {
    WORD value;
    std::memcpy(&value, at_, 2);
    at_ += 2;
    return value;
  }
  DWORD DWord() {
    DWORD value;
    std::memcpy(&value, at_, 4);
    at_ += 4;
    return value;
  }
  short Short() { return static_cast<short>(Word()); }
  void Skip(std::size_t bytes) { at_ += bytes; }
  // Rounds up the offset from the template's start, not the address: offset 30 becomes 33 & ~3 =
  // 32, and 32 stays 32.
  void AlignToDWord() { at_ = base_ + ((at_ - base_ + 3) & ~3); }

  std::string Text() {
    std::wstring wide;
    for (WORD c = Word(); c; c = Word()) wide.push_back(static_cast<wchar_t>(c));
    char bytes[1024] = {};
    // The last byte is withheld from the conversion and stays zero, so the result is terminated
    // even when the text does not fit.
    WideCharToMultiByte(932, 0, wide.c_str(), -1, bytes, sizeof bytes - 1, nullptr, nullptr);
    return bytes;
  }

  // Empty, a text, or 0xFFFF and an ordinal (the predefined classes by name).
  std::string NameOrOrdinal() {
    // Looks at the word without moving on, because it may be the first character of a text that
    // Text() has to read again.
    WORD first;
    std::memcpy(&first, at_, 2);
    if (first == 0) {
      at_ += 2;
      return "";
    }
    if (first != 0xFFFF) return Text();
    at_ += 2;
    const WORD ordinal = Word();
    static const char* const kClasses[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
    // 0x82 picks kClasses[2], "STATIC"; 0x86 lies outside the table and comes back as "#134".
    return ordinal >= 0x80 && ordinal <= 0x85 ? kClasses[ordinal - 0x80] : "#" + std::to_string(ordinal);
  }

 private:
  const BYTE* base_;
  const BYTE* at_;
};

std::string Upper(std::string text) {
  CharUpperA(text.data());  // a class by name or by ordinal is the same class
  return text;
}

}  // namespace

DialogTemplate ReadDialogTemplate(int resource) {
  DialogTemplate dialog;
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resource), reinterpret_cast<LPCSTR>(RT_DIALOG));
  if (!found) return dialog;
  dialog.found = true;
  TemplateBytes bytes(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
  dialog.version = bytes.Word();
  dialog.signature = bytes.Word();
  // Here found is already true, so a caller tells this case by version and signature; the other
  // fields keep their defaults.
  if (dialog.version != 1 || dialog.signature != 0xFFFF) return dialog;
  bytes.DWord();  // help id
  dialog.exStyle = bytes.DWord();
  dialog.style = bytes.DWord();
  const int count = bytes.Word();
  // The comma operator fixes left-to-right order, which matters because each call moves the
  // cursor.
  dialog.x = bytes.Short(), dialog.y = bytes.Short(), dialog.cx = bytes.Short(), dialog.cy = bytes.Short();
  dialog.menu = bytes.NameOrOrdinal();
  dialog.windowClass = bytes.NameOrOrdinal();
  dialog.caption = bytes.NameOrOrdinal();
  // The font fields are present only with this style bit; reading them without it would eat into
  // the first control.
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = bytes.Word();
    bytes.Word();   // weight
    bytes.Skip(2);  // italic, character set
    dialog.face = bytes.Text();
  }
  for (int i = 0; i < count; ++i) {
    // The texts before a control can end between DWORD boundaries, while each control starts on
    // one.
    bytes.AlignToDWord();
    DialogTemplateItem item;
    bytes.DWord();  // help id
    item.exStyle = bytes.DWord();
    item.style = bytes.DWord();
    item.x = bytes.Short(), item.y = bytes.Short(), item.cx = bytes.Short(), item.cy = bytes.Short();
    item.id = static_cast<int>(bytes.DWord());
    item.className = Upper(bytes.NameOrOrdinal());
    item.text = bytes.NameOrOrdinal();
    bytes.Skip(bytes.Word());  // creation data
    dialog.items.push_back(item);
  }
  return dialog;
}

}  // namespace test_support
