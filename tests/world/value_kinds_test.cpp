// The value kinds verbs and classes store beyond plain ints and floats: unsigned
// narrow ints, three-float vectors with a stored 1.0, flag bits, 32-int bit
// sets, a CRC with a zero word after it, tokens cut to their field, and
// resource references with their deploy locations and client classes; the
// reader compiled from the rows beside the row loop; what blends and what not.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFDataResource.h"
#include "framework/CFTextureResource.h"
#include "tests/world/world_fixture.h"
#include "world/values.h"
#include "world/values_reader.h"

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
constexpr TFValueLayout kAllKinds = fCompiledValueLayout<kAllKindsValues, TAllKinds>();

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
  w.integer(255).integer(65535).integer(-128).integer(-32768);  // each field's far end
  w.real(1.5f).real(-2.0f).real(3.25f);
  w.integer(3).integer(2).integer(1);  // odd, even, odd
  for (int k = 0; k < 32; ++k) w.integer(k == 0 || k == 31 ? 1 : k == 30 ? 2 : 0);
  w.hex8(0xDEADBEEFu);
  w.token(tooLong).token(fits).integer(77);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    // The compiled reader and the row loop write the same bytes.
    TAllKinds byRows;
    std::memset(&byRows, 0xFF, sizeof byRows);
    ScriptParser r(bytes);
    LogOf([&] { fParseValueRows(reinterpret_cast<uint8_t*>(&byRows), kAllKinds, &r.parser); });
    TAllKinds v;
    std::memset(&v, 0xFF, sizeof v);  // a flag word holds nothing but what this Parse writes
    ScriptParser s(bytes);
    const std::string log = LogOf([&] { fParseValues(reinterpret_cast<uint8_t*>(&v), kAllKinds, &s.parser); });
    EXPECT_EQ(std::memcmp(&v, &byRows, sizeof v), 0);
    EXPECT_EQ(r.parser.cursor - r.bytes.data(), s.parser.cursor - s.bytes.data());
    EXPECT_EQ(v.unsigned8, 255u);
    EXPECT_EQ(v.unsigned16, 65535u);
    EXPECT_EQ(v.signed8, -128);
    EXPECT_EQ(v.signed16, -32768);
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

// A narrow int row takes only what its field holds: a number past either end refuses the record with the number
// and the range (and, in text, its line), whichever reader reads it and in either encoding; the ends are kept.
TEST_F(ValueKindsTest, ANumberPastItsNarrowFieldIsRefused) {
  struct Case {
    int row;  // 0 unsigned8, 1 unsigned16, 2 signed8, 3 signed16
    int32_t value;
    const char* range;  // null: taken
  };
  const Case cases[] = {
      {0, 0, nullptr},   {0, 255, nullptr},   {0, 256, "0 to 255"},           {0, -1, "0 to 255"},
      {1, 65535, nullptr}, {1, 65536, "0 to 65535"}, {1, -1, "0 to 65535"},
      {2, -128, nullptr}, {2, 127, nullptr}, {2, 128, "-128 to 127"},     {2, -129, "-128 to 127"},
      {2, 300, "-128 to 127"},
      {3, 32767, nullptr}, {3, 32768, "-32768 to 32767"}, {3, -32769, "-32768 to 32767"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " value " + std::to_string(c.value));
    tools::WorldScriptWriter w;
    // The narrow ints one to a line, so that the line names the row.
    for (int row = 0; row < 4; ++row) w.integer(row == c.row ? c.value : 1).newline();
    w.real(1.5f).real(-2.0f).real(3.25f).integer(3).integer(2).integer(1);
    for (int k = 0; k < 32; ++k) w.integer(0);
    w.hex8(0xDEADBEEFu).token("a").token("b");
    for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
      const bool text = bytes[0] == '#';  // a comment line first
      for (bool compiled : {true, false}) {
        TAllKinds v;
        ScriptParser s(bytes);
        LogOf([&] {
          uint8_t* block = reinterpret_cast<uint8_t*>(&v);
          compiled ? fParseValues(block, kAllKinds, &s.parser) : fParseValueRows(block, kAllKinds, &s.parser);
        });
        EXPECT_EQ(s.parser.fFailed(), c.range != nullptr);
        if (!c.range) {
          const int32_t held[4] = {v.unsigned8, v.unsigned16, v.signed8, v.signed16};
          EXPECT_EQ(held[c.row], c.value);
          continue;
        }
        EXPECT_EQ(std::string(s.parser.fNumberFault()),
                  "\"" + std::to_string(c.value) + "\" where a whole number of " + c.range + " belongs");
        if (text) {
          EXPECT_EQ(s.parser.fNumberFaultLine(), c.row + 2);
        }
      }
    }
  }
}

