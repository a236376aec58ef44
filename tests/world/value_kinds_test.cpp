// The value kinds verbs and classes store beyond plain ints and floats: unsigned
// narrow ints, three-float vectors with a stored 1.0, flag bits, 32-int bit
// sets, a CRC with a zero word after it, and tokens cut to their field.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "tests/world/world_fixture.h"
#include "world/values.h"

namespace {
struct TAllKinds {
  uint8_t unsigned8;
  uint16_t unsigned16;
  int8_t signed8;
  int16_t signed16;
  float vector[4];
  uint32_t flags;
  uint32_t bits;
  uint32_t crcAndWord[2];
  char shortText[32];
  char longText[512];
};
constexpr TFValueDescriptor kAllKindsValues[] = {
    fValueUInt(offsetof(TAllKinds, unsigned8), 1, 7),
    fValueUInt(offsetof(TAllKinds, unsigned16), 2, 7),
    fValueInt(offsetof(TAllKinds, signed8), 1, 7),
    fValueInt(offsetof(TAllKinds, signed16), 2, 7),
    fValueVector3(offsetof(TAllKinds, vector), 0.5f),
    fValueFlagBit(offsetof(TAllKinds, flags), 0x4u),
    fValueFlagBit(offsetof(TAllKinds, flags), 0x100u, true),  // set by default
    fValueFlagBit(offsetof(TAllKinds, flags), 0x80000000u),
    fValueBitSet(offsetof(TAllKinds, bits), 0x00F0000Fu),
    fValueCrcWord(offsetof(TAllKinds, crcAndWord), 0x1234u),
    fValueToken(offsetof(TAllKinds, shortText), sizeof(TAllKinds::shortText), "short"),
    fValueToken(offsetof(TAllKinds, longText), sizeof(TAllKinds::longText), "long"),
};
constexpr TFValueLayout kAllKinds{kAllKindsValues, int(sizeof kAllKindsValues / sizeof kAllKindsValues[0]),
                                  sizeof(TAllKinds)};

struct ValueKindsTest : WorldHeapTest {};
}  // namespace

TEST_F(ValueKindsTest, DefaultsFillEveryKind) {
  TAllKinds v;
  std::memset(&v, 0xAB, sizeof v);
  fInitValues(reinterpret_cast<uint8_t*>(&v), kAllKinds);
  EXPECT_EQ(v.unsigned8, 7u);
  EXPECT_EQ(v.signed16, 7);
  EXPECT_EQ(v.vector[0], 0.5f);
  EXPECT_EQ(v.vector[2], 0.5f);
  EXPECT_EQ(v.vector[3], 1.0f);
  EXPECT_EQ(v.flags, (0xABABABABu & ~0x80000104u) | 0x100u);  // a flag row owns its bit only
  EXPECT_EQ(v.bits, 0x00F0000Fu);
  EXPECT_EQ(v.crcAndWord[0], 0x1234u);
  EXPECT_EQ(v.crcAndWord[1], 0u);
  EXPECT_STREQ(v.shortText, "short");
  EXPECT_STREQ(v.longText, "long");
}

TEST_F(ValueKindsTest, ParsedValuesKeepWhatTheirFieldHolds) {
  const std::string tooLong(40, 'x');
  const std::string fits(500, 'y');
  tools::WorldScriptWriter w;
  w.integer(-1).integer(70000).integer(300).integer(-70000);
  w.real(1.5f).real(-2.0f).real(3.25f);
  w.integer(3).integer(2).integer(1);  // odd, even, odd
  for (int k = 0; k < 32; ++k) w.integer(k == 0 || k == 31 ? 1 : k == 30 ? 2 : 0);
  w.hex8(0xDEADBEEFu);
  w.token(tooLong).token(fits).integer(77);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    TAllKinds v;
    std::memset(&v, 0xFF, sizeof v);  // a flag word holds nothing but what this Parse writes
    ScriptParser s(bytes);
    const std::string log = LogOf([&] { fParseValues(reinterpret_cast<uint8_t*>(&v), kAllKinds, &s.parser); });
    EXPECT_EQ(v.unsigned8, 255u);
    EXPECT_EQ(v.unsigned16, 4464u);  // 70000 in 16 bits
    EXPECT_EQ(v.signed8, 44);        // 300 in a byte
    EXPECT_EQ(v.signed16, -4464);
    EXPECT_EQ(v.vector[0], 1.5f);
    EXPECT_EQ(v.vector[1], -2.0f);
    EXPECT_EQ(v.vector[2], 3.25f);
    EXPECT_EQ(v.vector[3], 1.0f);
    EXPECT_EQ(v.flags, 0x80000004u);
    EXPECT_EQ(v.bits, 0x80000001u);  // the first value is bit 31; a value gives its lowest bit
    EXPECT_EQ(v.crcAndWord[0], 0xDEADBEEFu);
    EXPECT_EQ(v.crcAndWord[1], 0u);
    EXPECT_EQ(std::string(v.shortText), tooLong.substr(0, 31));
    EXPECT_EQ(std::string(v.longText), fits);
    EXPECT_EQ(s.parser.fGetNextInt(), 77);
    EXPECT_FALSE(s.parser.fFailed());
    EXPECT_NE(log.find("CFWorldFileParser: WARNING - token of 40 bytes cut to 31"), std::string::npos) << log;
    EXPECT_EQ(log.find("500 bytes"), std::string::npos) << log;
  }
}
