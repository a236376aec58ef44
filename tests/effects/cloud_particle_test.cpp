// Cloud particles: the fix-up's cloud colour, the block's alpha set to 127
// and each slot's two mirroring draws; the outline, body and loop-line
// passes over the living slots, last slot first, the body's coordinates
// inset, the loop lines over every k-th slot and only with their texture;
// fading by size or by alpha; the hits are the dangerous particles'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "framework/CFResourceClient.h"
#include "game/effects/CCloudParticleEffect.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/player_stand_in.h"
#include "tools/world_writer_particle_variants.h"

namespace {

// Tests set up a block with still(), load it with cloud() and place living puffs with fill().
// Emission and motion are held off, so what is drawn or hit follows from the numbers in the test.
struct CloudParticleTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CCloudParticleEffect", NodeFactory_CCloudParticleEffect);
    fxUseNodeFactory("CCloudParticleEffect", NodeFactory_CCloudParticleEffect);
    const float from[4] = {0.0f, 0.0f, -500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
  }
  void TearDown() override {
    // Runs after each test, so the pointer passed is null wherever no player was placed.
    BodyPlayerStandIn::Remove(player);
    world->Free();
    EffectsWorldTest::TearDown();
  }
  /// Still puffs that never emit by themselves, `slots` of them, coloured (20, 40, 60).
  static TECCloudParticleEffectParameters still(int slots) {
    TECCloudParticleEffectParameters v = tools::cloudParticleDefaults();
    // A reference into the nested base block, so these settings land in the values returned.
    TECDefaultParticleSystemParameters& b = v.dangerous.parent.base;
    b.maxParticles = slots;
    b.emitInterval = 1000.0f;
    // With no speed, drag, spin or growth, a puff stays where fill() puts it, also through an
    // Update.
    b.speed = b.speedRange = 0.0f;
    b.useAcceleration = 0;
    b.drag = 0.0f;
    b.particleSpin = b.spinRange = 0.0f;
    b.sizeGrowth = b.sizeRange = 0.0f;
    b.fadeIn = 0.0f;
    // Fading is confined to the last unit of life: a puff with 100 left is drawn in full, one with
    // 0.5 left is half faded.
    b.fadeOut = 1.0f;
    v.colour[0] = 20, v.colour[1] = 40, v.colour[2] = 60;
    return v;
  }
  // Frees the world first, so each call starts from an empty one. A pointer from an earlier call
  // must not be used after the next.
  CCloudParticleEffect* cloud(const TECCloudParticleEffectParameters& v) {
    world->Free();
    if (world->vertices3D.capacity == 0) world->vertices3D.Create(0, kVertexCapacity);  // a freed world has none
    std::string text;
    if (!load({tools::cloudParticleNode("Cloud", v)}, &text)) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    auto* s = as<CCloudParticleEffect>("Cloud");
    // Missing slots are reported as a failure but the effect is still returned; the callers' own
    // check stops only on null.
    if (s && !s->particles) ADD_FAILURE() << "no slots";
    // Holds off the first emission as the long interval does the later ones, leaving fill() to
    // decide which slots live.
    if (s) s->emissionTimer = 1000.0f;
    return s;
  }
  /// Every slot alive, slot i at x = 10 i, of size 8 and life 100 (or `life` for all).
  static void fill(CCloudParticleEffect* s, float life = 100.0f) {
    for (int i = 0; i < s->particleCount; ++i) {
      _TFParticle& a = s->particles[i];
      a.life = life;
      // Stays 100 even when a shorter life is passed, so such a puff is an old one near its end
      // and not a short-lived one.
      a.totalLife = 100.0f;
      a.size = 8.0f;
      a.rotation = 0.0f;
      for (int k = 0; k < 3; ++k) a.position[k] = 0.0f, a.velocity[k] = 0.0f;
      a.position[0] = 10.0f * float(i);
      a.position[3] = a.velocity[3] = 1.0f;
    }
  }
  // Quads lie as four vertices in a row. Their mean x is the centre whatever the order of the
  // corners, and with fill() it names the slot: 30 is slot 3.
  static float centreX(const std::vector<_TBPrimVertex>& d, size_t quad) {
    float x = 0.0f;
    for (size_t k = 0; k < 4; ++k) x += d[4 * quad + k].x;
    return 0.25f * x;
  }
  // Held by the fixture so that the player is removed even when an assertion ends the test early.
  BodyPlayerStandIn* player = nullptr;
};

