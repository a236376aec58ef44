// The game's actor particle system: births along the emitter's path, spin
// turning the start rotation, no growth without a growth value, a stall
// emitting every missed interval; the floor met by the actor's lowest point,
// bounces losing horizontal speed and spin by the frame factors (pow for
// frictions the power tables do not hold); the blend mode held only while
// the actors draw.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display/renderstate.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CQLDefaultActorParticleSystem.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_decals.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// The fixture loads one actor particle system at a time and lets the tests write its slots, timer
// and parameters directly, then run a single Update() or render. The power tables and the node
// factory must be set up before the first load.
struct QLActorParticlesTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    // The floor factors are looked up in these tables during Update(), so they must be filled
    // before a particle bounces.
    PowLookUpTablesInit();
    gSetNodeFactory("CQLDefaultActorParticleSystem", NodeFactory_CQLDefaultActorParticleSystem);
    fxUseNodeFactory("CQLDefaultActorParticleSystem", NodeFactory_CQLDefaultActorParticleSystem);
  }
  void TearDown() override {
    // The nodes go while the base fixture is still standing, since its TearDown() follows.
    world->Free();
    EffectsWorldTest::TearDown();
  }
  /// Still particles of one second's life and no spin, 20 slots, no actor on the disc.
  static TECQLDefaultActorParticleSystemParameters still() {
    TECQLDefaultActorParticleSystemParameters v = tools::qlActorParticleSystemDefaults();
    TECDefaultParticleSystemParameters& b = v.base.base;
    b.maxParticles = 20;
    b.lifeRange = 0.0f;
    b.particleLife = 1.0f;
    b.speed = b.speedRange = 0.0f;
    b.useAcceleration = 0;
    b.drag = 0.0f;
    b.sizeRange = 0.0f;
    b.spinRange = 0.0f;
    b.particleSpin = 0.0f;
    b.sizeGrowth = 0.0f;
    return v;
  }
  CQLDefaultActorParticleSystem* spray(const TECQLDefaultActorParticleSystemParameters& v, float x = 0.0f) {
    // Frees the world first, so a test can call this in a loop. The pointer from the call before
    // is dead from here on.
    world->Free();
    std::string text;
    if (!load({tools::qlActorParticleSystemNode("Spray", v, x)}, &text)) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    auto* s = as<CQLDefaultActorParticleSystem>("Spray");
    if (s && (!s->particles || !s->parameters)) ADD_FAILURE() << "no slots or no block";
    return s;
  }
  static int live(const CQLDefaultActorParticleSystem* s) {
    int n = 0;
    // A slot counts as live while its life is above 0; there is no other flag.
    for (int i = 0; i < s->particleCount; ++i) n += s->particles[i].life > 0.0f;
    return n;
  }
  static void clear(CQLDefaultActorParticleSystem* s) {
    // Ends the particles born during loading, so that a test starts with free slots. The other
    // fields keep their old values.
    for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
  }
};
}  // namespace

TEST_F(QLActorParticlesTest, AStallEmitsEveryMissedIntervalAlongThePath) {
  TECQLDefaultActorParticleSystemParameters v = still();
  v.base.base.emitInterval = 0.1f;
  v.base.base.emitCount = 2;
  CQLDefaultActorParticleSystem* s = spray(v, 60.0f);
  ASSERT_NE(s, nullptr);
  clear(s);
  s->previousEmitterPosition[0] = 0.0f;
  // Two and a half intervals behind. Each emission adds 0.1: -0.25, -0.15, -0.05, then 0.05, which
  // ends the catching up after three emissions of two, six particles.
  s->emissionTimer = -0.25f;
  const float dt = CFSystem::deltaTSeconds;
  // With no time passing, the timer moves only by the emissions and the newborn particles do not
  // age. The value is global, so it is put back before the checks.
  CFSystem::deltaTSeconds = 0.0f;
  s->Update();
  CFSystem::deltaTSeconds = dt;
  EXPECT_EQ(live(s), 6);
  EXPECT_NEAR(s->emissionTimer, 0.05f, 1e-6f);
  EXPECT_FLOAT_EQ(s->particles[0].position[0], 60.0f) << "the first at the emitter";
  // The emitter went from 0 to 60 and the six births are spread evenly back along that way: 60,
  // 50, 40, 30, 20, 10. None falls on the old position itself.
  EXPECT_NEAR(s->particles[5].position[0], 10.0f, 1e-4f) << "the last a sixth of the way from where it was";
  EXPECT_EQ(s->particles[0].sizeRate, 0.0f) << "no growth value, no growth";
  EXPECT_EQ(s->particles[0].rotation, 0.0f) << "no spin, no start rotation";
}

TEST_F(QLActorParticlesTest, ASpinTurnsTheStartRotationAnywhereAndHonoursTheMinimum) {
  TECQLDefaultActorParticleSystemParameters v = still();
  v.base.base.particleSpin = 0.1f;
  v.base.base.minSpin = 0.5f;
  v.base.base.emitCount = 8;
  v.base.base.sizeGrowth = 4.0f;
  CQLDefaultActorParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  clear(s);
  // Just below 0, so this Update() emits. The slots were cleared, so the eight newborn particles
  // take slots 0 to 7.
  s->emissionTimer = -0.001f;
  s->Update();
  bool turned = false;
  for (int i = 0; i < 8; ++i) {
    const _TFParticle& a = s->particles[i];
    EXPECT_GE(a.rotation, 0.0f);
    EXPECT_LE(a.rotation, 2.0f * kPi + 1e-4f);
    // The angles are random and a single one may be near 0, so it is enough that one of the eight
    // has turned.
    turned = turned || a.rotation > 0.01f;
    // The spin of 0.1 turns is raised to the minimum of 0.5, which is 0.5 * 2 * pi = 3.14 radians
    // over a life of one second.
    EXPECT_NEAR(a.spin, 0.5f * 2.0f * kPi, 1e-3f) << "the minimum spin over a second's life";
    EXPECT_FLOAT_EQ(a.sizeRate, 2.0f) << "half the growth";
  }
  EXPECT_TRUE(turned);
}

