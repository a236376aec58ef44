// The pickup manager with prop pickups and the least player made by hand: the
// collection table (attraction, flight, take, refusal, driving, the giant
// form, the stretch arms), the regenerating pickup's return and the level
// start from the progress bits.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickupManager.h"
#include "game/props/CPropPickup.h"
#include "tests/props/game_world_fixture.h"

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
    loadWorld({{simnode::simulationNode("Phys")}});
    world->state = FWORLDSTATE_RUNNING;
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
    GameWorldTest::TearDown();
  }
  /// A shown prop pickup of `type` at x along the x axis.
  CPropPickup* pickup(int32_t type, float x, float delay = 0.0f) {
    auto* p = GAME_NEW CPropPickup();
    pickups.push_back(p);
    CFEntityClass* c = fCreateEntityClass(&fPropPickupDescriptor);
    fPropPickupValuesOf(c)->pickupType = type;
    fPropPickupValuesOf(c)->appearDelay = delay;
    p->CFWorldNode::entityClass = c;
    p->currentTransform = transformAt(x, 0, 0);
    p->nextTransform = transformAt(x, 0, 0);
    p->nodeFlags |= FNODE_SHOWN | FNODE_ENABLED;
    LogOf([&] {
      p->PostLoadFixup(world, fFirstFixupPassNumber);
      p->PostLoadFixup(world, fLastFixupPassNumber);
    });
    return p;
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

  CPickupManager* manager = nullptr;
  CGameProgress* progress = nullptr;
  CPropMainCharacter* me = nullptr;
  CFEntityClass* giantClass = nullptr;
  std::vector<CPropPickup*> pickups;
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
  me->health = me->maxHealth;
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
    CPropPickup* p = nullptr;
    const std::string log = LogOf([&] {
      p = GAME_NEW CPropPickup();
      pickups.push_back(p);
      CFEntityClass* c = fCreateEntityClass(&fPropPickupDescriptor);
      fPropPickupValuesOf(c)->pickupType = type;
      p->CFWorldNode::entityClass = c;
      p->currentTransform = transformAt(0, 0, 0);
      p->nextTransform = transformAt(0, 0, 0);
      p->PostLoadFixup(world, fFirstFixupPassNumber);
      p->PostLoadFixup(world, fLastFixupPassNumber);
    });
    EXPECT_NE(log.find("CPickup::RegisterPickup: ERROR - pickup type"), std::string::npos) << log;
    EXPECT_EQ(p->registered, 0);
    EXPECT_EQ(p->list, nullptr);
  }
  EXPECT_EQ(manager->m_xActive.count, 0);
}
