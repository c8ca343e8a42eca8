// The std::string form of the file name rule's fold, for the authoring
// tool's list check and the tests.
#include "common/file_name_compare.h"

std::string FoldedFileName(std::string_view name) {
  std::string folded(name.size(), '\0');
  FoldFileName(name, folded.data());
  return folded;
}
