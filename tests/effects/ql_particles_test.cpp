// The game's sprite particle systems: the emission clock after a stall and
// for intervals that are no positive number, births along the emitter's
// path, even arcs, fixed start offsets that draw nothing, spin rules and spin
// damping (the power tables only for bases they hold), intensity stopping
// emission, bounce, impact decals, swirl keeping its radius, start volumes
// (a sphere or beam of no radius births at its centre), volumes and decal
// systems of the wrong kind dropped, the alpha test let go after drawing
// (and seen by the host round every path's draw, then set back),
// colour variation drawing each particle in its own colour, and flat
// particles drawn level, staged a batch at a time, and a lifetime that
// switches the system off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "display/renderstate.h"
#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CDecalSystemAdvanced.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "kernel/maths/matrix.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_decals.h"
#include "tools/world_writer_liquids.h"
#include "tools/world_writer_nodes.h"

namespace {
constexpr float kPi = 3.14159265358979f;

// Loads a particle system with chosen parameters, then lets a test set slots and the emission
// clock by hand, so that one update shows one rule by itself.
struct QLParticlesTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    gSetNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
    fxUseNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    fxUseNodeFactory("CDecalSystemAdvanced", NodeFactory_CDecalSystemAdvanced);
  }
  /// Still particles of one second's life and no spin, 20 slots.
  static TECQLDefaultParticleSystemParameters still() {
    // Takes the defaults and removes random ranges, speed, drag and acceleration. What a test then
    // sees move or change comes from the parameter it sets itself.
    TECQLDefaultParticleSystemParameters v = tools::qlParticleSystemDefaults();
    v.base.maxParticles = 20;
    v.base.lifeRange = 0.0f;
    v.base.particleLife = 1.0f;
    v.base.speed = 0.0f;
    v.base.speedRange = 0.0f;
    v.base.useAcceleration = 0;
    v.base.drag = 0.0f;
    v.base.sizeRange = 0.0f;
    v.base.spinRange = 0.0f;
    return v;
  }
  CQLDefaultParticleSystem* spray(const TECQLDefaultParticleSystemParameters& v, std::vector<tools::WorldNode> more = {},
                                  std::string* log = nullptr) {
    // A test may call this once per case. The earlier world is freed first, so pointers from the
    // previous call must not be used afterwards.
    if (loaded) world->Free();
    loaded = true;
    // Drawing needs a vertex buffer. It is made once, and the capacity tells later calls that it
    // is already there.
    if (world->vertices3D.capacity == 0) world->vertices3D.Create(0, kVertexCapacity);
    // The system goes ahead of the volumes and decal systems it refers to by crc.
    more.insert(more.begin(), tools::qlParticleSystemNode("Spray", v));
    std::string text;
    if (!load(more, &text)) {
      ADD_FAILURE() << text;
      return nullptr;
    }
    if (log) *log = text;
    auto* s = as<CQLDefaultParticleSystem>("Spray");
    // Only records the failure; s is still returned, so a test that goes on would index a null
    // array.
    if (s && !s->particles) ADD_FAILURE() << "no slots";
    return s;
  }
  // The shape picks the keyword and is also written to the record, so it must be 0 to 3: box,
  // sphere, plane, beam.
  static tools::WorldNode trigger(const std::string& name, int shape, float radius, float x = 0.0f) {
    static const char* const kKeywords[] = {"trigger_box", "trigger_sphere", "trigger_plane", "trigger_beam"};
    tools::WorldNode n;
    n.keyword = kKeywords[shape];
    n.name = name;
    n.record.transformKind = 1;
    n.record.placement.position[0] = x;
    tools::WorldTriggerRecord r;
    r.shape = shape;
    r.radius = radius;
    // Box and beam sizes are filled in whatever the shape. The box spans 20 by 5 by 20 on its
    // base, and the beam runs 100 along z.
    r.boxMin[0] = -10.0f, r.boxMin[1] = 0.0f, r.boxMin[2] = -10.0f;
    r.boxMax[0] = 10.0f, r.boxMax[1] = 5.0f, r.boxMax[2] = 10.0f;
    r.beamEnd[0] = 0.0f, r.beamEnd[1] = 0.0f, r.beamEnd[2] = 100.0f;
    n.own.trigger(r);
    return n;
  }
  static int live(const CQLDefaultParticleSystem* s) {
    int n = 0;
    // A slot counts as live only above zero; 0 is an empty slot, and a particle killed on impact
    // is left below zero.
    for (int i = 0; i < s->particleCount; ++i) n += s->particles[i].life > 0.0f;
    return n;
  }
  /// One update with the clock standing still (no frame time).
  static void stillUpdate(CQLDefaultParticleSystem* s) {
    // With no time passing, births keep their exact start values. Emission still happens when the
    // clock was set below zero beforehand. Both globals are put back for the next real update.
    const float dt = CFSystem::deltaTSeconds, dt60 = CFSystem::deltaT60ths;
    CFSystem::deltaTSeconds = CFSystem::deltaT60ths = 0.0f;
    s->Update();
    CFSystem::deltaTSeconds = dt, CFSystem::deltaT60ths = dt60;
  }
  // Tells spray whether this test has already loaded a world that must be freed first.
  bool loaded = false;
};
}  // namespace

