// The camera base: its target node or bone, the look-at tracker's rates and the power
// rule's table, the locked transform, the alternate frame rate and the shake.
#include <cmath>

#include "framework/CFActorResource.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "world/simulation_rays.h"
#include "tests/cameras/camera_fixture.h"

namespace {
void translation(float m[4][4], float x, float y, float z) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
  m[3][0] = x, m[3][1] = y, m[3][2] = z;
}

struct CameraBase : CameraWorldTest {
  void SetUp() override {
    CameraWorldTest::SetUp();
    PowLookUpTablesInit();
    target = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    target->currentTransform = bkNew(0x100D) CFTransform(0u);
    sector->AttachSiblingNode(target, nullptr);
  }
  /// A tracking camera at (0, 0, 500) looking at the target at the origin, made current.
  CCameraBase* tracker(float rate) {
    CCameraBase* c = camera([](TECCameraBaseParameters& s) { s.trackTarget = 1; })->m_pxCamera;
    c->SetTarget(target);
    c->m_fRotationTrackingRate = rate;
    c->m_afWorkingPosition[2] = 500.0f;
    c->m_unCameraFlags |= CAMERABASE_CURRENT;
    return c;
  }
  static float angleBetween(const float* a, const float* b) {
    const float d = std::fabs(a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]);
    return 2.0f * std::acos(d > 1.0f ? 1.0f : d);
  }
  CFWorldNode* target = nullptr;
};

TEST_F(CameraBase, SetTargetOfNullOrTheTargetChangesNothing) {
  CCameraBase* c = camera()->m_pxCamera;
  c->SetTarget(nullptr);
  EXPECT_EQ(c->m_pxTarget, nullptr);
  EXPECT_EQ(c->m_unCameraFlags & CAMERABASE_TARGETISNODE, 0u);
  c->SetTarget(target);
  EXPECT_EQ(c->m_pxTarget, target);
  EXPECT_EQ(c->m_pfTargetPosition, target->currentTransform->position);
  const float own[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  c->m_pfTargetPosition = own;  // a kind's own point stays when the same target is set again
  c->SetTarget(target);
  EXPECT_EQ(c->m_pfTargetPosition, own);
  c->SetTarget(nullptr);
  EXPECT_EQ(c->m_pxTarget, target);
}

TEST_F(CameraBase, RateOneFacesTheTargetAtOnceAndRateZeroNever) {
  for (float rate : {1.0f, 0.0f, 1.5f, -0.5f}) {
    SCOPED_TRACE(rate);
    CCameraBase* c = tracker(rate);
    c->Update(1.0f);
    const float turned = angleBetween(c->m_afCurrentTrackingRotation, c->m_afDesiredTrackingRotation);
    const float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Rates outside 0 to 1 read the table's ends: above 1 turns at once, below 0 never.
    if (rate >= 1.0f) {
      EXPECT_LT(turned, 1e-3f);
    } else {
      EXPECT_LT(angleBetween(c->m_afCurrentTrackingRotation, identity), 1e-6f);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c->transform->rotation[k], c->m_afCurrentTrackingRotation[k]);
  }
}

TEST_F(CameraBase, AtWeightOneTheEaseIsTheRateToTheTablesStep) {
  for (float rate : {0.0f, 0.005f, 0.08f, 0.1f, 0.25f, 0.8f, 1.0f}) EXPECT_NEAR(gCameraEase(rate, 1.0f), rate, 1e-3f);
  EXPECT_EQ(gCameraEase(0.1f, 1.0f), 1.0f - g_powLookUpTables[9][900]);
  EXPECT_NEAR(gCameraEase(0.1f, 3.0f), 1.0f - std::pow(0.9f, 3.0f), 1e-6f);  // beyond the tables: the power
  EXPECT_EQ(gCameraEase(std::nanf(""), 1.0f), 1.0f);
  // Rates from classes and scripts outside 0 to 1 read the table's ends.
  EXPECT_EQ(gCameraEase(2.0f, 1.0f), 1.0f - g_powLookUpTables[9][0]);
  EXPECT_EQ(gCameraEase(-0.5f, 1.0f), 1.0f - g_powLookUpTables[9][1000]);
}

TEST_F(CameraBase, ACameraOnTheTrackedPointKeepsItsRotation) {
  CCameraBase* c = tracker(1.0f);
  c->Update(1.0f);
  float before[4];
  for (int k = 0; k < 4; ++k) before[k] = c->m_afDesiredTrackingRotation[k];
  c->m_afWorkingPosition[2] = 0.0f;  // on the target
  c->Update(1.0f);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c->m_afDesiredTrackingRotation[k], before[k]);
    EXPECT_TRUE(std::isfinite(c->m_afWorkingRotation[k]));
  }
}

