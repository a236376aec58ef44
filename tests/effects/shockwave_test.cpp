// Shockwaves: the rings built once (sizes and alphas per ring), the start's
// growth, lifetime and fade, lingering or not, the dissolve's alpha-test
// reference, switching on while fading, the stomp's way of firing one, and
// the blocks it mends (a lifetime that would divide by 0, more rings blended
// in than were built, no rings).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/effects/CFxShockwave.h"
#include "game/entityclasses/effects/CECHaloShockwaveClasses.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_halos.h"

namespace {
struct ShockwaveTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CFxShockwave", NodeFactory_CFxShockwave);
    const float from[4] = {0.0f, 500.0f, -500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 1000.0f, 1.0f};
    placeCamera(from, to);
  }
  CFxShockwave* wave(const TECShockwaveEffectParameters& v, std::string* log = nullptr) {
    if (!game->vertices3D.buffer) game->vertices3D.Create(0, kVertexCapacity);
    if (!load({tools::shockwaveNode("Wave", v, 0.0f, 0.0f, 1000.0f)}, log)) return nullptr;
    return as<CFxShockwave>("Wave");
  }
  static TECShockwaveEffectParameters& values(CFxShockwave* s) {
    return *fShockwaveEffectParameters(s->currentParameters);
  }
  static void run(CFxShockwave* s, int frames) {
    for (int i = 0; i < frames; ++i) s->Update();
  }
  /// The graphics calls of one draw.
  static std::vector<std::string> render(CFxShockwave* s) {
    hostGxRecord(true);
    s->Render_Foreground(nullptr);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }
  /// The vertex counts of the draws among calls.
  static std::vector<unsigned> drawCounts(const std::vector<std::string>& calls) {
    std::vector<unsigned> out;
    for (const std::string& c : calls) {
      unsigned type = 0, count = 0;
      int format = 0;
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &format, &count) == 3) out.push_back(count);
    }
    return out;
  }
  /// The alpha-test reference in force at the first draw among calls (-1: none set before it).
  static int alphaReferenceAtDraw(const std::vector<std::string>& calls) {
    int reference = -1;
    for (const std::string& c : calls) {
      int comp = 0, op = 0, comp1 = 0;
      unsigned ref = 0, ref1 = 0;
      if (std::sscanf(c.c_str(), "GXSetAlphaCompare(%d, %u, %d, %d, %u)", &comp, &ref, &op, &comp1, &ref1) == 5)
        reference = int(ref);
      if (c.rfind("GXBegin(", 0) == 0) return reference;
    }
    return reference;
  }
};
}  // namespace

TEST_F(ShockwaveTest, TheDefaultsGrowFadeAndFinishAsTheBlockSays) {
  CFxShockwave* s = wave(tools::shockwaveDefaults());
  ASSERT_NE(s, nullptr);
  // Waiting hidden and disabled, the rings built, until something fires it.
  EXPECT_FALSE(s->nodeFlags & FNODE_ENABLED);
  EXPECT_FALSE(s->nodeFlags & FNODE_SHOWN);
  EXPECT_NE(s->vertexBuffer, nullptr);
  EXPECT_FLOAT_EQ(s->boundingRadius, 262.5f);
  EXPECT_FLOAT_EQ(s->boundsMax[0], 262.5f);
  EXPECT_TRUE(s->currentTransform->flags & FTRANSFORM_HAS_SCALE);
  s->SwitchOn();
  EXPECT_TRUE(s->nodeFlags & FNODE_ENABLED);
  EXPECT_FLOAT_EQ(s->growthRate, 50.0f);
  EXPECT_FLOAT_EQ(s->lifetime, 0.4f);
  EXPECT_FLOAT_EQ(s->fadeRate, 1270.0f);
  EXPECT_EQ(s->alpha, 127.0f);
  EXPECT_EQ(s->scale, 0.0f);
  EXPECT_TRUE(s->effectFlags & FEFFECT_LINGERING);
  EXPECT_FALSE(s->effectFlags & (FEFFECT_NOLIFETIME | FEFFECT_DELETEWHENFINISHED));
  int frames = 0;
  while (!(s->effectFlags & FEFFECT_SWITCHINGOFF) && frames < 60) run(s, 1), ++frames;
  EXPECT_NEAR(frames, 24, 1);  // 0.4 s
  EXPECT_EQ(s->alpha, 127.0f);
  while (!(s->effectFlags & FEFFECT_FINISHED) && frames < 60) run(s, 1), ++frames;
  EXPECT_NEAR(frames, 30, 1);  // and the fade's 0.1 s
  EXPECT_NEAR(s->scale * SHOCKWAVE_EFFECT_BASE_RADIUS, 250.0f, 10.0f);
  EXPECT_FALSE(s->nodeFlags & FNODE_ENABLED);  // the base hides and disables it when it finishes
}