// Each missed interval is added to the clock and emits one batch: -0.25 + 3 * 0.1 = 0.05, so three
// batches of two. Adding 0 or a negative interval would never bring the clock up to zero, so
// those, and values that aren't finite, emit one batch and set the clock to 0.
TEST_F(QLParticlesTest, AStallEmitsEveryIntervalItMissedAndANonIntervalEmitsOnceAnUpdate) {
  struct Case {
    const char* what;
    float interval;
    float clock;
    int born;
    float clockAfter;
  };
  const Case cases[] = {
      {"three intervals at once", 0.1f, -0.25f, 6, 0.05f},
      {"an interval of 0", 0.0f, -0.25f, 2, 0.0f},
      {"a negative interval", -1.0f, -5.0f, 2, 0.0f},
      {"an interval of no number", std::numeric_limits<float>::quiet_NaN(), -0.25f, 2, 0.0f},
      {"an endless interval", std::numeric_limits<float>::infinity(), -0.25f, 2, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECQLDefaultParticleSystemParameters v = still();
    v.base.emitInterval = c.interval;
    v.base.emitCount = 2;
    // Set for every case, so a finite interval goes back to the text form.
    binaryScript = !std::isfinite(c.interval);  // text refuses a float not finite before the class sees it
    CQLDefaultParticleSystem* s = spray(v);
    ASSERT_NE(s, nullptr);
    // Empties every slot, so the live count below is the number of births.
    for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
    s->emissionTimer = c.clock;
    stillUpdate(s);
    EXPECT_EQ(live(s), c.born);
    EXPECT_NEAR(s->emissionTimer, c.clockAfter, 1e-6f);
  }
}

TEST_F(QLParticlesTest, ABatchSpreadsAlongThePathAndAnEvenArcTurnsByEqualSteps) {
  TECQLDefaultParticleSystemParameters v = still();
  v.base.emitInterval = 0.1f;
  v.base.emitCount = 4;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
  s->currentTransform->position[0] = 100.0f;
  // The path runs from this point to the current position, so setting both by hand stands for an
  // emitter that moved 100 in one frame.
  s->previousEmitterPosition[0] = 0.0f;
  s->emissionTimer = -0.05f;
  stillUpdate(s);
  ASSERT_EQ(live(s), 4);
  const float x[4] = {100.0f, 75.0f, 50.0f, 25.0f};  // the first at the emitter, the last near where it was
  // With four births each step is a quarter of the path: 100 - 25 * i. The old position itself, 0,
  // gets no particle.
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s->particles[i].position[0], x[i]) << i;

  v.base.evenSpread = 1;
  // A full circle over four births makes steps of 90 degrees.
  v.base.spreadX = 360.0f;
  v.base.speed = 10.0f;
  s = spray(v);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
  s->emissionTimer = -0.05f;
  stillUpdate(s);
  ASSERT_EQ(live(s), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    float turn[4][4], along[4];
    const float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The arc starts half a turn back, at -180 degrees, and goes down by 90 for each birth: -180,
    // -270, -360, -450.
    bmVanillaMatXYRotation(turn, -kPi - 0.5f * kPi * float(i), 0.0f);
    bmVanillaMatMultiply33Vector2(along, turn, forward);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(s->particles[i].velocity[k], 10.0f * along[k], 1e-3f);
    EXPECT_FLOAT_EQ(s->particles[i].position[0], 0.0f) << "even spread starts at the emitter";
  }
}

