// The camera node: its record, the camera it makes and hands to the world's
// camera context, the camera following the node's transform after fix-up,
// copies with cameras of their own, and the camera going at shutdown.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "collision/collision.h"
#include "nodes/CECDefaultOrlixCameraClasses.h"
#include "nodes/CECDefaultOrlixSecurityCamera.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeFollowCamera.h"
#include "nodes/CFWorldNodeSecurityCamera.h"
#include "nodes/CFWorldNodeTrackingCamera.h"
#include "kernel/maths/quaternion.h"
#include "world/simulation_rays.h"
#include "tests/world/world_fixture.h"
#include "world/fNodeFactories.h"

namespace {

struct CameraNodeTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("one");
    cameras = bkNew(0x100D) CFCameraContext("CFCameraContext");
    world->SetCameraContext(cameras);
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->SetCameraContext(nullptr);
    cameras->Release();
    WorldTest::TearDown();
  }
  /// A camera node read from its record (a node record placed at the origin, a default advanced record).
  CFWorldNodeCamera* parseCamera(const tools::WorldCameraRecord& r) {
    tools::WorldScriptWriter w;
    tools::WorldNodeRecord node;
    node.transformKind = 1;
    w.node(node).advanced(tools::WorldAdvancedRecord{}).camera(r).integer(99);
    script(w.text());
    auto* c = static_cast<CFWorldNodeCamera*>(fNodeFactories[FNODETYPE_CAMERA][0]());
    sector->AttachSiblingNode(c, nullptr);
    c->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    return c;
  }
  CFWorldSector* sector = nullptr;
  CFCameraContext* cameras = nullptr;
};

TEST_F(CameraNodeTest, RecordMakesACameraInTheContext) {
  tools::WorldCameraRecord r;
  r.fov = 1.0f;
  r.nearClip = 20.0f;
  r.farClip = 9000.0f;
  CFWorldNodeCamera* c = parseCamera(r);
  EXPECT_EQ(c->type, FNODETYPE_CAMERA);
  EXPECT_EQ(c->subType, 0);
  ASSERT_NE(c->camera, nullptr);
  EXPECT_STREQ(c->camera->className, "CFCamera");
  EXPECT_EQ(c->camera->cameraFlags, 0xE0000000u);
  EXPECT_NEAR(c->camera->hFov, 57.29578f, 1e-3f);
  EXPECT_FLOAT_EQ(c->camera->nearClip, 20.0f);
  EXPECT_FLOAT_EQ(c->camera->farClip, 9000.0f);
  EXPECT_EQ(c->camera->context, cameras);
  EXPECT_EQ(cameras->anchor.next, c->camera);
  // Fix-up pass 0 binds the camera to the node's transform.
  ASSERT_NE(c->currentTransform, nullptr);
  EXPECT_NE(c->camera->transform, c->currentTransform);
  c->PostLoadFixup(world, 0);
  EXPECT_EQ(c->camera->transform, c->currentTransform);
}

TEST_F(CameraNodeTest, CopiesAndRunTimeNodesGetCamerasOfTheirOwn) {
  CFWorldNodeCamera* c = parseCamera({});
  auto* copy = static_cast<CFWorldNodeCamera*>(NodeFactory_CFWorldNodeCamera());
  sector->AttachSiblingNode(copy, nullptr);
  c->fReplicateNodeData(copy);
  ASSERT_NE(copy->camera, nullptr);
  EXPECT_NE(copy->camera, c->camera);
  EXPECT_EQ(copy->camera->cameraFlags, 0xE0000000u);
  auto* made = static_cast<CFWorldNodeCamera*>(NodeFactory_CFWorldNodeCamera());
  sector->AttachSiblingNode(made, nullptr);
  EXPECT_EQ(made->camera, nullptr);
  made->InitialiseFromStructure(nullptr);
  EXPECT_NE(made->camera, nullptr);
}