// A bone target is tracked at its world position (the actor's world matrix over the bone's); while its actor
// is not loaded the rotation stays; null or the same bone change nothing, and a node target takes over again.
TEST_F(CameraBase, ABoneTargetIsTrackedAtItsWorldPosition) {
  const FEActorHooks saved = feActorHooks;
  feActorHooks.nodeMatrix = [](const _TBActorNodeInstance*, float m[4][4]) { translation(m, 0.0f, 100.0f, 0.0f); };
  feActorHooks.instanceWorldMatrix = [](const _TBActorInstance*, float m[4][4]) {
    translation(m, 300.0f, 0.0f, 0.0f);
  };
  auto* actor = new CFActorResource(0, "figure", 4, 0);
  _TFNodeInstancePtr bone{nullptr, 0, actor, nullptr};

  CCameraBase* c = tracker(1.0f);
  c->SetTargetNodeInstance(nullptr);
  EXPECT_EQ(c->m_pxTarget, target);
  c->SetTargetNodeInstance(&bone);
  EXPECT_EQ(c->m_pxTarget, nullptr);
  EXPECT_EQ(c->m_pxTargetBone, &bone);
  EXPECT_EQ(c->m_unCameraFlags & CAMERABASE_TARGETISNODE, 0u);
  float before[4];
  for (int k = 0; k < 4; ++k) before[k] = c->m_afWorkingRotation[k];
  float p[4];
  EXPECT_EQ(c->TrackedPoint(p), 0);  // not loaded
  c->Update(1.0f);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c->m_afWorkingRotation[k], before[k]);

  // Any instance and node: the hooks are the test's.
  actor->instance = reinterpret_cast<_TBActorInstance*>(&bone);
  bone.node = reinterpret_cast<_TBActorNodeInstance*>(&bone);
  ASSERT_EQ(c->TrackedPoint(p), 1);
  EXPECT_NEAR(p[0], 300.0f, 1e-3f);
  EXPECT_NEAR(p[1], 100.0f, 1e-3f);
  EXPECT_NEAR(p[2], 0.0f, 1e-3f);
  c->Update(1.0f);
  const float at[4] = {300.0f, 100.0f, 0.0f, 1.0f};
  for (int k = 0; k < 4; ++k) target->currentTransform->position[k] = at[k];
  CCameraBase* byNode = tracker(1.0f);
  byNode->Update(1.0f);
  EXPECT_NEAR(std::fabs(bmVanillaQuatDot(c->m_afWorkingRotation, byNode->m_afWorkingRotation)), 1.0f, 1e-5f);
  EXPECT_GT(angleBetween(c->m_afWorkingRotation, before), 0.1f);

  c->SetTarget(target);
  EXPECT_EQ(c->m_pxTarget, target);
  EXPECT_EQ(c->m_pxTargetBone, nullptr);
  EXPECT_NE(c->m_unCameraFlags & CAMERABASE_TARGETISNODE, 0u);
  actor->instance = nullptr;
  actor->Release();
  feActorHooks = saved;
}

TEST_F(CameraBase, ALockedTransformIsNeverWritten) {
  CCameraBase* c = camera([](TECCameraBaseParameters& s) {
                     s.trackTarget = 1;
                     s.externalTransform = 1;
                   })->m_pxCamera;
  c->SetTarget(target);
  c->m_fRotationTrackingRate = 1.0f;
  c->m_afWorkingPosition[2] = 500.0f;
  c->transform->position[0] = 7.0f;
  c->m_unCameraFlags |= CAMERABASE_CURRENT;
  for (int i = 0; i < 3; ++i) c->Update(1.0f);
  c->SetupCamera(0, 1);
  EXPECT_EQ(c->transform->position[0], 7.0f);
  EXPECT_EQ(c->transform->position[2], 0.0f);
  EXPECT_EQ(c->m_afPreviousPosition[2], 0.0f);
}

TEST_F(CameraBase, TheAlternateFrameRateGoesThirtySixtyThirty) {
  CFSystem system;
  CFSystem* saved = feSystem;
  feSystem = &system;
  CCameraBase* c = camera([](TECCameraBaseParameters& s) { s.alternateFrameRate = 1; })->m_pxCamera;
  for (float rate : {30.0f, 60.0f, 30.0f, 60.0f}) {
    c->Update(1.0f);
    EXPECT_EQ(system.frameRates[0], rate);
  }
  feSystem = saved;
}