// Runs the same single birth with a fixed and with a ranged start offset and compares the draws.
// The range costs exactly one more, so a fixed offset must not draw and throw the value away, or
// every later random value would shift.
TEST_F(QLParticlesTest, AFixedStartOffsetDrawsNothingAndSpinZeroStaysZero) {
  auto drawsFor = [&](float minOffset, float maxOffset, float minSpin) {
    TECQLDefaultParticleSystemParameters v = still();
    v.base.emitCount = 1;
    v.base.emitRadiusMin = minOffset;
    v.base.emitRadiusMax = maxOffset;
    v.base.minSpin = minSpin;
    v.base.particleSpin = 0.0f;
    v.ql.scale = 2.0f;
    CQLDefaultParticleSystem* s = spray(v);
    EXPECT_NE(s, nullptr);
    // The expectation above doesn't stop the lambda, so a failed load leaves here with a count no
    // real run can give.
    if (!s) return -1;
    for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
    s->emissionTimer = -0.05f;
    const int draws = generatorDraws([&] { stillUpdate(s); });
    EXPECT_EQ(live(s), 1);
    // A spin of 0 has no direction to enforce, so the minimum of 5 is not applied to it.
    EXPECT_EQ(s->particles[0].spin, 0.0f) << "no spin despite a minimum";
    if (minOffset == maxOffset) {
      // Without spread the particle is offset along +z: an offset of 1 at scale 2 puts it at 2.
      EXPECT_FLOAT_EQ(s->particles[0].position[2], 2.0f * minOffset) << "scaled";
    }
    return draws;
  };
  const int fixed = drawsFor(1.0f, 1.0f, 5.0f);
  const int ranged = drawsFor(1.0f, 2.0f, 5.0f);
  EXPECT_EQ(ranged, fixed + 1);
}

// The factor is the base raised to the frame time in sixtieths, so damping doesn't depend on the
// frame rate: 0.25 over half a sixtieth gives 0.5, and 0.5 over three gives 0.125. Bases such as
// 1.5, 2 and -1 must come out right too.
TEST_F(QLParticlesTest, SpinDampingReadsThePowerTablesOnlyForBasesTheyHold) {
  struct Case {
    float base, dt60, expected;
  };
  const Case cases[] = {
      {0.5f, 1.0f, 0.5f}, {0.25f, 0.5f, 0.5f}, {1.5f, 1.0f, 1.5f},
      {2.0f, 2.0f, 4.0f}, {-1.0f, 1.0f, -1.0f}, {0.5f, 3.0f, 0.125f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.base << "^" << c.dt60);
    // The tolerance leaves room for the steps of the tables.
    EXPECT_NEAR(gFrameFactor(c.base, c.dt60), c.expected, 2e-3f);
  }
  TECQLDefaultParticleSystemParameters v = still();
  v.ql.spinDamping = 1.5f;  // a world value beyond the tables
  v.base.emitInterval = 100.0f;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  // A clock and interval of 100 keep the system from emitting, so slot 0 holds only what the test
  // puts there.
  s->emissionTimer = 100.0f;
  _TFParticle& a = s->particles[0];
  a.life = a.totalLife = 5.0f;
  a.spin = 2.0f;
  s->Update();
  // One frame multiplies the spin once: 2 * 1.5 = 3. A damping above 1 speeds the particle up and
  // is not clamped.
  EXPECT_NEAR(a.spin, 3.0f, 1e-4f);
}

TEST_F(QLParticlesTest, IntensityZeroWithTheRateFlagStopsEmissionAfterOneFrame) {
  for (bool byIntensity : {true, false}) {
    SCOPED_TRACE(byIntensity);
    TECQLDefaultParticleSystemParameters v = still();
    v.base.emitInterval = 0.1f;
    v.ql.flags = byIntensity ? QLPARTICLE_EMITBYINTENSITY : 0u;
    CQLDefaultParticleSystem* s = spray(v);
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
    // Less than one frame of 1/60 second, so the first update would emit if the intensity did not
    // stop it.
    s->emissionTimer = 0.01f;
    float zero = 0.0f;
    // Asks for an intensity of 0; the current one follows during the updates rather than at the
    // call.
    EXPECT_EQ(s->UserFunction4(&zero), 1);
    s->Update();
    EXPECT_EQ(s->currentIntensity, 0.0f) << "100 a second ramps to 0 in a frame";
    for (int f = 0; f < 30; ++f) s->Update();
    if (byIntensity) {
      // Particles live one second, and only 31 frames have passed. One born in the first update
      // would still be alive, so 0 means that nothing was emitted at all.
      EXPECT_EQ(live(s), 0);
    } else {
      // Without the flag the intensity still falls to 0, but emission goes on.
      EXPECT_GT(live(s), 0);
    }
  }
}

