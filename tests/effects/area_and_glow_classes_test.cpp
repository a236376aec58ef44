// The particle-area and glow classes: heads, value counts and every field read
// back in both encodings, the stored widths, which values blend and how, and
// the texture registrations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECGlowEffect.h"
#include "game/entityclasses/effects/CECParticleAreaEffect.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_glows.h"

namespace {
// Written straight after a class's last value. Reading it back as the next integer shows that the
// parser took exactly the values belonging to the class, no fewer and no more.
constexpr int32_t kSentinel = 0x7EADBEEF;

struct AreaGlowClassesTest : DescribedClassTest {};
}  // namespace

TEST_F(AreaGlowClassesTest, HeadsCountsAndEveryFieldReadBackInBothEncodings) {
  // The last number of a row is the value count. The 40 of the particle area is the same 40 that
  // the next test writes into its hand-made head.
  const THead classes[] = {
      {149, "Particle Area Effect", "CFxParticleArea", 0xA5C40E98u, 40},
      {373, "Glow Effect", "CGlowEffect", 0x07E43CD2u, 45},
  };
  for (const THead& c : classes) expectDescribedClass(c, {0, 9, 227});
}

// Asking for parameters with a null class yields the default block, so the first half needs no
// parsed class. The second half writes a class value by value to reach a count that lies outside
// the range.
TEST_F(AreaGlowClassesTest, DefaultsHoldTheDriftsFourthComponentAndCountsKeepTheirStoredWidth) {
  const TECParticleAreaEffectParameters& area = fParticleAreaEffectParameters(nullptr);
  EXPECT_EQ(area.count, 50);
  EXPECT_EQ(area.halfSize, 50.0f);
  EXPECT_EQ(area.randomStartAngle, 1);
  EXPECT_EQ(area.radius, 500.0f);
  EXPECT_EQ(area.colour[3], 127);
  EXPECT_EQ(area.drift[3], 1.0f);
  EXPECT_EQ(area.texture.location, 4);
  EXPECT_EQ(area.rows, 1);
  EXPECT_EQ(area.rampTime, 1.0f);
  EXPECT_EQ(area.jumpDistance, 100.0f);
  EXPECT_EQ(area.fadeSpeed, 8.0f);
  EXPECT_EQ(area.ahead, 500.0f);
  EXPECT_EQ(area.followCamera, 1);
  const TECGlowEffectParameters& glow = fGlowEffectParameters(nullptr);
  EXPECT_EQ(glow.alphaDiscs, 1);
  EXPECT_EQ(glow.alphaScaleFactor, 0.2f);
  EXPECT_EQ(glow.orbitOffset, 3.14f);
  EXPECT_EQ(glow.forwards, 1);
  EXPECT_EQ(glow.alternateSpin, 1);
  EXPECT_EQ(glow.minSize, 0.055f);
  EXPECT_EQ(glow.smoothing, 1.0f);
  EXPECT_EQ(glow.secondTexture.location, 4);
  // The unused values have defaults of their own, so they must keep their place in the block like
  // the others.
  EXPECT_EQ(glow.unused41[3], 80);
  EXPECT_EQ(glow.unused45, 60.0f);

  // A count takes 16 unsigned bits, its far end kept, one past it refused with its range; a parsed block's drift
  // ends in 1.0.
  for (const int32_t count : {65535, 65536}) {
    SCOPED_TRACE(count);
    tools::WorldScriptWriter w;
    w.entityClass(fParticleAreaEffectDescriptor.name, 1, fParticleAreaEffectDescriptor.nodeClassCrc,
                  fParticleAreaEffectDescriptor.signature, 40);
    // The count is the first of the 40 values and zeros fill the other 39, so the sentinel stands
    // as the 41st integer.
    w.integer(count);
    for (int i = 1; i < 40; ++i) w.integer(0);
    w.integer(kSentinel);
    ScriptParser s(w.text());
    CFEntityClass* c = nullptr;
    LogOf([&] { c = s.parser.fGetNextEntityClass(1); });
    // A class object is expected even when a value was refused, which is why both cases reach the
    // release at the end of the loop.
    ASSERT_NE(c, nullptr);
    if (count > 65535) {
      EXPECT_TRUE(s.parser.fFailed());
      EXPECT_STREQ(s.parser.fNumberFault(), "\"65536\" where a whole number of 0 to 65535 belongs");
    } else {
      EXPECT_EQ(s.parser.fGetNextInt(), kSentinel);
      const auto& read = fParticleAreaEffectParameters(c);
      // 65535 has all 16 bits set, so a signed field of that width would give -1 here.
      EXPECT_EQ(read.count, 65535);
      // All values after the count were written as 0, so this 1.0 is supplied by the reading and
      // not by the text.
      EXPECT_EQ(read.drift[3], 1.0f);
    }
    frReleaseEntityClass(c);
  }
}

