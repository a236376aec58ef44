// The single trail: the ring's size, points at the interval and several a
// frame on a curve, the restart after Reset, aging and fading, switching off
// and drawing, and the record's values it cannot use.
#include <cmath>

#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeSingleTrailEffect.h"
#include "simple_effects_fixture.h"

namespace effects {
namespace {

struct TrailTest : EffectsTest {
  CFWorldNodeSingleTrailEffect* trail(const tools::WorldSingleTrailEffectClass& c) {
    EXPECT_TRUE(load({effectNode("Trail", "CFWorldNodeSingleTrailEffect", tools::singleTrailEffectClass(c), 0.0f,
                                 0.0f, -500.0f)}));
    return as<CFWorldNodeSingleTrailEffect>("Trail");
  }
  static int alive(const CFWorldNodeSingleTrailEffect* t) {
    int n = 0;
    for (int i = 0; i < t->pointCount; ++i) n += t->trailPoints[i].life > 0.0f;
    return n;
  }
  static void moveTo(CFWorldNodeSingleTrailEffect* t, float x, float y) {
    t->currentTransform->position[0] = x;
    t->currentTransform->position[1] = y;
  }
};

TEST_F(TrailTest, TheDefaultsKeepThirtyOnePointsAndAddOneEverySixthFrame) {
  CFWorldNodeSingleTrailEffect* t = trail(tools::WorldSingleTrailEffectClass{});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pointCount, 31);
  EXPECT_EQ(t->effectFlags & (FEFFECT_FINISHED | FEFFECT_LINGERING), unsigned(FEFFECT_LINGERING));
  std::vector<int> made;
  int head = t->headIndex;
  for (int f = 1; f <= 36; ++f) {
    t->Update();
    if (t->headIndex != head) made.push_back(f);
    head = t->headIndex;
  }
  EXPECT_EQ(made, (std::vector<int>{1, 7, 13, 19, 25, 31}));
  EXPECT_EQ(alive(t), 6);
}

TEST_F(TrailTest, AnIntervalBelowTheFrameTimeAddsSeveralOnACurve) {
  tools::WorldSingleTrailEffectClass c;
  c.pointInterval = 0.004f;  // four or five points a frame at 60 frames a second
  CFWorldNodeSingleTrailEffect* t = trail(c);
  ASSERT_NE(t, nullptr);
  // Two frames of one point each along x (the points before them are dead since the start), then a whole frame.
  CFSystem::deltaTSeconds = 0.004f;
  moveTo(t, 0.0f, 0.0f);
  t->Update();
  moveTo(t, 100.0f, 0.0f);
  t->Update();
  const int before = t->headIndex;
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  moveTo(t, 200.0f, 100.0f);
  t->Update();
  const int n = (t->headIndex - before + t->pointCount) % t->pointCount;
  ASSERT_GE(n, 4);
  const _TFTrailPoint& newest = t->trailPoints[(t->headIndex - 1 + t->pointCount) % t->pointCount];
  const _TFTrailPoint& last = t->trailPoints[(before - 1 + t->pointCount) % t->pointCount];
  EXPECT_NEAR(newest.position[0], 200.0f, 1e-3f);
  EXPECT_NEAR(newest.position[1], 100.0f, 1e-3f);
  // The extra points run out from the last one, bending from the trail's old heading (along x) to the new one.
  float previousDistance = 0.0f;
  for (int k = 0; k < n - 1; ++k) {
    const _TFTrailPoint& q = t->trailPoints[(before + k) % t->pointCount];
    EXPECT_GT(q.life, 0.0f) << k;
    const float dx = q.position[0] - last.position[0], dy = q.position[1] - last.position[1];
    const float distance = std::sqrt(dx * dx + dy * dy);
    EXPECT_GT(distance, previousDistance) << k;
    EXPECT_GT(dx, dy) << k;  // nearer the old heading than the straight line (1 : 1) to the new point
    previousDistance = distance;
  }
}

TEST_F(TrailTest, AfterResetOnlyTheNewestOfSeveralDueIsMade) {
  tools::WorldSingleTrailEffectClass c;
  c.pointInterval = 0.004f;
  CFWorldNodeSingleTrailEffect* t = trail(c);
  ASSERT_NE(t, nullptr);
  t->Update();
  t->Update();
  t->Reset();
  EXPECT_EQ(alive(t), 0);
  const int before = t->headIndex;
  t->Update();
  const int n = (t->headIndex - before + t->pointCount) % t->pointCount;
  EXPECT_GE(n, 4);
  EXPECT_EQ(alive(t), 1);
  EXPECT_GT(t->trailPoints[(t->headIndex - 1 + t->pointCount) % t->pointCount].life, 0.0f);
}

TEST_F(TrailTest, AStillNodeDrawsZeroWidthStripsAndPointsFadeAtTheEnd) {
  tools::WorldSingleTrailEffectClass c;
  c.colour[0] = 100, c.colour[1] = 80, c.colour[2] = 60, c.colour[3] = 40;
  c.pointLifetime = 2.0f;
  CFWorldNodeSingleTrailEffect* t = trail(c);
  ASSERT_NE(t, nullptr);
  for (int f = 0; f < 13; ++f) t->Update();  // three points
  ASSERT_EQ(alive(t), 3);
  const auto still = draws([&] { t->Render_Foreground(nullptr); });
  ASSERT_EQ(still.size(), 1u);
  ASSERT_EQ(still[0].size(), 6u);
  for (size_t i = 0; i < still[0].size(); i += 2) {
    EXPECT_EQ(still[0][i].x, still[0][i + 1].x);
    EXPECT_EQ(still[0][i].y, still[0][i + 1].y);
    EXPECT_EQ(still[0][i].r, 100);  // younger than pointLifetime - fadeOutTime: full colour
    EXPECT_EQ(still[0][i].a, 40);
  }
  // With half of fadeOutTime left every channel is halved.
  _TFTrailPoint& oldest = t->trailPoints[(t->headIndex - 3 + t->pointCount) % t->pointCount];
  oldest.life = 0.5f;
  const auto faded = draws([&] { t->Render_Foreground(nullptr); });
  ASSERT_EQ(faded.size(), 1u);
  EXPECT_EQ(faded[0][0].r, 50);
  EXPECT_EQ(faded[0][0].g, 40);
  EXPECT_EQ(faded[0][0].b, 30);
  EXPECT_EQ(faded[0][0].a, 20);
  EXPECT_EQ(faded[0][2].r, 100);
}

TEST_F(TrailTest, SwitchedOffItFinishesOnceNoPointLives) {
  tools::WorldSingleTrailEffectClass c;
  c.pointLifetime = 0.05f;
  CFWorldNodeSingleTrailEffect* t = trail(c);
  ASSERT_NE(t, nullptr);
  t->Update();
  ASSERT_EQ(alive(t), 1);
  t->SwitchOff();
  t->Update();
  EXPECT_FALSE(t->effectFlags & FEFFECT_FINISHED);  // the point still lived at the start of the update
  for (int f = 0; f < 3; ++f) t->Update();
  EXPECT_EQ(alive(t), 0);
  EXPECT_TRUE(t->effectFlags & FEFFECT_FINISHED);
  EXPECT_FALSE(t->nodeFlags & FNODE_ENABLED);
}

TEST_F(TrailTest, ValuesItCannotUseAreMendedOrRefused) {
  struct Case {
    const char* name;
    float interval, lifetime;
    int points;  // 0: no trail
    const char* log;
  } cases[] = {
      {"an interval of 0 takes the floor", 0.0f, 0.0105f, 11,
       "CECDefaultSingleTrailEffect::Parse: WARNING - pointInterval 0 is not above 0, 0.001 used"},
      {"a non-finite interval takes the default", std::nanf(""), 3.0f, 31,
       "CECDefaultSingleTrailEffect::Parse: WARNING - value 12 is not a finite number, its default 0.1 used"},
      {"a ring too large makes no trail", 0.1f, 1e9f, 0,
       "CFWorldNodeSingleTrailEffect::PostLoadFixup: ERROR - a ring of 1e+10 points is too large, no trail"},
      {"a negative lifetime keeps one point", 0.1f, -5.0f, 1, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tools::WorldSingleTrailEffectClass c;
    c.pointInterval = k.interval;
    c.pointLifetime = k.lifetime;
    binaryScript = std::isnan(k.interval);
    CFWorldNodeSingleTrailEffect* t = nullptr;
    const std::string log = LogOf([&] { t = trail(c); });
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pointCount, k.points);
    EXPECT_EQ(t->trailPoints != nullptr, k.points != 0);
    EXPECT_NE(log.find(k.log), std::string::npos) << log;
    t->Update();
    draws([&] { t->Render_Foreground(nullptr); });
    world->Free();
    world->vertices3D.Create(0, 8192);
  }
}

}  // namespace
}  // namespace effects
