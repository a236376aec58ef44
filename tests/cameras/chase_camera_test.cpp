// The chase camera: the swing behind a still target, the class's checked
// values, sight lost and too far, resets that glide or place or cannot, the
// zoom after a collision, the slide along a wall, and the hints.
#include <cmath>

#include "kernel/maths/angle.h"
#include "tests/cameras/chase_fixture.h"

namespace {
using chase::kPi;
using player_world::wall;
using chase::ring;
using Chase = chase::ChaseTest;

TEST_F(Chase, AStillTargetIsSwungBehindAfterOneAndAHalfSeconds) {
  CChaseCamera* c = chase();
  EXPECT_NEAR(c->m_fCurrentYaw, 0.0f, 1e-4f);
  EXPECT_NEAR(distance(c->m_afCurrentPosition, c->m_afRawTracking), 425.0f, 2.0f);
  target->currentTransform->position[0] = 5.0f;  // a step, then still
  frames(c, 1);
  EXPECT_EQ(c->m_fStillTime, 1.5f);
  turnTarget(kPi / 2.0f);
  frames(c, 85);
  EXPECT_EQ(c->m_fYawRateDefault, c->m_fBaseYawRate);  // still waiting
  frames(c, 10);
  EXPECT_GT(c->m_fYawRateDefault, 0.0f);
  EXPECT_LT(c->m_fYawRateDefault, 0.03f * 0.2f);  // the ramp has only begun
  frames(c, 60);
  EXPECT_FLOAT_EQ(c->m_fYawRateDefault, 0.03f);  // 0.85 s later
  frames(c, 300);
  EXPECT_LT(std::fabs(bmVanillaFindShortestAngleSigned(c->m_fCurrentYaw, kPi / 2.0f)), 0.05f);
}

TEST_F(Chase, ForceRotateBehindRampsTowardAQuarterWithoutTheWait) {
  CChaseCamera* c = chase();
  target->currentTransform->position[0] = 5.0f;
  frames(c, 1);
  turnTarget(kPi);
  frames(c, 1);
  EXPECT_EQ(c->m_fYawRateDefault, c->m_fBaseYawRate);
  c->ForceRotateBehind();
  frames(c, 1);
  EXPECT_NEAR(c->m_fYawRateDefault, 0.25f * (1.0f / 60.0f) / 0.85f, 1e-5f);
  EXPECT_EQ(c->m_unChaseFlags & CHASE_ROTATEBEHINDFORCED, 0u);
}

struct TBadValue {
  float distance, defaultPitch, lookAt;
  float wantDistance, wantPitch, wantLookAt;
};
constexpr float kInf = INFINITY;
const TBadValue kBadValues[] = {
    {300.0f, -10.0f, 50.0f, 300.0f, 6.1086526f, 50.0f},
    {0.0f, NAN, NAN, 425.0f, 5.8904862f, 100.0f},
    {-5.0f, kInf, 20.0f, 425.0f, 5.8904862f, 20.0f},
    {NAN, -22.5f, kInf, 425.0f, 5.8904862f, 100.0f},
    {kInf, -22.5f, 100.0f, 425.0f, 5.8904862f, 100.0f},
};

TEST_F(Chase, TheClassValuesAreCheckedAtFixUp) {
  for (const TBadValue& v : kBadValues) {
    SCOPED_TRACE(v.distance);
    CChaseCamera* c = nullptr;
    const std::string log = LogOf([&] {
      c = static_cast<CChaseCamera*>(camera<CChaseCameraNode>(
                                         [&](TECCameraBaseParameters& s) {
                                           auto& chase = reinterpret_cast<TECChaseCameraParameters&>(s);
                                           chase.distance = v.distance;
                                           chase.defaultPitch = v.defaultPitch;
                                           chase.lookAtHeight = v.lookAt;
                                         },
                                         &fChaseCameraDescriptor)
                                         ->m_pxCamera);
    });
    // Every bad value is logged; good ones are not.
    const bool bad = v.wantDistance != v.distance || !std::isfinite(v.defaultPitch) || !std::isfinite(v.lookAt);
    EXPECT_EQ(log.find("CChaseCameraNode: ERROR - ") != std::string::npos, bad) << log;
    EXPECT_EQ(c->m_fBaseDistance, v.wantDistance);
    EXPECT_NEAR(c->m_fDefaultPitch, v.wantPitch, 1e-5f);
    EXPECT_EQ(c->m_fTargetHeightOffset, v.wantLookAt);
    EXPECT_NE(c->m_unChaseFlags & CHASE_ALWAYSROTATEBEHIND, 0u);
  }
}

TEST_F(Chase, SightLostForEightyFramesResetsAndTooFarResetsAtOnce) {
  CChaseCamera* c = chase(ring(100.0f));  // no clear angle out of the ring: placed by hand
  const float outside[4] = {0.0f, 162.0f, 392.0f, 1.0f};
  for (int k = 0; k < 4; ++k)
    c->m_afCurrentPosition[k] = c->m_afIdealPosition[k] = c->m_afPreviousIdealPosition[k] = outside[k];
  // Held within a hair of behind, so that the swing away from the walls cannot find a gap.
  c->m_fYawLimitHigh = c->m_fPitchLimitHigh = 0.02f;
  c->m_fYawLimitLow = c->m_fPitchLimitLow = -0.02f;
  frames(c, 1);
  ASSERT_NE(c->m_unChaseFlags & CHASE_LOSLOST, 0u);
  frames(c, 78);
  EXPECT_EQ(c->m_fLosLostTime, 79.0f);
  frames(c, 1);
  EXPECT_EQ(c->m_fLosLostTime, 0.0f);  // reset with the present direction
  build({});
  c = chase();
  for (int k = 0; k < 3; ++k) c->m_afIdealPosition[k] = c->m_afCurrentPosition[k] = 2000.0f;
  frames(c, 1);
  EXPECT_LT(distance(c->m_afIdealPosition, c->m_afRawTracking), 1.1f * 425.0f);  // from 3,464 away
}

TEST_F(Chase, StraightAboveTheTargetTheSideRaysStillStandApart) {
  CChaseCamera* c = chase({wall("Ledge", -80, 330, 0, 20, 20, 20)});  // in the way of the left ray only
  const float above[4] = {0.0f, 500.0f, 0.0f, 1.0f};
  for (int k = 0; k < 4; ++k) c->m_afCurrentPosition[k] = above[k];
  c->m_fCurrentYaw = 0.0f;
  c->CheckCameraLOS(1.0f);
  EXPECT_EQ(c->m_nAvoidState, 2);
  EXPECT_NE(c->m_unChaseFlags & CHASE_BLOCKEDLEFT, 0u);
  EXPECT_EQ(c->m_unChaseFlags & CHASE_LOSLOST, 0u);
}

TEST_F(Chase, ResetFourGlidesResetThreePlaces) {
  CChaseCamera* c = chase();
  const float before[4] = {c->m_afCurrentPosition[0], c->m_afCurrentPosition[1], c->m_afCurrentPosition[2], 1.0f};
  c->Reset(CCameraBase::RESET_GLIDE, kPi);  // the ideal is placed in front; the camera has only set off
  EXPECT_GT(distance(c->m_afCurrentPosition, c->m_afIdealPosition), 0.8f * distance(before, c->m_afIdealPosition));
  EXPECT_GT(c->m_afIdealPosition[2], -440.0f);
  EXPECT_LT(c->m_afIdealPosition[2], -380.0f);
  c->Reset(CCameraBase::RESET_PLACE, kPi / 2.0f);
  EXPECT_LT(distance(c->m_afCurrentPosition, c->m_afIdealPosition), 20.0f);
  EXPECT_GT(c->m_afCurrentPosition[0], 380.0f);
}

TEST_F(Chase, WithoutAClearAngleOrRoomTheCameraStaysWhereItIs) {
  CChaseCamera* c = chase(ring(60.0f));
  float before[4];
  for (int k = 0; k < 4; ++k) before[k] = c->m_afCurrentPosition[k];
  c->Reset(CCameraBase::RESET_PLACE, 1.0f);
  EXPECT_EQ(distance(before, c->m_afCurrentPosition), 0.0f);
  EXPECT_EQ(c->m_unChaseFlags & CHASE_NOGOODRESETANGLE, 0u);
}

TEST_F(Chase, AfterACollisionTheZoomHoldsThenEasesBackWhileTheTargetMoves) {
  CChaseCamera* c = chase();
  c->m_fZoomFactor = 0.6f;
  c->m_fCollisionZoomHoldTime = 1.5f;
  for (int k = 0; k < 4; ++k) c->m_afPreviousIdealPosition[k] = c->m_afIdealPosition[k];
  c->UpdateCameraCollision(1.0f);
  EXPECT_EQ(c->m_fZoomFactor, 0.6f);  // neither moving nor steering: the hold does not run
  c->m_unChaseFlags |= CHASE_TARGETMOVING;
  for (int i = 0; i < 89; ++i) c->UpdateCameraCollision(1.0f);
  EXPECT_EQ(c->m_fZoomFactor, 0.6f);
  for (int i = 0; i < 11; ++i) c->UpdateCameraCollision(1.0f);
  EXPECT_GT(c->m_fZoomFactor, 0.6f);
  EXPECT_LE(c->m_fZoomFactor, 0.6f + 10 * 0.005f + 1e-5f);
  for (int i = 0; i < 200; ++i) c->UpdateCameraCollision(1.0f);
  EXPECT_EQ(c->m_fZoomFactor, 1.0f);
}

TEST_F(Chase, ASlideAlongAWallSettlesAFifthInFrontOfIt) {
  CChaseCamera* c = chase({wall("Wall", 0, 0, 600, 2000, 2000, 100)});
  const float r = c->SweepRadius();
  float start[4] = {0.0f, 100.0f, 300.0f, 1.0f};
  float move[4] = {50.0f, 0.0f, 400.0f, 0.0f};
  float end[4], normal[4], fallback[4], contact[4];
  ASSERT_EQ(c->CheckForAndResolveCollisions(start, move, end, normal, fallback, contact), 1);
  const float face = contact[2];
  EXPECT_NEAR(normal[2], -1.0f, 1e-4f);
  EXPECT_NEAR(face - end[2], r + 0.2f, 0.01f);
  EXPECT_NEAR(end[0], 50.0f, 0.01f);  // the slide keeps the move along the wall
  EXPECT_NEAR(face - fallback[2], r + 0.2f, 0.01f);
  // The camera's own sweeps stop at the same place.
  for (int k = 0; k < 4; ++k) {
    c->m_afPreviousIdealPosition[k] = start[k];
    c->m_afIdealPosition[k] = start[k] + move[k];
  }
  c->UpdateCameraCollision(1.0f);
  EXPECT_NE(c->m_unChaseFlags & CHASE_COLLIDED, 0u);
  EXPECT_NEAR(face - c->m_afIdealPosition[2], r + 0.2f, 0.01f);
}

TEST_F(Chase, HintsTurnTheCameraAtTheirRates) {
  CChaseCamera* c = chase();
  auto* node = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
  node->currentTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
  sector->AttachSiblingNode(node, nullptr);
  float* q = node->currentTransform->rotation;
  CCameraHintInfo hint;
  hint.faceNode = 1;
  hint.hintNode = node;
  struct {
    int speed;
    float pitchRate, yawRate;
  } speeds[] = {{0, 0.05f, 0.005f}, {1, 0.025f, 0.025f}, {2, 0.25f, 0.25f}, {3, 0.8f, 0.8f}, {5, 0.025f, 0.025f}};
  for (const auto& s : speeds) {
    hint.turnSpeed = s.speed;
    c->RequestHint(&hint);
    EXPECT_EQ(c->m_fHintPitchRate, s.pitchRate);
    EXPECT_EQ(c->m_fHintYawRate, s.yawRate);
  }
  // A quarter turn about y gives a hint yaw of π minus that yaw; a turn about x its angle as the pitch.
  q[1] = std::sin(kPi / 4.0f);
  q[3] = std::cos(kPi / 4.0f);
  c->RequestHint(&hint);
  EXPECT_NEAR(c->m_fHintYaw, kPi - kPi / 2.0f, 1e-5f);
  EXPECT_NEAR(c->m_fHintPitch, 0.0f, 1e-6f);
  q[1] = 0.0f;
  q[0] = std::sin(0.3f / 2.0f);
  q[3] = std::cos(0.3f / 2.0f);
  c->RequestHint(&hint);
  EXPECT_NEAR(c->m_fHintPitch, 0.3f, 1e-5f);
  // The distance holds for the frames the hint is asked for; steering 4 marks the hint as steered.
  hint.setDistance = 1;
  hint.distance = 160.0f;
  hint.steering = 4;
  c->RequestHint(&hint);
  c->m_unChaseFlags |= CHASE_MANUALLEFT;
  c->UpdateHintInfo();
  EXPECT_EQ(c->m_fCurrentDistance, 160.0f);
  EXPECT_EQ(c->m_fDesiredPitch, c->m_fHintPitch);
  EXPECT_NE(c->m_unChaseFlags & CHASE_HINTSTEERED, 0u);
  c->ResetHintInfo();
  EXPECT_EQ(c->m_fCurrentDistance, 425.0f);
  EXPECT_EQ(c->m_boHintActive, 0);
  c->RequestHint(nullptr);
  EXPECT_EQ(c->m_boHintActive, 0);
}
}  // namespace
