// The mesh overlay: its record (a level-of-detail count outside 0-5
// refused), the actor framed at 1.414 x its radius, a viewport of at least
// one pixel, the rotation and scale properties, nothing drawn before the
// actor loads, the viewport restored and the texture mark reset, and a
// client forgotten when unregistered.
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <string>
#include <vector>

#include "display/gcDisplay.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFModeStack.h"
#include "framework/CFProperty.h"
#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeMeshOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "platform/vi/vi_host.h"
#include "tests/framework/actor_resource_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/world_writer_overlay.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

// What a draw saw: the viewport and the actor's placement.
struct Seen {
  float left, top, width, height;
  float position[3], rotation[4], scale[3];
};

struct MeshOverlayTest : ActorResourceTest {
  static inline MeshOverlayTest* self = nullptr;
  std::vector<Seen> seen;

  void SetUp() override {
    ActorResourceTest::SetUp();
    self = this;
    feInitPropertyHandler(64);
    feActorHooks.drawInstance = [](_TBActorInstance* i, int) {
      const auto* client = static_cast<const CFActorResource*>(i->user);
      const CFTransform* t = client->transform;
      Seen s{bViewInfo.vpLeft, bViewInfo.vpTop, bViewInfo.vpWidth, bViewInfo.vpHeight, {}, {}, {}};
      for (int k = 0; k < 3; ++k) s.position[k] = t->position[k], s.scale[k] = t->scale[k];
      for (int k = 0; k < 4; ++k) s.rotation[k] = t->rotation[k];
      self->seen.push_back(s);
    };
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("one", nullptr, world);
    world->sectorTable = &sector;
    world->sectorCount = 1;
    stack = new CFModeStack();
    feModeStack = stack;
    stack->currentMode = world;
    hostViReset();
    LogOf([&] {
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
    CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;
  }
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    stack->currentMode = nullptr;
    delete stack;
    feModeStack = nullptr;
    sector->Release();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->Release();
    if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
    bShutdownDisplay();
    hostViReset();
    feShutdownPropertyHandler();
    self = nullptr;
    ActorResourceTest::TearDown();
  }
  /// A mesh overlay of w x h centred on the screen, read from its record.
  CFWorldNodeMeshOverlay* parse(const tools::WorldMeshOverlayRecord& r, float w = 100.0f, float h = 80.0f) {
    tools::WorldOverlayRecord base;
    base.width = w, base.height = h, base.anchorX = 0.5f, base.anchorY = 0.5f;
    tools::WorldScriptWriter writer;
    writer.node(tools::WorldNodeRecord{});
    tools::writeMeshOverlay(writer, base, r).integer(99);
    scripts.push_back(writer.text());
    world->fBeginScript(scripts.back().data(), scripts.back().size());
    world->version = 124;
    auto* o = static_cast<CFWorldNodeMeshOverlay*>(NodeFactory_CFWorldNodeMeshOverlay());
    sector->AttachSiblingNode(o, nullptr);
    o->ParseNode(world);
    return o;
  }
  static tools::WorldMeshOverlayRecord figure(float distance = 0.0f) {
    tools::WorldMeshOverlayRecord r;
    r.levels = {{"figure", 0.0f}, {"<nomesh>", 500.0f}};
    r.cameraDistance = distance;
    r.fieldOfView = 40.0f;
    return r;
  }
  /// The figure's package (a box of half-size 2) loaded and the overlay's actor given a part to draw.
  void loadFigure(CFWorldNodeMeshOverlay* o) {
    loadActors("figures", {{"figure", actres::actor(0, 2.0f)}});
    ASSERT_NE(o->actor->instance, nullptr);
    feActorHooks.instanceActor(o->actor->instance)->flags |= BACTORFLAG_SOLIDPRIMS;
    o->actor->RefreshRenderPassFlags();
  }
  CFMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CFModeStack* stack = nullptr;
  std::list<std::vector<uint8_t>> scripts;
};

TEST_F(MeshOverlayTest, RecordsAndRefusedLevelCounts) {
  CFWorldNodeMeshOverlay* o = parse(figure(7.0f));
  EXPECT_EQ(world->fGetNextInt(), 99);
  EXPECT_EQ(o->subType, 3);
  EXPECT_EQ(o->pollingFlags, 0u);
  ASSERT_NE(o->actor, nullptr);
  EXPECT_EQ(o->actor->levelCount, 1);  // "<nomesh>" adds none
  EXPECT_EQ(o->actor->ownerNode, o);
  EXPECT_FLOAT_EQ(o->fieldOfView, 40.0f);
  EXPECT_FLOAT_EQ(o->cameraDistance, 7.0f);
  tools::WorldMeshOverlayRecord none;
  none.hasActor = 0;
  none.cameraDistance = 3.0f;
  CFWorldNodeMeshOverlay* bare = parse(none);
  EXPECT_EQ(world->fGetNextInt(), 99);
  EXPECT_EQ(bare->actor, nullptr);
  EXPECT_FLOAT_EQ(bare->cameraDistance, 3.0f);
  for (int32_t count : {-1, 6}) {
    tools::WorldMeshOverlayRecord bad = figure();
    bad.levelCount = count;
    std::string log = LogOf([&] { parse(bad); });
    EXPECT_NE(log.find("level-of-detail count " + std::to_string(count)), std::string::npos) << log;
    EXPECT_NE(world->failed, 0);
    world->failed = 0;
  }
}

TEST_F(MeshOverlayTest, FramesTheActorAndTurnsItWithTheProperties) {
  CFWorldNodeMeshOverlay* o = parse(figure());
  o->RegisterResourceClients(world, crc("figures"), crc("figures"));
  // Not loaded: nothing drawn, the texture mark reset all the same.
  CFWorldNodeOverlaySet::lastTexture = nullptr;
  o->RecalculateObjectMatrix();
  o->Render();
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(CFWorldNodeOverlaySet::lastTexture, CFWorldNodeOverlaySet::kNoTexture);
  loadFigure(o);
  o->AlterToOrientation(90.0f, 0.0f, 0, 0);
  o->AlterToScale(2.0f, 3.0f, 0.0f, 0, 0);
  o->RecalculateObjectMatrix();
  o->Render();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NEAR(o->camera->transform->position[2], -1.41421356f * std::sqrt(12.0f), 1e-4f);
  EXPECT_FLOAT_EQ(o->camera->hFov, 40.0f);
  EXPECT_FLOAT_EQ(o->camera->vFov, 32.0f);
  const Seen& s = seen[0];
  EXPECT_FLOAT_EQ(s.left, 270.0f);
  EXPECT_FLOAT_EQ(s.top, 200.0f);
  EXPECT_FLOAT_EQ(s.width, 100.0f);
  EXPECT_FLOAT_EQ(s.height, 80.0f);
  // A quarter turn about the view axis; x and depth scaled alike.
  EXPECT_NEAR(s.rotation[0], 0.0f, 1e-5f);
  EXPECT_NEAR(s.rotation[1], 0.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(s.rotation[2]), std::sqrt(0.5f), 1e-5f);
  EXPECT_FLOAT_EQ(s.scale[0], 2.0f);
  EXPECT_FLOAT_EQ(s.scale[1], 3.0f);
  EXPECT_FLOAT_EQ(s.scale[2], 2.0f);
  EXPECT_FLOAT_EQ(s.position[2], 0.0f);  // the box is centred on the actor's origin
  // The instance is placed from that transform in the same frame: turned a quarter about z.
  EXPECT_NEAR(std::fabs(o->actor->instance->worldMatrix[0][1]), 2.0f, 1e-4f);
  EXPECT_NEAR(o->actor->instance->worldMatrix[0][0], 0.0f, 1e-4f);
  o->UnregisterResourceClients();
}

TEST_F(MeshOverlayTest, UnderAPixelStillGetsAPixelAndTheViewportIsRestored) {
  CFDisplayContext* context = bkNew(0x100D) CFDisplayContext("ctx");
  context->SetViewport(10, 20, 300, 200, FCHANGE_IMMEDIATE, 0.0f);
  context->fUpdate(1.0f);
  feCurrentDisplayContext = context;
  CFWorldNodeMeshOverlay* o = parse(figure(5.0f), 0.5f, 0.25f);
  o->RegisterResourceClients(world, crc("figures"), crc("figures"));
  loadFigure(o);
  o->RecalculateObjectMatrix();
  o->Render();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0].width, 1.0f);
  EXPECT_FLOAT_EQ(seen[0].height, 1.0f);
  EXPECT_FLOAT_EQ(o->camera->transform->position[2], -5.0f);
  EXPECT_FLOAT_EQ(bViewInfo.vpLeft, 10.0f);
  EXPECT_FLOAT_EQ(bViewInfo.vpWidth, 300.0f);
  o->UnregisterResourceClients();
  feCurrentDisplayContext = nullptr;
  context->Release();
}