TEST_F(AreaGlowClassesTest, BlendsTruncateCountsSignedAndLeaveTheSwitches) {
  {
    TECGlowEffectParameters a = tools::glowDefaults(), b = tools::glowDefaults();
    a.alphaDiscs = 1, b.alphaDiscs = 4;
    a.alphaThreshold = -3, b.alphaThreshold = 0;
    a.colour[0] = 200, b.colour[0] = 101;
    a.radius = 100.0f, b.radius = 300.0f;
    // Set on both sides, so a blend that touched the switch would give 1 at any weight. The fresh
    // target's 0 has to survive.
    a.oneShot = 1, b.oneShot = 1;
    CFEntityClass* x = read(fGlowEffectDescriptor, a);
    CFEntityClass* y = read(fGlowEffectDescriptor, b);
    CFEntityClass* out = frGetEntityClass(fGlowEffectDescriptor.nameCrc, 1);
    ASSERT_TRUE(x && y && out);
    out->BlendValues(x, y, 0.5f);
    const auto& z = fGlowEffectParameters(out);
    // Halfway from 1 to 4 is 2.5, cut to 2.
    EXPECT_EQ(z.alphaDiscs, 2);
    // Halfway from -3 to 0 is -1.5. Truncation goes towards zero and gives -1, where rounding down
    // would give -2, and the sign must survive the conversion.
    EXPECT_EQ(z.alphaThreshold, -1);
    // Halfway from 200 to 101 is 150.5, cut to 150.
    EXPECT_EQ(z.colour[0], 150);
    EXPECT_EQ(z.radius, 200.0f);
    EXPECT_EQ(z.oneShot, 0);
    for (CFEntityClass* c : {x, y, out}) frReleaseEntityClass(c);
  }
  TECParticleAreaEffectParameters a = tools::particleAreaDefaults(), b = tools::particleAreaDefaults();
  // Both sources hold the opposite of what the target is expected to keep, so a copied or blended
  // switch would show.
  a.followCamera = b.followCamera = 0;
  a.hsvVariation = b.hsvVariation = 1;
  a.stayOnRow = b.stayOnRow = 1;
  a.randomStartAngle = b.randomStartAngle = 0;
  a.drift[1] = -100.0f, b.drift[1] = 100.0f;
  a.count = 10, b.count = 21;
  CFEntityClass* x = read(fParticleAreaEffectDescriptor, a);
  CFEntityClass* y = read(fParticleAreaEffectDescriptor, b);
  CFEntityClass* out = frGetEntityClass(fParticleAreaEffectDescriptor.nameCrc, 1);
  ASSERT_TRUE(x && y && out);
  // Points into the target's own block, so the value planted next and the checks after the blend
  // use the same memory.
  auto* z = reinterpret_cast<TECParticleAreaEffectParameters*>(block(out));
  z->drift[3] = 7.0f;  // not from the file: a blend leaves it
  out->BlendValues(x, y, 0.25f);
  EXPECT_EQ(z->followCamera, 1);
  EXPECT_EQ(z->hsvVariation, 0);
  EXPECT_EQ(z->stayOnRow, 0);
  EXPECT_EQ(z->randomStartAngle, 1);
  EXPECT_EQ(z->drift[1], -50.0f);
  EXPECT_EQ(z->drift[3], 7.0f);
  // A quarter of the way from 10 to 21 is 12.75, cut to 12; rounding to nearest would give 13.
  EXPECT_EQ(z->count, 12);
  for (CFEntityClass* c : {x, y, out}) frReleaseEntityClass(c);
}

TEST_F(AreaGlowClassesTest, TexturesRegisterInOrderShareAndAreLetGo) {
  CFEntityClass* glow = frGetEntityClass(fGlowEffectDescriptor.nameCrc, 1);
  CFEntityClass* area = frGetEntityClass(fParticleAreaEffectDescriptor.nameCrc, 1);
  ASSERT_TRUE(glow && area);
  auto& g = *reinterpret_cast<TECGlowEffectParameters*>(block(glow));
  auto& p = *reinterpret_cast<TECParticleAreaEffectParameters*>(block(area));
  g.texture.nameCrc = 0x61000001u;
  g.secondTexture.nameCrc = 0x61000002u;
  // The same CRC as the glow's first texture, so the two classes must end up with one client
  // between them.
  p.texture.nameCrc = 0x61000001u;
  glow->RegisterResourceClients(world, 0x6100u, 0x6200u);
  area->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(g.texture.client, nullptr);
  ASSERT_NE(g.secondTexture.client, nullptr);
  EXPECT_EQ(g.texture.client->type, FRESCLIENT_TEXTURE);
  EXPECT_NE(g.texture.client, g.secondTexture.client);
  EXPECT_EQ(p.texture.client, g.texture.client);
  // One reference from the glow and one from the area.
  EXPECT_EQ(g.texture.client->refCount, 2);
  // A copy takes the names and no reference; it registers clients of its own.
  CFEntityClass* copy = glow->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  copy->CopyEntityClass(glow);
  EXPECT_EQ(copy->classId, FENTCLASS_GLOWEFFECT);
  EXPECT_EQ(reinterpret_cast<TECGlowEffectParameters*>(block(copy))->texture.nameCrc, 0x61000001u);
  EXPECT_EQ(g.texture.client->refCount, 2);
  fDestroyEntityClass(copy);
  // Kept aside because unregistering clears the pointer in the block. The area's reference keeps
  // the client alive, so its count can still be read until the area is released.
  CFResourceClient* shared = g.texture.client;
  glow->UnregisterResourceClients();
  EXPECT_EQ(g.texture.client, nullptr);
  EXPECT_EQ(g.secondTexture.client, nullptr);
  EXPECT_EQ(shared->refCount, 1);
  frReleaseEntityClass(glow);
  frReleaseEntityClass(area);
}