// At 120 a second the particle falls 2 in a frame from a height of 1, so it passes the floor and
// is set back to 0. The restitution of 0.5 turns -120 into 60. With a decal system linked, it dies
// there instead of bouncing.
TEST_F(QLParticlesTest, AFallingParticleBouncesAtHalfSpeedOrDiesIntoADecal) {
  for (bool withDecals : {false, true}) {
    SCOPED_TRACE(withDecals);
    TECQLDefaultParticleSystemParameters v = still();
    v.base.floorBounce = 1;
    v.base.restitution = 0.5f;
    v.base.emitInterval = 100.0f;
    std::vector<tools::WorldNode> more;
    if (withDecals) {
      v.ql.impactDecals.crc = tools::nameCrc("marks");
      TECDecalSystemAdvancedParameters d = tools::decalSystemAdvancedDefaults();
      d.size = 4.0f;
      more.push_back(tools::decalSystemAdvancedNode("Marks", d));
    }
    CQLDefaultParticleSystem* s = spray(v, more);
    ASSERT_NE(s, nullptr);
    s->emissionTimer = 100.0f;
    _TFParticle& a = s->particles[0];
    a.life = a.totalLife = 5.0f;
    a.position[0] = 7.0f, a.position[1] = 1.0f, a.position[2] = -3.0f;
    a.velocity[0] = 0.0f, a.velocity[1] = -120.0f, a.velocity[2] = 0.0f;
    s->Update();
    EXPECT_FLOAT_EQ(a.position[1], 0.0f);
    if (!withDecals) {
      EXPECT_FLOAT_EQ(a.velocity[1], 60.0f);
      EXPECT_GT(a.life, 0.0f);
      continue;
    }
    // Below zero, not merely zero: the impact ends the particle although it had almost five
    // seconds left.
    EXPECT_LT(a.life, 0.0f);
    auto* marks = as<CDecalSystemAdvanced>("Marks");
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->decalsAdded, 1);
    EXPECT_FLOAT_EQ(marks->decals[0].position[0], 7.0f);
    EXPECT_FLOAT_EQ(marks->decals[0].position[1], 0.0f);
    // The mark faces straight up from the floor, at the x where the particle came down.
    EXPECT_FLOAT_EQ(marks->decals[0].normal[1], 1.0f);
  }
}

TEST_F(QLParticlesTest, SwirlWithKeepRadiusHoldsTheDistance) {
  TECQLDefaultParticleSystemParameters v = still();
  v.ql.swirl = 1;
  v.ql.keepSwirlRadius = 1;
  v.base.emitInterval = 100.0f;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  s->emissionTimer = 100.0f;
  _TFParticle& a = s->particles[0];
  a.life = a.totalLife = 5.0f;
  // The particle starts 50 out on x and moves along z, at right angles to the radius. A straight
  // step of 5 would put it at about 50.25, and the error would grow each frame if the radius were
  // not held.
  a.position[0] = 50.0f, a.position[1] = 0.0f, a.position[2] = 0.0f;
  a.velocity[0] = 0.0f, a.velocity[1] = 0.0f, a.velocity[2] = 300.0f;
  for (int f = 0; f < 60; ++f) s->Update();
  EXPECT_NEAR(std::hypot(a.position[0], a.position[2]), 50.0f, 1e-2f);
  EXPECT_NEAR(a.position[1], 0.0f, 1e-4f);
  // Without this, a particle that never moved would pass the distance check.
  EXPECT_GT(std::fabs(a.position[2]), 1.0f) << "it went round";
}

