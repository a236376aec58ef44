// Lighting rigs and ambient light: ranking, fading in and out, capacities,
// loading a rig into the world's light sources, and the ambient colour from
// light matrices, rooms and sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "framework/CFCamera.h"
#include "framework/CFLightingContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "tests/support/fake_lights.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"

namespace {

// Starts each test with one visible sector that is both global and current, and a camera at the
// origin; the tests add lights along z. The four global lighting calls are nulled in SetUp and put
// back as the last step of TearDown.
struct LightingRigTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    saved = fLightingCalls;
    fLightingCalls = TFLightingCalls{nullptr, nullptr, nullptr, nullptr};
    sector = addSector("s");
    sector->sectorFlags |= FSECTOR_VISIBLE;
    world->globalSector = sector;
    world->currentSector = sector;
    camera = bkNew(0x100D) CFCamera();
    fCurrentCamera = camera;
  }
  void TearDown() override {
    // Cleared before the camera is released, so the global does not keep a stale pointer. The rigs
    // made through rig() are freed here as well, which is why a test that lends one to
    // world->lightingRig takes it back before it ends.
    fCurrentCamera = nullptr;
    camera->Release();
    for (TFLightingRig* r : rigs) bkHeapFree(r);
    WorldTest::TearDown();
    fLightingCalls = saved;
  }
  /// An enabled light of group 1 at (0, 0, z) from the camera at the origin.
  FakeLightNode* light(const std::string& name, float z, CFWorldSector* in = nullptr) {
    auto* l = bkNew(0x100D) FakeLightNode(name);
    l->nodeFlags |= FNODE_ENABLED;
    // Group 1 lies within the 0xFFF mask that update() passes, so the light is a candidate until a
    // test changes it.
    l->lightingMask = 1;
    l->currentTransform = bkNew(0x100D) CFTransform(0);
    l->currentTransform->position[2] = z;
    l->boundingRadius = 1.0f;
    (in ? in : sector)->AttachSiblingNode(l, nullptr);
    return l;
  }
  // Rigs have snap set by default, which gives lights full weight at the first update; the fading
  // tests pass false. A refused rig comes back as null and is not kept for freeing.
  TFLightingRig* rig(int capacity, bool snap = true) {
    TFLightingRig* r = world->CreateLightingRig(capacity, 10);
    if (r) {
      r->snap = snap ? 1 : 0;
      rigs.push_back(r);
    }
    return r;
  }
  int update(TFLightingRig* r) { return world->GetMostInfluentialLights(nullptr, r, 0xFFF, nullptr); }
  // Drops the slot order, so tests compare which lights were chosen and not where they sit. The
  // cast holds because the tests put no other kind of light in the world.
  static std::set<std::string> names(const TFLightingRig* r) {
    std::set<std::string> out;
    for (int i = 0; i < r->used; ++i) out.insert(static_cast<FakeLightNode*>(r->slots[i].light)->name);
    return out;
  }
  TFLightingCalls saved{};
  CFWorldSector* sector = nullptr;
  CFCamera* camera = nullptr;
  std::vector<TFLightingRig*> rigs;
};

TEST_F(LightingRigTest, AStayingLightFadesInAndALeavingOneFadesOut) {
  FakeLightNode* l = light("a", 10.0f);
  TFLightingRig* r = rig(4, false);
  std::vector<int> weights;
  // The rig's step is 10 and a new light's first weight is 11, so 11 to 251 takes 25 updates. The
  // 26th would give 261 and is held at 256; the 27th shows that it stays there.
  for (int i = 0; i < 27; ++i) {
    ASSERT_EQ(update(r), 1);
    weights.push_back(r->slots[0].weight);
  }
  std::vector<int> expected;
  for (int w = 11; w <= 251; w += 10) expected.push_back(w);
  expected.push_back(256);
  expected.push_back(256);
  EXPECT_EQ(weights, expected);
  // Out of its area: 10 less each update, gone once at 0 or below.
  l->inArea = false;
  weights.clear();
  while (update(r) == 1) weights.push_back(r->slots[0].weight);
  ASSERT_EQ(weights.size(), 25u);
  EXPECT_EQ(weights.front(), 246);
  EXPECT_EQ(weights.back(), 6);
  EXPECT_EQ(r->used, 0);
}

