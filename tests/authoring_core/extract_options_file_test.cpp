/*
 * Checks the options text that FormatExtractOptions builds around one folder, which appears in two
 * of the nine lines. One test pins the exact bytes and the other checks size and placement for
 * several folders.
 */
#include "authoring/core/extract_options_file.h"

#include <gtest/gtest.h>

#include <string>

TEST(ExtractOptionsFile, NineLinesNamingTheApplierAndTheTemporaryFolder) {
  EXPECT_EQ(FormatExtractOptions("C:\\TEMP\\"),
            "$Command=Tarvelmond.exe\r\n"
            "$WindowTitle=Preparing...\r\n"
            "$InstallTitle=Extract Directory\r\n"
            "$InstallDir=C:\\TEMP\\\r\n"
            "$ECommand=Tarvelmond.exe\r\n"
            "$EWindowTitle=Preparing...\r\n"
            "$EInstallTitle=Extract Directory\r\n"
            "$EInstallDir=C:\\TEMP\\\r\n"
            "$Flag=31\r\n");
}

TEST(ExtractOptionsFile, IsTwoHundredTwelveBytesPlusTwiceTheFolder) {
  // An empty folder (GetTempPathA failed) leaves both lines ending at "=".
  const char* folders[] = {"", "C:\\TEMP\\", "C:\\Users\\表示\\AppData\\Local\\Temp\\", "D:\\ソ\\"};
  for (const char* folder : folders) {
    const std::string bytes = FormatExtractOptions(folder);
    // The fixed parts are 99 bytes for the first four lines, 103 for the four with an E in their
    // keys and 10 for the flag line.
    EXPECT_EQ(bytes.size(), 212u + 2u * std::string(folder).size()) << folder;
    // Including the next key in the search proves that the folder is followed directly by its
    // CRLF, with nothing added or lost.
    EXPECT_NE(bytes.find(std::string("\r\n$InstallDir=") + folder + "\r\n$ECommand="), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\r\n$EInstallDir=") + folder + "\r\n$Flag=31\r\n"), std::string::npos);
  }
}
