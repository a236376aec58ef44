// The text-effect class: its head and 62 values read back in both encodings,
// its defaults, which values blend (truncating the colour bytes) and which
// stay, and its five textures registered in order, shared and let go.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_text.h"

namespace {
// Checks the text effect's class without making an effect: blocks are written as script records,
// parsed back into classes, then blended or given resources. The classes come from read() or
// straight from frGetEntityClass, and each case gives back the ones it took with
// frReleaseEntityClass. The constant follows each record that read() writes, so that a parser
// which takes too many or too few values is noticed.
constexpr int32_t kSentinel = 0x7EADBEEF;

struct TextEffectClassTest : DescribedClassTest {
  // Gives the class's own block for writing, so changes through the reference show in the class
  // itself.
  static TECTextEffectParameters& block(CFEntityClass* c) { return *fTextEffectBlock(c); }
  // Sends a block through the script writer and the parser. The caller owns the class that comes
  // back and must release it; it is null if the parser made none, so callers check it.
  CFEntityClass* read(const TECTextEffectParameters& values) {
    tools::WorldScriptWriter w;
    // The descriptor says where each value lies in the block, which is why the struct goes in as
    // plain bytes.
    tools::writeEntityClassRecordOf(w, fTextEffectDescriptor, 1, reinterpret_cast<const uint8_t*>(&values));
    w.integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    EXPECT_EQ(s.parser.errors, 0);
    // The next integer is the sentinel only if the record was used up to its last value and no
    // further.
    EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
    return c;
  }
};
}  // namespace

TEST_F(TextEffectClassTest, HeadSixtyTwoValuesAndEveryFieldReadBackInBothEncodings) {
  expectDescribedClass({346, "Text Effect", "CTextEffect", 0xC523AECBu, 62}, {0, 373});
}

TEST_F(TextEffectClassTest, DefaultsAreTheClasses) {
  // With no class to read from, this gives the default values.
  const TECTextEffectParameters& v = fTextEffectParameters(nullptr);
  EXPECT_EQ(v.animationMode, 0);
  EXPECT_EQ(v.boxWidth, 200.0f);
  EXPECT_EQ(v.boxHeight, 100.0f);
  EXPECT_EQ(v.tiltSpread, 12.0f);
  EXPECT_EQ(v.backColour[3], 127);
  EXPECT_EQ(v.flashBackTexture.location, 4);
  EXPECT_EQ(v.borderWidth, 10.0f);
  EXPECT_EQ(v.flashTextureRepeats, 1);
  EXPECT_EQ(v.flashInnerRadius, 0.7f);
  EXPECT_EQ(v.flashBurstGrowth, 3.0f);
  EXPECT_EQ(v.textLowerColour[2], 127);
  EXPECT_EQ(v.textStyle, 11);
  EXPECT_EQ(v.shadowOffset, 1.5f);
  EXPECT_EQ(v.reverseOrder, 1);
  EXPECT_EQ(v.fitToBox, 1);
  EXPECT_EQ(v.separateLetters, 0);
  EXPECT_EQ(v.wobbleFrequency, 10.0f);
  EXPECT_EQ(v.sparkleSize, 20.0f);
  EXPECT_EQ(v.sparkleDrag, 0.95f);
  EXPECT_EQ(v.sparkleSpinMax, 1.5f);
  EXPECT_EQ(v.blobTexture.location, 4);
  EXPECT_EQ(v.blobSize, 12.0f);
  EXPECT_EQ(v.blobDrag, 0.95f);
}

