// Cover-area effects: births on the sides and top of a box (never its
// bottom), one resting on its base keeping Y from 0 to its height, a node's
// box or sphere (nothing without the node), a sphere of given radius and
// centre; one emitter turn per game frame; the shared generator's draws per
// start (face and two for a box, two angles for a sphere); an unknown shape
// and the actor effect.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CCoverAreaEffect.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_nodes.h"
#include "tools/world_writer_particle_variants.h"

namespace {

// Checks births by asking a loaded effect for a start position directly, on a scratch particle, so
// no test waits for the effect to emit. A test fills a parameter block, loads a small world with
// the effect in it, fetches the effect by name and compares the births with the expected surface.
// Births draw on the shared generator, which some tests count or rewind.
struct CoverAreaTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CCoverAreaSpriteEffect", NodeFactory_CCoverAreaSpriteEffect);
    gSetNodeFactory("CCoverAreaActorEffect", NodeFactory_CCoverAreaActorEffect);
    fxUseNodeFactory("CCoverAreaSpriteEffect", NodeFactory_CCoverAreaSpriteEffect);
    fxUseNodeFactory("CCoverAreaActorEffect", NodeFactory_CCoverAreaActorEffect);
  }
  // The world is freed while the base fixture still stands, so Free has to come before the base
  // TearDown.
  void TearDown() override {
    world->Free();
    EffectsWorldTest::TearDown();
  }
  // Frees the last world first, so a loop can call this again; an effect pointer returned earlier
  // is dead from then on. A failed load is recorded and gives null, which callers must assert on
  // before use.
  CCoverAreaSpriteEffect* sprite(const TECCoverAreaSpriteEffectParameters& v, float x = 0.0f, float y = 0.0f) {
    world->Free();
    std::string text;
    if (!load({tools::coverAreaSpriteNode("Cover", v, x, y)}, &text)) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    return as<CCoverAreaSpriteEffect>("Cover");
  }
  // The box size stays at the writer's default, and the box test relies on it being 100 along each
  // axis, hence sides at 50 either way.
  static TECCoverAreaSpriteEffectParameters shaped(int32_t shape) {
    TECCoverAreaSpriteEffectParameters v = tools::coverAreaSpriteDefaults();
    v.parent.base.maxParticles = 4;
    v.parent.base.evenSpread = 1;  // the parent's start is the emitter itself
    v.area.shape = shape;
    return v;
  }
  /// Where a newborn starts, relative to the emitter at `at`.
  template <class S>
  static void born(S* s, const float* at, float* out) {
    _TFParticle a{};
    s->SetParticleStartPosition(&a, 1.0f);
    // Only the emitter's place is taken off. Its turn stays in the result, which the test of the
    // frame's turn depends on.
    for (int k = 0; k < 3; ++k) out[k] = a.position[k] - at[k];
  }
};
}  // namespace

TEST_F(CoverAreaTest, ABoxRestingOnItsBaseKeepsYFromZeroToItsHeightAndNeverUsesTheBottom) {
  struct Case {
    const char* what;
    int32_t rests;
    float yLow, yHigh;
  };
  for (const Case& c : {Case{"resting on its base", 1, 0.0f, 100.0f}, Case{"centred", 0, -50.0f, 50.0f}}) {
    SCOPED_TRACE(c.what);
    TECCoverAreaSpriteEffectParameters v = shaped(COVERAREA_BOX);
    v.area.restsOnBase = c.rests;
    const float at[3] = {30.0f, 7.0f, 0.0f};
    CCoverAreaSpriteEffect* s = sprite(v, at[0], at[1]);
    ASSERT_NE(s, nullptr);
    // Counts for -X, +X, -Z, +Z and the top, in that order.
    int faces[5] = {};
    for (int i = 0; i < 500; ++i) {
      float p[3];
      born(s, at, p);
      EXPECT_GE(p[1], c.yLow - 1e-3f);
      EXPECT_LE(p[1], c.yHigh + 1e-3f);
      const bool sideX = std::fabs(std::fabs(p[0]) - 50.0f) < 1e-3f;
      const bool sideZ = std::fabs(std::fabs(p[2]) - 50.0f) < 1e-3f;
      const bool top = std::fabs(p[1] - c.yHigh) < 1e-3f;
      // This rules out the bottom: a birth at (10, -50, 20) on the centred box lies on no side and
      // not at the top, so it would fail here.
      ASSERT_TRUE(sideX || sideZ || top) << p[0] << " " << p[1] << " " << p[2];
      // Sides are asked before the top and X before Z, so a point on an edge is counted once.
      faces[sideX ? (p[0] < 0 ? 0 : 1) : sideZ ? (p[2] < 0 ? 2 : 3) : 4]++;
    }
    // An even choice gives about 100 births a face in 500, so 50 leaves wide room for chance and
    // still catches a face that is rarely chosen.
    for (int f = 0; f < 5; ++f) EXPECT_GT(faces[f], 50) << "face " << f;
  }
}

