// The lift on the fixture's two-segment path and its one-segment shaft: the
// completion points against the completion kinds, a zero speed, arriving
// with no distance left, the slowdown's curve and its limit, the bouncy
// lift's fall and single bounce (the same path at 30 and 60 frames a second)
// and the save record, including a cursor the path does not have.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/props/CLoopingLiftController.h"
#include "kernel/crc.h"
#include "tests/props/lift_fixture.h"
#include "world/fNodeFactories.h"
#include "tests/support/log_capture.h"

namespace {
using lifts::LiftTest;
using LiftEdit = std::function<void(TECLiftPlatformParameters&)>;

// Returns an edit that fills in a lift's parameters. The lambda keeps the path pointer and not the
// text, so the text has to outlive it; the callers pass literals. The name is hashed in lower
// case.
LiftEdit run(float speed, int32_t completeAt, int32_t kind, const char* path = "Path") {
  return [=](TECLiftPlatformParameters& s) {
    s.pathSpline.crc = bkStringLwrCRC(path, 0);
    s.speed = speed;
    s.completeAt = completeAt;
    s.platform.completionKind = kind;
  };
}

tools::WorldNode plainLift(const char* name, const LiftEdit& edit) {
  return lifts::liftNode<TECLiftPlatformParameters>(name, "CPropLiftPlatform", fLiftPlatformDescriptor, edit);
}

// 3000 a second: 50 a frame, 8 frames to the middle knot and 12 more to the last.
constexpr float kSpeed = 3000.0f;

// The limits start far outside the path, so the first sampled position replaces both.
struct Trace {
  float minX = 1e9f, maxX = -1e9f;
  int completions = 0;
};
}  // namespace

// All the lifts run in one world for 60 frames, and each is checked at its own frame count.
// Sampling every frame until then gives the range it covered as well as where it ended.
TEST_F(LiftTest, CompletionPointsAgainstCompletionKinds) {
  struct Case {
    const char* name;
    int32_t completeAt, kind;
    int frames;
    float x;  // where it is after the frames
    int32_t runState;
    bool active;
    // The first sample is taken after the first step, so a lift that doesn't come back to the
    // start has a minimum of 50 and not 0.
    float minX, maxX;  // the range it covered
  };
  const Case cases[] = {
      // Stays at the last knot, complete.
      {"EndStop", 0, 2, 40, 1000, PLATFORM_RUN_COMPLETE, false, 50, 1000},
      // Turns back at the last knot and completes at knot 0.
      {"ReturnStop", 1, 2, 60, 0, PLATFORM_RUN_COMPLETE, false, 0, 1000},
      // One segment, then complete at the middle knot.
      {"KnotStop", 2, 2, 30, 400, PLATFORM_RUN_COMPLETE, false, 50, 400},
      // Kind 0: shuttles, back past knot 0 after 45 frames, never complete.
      {"Shuttle", 0, 0, 45, 50, PLATFORM_RUN_ACTIVE, true, 0, 1000},
      // Kind 1 at the last knot: back to knot 0 and off again, without leaving the path.
      {"Again", 0, 1, 23, 50, PLATFORM_RUN_ACTIVE, true, 50, 1000},
  };
  std::vector<tools::WorldNode> nodes;
  for (const Case& c : cases) nodes.push_back(plainLift(c.name, run(kSpeed, c.completeAt, c.kind)));
  loadLifts(nodes);
  std::vector<Trace> traces(std::size(cases));
  // 60 is the largest frame count in the table, so each case gets its check.
  for (int f = 1; f <= 60; ++f) {
    frame();
    for (size_t i = 0; i < std::size(cases); ++i) {
      // A lift keeps running after its own count, but those later positions must not widen its
      // range.
      if (f > cases[i].frames) continue;
      const float x = at(lift(cases[i].name))[0];
      traces[i].minX = std::fmin(traces[i].minX, x);
      traces[i].maxX = std::fmax(traces[i].maxX, x);
      if (f == cases[i].frames) {
        SCOPED_TRACE(cases[i].name);
        CPropLiftPlatform* p = lift(cases[i].name);
        EXPECT_NEAR(x, cases[i].x, 1e-3f);
        EXPECT_EQ(p->m_nRunState, cases[i].runState);
        EXPECT_EQ((p->m_uPlatformFlags & PLATFORM_ACTIVE) != 0, cases[i].active);
        EXPECT_NEAR(traces[i].minX, cases[i].minX, 1e-3f);
        EXPECT_NEAR(traces[i].maxX, cases[i].maxX, 1e-3f);
      }
    }
  }
}

