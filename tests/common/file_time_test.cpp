#include "common/file_time.h"

#include <gtest/gtest.h>

TEST(FileTime, UnixSecondsAndFileTimesConvertBothWays) {
  struct Case {
    std::uint64_t fileTime;
    std::int64_t unixSeconds;
  } cases[] = {
      {116444736000000000ull, 0},                      // 1970-01-01
      {116444736000000000ull + 9999999, 0},            // the part of a second dropped
      {116444736010000000ull, 1},
      {116444736000000000ull + 17000000000000000ull, 1700000000},
      {116444735990000000ull, -1},                     // the second before 1970
      {116444735999999999ull, -1},
      {0, -11644473600},                               // 1601 itself
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnixSecondsOfFileTime(c.fileTime), c.unixSeconds) << c.fileTime;
    EXPECT_EQ(FileTimeOfUnixInstant(c.unixSeconds, 0), c.fileTime - c.fileTime % kFileTimeTicksPerSecond) << c.fileTime;
  }
  EXPECT_EQ(FileTimeOfUnixInstant(-11644473601, 0), 0u);  // before 1601
  EXPECT_EQ(FileTimeOfUnixInstant(1, 999), 116444736010000009ull);
}
