/*
 * Compares the CRC of nine digits, started from 0, with its known check value, and shows that one
 * result can seed the next piece.
 */
#include "archiver/lzh/crc16.h"

#include <gtest/gtest.h>

#include "lzh_test_support.h"

TEST(Crc16, CheckValueAndPiecewiseUpdate) {
  const lzh_test::Bytes digits = lzh_test::ToBytes("123456789");
  EXPECT_EQ(lzh::UpdateCrc16(0, digits.data(), digits.size()), 0xBB3D);
  EXPECT_EQ(lzh::UpdateCrc16(0, nullptr, 0), 0);
  // Fed in two pieces, the same value.
  const std::uint16_t head = lzh::UpdateCrc16(0, digits.data(), 4);
  EXPECT_EQ(lzh::UpdateCrc16(head, digits.data() + 4, 5), 0xBB3D);
}
