// The level-of-detail record over a table of records and distances: its
// apparent size (by the view's width), its factor (clamped, extrapolated or
// left alone), when it re-measures, and the one random draw of a spread first
// timer.
#include <gtest/gtest.h>

#include <cfloat>

#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/effects/CLODRes.h"
#include "kernel/random.h"
#include "tests/support/effects_fixture.h"

TEST(LevelOfDetailTest, ApparentSizeFactorAndWhenItMeasures) {
  CFSystem::deltaTSeconds = 0.05f;
  struct SavedScale {
    float scale = bViewInfo.sinHalfH;
    ~SavedScale() { bViewInfo.sinHalfH = scale; }
  } saved;
  struct TCase {
    const char* what;
    uint32_t flags;
    float lowerSize, upperSize;
    float timer;
    float viewScale;  // the sine of half the view's width
    float distance;
    int force;
    int measured;
    float scaledDistance, apparentSize, factor, timerAfter;
  };
  // Size 50; values 4 at the lower size and 1 at the upper; interval 0.25. A view of 60 degrees halves distances.
  const TCase cases[] = {
      {"no distance, clamped", LODRES_CLAMP, 0.02f, 0.14f, 1.0f, 0.5f, 0.0f, 0, 1, 0.0f, FLT_MAX, 1.0f, 0.05f},
      {"no view width, clamped", LODRES_CLAMP, 0.02f, 0.14f, 1.0f, 0.0f, 100.0f, 0, 1, 0.0f, FLT_MAX, 1.0f, 0.05f},
      {"equal sizes: the first value", 0, 0.1f, 0.1f, 1.0f, 0.5f, 200.0f, 0, 1, 100.0f, 0.5f, 4.0f, 0.05f},
      {"between", LODRES_CLAMP, 0.0f, 1.0f, 1.0f, 0.5f, 200.0f, 0, 1, 100.0f, 0.5f, 2.5f, 0.05f},
      {"a wider view shows it smaller", LODRES_CLAMP, 0.0f, 1.0f, 1.0f, 1.0f, 200.0f, 0, 1, 200.0f, 0.25f, 3.25f,
       0.05f},
      {"extrapolated", 0, 0.0f, 0.25f, 1.0f, 0.5f, 200.0f, 0, 1, 100.0f, 0.5f, -2.0f, 0.05f},
      {"clamped", LODRES_CLAMP, 0.0f, 0.25f, 1.0f, 0.5f, 200.0f, 0, 1, 100.0f, 0.5f, 1.0f, 0.05f},
      {"size only", LODRES_NOFACTOR, 0.0f, 1.0f, 1.0f, 0.5f, 200.0f, 0, 1, 100.0f, 0.5f, 7.0f, 0.05f},
      {"not yet", 0, 0.0f, 1.0f, 0.25f, 0.5f, 200.0f, 0, 0, 8.0f, 9.0f, 7.0f, 0.3f},
      {"forced", 0, 0.0f, 1.0f, 0.0f, 0.5f, 200.0f, 1, 1, 100.0f, 0.5f, 2.5f, 0.05f},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    bViewInfo.sinHalfH = c.viewScale;
    CLODRes r;
    r.interval = 0.25f;
    r.timer = c.timer;
    r.flags = c.flags;
    r.objectSize = 50.0f;
    r.valueAtSmallSize = 4.0f;
    r.valueAtLargeSize = 1.0f;
    r.lowerSize = c.lowerSize;
    r.upperSize = c.upperSize;
    r.scaledDistance = 8.0f;
    r.apparentSize = 9.0f;
    r.factor = 7.0f;
    int result = -1;
    EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { result = r.UpdateForDistance(c.distance, c.force); }), 0);
    EXPECT_EQ(result, c.measured);
    EXPECT_EQ(r.distance, c.distance);  // kept either way
    EXPECT_EQ(r.scaledDistance, c.scaledDistance);
    EXPECT_EQ(r.apparentSize, c.apparentSize);
    EXPECT_FLOAT_EQ(r.factor, c.factor);
    EXPECT_FLOAT_EQ(r.timer, c.timerAfter);
  }
  // A spread first timer: one draw, somewhere in the interval, the flag gone; the next measure draws none.
  CLODRes r;
  r.interval = 0.25f;
  r.timer = 1.0f;
  r.flags = LODRES_RANDOMFIRSTTIMER | LODRES_CLAMP;
  bHoldRand = 99;
  EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { r.UpdateForDistance(100.0f, 0); }), 1);
  EXPECT_EQ(r.flags, uint32_t(LODRES_CLAMP));
  EXPECT_GE(r.timer, 0.05f);
  EXPECT_LE(r.timer, 0.3f);
  EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { r.UpdateForDistance(100.0f, 1); }), 0);
  EXPECT_FLOAT_EQ(r.timer, 0.05f);
}