TEST_F(LightingRigTest, AfterAClearTheBestLightsStartAtFullWeight) {
  light("a", 10.0f);
  light("b", 20.0f);
  TFLightingRig* r = rig(2, false);
  update(r);
  EXPECT_EQ(r->slots[0].weight, 11);
  // Clearing sets snap and the next update uses it up: both lights go straight to 256 and snap is
  // 0 again.
  world->ClearLightingRig(r);
  EXPECT_EQ(r->used, 0);
  EXPECT_EQ(r->snap, 1);
  ASSERT_EQ(update(r), 2);
  EXPECT_EQ(r->slots[0].weight, 256);
  EXPECT_EQ(r->slots[1].weight, 256);
  EXPECT_EQ(r->snap, 0);
}

TEST_F(LightingRigTest, ASmallRigKeepsTheBestAndNeverGrowsPastItsCapacity) {
  std::vector<FakeLightNode*> lights;
  for (int i = 0; i < 5; ++i) lights.push_back(light(std::string(1, char('a' + i)), 10.0f * float(5 - i)));
  TFLightingRig* r = rig(2);
  EXPECT_EQ(update(r), 2);
  EXPECT_EQ(names(r), (std::set<std::string>{"d", "e"}));  // the nearest two
  // The best change: the rig still holds two, the faded ones making room only as they leave.
  for (int i = 0; i < 30; ++i) {
    // Moves one light per update, so the ranking changes faster than a fade in steps of 10 can
    // finish. A new favourite has to wait for a slot, and the rig must not go over two meanwhile.
    lights[i % 5]->currentTransform->position[2] = float(1 + (i * 7) % 50);
    EXPECT_LE(update(r), 2);
    EXPECT_LE(r->used, 2);
  }
}

TEST_F(LightingRigTest, RankingRules) {
  TFLightingRig* r = rig(1);
  FakeLightNode* farSun = light("sun", 400.0f);
  farSun->lightType = 1;  // directional without an outer distance: ranks first wherever it is
  light("near", 5.0f);
  EXPECT_EQ(update(r), 1);
  EXPECT_EQ(names(r), (std::set<std::string>{"sun"}));
  // Brighter lights rank as if nearer.
  farSun->lightType = 0;
  farSun->intensityScale = 0.001f;
  world->ClearLightingRig(r);
  update(r);
  EXPECT_EQ(names(r), (std::set<std::string>{"sun"}));
  // A spot beyond which the point lies along its direction does not reach it; nor a light of another
  // group, a disabled one, or one in whose area the point is not.
  TFLightingRig* all = rig(8);
  FakeLightNode* spot = light("spot", 50.0f);
  spot->lightType = 3;
  // From the spot at 50 to the camera is (0, 0, -50), which runs the same way as a direction of -1
  // in z, so the spot is left out. Turned to +1 it is taken.
  spot->direction[2] = -1.0f;  // shining towards -z: the camera at 0 lies beyond it
  light("other group", 6.0f)->lightingMask = 0x1000;
  light("disabled", 7.0f)->nodeFlags &= ~FNODE_ENABLED;
  light("outside", 8.0f)->inArea = false;
  update(all);
  EXPECT_EQ(names(all), (std::set<std::string>{"sun", "near"}));
  spot->direction[2] = 1.0f;
  world->ClearLightingRig(all);
  update(all);
  EXPECT_EQ(names(all), (std::set<std::string>{"sun", "near", "spot"}));
}

TEST_F(LightingRigTest, ANewViewportCameraMakesTheWorldsRigSnap) {
  world->lightingRig = rig(2, false);
  world->SetViewportCamera(nullptr, 0);
  EXPECT_EQ(world->lightingRig->snap, 1);
  world->lightingRig = nullptr;
}

TEST_F(LightingRigTest, WithoutACameraTheCameraRigEmpties) {
  light("a", 10.0f);
  TFLightingRig* r = rig(2);
  ASSERT_EQ(update(r), 1);
  fCurrentCamera = nullptr;
  EXPECT_EQ(update(r), 0);
  EXPECT_EQ(r->used, 0);
  EXPECT_EQ(r->point, nullptr);
  fCurrentCamera = camera;
  world->currentSector = nullptr;
  EXPECT_EQ(update(r), 0);
}