// EndStop has nowhere left to go, so each activation completes it again without a move. KnotStop
// waits at the middle knot and has one more segment to run.
TEST_F(LiftTest, ACompleteLiftCompletesAgainAtOnceAndStepsOneSegmentPerActivation) {
  loadLifts({plainLift("EndStop", run(kSpeed, 0, 2)), plainLift("KnotStop", run(kSpeed, 2, 2))});
  frames(40);
  CPropLiftPlatform* end = lift("EndStop");
  CPropLiftPlatform* knot = lift("KnotStop");
  ASSERT_EQ(end->m_nRunState, PLATFORM_RUN_COMPLETE);
  EXPECT_NEAR(at(knot)[0], 400.0f, 1e-3f);
  for (int round = 0; round < 2; ++round) {
    end->SetActiveState(1, 0, 0, 0);
    knot->SetActiveState(1, 0, 0, 0);
    // Two frames are enough for the end lift to complete again. The other needs 12 to cover the
    // remaining 600 at 50 a frame, hence the 20 more below.
    frames(2);
    EXPECT_EQ(end->m_nRunState, PLATFORM_RUN_COMPLETE);
    EXPECT_NEAR(at(end)[0], 1000.0f, 1e-3f);
    frames(20);
    EXPECT_EQ(knot->m_nRunState, PLATFORM_RUN_COMPLETE);
    EXPECT_NEAR(at(knot)[0], 1000.0f, 1e-3f) << round;  // the second activation completes at once there
  }
}

// At 1200 a second the lift moves 20 a frame, so the 200 of the shaft take 10 frames one way. That
// allows at most 15 round trips in 300 frames, and ten are asked for, which leaves time for the
// turns.
TEST_F(LiftTest, AOneSegmentShaftShuttlesForEver) {
  loadLifts({plainLift("Shuttle", run(1200.0f, 3, 2, "Shaft"))});
  CPropLiftPlatform* p = lift("Shuttle");
  int tops = 0, bottoms = 0;
  float last = 0.0f;
  for (int f = 0; f < 300; ++f) {
    frame();
    const float y = at(p)[1];
    // An arrival counts only if the frame before was away from the end, so a lift that rests there
    // for several frames counts once. The start at the bottom isn't counted, since last begins at
    // 0.
    if (y >= 200.0f - 1e-3f && last < 200.0f - 1e-3f) ++tops;
    if (y <= 1e-3f && last > 1e-3f) ++bottoms;
    last = y;
  }
  EXPECT_GE(tops, 10);
  EXPECT_GE(bottoms, 10);
  EXPECT_EQ(p->m_nRunState, PLATFORM_RUN_ACTIVE);
}

TEST_F(LiftTest, ZeroSpeedKeepsMovingWithoutMovingAndNoDistanceArrivesAtOnce) {
  loadLifts({plainLift("Still", run(0.0f, 0, 2)), plainLift("There", run(kSpeed, 0, 2))});
  frames(10);
  CPropLiftPlatform* still = lift("Still");
  EXPECT_EQ(still->m_nLiftState, LIFT_MOVING);
  EXPECT_EQ(at(still)[0], 0.0f);
  CPropLiftPlatform* there = lift("There");
  // Making the target the lift's present position leaves a distance of zero. MovingUpdate is then
  // called directly, so no frame moves the lift in between.
  std::memcpy(there->m_vTarget, at(there), 3 * sizeof(float));
  there->m_nLiftState = LIFT_MOVING;
  there->MovingUpdate();
  EXPECT_EQ(there->m_nLiftState, LIFT_SEGMENT_FINISHED);
  // The direction to the target has no length here. The comparison would also fail on a NaN, which
  // is what dividing by that length could give.
  EXPECT_EQ(there->m_vVelocity[0], 0.0f);
}

