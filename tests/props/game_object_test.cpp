// The game object over a floor: the ground ray's reach, the shadow's size,
// flags and life as it rises, hides and comes back; the camera fade's hold and
// reversals and its saved record; the scale spring's end and the hold state.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/effects/CDecalSystemBase.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CPropGameObject.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "simulation/body.h"
#include "tests/simulation/simnode_fixture.h"
#include "world/fSaveStream.h"

namespace {

// A floor whose top is at y = 0, and a crate far away whose body the props borrow for its radius.
struct GameObjectTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    tools::WorldSimBodyClass floor;
    floor.size[0] = floor.size[2] = 2000.0f;
    floor.size[1] = 2.0f;
    floor.dynamic = 0;
    tools::WorldSimBodyClass crate;
    crate.size[0] = crate.size[1] = crate.size[2] = 2.0f;
    crate.dynamic = 0;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("Floor", floor, 0, -1, 0), simnode::bodyNode("Crate", crate, 0, 5000, 0)};
    ASSERT_TRUE(LogOf([&] { ASSERT_TRUE(load({{sim}})); }).find("ERROR") == std::string::npos);
    world->state = FWORLDSTATE_RUNNING;
    decals = bkNew(0x100D) CDecalSystemBase();
    TFDecalSystemLimits limits{600, 40, 0, 6, 0, 0};
    decals->InitialiseFromStructure(&limits);
    game->m_pxShadowDecalSystem = decals;
    g_globalData.m_pxCurrentWorld = game;
  }
  void TearDown() override {
    for (CPropGameObject* p : props) {
      p->body = nullptr;
      delete p;
    }
    delete decals;
    g_globalData.m_pxCurrentWorld = nullptr;
    SimNodeTest::TearDown();
  }
  /// A game object at height y, with the crate's body when asked, of a class of its own (the node releases it)
  /// with that shadow kind.
  CPropGameObject* prop(float y, int32_t shadowKind, bool withBody) {
    auto* p = GAME_NEW CPropGameObject();
    props.push_back(p);
    CFEntityClass* c = EntityClassFactory_GameObject();
    p->CFWorldNode::entityClass = c;
    fGameObjectSettings(c)->shadowKind = shadowKind;
    const float at[3] = {0.0f, y, 0.0f};
    p->currentTransform = bkNew(0x100D) CFTransform(at, 0);
    p->currentTransform->AddRef(FREF_STRONG);
    p->boundingRadius = 3.0f;
    if (withBody) p->body = object("Crate")->body;
    p->PostLoadFixup(world, fFirstFixupPassNumber);
    p->PostLoadFixup(world, fLastFixupPassNumber);
    return p;
  }
  static void frame(CPropGameObject* p) {
    p->PreRender();
    p->Update();
  }
  CGameMode_World* game = nullptr;
  CDecalSystemBase* decals = nullptr;  // the game's, as a level's world makes it
  std::vector<CPropGameObject*> props;
};

TEST_F(GameObjectTest, TheGroundRayReachesItsLengthBelowTheOrigin) {
  for (float y : {200.0f, 399.0f, 401.0f}) {
    SCOPED_TRACE(y);
    CPropGameObject* p = prop(y, 1, false);
    EXPECT_EQ(p->gameObjectFlags & GAMEOBJECT_SHADOW, GAMEOBJECT_SHADOW);
    EXPECT_EQ(p->pollingFlags & FPOLL_PRERENDER, FPOLL_PRERENDER);
    frame(p);
    if (y < 400.0f) {
      EXPECT_NEAR(p->groundAltitude, y, 1e-3f);
      ASSERT_NE(p->shadowDecal, nullptr);
    } else {
      EXPECT_EQ(p->groundAltitude, GAMEOBJECT_NO_GROUND);
      EXPECT_EQ(p->shadowDecal, nullptr);
    }
  }
}