namespace {
struct TBlended {
  int32_t count;
  uint8_t level;
  uint32_t crc;
  uint32_t flags;
  uint32_t bits;
  TFResourceValue texture;
  TFNodeValue node;
  float vector[4];
};
constexpr TFValueDescriptor kBlendedValues[] = {
    fValueInt(offsetof(TBlended, count), 4, 0),
    fValueUInt(offsetof(TBlended, level), 1, 0),
    fValueHex8(offsetof(TBlended, crc), 0),
    fValueFlagBit(offsetof(TBlended, flags), 0x80000000u),
    fValueBitSet(offsetof(TBlended, bits), 0),
    fValueResource(offsetof(TBlended, texture), FRESCLIENT_TEXTURE),
    fValueNode(offsetof(TBlended, node)),
    fValueVector3(offsetof(TBlended, vector), 0.0f),
};
constexpr TFValueLayout kBlended{kBlendedValues, int(sizeof kBlendedValues / sizeof kBlendedValues[0]),
                                 sizeof(TBlended)};
}  // namespace

TEST_F(ValueKindsTest, NumbersBlendAndNothingElseDoes) {
  auto* clientA = reinterpret_cast<CFResourceClient*>(uintptr_t(0x10));
  auto* clientB = reinterpret_cast<CFResourceClient*>(uintptr_t(0x20));
  const TBlended a{50, 200, 1, 0, 0, {1, clientA, 1}, {1, nullptr, nullptr}, {0.0f, 0.0f, 0.0f, 1.0f}};
  const TBlended b{51, 255, 2, 0x80000000u, ~0u, {2, clientB, 2}, {2, nullptr, nullptr}, {2.0f, 4.0f, 6.0f, 5.0f}};
  for (float t : {0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    TBlended out{0, 0, 3, 0, 0, {3, nullptr, 3}, {3, nullptr, nullptr}, {0.0f, 0.0f, 0.0f, 7.0f}};
    fBlendValues(reinterpret_cast<uint8_t*>(&out), reinterpret_cast<const uint8_t*>(&a),
                 reinterpret_cast<const uint8_t*>(&b), t, kBlended);
    EXPECT_EQ(out.count, t < 1.0f ? 50 : 51);     // 50.5 truncated
    EXPECT_EQ(out.level, t < 1.0f ? 227u : 255u);  // unsigned: 227.5 truncated
    EXPECT_EQ(out.crc, 3u);
    EXPECT_EQ(out.flags, 0u);
    EXPECT_EQ(out.bits, 0u);
    EXPECT_EQ(out.texture.nameCrc, 3u);
    EXPECT_EQ(out.texture.client, nullptr);
    EXPECT_EQ(out.texture.location, 3);
    EXPECT_EQ(out.node.crc, 3u);
    EXPECT_EQ(out.vector[0], t < 1.0f ? 1.0f : 2.0f);
    EXPECT_EQ(out.vector[2], t < 1.0f ? 3.0f : 6.0f);
    EXPECT_EQ(out.vector[3], 7.0f);  // the stored fourth is the instance's own
  }
}

namespace {
struct TResources {
  TFResourceValue generic, texture, data, actor, none, unplaced;
};
constexpr TFValueDescriptor kResourceValues[] = {
    fValueResource(offsetof(TResources, generic), FRESCLIENT_SAMPLE),
    fValueResource(offsetof(TResources, texture), FRESCLIENT_TEXTURE, FVALUECLIENT_TEXTURE),
    fValueResource(offsetof(TResources, data), FRESCLIENT_DATA, FVALUECLIENT_DATA),
    fValueResource(offsetof(TResources, actor), FRESCLIENT_ACTOR, FVALUECLIENT_ANIMATINGACTOR),
    fValueResource(offsetof(TResources, none), FRESCLIENT_TEXTURE),
    fValueResource(offsetof(TResources, unplaced), FRESCLIENT_TEXTURE),
};
constexpr TFValueLayout kResources = fCompiledValueLayout<kResourceValues, TResources>();

struct ValueResourcesTest : WorldTest {};
}  // namespace

TEST_F(ValueResourcesTest, EachRowMakesAClientOfItsClassWithItsDeployLocation) {
  TResources v;
  std::memset(&v, 0xAB, sizeof v);
  fInitValues(reinterpret_cast<uint8_t*>(&v), kResources);
  EXPECT_EQ(v.texture.client, nullptr);
  EXPECT_EQ(v.texture.location, 4);  // any loaded package
  tools::WorldScriptWriter w;
  w.hex8(0x101u).integer(1).hex8(0x102u).integer(2).hex8(0x103u).integer(3).hex8(0x104u).integer(4);
  w.hex8(0).integer(4).hex8(0x106u).integer(0);
  for (const std::vector<uint8_t>& bytes : bothEncodings(w)) {
    ScriptParser s(bytes);
    fParseValues(reinterpret_cast<uint8_t*>(&v), kResources, &s.parser);
    EXPECT_TRUE(s.parser.fAtEnd());
    EXPECT_EQ(v.data.nameCrc, 0x103u);
    EXPECT_EQ(v.data.location, 3);
    // The animating actor finds no animation links in this bare world and says so.
    LogOf([&] { fRegisterValueResources(reinterpret_cast<uint8_t*>(&v), kResources, world, 0x1111u, 0x2222u); });
    ASSERT_NE(v.generic.client, nullptr);
    EXPECT_EQ(v.generic.client->type, FRESCLIENT_SAMPLE);
    EXPECT_NE(dynamic_cast<CFResource*>(v.generic.client), nullptr);
    EXPECT_EQ(v.generic.client->packageCRC, 0x2222u);  // location 1: the owner sector's package
    EXPECT_NE(dynamic_cast<CFTextureResource*>(v.texture.client), nullptr);
    EXPECT_EQ(v.texture.client->packageCRC, 0x1111u);  // location 2: the global sector's
    EXPECT_NE(dynamic_cast<CFDataResource*>(v.data.client), nullptr);
    EXPECT_EQ(v.data.client->nameCRC, 0x103u);
    EXPECT_NE(dynamic_cast<CFAnimatingActorResource*>(v.actor.client), nullptr);
    EXPECT_EQ(v.actor.client->packageCRC, 0xFFFFFFFFu);  // location 4: any loaded package
    EXPECT_EQ(v.none.client, nullptr);  // CRC 0 registers nothing
    ASSERT_NE(v.unplaced.client, nullptr);  // location 0: a client, but not registered
    EXPECT_FALSE(v.unplaced.client->IsRegistered());
    // Registering again keeps every held client.
    const TResources held = v;
    fRegisterValueResources(reinterpret_cast<uint8_t*>(&v), kResources, world, 0x1111u, 0x2222u);
    EXPECT_EQ(v.texture.client, held.texture.client);
    EXPECT_EQ(v.actor.client, held.actor.client);
    fUnregisterValueResources(reinterpret_cast<uint8_t*>(&v), kResources);
    for (const TFResourceValue* r : {&v.generic, &v.texture, &v.data, &v.actor, &v.none, &v.unplaced})
      EXPECT_EQ(r->client, nullptr);
  }
}