TEST_F(LiftTest, SlowdownFollowsTheQuadraticCurveAndAFullAmountIsNotApplied) {
  auto slow = [](float amount) {
    return [=](TECSlowdownLiftPlatformParameters& s) {
      run(600.0f, 0, 2)(s.lift);  // 10 a frame
      s.slowdownAmount = amount;
    };
  };
  loadLifts({lifts::liftNode<TECSlowdownLiftPlatformParameters>("Slow", "CPropSlowdownLiftPlatform",
                                                                fSlowdownLiftPlatformDescriptor, slow(0.8f)),
             lifts::liftNode<TECSlowdownLiftPlatformParameters>("Stop", "CPropSlowdownLiftPlatform",
                                                                fSlowdownLiftPlatformDescriptor, slow(1.5f))});
  auto* s = static_cast<CPropSlowdownLiftPlatform*>(lift("Slow"));
  auto* full = static_cast<CPropSlowdownLiftPlatform*>(lift("Stop"));
  // The lift keeps squared distances, so this is a slowdown distance of 100. The test does not set
  // it.
  EXPECT_FLOAT_EQ(s->m_fSlowdownDistanceSq, 10000.0f);
  frame();
  float lowest = 1.0f;
  int scaled = 0, unscaledWhileSlowing = 0;
  // Only the first segment is followed, the one that ends at x = 400; the distance below is
  // measured to that knot.
  for (int f = 0; f < 60 && s->m_nSegmentCursor == 1; ++f) {
    // The distance is taken before the frame, because the factor is worked out from where the lift
    // stood when the frame began.
    const float before = 400.0f - at(s)[0];
    frame();
    if (s->m_fSpeedFactor > 0.0f && s->m_nLiftState == LIFT_MOVING) {
      ++scaled;
      // At half the start distance the squared ratio is 0.25, so the factor is 1 - 0.8 × 0.75 =
      // 0.4 and the lift moves 4 a frame instead of 10.
      const float expected = 1.0f - 0.8f * (1.0f - before * before / s->m_fStartDistanceSq);
      EXPECT_NEAR(s->m_fSpeedFactor, expected, 1e-4f);
      EXPECT_NEAR(s->m_vVelocity[0], 10.0f * expected, 1e-3f);
      lowest = std::fmin(lowest, s->m_fSpeedFactor);
    }
    // With an amount of 1.5 the same curve drops below zero: at a squared ratio of 0.25 it gives 1
    // - 1.5 × 0.75 = -0.125. A factor that isn't positive is not applied, so the lift keeps its
    // full 10 a frame.
    if (full->m_bSlowing && !(full->m_fSpeedFactor > 0.0f) && full->m_nLiftState == LIFT_MOVING) {
      ++unscaledWhileSlowing;
      EXPECT_NEAR(full->m_vVelocity[0], 10.0f, 1e-4f);
    }
  }
  EXPECT_GT(scaled, 5);
  EXPECT_LT(lowest, 0.25f);
  // At the knot itself the curve would reach 1 - 0.8 = 0.2, so no factor may be lower. The bound
  // of 0.25 above makes sure that the lift slowed nearly that far.
  EXPECT_GE(lowest, 0.2f);
  EXPECT_GT(unscaledWhileSlowing, 0);
}