TEST_F(GameObjectTest, ShadowsShrinkAsTheyRiseAndGoWhenHidden) {
  const float radius = object("Crate")->body->geometry->radius;
  struct Case {
    int32_t kind;
    bool body;
    uint32_t flags;
  };
  for (const Case& c : {Case{1, true, 0xC8000000u}, Case{2, true, 0xC0000000u}, Case{3, false, 0xC8000000u}}) {
    SCOPED_TRACE(c.kind);
    CPropGameObject* p = prop(200.0f, c.kind, c.body);
    // Only a persistent shadow with a body is made at the last pass, at size 0.
    EXPECT_EQ(p->shadowDecal != nullptr, c.kind == 2);
    fGameObjectSettings(p->CFWorldNode::entityClass)->shadowScale = 2.0f;
    frame(p);
    ASSERT_NE(p->shadowDecal, nullptr);
    EXPECT_EQ(p->shadowDecal->flags, c.flags);
    EXPECT_EQ(p->shadowDecal->life, -1.0f);
    const float fraction = 250.0f / 450.0f;  // of the ray from 50 above down 450
    EXPECT_NEAR(p->groundFraction, fraction, 1e-4f);
    EXPECT_NEAR(p->groundPoint[1], 0.0f, 1e-3f);
    (void)radius;
    _TFDecalInfo* decal = p->shadowDecal;
    p->ShowNode(0);
    if (c.kind == 2) {
      EXPECT_EQ(p->shadowDecal, decal);  // kept, at size 0
      EXPECT_EQ(decal->flags, 0xC0000000u);
    } else {
      EXPECT_EQ(p->shadowDecal, nullptr);
      EXPECT_EQ(decal->flags & FDECAL_INUSE, 0u);
      EXPECT_FLOAT_EQ(decal->life, 1.0f / 120.0f);
    }
    p->ShowNode(1);
    frame(p);
    EXPECT_NE(p->shadowDecal, nullptr);  // back with the ground
  }
}

TEST_F(GameObjectTest, UpdateHandsOnItsOwnLastHit) {
  struct Heights : CPropGameObject {
    void HeightCalculated(float altitude, float fraction, float* point, float*) override {
      seen.push_back({altitude, fraction, point[1]});
    }
    std::vector<std::vector<float>> seen;
  };
  auto* a = GAME_NEW Heights();
  props.push_back(a);
  CFEntityClass* c = EntityClassFactory_GameObject();
  a->CFWorldNode::entityClass = c;
  fGameObjectSettings(c)->shadowKind = 1;
  const float at[3] = {0.0f, 100.0f, 0.0f};
  a->currentTransform = bkNew(0x100D) CFTransform(at, 0);
  a->currentTransform->AddRef(FREF_STRONG);
  a->PostLoadFixup(world, fFirstFixupPassNumber);
  a->PostLoadFixup(world, fLastFixupPassNumber);
  CPropGameObject* other = prop(300.0f, 1, false);
  a->PreRender();
  other->PreRender();  // another prop's ray comes between
  a->Update();
  ASSERT_EQ(a->seen.size(), 1u);
  EXPECT_NEAR(a->seen[0][0], 100.0f, 1e-3f);
  EXPECT_NEAR(a->seen[0][1], 150.0f / 450.0f, 1e-4f);
  EXPECT_NEAR(a->seen[0][2], 0.0f, 1e-3f);
  EXPECT_EQ(a->groundKnown, 0);
}

TEST_F(GameObjectTest, TheScaleSpringEndsOnItsTargetsAfterSixSettledFrames) {
  CPropGameObject* p = prop(100.0f, 0, false);
  p->gameObjectFlags |= GAMEOBJECT_SCALESPRING;
  p->bounceYTolerance = 0.5f;  // settled from the start
  p->bounceY.value = 1.2f;
  p->bounceY.target = 1.0f;
  p->bounceY.gain = 0.1f;
  p->bounceY.damping = 0.5f;
  p->bounceY.maxSpeed = 1.0f;
  p->bounceY.maxValue = 2.0f;
  int frames = 0;
  while ((p->gameObjectFlags & GAMEOBJECT_SCALESPRING) && frames < 100) {
    p->Update();
    ++frames;
  }
  EXPECT_EQ(frames, 7);  // settled counts 0 to 5, then more than 5
  EXPECT_EQ(p->currentTransform->scale[1], 1.0f);
  EXPECT_EQ(p->frameVelocity[3], 1.0f);
}

// Frames until the state changes from the one it is in, at 60 a second.
int framesIn(CFadePropMesh& f) {
  const int32_t state = f.cameraFadeState;
  int n = 0;
  while (f.cameraFadeState == state && n < 1000) {
    f.UpdateCameraAlphaFade();
    ++n;
  }
  return n;
}