TEST_F(QLParticlesTest, StartVolumesPlaceBirthsAndOneOfNoRadiusBirthsAtItsCentre) {
  struct Case {
    const char* what;
    int shape;
    float radius;
    // 1 asks for births on the surface, 0 for births anywhere inside.
    int surface;
  };
  const Case cases[] = {
      {"box", 0, 1.0f, 0},         {"sphere surface", 1, 30.0f, 1}, {"inside a sphere", 1, 30.0f, 0},
      {"beam rim", 3, 20.0f, 1},   {"sphere of no radius", 1, 0.0f, 1}, {"beam of no radius", 3, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECQLDefaultParticleSystemParameters v = still();
    v.base.emitCount = 8;
    v.ql.startVolume.crc = tools::nameCrc("volume");
    v.ql.bornOnSurface = uint8_t(c.surface);
    CQLDefaultParticleSystem* s = spray(v, {trigger("Volume", c.shape, c.radius, 500.0f)});
    ASSERT_NE(s, nullptr);
    // The volume works through this callback, run as particles are added; it is set only when the
    // link led to a usable volume.
    EXPECT_EQ(s->addedCallback, &CQLDefaultParticleSystem::ParticleAddedCallbackStatic);
    for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
    s->emissionTimer = -0.05f;
    stillUpdate(s);
    ASSERT_EQ(live(s), 8);
    for (int i = 0; i < 8; ++i) {
      const float* p = s->particles[i].position;
      // The volume stands 500 along x while the emitter is at 0, so taking off 500 gives
      // coordinates within the volume and also shows that births left the emitter.
      const float x = p[0] - 500.0f, y = p[1], z = p[2];
      switch (c.shape) {
        case 0:
          EXPECT_TRUE(x >= -10.0f && x <= 10.0f && y >= 0.0f && y <= 5.0f && z >= -10.0f && z <= 10.0f) << i;
          break;
        case 1:
          if (c.surface) {
            // For a radius of 0 this asks for a distance of 0, and NaN would fail it, so a
            // direction divided by zero can't slip through.
            EXPECT_NEAR(std::sqrt(x * x + y * y + z * z), c.radius, 1e-3f) << i;
          } else {
            EXPECT_LE(std::sqrt(x * x + y * y + z * z), c.radius + 1e-3f) << i;
          }
          break;
        default:
          EXPECT_NEAR(std::hypot(x, y), c.radius, 1e-3f) << i;  // round the beam's axis, along +z
          EXPECT_TRUE(z >= -1e-3f && z <= 100.0f + 1e-3f) << i;
      }
    }
  }
}

// A plane can't hold births and a drip point can't take decals. Both links are cleared, each with
// its own log line, and the system itself still loads.
TEST_F(QLParticlesTest, AStartVolumeOrImpactDecalsOfAnotherKindAreDroppedWithALogLine) {
  TECQLDefaultParticleSystemParameters v = still();
  v.ql.startVolume.crc = tools::nameCrc("plane");
  v.ql.impactDecals.crc = tools::nameCrc("point");
  std::string log;
  CQLDefaultParticleSystem* s = spray(v, {trigger("Plane", 2, 1.0f), tools::dripPointNode("Point", 0, 0, 0)}, &log);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GameValues()->startVolume.node, nullptr);
  EXPECT_EQ(s->GameValues()->impactDecals.node, nullptr);
  EXPECT_EQ(s->addedCallback, nullptr);
  EXPECT_NE(log.find("start volume"), std::string::npos) << log;
  EXPECT_NE(log.find("impact decals"), std::string::npos) << log;
}

TEST_F(QLParticlesTest, TheAlphaTestIsLockedOnlyWhileDrawingAndThenSetBack) {
  TECQLDefaultParticleSystemParameters v = still();
  v.ql.alphaTest = 1;
  v.ql.alphaReference = 69;
  v.ql.noBlendWithAlphaTest = 1;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  s->Update();
  s->Render_Foreground(nullptr);
  // Starts at a value that isn't expected, so the check on 0 fails if the call doesn't write it.
  unsigned reference = 99;
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, &reference), unsigned(BDCOMPARE_NOTEQUAL));
  EXPECT_EQ(reference, 0u);
  // Setting a state and reading it back is how the test sees that no lock is left: a locked state
  // would keep its old value.
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_LESS, 3);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, &reference), unsigned(BDCOMPARE_LESS)) << "unlocked";
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), 1u) << "unlocked";
}

TEST_F(QLParticlesTest, ColourVariationDrawsEachParticleInItsOwnColour) {
  TECQLDefaultParticleSystemParameters v = still();
  v.base.emitCount = 2;
  v.base.emitInterval = 100.0f;
  // Fades this short are over within the first frame, so the alpha drawn is the full start alpha.
  v.base.fadeIn = v.base.fadeOut = 0.0001f;
  v.ql.colourVariationOn = 1;
  v.ql.colourVariation.hsvMode = 0;
  const uint8_t base[4] = {10, 20, 30, 127};
  // Ranges of 0 are allowed and leave the base colour as it is.
  for (int k = 0; k < 4; ++k) v.ql.colourVariation.base[k] = base[k], v.ql.colourVariation.ranges[k] = 0;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->particleColours, nullptr);
  for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
  s->emissionTimer = -0.05f;
  stillUpdate(s);
  // Time passes here, unlike in the update before, and carries the new particles past the fade-in.
  s->Update();
  ASSERT_EQ(live(s), 2);
  const float from[4] = {0.0f, 0.0f, -500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  placeCamera(from, to);
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 8u) << "four vertices a particle";
  // If the two colours were the same, the loop below couldn't tell which one had been drawn.
  ASSERT_NE(s->particleColours[0][0], v.base.startColour[0]) << "not the block's own colour";
  for (const _TBPrimVertex& q : drawn[0]) {
    EXPECT_EQ(q.r, s->particleColours[0][0]);
    // Red is compared above and blue below in the same way: both particles have the same base and
    // no range, so slot 0 stands for either.
    EXPECT_EQ(q.g, s->particleColours[0][1]);
    EXPECT_EQ(q.b, s->particleColours[0][2]);
    EXPECT_EQ(q.a, 127) << "the start alpha, not faded";
  }
}