TEST_F(CoverAreaTest, ANodesBoundsWithoutTheNodeKeepTheParentsStartAndAnUnknownShapeToo) {
  // The two node shapes are given no node to cover, and 5 and -1 match no shape.
  for (int32_t shape : {int32_t(COVERAREA_NODEBOX), int32_t(COVERAREA_NODESPHERE), 5, -1}) {
    SCOPED_TRACE(shape);
    const float at[3] = {12.0f, 3.0f, 0.0f};
    CCoverAreaSpriteEffect* s = sprite(shaped(shape), at[0], at[1]);
    ASSERT_NE(s, nullptr);
    float p[3];
    // Falling back must not draw at all, or the sequence seen by other users of the shared
    // generator would shift.
    EXPECT_EQ(generatorDraws([&] { born(s, at, p); }), 0);
    for (float c : p) EXPECT_EQ(c, 0.0f);
  }
}

TEST_F(CoverAreaTest, ANodesBoxAndSphereAreItsBounds) {
  TECCoverAreaSpriteEffectParameters v = shaped(COVERAREA_NODEBOX);
  // The hash is of the lower-case spelling while the node is called Crate; the assertion on
  // coveredNode below proves that the two meet.
  v.area.coveredNode.crc = tools::nameCrc("crate");
  world->Free();
  tools::WorldNode crate;  // any node: its bounds are set below
  crate.keyword = "trigger_box";
  crate.name = "Crate";
  crate.record.transformKind = 1;
  tools::WorldTriggerRecord box;
  box.shape = 0;
  crate.own.trigger(box);
  // The effect stands before the crate in the list, so its reference has to resolve to a node that
  // comes later.
  ASSERT_TRUE(load({tools::coverAreaSpriteNode("Cover", v), crate}));
  auto* s = as<CCoverAreaSpriteEffect>("Cover");
  ASSERT_NE(s, nullptr);
  CFWorldNode* node = as("Crate");
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(s->parameters->coveredNode.node, node);
  for (int k = 0; k < 3; ++k) node->boundsMin[k] = -5.0f, node->boundsMax[k] = 5.0f;
  // The box now runs from -5 to 20 in Y. Its top is expected at 20, the node's own bound, and not
  // at the height of 25.
  node->boundsMax[1] = 20.0f;
  node->boundingRadius = 8.0f;
  const float origin[3] = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 50; ++i) {
    float p[3];
    born(s, origin, p);
    EXPECT_TRUE(std::fabs(std::fabs(p[0]) - 5.0f) < 1e-3f || std::fabs(std::fabs(p[2]) - 5.0f) < 1e-3f ||
                std::fabs(p[1] - 20.0f) < 1e-3f);
  }
  // Changed in place rather than by a new load, which would lose the bounds set by hand above.
  const_cast<TECCoverAreaValues*>(s->parameters)->shape = COVERAREA_NODESPHERE;
  for (int i = 0; i < 50; ++i) {
    float p[3];
    born(s, origin, p);
    // The centre sits one radius up, at Y 8, so the sphere spans Y 0 to 16.
    EXPECT_NEAR(std::hypot(p[0], p[1] - 8.0f, p[2]), 8.0f, 1e-3f) << "resting on the emitter";
  }
}

