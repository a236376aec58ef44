// The sprite particle system's births in the order of their steps: one
// emission of four particles born inside a trigger sphere, in varied colours
// and spinning, replayed draw by draw from the shared generator (colour,
// rotation, life, spin, size, growth, the two spread angles, speed, then the
// sphere's tries): the draws each birth takes and every field of the first
// emission's records match the replay and, from seed 1, a recorded table;
// a second run from the same seed gives the same records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "game/core/PowLookUpTables.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "kernel/maths/matrix.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/name_crc.h"
#include "tools/world_writer_decals.h"
#include "tools/world_writer_nodes.h"

namespace {
// This is the same constant that the spin and spread formulas of the replay multiply by, so it
// carries full float precision.
constexpr float kPi = 3.14159265358979f;
constexpr float kRadius = 10.0f;
constexpr float kCentre[3] = {50.0f, 0.0f, 0.0f};

/// The shared generator, stepped here alone.
struct Replay {
  // Holds the seed until the first draw. Replay is an aggregate, so Replay g{seed} sets x and
  // leaves draws at 0.
  unsigned x;
  int draws = 0;
  // Steps the state first and then returns bits 16 to 30, a value from 0 to 32767. From seed 1 the
  // state becomes 214013 + 2531011 = 2745024, and the first draw is 41. Every draw has to go
  // through here, or the counts go wrong.
  int r() {
    ++draws;
    x = x * 214013u + 2531011u;
    return int((x >> 16) & 0x7fff);
  }
  // Both ends can occur: a draw of 0 gives 0 and a draw of 32767 gives exactly 1.
  float u() { return float(r()) / 32767.0f; }
  // Maps a draw onto -1 to 1, both ends included. The multiplication comes before the division, an
  // order that affects the last bits of the float.
  float w() { return float(r()) * 2.0f / 32767.0f - 1.0f; }
};

// One birth's fields, filled either from a live particle or from the replay. Only the replay fills
// draws; records read from the system keep it at 0.
struct Record {
  float position[3], velocity[3], rotation, life, spin, size, growth;
  uint8_t colour[3];
  int draws;
};

struct QLDeterminismTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    PowLookUpTablesInit();
    gSetNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    fxUseNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
  }
  void TearDown() override {
    // The nodes go while the fixture's world still stands, before the base class takes it down.
    world->Free();
    EffectsWorldTest::TearDown();
  }
  // The one set of parameters that both the loaded system and the replay read, so the two can't
  // drift apart. The ranges are above zero, so each random step has a visible effect on some
  // field.
  static TECQLDefaultParticleSystemParameters values() {
    TECQLDefaultParticleSystemParameters v = tools::qlParticleSystemDefaults();
    TECDefaultParticleSystemParameters& b = v.base;
    // Twice the emission's four, so that slot 4 can show that no fifth particle was born.
    b.maxParticles = 8;
    b.emitInterval = 0.1f;
    b.emitCount = 4;
    b.particleLife = 2.0f, b.lifeRange = 1.0f;
    b.speed = 30.0f, b.speedRange = 10.0f;
    b.spreadX = 40.0f, b.spreadY = 20.0f;
    // Equal limits make a fixed start offset, which takes no draw, so the sphere's tries follow
    // straight after the speed.
    b.emitRadiusMin = b.emitRadiusMax = 0.0f;
    b.startAngle = 10.0f, b.startAngleRange = 90.0f;
    // The spin drawn is 2 + (u - 0.5), from 1.5 to 2.5, so the minimum of 0.5 never comes into
    // play with these values.
    b.particleSpin = 2.0f, b.spinRange = 1.0f, b.minSpin = 0.5f;
    b.particleSize = 8.0f, b.sizeRange = 2.0f, b.sizeGrowth = 4.0f;
    v.ql.scale = 1.5f;
    // The link is the crc of the name in lower case, though the node itself is called Ball.
    v.ql.startVolume.crc = tools::nameCrc("ball");
    v.ql.colourVariationOn = 1;
    // Three different ranges, so that channels drawn in another order would give other colours.
    v.ql.colourVariation.ranges[0] = 20, v.ql.colourVariation.ranges[1] = 40, v.ql.colourVariation.ranges[2] = 60;
    return v;
  }
  /// The first emission's four records from seed, and the draws each took.
  std::vector<Record> firstEmission(unsigned seed) {
    // Tests call this several times in one body, so the nodes of the previous call are cleared
    // before loading again.
    world->Free();
    tools::WorldNode ball;
    ball.keyword = "trigger_sphere";
    ball.name = "Ball";
    ball.record.transformKind = 1;
    ball.record.placement.position[0] = kCentre[0];
    tools::WorldTriggerRecord r;
    r.shape = 1;
    r.radius = kRadius;
    ball.own.trigger(r);
    std::string log;
    // On failure the list comes back empty; callers check its size before indexing it.
    if (!load({tools::qlParticleSystemNode("Spray", values()), ball}, &log)) {
      ADD_FAILURE() << log;
      return {};
    }
    auto* s = as<CQLDefaultParticleSystem>("Spray");
    // Empties the slots, so the births fill them from slot 0, which is where the copy below reads
    // them.
    for (int i = 0; i < s->particleCount; ++i) s->particles[i].life = 0.0f;
    // Just past due: one interval of 0.1 brings the clock back above zero, so exactly one batch of
    // four is emitted.
    s->emissionTimer = -0.001f;
    // Seeded as late as possible, after loading, so the first draw from the seed belongs to the
    // first birth.
    bHoldRand = seed;
    const float dt = CFSystem::deltaTSeconds;
    CFSystem::deltaTSeconds = 0.0f;  // births only, no motion
    s->Update();
    CFSystem::deltaTSeconds = dt;
    std::vector<Record> out;
    for (int i = 0; i < 4; ++i) {
      const _TFParticle& a = s->particles[i];
      Record rec{};
      for (int k = 0; k < 3; ++k) rec.position[k] = a.position[k], rec.velocity[k] = a.velocity[k];
      rec.rotation = a.rotation, rec.life = a.life, rec.spin = a.spin, rec.size = a.size, rec.growth = a.sizeRate;
      std::memcpy(rec.colour, s->particleColours[i], 3);
      out.push_back(rec);
    }
    // Slot 4 was emptied above, so any life here would mean more than four births.
    EXPECT_EQ(s->particles[4].life, 0.0f) << "four born";
    return out;
  }
  /// The same births replayed step by step from the seed.
  static std::vector<Record> replay(unsigned seed) {
    // Works out the expected records without the particle system. The order of the statements is
    // the thing being tested: moving one draw past another changes the fields that follow it.
    const TECQLDefaultParticleSystemParameters v = values();
    const TECDefaultParticleSystemParameters& b = v.base;
    const float scale = v.ql.scale;
    Replay g{seed};
    std::vector<Record> out;
    for (int i = 0; i < 4; ++i) {
      Record rec{};
      const int before = g.draws;
      for (int c = 0; c < 3; ++c) {
        const int range = v.ql.colourVariation.ranges[c];
        // A range of 20 gives -20 to 19, never +20. The modulo needs a range above zero, which
        // values() provides.
        const int offset = g.r() % (2 * range) - range;
        // The channels stop at 127. From seed 1 the first draw is 41, so the offset is 41 % 40 -
        // 20 = -19, and a base of 127 gives the 108 in the recorded table.
        rec.colour[c] = uint8_t(std::clamp(int(v.ql.colourVariation.base[c]) + offset, 0, 127));
      }
      rec.rotation = 0.017453292f * (b.startAngle + b.startAngleRange * g.u());
      rec.life = b.particleLife + b.lifeRange * g.u();
      // The life must be drawn before this, because the spin is divided by it below. From seed 1,
      // 1.97987 turns over a life of 2.58501 seconds give 4.8123 radians a second.
      float s = b.particleSpin + b.spinRange * (g.u() - 0.5f);
      if (std::fabs(s) < b.minSpin) s = s > 0.0f ? b.minSpin : -b.minSpin;
      rec.spin = s * 2.0f * kPi / rec.life;
      rec.size = (0.5f * b.particleSize + b.sizeRange * g.u()) * scale;
      // The random part uses sizeRange a second time and is spread over the life. From seed 1: (2
      // + 2 * 0.89596 / 2.58501) * 1.5 = 4.0398.
      rec.growth = (0.5f * b.sizeGrowth + b.sizeRange * g.u() / rec.life) * scale;
      // The spread is a full angle centred on zero: 40 degrees gives -20 to 20 here, and 20 gives
      // -10 to 10 in the next line.
      const float ax = 2.0f * kPi * b.spreadX * (g.u() - 0.5f) / 360.0f;
      const float ay = 2.0f * kPi * b.spreadY * (g.u() - 0.5f) / 360.0f;
      float turn[4][4], direction[4];
      bmVanillaMatXYRotation(turn, ax, ay);
      const float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
      bmVanillaMatMultiply33Vector2(direction, turn, forward);
      // The speed is drawn after both angles and lies between 45 and 60 once the scale of 1.5 is
      // applied.
      const float speed = scale * (b.speed + b.speedRange * g.u());
      for (int k = 0; k < 3; ++k) rec.velocity[k] = direction[k] * speed;
      float p[3];
      for (;;) {
        // A try takes all three coordinates before it is tested, so a rejected point costs three
        // draws. The sphere's radius is not multiplied by the system's scale.
        for (float& c : p) c = kRadius * g.w();
        if (p[0] * p[0] + p[1] * p[1] + p[2] * p[2] <= kRadius * kRadius) break;
      }
      for (int k = 0; k < 3; ++k) rec.position[k] = kCentre[k] + p[k];
      // Eleven fixed draws and three for each try: 14 when the first point is accepted, 17 when
      // the second is.
      rec.draws = g.draws - before;
      out.push_back(rec);
    }
    return out;
  }
};
}  // namespace