TEST_F(CameraNodeTest, ShutdownDeletesTheCamera) {
  CFWorldNodeCamera* c = parseCamera({});
  cameras->SetActiveCamera(c->camera, FCHANGE_NONE, 1.0f);
  world->viewports[2].cameraNode = c;
  c->PreShutdown(0);
  EXPECT_EQ(c->camera, nullptr);
  EXPECT_EQ(cameras->activeCamera, nullptr);
  EXPECT_EQ(cameras->anchor.next, &cameras->anchor);
  EXPECT_EQ(world->viewports[2].cameraNode, nullptr);
}

TEST_F(CameraNodeTest, TheEngineRegistryMakesCamerasAtRunTime) {
  frRegisterEngineNodeFactories();
  CFWorldNode* made =
      world->CreateNode(sector, nullptr, 0, bkStringCRC("CFWorldNodeCamera", 0), 0, "Made", nullptr);
  frUnregisterEngineNodeFactories();
  ASSERT_NE(made, nullptr);
  auto* c = static_cast<CFWorldNodeCamera*>(made);
  EXPECT_EQ(c->type, FNODETYPE_CAMERA);
  ASSERT_NE(c->camera, nullptr);
  EXPECT_EQ(c->camera->transform, c->currentTransform);  // the creation ran the fix-up passes
}

// The pan's yaw in degrees: where its +Z axis has turned toward +X.
float yawOf(const CFTransform* t) {
  float m[4][4];
  t->GetMatrix(m);
  return std::atan2(m[2][0], m[2][2]) * 57.29578f;
}

TEST_F(CameraNodeTest, SecurityCameraPansToAndFro) {
  // Rest 1, sweep 3, arc 90: rest at one end until 1, across by 4, rest until 5, back by 8.
  CFSecurityTransform pan;
  pan.pauseTime = 1.0f, pan.sweepTime = 3.0f, pan.sweepAngle = 90.0f;
  for (const auto& [t, yaw] : {std::pair{0.5f, -45.0f}, std::pair{2.5f, 0.0f}, std::pair{4.5f, 45.0f},
                               std::pair{6.5f, 0.0f}, std::pair{8.5f, -45.0f}, std::pair{-7.5f, -45.0f}}) {
    pan.Evaluate(t);
    EXPECT_NEAR(yawOf(&pan), yaw, 1e-3f) << t;
    EXPECT_EQ(pan.time, t);
  }

  // The node: the class's defaults, over its placement, a frame of half a second at a time.
  tools::WorldCameraRecord r;
  CFWorldNodeCamera* plain = parseCamera(r);
  auto* node = static_cast<CFWorldNodeSecurityCamera*>(NodeFactory_CFWorldNodeSecurityCamera());
  sector->AttachSiblingNode(node, nullptr);
  node->currentTransform = node->nextTransform = plain->currentTransform->ReplicateTransform(nullptr);
  node->currentTransform->AddRef(FREF_STRONG);
  node->currentTransform->position[0] = 300.0f;
  node->InitialiseFromStructure(nullptr);
  node->entityClass = fCreateEntityClass(&fDefaultOrlixSecurityCameraDescriptor);
  node->PostLoadFixup(world, 0);
  ASSERT_NE(node->securityTransform, nullptr);
  EXPECT_EQ(node->currentTransform, node->securityTransform);
  EXPECT_EQ(node->nextTransform, node->securityTransform);
  EXPECT_EQ(node->camera->transform, node->securityTransform);
  EXPECT_TRUE(node->pollingFlags & FPOLL_UPDATE);
  const float savedDelta = CFSystem::deltaTSeconds;
  CFSystem::deltaTSeconds = 0.5f;
  const float expected[] = {-45.0f, -45.0f, -30.0f, -15.0f, 0.0f};
  for (float yaw : expected) {
    node->Update();
    EXPECT_NEAR(yawOf(node->securityTransform), yaw, 1e-3f) << node->time;
    EXPECT_FLOAT_EQ(node->securityTransform->position[0], 300.0f);
  }
  CFSystem::deltaTSeconds = savedDelta;
}

