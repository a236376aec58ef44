// The pickup manager with prop pickups and the least player made by hand: the
// collection table (attraction, flight, take, refusal, driving, the giant
// form, the stretch arms), the regenerating pickup's return and the level
// start from the progress bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/HudHooks.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/overlays/CECVariableTextOverlayClasses.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPropLevelObjectivePickup.h"
#include "game/props/LevelObjectives.h"
#include "game/props/CPropPickup.h"
#include "game/props/CPropSleepySeed.h"
#include "kernel/crc.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "tests/game/hud_call_log.h"
#include "tests/props/game_world_fixture.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
CFTransform* transformAt(float x, float y, float z) {
  const float at[3] = {x, y, z};
  auto* t = bkNew(0x100D) CFTransform(at, 0);
  t->AddRef(FREF_STRONG);
  return t;
}

struct PickupManagerTest : GameWorldTest {
  void SetUp() override {
    GameWorldTest::SetUp();
    PowLookUpTablesInit();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    // A floor whose top is at y = 0.
    tools::WorldSimBodyClass floor;
    floor.size[0] = floor.size[2] = 20000.0f;
    floor.size[1] = 2.0f;
    floor.dynamic = 0;
    tools::WorldNode sim = simnode::simulationNode("Phys");
    sim.children = {simnode::bodyNode("Floor", floor, 0, -1, 0)};
    loadWorld({{sim}});
    world->state = FWORLDSTATE_RUNNING;
    decals = bkNew(0x100D) CFWorldNodeDecalSystem();
    TFDecalSystemLimits limits{600, 40, 0, 6, 0, 0};
    decals->InitialiseFromStructure(&limits);
    game->m_pxShadowDecalSystem = decals;
    g_globalData.m_pxCurrentWorld = game;
    if (!game->m_pxPickupManager) game->m_pxPickupManager = g_pickupManagerHooks.create(game);
    manager = static_cast<CPickupManager*>(game->m_pxPickupManager);
    g_globalData.m_pxPickupManager = manager;
    progress = bkNew(0x100D) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxGameProgress = progress;
    me = GAME_NEW CPropMainCharacter();
    me->currentTransform = transformAt(0, 0, 0);
    me->nextTransform = transformAt(0, 0, 0);
    me->gameType = MAINCHARACTER_ON_FOOT;  // as its first frame in an on-foot level sets it
    g_globalData.m_apxPlayers[0] = me;
  }
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    for (CPropPickup* p : pickups) delete p;
    pickups.clear();
    if (giantClass) frReleaseEntityClass(giantClass);
    me->CFWorldNode::entityClass = nullptr;
    delete me;
    g_globalData.m_pxGameProgress = nullptr;
    delete progress;
    game->m_pxShadowDecalSystem = nullptr;
    delete decals;
    g_globalData.m_pxCurrentWorld = nullptr;
    GameWorldTest::TearDown();
  }
  /// A shown pickup node of class `d` at x along the x axis, its class's values edited first, fixed up.
  template <typename T, typename Edit>
  T* place(const TFEntityClassDescriptor& d, float x, Edit edit) {
    auto* p = GAME_NEW T();
    pickups.push_back(p);
    CFEntityClass* c = fCreateEntityClass(&d);
    edit(c);
    p->CFWorldNode::entityClass = c;
    p->currentTransform = transformAt(x, 0, 0);
    p->nextTransform = transformAt(x, 0, 0);
    p->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    fixupLog = LogOf([&] {
      p->PostLoadFixup(world, fFirstFixupPassNumber);
      p->PostLoadFixup(world, fLastFixupPassNumber);
    });
    return p;
  }
  /// A prop pickup of `type`.
  CPropPickup* pickup(int32_t type, float x, float delay = 0.0f) {
    return place<CPropPickup>(fPropPickupDescriptor, x, [&](CFEntityClass* c) {
      fPropPickupValuesOf(c)->pickupType = type;
      fPropPickupValuesOf(c)->appearDelay = delay;
    });
  }
  /// A seed of type 7 with that locator range.
  CPropSleepySeed* seed(float x, float range) {
    return place<CPropSleepySeed>(fPropSleepySeedDescriptor, x,
                                  [&](CFEntityClass* c) { fSleepySeedSettings(c)->locatorRange = range; });
  }
  /// One frame: the manager's update, then every next placement taken as the current one.
  void frame() {
    manager->Update();
    for (CPropPickup* p : pickups)
      for (int k = 0; k < 4; ++k) p->currentTransform->position[k] = p->nextTransform->position[k];
  }
  void giant() {
    giantClass = fCreateEntityClass(&fMainCharacterDescriptor);
    fMainCharacterSettings(giantClass)->characterKind = 7;
    me->CFWorldNode::entityClass = giantClass;
  }
  int32_t counter(int type) const { return progress->m_anLevelPickupCount[type]; }
  /// Every pickup beyond the shadows' reach of the camera: with nothing to tend, its frame only looks.
  void farFromTheCamera() {
    for (CPropPickup* p : pickups) p->cameraDistanceSquared = 1e12f;
  }

  CPickupManager* manager = nullptr;
  CGameProgress* progress = nullptr;
  CPropMainCharacter* me = nullptr;
  CFEntityClass* giantClass = nullptr;
  CFWorldNodeDecalSystem* decals = nullptr;
  std::vector<CPropPickup*> pickups;
  std::string fixupLog;  // of the last node placed
};
}  // namespace