TEST_F(CameraBase, TheShakeMovesTheOwnerNodeAndRunsDown) {
  CCameraBaseNode* n = camera();
  CCameraBase* c = n->m_pxCamera;
  c->m_fShakeAmplitude = 10.0f;
  c->m_fShakeTimeLeft = 0.5f;
  c->m_unCameraFlags |= CAMERABASE_CURRENT;
  bHoldRand = 1;
  c->Update(1.0f);
  EXPECT_NEAR(c->m_fShakeTimeLeft, 0.5f - 1.0f / 60.0f, 1e-6f);
  // The camera follows the node's transform: the draws land on top of the working position.
  bHoldRand = 1;
  const int r1 = bkRandomDraw(), r2 = bkRandomDraw(), r3 = bkRandomDraw();
  EXPECT_NEAR(n->currentTransform->position[0], 10.0f * 0.5f * float(r3) / 32767.0f, 1e-4f);
  EXPECT_NEAR(n->currentTransform->position[1], 10.0f * 0.5f * float(r2) / 32767.0f, 1e-4f);
  EXPECT_NEAR(n->currentTransform->position[2], 10.0f * 0.5f * float(r1) / 32767.0f, 1e-4f);
}
struct TGround {
  float altitude;       // of the target above the floor at y = 0
  float startRate;      // the vertical rate before the frame
  float wantHeight;     // the tracked height the snapped reference gives
  float wantRate;
};
const TGround kGround[] = {
    {50.0f, 0.1f, 0.0f, 0.1f},                             // below 110: the ground
    {5.0f, 0.1f, 0.0f, 0.1f},
    {200.0f, 0.1f, 90.0f, 0.1f + 0.25f * 0.1f * 90.0f / 190.0f},  // 110 under the target, the rate a quarter up
    {400.0f, 0.1f, 290.0f, 0.125f},                        // above 300: toward 0.2 by a quarter
    {400.0f, 0.2f, 290.0f, 0.2f},
    {50.0f, 0.2f, 0.0f, 0.1f},                             // back down at once
};

// A floor at y = 0 out to 5,000 from the origin, in every simulation asked.
int floorAtZero(_TBSimulation*, float* start, float* ray, TFSectorRayTestParams* p, TBSimRayTestCallback, void*) {
  EXPECT_EQ(p->flags, 0x107u);
  const float end = start[1] + ray[1];
  if (std::fabs(start[0]) > 5000.0f || start[1] < 0.0f || end > 0.0f) return 0;
  p->result->time = start[1] / (start[1] - end);
  for (int i = 0; i < 3; ++i) p->result->point[i] = start[i] + p->result->time * ray[i];
  p->result->point[3] = 1.0f;
  return 1;
}
const TFSimulationRayServices kFloor = {
    floorAtZero, nullptr, [](_TBCollision* r) { return &r->time; },
    [](const _TBCollision* r) { return static_cast<const float*>(r->point); }};

TEST_F(CameraBase, GroundFollowingTracksTheFloorUnderTheTarget) {
  const TFSimulationRayServices* saved = fSimulationRayServices;
  frSetSimulationRayServices(&kFloor);
  for (const TGround& g : kGround) {
    SCOPED_TRACE(g.altitude);
    CCameraBase* c = tracker(1.0f);
    c->SetWorld(game);
    c->m_unCameraFlags |= CAMERABASE_GROUNDFOLLOWING;
    c->m_fVerticalTrackingRate = g.startRate;
    target->currentTransform->position[1] = g.altitude;
    c->TrackTarget(1.0f, 1);
    EXPECT_NEAR(c->m_fTargetAltitude, g.altitude, 0.05f);
    EXPECT_NEAR(c->m_afCurrentVerticalReference[1], g.wantHeight, 0.05f);
    EXPECT_NEAR(c->m_fVerticalTrackingRate, g.wantRate, 1e-4f);
  }
  // Without a floor under it the altitude says so.
  target->currentTransform->position[0] = 9000.0f;
  CCameraBase* c = tracker(1.0f);
  c->SetWorld(game);
  c->m_unCameraFlags |= CAMERABASE_GROUNDFOLLOWING;
  c->TrackTarget(1.0f, 1);
  EXPECT_EQ(c->m_fTargetAltitude, -1000000.0f);
  frSetSimulationRayServices(saved);
}
}  // namespace
