// The sparks: bursts spread evenly, owed bursts made as slots come free, the
// fade, the streak strip with its hidden joins, the room the strip may take,
// the simulated particle system's life, and the record's values it cannot use.
#include <cmath>

#include "display/renderstate.h"
#include "nodes/CFWorldNodeSparkEffect.h"
#include "simple_effects_fixture.h"
#include "simulation/nodes/CFWorldNodeSimulation.h"
#include "simulation/systems/particle_system.h"

namespace effects {
namespace {

struct SparkTest : EffectsTest {
  CFWorldNodeSparkEffect* sparks(const tools::WorldSparkEffectClass& c, bool underSimulation = false) {
    tools::WorldNode n =
        effectNode("Sparks", "CFWorldNodeSparkEffect", tools::sparkEffectClass(c), 0.0f, 0.0f, -500.0f);
    if (underSimulation) {
      tools::WorldNode physics;
      physics.keyword = "simulation";
      physics.name = "Physics";
      physics.own.simulation(tools::WorldSimulationRecord{});
      physics.children = {n};
      EXPECT_TRUE(load({physics}));
    } else {
      EXPECT_TRUE(load({n}));
    }
    return as<CFWorldNodeSparkEffect>("Sparks");
  }
  static int alive(const CFWorldNodeSparkEffect* s) {
    int n = 0;
    for (int i = 0; i < s->sparkCount; ++i) n += s->sparks[i].life > 0.0f;
    return n;
  }
  /// A spark in slot i with a history of count entries in a row across the screen, y apart.
  static void streak(CFWorldNodeSparkEffect* s, int i, int count, float y, float life) {
    _TFSpark& k = s->sparks[i];
    k.life = life;
    k.size = 4.0f;
    k.tailIndex = 0;
    k.headIndex = uint8_t(count - 1);
    for (int e = 0; e < count; ++e) {
      k.screenHistory[e][0] = -50.0f + 10.0f * float(e);
      k.screenHistory[e][1] = y;
      k.screenHistory[e][2] = 0.5f;
      k.screenHistory[e][3] = 1.0f;
    }
  }
  static tools::WorldSparkEffectClass still() {
    tools::WorldSparkEffectClass c;
    c.gravity[1] = 0.0f;
    c.speedRandom = 0.0f;
    c.lifetimeRandom = 0.0f;
    c.widthRandom = 0.0f;
    return c;
  }
};

TEST_F(SparkTest, AnEvenSpreadOf360AboutXGivesEqualAngles) {
  tools::WorldSparkEffectClass c = still();
  c.evenSpread = 1;
  c.spreadAngleX = 360.0f;
  c.sparksPerEmission = 4;
  CFWorldNodeSparkEffect* s = sparks(c);
  ASSERT_NE(s, nullptr);
  s->Update();
  ASSERT_EQ(alive(s), 4);
  float direction[4][3];
  for (int i = 0; i < 4; ++i) {
    const float* v = s->sparks[i].velocity;
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 250.0f, 1e-2f);
    for (int k = 0; k < 3; ++k) direction[i][k] = v[k] / 250.0f;
    EXPECT_NEAR(direction[i][0], 0.0f, 1e-5f);  // turned about X only
  }
  for (int i = 0; i < 4; ++i) {
    const float* a = direction[i];
    const float* b = direction[(i + 1) % 4];
    EXPECT_NEAR(a[0] * b[0] + a[1] * b[1] + a[2] * b[2], 0.0f, 1e-5f) << i;  // 90° apart
  }
  EXPECT_NEAR(direction[0][2], -1.0f, 1e-5f);  // the sweep starts half a turn round
}

TEST_F(SparkTest, OwedBurstsComeAsSlotsFreeOnePassAFrame) {
  tools::WorldSparkEffectClass c = still();
  c.maxSparks = 3;
  c.emitInterval = 0.005f;  // three or four bursts a frame
  c.lifetime = 10.0f;
  CFWorldNodeSparkEffect* s = sparks(c);
  ASSERT_NE(s, nullptr);
  s->Update();
  EXPECT_EQ(alive(s), 3);
  for (int f = 0; f < 5; ++f) s->Update();
  EXPECT_EQ(alive(s), 3);
  EXPECT_LT(s->emissionTimer, -0.05f);  // the bursts still due
  const float owed = s->emissionTimer;
  for (int i = 0; i < 3; ++i) s->sparks[i].life = 0.0f;
  s->Update();
  EXPECT_EQ(alive(s), 3);  // one pass over the slots
  EXPECT_NEAR(s->emissionTimer, owed - 1.0f / 60.0f + 3 * 0.005f, 1e-4f);
}

TEST_F(SparkTest, StreaksFadeAndJoinThroughAlphaZeroVertices) {
  tools::WorldSparkEffectClass c = still();
  c.maxSparks = 3;
  c.colour[0] = 100, c.colour[1] = 90, c.colour[2] = 80, c.colour[3] = 200;
  c.fadeOutTime = 0.4f;
  CFWorldNodeSparkEffect* s = sparks(c);
  ASSERT_NE(s, nullptr);
  streak(s, 0, 3, 10.0f, 1.0f);   // older than its fade: alpha A
  streak(s, 1, 1, 20.0f, 1.0f);   // one entry: nothing
  streak(s, 2, 3, 30.0f, 0.2f);   // half its fade left: (A × 128) >> 8
  const auto strips = draws([&] { s->Render_Foreground(nullptr); });
  ASSERT_EQ(strips.size(), 1u);
  const std::vector<_TBPrimVertex>& v = strips[0];
  ASSERT_EQ(v.size(), 4u + 2u + 4u);
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(v[i].a, 200) << i;
  EXPECT_EQ(v[4].a, 0);  // the copy of the last vertex
  EXPECT_EQ(v[4].x, v[3].x);
  EXPECT_EQ(v[5].a, 0);  // the next spark's first vertex
  EXPECT_EQ(v[5].x, v[6].x);
  EXPECT_EQ(v[5].y, v[6].y);
  for (int i : {6, 7, 8, 9}) EXPECT_EQ(v[i].a, (200 * 128) >> 8) << i;
  for (const _TBPrimVertex& x : v) {
    EXPECT_EQ(x.r, 100);
    EXPECT_EQ(x.b, 80);
    EXPECT_EQ(x.z, 0.5f);
  }
  // The newest pair first (v 0), each side half the size times the unit width from the entry.
  EXPECT_FLOAT_EQ(v[0].x, -30.0f);
  EXPECT_FLOAT_EQ(v[0].y, 8.0f);
  EXPECT_FLOAT_EQ(v[1].y, 12.0f);
  EXPECT_EQ(v[0].v, 0.0f);
  EXPECT_EQ(v[2].v, 1.0f / 8.0f);
}

TEST_F(SparkTest, TheDebugDrawHoldsBlendingOffAndGivesItBack) {
  CFWorldNodeSparkEffect* s = sparks(still());
  ASSERT_NE(s, nullptr);
  streak(s, 0, 4, 0.0f, 1.0f);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  const auto strips = draws([&] { s->DebugRenderExtended(); });
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].size(), 6u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), 1u);
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0), 0u);  // unlocked again
}