TEST_F(PickupManagerTest, TheCollectionTable) {
  struct Case {
    const char* what;
    int32_t type;
    float distance;
    int32_t gameType;
    bool giantForm;
    float health;
    bool fetched;  // the stretch arms fetch it
    bool attracted;
    bool takenAtOnce;
  };
  const Case cases[] = {
      {"a Z within reach flies", 1, 200.0f, 1, false, 5.0f, false, true, false},
      {"a Z just beyond reach stays", 1, 241.0f, 1, false, 5.0f, false, false, false},
      {"health at full health is not attracted", 2, 100.0f, 1, false, 5.0f, false, false, false},
      {"health below full flies", 2, 100.0f, 1, false, 3.0f, false, true, false},
      {"spline travel flies too", 1, 200.0f, 4, false, 5.0f, false, true, false},
      {"driving takes it at once", 1, 200.0f, 2, false, 5.0f, false, false, true},
      {"driving leaves one beyond reach", 1, 250.0f, 2, false, 5.0f, false, false, false},
      {"the stretch arms' pickup is taken on contact", 1, 200.0f, 1, false, 5.0f, true, false, true},
      {"the giant form attracts within 1800", 1, 1700.0f, 1, true, 5.0f, false, true, false},
      {"the giant form leaves one at 1900", 1, 1900.0f, 1, true, 5.0f, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    me->gameType = c.gameType;
    me->health = c.health;
    if (c.giantForm) giant();
    CPropPickup* p = pickup(c.type, c.distance);
    ASSERT_EQ(p->registered, 1);
    if (c.fetched) me->stretchArmsTarget = p;
    frame();
    EXPECT_EQ(p->collecting, c.attracted ? 1 : 0);
    EXPECT_EQ(p->collected, c.takenAtOnce ? 1 : 0);
    EXPECT_EQ(counter(c.type), c.takenAtOnce ? 1 : 0);
    frame();
    EXPECT_EQ(gPickupShown(p), !c.takenAtOnce);  // a taken one leaves at its next update
  }
}

TEST_F(PickupManagerTest, TheFlightReachesThePlayerAndHandsThePickupOver) {
  for (bool giantForm : {false, true}) {
    SCOPED_TRACE(giantForm ? "giant" : "on foot");
    TearDown();
    SetUp();
    if (giantForm) giant();
    CPropPickup* p = pickup(1, giantForm ? 1700.0f : 200.0f);
    int frames = 0;
    while (!p->collected && frames < 100) {
      frame();
      ++frames;
    }
    EXPECT_EQ(p->collected, 1);
    EXPECT_LE(frames, 81);  // within the flight of 80 sixtieths
    EXPECT_EQ(counter(1), 1);
    EXPECT_FALSE(progress->m_axLevelPickups[1].Test(0));
    frame();
    EXPECT_FALSE(gPickupShown(p));
    EXPECT_EQ(p->list, &manager->m_xCollected);
    EXPECT_EQ(p->currentTransform->position[0], p->homePosition[0]);  // back at its home, hidden
  }
}

TEST_F(PickupManagerTest, AHealthPickupReachedAtFullHealthIsRefusedAndStays) {
  me->health = 3.0f;
  CPropPickup* p = pickup(2, 100.0f);
  frame();
  ASSERT_EQ(p->collecting, 1);
  me->health = me->tuning.maxHealth;
  p->nextTransform->position[0] = p->currentTransform->position[0] = 10.0f;
  frame();
  EXPECT_EQ(p->collecting, 0);
  EXPECT_EQ(p->collected, 0);
  EXPECT_EQ(counter(2), 0);
  EXPECT_TRUE(gPickupShown(p));
  EXPECT_EQ(p->list, &manager->m_xActive);
}

TEST_F(PickupManagerTest, ARegenPickupComesBackAfterItsDelayWithoutItsBit) {
  CPropPickup* p = pickup(0, 10.0f, 10.0f);
  int frames = 0;
  while (!p->collected && frames < 100) frame(), ++frames;
  ASSERT_EQ(p->collected, 1);
  frame();
  EXPECT_FALSE(gPickupShown(p));
  EXPECT_EQ(p->list, &manager->m_xWaiting);
  me->nextTransform->position[0] = 5000.0f;  // away, so that it is not taken again at once
  int back = 1;  // the frame that removed it counted the first sixtieth
  while (!gPickupShown(p) && back < 700) frame(), ++back;
  EXPECT_NEAR(back, 600, 1);  // 10 s
  EXPECT_TRUE(gPickupShown(p));
  EXPECT_EQ(p->list, &manager->m_xActive);
  EXPECT_FALSE(progress->m_axLevelPickups[0].Test(0));  // its bit stays clear until the next level start
  EXPECT_EQ(counter(0), 1);
}

// The frame's collection tests see every pickup where the frame's updates left it, wherever it is on the list:
// each within reach is attracted in the frame, as is a regenerating pickup that returns beside the player.
TEST_F(PickupManagerTest, OneFrameAttractsEveryPickupWithinReachWhereverItIsOnTheList) {
  struct Case {
    const char* what;
    std::vector<float> at;  // along x, in list order
  };
  const Case cases[] = {
      {"one within reach", {100.0f}},
      {"the first far, then two within", {1000.0f, 100.0f, 2000.0f, -150.0f}},
      {"the last within", {1000.0f, 2000.0f, -3000.0f, 230.0f}},
      {"none within", {1000.0f, 250.0f, -241.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    for (float x : c.at) pickup(1, x);
    frame();
    for (size_t i = 0; i < c.at.size(); ++i) EXPECT_EQ(pickups[i]->collecting, std::fabs(c.at[i]) < 240.0f) << i;
  }
  TearDown();
  SetUp();
  pickup(1, 1000.0f);
  CPropPickup* regen = pickup(0, 50.0f, 1.0f / 60.0f);  // back one sixtieth after it is taken
  manager->DestroyPickup(regen);
  ASSERT_EQ(regen->list, &manager->m_xWaiting);
  frame();
  EXPECT_TRUE(gPickupShown(regen));
  EXPECT_EQ(regen->list, &manager->m_xActive);
  EXPECT_EQ(regen->collecting, 1);
}

namespace {
// A pickup whose update moves the player onto the pickups placed before it.
struct CPlayerMovingPickup : CPropPickup {
  CPickup* UpdatePickup() override {
    auto* player = static_cast<CPropMainCharacter*>(g_globalData.m_apxPlayers[0]);
    player->nextTransform->position[0] = 1000.0f;
    return CPropPickup::UpdatePickup();
  }
};
}  // namespace

TEST_F(PickupManagerTest, ThePlayerMovedDuringTheUpdatesReachesThePickupsUpdatedBefore) {
  CPropPickup* before = pickup(1, 1050.0f);
  CPropPickup* mover = place<CPlayerMovingPickup>(fPropPickupDescriptor, 5000.0f,
                                                  [](CFEntityClass* c) { fPropPickupValuesOf(c)->pickupType = 1; });
  frame();
  EXPECT_EQ(before->collecting, 1);
  EXPECT_EQ(mover->collecting, 0);
}

namespace {
// A pickup whose update takes the pickup after it off the list (and out of play).
struct CNextTakingPickup : CPropPickup {
  CPickup* UpdatePickup() override {
    Util_CListEntry* after = CPickup::next;
    if (after && after->list == CPickup::list)
      if (CPickupManager* manager = gPickupManager()) manager->DestroyPickup(static_cast<CPickup*>(after));
    return CPropPickup::UpdatePickup();
  }
};
}  // namespace

// What changes between frames, by any path, is seen by the next frame's walk: moves, a new transform, hiding,
// the collectable flag, the view, leaving and rejoining the list, new and replaced pickups.
TEST_F(PickupManagerTest, ChangesBetweenFramesAreSeenAtOnce) {
  struct Case {
    const char* what;
    std::function<void(PickupManagerTest&, CPropPickup* p, CPropPickup* before)> change;
    bool attracted;  // p within reach after the change
  };
  auto near = [](CPropPickup* p) { p->nextTransform->position[0] = p->currentTransform->position[0] = 100.0f; };
  const Case cases[] = {
      {"moved within reach", [&](PickupManagerTest&, CPropPickup* p, CPropPickup*) { near(p); }, true},
      {"given another transform within reach",
       [](PickupManagerTest&, CPropPickup* p, CPropPickup*) { p->nextTransform = transformAt(100.0f, 0, 0); }, true},
      {"hidden, then moved within reach",
       [&](PickupManagerTest&, CPropPickup* p, CPropPickup*) {
         p->ShowNode(0);
         near(p);
       },
       false},
      {"its shown flag cleared by hand, moved within reach",
       [&](PickupManagerTest&, CPropPickup* p, CPropPickup*) {
         p->nodeFlags &= ~FNODE_SHOWN;
         near(p);
       },
       false},
      {"no longer collectable, moved within reach",
       [&](PickupManagerTest&, CPropPickup* p, CPropPickup*) {
         p->collectable = 0;
         near(p);
       },
       false},
      {"taken out of play, then back within reach",
       [&](PickupManagerTest& t, CPropPickup* p, CPropPickup*) {
         t.manager->DestroyPickup(p);
         near(p);
         p->Appear();
         t.manager->m_xActive.AddEntry(p, 1);
       },
       true},
      {"the pickup before it taken, then moved within reach",
       [&](PickupManagerTest& t, CPropPickup* p, CPropPickup* before) {
         t.manager->DestroyPickup(before);
         near(p);
       },
       true},
      {"its node link pointed elsewhere, moved within reach",
       [&](PickupManagerTest& t, CPropPickup* p, CPropPickup* before) {
         p->node = before;  // the collection test follows the link
         near(p);
         before->nextTransform->position[0] = 50.0f;
         (void)t;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    CPropPickup* before = pickup(1, 2000.0f);
    CPropPickup* p = pickup(1, 1000.0f);
    CPropPickup* after = pickup(1, -1000.0f);
    farFromTheCamera();
    frame();
    frame();
    ASSERT_EQ(p->collecting, 0);
    c.change(*this, p, before);
    frame();
    EXPECT_EQ(p->collecting, c.attracted ? 1 : 0);
    EXPECT_EQ(after->collecting, 0);
  }
  // Seen in view between frames: it spins that frame.
  TearDown();
  SetUp();
  CPropPickup* z = pickup(1, 1000.0f);
  farFromTheCamera();
  CFSystem::timeRunningSeconds = 1.0f;
  frame();
  EXPECT_EQ(z->nextTransform->rotation[1], 0.0f);
  z->viewportVisible = 1;
  frame();
  EXPECT_EQ(z->nextTransform->rotation[1], std::sin(PROPPICKUP_SPIN_RATE * 0.5f));
  z->viewportVisible = 0;
  CFSystem::timeRunningSeconds = 0.0f;
  // Near the camera between frames: its shadow is made that frame.
  EXPECT_EQ(z->shadowDecal, nullptr);
  z->cameraDistanceSquared = 100.0f;
  frame();
  EXPECT_NE(z->shadowDecal, nullptr);
}

TEST_F(PickupManagerTest, ANewOrReplacedPickupBetweenFramesIsUpdatedAndTestedAtOnce) {
  CPropPickup* far = pickup(1, 2000.0f);
  farFromTheCamera();
  frame();
  CPropPickup* added = pickup(1, 100.0f);
  farFromTheCamera();
  frame();
  EXPECT_EQ(added->collecting, 1);
  EXPECT_EQ(far->collecting, 0);
  // One deleted and one of a class with its own update made in its place: its update runs.
  TearDown();
  SetUp();
  CPropPickup* gone = pickup(1, 3000.0f);
  CPropPickup* first = pickup(1, 1050.0f);
  farFromTheCamera();
  frame();
  pickups.erase(std::find(pickups.begin(), pickups.end(), gone));
  delete gone;
  CPropPickup* mover = place<CPlayerMovingPickup>(fPropPickupDescriptor, 5000.0f,
                                                  [](CFEntityClass* c) { fPropPickupValuesOf(c)->pickupType = 1; });
  farFromTheCamera();
  frame();
  EXPECT_EQ(me->nextTransform->position[0], 1000.0f);
  EXPECT_EQ(first->collecting, 1);
  EXPECT_EQ(mover->collecting, 0);
}

TEST_F(PickupManagerTest, AnUpdateThatTakesALaterPickupOffTheListIsFollowed) {
  pickup(1, 3000.0f);
  place<CNextTakingPickup>(fPropPickupDescriptor, 2000.0f,
                           [](CFEntityClass* c) { fPropPickupValuesOf(c)->pickupType = 1; });
  CPropPickup* taken = pickup(1, 100.0f);
  CPropPickup* last = pickup(1, -100.0f);
  farFromTheCamera();
  frame();
  EXPECT_FALSE(gPickupShown(taken));
  EXPECT_EQ(taken->collecting, 0);
  EXPECT_EQ(taken->list, &manager->m_xCollected);
  EXPECT_EQ(last->collecting, 1);
}

TEST_F(PickupManagerTest, LevelStartFromTheStoredBits) {
  // Five placed Zs, a seed of each kind, two health pickups past the block's room (bits 4 and 5 of 4).
  std::vector<CPropPickup*> zs;
  for (int k = 0; k < 5; ++k) zs.push_back(pickup(1, 5000.0f + 100.0f * k));
  CPropPickup* seedA = pickup(7, 9000.0f);
  CPropPickup* seedB = pickup(8, 9100.0f);
  std::vector<CPropPickup*> health;
  for (int k = 0; k < 6; ++k) health.push_back(pickup(2, 9500.0f + 10.0f * k));
  // Bits handed out per type in fix-up order.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(zs[size_t(k)]->progressBit, k);
  EXPECT_EQ(seedA->progressBit, 0);
  EXPECT_EQ(health[5]->progressBit, 5);
  EXPECT_EQ(manager->m_anPlacedCount[2], 6);

  // A level that was visited: a Z and the first seed of kind 7 were taken then.
  const int level = 3;
  progress->m_axPickups[1][level].Clear(2);
  progress->m_axPickups[7][level].Clear(0);
  progress->m_anLevelPickupCount[1] = 9;
  manager->RestoreLevel(level);
  for (CPropPickup* z : zs) EXPECT_TRUE(gPickupShown(z));  // every Z back
  EXPECT_EQ(progress->m_anLevelPickupCount[1], 0);
  EXPECT_FALSE(gPickupShown(seedA));  // seeds keep their state
  EXPECT_EQ(seedA->list, &manager->m_xCollected);
  EXPECT_TRUE(gPickupShown(seedB));
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(gPickupShown(health[size_t(k)])) << k;
  for (int k = 4; k < 6; ++k) {
    EXPECT_FALSE(gPickupShown(health[size_t(k)])) << k;  // beyond the block: never present
    EXPECT_EQ(health[size_t(k)]->list, &manager->m_xCollected);
  }
  EXPECT_EQ(progress->m_axLevelPickups[1].m_unSetCount, 768u);

  // No level: every block full, every counter 0, the pickups left on their lists.
  progress->m_anLevelPickupCount[5] = 4;
  manager->RestoreLevel(0);
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
    EXPECT_EQ(progress->m_anLevelPickupCount[type], 0);
    EXPECT_EQ(progress->m_axLevelPickups[type].m_unSetCount, uint32_t(g_anPickupMaximums[type]));
  }
  EXPECT_EQ(seedA->list, &manager->m_xCollected);
}

TEST_F(PickupManagerTest, ATypeOutsideTheTwelveIsAnOrdinaryProp) {
  for (int32_t type : {-1, 12, 1000}) {
    CPropPickup* p = place<CPropPickup>(fPropPickupDescriptor, 0.0f,
                                        [&](CFEntityClass* c) { fPropPickupValuesOf(c)->pickupType = type; });
    const std::string& log = fixupLog;
    EXPECT_NE(log.find("CPickup::RegisterPickup: ERROR - pickup type"), std::string::npos) << log;
    EXPECT_EQ(p->registered, 0);
    EXPECT_EQ(p->list, nullptr);
  }
  EXPECT_EQ(manager->m_xActive.count, 0);
}

TEST_F(PickupManagerTest, AFuelPickupBobsWithoutShadowAZSpinsAndBothFadeNearTheCamera) {
  me->nextTransform->position[0] = 5000.0f;
  CPropPickup* fuel = pickup(0, 0.0f);
  CPropPickup* z = pickup(1, 100.0f);
  EXPECT_EQ(fuel->castsShadow, 0);
  EXPECT_EQ(z->castsShadow, 1);
  fuel->viewportVisible = z->viewportVisible = 1;
  float low = 1e9f, high = -1e9f;
  bool zTurned = false;
  for (int n = 0; n < 180; ++n) {  // three seconds: more than a period of the bob
    CFSystem::timeRunningSeconds = float(n) / 60.0f;
    frame();
    low = std::min(low, fuel->nextTransform->position[1]);
    high = std::max(high, fuel->nextTransform->position[1]);
    EXPECT_EQ(z->nextTransform->position[1], 0.0f);  // a Z does not bob
    zTurned = zTurned || z->nextTransform->rotation[1] != 0.0f;
  }
  EXPECT_NEAR(high, 70.0f, 0.5f);
  EXPECT_NEAR(low, -70.0f, 0.5f);
  EXPECT_TRUE(zTurned);
  struct Fade {
    float distance, opacity;
  };
  for (const Fade& f : {Fade{0.0f, 0.0f}, Fade{249.0f, 0.0f}, Fade{450.0f, (450.0f * 450.0f - 62500.0f) / 360000.0f},
                        Fade{651.0f, 1.0f}, Fade{5000.0f, 1.0f}})
    EXPECT_NEAR(CPropPickup::FadeAt(f.distance * f.distance), f.opacity, 1e-6f) << f.distance;
}

// The HUD's tracker variable reads what the world publishes: its seed locator while the world is shown.
TEST_F(PickupManagerTest, TheWorldPublishesItsSeedLocatorAsTheTrackerWhileShown) {
  g_globalData.m_pxHotOrColdManager = nullptr;
  game->GainedVisibility(0);
  EXPECT_EQ(g_globalData.m_pxHotOrColdManager, static_cast<CHotOrColdManager*>(&manager->m_xSeedLocator));
  game->LostVisibility(0);
  EXPECT_EQ(g_globalData.m_pxHotOrColdManager, nullptr);
  // Another world's tracker is left alone.
  CHotOrColdManager other;
  g_globalData.m_pxHotOrColdManager = &other;
  game->LostVisibility(0);
  EXPECT_EQ(g_globalData.m_pxHotOrColdManager, &other);
  g_globalData.m_pxHotOrColdManager = nullptr;
}

TEST_F(PickupManagerTest, TheSeedLocatorsPulseRunsFromTwoToAQuarterAndHidesBeyondItsRange) {
  CSleepySeedLocator& locator = manager->m_xSeedLocator;
  me->nextTransform->position[0] = me->currentTransform->position[0] = -5000.0f;  // out of the pickups' reach
  CPropSleepySeed* first = seed(0.0f, 3000.0f);
  CPropSleepySeed* second = seed(-10000.0f, 3000.0f);  // as far on the other side
  EXPECT_EQ(locator.m_ucSeedCount, 2);
  EXPECT_EQ(locator.m_anSeedsOfKind[0], 2);
  // Bonus 142 locked: the tracker never runs.
  locator.ActivateTracker(1);
  EXPECT_EQ(locator.m_boActive, 0);
  ASSERT_GT(progress->m_xBonusBits.m_unBitCount, 142u);
  progress->m_xBonusBits.Set(142);
  locator.ActivateTracker(1);
  ASSERT_EQ(locator.m_boActive, 1);
  g_globalData.m_unFrameCounter = 0;
  locator.Update();
  EXPECT_EQ(locator.m_pxCurrentSeed, first);  // the first registered of two equal ones
  (void)second;
  // Closeness 1 - (d - 100) / 2900 with the approximate distance d: towards 2 at the range's edge, 0.25 within
  // the offset, hidden at the range and beyond it.
  for (float distance : {2960.0f, 1550.0f, 50.0f, 3100.0f, 4000.0f}) {
    me->currentTransform->position[0] = -distance;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    const float d = bmVanillaVectorDistanceApprox(me->currentTransform->position, origin);
    const float c = std::min(1.0f, 1.0f - (d - 100.0f) / 2900.0f);
    g_globalData.m_unFrameCounter = 1;  // not a retargeting frame
    locator.Update();
    EXPECT_EQ(locator.m_boVisible, c > 0.0f ? 1 : 0) << distance;
    EXPECT_NEAR(locator.m_fPulse, c > 0.0f ? 1.0f / (3.5f * c + 0.5f) : 0.0f, 1e-4f) << distance;
    if (distance == 2960.0f) {
      EXPECT_GT(locator.m_fPulse, 1.8f);
    } else if (distance == 50.0f) {
      EXPECT_EQ(locator.m_fPulse, 0.25f);
    } else if (distance >= 3100.0f) {
      EXPECT_EQ(locator.m_boVisible, 0);
    }
  }
}

TEST_F(PickupManagerTest, TheSeedLocatorRetargetsEverySixteenthFrameAndRegistersThirtySeeds) {
  CSleepySeedLocator& locator = manager->m_xSeedLocator;
  progress->m_xBonusBits.Set(142);
  me->nextTransform->position[0] = me->currentTransform->position[0] = -5000.0f;
  CPropSleepySeed* near = seed(-4000.0f, 3000.0f);
  CPropSleepySeed* far = seed(-7500.0f, 3000.0f);
  locator.ActivateTracker(1);
  g_globalData.m_unFrameCounter = 0;
  locator.Update();
  EXPECT_EQ(locator.m_pxCurrentSeed, near);
  me->currentTransform->position[0] = -7400.0f;  // now by the far one
  for (uint32_t f = 1; f < 16; ++f) {
    g_globalData.m_unFrameCounter = f;
    locator.Update();
    EXPECT_EQ(locator.m_pxCurrentSeed, near) << f;
  }
  g_globalData.m_unFrameCounter = 16;
  locator.Update();
  EXPECT_EQ(locator.m_pxCurrentSeed, far);
  for (int k = 2; k < 31; ++k) seed(20000.0f + float(k), 3000.0f);
  EXPECT_EQ(locator.m_ucSeedCount, 30);  // the 31st is an ordinary pickup only
  EXPECT_EQ(pickups.back()->list, &manager->m_xActive);
}

// A locator range of 100 leaves no room between the offset and the range: hot within the offset, cold beyond.
TEST_F(PickupManagerTest, ASeedOfLocatorRangeOneHundredIsHotWithinTheOffsetOnly) {
  CSleepySeedLocator& locator = manager->m_xSeedLocator;
  progress->m_xBonusBits.Set(142);
  me->nextTransform->position[0] = 5000.0f;
  seed(0.0f, 100.0f);
  locator.ActivateTracker(1);
  for (float d : {50.0f, 150.0f}) {
    me->currentTransform->position[0] = d;
    g_globalData.m_unFrameCounter = 0;
    locator.Update();
    EXPECT_EQ(locator.m_fRange, 0.0f);
    EXPECT_EQ(locator.m_fCloseness, d < 100.0f ? 1.0f : -1.0f) << d;
    EXPECT_EQ(locator.m_boVisible, d < 100.0f ? 1 : 0) << d;
  }
}

TEST_F(PickupManagerTest, ThePropPickupsRecordBringsItsShownStateBackAndAShortOneIsRefused) {
  me->nextTransform->position[0] = 5000.0f;
  CPropPickup* p = pickup(1, 0.0f);
  uint8_t bytes[16] = {};
  CFSaveCursor out(bytes, sizeof bytes);
  g_ppSaveDataPos = &out;
  p->UserFunction1(nullptr);
  EXPECT_EQ(out.pos(), 8u);
  p->ShowNode(0);
  ASSERT_FALSE(gPickupShown(p));
  CFSaveCursor in(bytes, 8);
  g_ppSaveDataPos = &in;
  p->UserFunction2(nullptr);
  EXPECT_TRUE(gPickupShown(p));
  EXPECT_EQ(p->list, &manager->m_xActive);
  // Cut short: logged, nothing applied.
  p->ShowNode(0);
  CFSaveCursor cut(bytes, 6);
  g_ppSaveDataPos = &cut;
  const std::string log = LogOf([&] { p->UserFunction2(nullptr); });
  EXPECT_NE(log.find("CPropPickup: ERROR - the saved record of node"), std::string::npos) << log;
  EXPECT_FALSE(gPickupShown(p));
  g_ppSaveDataPos = nullptr;
}

TEST_F(PickupManagerTest, ShadowsWithinTheirRangeOfTheGroundAndOfTheCamera) {
  me->nextTransform->position[0] = 9000.0f;
  struct Case {
    int32_t type;
    float height, cameraDistance;
    int32_t majorLevel;
    bool shadow;
  };
  const Case cases[] = {
      {1, 100.0f, 500.0f, 0, true},       // a Z above the floor
      {1, 290.0f, 500.0f, 0, false},      // the ray stops 50 + 250 below its raise: no ground
      {0, 100.0f, 500.0f, 0, false},      // fuel casts none
      {1, 100.0f, 2001.0f, 0, false},     // beyond 2,000 units of the camera
      {1, 100.0f, 11000.0f, 5, true},     // 12,000 in level group 5
      {1, 100.0f, 12001.0f, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    g_globalData.m_eMajorLevel = c.majorLevel;
    CPropPickup* p = pickup(c.type, 100.0f * float(pickups.size()));
    p->currentTransform->position[1] = p->nextTransform->position[1] = c.height;
    p->cameraDistanceSquared = c.cameraDistance * c.cameraDistance;
    p->UpdatePickup();
    EXPECT_EQ(p->shadowDecal != nullptr, c.shadow) << c.type << " " << c.cameraDistance;
    if (c.shadow) {
      EXPECT_NEAR(p->groundAltitude, c.height, 1.5f);
      p->ShowNode(0);  // hiding hands the decal back
      EXPECT_EQ(p->shadowDecal, nullptr);
    }
  }
  g_globalData.m_eMajorLevel = 0;
}

// Objective pickups of one kind take its indices in fix-up order; each collection sets its bit once, raises the
// kind's collected count every time and shows the kind's HUD counter; a kind outside the 17 is an ordinary prop.
TEST_F(PickupManagerTest, ObjectivePickupsCountForTheirKindAndShowItsCounter) {
  static int shownKind;
  shownKind = -1;
  const THudHooks saved = g_hudHooks;
  g_hudHooks.showObjectiveCounter = [](COverlayManager*, int kind) { shownKind = kind; };
  int overlays = 0;
  g_globalData.m_pxOverlayManager = reinterpret_cast<COverlayManager*>(&overlays);  // only passed through
  me->nextTransform->position[0] = 5000.0f;
  auto objective = [&](float x, int32_t kind) {
    return place<CPropLevelObjectivePickup>(fPropLevelObjectivePickupDescriptor, x, [&](CFEntityClass* c) {
      fPropPickupValuesOf(c)->pickupType = 1;
      fGameObjectSettings(c)->progressType = kind;
    });
  };
  CPropLevelObjectivePickup* a = objective(0.0f, 4);
  CPropLevelObjectivePickup* b = objective(100.0f, 4);
  CPropLevelObjectivePickup* c = objective(200.0f, 2);
  EXPECT_EQ(a->objectiveIndex, 0);
  EXPECT_EQ(b->objectiveIndex, 1);
  EXPECT_EQ(c->objectiveIndex, 0);
  EXPECT_EQ(progress->m_anObjectiveCount[4], 2);
  for (int32_t kind : {-1, 17}) {
    CPropLevelObjectivePickup* bad = objective(300.0f, kind);
    EXPECT_NE(fixupLog.find("CPropLevelObjectivePickup: ERROR - objective kind"), std::string::npos) << fixupLog;
    EXPECT_EQ(bad->registered, 0);
    EXPECT_EQ(bad->objectiveKind, -1);
  }
  // Asked by the HUD objective condition through the node's class, as a script names it.
  frRegisterNodeFactory("CPropLevelObjectivePickup", NodeFactory_CPropLevelObjectivePickup);
  b->classNameCrc = bkStringCRC("CPropLevelObjectivePickup", 0);
  EXPECT_FALSE(gLevelObjectiveCollected(b));
  b->CollectPickup();
  EXPECT_TRUE(gLevelObjectiveCollected(b));
  EXPECT_TRUE(progress->m_axObjectives[4].Test(1));
  EXPECT_FALSE(progress->m_axObjectives[4].Test(0));
  EXPECT_EQ(progress->m_axObjectives[4].m_unSetCount, 1u);
  EXPECT_EQ(progress->m_anObjectivesAchieved[4], 1);
  EXPECT_EQ(shownKind, 4);
  b->CollectPickup();  // again, after a reactivation: the bit once, the count each time
  EXPECT_EQ(progress->m_axObjectives[4].m_unSetCount, 1u);
  EXPECT_EQ(progress->m_anObjectivesAchieved[4], 2);
  // An index past the block sets nothing and still counts.
  c->objectiveIndex = 64;
  c->CollectPickup();
  EXPECT_EQ(progress->m_axObjectives[2].m_unSetCount, 0u);
  EXPECT_EQ(progress->m_anObjectivesAchieved[2], 1);
  EXPECT_EQ(shownKind, 2);
  // A class that tracks nothing counts for no objective.
  CPropLevelObjectivePickup* plain = place<CPropLevelObjectivePickup>(
      fPropLevelObjectivePickupDescriptor, 400.0f, [&](CFEntityClass* k) { fGameObjectSettings(k)->tracksProgress = 0; });
  EXPECT_EQ(plain->registered, 1);
  EXPECT_EQ(plain->objectiveIndex, -1);
  g_globalData.m_pxOverlayManager = nullptr;
  g_hudHooks = saved;
}

TEST_F(PickupManagerTest, TheObjectivePickupsRecordCarriesItsPlace) {
  me->nextTransform->position[0] = 5000.0f;
  CPropLevelObjectivePickup* p =
      place<CPropLevelObjectivePickup>(fPropLevelObjectivePickupDescriptor, 120.0f, [](CFEntityClass*) {});
  p->nextTransform->position[1] = 30.0f;
  uint8_t bytes[32] = {};
  CFSaveCursor out(bytes, sizeof bytes);
  g_ppSaveDataPos = &out;
  p->UserFunction1(nullptr);
  EXPECT_EQ(out.pos(), 16u);  // the flag word, the timer, then the packed position
  const size_t written = out.pos();
  p->nextTransform->position[0] = p->nextTransform->position[1] = 0.0f;
  CFSaveCursor in(bytes, written);
  g_ppSaveDataPos = &in;
  p->UserFunction2(nullptr);
  EXPECT_NEAR(p->nextTransform->position[0], 120.0f, 0.5f);
  EXPECT_NEAR(p->nextTransform->position[1], 30.0f, 0.5f);
  // Without its position: logged, the place kept.
  p->nextTransform->position[0] = 7.0f;
  CFSaveCursor cut(bytes, 8);
  g_ppSaveDataPos = &cut;
  const std::string log = LogOf([&] { p->UserFunction2(nullptr); });
  EXPECT_NE(log.find("CPropLevelObjectivePickup: ERROR - the saved record of node"), std::string::npos) << log;
  EXPECT_EQ(p->nextTransform->position[0], 7.0f);
  g_ppSaveDataPos = nullptr;
}

// The collection walk's box test may only ever say what the approximate distance would: a pickup it puts beyond
// reach is at least that far by bmVanillaVectorDistanceApprox (bmVectorXZDistanceApprox in the giant form).
TEST(PickupBeyondReach, AgreesWithTheApproximateDistance) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float a[4] = {1000.0f, 20.0f, -3000.0f, 1.0f};
  struct Case {
    const char* what;
    float d[3];
    float reach;
    bool xzOnly;
    bool beyond;
  };
  const Case cases[] = {
      {"far along x", {500.0f, 0.0f, 0.0f}, 240.0f, false, true},
      {"far along y", {0.0f, -500.0f, 0.0f}, 240.0f, false, true},
      {"far along y, over x and z only", {0.0f, -500.0f, 0.0f}, 240.0f, true, false},
      {"within the margin of the reach", {240.1f, 0.0f, 0.0f}, 240.0f, false, false},
      {"diagonal beyond, no one difference", {200.0f, 0.0f, 200.0f}, 240.0f, false, false},
      {"within reach", {100.0f, 50.0f, 20.0f}, 240.0f, false, false},
      {"a difference not a number", {500.0f, nan, 0.0f}, 240.0f, false, false},
      {"a y not a number, over x and z only", {500.0f, nan, 0.0f}, 240.0f, true, true},
      {"an infinite difference", {inf, 0.0f, 0.0f}, 240.0f, false, true},
      {"a reach not a number", {500.0f, 0.0f, 0.0f}, nan, false, false},
      {"the giant form's reach", {1900.0f, 0.0f, 0.0f}, 1800.0f, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float b[4] = {a[0] - c.d[0], a[1] - c.d[1], a[2] - c.d[2], 1.0f};
    EXPECT_EQ(gPickupBeyondReach(a, b, c.reach, c.xzOnly), c.beyond);
    const float d = c.xzOnly ? bmVectorXZDistanceApprox(a, b) : bmVanillaVectorDistanceApprox(a, b);
    if (c.beyond) {
      EXPECT_GE(d, c.reach);
    }
  }
  // Seeded points close about the reach, over many scales: beyond means the distance's test refuses too.
  uint32_t seed = 12345u;
  auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1u << 24);
  };
  int beyond = 0;
  for (int i = 0; i < 200000; ++i) {
    const float reach = std::ldexp(1.0f + next(), int(next() * 60.0f) - 30);
    const bool xzOnly = (i & 1) != 0;
    float from[4] = {0.0f, 0.0f, 0.0f, 1.0f}, b[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int axis = int(next() * 3.0f) % 3;
    for (int k = 0; k < 3; ++k) {
      from[k] = (next() - 0.5f) * reach * 8.0f;
      b[k] = from[k] + (next() - 0.5f) * reach * (k == axis ? 2.2f : 0.5f);
    }
    const bool said = gPickupBeyondReach(from, b, reach, xzOnly);
    const float d = xzOnly ? bmVectorXZDistanceApprox(from, b) : bmVanillaVectorDistanceApprox(from, b);
    if (said) {
      ++beyond;
      ASSERT_GE(d, reach) << "reach " << reach << " at " << b[0] << ", " << b[1] << ", " << b[2];
    }
  }
  EXPECT_GT(beyond, 10000);  // the test does spare the division often
}

TEST_F(PickupManagerTest, TheSeedLocatorShowsItsOverlayAndWritesItsPulseIntoTheOverlaySet) {
  CSleepySeedLocator& locator = manager->m_xSeedLocator;
  HudCallLog::install();
  COverlayManager* overlays = g_hudHooks.create();
  g_globalData.m_pxOverlayManager = overlays;
  CFWorldNode set(FNODETYPE_NODE, 0);
  set.entityClass = fCreateEntityClass(&fVariableStringOverlayDescriptor);
  locator.m_pxOverlaySet = &set;
  me->nextTransform->position[0] = me->currentTransform->position[0] = -5000.0f;
  seed(0.0f, 3000.0f);
  progress->m_xBonusBits.Set(142);
  locator.ActivateTracker(1);
  g_globalData.m_unFrameCounter = 0;
  locator.Update();
  struct Case {
    float distance;
    int shown;
  };
  for (const Case& c : {Case{1550.0f, 1}, Case{50.0f, 1}, Case{4000.0f, 0}}) {
    SCOPED_TRACE(c.distance);
    me->currentTransform->position[0] = -c.distance;
    g_globalData.m_unFrameCounter = 1;
    locator.Update();
    EXPECT_EQ(HudCallLog::shown[41], c.shown);
    EXPECT_EQ(HudCallLog::hidden[41], 1 - c.shown);
    EXPECT_EQ(fVariableOverlaySettings(set.entityClass)->pulsePeriod, locator.m_fPulse);
  }
  // Switched off: hidden.
  me->currentTransform->position[0] = -1550.0f;
  locator.Update();
  ASSERT_EQ(HudCallLog::shown[41], 1);
  locator.ActivateTracker(0);
  EXPECT_EQ(HudCallLog::hidden[41], 1);
  EXPECT_EQ(CSleepySeedLocator::m_boVisible, 0);
  locator.m_pxOverlaySet = nullptr;
  g_globalData.m_pxOverlayManager = nullptr;
  g_hudHooks.destroy(overlays);
  HudCallLog::uninstall();
}
