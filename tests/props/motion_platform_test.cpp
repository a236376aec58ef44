// The motion-vector platform's runs (on and on, out and back with pauses,
// stopping at the end of a run until sent on, the overshoot carried into
// the next run, the eased curve, a turning run, a run of no length) and its
// save record taken during a pause; the rotating platform's spin and what
// its riders get; the see-saw pair's sinking, grace, return and limits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/entityclasses/props/CECLiftPlatformClasses.h"
#include "game/props/CPropMotionVectorPlatform.h"
#include "game/props/CPropRotatingPlatform.h"
#include "game/props/CPropSeeSawPlatform.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "tests/props/platform_fixture.h"

namespace {
using platforms::PlatformTest;
using MotionEdit = std::function<void(TECMotionVectorPlatformParameters&)>;

tools::WorldNode motionNode(const char* name, const MotionEdit& edit, float x = 0.0f) {
  return platforms::platformNode(
      name, "CPropMotionVectorPlatform",
      platforms::classRecord<TECMotionVectorPlatformParameters>(fMotionVectorPlatformDescriptor, edit), x);
}

// The run modes as the tests use them: 0 starts each run where the last one ended, 1 turns round
// after each run, and 2 takes the way out and the way back as one, so that a stop comes only after
// the return. The values are captured by copy because the edit is applied after this call has
// returned.
MotionEdit along(float dx, float duration, int32_t runMode, float pause = 0.0f, uint8_t stop = 0, uint8_t ease = 0) {
  return [=](TECMotionVectorPlatformParameters& s) {
    s.translate = 1;
    s.motionVector[0] = dx;
    s.runDuration = duration;
    s.runMode = runMode;
    s.pauseBetweenRuns = pause;
    s.stopAtEndOfRun = stop;
    s.easeInOut = ease;
  };
}

struct MotionTest : PlatformTest {
  CPropMotionVectorPlatform* mv(const char* name) { return static_cast<CPropMotionVectorPlatform*>(object(name)); }
  static float x(CFWorldNode* n) { return n->currentTransform->position[0]; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
};
}  // namespace

TEST_F(MotionTest, RunModesPausesAndStops) {
  struct Case {
    const char* what;
    MotionEdit edit;
    // The counts run on from the start of the case, so the loop below advances only by the
    // difference to the last one. For the pausing case a run is 60 frames and a pause 120: out by
    // 60, waiting until 180, back by 240, waiting until 360, out again by 420. The samples at 245
    // and 430 leave a few frames for the changes of phase.
    std::vector<std::pair<int, float>> at;  // frame count so far, x then
  } cases[] = {
      {"on and on", along(100.0f, 1.0f, 0), {{60, 100.0f}, {120, 200.0f}, {180, 300.0f}}},
      {"out, pause, back, pause", along(100.0f, 1.0f, 1, 2.0f),
       {{60, 100.0f}, {150, 100.0f}, {180, 100.0f}, {245, 0.0f}, {300, 0.0f}, {430, 100.0f}}},
      {"out and back, then stop", along(100.0f, 1.0f, 2, 0.0f, 1), {{60, 100.0f}, {121, 0.0f}, {400, 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadPlatforms({motionNode("MV", c.edit)});
    CPropMotionVectorPlatform* p = mv("MV");
    int done = 0;
    for (const auto& [frame, expected] : c.at) {
      frames(frame - done);
      done = frame;
      EXPECT_NEAR(x(p), expected, 0.01f) << frame;
    }
  }
}

TEST_F(MotionTest, AStoppedPlatformReportsAndIsSentOnByTheScript) {
  loadPlatforms({motionNode("MV", along(100.0f, 1.0f, 2, 0.0f, 1))});
  CPropMotionVectorPlatform* p = mv("MV");
  CFIsVectorPlatformAtEndOfRun ask;
  ask.parameters.node.node = p;
  frames(60);
  EXPECT_EQ(IsVectorPlatformAtEndOfRun(&ask), 0);  // one run is not yet its end
  // The way back takes 60 frames and two are spare. Only then are both runs counted, and the count
  // is back at 0, ready for the next pair.
  frames(62);
  EXPECT_EQ(IsVectorPlatformAtEndOfRun(&ask), 1);
  EXPECT_EQ(p->m_nRunCount, 0);
  frames(60);
  EXPECT_NEAR(x(p), 0.0f, 1e-3f);
  CFContinueVectorPlatformMovement go;
  go.parameters.node.node = p;
  // The answer changes at once, with no frame in between, and the start sound is asked for in the
  // same call.
  ContinueVectorPlatformMovement(&go);
  EXPECT_EQ(IsVectorPlatformAtEndOfRun(&ask), 0);
  EXPECT_EQ(p->m_bStartSoundRequest, 1);
  float farthest = 0.0f;
  // The farthest point is kept because the platform reaches 100 around frame 60 and is already on
  // its way back when the loop ends.
  for (int f = 0; f < 62; ++f) {
    frame();
    farthest = std::fmax(farthest, x(p));
  }
  EXPECT_FLOAT_EQ(farthest, 100.0f);  // out again, then back
  frames(62);
  EXPECT_NEAR(x(p), 0.0f, 0.01f);
  EXPECT_EQ(IsVectorPlatformAtEndOfRun(&ask), 1);
}

TEST_F(MotionTest, AnOvershootEndsOnTargetAndIsCarriedUnlessAPauseFollows) {
  for (float pause : {0.0f, 1.0f}) {
    SCOPED_TRACE(pause);
    // A run of 30.5 frames cannot end on a frame boundary. Frame 31 passes its end by half a
    // frame, which is either kept as carry time or, when a pause follows, dropped.
    loadPlatforms({motionNode("MV", along(60.0f, 30.5f / 60.0f, 0, pause))});
    CPropMotionVectorPlatform* p = mv("MV");
    frames(31);
    EXPECT_FLOAT_EQ(x(p), 60.0f);  // exactly on target, not a half frame past it
    EXPECT_NEAR(p->m_fCarryTime, pause > 0.0f ? 0.0f : 0.5f / 60.0f, 1e-5f);
    if (pause == 0.0f) {
      frame();
      // The next frame adds its own length to the half frame carried, so the second run is 1.5
      // frames old: 60 + 60 × 1.5 / 30.5 is about 62.95. Without the carry it would be about
      // 61.97.
      EXPECT_NEAR(x(p), 60.0f + 60.0f * (1.5f / 30.5f), 1e-3f);  // the next run starts half a frame in
    }
  }
}

TEST_F(MotionTest, AnEasedRunStartsAndEndsAtRestAndIsHalfWayAtHalfTime) {
  loadPlatforms({motionNode("MV", along(100.0f, 1.0f, 0, 0.0f, 0, 1))});
  CPropMotionVectorPlatform* p = mv("MV");
  frame();
  const float first = x(p);
  // The first step of the cosine curve is about 0.07, where an even run would already have moved
  // 1.67.
  EXPECT_LT(first, 0.1f);  // 100 (1 - cos(π/60)) / 2
  frames(29);
  EXPECT_NEAR(x(p), 50.0f, 0.01f);
  const float before = x(p);
  frame();
  EXPECT_GT(x(p) - before, 2.5f);  // fastest in the middle: π/2 × 100 / 60
  // This brings the count to 59 frames (1 + 29 + 1 + 28), so the step measured next is the last of
  // the run. It must be as small as the first and still land on 100.
  frames(28);
  const float late = x(p);
  frame();
  EXPECT_LT(x(p) - late, 0.1f);
  EXPECT_FLOAT_EQ(x(p), 100.0f);
}

TEST_F(MotionTest, ATurningRunEndsExactlyOnItsOrientation) {
  loadPlatforms({motionNode("MV", [](TECMotionVectorPlatformParameters& s) {
    s.rotate = 1;
    s.rotation[1] = 90.0f;
    s.runDuration = 0.5f;
    s.runMode = 1;
    s.pauseBetweenRuns = 1.0f;
  })});
  CPropMotionVectorPlatform* p = mv("MV");
  frames(30);
  float target[4];
  bmVanillaEulerToQuatXYZ(target, 0.0f, 90.0f * 0.017453292f, 0.0f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(p->currentTransform->rotation[k], target[k]) << k;
    // The node and its body are compared separately, since both must be set to the final
    // orientation rather than left where turning by steps put them.
    EXPECT_FLOAT_EQ(p->body->orientation[k], target[k]) << k;
  }
  // A spin left on the body would keep turning it during the pause.
  EXPECT_FLOAT_EQ(p->body->angularVelocity[1], 0.0f);
  frames(30);
  EXPECT_EQ(p->m_nRunPhase, MVPLATFORM_PAUSING);
  // The run takes 30 frames, the pause 60 and the way back 30, so 121 frames in all end one frame
  // after the return. The absolute value is taken because a quaternion and its negative are the
  // same orientation, and w of 1 or -1 both mean no turn.
  frames(61);
  EXPECT_NEAR(std::fabs(p->currentTransform->rotation[3]), 1.0f, 1e-5f);  // turned back
}

TEST_F(MotionTest, ARunOfNoLengthEndsAtOnceOnItsTarget) {
  // With no length to divide by, each frame completes one run of 10, so three frames give 30. The
  // elapsed time must not become NaN, and nothing may be carried over although the whole frame
  // lies past the end of the run.
  for (float duration : {0.0f, -1.0f}) {
    SCOPED_TRACE(duration);
    loadPlatforms({motionNode("MV", along(10.0f, duration, 0))});
    CPropMotionVectorPlatform* p = mv("MV");
    frames(3);
    EXPECT_FLOAT_EQ(x(p), 30.0f);
    EXPECT_FALSE(std::isnan(p->m_fRunElapsed));
    EXPECT_FLOAT_EQ(p->m_fCarryTime, 0.0f);
  }
}

TEST_F(MotionTest, ASaveDuringAPauseContinuesThePause) {
  loadPlatforms({motionNode("MV", along(100.0f, 1.0f, 1, 2.0f))});
  CPropMotionVectorPlatform* p = mv("MV");
  // 60 frames of running and 31 of the 120 pausing leave about 89 frames, or 1.48 seconds, on the
  // timer.
  frames(91);
  ASSERT_EQ(p->m_nRunPhase, MVPLATFORM_PAUSING);
  const float left = p->m_fPauseTimer;
  EXPECT_NEAR(left, 1.5f, 0.02f);
  const std::vector<uint8_t> bytes = save(p);
  // 100 frames outlast what is left of the pause, so the platform is running again and the restore
  // has a changed phase and timer to put back.
  frames(100);
  EXPECT_NE(p->m_nRunPhase, MVPLATFORM_PAUSING);
  restore(p, bytes);
  EXPECT_EQ(p->m_nRunPhase, MVPLATFORM_PAUSING);
  EXPECT_FLOAT_EQ(p->m_fPauseTimer, left);
  // The direction is still forward during the pause, and the run start is still 0 rather than the
  // 100 where the platform stands. Both have to come back with the record for the way back to be
  // right.
  EXPECT_EQ(p->m_nDirection, MVPLATFORM_FORWARD);
  EXPECT_NEAR(p->m_vRunStartPosition[0], 0.0f, 0.1f);
  EXPECT_NE(p->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
}

// ---- Rotating platforms.

namespace {
tools::WorldNode rotatingNode(const char* name, float x, float y, float z) {
  return platforms::platformNode(name, "CPropRotatingPlatform",
                                 platforms::classRecord<TECRotatingPlatformParameters>(
                                     fRotatingPlatformDescriptor,
                                     [=](TECRotatingPlatformParameters& s) {
                                       s.spinRateX = x;
                                       s.spinRateY = y;
                                       s.spinRateZ = z;
                                     }),
                                 0.0f);
}
// Returns only the turn about Y, in radians; null is passed for the two angles that are not
// wanted.
float yaw(const float* q) {
  float y = 0.0f;
  bmVanillaQuatToEulerZXY(q, nullptr, &y, nullptr);
  return y;
}
}  // namespace

TEST_F(MotionTest, NoRatesSetNoSpin) {
  loadPlatforms({rotatingNode("Still", 0.0f, 0.0f, 0.0f)});
  auto* p = static_cast<CPropRotatingPlatform*>(object("Still"));
  EXPECT_EQ(p->m_bTiltAllowed, 0);
  // With all rates at 0 the platform must not write a spin at all, not even one of 0, or this
  // value would be lost. The node does not turn either.
  p->body->angularVelocity[1] = 0.5f;  // set by no one but the test: never overwritten
  frames(10);
  EXPECT_FLOAT_EQ(p->body->angularVelocity[1], 0.5f);
  EXPECT_FLOAT_EQ(p->currentTransform->rotation[3], 1.0f);
}

TEST_F(MotionTest, ARiderTurnsWithinAFullTurnAndIsSweptAsThePlatformTurns) {
  loadPlatforms({rotatingNode("Spin", 0.0f, 200.0f, 0.0f)});
  auto* p = static_cast<CPropRotatingPlatform*>(object("Spin"));
  frame();
  // This sets the reference that GetOrientation measures from, so it has to come before the 60
  // frames of turning.
  p->InContactInit();
  frames(60);  // 200° in one query
  float turn[4];
  p->GetOrientation(turn);
  const float a = 2.0f * std::atan2(turn[1], turn[3]);
  // Twice the half angle can come out negative, depending on the sign of the quaternion: 200° may
  // show up as -160°. Adding a full turn brings both forms to the same value.
  const float wrapped = a < 0.0f ? a + 6.2831855f : a;
  EXPECT_NEAR(wrapped, 200.0f * 0.017453292f, 0.02f);
  EXPECT_GE(yaw(p->m_qRiderReference), -3.1416f);
  // The rider's velocity is how a point of the platform under it moves.
  CFTransform rider(0u);
  std::memcpy(rider.position, p->currentTransform->position, sizeof rider.position);
  rider.position[0] += 100.0f;
  float v[4];
  // The velocity is compared with the movement over the next single frame, so it has to be read
  // before that frame runs. At 200° a second a frame turns 3.33°, which moves a point 100 units
  // out by about 5.8.
  p->GetVelocity(v, &rider);
  float local[4] = {100.0f, 0.0f, 0.0f, 1.0f};
  const float* q = p->currentTransform->rotation;
  // The conjugate of a unit quaternion is its inverse. It takes the offset out of world space into
  // the platform's own, so that turning it by the old and the new rotation follows one and the
  // same point.
  float conj[4] = {-q[0], -q[1], -q[2], q[3]};
  bmVanillaQuatRotateVector(conj, local);  // the platform's own point under the rider
  float before[4] = {local[0], local[1], local[2], 1.0f};
  bmVanillaQuatRotateVector(q, before);
  frame();
  float after[4] = {local[0], local[1], local[2], 1.0f};
  bmVanillaQuatRotateVector(p->currentTransform->rotation, after);
  EXPECT_NEAR(after[0] - before[0], v[0], 0.2f);  // the chord's second-order share
  EXPECT_NEAR(after[2] - before[2], v[2], 0.05f);
  // This keeps the two comparisons above from passing on a platform that hardly moves.
  EXPECT_GT(std::fabs(v[2]), 3.0f);
  // Off, it keeps still; a reset takes it back to where it started.
  p->SetActiveState(0, 0, 0, 0);
  const float held = yaw(p->currentTransform->rotation);
  frames(5);
  EXPECT_FLOAT_EQ(yaw(p->currentTransform->rotation), held);
  p->Reset();
  frame();
  EXPECT_NEAR(std::fabs(p->currentTransform->rotation[3]), 1.0f, 1e-6f);
}

// ---- See-saws.

namespace {
// At 60 frames a second these values sink the platform 1 unit a frame and bring it back at 0.5.
// The partner is named by the CRC of its name, and 0 stands for none.
tools::WorldNode seeSawNode(const char* name, const char* partner, float x, int8_t startActive = 1) {
  return platforms::platformNode(name, "CPropSeeSawPlatform",
                                 platforms::classRecord<TECSeeSawPlatformParameters>(
                                     fSeeSawPlatformDescriptor,
                                     [=](TECSeeSawPlatformParameters& s) {
                                       s.platform.startActive = startActive;
                                       s.seeSawTravel = 100.0f;
                                       s.sinkSpeed = 60.0f;
                                       s.returnSpeed = 30.0f;
                                       s.partnerPlatform.crc = partner ? bkStringLwrCRC(partner, 0) : 0u;
                                     }),
                                 x);
}

struct SeeSawTest : MotionTest {
  void SetUp() override {
    MotionTest::SetUp();
    loadPlatforms({seeSawNode("A", "B", 0.0f), seeSawNode("B", "A", 1000.0f), seeSawNode("Lone", nullptr, 0.0f, 0)});
    a = static_cast<CPropSeeSawPlatform*>(object("A"));
    b = static_cast<CPropSeeSawPlatform*>(object("B"));
  }
  static float y(CFWorldNode* n) { return n->currentTransform->position[1]; }
  /// One frame with the crate on A or not.
  void step(bool on) {
    if (on) touch(a, 1.0f);
    a->CheckContactWithBody(crate(), nullptr);
    untouch(a);
    frame();
  }
  CPropSeeSawPlatform* a = nullptr;
  CPropSeeSawPlatform* b = nullptr;
};
}  // namespace

TEST_F(SeeSawTest, OneSinksAsFarAsHalfItsTravelAndThePartnerRisesAsFar) {
  EXPECT_EQ(a->m_nSeeSawState, SEESAW_AT_REST);
  EXPECT_EQ(a->m_pPartner, b);
  float lowest = 0.0f, highest = 0.0f;
  // A sinks for 50 frames and is then held at half of its 100 units of travel, though the crate
  // stays on for 120. The partner must mirror it on each frame and not just at the limit. A's
  // state stays at sinking even while it is held.
  for (int f = 0; f < 120; ++f) {
    step(true);
    lowest = std::fmin(lowest, y(a));
    highest = std::fmax(highest, y(b));
    EXPECT_NEAR(y(a), -y(b), 1e-3f) << f;
  }
  EXPECT_FLOAT_EQ(lowest, -50.0f);
  EXPECT_FLOAT_EQ(highest, 50.0f);
  EXPECT_EQ(a->m_nSeeSawState, SEESAW_SINKING);
  EXPECT_EQ(b->m_nSeeSawState, SEESAW_RISING);
}

TEST_F(SeeSawTest, AShortAbsenceKeepsItSinkingALongerOneReturnsBothToRestExactly) {
  for (int f = 0; f < 20; ++f) step(true);
  for (int f = 0; f < 12; ++f) step(false);  // 0.2 s
  step(true);
  EXPECT_EQ(a->m_bPressed, 1);
  EXPECT_EQ(a->m_nSeeSawState, SEESAW_SINKING);
  loadPlatforms({seeSawNode("A", "B", 0.0f), seeSawNode("B", "A", 1000.0f)});
  // The fixture's pointers belong to the earlier load, so they have to be fetched again before
  // stepping.
  a = static_cast<CPropSeeSawPlatform*>(object("A"));
  b = static_cast<CPropSeeSawPlatform*>(object("B"));
  for (int f = 0; f < 20; ++f) step(true);
  // The limits of the grace are tried from both sides: after 14 frames without the crate (0.23 s)
  // A still counts as pressed, and after 18 (0.3 s) it does not.
  for (int f = 0; f < 14; ++f) step(false);
  EXPECT_EQ(a->m_bPressed, 1);
  for (int f = 0; f < 4; ++f) step(false);  // 0.3 s
  EXPECT_EQ(a->m_bPressed, 0);
  EXPECT_EQ(a->m_nSeeSawState, SEESAW_RETURNING);
  EXPECT_EQ(b->m_nSeeSawState, SEESAW_RETURNING);
  // A can have sunk at most 38 units by now, which takes 76 frames at 0.5 each, so 200 is ample.
  // No single step may be larger than that, the last one onto rest included.
  for (int f = 0; f < 200 && a->m_nSeeSawState != SEESAW_AT_REST; ++f) {
    const float before = y(a);
    step(false);
    EXPECT_LE(y(a) - before, 0.5f + 1e-4f);  // 30 a second
  }
  EXPECT_EQ(a->m_nSeeSawState, SEESAW_AT_REST);
  frame();
  EXPECT_FLOAT_EQ(y(a), 0.0f);
  EXPECT_EQ(b->m_nSeeSawState, SEESAW_AT_REST);
  EXPECT_FLOAT_EQ(y(b), 0.0f);
}

TEST_F(SeeSawTest, AnInactiveOrPartnerlessSeeSawStillMoves) {
  auto* lone = static_cast<CPropSeeSawPlatform*>(object("Lone"));
  EXPECT_EQ(lone->m_uPlatformFlags & PLATFORM_ACTIVE, 0u);
  EXPECT_EQ(lone->m_pPartner, nullptr);
  // Setting the state directly leaves contact out of it and shows that the movement itself depends
  // neither on the active flag nor on a partner. Ten frames sink it by 10.
  lone->m_nSeeSawState = SEESAW_SINKING;
  for (int f = 0; f < 10; ++f) frame();
  EXPECT_NEAR(y(lone), -10.0f, 1e-3f);
  lone->m_nSeeSawState = SEESAW_RETURNING;
  // The way back takes 20 frames. The other ten show that it stays at 0 and does not rise beyond
  // it.
  for (int f = 0; f < 30; ++f) frame();
  EXPECT_FLOAT_EQ(y(lone), 0.0f);
  // Pressed with no partner to move.
  touch(lone, 1.0f);
  EXPECT_EQ(lone->CheckContactWithBody(crate(), nullptr), 1);
  // The check has just marked the platform as pressed, and this reset must clear that again.
  EXPECT_EQ(lone->TempFlyingNodeReset(nullptr), 1);
  EXPECT_EQ(lone->m_bPressed, 0);
}