TEST_F(QLParticlesTest, FlatParticlesLieLevelAsQuadsOfFourVertices) {
  TECQLDefaultParticleSystemParameters v = still();
  v.ql.drawFlat = 1;
  v.base.emitInterval = 100.0f;
  v.base.fadeIn = v.base.fadeOut = 0.0001f;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  s->emissionTimer = 100.0f;
  for (int i = 0; i < 3; ++i) {
    _TFParticle& a = s->particles[i];
    // Halfway through its life, the particle is clear of both fades.
    a.life = 1.0f, a.totalLife = 2.0f;
    a.size = 5.0f;
    // Each particle is turned differently, to show that the rotation stays within the level plane.
    a.rotation = 0.3f * float(i);
    a.position[0] = 40.0f * float(i), a.position[1] = 7.0f, a.position[2] = 0.0f, a.position[3] = 1.0f;
  }
  const float from[4] = {0.0f, 300.0f, -300.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  placeCamera(from, to);
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 12u);
  for (size_t k = 0; k < drawn[0].size(); ++k) {
    const _TBPrimVertex& q = drawn[0][k];
    EXPECT_FLOAT_EQ(q.y, 7.0f) << k;
    // Four vertices in a row belong to one particle, so k / 4 finds its centre: vertices 4 to 7
    // lie round x = 40. The limit of 7.5 leaves room for a corner at 5 * sqrt(2), about 7.07.
    EXPECT_LE(std::hypot(q.x - 40.0f * float(k / 4), q.z), 5.0f * 1.5f) << k;
    EXPECT_EQ(q.a, 127) << "the start alpha";
  }
}

TEST_F(QLParticlesTest, FlatQuadsPastTheStagingBatchArriveWhole) {
  TECQLDefaultParticleSystemParameters v = still();
  v.ql.drawFlat = 1;
  // More particles than one staging batch takes, so the quads are passed on in several parts but
  // must still arrive as one draw of 70 * 4 = 280 vertices.
  v.base.maxParticles = 70;
  v.base.emitInterval = 100.0f;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  s->emissionTimer = 100.0f;
  for (int i = 0; i < 70; ++i) {
    _TFParticle& a = s->particles[i];
    a.life = 1.0f, a.totalLife = 2.0f, a.size = 1.0f;
    a.position[0] = float(i), a.position[1] = float(i), a.position[2] = 0.0f, a.position[3] = 1.0f;
  }
  const auto drawn = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), 280u);
  // Each particle has its own height, so checking the last vertex of every quad finds a quad that
  // was lost, repeated or moved at a batch boundary.
  for (int i = 0; i < 70; ++i) EXPECT_FLOAT_EQ(drawn[0][4 * i + 3].y, float(i)) << i;
}

TEST_F(QLParticlesTest, TheHostSeesTheAlphaTestRoundEveryPathsDrawAndSetBackAfterIt) {
  struct Case {
    const char* what;
    bool colourVariation, flat, live;
  };
  const Case cases[] = {{"the engine's drawing", false, false, true},
                        {"colour variation", true, false, true},
                        {"flat", false, true, true},
                        {"flat with nothing live: no draw", false, true, false}};
  char locked[64], back[64];
  // The reference of 69 is on a scale up to 127 and is converted to the one the graphics call
  // takes.
  const unsigned ref = bConvertColour127(69);
  std::snprintf(locked, sizeof locked, "GXSetAlphaCompare(4, %u, 0, 4, %u)", ref, ref);  // greater than 69
  std::snprintf(back, sizeof back, "GXSetAlphaCompare(5, 0, 0, 5, 0)");                   // not equal to 0
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TECQLDefaultParticleSystemParameters v = still();
    v.ql.alphaTest = 1;
    v.ql.alphaReference = 69;
    v.ql.colourVariationOn = c.colourVariation;
    v.ql.drawFlat = c.flat;
    v.base.emitInterval = 100.0f;
    CQLDefaultParticleSystem* s = spray(v);
    ASSERT_NE(s, nullptr);
    // At -1 the update emits and there is something to draw; at 100 nothing is born.
    s->emissionTimer = c.live ? -1.0f : 100.0f;
    s->Update();
    const float from[4] = {0.0f, 0.0f, -500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
    world->vertices3D.Flip();
    // Recording covers the drawing only, so calls made by the update or the camera are not in the
    // list.
    hostGxRecord(true);
    s->Render_Foreground(nullptr);
    const std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    int set = -1, begin = -1, reset = -1;
    for (int i = 0; i < int(calls.size()); ++i) {
      // Takes the first time the test is set but the last draw and the last reset, so the order
      // checked below spans the whole drawing.
      if (calls[size_t(i)] == locked && set < 0) set = i;
      if (calls[size_t(i)].rfind("GXBegin(", 0) == 0) begin = i;
      if (calls[size_t(i)] == back) reset = i;
    }
    ASSERT_GE(set, 0) << "the test set to the reference";
    ASSERT_GT(reset, set) << "then set back";
    if (c.live) {
      EXPECT_GT(begin, set);
      EXPECT_LT(begin, reset) << "drawn while the test holds";
    } else {
      // With nothing live the test is still set and put back, though no primitive begins.
      EXPECT_EQ(begin, -1);
    }
    // No other alpha compare may come in between, or part of the drawing would run under another
    // test.
    for (int i = set + 1; i < reset; ++i)
      EXPECT_EQ(calls[size_t(i)].rfind("GXSetAlphaCompare(", 0), std::string::npos) << calls[size_t(i)];
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_LESS, 3);
    unsigned r = 0;
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, &r), unsigned(BDCOMPARE_LESS)) << "unlocked";
    // Puts back the state that the drawing leaves behind, so the next case doesn't start with the
    // test's own setting.
    bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  }
}

