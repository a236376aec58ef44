/*
 * Runs animated float properties against a pool of eight shared tasks, which the fixture creates
 * before each test and shuts down after it. A timed or looping alteration takes a task from the
 * pool, and feUpdateProperties advances it by a time step and returns a bit mask of the properties
 * that changed. A finished alteration gives its task back by itself, while a running one holds it
 * until feFreeProperties. Several tests therefore end by freeing their properties and counting the
 * pool.
 */
#include "framework/CFProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/debug.h"
#include "tests/support/log_capture.h"


namespace {

class PropertyTest : public ::testing::Test {
 protected:
  void SetUp() override { feInitPropertyHandler(8); }
  void TearDown() override { feShutdownPropertyHandler(); }
  // Counts the entries whose curve holds the free mark; each comparison adds 0 or 1. The curve
  // field alone tells a free task from a used one.
  int FreeTasks() {
    int n = 0;
    for (int i = 0; i < fNoofTasks; ++i) n += propertyTaskPool[i].curve == FPROPERTYCURVE_FREE;
    return n;
  }
};

TEST_F(PropertyTest, AlterToEndsOnlyWhenTheTimeExceedsTheDuration) {
  _TFProperty p;
  fePropertyInit(&p, 0.0f, 0);
  fePropertyAlterTo(&p, 10.0f, 1.0f, FPROPERTYCURVE_LINEAR, 0);
  // Steps of 0.25 add up exactly in binary, so the fourth update lands on a time of exactly 1.0
  // and truly tests the equal case. The fifth reaches 1.25, which exceeds the duration and ends
  // the task.
  const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f, 10.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(feUpdateProperties(&p, 1, 0.25f), 1u) << i;
    EXPECT_FLOAT_EQ(p.value, expected[i]) << i;
    // The fourth update leaves the time equal to the duration: the task is still held.
    EXPECT_EQ(p.task == FPROPERTY_NOTASK, i == 4) << i;
  }
  EXPECT_EQ(FreeTasks(), 8);
  EXPECT_EQ(feUpdateProperties(&p, 1, 0.25f), 0u);
}

TEST_F(PropertyTest, Curves) {
  // Weight at half time for each curve, computed independently.
  const double pi = 3.14159265358979323846;
  struct Case {
    char curve;
    double half;
  };
  // Half of the duration 4 has passed after one update of 2, so the value is the target 2 times
  // the weight: 1 for linear, about 0.586 for ease in and about 1.414 for ease out.
  for (const Case& c : {Case{FPROPERTYCURVE_LINEAR, 0.5}, Case{FPROPERTYCURVE_EASEIN, 1 - std::cos(pi / 4)},
                        Case{FPROPERTYCURVE_EASEOUT, std::sin(pi / 4)}, Case{FPROPERTYCURVE_EASEINOUT, 0.5}}) {
    _TFProperty p;
    fePropertyInit(&p, 0.0f, 0);
    fePropertyAlterTo(&p, 2.0f, 4.0f, c.curve, 0);
    feUpdateProperties(&p, 1, 2.0f);
    EXPECT_NEAR(p.value, 2 * c.half, 1e-5) << int(c.curve);
    // The task is still running at half time and has to be given back before p goes out of scope,
    // or the count at the end would fall short of 8.
    feFreeProperties(&p, 1);
  }
  _TFProperty p;
  fePropertyInit(&p, 0.0f, 0);
  fePropertyAlterTo(&p, 2.0f, 4.0f, FPROPERTYCURVE_EASEINOUT, 0);
  feUpdateProperties(&p, 1, 1.0f);
  // At half time this curve weighs 0.5 just like the linear one, so a quarter of the way tells
  // them apart. The first half is the ease-in curve at double speed and half height: (1 -
  // cos(pi/4)) / 2 is about 0.146, giving a value near 0.293.
  EXPECT_NEAR(p.value, 2 * (1 - std::cos(pi / 4)) / 2, 1e-5);
  feFreeProperties(&p, 1);
  EXPECT_EQ(FreeTasks(), 8);
}

