/*
 * Checks the 512-byte image that carries the last used folder and the project path between runs of
 * the model. MakeFolderMemoryImage puts the folder at byte 0 and the project at byte 256, and
 * ApplyFolderMemoryImage reads them back from input that may be shorter or longer.
 */
#include "authoring/core/folder_memory.h"

#include <gtest/gtest.h>

#include "model_fixture.h"

TEST(FolderMemory, ImageIsTheTwoRawFields) {
  auto model = NewModel();
  model->lastUsedFolder.Store("C:\\Data");
  model->projectPath.Store("C:\\p\\x.ini");
  const auto image = MakeFolderMemoryImage(*model);
  // The explicit length 8 takes in the zero after the seven path bytes; a plain C string
  // comparison would stop before it.
  EXPECT_EQ(std::string(image.data(), 8), std::string("C:\\Data\0", 8));
  EXPECT_EQ(std::string(image.data() + 256, 11), std::string("C:\\p\\x.ini\0", 11));
  for (std::size_t i = 7; i < 256; ++i) ASSERT_EQ(image[i], 0);
  for (std::size_t i = 266; i < 512; ++i) ASSERT_EQ(image[i], 0);

  auto back = NewModel();
  ApplyFolderMemoryImage(std::string_view(image.data(), image.size()), *back);
  EXPECT_EQ(back->lastUsedFolder, model->lastUsedFolder);
  EXPECT_EQ(back->projectPath, model->projectPath);
}

TEST(FolderMemory, ShortFileFillsOnlyTheBytesItHas) {
  auto model = NewModel();
  ApplyFolderMemoryImage(std::string("D:\\x\0", 5), *model);
  EXPECT_EQ(model->lastUsedFolder.View(), "D:\\x");
  EXPECT_TRUE(model->projectPath.Empty());

  // The zeros pad the folder field to its full 256 bytes, so the appended text starts exactly
  // where the project field does.
  std::string partProject(256, '\0');
  partProject.replace(0, 4, "C:\\a");
  partProject += "C:\\p";  // the project field cut after four bytes
  auto other = NewModel();
  ApplyFolderMemoryImage(partProject, *other);
  EXPECT_EQ(other->lastUsedFolder.View(), "C:\\a");
  EXPECT_EQ(other->projectPath.View(), "C:\\p");
}

TEST(FolderMemory, FieldsWithoutZeroBytesAreCutAt255AndLongFilesAtTheirFirst512Bytes) {
  auto model = NewModel();
  // The 516 bytes hold no zero at all. Each field loses its 256th byte, yet the project still
  // starts at byte 256 and not at 255.
  const std::string bytes = std::string(256, 'a') + std::string(256, 'b') + "tail";
  ApplyFolderMemoryImage(bytes, *model);
  EXPECT_EQ(model->lastUsedFolder.View(), std::string(255, 'a'));
  EXPECT_EQ(model->projectPath.View(), std::string(255, 'b'));
}