TEST_F(QLActorParticlesTest, TheFloorMeetsTheActorsLowestPointAndABounceLosesByTheFrameFactors) {
  struct Case {
    const char* what;
    float friction, spinFriction;
    float factor, spinFactor;  // at a 60th of a second a frame
  };
  // At this frame time each factor comes to 1 minus the friction: 1 - 0.5 = 0.5, 1 - (-1) = 2, 1 -
  // 3 = -2. The last one turns the horizontal speed round, from 6 to -12.
  const Case cases[] = {
      {"no friction", 0.0f, 0.0f, 1.0f, 1.0f},
      {"a half and a quarter", 0.5f, 0.25f, 0.5f, 0.75f},
      {"a friction below 0 takes pow", -1.0f, 0.0f, 2.0f, 1.0f},
      {"a friction above 1 takes pow", 3.0f, 0.0f, -2.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECQLDefaultActorParticleSystemParameters v = still();
    v.base.base.floorBounce = 1;
    v.base.base.restitution = 0.5f;
    v.base.base.floorHeight = 0.0f;
    // Together with the timer of 100 below, this keeps Update() from emitting into slot 0, which
    // holds the particle under test.
    v.base.base.emitInterval = 100.0f;
    v.ql.floorFriction = c.friction;
    v.ql.floorSpinFriction = c.spinFriction;
    CQLDefaultActorParticleSystem* s = spray(v);
    ASSERT_NE(s, nullptr);
    clear(s);
    s->emissionTimer = 100.0f;
    // Set by hand, as there is no actor to measure. The resting height is the size times this
    // factor: 10 * 0.5 = 5.
    s->actorRadiusFactor = 0.5f;
    _TFParticle& a = s->particles[0];
    a.life = a.totalLife = 1.0f;
    a.size = 10.0f;
    a.sizeRate = a.spin = 0.0f;
    a.spin = 1.0f;
    // One frame takes the particle from 5.5 to 4.5, below its resting height of 5 but still above
    // the floor at 0. It bounces only if the size is taken into account.
    a.position[0] = a.position[2] = 0.0f, a.position[1] = 5.5f, a.position[3] = 1.0f;
    a.velocity[0] = 6.0f, a.velocity[2] = 0.0f, a.velocity[1] = -60.0f;  // one unit down a frame
    s->Update();
    EXPECT_NEAR(s->horizontalFloorFactor, c.factor, 2e-3f);
    EXPECT_NEAR(s->spinFloorFactor, c.spinFactor, 2e-3f);
    EXPECT_FLOAT_EQ(a.position[1], 5.0f) << "resting on half its size";
    // The fall of 60 is turned upwards and halved by the restitution.
    EXPECT_FLOAT_EQ(a.velocity[1], 30.0f);
    EXPECT_NEAR(a.velocity[0], 6.0f * c.factor, 1e-2f);
    EXPECT_NEAR(a.spin, c.spinFactor, 2e-3f);
  }
}

TEST_F(QLActorParticlesTest, AParticleAboveItsRestingHeightFallsOn) {
  TECQLDefaultActorParticleSystemParameters v = still();
  v.base.base.floorBounce = 1;
  v.base.base.restitution = 0.5f;
  v.base.base.emitInterval = 100.0f;
  CQLDefaultActorParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  clear(s);
  s->emissionTimer = 100.0f;
  s->actorRadiusFactor = 0.5f;
  _TFParticle& a = s->particles[0];
  a.life = a.totalLife = 1.0f;
  a.size = 10.0f;
  a.position[1] = 7.0f;
  a.velocity[1] = -60.0f;
  s->Update();
  // 7 - 1 = 6 is still above the resting height of 5, so neither the position nor the speed may be
  // touched.
  EXPECT_FLOAT_EQ(a.position[1], 6.0f);
  EXPECT_FLOAT_EQ(a.velocity[1], -60.0f);
}

TEST_F(QLActorParticlesTest, TheBlendModeIsHeldOnlyWhileTheActorsDraw) {
  for (int hold : {1, 0}) {
    SCOPED_TRACE(hold);
    TECQLDefaultActorParticleSystemParameters v = still();
    v.lockBlendMode = uint8_t(hold);
    v.base.base.blendMode = 2;
    CQLDefaultActorParticleSystem* s = spray(v);
    ASSERT_NE(s, nullptr);
    // Starts from a mode that differs from the node's 2, so the check below can tell whether the
    // render set it.
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
    s->Render_Foreground(nullptr);
    // When held, the mode is still 2 after the render; otherwise the state is 0 as before.
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), hold ? 2u : 0u);
    // A mode still locked would refuse this change, so reading back 1 proves that the render
    // released its hold.
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), 1u) << "let go afterwards";
  }
}
