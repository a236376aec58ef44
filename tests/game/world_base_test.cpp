// The game world base: its render callbacks, the hold during a reset, the
// one-shot camera's return, the two-pass actor preparation, the once-a-frame
// user call and the ambient override.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CTransitionCamera.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/CGlobalData.h"
#include "game/core/EffectBatches.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

namespace {
// Stands in for a game world: wants is the answer that decides whether the base registers its
// callbacks, and waits counts how often the base let the script wait run.
struct LevelWorld : CGameMode_WorldBase {
  int SetupRenderCallbacks() override { return wants; }
  void Update_WaitingForScript() override { ++waits; }
  int wants = 1;
  int waits = 0;
};

// Sets FACTOR_PLACED itself when positioned, so a test can tell whether the bit survived what
// follows the first pass.
struct Actor : CFActorResource {
  Actor() : CFActorResource(0, 0u, 0, 0) {}
  void PreparePosition() override {
    ++positions;
    actorFlags |= FACTOR_PLACED;
  }
  int positions = 0;
};

// Hands out whatever actor the test puts in, or none, and counts its user calls. It does not own
// the actor.
struct Prop : CFWorldNodeAdvanced {
  Prop() : CFWorldNodeAdvanced(FNODETYPE_PROP, 0) {}
  CFActorResource* ActorResource() override { return actor; }
  int UserFunction3(void*) override { return ++userCalls; }
  CFActorResource* actor = nullptr;
  int userCalls = 0;
};

struct WorldBaseTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    gInitCameras();
    world = bkNew(0x100D) LevelWorld();
    world->worldFlags |= FWORLD_NOTRENDERED;
  }
  void TearDown() override {
    // The reset flags are global and one test leaves them set, which would hold back worlds in
    // later tests.
    g_globalData.m_unResetFlags = 0;
    world->Release();
    WorldHeapTest::TearDown();
  }
  /// The world's visible list with these nodes, in order.
  void show(const std::vector<CFWorldNode*>& nodes) {
    // The list is made once per world and then refilled. It is created for 16 elements and nothing
    // here checks the count, so pass no more than that. It keeps bare pointers: a test with nodes
    // on its stack sets the count back to 0 before they go.
    if (!world->visibleList) world->visibleList = fCreateVisibleList(16);
    world->visibleList->count = 0;
    for (CFWorldNode* n : nodes) {
      TFVisibleListElement& e = world->visibleList->elements[world->visibleList->count++];
      // Blanks the element, so nothing from an earlier fill stays beside the new node.
      e = TFVisibleListElement{};
      e.object = n;
    }
  }
  LevelWorld* world = nullptr;
};

TEST_F(WorldBaseTest, RegistersTheGameRenderCallbacksOnlyWhenItsSubclassAsks) {
  struct Case {
    int wants, props, effects;
    int rows;
  };
  // The first row gets nothing although both switches are on, as the subclass's answer comes
  // first. The others show the shares: without props 17 falls to 13, so props add 4; without
  // effects it falls to 15, so effects add 2; 11 are always there.
  for (const Case& c : {Case{0, 1, 1, 0}, Case{1, 1, 1, 17}, Case{1, 0, 1, 13}, Case{1, 1, 0, 15}}) {
    SCOPED_TRACE(testing::Message() << c.wants << c.props << c.effects);
    LevelWorld* w = bkNew(0x100D) LevelWorld();
    w->worldFlags |= FWORLD_NOTRENDERED;
    w->wants = c.wants;
    // Both switches are static and are read while the world is pushed, so they have to be set
    // before that call.
    CGameMode_WorldBase::t_halftoneprops = c.props;
    CGameMode_WorldBase::t_halftoneeffects = c.effects;
    w->Pushed(nullptr);
    EXPECT_EQ(w->renderCallbackCount, c.rows);
    // Rows must be in ascending layer order; equal layers are allowed.
    for (int i = 1; i < w->renderCallbackCount; ++i)
      EXPECT_LE(w->renderCallbackTable[i - 1].layer, w->renderCallbackTable[i].layer);
    if (c.rows == 17) {
      const TFRenderCallback& first = w->renderCallbackTable[0];
      EXPECT_EQ(first.layer, -96);
      EXPECT_EQ(first.function, &CSkyDomeBatch::RenderCallback_StartBatch);
      EXPECT_EQ(first.flags, 5);
      const TFRenderCallback& last = w->renderCallbackTable[16];
      EXPECT_EQ(last.layer, 99);
      EXPECT_EQ(last.function, &CGameMode_WorldBase::DisplayEffectsRenderCallback);
      EXPECT_EQ(last.data, w);
      EXPECT_EQ(last.flags, 2);
    }
    w->Release();
  }
  // Static values outlive the test, so both are switched on again for the tests after it.
  CGameMode_WorldBase::t_halftoneprops = CGameMode_WorldBase::t_halftoneeffects = 1;
}

