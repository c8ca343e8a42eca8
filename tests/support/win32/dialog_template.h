// A dialog template as the program carries it in its resources (the
// extended form, DLGTEMPLATEEX): the dialog's styles, place, caption and
// font, and every control in template order. Texts come back as code page
// 932 bytes, class names in upper case ("BUTTON", "EDIT", ...).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

struct DialogTemplateItem {
  int id = 0;
  std::string className;
  std::string text;
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
  bool found = false;
  WORD version = 0, signature = 0;  // 1 and 0xFFFF for the extended form
  DWORD style = 0, exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string menu, windowClass;  // empty: none, and the standard dialog class
  std::string caption;
  int pointSize = 0;
  std::string face;
  std::vector<DialogTemplateItem> items;
};

// The template of dialog `resource` of this module; found is false when
// there is none, and nothing is read from one that is not extended.
DialogTemplate ReadDialogTemplate(int resource);

}  // namespace test_support