TEST_F(PropertyTest, LoopModes) {
  _TFProperty repeat;
  fePropertyInit(&repeat, 0.0f, 0);
  fePropertyAlterLooping(&repeat, 0.0f, 1.0f, 1.0f, 0.0f, FPROPERTYCURVE_LINEAR, FPROPERTYLOOP_REPEAT, 0);
  // The third step brings the time to 1.2, which wraps to 0.2: the overshoot is carried into the
  // next round, not dropped.
  for (float expected : {0.4f, 0.8f, 0.2f, 0.6f}) {
    feUpdateProperties(&repeat, 1, 0.4f);
    EXPECT_NEAR(repeat.value, expected, 1e-5);
  }

  // Back and forth over a given 2: the start to the target in 1 and back in the next 1.
  _TFProperty bounce;
  fePropertyInit(&bounce, 5.0f, 0);
  fePropertyAlterLooping(&bounce, 0.0f, 4.0f, 2.0f, 0.0f, FPROPERTYCURVE_LINEAR, FPROPERTYLOOP_BOUNCE, 0);
  // The looping alteration sets the start value at once, before any update, so the initial 5 is
  // gone.
  EXPECT_FLOAT_EQ(bounce.value, 0.0f);
  for (float expected : {2.0f, 4.0f, 2.0f, 0.0f, 2.0f}) {
    feUpdateProperties(&bounce, 1, 0.5f);
    EXPECT_NEAR(bounce.value, expected, 1e-5);
  }
  feUpdateProperties(&bounce, 1, 0.75f);  // time 1.25 turns at 1 and is 0.25 back
  EXPECT_NEAR(bounce.value, 3.0f, 1e-5);

  // A start time begins part way through.
  _TFProperty late;
  fePropertyInit(&late, 0.0f, 0);
  fePropertyAlterLooping(&late, 0.0f, 1.0f, 1.0f, 0.5f, FPROPERTYCURVE_LINEAR, FPROPERTYLOOP_REPEAT, 0);
  feUpdateProperties(&late, 1, 0.25f);
  EXPECT_NEAR(late.value, 0.75f, 1e-5);
  EXPECT_NE(repeat.task, FPROPERTY_NOTASK);
  // The array holds copies with the same task numbers. Freeing the copies returns the tasks, so
  // the three originals must not be updated or freed afterwards.
  _TFProperty all[3] = {repeat, bounce, late};
  feFreeProperties(all, 3);
  EXPECT_EQ(FreeTasks(), 8);
}

TEST_F(PropertyTest, AlterFromJumpsAndMovesBack) {
  _TFProperty p;
  fePropertyInit(&p, 3.0f, 0);
  // The given value is the start and the old value 3 becomes the target. Half of the 2 seconds
  // gives 5; the next step reaches 2.5, past the duration, so the value settles on 3.
  fePropertyAlterFrom(&p, 7.0f, 2.0f, FPROPERTYCURVE_LINEAR, 0);
  EXPECT_FLOAT_EQ(p.value, 7.0f);
  feUpdateProperties(&p, 1, 1.0f);
  EXPECT_FLOAT_EQ(p.value, 5.0f);
  feUpdateProperties(&p, 1, 1.5f);
  EXPECT_FLOAT_EQ(p.value, 3.0f);
  EXPECT_EQ(p.task, FPROPERTY_NOTASK);
}

TEST_F(PropertyTest, ImmediateAlterationIsReportedOnTheNextUpdate) {
  _TFProperty p[2];
  feInitProperties(p, 2);
  EXPECT_FLOAT_EQ(p[0].value, 1.0f);
  EXPECT_EQ(feUpdateProperties(p, 2, 0.1f), 3u);  // initialisation counts as a change
  EXPECT_EQ(feUpdateProperties(p, 2, 0.1f), 0u);
  // A duration of 0 sets the value without taking a task. The change is kept until the next
  // update, which reports it as bit 1, a mask of 2, and clears it.
  fePropertyAlterTo(&p[1], 4.0f, 0.0f, FPROPERTYCURVE_LINEAR, 0);
  EXPECT_FLOAT_EQ(p[1].value, 4.0f);
  EXPECT_EQ(p[1].task, FPROPERTY_NOTASK);
  EXPECT_EQ(feUpdateProperties(p, 2, 0.1f), 2u);
  EXPECT_EQ(feUpdateProperties(p, 2, 0.1f), 0u);
}

TEST_F(PropertyTest, RelativeAlterationIsMeasuredFromTheRunningTarget) {
  _TFProperty p;
  fePropertyInit(&p, 0.0f, 0);
  fePropertyAlterTo(&p, 10.0f, 1.0f, FPROPERTYCURVE_LINEAR, 0);
  feUpdateProperties(&p, 1, 0.5f);
  EXPECT_FLOAT_EQ(p.value, 5.0f);
  const uint16_t task = p.task;
  fePropertyAlterTo(&p, 2.0f, 1.0f, FPROPERTYCURVE_LINEAR, 1);  // to 12, from the current 5
  EXPECT_EQ(p.task, task);
  feUpdateProperties(&p, 1, 0.5f);
  // The new target is 10 + 2 = 12 and the start is the current 5, so half way is 5 + 7 / 2 = 8.5.
  // The alteration reuses the task the property already holds.
  EXPECT_FLOAT_EQ(p.value, 8.5f);
  feFreeProperties(&p, 1);
  fePropertyAlterTo(&p, 1.0f, 1.0f, FPROPERTYCURVE_LINEAR, 1);  // still: from the value
  feUpdateProperties(&p, 1, 1.0f);
  EXPECT_FLOAT_EQ(p.value, 9.5f);
  feFreeProperties(&p, 1);
}