namespace {
tools::WorldNode bouncy(const char* name, float factor, const char* path = "Shaft") {
  return lifts::liftNode<TECBouncyLiftPlatformParameters>(
      name, "CPropBouncyLiftPlatform", fBouncyLiftPlatformDescriptor,
      [=](TECBouncyLiftPlatformParameters& s) {
        run(3000.0f, 3, 0, path)(s.lift);
        s.bounceFactor = factor;
      });
}

/// Frames until the bouncy lift has turned back at the top, then held still there to fall from rest.
void toTheTop(LiftTest& t, CPropBouncyLiftPlatform* p) {
  for (int f = 0; f < 20 && p->m_nDirection != LIFT_BACKWARD; ++f) t.frame();
  ASSERT_EQ(p->m_nDirection, LIFT_BACKWARD);
  const float rest[3] = {0.0f, 0.0f, 0.0f};
  // The velocity is kept both in the lift and in its moving transform, and the position in both
  // the current and the next transform. All are set, or the next frame would carry on with
  // leftover motion or an old position.
  std::memcpy(p->m_vVelocity, rest, sizeof rest);
  std::memcpy(static_cast<CFMovingTransform*>(p->currentTransform)->motion[0], rest, sizeof rest);
  p->currentTransform->position[1] = p->nextTransform->position[1] = 200.0f;
}

struct Flight {
  float landingSpeed = 0.0f;  // of the first landing, per 60th
  float apex = 0.0f;          // of the bounce
  int landings = 0;
  std::vector<float> fall;  // y at each 60th of the fall, sampled every 2
};

// Follows a lift from the top until it turns forward, or for 200 sixtieths at most. stride is the
// length of a frame in sixtieths, so f counts time and not frames, and flights at different rates
// can be compared.
Flight fly(LiftTest& t, CPropBouncyLiftPlatform* p, int stride) {
  Flight out;
  bool bounced = false;
  for (int f = 0; f < 200 && p->m_nDirection == LIFT_BACKWARD; f += stride) {
    const int32_t stateBefore = p->m_nLiftState;
    // Read before the frame, so a landing is recorded with the speed that the lift brought into
    // it. Downward is negative.
    const float fallSpeed = p->m_vFallVelocity[1];
    t.frame();
    const float y = LiftTest::at(p)[1];
    // A landing is the change from moving to segment finished within one frame, so the lift is not
    // counted again while it stays finished.
    if (stateBefore == LIFT_MOVING && p->m_nLiftState == LIFT_SEGMENT_FINISHED) {
      ++out.landings;
      out.landingSpeed = fallSpeed;
      EXPECT_EQ(y, 0.0f);
    }
    if (p->m_bBouncing) bounced = true;
    // The height counts only once the bounce has begun; otherwise the start at 200 would be taken
    // for the apex.
    if (bounced) out.apex = std::fmax(out.apex, y);
    // f + stride is the time after this frame. At 60 a second every other frame is kept and at 30
    // each one, so entry k is the height at 2(k + 1) sixtieths in both. The landing frame is left
    // out, as it was counted above.
    if (!out.landings && (f + stride) % 2 == 0) out.fall.push_back(y);
  }
  return out;
}
}  // namespace