// A plain node named by crc in the world's name tree, placed at p, turned by q.
CFWorldNode* placedNode(CFWorldSector* sector, uint32_t crc, const float* p, const float* q) {
  auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
  n->nameCrc = crc;
  sector->AttachSiblingNode(n, nullptr);
  sector->world->BalanceBinarySearchTree();
  n->currentTransform = bkNew(0x100D) CFTransform(p, FTRANSFORM_HAS_ROTATION);
  for (int i = 0; i < 4; ++i) n->currentTransform->rotation[i] = q[i];
  return n;
}
constexpr float kUpright[4] = {0.0f, 0.0f, 0.0f, 1.0f};

struct FollowCameraTest : CameraNodeTest {
  /// A follow camera placed at (x, y, z) behind a target at the origin, its class's values set by tune.
  template <typename Tune>
  CFWorldNodeFollowCamera* follow(const float* at, const float* targetRotation, Tune tune) {
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    target = placedNode(sector, ++targetCrc, origin, targetRotation);
    CFWorldNodeCamera* plain = parseCamera({});
    auto* node = static_cast<CFWorldNodeFollowCamera*>(NodeFactory_CFWorldNodeFollowCamera());
    sector->AttachSiblingNode(node, nullptr);
    node->currentTransform = node->nextTransform = plain->currentTransform->ReplicateTransform(nullptr);
    node->currentTransform->AddRef(FREF_STRONG);
    for (int i = 0; i < 3; ++i) node->currentTransform->position[i] = at[i];
    node->InitialiseFromStructure(nullptr);
    node->entityClass = fCreateEntityClass(&fDefaultOrlixFollowCameraDescriptor);
    auto& p = *reinterpret_cast<TECDefaultOrlixFollowCameraParameters*>(
        static_cast<CECDescribedEntityClass*>(node->entityClass)->Parameters());
    p.followNode.crc = targetCrc;
    tune(p);
    node->PostLoadFixup(world, 0);
    return node;
  }
  /// Frames of dt seconds for a total of seconds.
  static void run(CFWorldNodeFollowCamera* node, float seconds, float dt) {
    const float savedSeconds = CFSystem::deltaTSeconds, saved60ths = CFSystem::deltaT60ths;
    CFSystem::deltaTSeconds = dt;
    CFSystem::deltaT60ths = dt * 60.0f;
    for (int i = 0; i < int(seconds / dt + 0.5f); ++i) node->Update();
    CFSystem::deltaTSeconds = savedSeconds;
    CFSystem::deltaT60ths = saved60ths;
  }
  static float horizontal(const CFWorldNodeFollowCamera* node) {
    const float* c = node->currentTransform->position;
    return std::hypot(c[0] - node->focus[0], c[2] - node->focus[2]);
  }
  static float yaw(const CFWorldNodeFollowCamera* node) {
    const float* c = node->currentTransform->position;
    return std::atan2(c[0] - node->focus[0], c[2] - node->focus[2]) * 57.29578f;
  }
  CFWorldNode* target = nullptr;
  uint32_t targetCrc = 0x1000;
};

TEST_F(FollowCameraTest, TheLookPointClosesItsShareOfTheGap) {
  // The goal: 50 ahead of the target along its z axis and 20 up. A smoothing of 1 (or above) is there at once;
  // 0.1 closes a tenth of the gap in a second; below 0 stands still, never NaN.
  const struct {
    float smoothing;
    float seconds;
    float share;
  } cases[] = {{1.0f, 1.0f / 60.0f, 1.0f}, {1.5f, 1.0f / 60.0f, 1.0f}, {0.1f, 1.0f, 0.1f}, {-0.5f, 1.0f, 0.0f}};
  for (const auto& c : cases) {
    const float at[3] = {0.0f, 0.0f, 700.0f};
    CFWorldNodeFollowCamera* node = follow(at, kUpright, [&](TECDefaultOrlixFollowCameraParameters& p) {
      p.forwardOffset = 50.0f, p.heightOffset = 20.0f, p.lookSmoothing = c.smoothing;
    });
    EXPECT_FLOAT_EQ(node->focus[2], 50.0f) << "the fix-up starts on the goal";
    target->currentTransform->position[0] = 100.0f;
    run(node, c.seconds, 1.0f / 60.0f);
    EXPECT_NEAR(node->focus[0], 100.0f * c.share, 1e-2f) << c.smoothing;
    EXPECT_NEAR(node->focus[1], 20.0f, 1e-4f);
    EXPECT_NEAR(node->focus[2], 50.0f, 1e-4f);
    EXPECT_FALSE(std::isnan(node->currentTransform->position[0]));
  }
}