TEST_F(PropertyTest, ChangedMaskReportsOnlyTheFirst32) {
  std::vector<_TFProperty> p(40);
  feInitProperties(p.data(), 40);
  EXPECT_EQ(feUpdateProperties(p.data(), 40, 0.1f), 0xFFFFFFFFu);
  fePropertyAlterTo(&p[35], 3.0f, 0.0f, FPROPERTYCURVE_LINEAR, 0);
  fePropertyAlterTo(&p[3], 3.0f, 0.0f, FPROPERTYCURVE_LINEAR, 0);
  // Property 3 gives 1 << 3 = 0x8. Property 35 has no bit of its own, yet its changed flag is
  // cleared with the others.
  EXPECT_EQ(feUpdateProperties(p.data(), 40, 0.1f), 0x8u);
  EXPECT_EQ(p[35].changed, 0);
}

TEST_F(PropertyTest, Compose) {
  _TFProperty parent, plain, multiply, add;
  fePropertyInit(&parent, 3.0f, 0);
  fePropertyInit(&plain, 2.0f, 0);
  fePropertyInit(&multiply, 2.0f, FPROPERTY_COMPOSE);
  fePropertyInit(&add, 2.0f, FPROPERTY_COMPOSE | FPROPERTY_COMPOSEADD);
  // The parent counts only when the property carries the compose flag: 2 alone, 2 * 3 = 6, or 2 +
  // 3 = 5 with the add flag as well.
  EXPECT_FLOAT_EQ(fePropertyCompose(&plain, &parent), 2.0f);
  EXPECT_FLOAT_EQ(fePropertyCompose(&multiply, &parent), 6.0f);
  EXPECT_FLOAT_EQ(fePropertyCompose(&add, &parent), 5.0f);
}

TEST_F(PropertyTest, FullPoolRefusesATaskWithALogLine) {
  std::vector<_TFProperty> p(9);
  for (auto& q : p) fePropertyInit(&q, 0.0f, 0);
  for (int i = 0; i < 8; ++i) fePropertyAlterTo(&p[i], 1.0f, 1.0f, FPROPERTYCURVE_LINEAR, 0);
  EXPECT_EQ(FreeTasks(), 0);
  std::vector<int> used;
  for (int i = 0; i < 8; ++i) used.push_back(p[i].task);
  // Sorted because the order in which tasks are handed out is not part of the check; what matters
  // is that each number from 0 to 7 appears once.
  std::sort(used.begin(), used.end());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(used[i], i);
  LogCapture log;
  fePropertyAlterTo(&p[8], 6.0f, 1.0f, FPROPERTYCURVE_LINEAR, 0);
  EXPECT_EQ(log.Text(), "feProperty: ERROR - no free property task (pool of 8)\n");
  // Without a task the property arrives at once and never refers outside the pool.
  EXPECT_EQ(p[8].task, FPROPERTY_NOTASK);
  EXPECT_FLOAT_EQ(p[8].value, 6.0f);
  // A task given back is found again, also when it is the one taken last.
  const uint16_t last = p[7].task;
  feFreeProperties(&p[7], 1);
  fePropertyAlterTo(&p[8], 2.0f, 1.0f, FPROPERTYCURVE_LINEAR, 0);
  EXPECT_EQ(p[8].task, last);
  feFreeProperties(p.data(), 9);
  EXPECT_EQ(FreeTasks(), 8);
}

TEST_F(PropertyTest, CurveOfFreeMarkNeverLeavesATaskLookingFree) {
  _TFProperty a, b;
  fePropertyInit(&a, 0.0f, 0);
  fePropertyInit(&b, 0.0f, 0);
  // If the free mark were stored as the curve, this task would still look free and b could be
  // given the same one.
  fePropertyAlterTo(&a, 5.0f, 1.0f, FPROPERTYCURVE_FREE, 0);
  fePropertyAlterTo(&b, 5.0f, 1.0f, FPROPERTYCURVE_LINEAR, 0);
  EXPECT_NE(a.task, b.task);
  feUpdateProperties(&a, 1, 0.5f);
  EXPECT_FLOAT_EQ(a.value, 5.0f);  // any other curve weighs 1
  feFreeProperties(&a, 1);
  feFreeProperties(&b, 1);
}

TEST_F(PropertyTest, ZeroDurationLoopStaysFinite) {
  _TFProperty p;
  fePropertyInit(&p, 0.0f, 0);
  fePropertyAlterLooping(&p, 1.0f, 2.0f, 0.0f, 0.0f, FPROPERTYCURVE_LINEAR, FPROPERTYLOOP_REPEAT, 0);
  // A step of 0 over a duration of 0 is the case where a plain time / duration would be 0 / 0 and
  // turn the value into NaN.
  feUpdateProperties(&p, 1, 0.0f);
  EXPECT_TRUE(std::isfinite(p.value));
  feUpdateProperties(&p, 1, 0.5f);
  EXPECT_FLOAT_EQ(p.value, 2.0f);
  feFreeProperties(&p, 1);
}

}  // namespace