TEST_F(LiftTest, BouncyLiftLandsWithoutABounceAtFactorZeroAndOnceAtOne) {
  loadLifts({bouncy("Flat", 0.0f), bouncy("Bounce", 1.0f)});
  auto* flat = static_cast<CPropBouncyLiftPlatform*>(lift("Flat"));
  auto* ball = static_cast<CPropBouncyLiftPlatform*>(lift("Bounce"));
  toTheTop(*this, flat);
  // Both lifts climb the same shaft at the same speed, so the ball should have turned back during
  // the call above. This call then runs no frames and only puts it at rest at 200.
  toTheTop(*this, ball);
  // Landing from rest at 200: 24 frames of fall, landing speed 24 × 0.685.
  for (int f = 0; f < 25; ++f) frame();
  EXPECT_EQ(at(flat)[1], 0.0f);
  EXPECT_EQ(at(ball)[1], 0.0f);
  EXPECT_NEAR(ball->m_vFallVelocity[1], -0.685f * 24.0f, 1e-3f);
  frame();  // the flat lift turns forward; the other sets off up with its landing speed, under 1.1 g
  EXPECT_EQ(flat->m_nDirection, LIFT_FORWARD);
  EXPECT_EQ(ball->m_nDirection, LIFT_BACKWARD);
  EXPECT_EQ(ball->m_bBouncing, 1);
  // The landing speed is 16.44, and the first frame of the bounce already takes off 0.7535, which
  // leaves 15.6865.
  EXPECT_NEAR(ball->m_vVelocity[1], 0.685f * 24.0f - 1.1f * 0.685f, 1e-3f);
  float peak = 0.0f;
  for (int f = 0; f < 60 && !ball->m_bBounceDone; ++f) {
    const float v = ball->m_vVelocity[1];
    frame();
    // The check is skipped on the frame that ends the bounce, where the loss per frame no longer
    // applies.
    if (ball->m_bBouncing) {
      EXPECT_NEAR(ball->m_vVelocity[1] - v, -1.1f * 0.685f, 1e-3f);
    }
    peak = std::fmax(peak, at(ball)[1]);
  }
  EXPECT_EQ(ball->m_bBounceDone, 1);
  EXPECT_EQ(at(ball)[1], 0.0f);
  const float v0 = 0.685f * 24.0f;
  // The height of a throw, v0² / 2g, gives 16.44² / 1.507, about 179.35. The tolerance of 3 allows
  // for a peak that falls between two frames.
  EXPECT_NEAR(peak, v0 * v0 / (2.0f * 1.1f * 0.685f), 3.0f);
  frame();
  EXPECT_EQ(ball->m_nDirection, LIFT_FORWARD);  // one bounce only
}

// On "Drop" the backward segment leads from 0 up to 200, so there is nothing to fall through. The
// lift is put at the segment's end, and its bounce factor of 1 plays no part.
TEST_F(LiftTest, ARisingBackwardSegmentLandsAtOnce) {
  loadLifts({bouncy("Up", 1.0f, "Drop")});
  auto* p = static_cast<CPropBouncyLiftPlatform*>(lift("Up"));
  for (int f = 0; f < 20 && p->m_nDirection != LIFT_BACKWARD; ++f) frame();
  ASSERT_EQ(p->m_nDirection, LIFT_BACKWARD);
  if (p->m_nLiftState == LIFT_MOVING) frame();
  EXPECT_EQ(p->m_nLiftState, LIFT_SEGMENT_FINISHED);
  EXPECT_EQ(at(p)[1], 200.0f);
}

TEST_F(LiftTest, TheFallAndTheBounceTakeTheSamePathAtThirtyAndSixty) {
  Flight flights[2];
  for (int i = 0; i < 2; ++i) {
    if (i == 1) {
      // The second flight needs a fresh world at the other rate, so the fixture is taken down and
      // set up again within the test. The test framework does the last TearDown.
      TearDown();
      SetUp();
    }
    const int rate = i == 0 ? 60 : 30;
    setRate(rate);
    loadLifts({bouncy("Bounce", 1.0f)});
    auto* p = static_cast<CPropBouncyLiftPlatform*>(lift("Bounce"));
    toTheTop(*this, p);
    // A frame lasts 60 / rate sixtieths: 1 at 60 frames a second and 2 at 30.
    flights[i] = fly(*this, p, 60 / rate);
    EXPECT_EQ(flights[i].landings, 1);
  }
  // The loop below would pass on empty lists, so a minimum is asked for. A fall of about 24
  // sixtieths gives around 12 samples.
  ASSERT_GE(flights[1].fall.size(), 10u);
  for (size_t k = 0; k < std::min(flights[0].fall.size(), flights[1].fall.size()); ++k)
    EXPECT_NEAR(flights[0].fall[k], flights[1].fall[k], 1e-2f) << k;
  EXPECT_NEAR(flights[0].landingSpeed, flights[1].landingSpeed, 1e-3f);
  // The apex is the highest sampled position, and at 30 a second the peak is sampled half as
  // often, hence the wider tolerance.
  EXPECT_NEAR(flights[0].apex, flights[1].apex, 2.0f);
}