// Value 88: each particle turns to its velocity's direction on the screen, a quarter turn back so that its
// texture's up leads; one moving up the screen stands at 0, one moving down at half a turn back, one moving
// across at a quarter turn (the two ways half a turn apart) and one moving diagonally at an eighth.
TEST_F(QLParticlesTest, ParticlesAlignedToScreenMotionTurnWithTheirMotionAcrossTheScreen) {
  TECQLDefaultParticleSystemParameters v = still();
  v.base.emitInterval = 100.0f;
  v.ql.alignToScreenMotion = 1;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
  const float from[4] = {0.0f, 0.0f, -500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  placeCamera(from, to);
  struct Case {
    const char* what;
    float velocity[3];
  };
  const Case cases[] = {
      {"up the screen", {0.0f, 50.0f, 0.0f}},      {"down the screen", {0.0f, -50.0f, 0.0f}},
      {"across one way", {50.0f, 0.0f, 0.0f}},     {"across the other", {-50.0f, 0.0f, 0.0f}},
      {"up and across", {50.0f, 50.0f, 0.0f}},     {"straight away, up a little", {0.0f, 1.0f, 80.0f}},
  };
  const int n = int(std::size(cases));
  ASSERT_GE(s->particleCount, n);
  for (int i = 0; i < n; ++i) {
    _TFParticle& a = s->particles[i];
    a.life = a.totalLife = 1.0f;
    a.size = 10.0f;
    // Not one of the expected results, so a rotation that was never written would fail the checks.
    a.rotation = 0.7f;
    for (int k = 0; k < 3; ++k) a.position[k] = 0.0f, a.velocity[k] = cases[i].velocity[k];
    a.position[3] = a.velocity[3] = 1.0f;
  }
  // The rotation is written while drawing, not in Update, since it depends on the camera.
  s->Render_Foreground(nullptr);
  EXPECT_NEAR(s->particles[0].rotation, 0.0f, 1e-4f) << cases[0].what;
  // The rotation is counted in whole turns here: -0.5 is half a turn.
  EXPECT_NEAR(s->particles[1].rotation, -0.5f, 1e-4f) << cases[1].what;
  EXPECT_NEAR(std::fabs(s->particles[2].rotation), 0.25f, 1e-4f) << cases[2].what;
  // Which side gets +0.25 is left open, but the two must differ by half a turn.
  EXPECT_NEAR(std::fabs(s->particles[2].rotation - s->particles[3].rotation), 0.5f, 1e-4f) << "opposite ways";
  EXPECT_NEAR(std::fabs(s->particles[4].rotation), 0.125f, 1e-4f) << cases[4].what;
  // The particle is at the centre of the view, so its motion in depth hardly shows and the small
  // upward part decides the angle. The tolerance is wider for that reason.
  EXPECT_NEAR(s->particles[5].rotation, 0.0f, 1e-3f) << cases[5].what;

  // The same particle, its motion turned, turns with it; without value 88 the rotation is left alone.
  _TFParticle& a = s->particles[0];
  a.velocity[0] = 50.0f, a.velocity[1] = 0.0f;
  s->Render_Foreground(nullptr);
  // Slot 0 now moves as slot 2 does and must end at the same angle, whatever it had before.
  EXPECT_NEAR(a.rotation, s->particles[2].rotation, 1e-4f);
  v.ql.alignToScreenMotion = 0;
  CQLDefaultParticleSystem* plain = spray(v);
  ASSERT_NE(plain, nullptr);
  plain->particles[0].life = plain->particles[0].totalLife = 1.0f;
  plain->particles[0].rotation = 0.7f;
  plain->particles[0].velocity[1] = 50.0f;
  plain->Render_Foreground(nullptr);
  EXPECT_EQ(plain->particles[0].rotation, 0.7f);
}

// Inherited velocity comes from the moving transform of the node the emitter is attached to; without one that
// moves, from the emitter's own (an effect's placement moves). A newborn gains 60 times the motion per frame.
TEST_F(QLParticlesTest, NewbornsInheritTheMotionOfTheNodeTheEmitterIsAttachedTo) {
  TECQLDefaultParticleSystemParameters v = still();
  v.base.inheritVelocity = 1;
  v.base.emitCount = 1;
  v.base.emitInterval = 100.0f;
  CQLDefaultParticleSystem* s = spray(v);
  ASSERT_NE(s, nullptr);
  CFMovingTransform parentMotion(FTRANSFORM_HAS_ROTATION);
  // The motion is per frame, while particle velocity is per second: 2 * 60 = 120.
  parentMotion.motion[0][0] = 2.0f;
  CFWorldNode parentNode(FNODETYPE_NODE, 0);
  parentNode.currentTransform = &parentMotion;
  TFAttachment link{};
  link.target = &parentNode;
  ASSERT_EQ(s->attachment, nullptr);
  ASSERT_TRUE(s->currentTransform && (s->currentTransform->flags & FTRANSFORM_MOVING));
  EXPECT_EQ(s->InheritedMotion(), s->currentTransform) << "not attached: its own";
  s->attachment = &link;
  EXPECT_EQ(s->InheritedMotion(), &parentMotion);
  for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
  s->emissionTimer = -0.05f;
  stillUpdate(s);
  int born = -1;
  for (int i = 0; i < s->particleCount; ++i)
    if (s->particles[i].life > 0.0f) born = i;
  ASSERT_GE(born, 0);
  EXPECT_FLOAT_EQ(s->particles[born].velocity[0], 120.0f) << "60 times the parent's motion a frame";
  // From here on this name hides the function still(). The transform lacks the moving flag, so the
  // emitter has to fall back to its own.
  CFTransform still(FTRANSFORM_HAS_ROTATION);
  parentNode.currentTransform = &still;
  EXPECT_EQ(s->InheritedMotion(), s->currentTransform) << "a parent that does not move: its own again";
  // The link and the transforms are locals, while s lives on in the world, so it must let go of
  // them. The parent drops its transform as well, because the transform is destroyed before the
  // node.
  s->attachment = nullptr;
  parentNode.currentTransform = nullptr;
}

namespace {
// A system given a lifetime switches off when it runs out, emits no more, and finishes once its last particle
// has died.
TEST_F(QLParticlesTest, ALifetimeSwitchesTheSystemOffAndItsLastParticleFinishesIt) {
  CQLDefaultParticleSystem* s = spray(still());
  ASSERT_NE(s, nullptr);
  // While this flag is set the lifetime doesn't count, so setting the lifetime alone would not
  // switch the system off.
  s->effectFlags &= ~FEFFECT_NOLIFETIME;
  s->lifetime = 0.5f;
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  CFSystem::deltaT60ths = 1.0f;
  int frames = 0;
  // The limit on the frames keeps a system that never switches off from hanging the test.
  while (!(s->effectFlags & FEFFECT_SWITCHINGOFF) && frames < 120) {
    s->Update();
    ++frames;
  }
  // Half a second is 30 frames of 1/60; one frame either way allows for rounding in the sum.
  EXPECT_NEAR(frames, 30, 1);  // the update that passes half a second
  const int left = live(s);
  // Particles live one second, longer than the system's half, so some must outlast the switch-off.
  EXPECT_GT(left, 0);
  s->Update();
  EXPECT_LE(live(s), left);
  while (live(s) && frames < 240) {
    EXPECT_EQ(s->effectFlags & FEFFECT_FINISHED, 0u);
    s->Update();
    ++frames;
  }
  // The system may notice only on the next update that its last particle is gone, so it gets one
  // more before the check.
  s->Update();
  EXPECT_NE(s->effectFlags & FEFFECT_FINISHED, 0u);
  EXPECT_EQ(s->nodeFlags & FNODE_SHOWN, 0u);
}
}  // namespace