TEST_F(CoverAreaTest, ABoxStartDrawsThreeTimesASphereStartTwiceWithIndependentAngles) {
  struct Case {
    int32_t shape;
    int draws;
  };
  for (const Case& c : {Case{COVERAREA_BOX, 3}, Case{COVERAREA_SPHERE, 2}}) {
    SCOPED_TRACE(c.shape);
    TECCoverAreaSpriteEffectParameters v = shaped(c.shape);
    v.area.sphereRadius = 10.0f;
    v.area.sphereCentre[0] = 1.0f, v.area.sphereCentre[1] = 2.0f, v.area.sphereCentre[2] = 3.0f;
    const float at[3] = {0.0f, 0.0f, 0.0f};
    CCoverAreaSpriteEffect* s = sprite(v);
    ASSERT_NE(s, nullptr);
    float p[3];
    EXPECT_EQ(generatorDraws([&] { born(s, at, p); }), c.draws);
    if (c.shape == COVERAREA_SPHERE) {
      EXPECT_NEAR(std::hypot(p[0] - 1.0f, p[1] - 2.0f, p[2] - 3.0f), 10.0f, 1e-3f);
      // The angles drawn: turned about X by the first, then about Y by the second.
      bHoldRand = 12345;
      const unsigned seed = bHoldRand;
      born(s, at, p);
      // Rewinding to the same seed makes the two draws below repeat the ones the birth just used,
      // in the same order.
      bHoldRand = seed;
      const float a = 2.0f * 3.14159265358979f * float(bkRandomDraw()) / 32767.0f;
      const float b = 2.0f * 3.14159265358979f * float(bkRandomDraw()) / 32767.0f;
      // A point one radius out along Z, turned about X and then Y. Swapping the turns would give
      // another point, and the centre is added only after both.
      float q[4] = {0.0f, 0.0f, 10.0f, 1.0f};
      bmVanillaVectorRotateX(q, a);
      bmVanillaVectorRotateY(q, b);
      EXPECT_NEAR(p[0], q[0] + 1.0f, 1e-3f);
      EXPECT_NEAR(p[1], q[1] + 2.0f, 1e-3f);
      EXPECT_NEAR(p[2], q[2] + 3.0f, 1e-3f);
    }
  }
}

TEST_F(CoverAreaTest, BirthsOfOneGameFrameShareTheEmittersTurn) {
  TECCoverAreaSpriteEffectParameters v = shaped(COVERAREA_BOX);
  v.area.boxSize[0] = v.area.boxSize[2] = 0.0f;  // a post 100 high: only its top point turns
  v.area.boxSize[1] = 100.0f;
  v.area.restsOnBase = 1;
  CCoverAreaSpriteEffect* s = sprite(v);
  ASSERT_NE(s, nullptr);
  const float at[3] = {0.0f, 0.0f, 0.0f};
  g_globalData.m_unFrameCounter = 40;
  // Repeats births until one lands on the far end of the post. It goes by distance from the
  // emitter and not by height, so it works however the post is turned.
  auto top = [&](float* p) {
    for (int tries = 0; tries < 100; ++tries) {
      born(s, at, p);
      if (std::hypot(p[0], p[1], p[2]) > 99.9f) return true;
    }
    return false;
  };
  float p[3];
  ASSERT_TRUE(top(p));
  EXPECT_NEAR(p[1], 100.0f, 1e-3f) << "upright";
  // Tipped a quarter turn about Z within the same frame: still upright.
  bmVanillaEulerToQuatZYX(s->currentTransform->rotation, 0.0f, 0.0f, 0.5f * 3.14159265358979f);
  // Marks the transform as changed, so the upright result below is due to the turn kept for the
  // frame and not to a change that went unnoticed.
  s->currentTransform->flags |= FTRANSFORM_CHANGED;
  ASSERT_TRUE(top(p));
  EXPECT_NEAR(p[1], 100.0f, 1e-3f) << "the frame's turn";
  EXPECT_EQ(s->emitterRotation.frame, 40);
  g_globalData.m_unFrameCounter = 41;
  ASSERT_TRUE(top(p));
  // A quarter turn about Z carries (0, 100, 0) onto the X axis; either direction is accepted.
  EXPECT_NEAR(std::fabs(p[0]), 100.0f, 1e-3f) << "the next frame takes the new turn";
  EXPECT_NEAR(p[1], 0.0f, 1e-3f);
  EXPECT_EQ(s->emitterRotation.frame, 41);
  // The counter is global and outlives the test, so it goes back to 0.
  g_globalData.m_unFrameCounter = 0;
}

TEST_F(CoverAreaTest, TheActorEffectCoversTheSameWay) {
  TECCoverAreaActorEffectParameters v = tools::coverAreaActorDefaults();
  // The common particle values sit one level deeper here than in the sprite effect's block.
  v.parent.base.base.maxParticles = 4;
  v.parent.base.base.evenSpread = 1;
  v.area.shape = COVERAREA_SPHERE;
  v.area.sphereRadius = 25.0f;
  ASSERT_TRUE(load({tools::coverAreaActorNode("Cover", v, 0.0f, 0.0f, 0.0f)}));
  auto* s = as<CCoverAreaActorEffect>("Cover");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->areaParameters, nullptr);
  ASSERT_NE(s->parameters, nullptr) << "the actor system's block too";
  const float at[3] = {0.0f, 0.0f, 0.0f};
  float p[3];
  born(s, at, p);
  // The default centre lies 100 above the emitter, so the births are 25 away from (0, 100, 0).
  EXPECT_NEAR(std::hypot(p[0], p[1] - 100.0f, p[2]), 25.0f, 1e-3f) << "about the default centre";
}
