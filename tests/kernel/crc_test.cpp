#include "kernel/crc.h"

#include <gtest/gtest.h>

#include <vector>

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

namespace {
uint32_t bitwiseCRC(const unsigned char* p, size_t n, uint32_t crc) {
  for (size_t i = 0; i < n; ++i) {
    crc ^= uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

TEST_F(CrcTable, LongAndUnalignedDataMatchTheBitwiseCRC) {
  std::vector<unsigned char> data((1 << 20) + 64);
  uint32_t x = 99;
  for (auto& b : data) {
    x = x * 1103515245u + 12345u;
    b = static_cast<unsigned char>(x >> 16);
  }
  // Every length around the fast paths' block sizes, at every alignment, from a non-zero register.
  for (size_t offset = 0; offset < 16; ++offset)
    for (size_t n : {0, 1, 15, 16, 17, 63, 64, 255, 256, 257, 511, 1000, 4099}) {
      const unsigned char* p = data.data() + offset;
      ASSERT_EQ(bkCRC32(p, static_cast<int>(n), 0xDEADBEEFu), bitwiseCRC(p, n, 0xDEADBEEFu)) << offset << " " << n;
    }
  EXPECT_EQ(bkCRC32(data.data() + 3, 1 << 20, 7u), bitwiseCRC(data.data() + 3, 1 << 20, 7u));
  // Continuing a CRC over a split buffer gives the CRC of the whole.
  uint32_t first = bkCRC32(data.data(), 1000, 0);
  EXPECT_EQ(bkCRC32(data.data() + 1000, 5000, first), bkCRC32(data.data(), 6000, 0));
}
}  // namespace