TEST_F(LiftTest, ASaveContinuesTowardsTheSameKnotEitherWay) {
  loadLifts({plainLift("Lift", run(kSpeed, 3, 0))});
  CPropLiftPlatform* p = lift("Lift");
  // After 5 frames the lift is at 250, short of the middle knot; after 26 it has turned at 1000
  // and is on its way back. Both have x = 400 as their target, so only direction and cursor tell
  // them apart.
  for (int savedAt : {5, 26}) {  // going out to knot 1; coming back to knot 1
    SCOPED_TRACE(savedAt);
    p->SetActiveState(1, 1, 0, 0);
    frames(savedAt);
    const int32_t direction = p->m_nDirection, cursor = p->m_nSegmentCursor, state = p->m_nLiftState;
    float target[4], place[3];
    std::memcpy(target, p->m_vTarget, sizeof target);
    std::memcpy(place, at(p), sizeof place);
    const std::vector<uint8_t> bytes = save(p);
    // The reset and the three frames move the lift away from the saved state, so that the checks
    // below can pass only through the restore.
    p->Reset();
    frames(3);
    restore(p, bytes);
    frame();  // the pending position becomes current
    EXPECT_EQ(p->m_nDirection, direction);
    EXPECT_EQ(p->m_nSegmentCursor, cursor);
    EXPECT_EQ(p->m_nLiftState, state);
    EXPECT_NEAR(p->m_vTarget[0], 400.0f, 1e-3f);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(p->m_vTarget[k], target[k]);
    // One frame has run since the restore, so the lift is one step of 50 past the saved place, in
    // the direction it was saved with.
    EXPECT_NEAR(at(p)[0], place[0] + (direction == LIFT_FORWARD ? 50.0f : -50.0f), 1.0f);
  }
}

TEST_F(LiftTest, ABackwardCursorBeyondThePathIsRefusedAndTheLiftResets) {
  loadLifts({plainLift("Lift", run(kSpeed, 3, 0))});
  CPropLiftPlatform* p = lift("Lift");
  frames(25);
  ASSERT_EQ(p->m_nDirection, LIFT_BACKWARD);
  // The path has segments 0 and 1, so 2 is the first cursor out of range. 0x7FFFFFFF is the
  // largest int32_t, where a range check that adds one would overflow.
  for (int32_t cursor : {2, 9, 0x7FFFFFFF}) {
    SCOPED_TRACE(cursor);
    p->m_nSegmentCursor = cursor;
    p->m_nDirection = LIFT_BACKWARD;
    p->m_nLiftState = LIFT_MOVING;
    // The save is made from a lift whose cursor has been spoiled by hand, so the record itself
    // holds the bad value and the refusal has to come from the restore.
    const std::vector<uint8_t> bytes = save(p);
    const std::string log = LogOf([&] { restore(p, bytes); });
    EXPECT_NE(log.find("CPropLiftPlatform: ERROR"), std::string::npos) << log;
    EXPECT_EQ(p->m_nLiftState, LIFT_INITIALISE);
    // The refused record leaves the lift at its start and not half restored: the cursor is 0 again
    // and the state is the one before setting off.
    EXPECT_EQ(p->m_nSegmentCursor, 0);
    frame();
    EXPECT_EQ(p->m_nSegmentCursor, 1);  // set off again from segment 0
  }
}

TEST(LoopingLiftController, IsADataTableThatNoScriptCanMake) {
  CLoopingLiftController controller;
  EXPECT_EQ(controller.type, FNODETYPE_DATATABLE);
  // No factory is registered under the class's name, so a lookup by name finds nothing to make one
  // with. The name is hashed as written here, not in lower case like the path names.
  EXPECT_EQ(fFindRegisteredNodeFactory(bkStringCRC("CLoopingLiftController", 0)), nullptr);
}