TEST_F(ShockwaveTest, WithoutAFadeItVanishesAtFullAlpha) {
  TECShockwaveEffectParameters v = tools::shockwaveDefaults();
  v.fadeFraction = 0.0f;
  CFxShockwave* s = wave(v);
  ASSERT_NE(s, nullptr);
  int frames = 0;
  // The shockwave draws no random numbers.
  EXPECT_EQ(generatorDraws([&] {
              s->SwitchOn();
              while (!(s->effectFlags & FEFFECT_FINISHED) && frames < 60) run(s, 1), ++frames;
            }),
            0);
  EXPECT_FALSE(s->effectFlags & FEFFECT_LINGERING);
  EXPECT_FLOAT_EQ(s->lifetime, 0.5f);
  EXPECT_NEAR(frames, 30, 1);
  EXPECT_EQ(s->alpha, 127.0f);
}

TEST_F(ShockwaveTest, RingsGrowBySizeFactorAndFadeByAlphaFactor) {
  TECShockwaveEffectParameters v = tools::shockwaveDefaults();
  v.ringCount = 3;
  CFxShockwave* s = wave(v);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->ringsBuilt, 3);
  const auto* verts = static_cast<const _TBPrimVertex*>(s->vertexBuffer->data);
  const float halfSizes[] = {10.0f, 10.5f, 11.025f};
  const int alphas[] = {127, 107, 91};
  for (int ring = 0; ring < 3; ++ring) {
    SCOPED_TRACE(ring);
    float most = 0.0f;
    for (int k = 0; k < 4; ++k) {
      const _TBPrimVertex& p = verts[4 * ring + k];
      EXPECT_NEAR(p.y, 0.0f, 1e-4f);  // in the node's XZ plane
      most = std::max({most, std::fabs(p.x), std::fabs(p.z)});
      EXPECT_EQ(p.a, alphas[ring]);
    }
    EXPECT_NEAR(most, halfSizes[ring], 1e-3f);
  }
  // Bounds of the last ring's factor: 250 × 1.05³.
  EXPECT_NEAR(s->boundingRadius, 250.0f * 1.157625f, 1e-2f);
  s->SwitchOn();
  EXPECT_EQ(drawCounts(render(s)), std::vector<unsigned>{12u});
  // A blended block holding more rings than were built draws those built.
  values(s).ringCount = 9;
  EXPECT_EQ(drawCounts(render(s)), std::vector<unsigned>{12u});
}

TEST_F(ShockwaveTest, DissolveRaisesTheAlphaTestReference) {
  TECShockwaveEffectParameters v = tools::shockwaveDefaults();
  v.dissolve = 1;
  CFxShockwave* s = wave(v);
  ASSERT_NE(s, nullptr);
  s->SwitchOn();
  struct TCase {
    float alpha;
    int reference;  // as sent to the hardware, 0-255
  };
  for (const TCase& t : {TCase{127.0f, 0}, TCase{63.0f, 255}, TCase{10.0f, 255}}) {
    SCOPED_TRACE(t.alpha);
    s->alpha = t.alpha;
    const std::vector<std::string> calls = render(s);
    EXPECT_EQ(alphaReferenceAtDraw(calls), t.reference);
    ASSERT_FALSE(calls.empty());
  }
}