TEST_F(QLDeterminismTest, TheFirstEmissionsRecordsAndDrawsFollowTheStepOrder) {
  for (unsigned seed : {1u, 12345u, 0xBEEFu}) {
    SCOPED_TRACE(seed);
    const unsigned start = seed;
    const std::vector<Record> want = replay(seed);
    const std::vector<Record> got = firstEmission(seed);
    ASSERT_EQ(got.size(), 4u);
    int total = 0;
    for (const Record& r : want) total += r.draws;
    // Counts the generator's steps from the seed to where the emission left it, so an extra draw
    // after the last birth is caught as well.
    EXPECT_EQ(fxGeneratorDraws(start, bHoldRand), total) << "the emission's draws";
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_GE(want[size_t(i)].draws, 14) << "eleven steps and at least one try of three";
      EXPECT_EQ((want[size_t(i)].draws - 11) % 3, 0);
      for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(got[size_t(i)].position[k], want[size_t(i)].position[k]);
        EXPECT_FLOAT_EQ(got[size_t(i)].velocity[k], want[size_t(i)].velocity[k]);
        EXPECT_EQ(got[size_t(i)].colour[k], want[size_t(i)].colour[k]);
      }
      EXPECT_FLOAT_EQ(got[size_t(i)].rotation, want[size_t(i)].rotation);
      EXPECT_FLOAT_EQ(got[size_t(i)].life, want[size_t(i)].life);
      EXPECT_FLOAT_EQ(got[size_t(i)].spin, want[size_t(i)].spin);
      EXPECT_FLOAT_EQ(got[size_t(i)].size, want[size_t(i)].size);
      EXPECT_FLOAT_EQ(got[size_t(i)].growth, want[size_t(i)].growth);
    }
  }
}