TEST_F(LightingRigTest, ANodesRigDropsLightsBeyondBothRadii) {
  auto* owner = bkNew(0x100D) FakeLightNode("owner");
  owner->currentTransform = bkNew(0x100D) CFTransform(0);
  owner->boundingRadius = 3.0f;
  sector->AttachSiblingNode(owner, nullptr);
  owner->lightingMask = 0;  // itself never a candidate
  // In numbers: 4.9 squared is 24.01, below 25 + 9 = 34, while 6 squared is 36 and falls out.
  FakeLightNode* near = light("near", 4.9f);
  near->boundingRadius = 5.0f;                // 4.9² < 5² + 3²
  light("far", 6.0f)->boundingRadius = 5.0f;  // 6² is not
  TFLightingRig* r = rig(4);
  EXPECT_EQ(world->GetMostInfluentialLights(owner, r, 1, nullptr), 1);
  EXPECT_EQ(names(r), (std::set<std::string>{"near"}));
  EXPECT_EQ(r->point, owner->currentTransform);
  EXPECT_FLOAT_EQ(r->radius, 3.0f);
  // The world's own rig takes both.
  world->lightingRig = rig(4);
  EXPECT_EQ(world->GetMostInfluentialLights(owner, world->lightingRig, 1, nullptr), 2);
  world->lightingRig = nullptr;
}

TEST_F(LightingRigTest, ALightOfAnotherRoomReachesOnlyThroughAJoiningPortalIntoARoomItAffects) {
  auto* here = bkNew(0x100D) CFWorldNodeRoom(0);
  auto* next = bkNew(0x100D) CFWorldNodeRoom(0);
  auto* away = bkNew(0x100D) CFWorldNodeRoom(0);
  auto* door = bkNew(0x100D) CFWorldNodePortal(0);
  for (CFWorldNode* n : {static_cast<CFWorldNode*>(here), static_cast<CFWorldNode*>(next),
                         static_cast<CFWorldNode*>(away), static_cast<CFWorldNode*>(door)})
    sector->AttachSiblingNode(n, nullptr);
  door->frontRoom = here;
  door->backRoom = next;
  // The door joins here and next and is entered in the portal list of here, the current room; away
  // has no portal. So "not affecting" passes the portal rule and fails for want of an affected
  // room, while "no portal" has no door to come through.
  here->portals[here->portalCount++] = door;
  world->currentRoom = here;
  FakeLightNode* through = light("through", 10.0f);
  through->room = next;
  through->affectedRooms[0] = here;
  through->affectedRoomCount = 1;
  light("not affecting", 11.0f)->room = next;
  light("no portal", 12.0f)->room = away;
  light("same room", 13.0f)->room = here;
  light("no room", 14.0f);
  TFLightingRig* r = rig(8);
  update(r);
  EXPECT_EQ(names(r), (std::set<std::string>{"through", "same room", "no room"}));
  // A sector seen from any room lends all its lights.
  sector->sectorFlags |= FSECTOR_OUTSIDESEENFROMANYROOM;
  world->ClearLightingRig(r);
  EXPECT_EQ(update(r), 5);
  world->currentRoom = nullptr;
}

TEST_F(LightingRigTest, CapacitiesAreBounded) {
  TFLightingRig* refused = nullptr;
  const std::string log = LogOf([&] { refused = world->CreateLightingRig(33, 10); });
  EXPECT_EQ(refused, nullptr);
  EXPECT_NE(log.find("lighting rig of 33 lights refused"), std::string::npos) << log;
  EXPECT_EQ(world->CreateLightingRig(0, 10), nullptr);
  // Forty candidates: the 32 nearest are kept, nothing is written past the lists.
  std::set<std::string> nearest;
  // The lights stand at 100 down to 61, so the 32 nearest are those from index 8 on, at 92 and
  // closer. A capacity of 32 is accepted where 33 was refused above.
  for (int i = 0; i < 40; ++i) {
    const std::string name = "l" + std::to_string(i);
    light(name, float(100 - i));  // the later the nearer
    if (i >= 8) nearest.insert(name);
  }
  TFLightingRig* r = rig(32);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(update(r), 32);
  EXPECT_EQ(names(r), nearest);
}