TEST_F(WorldBaseTest, DuringAResetAWorldWaitingForItsScriptDoesNotUpdate) {
  // The state is set by hand, so Update goes to the script wait that LevelWorld counts. Only the
  // bit of a running reset holds it back; the second value shows that a mere request does not.
  world->state = FWORLDSTATE_WAITINGFORSCRIPT;
  g_globalData.m_unResetFlags = 0x40000000u;
  world->Update();
  EXPECT_EQ(world->waits, 0);
  g_globalData.m_unResetFlags = 0x80000000u;  // asked for, not yet running
  world->Update();
  EXPECT_EQ(world->waits, 1);
}

TEST_F(WorldBaseTest, AOneShotCameraWithoutAClassReturnsToThePreviousCamera) {
  CCameraManager* cameras = world->m_pxCameraManager;
  ASSERT_NE(cameras, nullptr);
  CFWorldNodeCamera* previous = bkNew(0x100D) CFWorldNodeCamera();  // a node of no sector, without a camera
  cameras->m_pxPreviousNode = previous;
  cameras->m_boOneShotRunning = 1;
  // One and a half frames: the first update leaves half a frame, the second takes the time below
  // zero and triggers the return. A half avoids a rounding-sensitive comparison with exactly zero.
  cameras->m_fOneShotTimeLeft = 1.5f / 60.0f;
  world->Update_Main();
  EXPECT_EQ(cameras->GetActiveCamera(), nullptr);  // half a frame left
  world->Update_Main();
  EXPECT_EQ(cameras->GetActiveCamera(), previous);
  EXPECT_EQ(cameras->m_boOneShotRunning, 0);
  EXPECT_EQ(world->viewports[0].cameraNode, previous);  // the first viewport shows it
  EXPECT_EQ(cameras->m_boChangedThisFrame, 1);
  // The change mark lasts until the end of the frame in which the camera changed.
  world->PostUpdate_Main();
  EXPECT_EQ(cameras->m_boChangedThisFrame, 0);
  // The viewport has to let go of the node before it is deleted.
  world->SetViewportCamera(nullptr, 0);
  delete previous;
}

// An actor not yet placed is positioned in the first pass; then a place bit clears FACTOR_PLACED
// and a node bit clears FACTOR_NODES_PREPARED. In the second row PreparePosition sets
// FACTOR_PLACED and FACTOR_PLACE_ONCE takes it away again, so only the nodes bit is left. In the
// last row the actor is already placed, so it gets no call, yet loses both bits.
TEST_F(WorldBaseTest, DirtyBitsBetweenThePassesClearThePreparedFlags) {
  struct Case {
    uint32_t flags;
    int positions;
    uint32_t after;  // of FACTOR_PLACED | FACTOR_NODES_PREPARED
  };
  const Case cases[] = {
      {0, 1, FACTOR_PLACED},
      {FACTOR_PLACE_ONCE | FACTOR_NODES_PREPARED, 1, FACTOR_NODES_PREPARED},
      {FACTOR_PREP_NODES_ALWAYS | FACTOR_NODES_PREPARED, 1, FACTOR_PLACED},
      {FACTOR_PLACED | FACTOR_NODES_PREPARED | FACTOR_PLACE_ALWAYS | FACTOR_PREP_NODES_ONCE, 0, 0},
  };
  for (const Case& c : cases) {
    Actor actor;
    actor.actorFlags = c.flags;
    Prop prop;
    prop.actor = &actor;
    show({&prop});
    world->PrepForRender();
    EXPECT_EQ(actor.positions, c.positions) << c.flags;
    EXPECT_EQ(actor.actorFlags & (FACTOR_PLACED | FACTOR_NODES_PREPARED), c.after) << c.flags;
    // The list points at a prop on this iteration's stack, so it is emptied before the prop goes.
    world->visibleList->count = 0;
  }
}

// The polling bit is what asks for the call; silent lacks it and gets none. Whatever marks a node
// as already called must hold for one RenderNodes only, or the second frame would skip it.
TEST_F(WorldBaseTest, ANodeListedTwiceGetsOneUserCall) {
  Prop asks, twice, silent;
  asks.pollingFlags |= 0x40000u;
  twice.pollingFlags |= 0x40000u;
  show({&asks, &twice, &silent, &twice});
  world->RenderNodes();
  EXPECT_EQ(asks.userCalls, 1);
  EXPECT_EQ(twice.userCalls, 1);
  EXPECT_EQ(silent.userCalls, 0);
  world->RenderNodes();  // the next frame calls again
  EXPECT_EQ(twice.userCalls, 2);
  world->visibleList->count = 0;
}

