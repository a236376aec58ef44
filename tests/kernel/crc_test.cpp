#include "kernel/crc.h"

#include <gtest/gtest.h>

namespace {
struct CrcTable : ::testing::Test {
  void SetUp() override { bkInitCRCTable(); }
};

TEST_F(CrcTable, KnownValues) {
  const unsigned char one = 1;
  EXPECT_EQ(bkCRC32(&one, 1, 0), 0x04C11DB7u);
  EXPECT_EQ(bkCRC32(&one, 0, 1234u), 1234u);
  EXPECT_EQ(bkStringCRC("", 0), 0u);
  // CRC-32/MPEG-2 without its initial 0xFFFFFFFF is the engine's CRC from 0:
  // check against a bitwise computation of the same polynomial.
  const char* s = "123456789";
  uint32_t crc = 0;
  for (const char* p = s; *p; ++p) {
    crc ^= uint32_t(uint8_t(*p)) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  EXPECT_EQ(bkStringCRC(s, 0), crc);
  EXPECT_EQ(bkCRC32(reinterpret_cast<const unsigned char*>(s), 9, 0), crc);
}

TEST_F(CrcTable, LowerCaseFolding) {
  EXPECT_EQ(bkStringLwrCRC("CFMode_World", 0), bkStringLwrCRC("cfmode_world", 0));
  EXPECT_EQ(bkStringLwrCRC("cfmode_world", 0), bkStringCRC("cfmode_world", 0));
  EXPECT_NE(bkStringCRC("CFMode_World", 0), bkStringCRC("cfmode_world", 0));
}
}  // namespace