TEST_F(CloudParticleTest, TheFixUpTakesTheColourSetsTheBlocksAlphaAndDrawsTwoMirroringBitsASlot) {
  struct Case {
    uint8_t u, v;
    int drawsPerSlot;
  };
  const int slots = 12;
  // Draw count of the first case, which must be the one without mirroring. Loading may draw for
  // other reasons too, and subtracting this leaves the mirroring draws: 0, 12, 12 and 24 for
  // twelve slots.
  int none = -1;
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, 1}, Case{1, 1, 2}}) {
    SCOPED_TRACE(int(c.u) * 10 + int(c.v));
    TECCloudParticleEffectParameters v = still(slots);
    v.mirrorU = c.u, v.mirrorV = c.v;
    CCloudParticleEffect* s = nullptr;
    // Given the same value before each load, so the cases start alike and their counts can be
    // compared.
    bHoldRand = 1;
    const int draws = generatorDraws([&] { s = cloud(v); });
    ASSERT_NE(s, nullptr);
    if (none < 0) none = draws;
    EXPECT_EQ(draws - none, c.drawsPerSlot * slots);
    EXPECT_EQ(s->cloudColour[0], 20);
    EXPECT_EQ(s->cloudColour[1], 40);
    EXPECT_EQ(s->cloudColour[2], 60);
    EXPECT_EQ(fCloudParticleValues(s->entityClass)->colour[3], 127);  // 255 in the block as read
    ASSERT_EQ(s->mirrorSlots, slots);
    int us = 0, vs = 0;
    for (int i = 0; i < slots; ++i) {
      us += (s->mirrorBits[i] & CLOUD_MIRROR_U) != 0;
      vs += (s->mirrorBits[i] & CLOUD_MIRROR_V) != 0;
    }
    // Even odds over twelve slots: some of each, not all.
    EXPECT_EQ(us > 0 && us < slots, c.u != 0) << us;
    EXPECT_EQ(vs > 0 && vs < slots, c.v != 0) << vs;
    // With mirroring off, the comparison above would also pass if all twelve bits were set, so
    // none being set is checked separately.
    if (!c.u) {
      EXPECT_EQ(us, 0);
    }
    if (!c.v) {
      EXPECT_EQ(vs, 0);
    }
  }
}

