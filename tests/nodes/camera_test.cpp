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
#include "nodes/CECDefaultOrlixSecurityCamera.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeSecurityCamera.h"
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

}  // namespace