TEST(CameraFadeTest, OneBlockingFrameFadesOutHoldsAndFadesBackIn) {
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  CFadePropMesh f;
  f.cameraFactor = 1.0f;
  f.cameraFadeState = FADECAMERA_VISIBLE;
  f.FadeCameraAlpha(1, 0.25f);
  EXPECT_EQ(f.cameraFadeRequested, 1);
  EXPECT_NEAR(float(framesIn(f)), 15.0f, 1.0f);
  EXPECT_EQ(f.cameraFadeState, FADECAMERA_FADED);
  EXPECT_EQ(f.cameraFactor, 0.0f);
  EXPECT_NEAR(float(framesIn(f)), 30.0f, 1.0f);
  EXPECT_EQ(f.cameraFadeState, FADECAMERA_FADINGIN);
  EXPECT_NEAR(float(framesIn(f)), 15.0f, 1.0f);
  EXPECT_EQ(f.cameraFadeState, FADECAMERA_VISIBLE);
  EXPECT_EQ(f.cameraFactor, 1.0f);

  // Each request while faded re-arms the hold.
  f.FadeCameraAlpha(1, 0.25f);
  framesIn(f);
  for (int i = 0; i < 20; ++i) {
    f.UpdateCameraAlphaFade();
    f.FadeCameraAlpha(1, 0.25f);
  }
  EXPECT_EQ(f.holdTime, FADECAMERA_HOLD_TIME);
  EXPECT_EQ(f.cameraFadeState, FADECAMERA_FADED);
}

TEST(CameraFadeTest, AReversalGoesOnFromTheFactorItHad) {
  CFSystem::deltaTSeconds = 0.01f;
  CFadePropMesh f;
  f.cameraFactor = 1.0f;
  f.cameraFadeState = FADECAMERA_VISIBLE;
  f.FadeCameraAlpha(1, 1.0f);
  for (int i = 0; i < 40; ++i) f.UpdateCameraAlphaFade();
  EXPECT_NEAR(f.cameraFactor, 0.6f, 1e-4f);
  f.FadeCameraAlpha(0, 1.0f);  // back in: 0.4 of the duration left
  f.UpdateCameraAlphaFade();
  EXPECT_NEAR(f.cameraFactor, 0.61f, 1e-4f);
  EXPECT_NEAR(float(framesIn(f)) + 1.0f, 40.0f, 1.0f);
  f.FadeCameraAlpha(1, 1.0f);
  f.cameraFactor = 1.0f;
  for (int i = 0; i < 40; ++i) f.UpdateCameraAlphaFade();
  f.FadeCameraAlpha(0, 1.0f);
  f.FadeCameraAlpha(1, 1.0f);  // and out again from 0.6: 0.6 of the duration
  f.UpdateCameraAlphaFade();
  EXPECT_NEAR(f.cameraFactor, 0.59f, 1e-4f);
  EXPECT_NEAR(float(framesIn(f)) + 1.0f, 60.0f, 1.0f);
  EXPECT_EQ(f.cameraFadeState, FADECAMERA_FADED);
}

TEST(CameraFadeTest, TheRecordRoundTripsAsSixteenAlignedItems) {
  CFadePropMesh f;
  f.actorAlpha = 0.5f;
  f.actorFadeState = 1;
  f.cameraFactor = 0.25f;
  f.cameraFadeState = FADECAMERA_FADINGOUT;
  f.holdTime = 0.125f;
  f.enabled = 1;
  uint8_t bytes[80] = {};
  CFSaveCursor out(bytes, sizeof bytes);
  out.PutShort(7);  // the record starts unaligned: its first item aligns
  g_ppSaveDataPos = &out;
  f.UserFunction1(nullptr);
  EXPECT_EQ(out.pos(), 4u + 4u * FADEPROPMESH_SAVED_ITEMS);
  EXPECT_EQ(bytes[4 + 7 * 4 + 3], 0u);  // cameraFactor 0.25 = 0x3E800000, big-endian
  EXPECT_EQ(bytes[4 + 7 * 4], 0x3Eu);
  CFadePropMesh back;
  back.actorFadeStarted = 9;  // zeroed by the reader
  CFSaveCursor in(bytes, sizeof bytes);
  in.GetShort();
  g_ppSaveDataPos = &in;
  back.UserFunction2(nullptr);
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(in.pos(), out.pos());
  EXPECT_EQ(back.actorAlpha, 0.5f);
  EXPECT_EQ(back.actorFadeState, 1);
  EXPECT_EQ(back.actorFadeStarted, 0);
  EXPECT_EQ(back.cameraFactor, 0.25f);
  EXPECT_EQ(back.cameraFadeState, FADECAMERA_FADINGOUT);
  EXPECT_EQ(back.holdTime, 0.125f);
  EXPECT_EQ(back.enabled, 1);
}

}  // namespace