TEST_F(CloudParticleTest, OutlineBodyAndLoopLinesLastSlotFirst) {
  struct Case {
    const char* what;
    uint32_t loopTexture;
    uint8_t loopLines;
    uint8_t spacing;
    std::vector<float> loopCentres;  // x of the loop-line quads, in drawing order
  };
  // Loop lines go to slots whose index is a multiple of the spacing, drawn from the last down. Of
  // eight slots, a spacing of 3 takes 6, 3 and 0, at x = 60, 30 and 0.
  const Case cases[] = {
      {"every fourth slot", 0xC999A6E1u, 1, 4, {40.0f, 0.0f}},
      {"every third slot", 0xC999A6E1u, 1, 3, {60.0f, 30.0f, 0.0f}},
      {"a spacing of 0: slot 0 alone", 0xC999A6E1u, 1, 0, {0.0f}},
      {"loop lines off", 0xC999A6E1u, 0, 4, {}},
      {"no loop-line texture", 0u, 1, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECCloudParticleEffectParameters v = still(8);
    v.loopLineTexture.nameCrc = c.loopTexture;
    v.loopLines = c.loopLines;
    v.loopLineSpacing = c.spacing;
    v.mirrorU = v.mirrorV = 0;
    v.bodyInset = 2.0f;
    CCloudParticleEffect* s = cloud(v);
    ASSERT_NE(s, nullptr);
    fill(s);
    // A texture's client stands in for a package's; only a named texture has one.
    TFResourceValue& loop = fCloudParticleValues(s->entityClass)->loopLineTexture;
    CFResourceClient* own = loop.client;
    CFResource client(0u, c.loopTexture, FRESCLIENT_TEXTURE);
    loop.client = c.loopTexture ? &client : nullptr;
    const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
    // Puts the block's own client back before the local one goes out of scope; otherwise the
    // loaded class would be left pointing at a dead object.
    loop.client = own;
    // Outline and body are one draw each; the loop lines add a third only when there are any, not
    // an empty one.
    ASSERT_EQ(drawn.size(), c.loopCentres.empty() ? 2u : 3u);
    // Eight slots of four vertices.
    ASSERT_EQ(drawn[0].size(), 32u);
    ASSERT_EQ(drawn[1].size(), 32u);
    for (size_t q = 0; q < 8; ++q) {
      EXPECT_NEAR(centreX(drawn[0], q), 10.0f * float(7 - q), 1e-3f);  // last slot first
      EXPECT_NEAR(centreX(drawn[1], q), 10.0f * float(7 - q), 1e-3f);
    }
    for (const _TBPrimVertex& p : drawn[0]) {
      EXPECT_TRUE(p.u == 0.0f || p.u == 1.0f) << p.u;
      EXPECT_EQ(p.r, 20) << "the outline in the cloud colour";
      EXPECT_EQ(p.g, 40);
      EXPECT_EQ(p.b, 60);
      EXPECT_EQ(p.a, 127);
    }
    for (const _TBPrimVertex& p : drawn[1]) {
      // An inset of 2 widens the body's coordinates to -0.06 and 1.06, while the outline keeps
      // exactly 0 and 1.
      EXPECT_TRUE(std::fabs(p.u + 0.06f) < 1e-6f || std::fabs(p.u - 1.06f) < 1e-6f) << p.u;
      EXPECT_TRUE(std::fabs(p.v + 0.06f) < 1e-6f || std::fabs(p.v - 1.06f) < 1e-6f) << p.v;
    }
    // Without loop lines there is no third draw to index.
    if (c.loopCentres.empty()) continue;
    ASSERT_EQ(drawn[2].size(), 4 * c.loopCentres.size());
    for (size_t q = 0; q < c.loopCentres.size(); ++q) EXPECT_NEAR(centreX(drawn[2], q), c.loopCentres[q], 1e-3f);
  }
}

TEST_F(CloudParticleTest, PuffsFadeBySizeOrByAlpha) {
  // Life 0.5 of a fade-out of 1: half faded.
  std::vector<_TBPrimVertex> outline[2];
  for (int byAlpha = 0; byAlpha < 2; ++byAlpha) {
    TECCloudParticleEffectParameters v = still(1);
    v.fadeByAlpha = uint8_t(byAlpha);
    v.mirrorU = v.mirrorV = 0;
    CCloudParticleEffect* s = cloud(v);
    ASSERT_NE(s, nullptr);
    fill(s, 0.5f);
    const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
    ASSERT_GE(drawn.size(), 2u);
    // Copied out, since the next pass loads a new cloud and both outlines are compared after the
    // loop.
    outline[byAlpha] = drawn[0];
  }
  ASSERT_EQ(outline[0].size(), 4u);
  ASSERT_EQ(outline[1].size(), 4u);
  const float bySize = std::fabs(outline[0][0].x - outline[0][3].x);
  const float byAlpha = std::fabs(outline[1][0].x - outline[1][3].x);
  // Guards the next check, which two quads of no width would also pass.
  EXPECT_GT(byAlpha, 0.0f);
  EXPECT_NEAR(bySize, 0.5f * byAlpha, 1e-3f);
  EXPECT_EQ(outline[0][0].a, 127);
  // Half of 127 is 63.5, cut to 63. Fading by size leaves the alpha at 127 and halves the width
  // instead.
  EXPECT_EQ(outline[1][0].a, 63);
}

TEST_F(CloudParticleTest, ThePuffsHitThePlayerAsDangerousParticlesDo) {
  TECCloudParticleEffectParameters v = still(1);
  v.dangerous.testStride = 0;
  CCloudParticleEffect* s = cloud(v);
  ASSERT_NE(s, nullptr);
  fill(s);
  // The one slot sits at x = 0, so the player stands right on the puff and a single Update must
  // give a single hit.
  const float at[3] = {0.0f, 0.0f, 0.0f};
  player = BodyPlayerStandIn::Place(at, 10.0f);
  s->Update();
  ASSERT_EQ(player->hits.size(), 1u);
  EXPECT_EQ(player->hits[0].kind, QMVHIT_DAMAGE);
}

}  // namespace