// The overlay's camera has a field of view and clip planes of its own: what is drawn after it keeps the frame's.
TEST_F(MeshOverlayTest, TheFieldOfViewAndClipPlanesAreRestored) {
  bdSetFOV(1.0f, 0.8f);
  bdSetViewClipPlanes(20.0f, 50000.0f);
  tools::WorldMeshOverlayRecord r = figure(5.0f);
  r.fieldOfView = 30.0f;
  CFWorldNodeMeshOverlay* o = parse(r);
  o->RegisterResourceClients(world, crc("figures"), crc("figures"));
  loadFigure(o);
  o->RecalculateObjectMatrix();
  o->Render();
  ASSERT_EQ(seen.size(), 1u) << "the actor was drawn";
  EXPECT_FLOAT_EQ(bViewInfo.hFov, 1.0f);
  EXPECT_FLOAT_EQ(bViewInfo.vFov, 0.8f);
  EXPECT_FLOAT_EQ(bViewInfo.nearClip, 20.0f);
  EXPECT_FLOAT_EQ(bViewInfo.farClip, 50000.0f);
  o->UnregisterResourceClients();
}

// The client released is forgotten: registering again shows nothing instead of reaching freed memory.
TEST_F(MeshOverlayTest, AnUnregisteredClientIsForgotten) {
  CFWorldNodeMeshOverlay* o = parse(figure(5.0f));
  o->RegisterResourceClients(world, crc("figures"), crc("figures"));
  o->UnregisterResourceClients();
  EXPECT_EQ(o->actor, nullptr);
  o->RegisterResourceClients(world, crc("figures"), crc("figures"));
  EXPECT_EQ(o->actor, nullptr);
  o->RecalculateObjectMatrix();
  o->Render();
  EXPECT_TRUE(seen.empty());
}

}  // namespace