TEST_F(ShockwaveTest, SwitchingOnWhileFadingKeepsSizeAndAlpha) {
  CFxShockwave* s = wave(tools::shockwaveDefaults());
  ASSERT_NE(s, nullptr);
  s->SwitchOn();
  run(s, 27);
  ASSERT_TRUE(s->effectFlags & FEFFECT_SWITCHINGOFF);
  const float scale = s->scale, alpha = s->alpha;
  ASSERT_LT(alpha, 127.0f);
  s->SwitchOn();
  EXPECT_EQ(s->scale, scale);
  EXPECT_EQ(s->alpha, alpha);
  run(s, 10);
  EXPECT_EQ(s->alpha, alpha);  // the fade stops until the lifetime has run again
  EXPECT_GT(s->scale, scale);
}

TEST_F(ShockwaveTest, TheStompsSequenceRestartsFromNothing) {
  CFxShockwave* s = wave(tools::shockwaveDefaults());
  ASSERT_NE(s, nullptr);
  s->SwitchOn();
  run(s, 20);
  ASSERT_GT(s->scale, 0.0f);
  // The stomp: a new lifetime and radius, placed, teleported, reset, marked finished and switched on.
  values(s).lifetime = 1.0f;
  values(s).finalRadius = 400.0f;
  CFTransform* local = s->nextTransform ? s->nextTransform : s->currentTransform;
  local->position[0] = 300.0f;
  s->Teleport();
  s->Reset();
  s->effectFlags |= FEFFECT_FINISHED;
  s->SwitchOn();
  EXPECT_EQ(s->scale, 0.0f);
  EXPECT_EQ(s->alpha, 127.0f);
  EXPECT_FLOAT_EQ(s->growthRate, 40.0f);
  EXPECT_FLOAT_EQ(s->lifetime, 0.8f);
  EXPECT_EQ(s->currentTransform->scale[0], 0.0f);
  run(s, 30);
  EXPECT_NEAR(s->scale * SHOCKWAVE_EFFECT_BASE_RADIUS, 200.0f, 5.0f);  // what the stomp reads to size its sweep
}

TEST_F(ShockwaveTest, BlocksItMends) {
  struct TCase {
    const char* what;
    float lifetime, fade;
    int rings;
    bool logged;
    bool drawn;
    float lifetimeTaken;
  };
  for (const TCase& t : {
           TCase{"no lifetime", 0.0f, 0.2f, 1, true, true, 0.4f},
           TCase{"a negative lifetime", -1.0f, 0.0f, 1, true, true, 0.4f},
           TCase{"a negative fade", 0.5f, -0.5f, 1, true, true, 0.4f},
           TCase{"a lifetime without a fade", 2.0f, 0.0f, 1, false, true, 2.0f},
           TCase{"no rings", 0.5f, 0.2f, 0, true, false, 0.4f},
       }) {
    SCOPED_TRACE(t.what);
    TECShockwaveEffectParameters v = tools::shockwaveDefaults();
    v.ringCount = uint8_t(t.rings);
    CFxShockwave* s = wave(v);
    ASSERT_NE(s, nullptr);
    values(s).lifetime = t.lifetime;
    values(s).fadeFraction = t.fade;
    const std::string log = LogOf([&] { s->SwitchOn(); });
    if (t.rings) {
      EXPECT_EQ(log.find("CFxShockwave: WARNING") != std::string::npos, t.logged) << log;
    }
    EXPECT_FLOAT_EQ(s->lifetime, t.lifetimeTaken);
    EXPECT_TRUE(std::isfinite(s->growthRate));
    EXPECT_TRUE(std::isfinite(s->fadeRate));
    run(s, 5);
    EXPECT_EQ(drawCounts(render(s)).size(), t.drawn ? 1u : 0u);
    world->Free();
  }
  std::string log;
  TECShockwaveEffectParameters none = tools::shockwaveDefaults();
  none.ringCount = 0;
  ASSERT_NE(wave(none, &log), nullptr);
  EXPECT_NE(log.find("CFxShockwave::PostLoadFixup: WARNING - no rings, the shockwave is not drawn"), std::string::npos)
      << log;
}