TEST_F(SparkTest, TheRoomCheckCountsWhatIsStagedAndTheJoins) {
  tools::WorldSparkEffectClass c = still();
  c.maxSparks = 5;
  CFWorldNodeSparkEffect* s = sparks(c);
  ASSERT_NE(s, nullptr);
  for (int i = 0; i < 5; ++i) streak(s, i, 10, 10.0f * float(i), 1.0f);  // 18 vertices a spark, 2 to join
  const auto strips = draws([&] {
    world->vertices3D.used = world->vertices3D.capacity - 50;
    s->Render_Foreground(nullptr);
  });
  ASSERT_EQ(strips.size(), 1u);
  EXPECT_EQ(strips[0].size(), 38u);  // two sparks: a third might need 20 of the 12 left
}

TEST_F(SparkTest, UnderASimulationTheSparksJoinItUntilShutdown) {
  tools::WorldSparkEffectClass c = still();
  c.simulated = 1;
  c.maxSparks = 4;
  CFWorldNodeSparkEffect* s = sparks(c, true);
  ASSERT_NE(s, nullptr);
  auto* physics = as<CFWorldNodeSimulation>("Physics");
  ASSERT_NE(s->simSystem, nullptr);
  EXPECT_EQ(s->simSystem->simulation, physics->Simulation());
  EXPECT_EQ(s->simSystem->userData, s);
  EXPECT_EQ(s->simSystem->capacity, 4);
  s->Update();
  ASSERT_EQ(alive(s), 1);
  EXPECT_NE(s->sparks[0].simParticle, nullptr);
  s->PreShutdown(fFirstShutdownPassNumber);
  EXPECT_EQ(s->simSystem, nullptr);
}

TEST_F(SparkTest, ValuesItCannotUseAreMended) {
  struct Case {
    const char* name;
    int maxSparks, points;
    float interval;
    int keptSparks, keptHistory;
    const char* log;
  } cases[] = {
      {"a history too long for the tail's byte", 5, 200, 0.2f, 5, 127,
       "CECDefaultSparkEffect::Parse: WARNING - pointsPerSpark 200 is outside 3-127, 127 used"},
      {"a history too short for the streak", 5, 1, 0.2f, 5, 3,
       "CECDefaultSparkEffect::Parse: WARNING - pointsPerSpark 1 is outside 3-127, 3 used"},
      {"a negative spark count", -5, 10, 0.2f, 0, 10,
       "CECDefaultSparkEffect::Parse: WARNING - maxSparks -5 is below 0, 0 used"},
      {"an interval of 0", 5, 10, 0.0f, 5, 10,
       "CECDefaultSparkEffect::Parse: WARNING - emitInterval 0 is not above 0, 0.001 used"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tools::WorldSparkEffectClass c;
    c.maxSparks = k.maxSparks;
    c.pointsPerSpark = k.points;
    c.emitInterval = k.interval;
    CFWorldNodeSparkEffect* s = nullptr;
    const std::string log = LogOf([&] { s = sparks(c); });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sparkCount, k.keptSparks);
    EXPECT_EQ(s->historyLength, k.keptHistory);
    EXPECT_NE(log.find(k.log), std::string::npos) << log;
    for (int f = 0; f < 40; ++f) s->Update();
    draws([&] { s->Render_Foreground(nullptr); });
    world->Free();
    world->vertices3D.Create(0, 8192);
  }
}

}  // namespace
}  // namespace effects
