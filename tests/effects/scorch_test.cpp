// Scorch trails: the ring of points fed by a sweeping beam (moved, added,
// swept on an arc, restarted in place, overwritten when full), their cooling
// and fading, the strip drawn from them, and each new trail logged under
// the log key.
#include <gtest/gtest.h>

#include <cmath>

#include "game/effects/CFxScorch.h"
#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "tests/support/effects_fixture.h"

namespace {
constexpr float kUp[3] = {0.0f, 1.0f, 0.0f};
constexpr float kCentre[3] = {0.0f, 300.0f, 0.0f};

struct ScorchTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    ASSERT_TRUE(load({}));
    parameters = frGetEntityClass(fScorchEffectDescriptor.nameCrc, 1);
    ASSERT_NE(parameters, nullptr);
    scorch = static_cast<CFxScorch*>(NodeFactory_CFxScorch());
    world->globalSector->AttachSiblingNode(scorch, nullptr);
    scorch->currentParameters = parameters;
    scorch->PostLoadFixup(world, fFirstFixupPassNumber);
  }
  void TearDown() override {
    scorch->currentParameters = nullptr;
    frReleaseEntityClass(parameters);
    EffectsWorldTest::TearDown();
  }
  TECScorchEffectParameters& values() {
    return *reinterpret_cast<TECScorchEffectParameters*>(static_cast<CECDescribedEntityClass*>(parameters)->Parameters());
  }
  void feed(float x, float z, int newTrail = 0) {
    const float p[3] = {x, 0.0f, z};
    scorch->AddScorchPoint(p, kUp, kCentre, 50.0f, newTrail);
  }
  const CFxScorch::SPoint& newest() const { return scorch->points[scorch->current]; }
  CFEntityClass* parameters = nullptr;
  CFxScorch* scorch = nullptr;
};
}  // namespace

TEST_F(ScorchTest, AStartLiftsThePointAndNearPointsOnlyMoveTheHead) {
  EXPECT_EQ(scorch->halfWidth, 10.0f);
  feed(100.0f, 0.0f, 1);
  ASSERT_EQ(scorch->pointCount, 1);
  EXPECT_EQ(newest().position[1], 50.0f);
  EXPECT_EQ(newest().joined, 0.0f);
  EXPECT_EQ(newest().life, 1.0f);
  feed(160.0f, 0.0f);  // 60 from the last fed point: under the spacing of 100
  ASSERT_EQ(scorch->pointCount, 1);
  EXPECT_EQ(newest().position[0], 160.0f);
  EXPECT_FLOAT_EQ(newest().u, 60.0f / 500.0f);
  EXPECT_EQ(scorch->texCoord, 0.0f);
  EXPECT_EQ(scorch->lastPoint[0], 100.0f);
  feed(300.0f, 0.0f);  // 200 on: a point of its own
  ASSERT_EQ(scorch->pointCount, 2);
  EXPECT_EQ(newest().joined, 1.0f);
  EXPECT_FLOAT_EQ(scorch->texCoord, 0.4f);
  // Across a trail going along +x on a floor, both points share the side.
  EXPECT_FLOAT_EQ(newest().side[2], 1.0f);
  EXPECT_FLOAT_EQ(scorch->points[scorch->previous].side[2], 1.0f);
}

TEST_F(ScorchTest, ALongJumpIsFilledWithPointsSweptOnAnArcAroundTheSource) {
  struct TCase {
    float maxGap;
    int added;
  };
  // 700 apart on a circle of radius 500 about the source: one swept point with a gap of 500, none past it.
  for (const TCase& c : {TCase{500.0f, 2}, TCase{800.0f, 1}, TCase{0.0f, 2}, TCase{-3.0f, 2}}) {
    SCOPED_TRACE(c.maxGap);
    values().maxGap = c.maxGap;  // 0 or less: the default 500
    scorch->pointCount = 0, scorch->current = -1, scorch->previous = -1, scorch->start = 0;
    const float a = 2.0f * std::asin(0.7f);  // chord 700 on radius 500
    feed(500.0f, 0.0f, 1);
    feed(500.0f * std::cos(a), 500.0f * std::sin(a));
    ASSERT_EQ(scorch->pointCount, 1 + c.added);
    if (c.added == 2) {
      const CFxScorch::SPoint& swept = scorch->points[1];
      EXPECT_NEAR(std::hypot(swept.position[0], swept.position[2]), 500.0f, 1e-2f);
      EXPECT_NEAR(std::atan2(swept.position[2], swept.position[0]), 0.5f * a, 1e-4f);
      EXPECT_NEAR(swept.u, 0.5f * 700.0f / 500.0f, 1e-3f);
    }
  }
}

TEST_F(ScorchTest, OneSweepAddsAtMostARingOfPoints) {
  values().maxGap = 1e-3f;
  feed(0.0f, 0.0f, 1);
  feed(1e6f, 0.0f);
  EXPECT_EQ(scorch->pointCount, SCORCH_MAX_POINTS);
  EXPECT_EQ(newest().position[0], 1e6f);
}

