// The electricity bolt: points on the straight line without spiral or jitter,
// the widths, a vertical bolt, both ends missing, a spiral with jitter from a
// seeded generator, the drawn strip and too little room to draw it.
#include <cmath>

#include "nodes/CFWorldNodeElectricityEffect.h"
#include "simple_effects_fixture.h"

namespace effects {
namespace {

struct ElectricityTest : EffectsTest {
  /// A bolt from a node at start to one at end (no node for an empty position).
  CFWorldNodeElectricityEffect* bolt(tools::WorldSingleElectricityEffectClass c, const float* start,
                                     const float* end) {
    std::vector<tools::WorldNode> nodes;
    // A null position adds no node and leaves the name unset, which is how the tests get a bolt
    // with a missing end.
    if (start) {
      nodes.push_back(plainNode("From", start[0], start[1], start[2]));
      c.startNode = "From";
    }
    if (end) {
      nodes.push_back(plainNode("To", end[0], end[1], end[2]));
      c.endNode = "To";
    }
    // The bolt's own node stands away from the ends the tests use, so a point that fell back to
    // the node's position would show.
    nodes.push_back(effectNode("Bolt", "CFWorldNodeElectricityEffect", tools::singleElectricityEffectClass(c), 10.0f,
                               20.0f, -300.0f));
    EXPECT_TRUE(load(nodes));
    // May be null when the load failed; the callers assert on it before they use it.
    return as<CFWorldNodeElectricityEffect>("Bolt");
  }
};

TEST_F(ElectricityTest, WithoutSpiralOrJitterThePointsLieEvenlyOnTheLine) {
  tools::WorldSingleElectricityEffectClass c;
  c.waveAmplitude = 0.0f;
  c.jitter = 0.0f;
  const float a[3] = {0.0f, 0.0f, -500.0f}, b[3] = {400.0f, 100.0f, -500.0f};
  CFWorldNodeElectricityEffect* e = bolt(c, a, b);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(e->pointCount, 5);
  // bHoldRand is the generator's state. If it is unchanged after Update, no random number was
  // drawn.
  const unsigned seed = bHoldRand;
  e->Update();
  EXPECT_EQ(bHoldRand, seed);  // nothing drawn from the generator
  // Five points make four spans, so each step is 400 / 4 = 100 in x and 100 / 4 = 25 in y, while z
  // stays put.
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(e->points[i][0], 100.0f * float(i)) << i;
    EXPECT_FLOAT_EQ(e->points[i][1], 25.0f * float(i)) << i;
    EXPECT_FLOAT_EQ(e->points[i][2], -500.0f) << i;
    EXPECT_EQ(e->points[i][3], 1.0f);
    EXPECT_FLOAT_EQ(e->widths[i], 20.0f) << i;  // the defaults: 20 everywhere
  }
}

TEST_F(ElectricityTest, TwoPointsDrawOneQuadWithTheEndWidths) {
  tools::WorldSingleElectricityEffectClass c;
  c.pointCount = 2;
  c.startWidth = 6.0f;
  c.endWidth = 14.0f;
  c.colour[0] = 100, c.colour[1] = 50, c.colour[2] = 25, c.colour[3] = 12;
  const float a[3] = {-100.0f, 0.0f, -500.0f}, b[3] = {100.0f, 0.0f, -500.0f};
  CFWorldNodeElectricityEffect* e = bolt(c, a, b);
  ASSERT_NE(e, nullptr);
  // The class keeps its default jitter, yet no number is drawn: jitter moves inner points, and a
  // bolt of two points has none.
  const unsigned seed = bHoldRand;
  e->Update();
  EXPECT_EQ(bHoldRand, seed);
  const auto strips = draws([&] { e->Render_Foreground(nullptr); });
  ASSERT_EQ(strips.size(), 1u);
  ASSERT_EQ(strips[0].size(), 4u);
  // Each point gives two vertices, one per side: v[0] and v[1] belong to the start, v[2] and v[3]
  // to the end.
  const std::vector<_TBPrimVertex>& v = strips[0];
  // The bolt runs along x and the camera looks down -z: the sides are along y.
  EXPECT_FLOAT_EQ(v[0].x, -100.0f);
  // A width is laid off to both sides of the point, so the strip is twice as broad: 2 × 6 = 12 at
  // the start and 2 × 14 = 28 at the end.
  EXPECT_FLOAT_EQ(std::fabs(v[1].y - v[0].y), 12.0f);
  EXPECT_FLOAT_EQ(std::fabs(v[3].y - v[2].y), 28.0f);
  EXPECT_FLOAT_EQ(v[2].x, 100.0f);
  for (const _TBPrimVertex& x : v) {
    EXPECT_EQ(x.r, 100);
    EXPECT_EQ(x.g, 50);
    EXPECT_EQ(x.b, 25);
    EXPECT_EQ(x.a, 12);
    EXPECT_EQ(x.v, 0.5f);
  }
  // The u coordinate runs from 0 to 1 across the strip, while v is the constant 0.5 checked above.
  EXPECT_EQ(v[0].u, 0.0f);
  EXPECT_EQ(v[1].u, 1.0f);
}

TEST_F(ElectricityTest, AVerticalBoltHasJitterAndNoSpiral) {
  tools::WorldSingleElectricityEffectClass c;
  c.waveAmplitude = 80.0f;
  c.jitter = 5.0f;
  const float a[3] = {50.0f, 0.0f, -500.0f}, b[3] = {50.0f, 400.0f, -500.0f};
  CFWorldNodeElectricityEffect* e = bolt(c, a, b);
  ASSERT_NE(e, nullptr);
  const unsigned seed = bHoldRand;
  e->Update();
  EXPECT_NE(bHoldRand, seed);
  bool moved = false;
  // A spiral of radius 80 would break the limit of 5, so these bounds prove that the amplitude is
  // ignored for a vertical bolt. The two end points are left out.
  for (int i = 1; i < 4; ++i) {
    EXPECT_LE(std::fabs(e->points[i][0] - 50.0f), 5.0f) << i;
    EXPECT_LE(std::fabs(e->points[i][1] - 100.0f * float(i)), 5.0f) << i;
    EXPECT_LE(std::fabs(e->points[i][2] + 500.0f), 5.0f) << i;
    // Staying inside the limits would also hold for a bolt that did not move at all, so at least
    // one inner point must leave the line.
    moved |= e->points[i][0] != 50.0f;
  }
  EXPECT_TRUE(moved);
}

TEST_F(ElectricityTest, BothEndsMissingSitAtTheNodeWithZeroSides) {
  tools::WorldSingleElectricityEffectClass c;
  c.jitter = 0.0f;
  CFWorldNodeElectricityEffect* e = bolt(c, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  // With no named end, both transforms point to the bolt's own, so its start and end coincide.
  EXPECT_EQ(e->startTransform, e->currentTransform);
  EXPECT_EQ(e->endTransform, e->currentTransform);
  e->Update();
  const auto strips = draws([&] { e->Render_Foreground(nullptr); });
  ASSERT_EQ(strips.size(), 1u);
  // Five points still emit two vertices each. The bolt has no direction to take sides from, so
  // they all fall on the node's position in spite of the nonzero widths.
  ASSERT_EQ(strips[0].size(), 10u);
  for (const _TBPrimVertex& x : strips[0]) {
    EXPECT_FLOAT_EQ(x.x, 10.0f);
    EXPECT_FLOAT_EQ(x.y, 20.0f);
    EXPECT_FLOAT_EQ(x.z, -300.0f);
  }
  EXPECT_EQ(e->CalculateBounds(), 1);
  EXPECT_EQ(e->boundingRadius, 0.0f);
}

TEST_F(ElectricityTest, ASpiralWithJitterFromASeededGenerator) {
  tools::WorldSingleElectricityEffectClass c;
  c.pointCount = 4;
  c.startWidth = 10.0f;
  c.middleWidth = 30.0f;
  c.endWidth = 20.0f;
  const float a[3] = {0.0f, 0.0f, -500.0f}, b[3] = {300.0f, 0.0f, -800.0f};
  CFWorldNodeElectricityEffect* e = bolt(c, a, b);
  ASSERT_NE(e, nullptr);
  e->phaseTimer = 0.75f;  // a quarter turn of the 3 s period
  // Two inner points take three draws each. The expected values depend on this seed and on the
  // order of the draws, so an added or reordered draw changes them.
  bHoldRand = 12345;
  e->Update();
  // Spiral axes (0.707, 0, 0.707) and (0, 1, 0); the jitter's six draws follow seed 12345.
  const float golden[4][3] = {{0.0f, 0.0f, -500.0f},
                              {79.63685f, 44.14984f, -614.80542f},
                              {184.07455f, -46.52265f, -715.53481f},
                              {300.0f, 0.0f, -800.0f}};
  // For points[1], two turns over three spans give 240°, plus 90° from the phase: 330°. With
  // radius 50 that is 50 × sin = -25 on the first axis and 50 × cos = 43.3 on the second, so
  // (82.3, 43.3, -617.7) before jitter moves it to the value in the table.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(e->points[i][k], golden[i][k], 1e-3f) << i << " " << k;
  // The width runs from start to middle over the first half and from middle to end over the
  // second. At 1/3 that is 10 + 20 × 2/3 = 23.33, at 2/3 it is 30 - 10 × 1/3 = 26.67. With four
  // points none lies at the half, so 30 itself does not occur.
  const float widths[4] = {10.0f, 2.0f * (30.0f / 3.0f + 10.0f * (0.5f - 1.0f / 3.0f)),
                           2.0f * (30.0f / 3.0f + 20.0f * (2.0f / 3.0f - 0.5f)), 20.0f};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(e->widths[i], widths[i]) << i;
}

TEST_F(ElectricityTest, ASpiralPeriodOfZeroStandsStill) {
  tools::WorldSingleElectricityEffectClass c;
  c.wavePeriod = 0.0f;
  c.jitter = 0.0f;
  const float a[3] = {0.0f, 0.0f, -500.0f}, b[3] = {400.0f, 0.0f, -500.0f};
  CFWorldNodeElectricityEffect* e = bolt(c, a, b);
  ASSERT_NE(e, nullptr);
  for (float phase : {0.0f, 1.5f}) {
    // The same position is expected for both phases: with a period of zero the phase has no
    // influence, and no coordinate may become infinite or NaN.
    e->phaseTimer = phase;
    e->Update();
    // Two turns over four spans: the middle point lies a whole turn on, on the b axis (0, 1, 0) at radius 50.
    EXPECT_NEAR(e->points[2][0], 200.0f, 1e-3f);
    EXPECT_NEAR(e->points[2][1], 50.0f, 1e-3f);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(e->points[i][1])) << i;
  }
}

TEST_F(ElectricityTest, TooLittleRoomDrawsNothing) {
  CFWorldNodeElectricityEffect* e = bolt(tools::WorldSingleElectricityEffectClass{}, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  e->Update();
  const auto strips = draws([&] {
    // The strip is dropped whole when it does not fit; a shortened one would show up in strips.
    world->vertices3D.used = world->vertices3D.capacity - 9;  // one short of 2 × 5
    e->Render_Foreground(nullptr);
  });
  EXPECT_TRUE(strips.empty());
}

TEST_F(ElectricityTest, APointCountBelowTwoBecomesTwo) {
  tools::WorldSingleElectricityEffectClass c;
  c.pointCount = -3;
  CFWorldNodeElectricityEffect* e = nullptr;
  // The class is parsed while the nodes load, so the whole of bolt has to run inside the log
  // capture.
  const std::string log = LogOf([&] { e = bolt(c, nullptr, nullptr); });
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->pointCount, 2);
  EXPECT_NE(log.find("CECDefaultSingleElectricityEffect::Parse: WARNING - pointCount -3 is below 2, 2 used"),
            std::string::npos)
      << log;
}

}  // namespace
}  // namespace effects