TEST_F(WorldBaseTest, WithTheOverrideOffOnlyCharactersGetTheRoomsAmbient) {
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("World", nullptr, world);
  sector->sectorFlags |= FSECTOR_AMBIENTSET;
  sector->ambientColour[0] = 10;
  sector->ambientColour[1] = 20;
  sector->ambientColour[2] = 30;
  struct Case {
    int layer, override;
    uint8_t r, g, b;
  };
  // Layers -11 and -10 count as characters and take the sector's 10, 20, 30; layer 0 keeps the
  // neutral 127. The last row repeats layer -11 with the override on, which beats the room's
  // colour.
  for (const Case& c : {Case{0, 0, 127, 127, 127}, Case{-11, 0, 10, 20, 30}, Case{-10, 0, 10, 20, 30},
                        Case{-11, 1, 127, 127, 127}}) {
    Prop prop;
    prop.sector = sector;
    prop.drawLayers[FRENDERPASS_MIDGROUND] = int8_t(c.layer);
    world->m_boAmbientOverride = c.override;
    TFColour colour = {};
    world->GetAmbientLight(&prop, &colour, nullptr);
    EXPECT_EQ(colour.r, c.r) << c.layer;
    EXPECT_EQ(colour.g, c.g) << c.layer;
    EXPECT_EQ(colour.b, c.b) << c.layer;
  }
  // Released after the loop, as each prop points at the sector while it lives.
  sector->Release();
}
}  // namespace

namespace {
// Serves as both the active and the transition camera, so one type can show who was told of a
// teleport and who was given a room.
struct CountingCamera : CCameraBase {
  CountingCamera() : CCameraBase(kCameraBaseName, FCAMERA_DEFAULT_FLAGS) {}
  void TargetTeleported() override { ++teleports; }
  int teleports = 0;
};
}  // namespace

TEST_F(WorldBaseTest, TheCameraSnapsOntoATeleportedTargetAndCamerasFollowThroughAPortal) {
  CCameraManager* cameras = world->m_pxCameraManager;
  ASSERT_NE(cameras, nullptr);
  CFWorldNodeCamera* node = bkNew(0x100D) CFWorldNodeCamera();
  auto* camera = new CountingCamera();
  node->camera = camera;
  cameras->m_pxActiveNode = node;
  Prop target;
  target.currentTransform = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
  // This strong reference is paired with the release at the end of the test.
  target.currentTransform->AddRef(FREF_STRONG);
  camera->m_pxTarget = &target;
  struct Case {
    uint32_t cameraFlags, transformFlags;
    int teleports;
  };
  // The camera is told only if its target is a node and that node's transform is marked as
  // teleported; the first and last rows each lack one of the two.
  for (const Case& c : {Case{CAMERABASE_TARGETISNODE, 0, 0}, Case{CAMERABASE_TARGETISNODE, FTRANSFORM_TELEPORTED, 1},
                        Case{0, FTRANSFORM_TELEPORTED, 0}}) {
    camera->teleports = 0;
    camera->m_unCameraFlags = c.cameraFlags;
    target.currentTransform->flags = c.transformFlags;
    world->EndUpdate_Main();
    EXPECT_EQ(camera->teleports, c.teleports) << c.cameraFlags << " " << c.transformFlags;
    EXPECT_EQ(target.currentTransform->flags, c.transformFlags);  // the flag is left for the target
  }

  // Through a portal: the current camera and the transition camera take the room.
  auto* transition = static_cast<CTransitionCameraNode*>(NodeFactory_CTransitionCameraNode());
  auto* blend = new CountingCamera();
  transition->camera = blend;
  cameras->m_pxTransitionNode = transition;
  CFWorldNodeRoom* room = bkNew(0x100D) CFWorldNodeRoom(EFWorldNodeSubType(0));
  CFWorldNodePortal portal(0);
  world->CameraMovedThroughPortal(camera, &portal, room);
  EXPECT_EQ(camera->m_pxRoom, room);
  EXPECT_EQ(blend->m_pxRoom, room);
  // A camera of no node the manager knows moves nothing.
  CountingCamera stray;
  // Both rooms are cleared first, so a wrong write by the stray camera's call would show.
  camera->m_pxRoom = blend->m_pxRoom = nullptr;
  world->CameraMovedThroughPortal(&stray, &portal, room);
  EXPECT_EQ(camera->m_pxRoom, nullptr);
  EXPECT_EQ(blend->m_pxRoom, nullptr);

  // The manager and the nodes drop their pointers before anything is deleted. The cameras are
  // deleted here on their own, so no node may still hold one, and the world's release in TearDown
  // must not find deleted nodes in the manager.
  cameras->m_pxTransitionNode = nullptr;
  cameras->m_pxActiveNode = nullptr;
  transition->camera = nullptr;
  node->camera = nullptr;
  delete blend;
  delete camera;
  delete transition;
  delete node;
  delete room;
  target.currentTransform->Release(FREF_STRONG);
  target.currentTransform = nullptr;
}