TEST_F(TextEffectClassTest, BlendsTruncateColoursAndLeaveModesStylesFlagsAndCrcs) {
  TECTextEffectParameters a = tools::textEffectDefaults(), b = tools::textEffectDefaults();
  // Halfway from 0 to 127 is 63.5, which tells truncation (63) from rounding (64).
  a.backColour[0] = 0, b.backColour[0] = 127;
  a.boxWidth = 100.0f, b.boxWidth = 300.0f;
  // These differ only in b. At t = 1 a blended value is wholly b's, so a field that still has its
  // default then can't have been blended.
  b.animationMode = 3, b.textStyle = 5;
  b.reverseOrder = 0, b.unused42 = 1, b.fitToBox = 0, b.separateLetters = 1;
  b.stringId = 0x1234u, b.unused33 = 0x99u;
  b.flashFrontTexture.nameCrc = 0x5678u, b.flashFrontTexture.location = 2;
  CFEntityClass* x = read(a);
  CFEntityClass* y = read(b);
  // The target is a third, fresh class, so neither source is written to.
  CFEntityClass* out = frGetEntityClass(fTextEffectDescriptor.nameCrc, 1);
  ASSERT_TRUE(x && y && out);
  for (float t : {0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    out->BlendValues(x, y, t);
    const TECTextEffectParameters& z = block(out);
    EXPECT_EQ(z.backColour[0], t == 0.5f ? 63 : 127) << "63.5 truncated";
    // At t = 0.5 the result, 200, is also the default width, so it is the 300 at t = 1 that shows
    // the blend took place.
    EXPECT_EQ(z.boxWidth, t == 0.5f ? 200.0f : 300.0f);
    EXPECT_EQ(z.animationMode, 0);
    EXPECT_EQ(z.textStyle, 11);
    EXPECT_EQ(z.reverseOrder, 1);
    EXPECT_EQ(z.unused42, 0);
    EXPECT_EQ(z.fitToBox, 1);
    EXPECT_EQ(z.separateLetters, 0);
    EXPECT_EQ(z.stringId, 0u);
    EXPECT_EQ(z.unused33, 0u);
    EXPECT_EQ(z.flashFrontTexture.nameCrc, 0u);
    EXPECT_EQ(z.flashFrontTexture.location, 4);
  }
  // All three hold a reference, the two parsed ones as well as the target.
  for (CFEntityClass* c : {x, y, out}) frReleaseEntityClass(c);
}

TEST_F(TextEffectClassTest, FiveTexturesRegisterInOrderShareAndAreLetGo) {
  CFEntityClass* c = frGetEntityClass(fTextEffectDescriptor.nameCrc, 1);
  ASSERT_NE(c, nullptr);
  TECTextEffectParameters& v = block(c);
  // Listed in the order in which the class is expected to register them, and numbered in that
  // order below.
  TFResourceValue* const textures[] = {&v.flashBackTexture, &v.flashFrontTexture, &v.spriteTexture,
                                       &v.sparkleTexture, &v.blobTexture};
  for (int i = 0; i < 5; ++i) textures[i]->nameCrc = 0x62000001u + uint32_t(i);
  v.blobTexture.nameCrc = 0x62000001u;  // the same texture as the flash's border: one shared client
  c->RegisterResourceClients(world, 0x6100u, 0x6200u);
  for (TFResourceValue* t : textures) {
    ASSERT_NE(t->client, nullptr);
    EXPECT_EQ(t->client->type, FRESCLIENT_TEXTURE);
  }
  EXPECT_EQ(v.blobTexture.client, v.flashBackTexture.client);
  // One reference for each of the two values that name this texture.
  EXPECT_EQ(v.flashBackTexture.client->refCount, 2);
  // The handler's ring holds them in registration order: 16, 18, 49, 51 (58 shares 16's).
  std::vector<uint32_t> order;
  // The ring is circular and its head is no client, so the walk ends on coming back to the head.
  for (CFResourceClient* r = feResourceHandler->ring.next; r && r != &feResourceHandler->ring; r = r->next)
    order.push_back(r->nameCRC);
  EXPECT_EQ(order, (std::vector<uint32_t>{0x62000001u, 0x62000002u, 0x62000003u, 0x62000004u}));
  c->UnregisterResourceClients();
  // The values must lose their pointers, including both that shared one client.
  for (TFResourceValue* t : textures) EXPECT_EQ(t->client, nullptr);
  frReleaseEntityClass(c);
}