TEST_F(ScorchTest, RepeatedStartsRewriteInPlaceAfterTwoAndAFirstPointStartsATrail) {
  feed(0.0f, 0.0f);  // no trail yet: it starts one
  EXPECT_EQ(scorch->pointCount, 1);
  EXPECT_EQ(scorch->current, 0);
  EXPECT_EQ(newest().joined, 0.0f);
  feed(10.0f, 0.0f, 1);
  EXPECT_EQ(scorch->pointCount, 2);
  for (int k = 0; k < 3; ++k) {
    feed(20.0f + float(k), 0.0f, 1);
    EXPECT_EQ(scorch->pointCount, 2);
    EXPECT_EQ(newest().position[0], 20.0f + float(k));
  }
}

TEST_F(ScorchTest, TheTwoHundredAndFirstPointOverwritesTheOldest) {
  feed(0.0f, 0.0f, 1);
  for (int k = 1; k <= SCORCH_MAX_POINTS; ++k) feed(200.0f * float(k), 0.0f);
  EXPECT_EQ(scorch->pointCount, SCORCH_MAX_POINTS);
  EXPECT_EQ(scorch->current, 0);
  EXPECT_EQ(scorch->start, 1);
  EXPECT_EQ(scorch->points[scorch->RingIndex(0)].position[0], 200.0f);
  const auto drawn = draws([&] { scorch->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].size(), size_t(2 * SCORCH_MAX_POINTS));
  EXPECT_EQ(drawn[0][0].x, 200.0f);  // drawing starts at the new oldest
}

TEST_F(ScorchTest, PointsCoolToBlackThenFadeAway) {
  struct TCase {
    float seconds;
    int grey, alpha;
  };
  // At the default rate of 0.3 a second, 10/3 s to cool and as long again to vanish.
  const TCase cases[] = {{0.0f, 127, 127}, {10.0f / 6.0f, 63, 95}, {10.0f / 3.0f, 0, 64}, {5.0f, 0, 32},
                         {20.0f / 3.0f, 0, 0}, {30.0f, 0, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    scorch->pointCount = 0, scorch->current = -1, scorch->previous = -1, scorch->start = 0;
    feed(0.0f, 0.0f, 1);
    feed(200.0f, 0.0f);
    feed(400.0f, 0.0f);
    for (int k = 0; k < scorch->pointCount; ++k) scorch->points[k].life = 1.0f - 0.3f * c.seconds;
    for (int k = 0; k < scorch->pointCount; ++k) scorch->points[k].life = std::max(-1.0f, scorch->points[k].life);
    const auto drawn = draws([&] { scorch->Render_Foreground(nullptr); });
    ASSERT_EQ(drawn.size(), 1u);
    ASSERT_EQ(drawn[0].size(), 6u);
    const _TBPrimVertex& v = drawn[0][5];
    EXPECT_EQ(v.r, c.grey);
    EXPECT_EQ(v.g, c.grey);
    EXPECT_NEAR(int(v.a), c.alpha, 1);
    // The trail's start is a break: it and nothing before it shows.
    EXPECT_EQ(drawn[0][0].a, 0);
    EXPECT_EQ(drawn[0][1].a, 0);
    EXPECT_EQ(drawn[0][0].z, 10.0f);
    EXPECT_EQ(drawn[0][1].z, -10.0f);
    EXPECT_EQ(drawn[0][1].v, 1.0f);
  }
}

TEST_F(ScorchTest, UpdateCoolsByTheFadeRateAndStopsAtMinusOne) {
  feed(0.0f, 0.0f, 1);
  feed(200.0f, 0.0f);
  scorch->SwitchOn();
  CFSystem::deltaTSeconds = 1.0f / 30.0f;
  scorch->Update();
  EXPECT_FLOAT_EQ(scorch->points[0].life, 0.99f);
  for (int k = 0; k < 300; ++k) scorch->Update();
  EXPECT_EQ(scorch->points[0].life, -1.0f);
  EXPECT_EQ(scorch->points[1].life, -1.0f);
}

TEST_F(ScorchTest, NothingIsDrawnWithoutRoomOrWithOnePoint) {
  feed(0.0f, 0.0f, 1);
  EXPECT_TRUE(draws([&] { scorch->Render_Foreground(nullptr); }).empty());
  feed(200.0f, 0.0f);
  world->vertices3D.Flip();
  world->vertices3D.used = kVertexCapacity - 3;  // the two points need 4
  hostGxRecord(true);
  scorch->Render_Foreground(nullptr);
  EXPECT_TRUE(hostGxRecordedCalls().empty());
  hostGxRecord(false);
}

TEST_F(ScorchTest, UnderTheLogKeyEachNewTrailIsLoggedAndNothingElse) {
  scorch->nameCrc = 0x12345678u;
  scorch->logging = 1;
  const std::string log = LogOf([&] {
    feed(100.0f, 0.0f, 1);
    feed(300.0f, 0.0f);
    feed(900.0f, 0.0f);  // swept points too
    feed(-50.0f, 20.0f, 1);
  });
  EXPECT_EQ(log,
            "CFxScorch: 0x12345678: trail started at (100.0, 0.0, 0.0)\n"
            "CFxScorch: 0x12345678: trail started at (-50.0, 0.0, 20.0)\n");
  scorch->logging = 0;
  EXPECT_EQ(LogOf([&] { feed(0.0f, 0.0f, 1); }), "");
}