TEST_F(FollowCameraTest, DistanceHeightAndYawArePulledIntoTheirBands) {
  // 2000 away with the farthest at 1000 and a smoothing of 0.5: 1500 after a second of frames.
  const float far[3] = {0.0f, 0.0f, 2000.0f};
  CFWorldNodeFollowCamera* node = follow(far, kUpright, [](TECDefaultOrlixFollowCameraParameters& p) {
    p.lookSmoothing = 1.0f, p.maxDistance = 1000.0f, p.distanceSmoothing = 0.5f;
  });
  run(node, 1.0f, 1.0f / 60.0f);
  EXPECT_NEAR(horizontal(node), 1500.0f, 0.5f);
  // The camera looks at the look point, along its +z.
  float facing[4];
  bmVanillaQuatToForwardVector(facing, node->currentTransform->rotation);
  EXPECT_NEAR(facing[2], -1.0f, 1e-4f);

  // Off to the side by 135 degrees with 90 allowed: an upright target swings the camera back toward behind it;
  // one lying on its side leaves the yaw where it is.
  float onItsSide[4];
  bmVanillaEulerToQuatXYZ(onItsSide, 0.0f, 0.0f, 1.5707964f);
  for (const float* rotation : {kUpright, static_cast<const float*>(onItsSide)}) {
    const float aside[3] = {530.33f, 0.0f, -530.33f};
    CFWorldNodeFollowCamera* n = follow(aside, rotation, [](TECDefaultOrlixFollowCameraParameters& p) {
      p.lookSmoothing = 1.0f, p.yawSmoothing = 1.0f, p.minDistance = 500.0f, p.maxDistance = 1000.0f;
    });
    run(n, 1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_NEAR(yaw(n), rotation == kUpright ? 90.0f : 135.0f, 1e-2f);
    EXPECT_NEAR(horizontal(n), 750.0f, 0.5f);
  }
}

TEST_F(FollowCameraTest, ResetJumpsToTheRestingPlace) {
  // A target turned 30 degrees: the wanted yaw is -(30 + 10), at the mean of the distances, 200 above the
  // look point; the class's values are back afterwards.
  float turned[4];
  bmVanillaEulerToQuatYXZ(turned, 0.0f, 0.5235988f, 0.0f);
  const float at[3] = {900.0f, 800.0f, 100.0f};
  CFWorldNodeFollowCamera* node = follow(at, turned, [](TECDefaultOrlixFollowCameraParameters& p) {
    p.height = 200.0f, p.yawOffset = 10.0f, p.minDistance = 400.0f, p.maxDistance = 600.0f;
  });
  const auto& p = *reinterpret_cast<const TECDefaultOrlixFollowCameraParameters*>(
      static_cast<CECDescribedEntityClass*>(node->entityClass)->Parameters());
  node->Reset();
  EXPECT_NEAR(horizontal(node), 500.0f, 1e-2f);
  EXPECT_NEAR(node->currentTransform->position[1], node->focus[1] + 200.0f, 1e-3f);
  EXPECT_NEAR(yaw(node), -40.0f, 1e-2f);
  EXPECT_FLOAT_EQ(p.lookSmoothing, 0.1f);
  EXPECT_FLOAT_EQ(p.yawTolerance, 90.0f);
  EXPECT_FLOAT_EQ(p.minDistance, 400.0f);
  EXPECT_FLOAT_EQ(p.maxDistance, 600.0f);
  EXPECT_FLOAT_EQ(p.heightTolerance, 500.0f);
}

// A wall halfway between the look point and the camera, in every simulation asked.
int wallHalfway(_TBSimulation*, float* start, float* ray, TFSectorRayTestParams* p, TBSimRayTestCallback, void*) {
  EXPECT_EQ(p->flags, 0x103u);
  for (int i = 0; i < 3; ++i) p->result->point[i] = start[i] + 0.5f * ray[i];
  p->result->point[3] = 1.0f;
  return 1;
}
const TFSimulationRayServices kWall = {
    wallHalfway, nullptr, [](_TBCollision* r) { return &r->time; },
    [](const _TBCollision* r) { return static_cast<const float*>(r->point); }};

struct StandInSimulation : CFWorldNode {
  StandInSimulation() : CFWorldNode(FNODETYPE_SIMULATION, 0) {}
  _TBSimulation* Simulation() override { return reinterpret_cast<_TBSimulation*>(this); }  // only passed on
};

TEST_F(FollowCameraTest, AWallStopsTheCameraAtTheContact) {
  world->globalSector = sector;
  sector->AttachSiblingNode(bkNew(0x100D) StandInSimulation(), nullptr);
  frSetSimulationRayServices(&kWall);
  const float at[3] = {0.0f, 0.0f, 800.0f};
  CFWorldNodeFollowCamera* node = follow(at, kUpright, [](TECDefaultOrlixFollowCameraParameters& p) {
    p.lookSmoothing = 1.0f;
  });
  run(node, 1.0f / 60.0f, 1.0f / 60.0f);
  frSetSimulationRayServices(nullptr);
  world->globalSector = nullptr;
  EXPECT_NEAR(node->currentTransform->position[2], 400.0f, 1e-3f);
  EXPECT_NEAR(node->currentTransform->position[0], 0.0f, 1e-3f);
}

TEST_F(CameraNodeTest, TrackingCameraSitsOnItsSourceAndLooksAtItsTarget) {
  const float sourceAt[3] = {10.0f, 0.0f, 0.0f}, targetAt[3] = {10.0f, 0.0f, 50.0f};
  float turned[4];
  bmVanillaEulerToQuatYXZ(turned, 0.0f, 1.0f, 0.0f);
  placedNode(sector, 0x51u, sourceAt, turned);
  placedNode(sector, 0x7Au, targetAt, kUpright);
  for (uint32_t target : {0u, 0x7Au}) {
    CFWorldNodeCamera* plain = parseCamera({});
    auto* node = static_cast<CFWorldNodeTrackingCamera*>(NodeFactory_CFWorldNodeTrackingCamera());
    sector->AttachSiblingNode(node, nullptr);
    node->currentTransform = node->nextTransform = plain->currentTransform->ReplicateTransform(nullptr);
    node->currentTransform->AddRef(FREF_STRONG);
    node->InitialiseFromStructure(nullptr);
    node->entityClass = fCreateEntityClass(&fDefaultOrlixTrackingCameraDescriptor);
    auto& p = *reinterpret_cast<TECDefaultOrlixTrackingCameraParameters*>(
        static_cast<CECDescribedEntityClass*>(node->entityClass)->Parameters());
    p.sourceNode.crc = 0x51u;
    p.targetNode.crc = target;
    node->PostLoadFixup(world, 0);
    ASSERT_NE(node->tracking, nullptr);
    EXPECT_EQ(node->currentTransform, node->tracking);
    EXPECT_EQ(node->camera->transform, node->tracking);
    node->Update();
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(node->tracking->position[i], sourceAt[i]);
    if (!target) {
      // No target: the tracking copies its source.
      for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(node->tracking->rotation[i], turned[i]);
    } else {
      float facing[4];
      bmVanillaQuatToForwardVector(facing, node->tracking->rotation);
      EXPECT_NEAR(facing[2], 1.0f, 1e-4f);
    }
  }
}

}  // namespace
