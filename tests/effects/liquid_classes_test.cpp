// The liquid-effect classes: heads and value counts, every field read back,
// a byte of 300, the drip's blend (counts truncated, modes and locations
// kept), a shrink time of 0 and the one shared texture of each class.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECLiquidEffectClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_liquids.h"

namespace {
// Checks the liquid classes' parameter blocks from script text to live instance. Records are
// written by hand or through the fixture's read, then parsed, blended or registered for textures,
// and the results are read from the instance's block before it is released. This constant is
// written straight after a record's last value: if the parser returns it as the next integer, the
// record took exactly its own values and no more.
constexpr int32_t kSentinel = 0x7EADBEEF;

struct LiquidClassesTest : DescribedClassTest {};

TEST_F(LiquidClassesTest, HeadsCountsAndEveryFieldReadBackInBothEncodings) {
  // The last number in a row is the class's value count. The plume's 23 is the same count that the
  // handwritten record further down declares, so a change to that class's values touches both
  // places.
  const THead classes[] = {
      {164, "Drip Effect", "CFxDrip", 0x456275FDu, 13},
      {77, "Plume Effect", "CFxPlume", 0x5516D43Cu, 23},
      {221, "Gloop Stream Effect", "CFxGloopStream", 0x6315B651u, 23},
      {224, "Goo Surface Effect", "CFxGooSurface", 0x0BAFB4E0u, 13},
  };
  for (const THead& c : classes) expectDescribedClass(c, {0, 64, 172});
}

TEST_F(LiquidClassesTest, Defaults) {
  // These structs come from the writer's helpers and do not pass through the parser, so the test
  // pins the starting values that the other tests here build on.
  const TECDripEffectParameters d = tools::dripDefaults();
  EXPECT_EQ(d.texture.location, 4);
  EXPECT_EQ(d.dropSize, 20.0f);
  EXPECT_EQ(d.minWait, 1.0f);
  EXPECT_EQ(d.maxWait, 5.0f);
  EXPECT_EQ(d.gravity, -1000.0f);
  EXPECT_EQ(d.sourcesPerPoint, 1);
  EXPECT_EQ(d.sourcesPerBox, 0);
  EXPECT_EQ(d.density, 10.0f);
  EXPECT_EQ(d.formingTime, 0.0f);
  const TECPlumeEffectParameters p = tools::plumeDefaults();
  EXPECT_EQ(p.ringSize, 10);
  EXPECT_EQ(p.steps, 10);
  EXPECT_EQ(p.colour[0], 255);
  EXPECT_EQ(p.colour[3], 63);
  EXPECT_EQ(p.height, 500.0f);
  EXPECT_EQ(p.startDepth, 180.0f);
  EXPECT_EQ(p.topHalfWidth, 40.0f);
  EXPECT_EQ(p.shrinkTime, 5.0f);
  EXPECT_EQ(p.pulseFloor, 1.0f);
  const TECGloopStreamEffectParameters g = tools::gloopStreamDefaults();
  EXPECT_EQ(g.sections, 20);
  EXPECT_EQ(g.gravity, 0.25f);
  EXPECT_EQ(g.impacts[0].crc, 0x4B41A9B4u);
  EXPECT_EQ(g.impacts[1].crc, 0u);
  EXPECT_EQ(g.floorDepth, 100.0f);
  EXPECT_EQ(g.decalInterval, 0.2f);
  EXPECT_EQ(g.growthFast, 30.0f);
  EXPECT_EQ(g.animSpeed, 1.0f);
  const TECGooSurfaceEffectParameters s = tools::gooSurfaceDefaults();
  EXPECT_EQ(s.cellSize, 1000.0f);
  EXPECT_EQ(s.texture.nameCrc, 0xCE88C0E7u);
  EXPECT_EQ(s.texture.location, 4);
  EXPECT_EQ(s.brightness, 80);
  EXPECT_EQ(s.scrollV, 0.07f);
  EXPECT_EQ(s.repeatsPerCell, 0.75f);
}

TEST_F(LiquidClassesTest, ARingPastAByteIsRefusedAndAShrinkTimeOf0IsKept) {
  // A plume record: texture and location, the ring, then every other value; the shrink time 0. The ring is a
  // byte: 255 is kept, 300 refuses the record.
  const TECPlumeEffectParameters p = tools::plumeDefaults();
  // 255 is the largest value an unsigned byte holds. 300 would wrap to 44 if it were simply cut
  // down to a byte, so it has to be refused instead.
  for (const int32_t ring : {255, 300}) {
    SCOPED_TRACE(ring);
    tools::WorldScriptWriter w;
    w.entityClass(fPlumeEffectDescriptor.name, 1, fPlumeEffectDescriptor.nodeClassCrc,
                  fPlumeEffectDescriptor.signature, 23);
    // The order of writes is the record's layout, since the values carry no names. Name, location,
    // ring and steps make 4, the colour bytes bring it to 8, the twelve reals to 20 and the last
    // three values to the declared 23.
    w.hex8(0).integer(4).integer(ring).integer(p.steps);
    for (uint8_t c : p.colour) w.integer(c);
    // The closing 0.0f stands in the shrink time's place, where the default is 5, so reading back
    // 0 shows that a written zero is not replaced by the default.
    for (float f : {p.height, p.startDepth, p.sway, p.horizontalJitter, p.verticalJitter, p.bottomHalfWidth,
                    p.topHalfWidth, p.riseSpeed, p.scrollSpeed, p.repeatLength, p.widthVariation, 0.0f})
      w.real(f);
    w.integer(0).real(p.pulseFloor).real(p.pulseFrequency);
    w.integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    // An instance comes back even when the ring is refused, so a non-null pointer does not mean
    // the record was good. The refusal shows in fFailed and fNumberFault, while the error count
    // stays 0 in both cases.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(s.parser.errors, 0);
    if (ring > 255) {
      EXPECT_TRUE(s.parser.fFailed());
      EXPECT_STREQ(s.parser.fNumberFault(), "\"300\" where a whole number of 0 to 255 belongs");
    } else {
      EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
      EXPECT_EQ(fPlumeEffectParameters(c).ringSize, 255);
      EXPECT_EQ(fPlumeEffectParameters(c).shrinkTime, 0.0f);
      // The pulse frequency is the record's last value, so finding it in place shows that the
      // fields before it were not shifted.
      EXPECT_EQ(fPlumeEffectParameters(c).pulseFrequency, 1.0f);
    }
    // Both outcomes reach this release, because the refused record also produced an instance.
    frReleaseEntityClass(c);
  }
}

TEST_F(LiquidClassesTest, TheDripBlendTruncatesCountsAndKeepsModesAndLocations) {
  // The two ends and the middle are enough to tell a copy of either source from a real blend.
  for (float t : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    TECDripEffectParameters a = tools::dripDefaults(), b = a;
    a.sourcesPerPoint = 1, b.sourcesPerPoint = 4;
    a.blendMode = 1, b.blendMode = 3;
    a.texture.location = 2, b.texture.location = 5;
    a.dropSize = 10.0f, b.dropSize = 30.0f;
    CFEntityClass* x = read(fDripEffectDescriptor, a);
    CFEntityClass* y = read(fDripEffectDescriptor, b);
    CFEntityClass* out = fresh(FENTCLASS_DRIPEFFECT);
    ASSERT_TRUE(x && y && out);
    // The target's mode and location are set to values that neither source holds, 7 against 1 and
    // 3, and 6 against 2 and 5. They can survive only if the blend leaves these fields alone; a
    // copy or an average would show.
    values<TECDripEffectParameters>(out).blendMode = 7;
    values<TECDripEffectParameters>(out).texture.location = 6;
    out->BlendValues(x, y, t);
    const TECDripEffectParameters& z = fDripEffectParameters(out);
    // Halfway between 1 and 4 is 2.5, which truncates to 2. The ends must come out as exactly 1
    // and 4.
    EXPECT_EQ(z.sourcesPerPoint, t == 0.0f ? 1 : t == 0.5f ? 2 : 4);
    EXPECT_EQ(z.dropSize, 10.0f + 20.0f * t);
    EXPECT_EQ(z.blendMode, 7);
    EXPECT_EQ(z.texture.location, 6);
    for (CFEntityClass* k : {x, y, out}) frReleaseEntityClass(k);
  }
}

TEST_F(LiquidClassesTest, EachClassSharesItsOneTexture) {
  struct Case {
    EFEntityClassId id;
    size_t offset;  // of the texture value
  };
  // The four parameter structs have different types, so the table gives the texture's byte offset
  // in each and one loop can serve them all.
  const Case cases[] = {{FENTCLASS_DRIPEFFECT, offsetof(TECDripEffectParameters, texture)},
                        {FENTCLASS_PLUMEEFFECT, offsetof(TECPlumeEffectParameters, texture)},
                        {FENTCLASS_GLOOPSTREAMEFFECT, offsetof(TECGloopStreamEffectParameters, texture)},
                        {FENTCLASS_GOOSURFACEEFFECT, offsetof(TECGooSurfaceEffectParameters, texture)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.id);
    CFEntityClass* first = fresh(k.id);
    CFEntityClass* second = fresh(k.id);
    CFEntityClass* none = fresh(k.id);
    ASSERT_TRUE(first && second && none);
    // The offset counts bytes from the start of the instance's block, so it must belong to the
    // same class as the instance passed in.
    auto texture = [&](CFEntityClass* c) { return reinterpret_cast<TFResourceValue*>(block(c) + k.offset); };
    // Adding the class id gives each class its own texture name, so a client made in one pass
    // cannot satisfy the next.
    texture(first)->nameCrc = texture(second)->nameCrc = 0x62000001u + k.id;
    texture(none)->nameCrc = 0;
    for (CFEntityClass* c : {first, second, none}) c->RegisterResourceClients(world, 0x6100u, 0x6200u);
    ASSERT_NE(texture(first)->client, nullptr);
    EXPECT_EQ(texture(first)->client, texture(second)->client);
    EXPECT_EQ(texture(first)->client->type, FRESCLIENT_TEXTURE);
    EXPECT_EQ(texture(none)->client, nullptr);
    // The clients are dropped first, then the cleared pointer is checked, and the release comes
    // last because the check still reads the instance's block.
    for (CFEntityClass* c : {first, second, none}) c->UnregisterResourceClients();
    EXPECT_EQ(texture(first)->client, nullptr);
    for (CFEntityClass* c : {first, second, none}) frReleaseEntityClass(c);
  }
}

}  // namespace