TEST_F(QLDeterminismTest, TwoRunsFromOneSeedGiveTheSameRecords) {
  const std::vector<Record> a = firstEmission(777u), b = firstEmission(777u);
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, which is stricter than the float comparisons above; draws is 0 on both sides.
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(Record)), 0) << i;
}

TEST_F(QLDeterminismTest, TheFirstEmissionFromSeed1MatchesItsRecordedTable) {
  // Recorded from a run that matched the step-order replay; the draws of each birth are 11 steps and the
  // sphere's tries of three.
  const Record golden[4] = {
      {{57.1788712f, 4.21002865f, 0.270699263f}, {4.09341145f, -10.6009197f, 46.2356033f}, 1.44489956f, 2.58500934f,
       4.81232691f, 7.05087471f, 4.03979778f, {108, 127, 127}, 14},
      {{47.5576019f, 0.63325882f, 1.42368793f}, {-7.76492405f, 11.6845741f, 42.8978424f}, 0.747012794f, 2.14731288f,
       4.87453413f, 8.96557426f, 3.62267447f, {108, 98, 127}, 14},
      {{46.0390015f, 7.51945496f, 4.53352451f}, {5.56668854f, -10.3173714f, 51.4802704f}, 1.21604168f, 2.45078897f,
       4.74836063f, 6.17111683f, 3.74386382f, {127, 127, 114}, 14},
      {{45.3242607f, -4.05438423f, 6.80288076f}, {7.1744647f, -11.5470343f, 58.3903084f}, 0.398117483f, 2.46208072f,
       4.4285264f, 8.58671761f, 3.25539494f, {109, 100, 100}, 17},
  };
  // The replay steps its own state, so bHoldRand still stands where the emission left it when the
  // next check reads it.
  const std::vector<Record> got = firstEmission(1u), steps = replay(1u);
  ASSERT_EQ(got.size(), 4u);
  // 59 draws in all; the fourth birth needed a second try in the sphere.
  EXPECT_EQ(fxGeneratorDraws(1u, bHoldRand), 14 + 14 + 14 + 17);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Record& g = golden[i];
    const Record& r = got[size_t(i)];
    // The draw count is read from the replay, since the records taken from the system don't hold
    // one.
    EXPECT_EQ(steps[size_t(i)].draws, g.draws);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(r.position[k], g.position[k]);
      EXPECT_FLOAT_EQ(r.velocity[k], g.velocity[k]);
      EXPECT_EQ(r.colour[k], g.colour[k]);
    }
    EXPECT_FLOAT_EQ(r.rotation, g.rotation);
    EXPECT_FLOAT_EQ(r.life, g.life);
    EXPECT_FLOAT_EQ(r.spin, g.spin);
    EXPECT_FLOAT_EQ(r.size, g.size);
    EXPECT_FLOAT_EQ(r.growth, g.growth);
  }
}