TEST_F(LightingRigTest, ALoadedRigFeedsAtMostTheEightLightSources) {
  auto* context = bkNew(0x100D) CFLightingContext("CFLightingContext");
  world->SetLightingContext(context);
  for (CFLightsource*& source : world->lightSources) source = context->AddLight(nullptr, 0, 1);
  std::vector<FakeLightNode*> lights;
  for (int i = 0; i < 12; ++i) lights.push_back(light("l" + std::to_string(i), 10.0f + float(i)));
  // The rig holds 12 lights for eight sources: slot i feeds source i, and slots 8 to 11 are not
  // loaded.
  TFLightingRig* r = rig(12);
  ASSERT_EQ(update(r), 12);
  world->worldFlags |= FWORLD_RIGLOADED;
  world->SetLightingRig(r);
  EXPECT_FALSE(world->worldFlags & FWORLD_RIGLOADED);
  int loads = 0;
  for (int i = 0; i < 12; ++i) {
    FakeLightNode* l = static_cast<FakeLightNode*>(r->slots[i].light);
    if (i >= 8) {
      EXPECT_TRUE(l->loads.empty()) << i;
      continue;
    }
    ASSERT_EQ(l->loads.size(), 1u) << i;
    EXPECT_EQ(l->loads[0].source, world->lightSources[i]);
    EXPECT_EQ(l->loads[0].point, camera->transform);
    EXPECT_FLOAT_EQ(l->loads[0].radius, 2.0f * 9999999.0f);
    EXPECT_EQ(l->loads[0].weight, 256);
    EXPECT_TRUE(world->lightSources[i]->lightFlags & FLIGHTFLAG_ENABLED);
    ++loads;
  }
  EXPECT_EQ(loads, 8);
  // No rig: every light off.
  world->SetLightingRig(nullptr);
  for (CFLightsource* source : world->lightSources) EXPECT_FALSE(source->lightFlags & FLIGHTFLAG_ENABLED);
  for (CFLightsource*& source : world->lightSources) source = nullptr;
}

TEST_F(LightingRigTest, AmbientFromLightMatricesRoomsAndSectors) {
  auto* room = bkNew(0x100D) CFWorldNodeRoom(0);
  sector->AttachSiblingNode(room, nullptr);
  auto* matrix = bkNew(0x100D) FakeLightMatrixNode();
  sector->AttachSiblingNode(matrix, nullptr);
  auto* other = addSector("other");
  auto* global = addSector("World");
  world->globalSector = global;
  global->ambientColour[0] = 9, global->ambientColour[1] = 8, global->ambientColour[2] = 7;
  auto ambient = [&](CFWorldNode* node = nullptr) {
    // Starts from 1, 2, 3, 4 so that an untouched channel shows: red, green and blue must be
    // replaced, and alpha must stay 4 in every case.
    TFColour c{1, 2, 3, 4};
    world->GetAmbientLight(node, &c, nullptr);
    return std::vector<int>{c.r, c.g, c.b, c.a};
  };
  world->currentRoom = room;
  room->lightMatrix = matrix;
  EXPECT_EQ(ambient(), (std::vector<int>{100, 100, 100, 4}));  // sampled, halved
  matrix->inGrid = false;
  room->roomFlags |= FROOM_AMBIENTSET;
  room->ambientColour[0] = 40;
  EXPECT_EQ(ambient(), (std::vector<int>{40, 0, 0, 4}));
  room->roomFlags &= ~FROOM_AMBIENTSET;
  sector->sectorFlags |= FSECTOR_AMBIENTSET;
  sector->ambientColour[1] = 50;
  EXPECT_EQ(ambient(), (std::vector<int>{0, 50, 0, 4}));  // the room gave nothing
  sector->lightMatrix = matrix;
  matrix->inGrid = true;
  // 300 is held at 255 and halved to 127. The sector's matrix goes before the sector's own colour,
  // whose flag is still set from the step above.
  matrix->colour[0] = 300;  // past the grid's range: full
  room->lightMatrix = nullptr;
  EXPECT_EQ(ambient(), (std::vector<int>{127, 100, 100, 4}));
  world->currentRoom = nullptr;
  // With no current room and nothing set on "other", the global sector's colour is used as it
  // stands, not halved.
  world->currentSector = other;
  EXPECT_EQ(ambient(), (std::vector<int>{9, 8, 7, 4}));
  // A node's own room and sector.
  FakeLightNode* l = light("n", 1.0f);
  EXPECT_EQ(ambient(l), (std::vector<int>{127, 100, 100, 4}));
  sector->lightMatrix = nullptr;
}

}  // namespace
