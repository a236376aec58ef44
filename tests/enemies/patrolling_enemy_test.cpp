// The patrolling enemy node: its states in set-up order, the lock held by a
// death and let go by a reset, blows by kind (flinch, death, freeze, the
// attachment taking the first), the budget entry of an enemy that notices the
// player, its removal after death and its leaving the registry at shutdown.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameProgress.h"
#include "game/props/CPickupManager.h"
#include "game/props/CTriggerBoxManager.h"
#include "game/props/CPropBase.h"
#include "tests/support/log_capture.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/enemies/gInitEnemies.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "tests/simulation/simnode_fixture.h"
#include "simulation/body.h"
#include "simulation/simulation_contact.h"
#include "world/fSaveStream.h"

namespace {

struct PatrollingEnemyTest : simnode::SimNodeTest {
  void SetUp() override {
    SimNodeTest::SetUp();
    gInitEnemies();
    world->Release();
    world = game = bkNew(0x100D) CGameMode_World();
    world->SetWorld("Demo", "Disc", nullptr);
    ASSERT_TRUE(load({{}}));
    world->state = FWORLDSTATE_RUNNING;
    g_globalData.m_pxCurrentWorld = game;
    if (!game->m_pxEnemyRegistry) game->m_pxEnemyRegistry = ownRegistry = GAME_NEW CEnemyRegistry;
  }
  void TearDown() override {
    for (CPropPatrollingEnemy* e : enemies) {
      e->PreShutdown(fFirstShutdownPassNumber);
      delete e;
    }
    if (ownRegistry) {
      game->m_pxEnemyRegistry = nullptr;
      delete ownRegistry;
    }
    g_globalData.m_pxCurrentWorld = nullptr;
    g_enemyRegistryHooks = TEnemyRegistryHooks{};
    SimNodeTest::TearDown();
  }
  /// A patrolling enemy at x of the class's defaults as `edit` leaves them, fixed up.
  template <class Edit>
  CPropPatrollingEnemy* make(float x, Edit edit) {
    auto* e = GAME_NEW CPropPatrollingEnemy();
    e->CFWorldNode::entityClass = EntityClassFactory_PatrollingEnemy();
    TECPatrollingEnemyParameters* s = fPatrollingEnemySettings(e->CFWorldNode::entityClass);
    s->character.object.shadowKind = 0;
    edit(*s);
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {x, 0.0f, 0.0f, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    e->currentTransform = t;
    t->AddRef(FREF_STRONG);
    e->nodeFlags |= FNODE_ENABLED | FNODE_SHOWN;
    e->PostLoadFixup(world, fFirstFixupPassNumber);
    e->PostLoadFixup(world, fLastFixupPassNumber);
    e->PostUpdate();  // the first state takes over
    enemies.push_back(e);
    return e;
  }
  CPropPatrollingEnemy* make(float x = 0.0f) {
    return make(x, [](TECPatrollingEnemyParameters&) {});
  }
  CEnemyRegistry* registry() { return game->m_pxEnemyRegistry; }

  CGameMode_World* game = nullptr;
  CEnemyRegistry* ownRegistry = nullptr;
  std::vector<CPropPatrollingEnemy*> enemies;
};

TEST_F(PatrollingEnemyTest, ItsTenStatesAreNamedAndAStandingEnemyIdles) {
  CPropPatrollingEnemy* e = make();
  const char* names[] = {"Entry", "Idle", "Attack", "Retreat", "Patrol", "Random Patrol",
                         "Hit",   "FATALITY!", "Iced", "IceDeath"};
  int i = 0;
  for (Util_CListEntry* s = e->stateSystem.First(); s != e->stateSystem.End(); s = s->next, ++i)
    EXPECT_STREQ(static_cast<Util_CState*>(s)->name, names[i]);
  EXPECT_EQ(i, 10);
  // Mode 1 without a spline stands: patrol modes whose node is missing, or outside 0-3, act as 0.
  EXPECT_EQ(e->patrolMode, PATROL_STAND);
  EXPECT_EQ(e->stateSystem.currentState, &e->Idle);
  EXPECT_EQ(e->GetType(), QMVPROPTYPE_PLATFORMENEMY);
  EXPECT_EQ(e->freeAttacker, 0);  // the default cost 2
  EXPECT_EQ(registry()->IsRegistered(e), 1);
}

TEST_F(PatrollingEnemyTest, TheLockRefusesEveryRequestUntilAReset) {
  CPropPatrollingEnemy* e = make();
  e->health = 1.0f;
  EXPECT_EQ(e->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 1.0f), 1);  // the last point of health
  e->PostUpdate();
  EXPECT_EQ(e->stateSystem.currentState, &e->Death);
  EXPECT_EQ(e->stateSystem.lock, 1);
  EXPECT_EQ(e->defeated, 1);
  EXPECT_EQ(e->freeAttacker, 1);
  EXPECT_EQ(e->stateSystem.ChangeToState(&e->Attack), 0);
  EXPECT_EQ(e->ChangeToRetreat(), 0);
  e->Reset();
  EXPECT_EQ(e->stateSystem.lock, 0);
  EXPECT_EQ(e->defeated, 0);
  EXPECT_FLOAT_EQ(e->health, 1.0f);  // the class's starting health
  EXPECT_EQ(e->stateSystem.pendingState, &e->Idle);
  EXPECT_EQ(e->stateSystem.ChangeToState(&e->Attack), 1);
}

struct BlowCase {
  const char* what;
  int32_t kind;
  float damage;
  float health;
  int32_t attachment;
  const char* pending;  // state asked for, null none
  float healthAfter;
  int answer;
};

TEST_F(PatrollingEnemyTest, BlowsByKind) {
  const BlowCase cases[] = {
      {"a punch flinches", QMVHIT_ATTACK, 1.0f, 3.0f, 0, "Hit", 2.0f, 0},
      {"the last point kills", QMVHIT_SPRINT, 1.0f, 1.0f, 0, "FATALITY!", 0.0f, 1},
      {"a freeze of 1.0 ices", 7, 1.0f, 3.0f, 0, "Iced", 3.0f, 0},
      {"a freeze of 2.0 shatters", 7, 2.0f, 3.0f, 0, "IceDeath", 3.0f, 0},
      {"the attachment takes the first blow", QMVHIT_ATTACK, 1.0f, 3.0f, 1, "Hit", 3.0f, 0},
      {"body contact is no blow", QMVHIT_CONTACT, 1.0f, 3.0f, 0, nullptr, 3.0f, 0},
      {"a sidestep request outside a wander does nothing", 14, 0.0f, 3.0f, 0, nullptr, 3.0f, 0},
  };
  for (const BlowCase& c : cases) {
    SCOPED_TRACE(c.what);
    CPropPatrollingEnemy* e = make();
    e->health = c.health;
    e->hasAttachment = c.attachment;
    float push[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // coinciding points: no direction, no push
    EXPECT_EQ(e->Hit(EQMVHitType(c.kind), nullptr, push, nullptr, c.damage), c.answer);
    EXPECT_FLOAT_EQ(e->health, c.healthAfter);
    if (c.pending) {
      ASSERT_NE(e->stateSystem.pendingState, nullptr);
      EXPECT_STREQ(e->stateSystem.pendingState->name, c.pending);
    } else {
      EXPECT_EQ(e->stateSystem.pendingState, nullptr);
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(e->knockbackVelocity[k], 0.0f);
  }
}

TEST_F(PatrollingEnemyTest, AFlinchHoldsOffDamageForASecond) {
  CPropPatrollingEnemy* e = make();
  e->health = 3.0f;
  float push[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  e->Hit(QMVHIT_ATTACK, nullptr, push, nullptr, 1.0f);
  EXPECT_FLOAT_EQ(e->hitCooldown, PATROLLING_HIT_COOLDOWN);
  EXPECT_GT(e->knockbackVelocity[0], 0.0f);
  EXPECT_GT(e->knockbackVelocity[1], 0.0f);
  e->Hit(QMVHIT_ATTACK, nullptr, push, nullptr, 1.0f);
  EXPECT_FLOAT_EQ(e->health, 2.0f);
  e->PostUpdate();
  EXPECT_EQ(e->stateSystem.currentState, &e->HitState);
  EXPECT_EQ(e->stateSystem.lock, 1);
  // Without an animating actor the flinch has ended at once: the enemy attacks, unlocked.
  e->Update();
  e->PostUpdate();
  EXPECT_EQ(e->stateSystem.currentState, &e->Attack);
  EXPECT_EQ(e->stateSystem.lock, 0);
  EXPECT_EQ(e->engaged, 1);
}

TEST_F(PatrollingEnemyTest, ANewlyListedEnemyHearsItsFirstVerdict) {
  CPropPatrollingEnemy* near = make(100.0f);
  CPropPatrollingEnemy* far = make(200.0f, [](TECPatrollingEnemyParameters& s) { s.enemy.health = 2; });
  // Costs 12 and 2: the first does not fit the budget of 10 and keeps its distance, the second attacks.
  ASSERT_TRUE(registry()->priorityList.AddEnemy(near, 12));
  near->registered = 1;
  ASSERT_TRUE(registry()->priorityList.AddEnemy(far, 2));
  far->registered = 1;
  static_cast<CPriorityListEntry*>(registry()->priorityList.entries.First())->key = 1.0f;
  static_cast<CPriorityListEntry*>(registry()->priorityList.entries.First()->next)->key = 4.0f;
  EXPECT_EQ(registry()->priorityList.RecalculateList(), 8);
  EXPECT_EQ(near->stateSystem.pendingState, &near->Retreat);
  EXPECT_EQ(far->stateSystem.pendingState, &far->Attack);
  EXPECT_EQ(far->engaged, 1);
  // Back to patrolling: out of the budget, with the count.
  far->ReturnToPatrolling();
  EXPECT_EQ(far->registered, 0);
  EXPECT_EQ(registry()->priorityList.registeredCount, 1);
}

TEST_F(PatrollingEnemyTest, ADeadEnemyGoesAfterFiveSecondsOrAtItsNextUpdateOnceItTouchesAnything) {
  enum Touch { kStill, kTouches, kOnTheFloor };
  for (const Touch touch : {kStill, kTouches, kOnTheFloor}) {
    SCOPED_TRACE(touch == kStill ? "lying still" : touch == kTouches ? "touching" : "resting on the floor");
    CPropPatrollingEnemy* e = make();
    e->health = 1.0f;
    e->pickupCount = 0;
    CPropPatrollingEnemy::m_snEnemiesKilledThisWave = 0;
    e->Hit(QMVHIT_ATTACK, nullptr, nullptr, nullptr, 1.0f);
    e->PostUpdate();
    // A body at rest on the floor: its ground contact stays, no new contact reaches its callback.
    _TBSimulationContact floor{};
    _TBBody body{};
    body.groundContact = &floor;
    CFSystem::deltaTSeconds = 0.25f;
    for (int i = 0; i < 2; ++i) e->Update();  // 0.5 s dead
    if (touch == kOnTheFloor) e->body = &body;
    e->Update();  // 0.75 s
    if (touch == kOnTheFloor) {
      EXPECT_EQ(e->nodeFlags & FNODE_ENABLED, 0u) << "found lying there in this very update";
    } else if (touch == kTouches) {
      e->TouchedSomething();
      e->Update();
      EXPECT_EQ(e->nodeFlags & FNODE_ENABLED, 0u);
    } else {
      e->Update();
      EXPECT_NE(e->nodeFlags & FNODE_ENABLED, 0u);
      int updates = 0;  // the world updates no disabled node
      for (; updates < 30 && (e->nodeFlags & FNODE_ENABLED); ++updates) e->Update();
      EXPECT_EQ(updates, 17);  // past 5 s: 1.0 + 17 × 0.25
      EXPECT_EQ(e->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
    }
    e->body = nullptr;
    EXPECT_EQ(CPropPatrollingEnemy::m_snEnemiesKilledThisWave, 1);
    EXPECT_EQ(e->stateSystem.lock, 0);
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
  }
}

TEST_F(PatrollingEnemyTest, ItsFirstShutdownPassTakesItOutOfTheRegistryAndTheBudget) {
  CPropPatrollingEnemy* e = make();
  ASSERT_TRUE(registry()->priorityList.AddEnemy(e, 2));
  e->registered = 1;
  e->PreShutdown(fFirstShutdownPassNumber);
  EXPECT_EQ(registry()->IsRegistered(e), 0);
  EXPECT_EQ(registry()->priorityList.Find(e), nullptr);
  EXPECT_EQ(registry()->priorityList.registeredCount, 0);
  EXPECT_EQ(registry()->priorityList.RecalculateList(), 0);  // reads no freed enemy
}

TEST(EnemyFactories, TheGroundEnemiesRowsAreBuilt) {
  gInitEnemies();
  EXPECT_EQ(gBuiltNodeFactory("CPropPlatformEnemy"), NodeFactory_CPropPlatformEnemy);
  EXPECT_EQ(gBuiltNodeFactory("CPropPatrollingEnemy"), NodeFactory_CPropPatrollingEnemy);
  g_enemyRegistryHooks = TEnemyRegistryHooks{};
}

TEST(EnemyClasses, ThePatrollingClassesDefaults) {
  CFEntityClass* c = EntityClassFactory_PatrollingEnemy();
  const TECPatrollingEnemyParameters* s = fPatrollingEnemySettings(c);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->enemy.health, 1);
  EXPECT_FLOAT_EQ(s->enemy.spotPlayerRange, 500.0f);
  EXPECT_EQ(s->patrolMode, 1);
  EXPECT_FLOAT_EQ(s->walkSpeed, 6.0f);
  EXPECT_EQ(s->attackCost, 2);
  EXPECT_EQ(s->defeatPickupCount, 3);
  EXPECT_FLOAT_EQ(s->attackInterval, 2.0f);
  EXPECT_EQ(fPlatformEnemySettings(c), &fPatrollingEnemySettings(c)->enemy);
  fDestroyEntityClass(c);
  CFEntityClass* p = EntityClassFactory_PlatformEnemy();
  EXPECT_EQ(fPatrollingEnemySettings(p), nullptr);
  ASSERT_NE(fPlatformEnemySettings(p), nullptr);
  EXPECT_EQ(fPlatformEnemySettings(p)->health, 1);
  fDestroyEntityClass(p);
}

}  // namespace

namespace {

TEST_F(PatrollingEnemyTest, AWalkOntoAMissingMeshEndsTheEntryAtOnce) {
  CPropPatrollingEnemy* e = make(0.0f, [](TECPatrollingEnemyParameters& s) { s.entryMode = 2; });
  EXPECT_EQ(e->stateSystem.currentState, &e->Entry);
  EXPECT_EQ(e->stateSystem.lock, 0);  // no mesh: the entry let go at once
  e->PrepareForHoldState(ENEMY_HOLD_BIT);  // a hold while entering leaves the entry alone
  EXPECT_EQ(e->held, 0);
  e->PostUpdate();
  EXPECT_EQ(e->stateSystem.currentState, &e->Idle);
}

// The record: dead flag, graphic status, enabled flag, health. A dead enemy saved while enabled comes back out
// of play; an entering one comes back into its entry, locked.
TEST_F(PatrollingEnemyTest, ALoadPutsADeadEnemyOutOfPlayAndAnEnteringOneBackInItsEntry) {
  for (const int32_t entry : {0, 1, 2}) {
    SCOPED_TRACE(entry);
    CPropPatrollingEnemy* e = make(0.0f, [&](TECPatrollingEnemyParameters& s) { s.entryMode = entry; });
    e->stateSystem.lock = 0;
    e->defeated = 1;
    e->health = -1.0f;
    std::vector<uint8_t> bytes(4096);
    CFSaveCursor cursor(bytes.data(), bytes.size());
    CFSaveCursor* was = g_ppSaveDataPos;
    g_ppSaveDataPos = &cursor;
    EXPECT_EQ(e->UserFunction1(nullptr), 0);
    ASSERT_TRUE(cursor.ok());
    cursor.Seek(0);
    e->defeated = 0;
    e->health = 5.0f;
    EXPECT_EQ(e->UserFunction2(nullptr), 0);
    g_ppSaveDataPos = was;
    EXPECT_EQ(e->defeated, 1);
    EXPECT_FLOAT_EQ(e->health, -1.0f);
    EXPECT_EQ(e->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
    EXPECT_NE(e->simFlags & FSIMOBJ_EXCLUDED, 0u);
    if (entry == 0) {
      EXPECT_EQ(e->stateSystem.pendingState, &e->Idle);
    } else {
      EXPECT_EQ(e->stateSystem.pendingState, &e->Entry);
      EXPECT_EQ(e->stateSystem.lock, 1);
    }
  }
}

}  // namespace

namespace {
// A death box it enters kills it at once, whatever the box's delay, and it stops listening until its reset.
TEST_F(PatrollingEnemyTest, ADeathBoxKillsItOnceAndItsResetListensAgain) {
  gInitProps();  // the level's managers as the game makes them
  if (!game->m_pxTriggerBoxManager) game->m_pxTriggerBoxManager = g_levelManagerHooks.createTriggerBoxManager();
  ASSERT_NE(game->m_pxTriggerBoxManager, nullptr);
  CPropPatrollingEnemy* e = make();
  EXPECT_EQ(e->triggerWatcher.typeMask, 0x40000000u);
  EXPECT_EQ(e->triggerWatcher.user, e);
  EXPECT_NE(e->triggerWatcher.next, nullptr);  // listed with the manager
  e->health = 3.0f;
  CPropPatrollingEnemy::InTriggerBoxCallback(TRIGGERSTATE_WAITING, QMVTRIGGER_DEATH, e, e, nullptr);
  EXPECT_EQ(e->health, -1.0f);
  EXPECT_EQ(e->defeated, 1);
  EXPECT_EQ(e->stateSystem.lock, 1);
  EXPECT_EQ(e->deathKnockbackPending, 1);
  EXPECT_EQ(e->stateSystem.pendingState, &e->Death);
  EXPECT_EQ(e->triggerWatcher.typeMask, 0u);
  e->Reset();
  EXPECT_EQ(e->triggerWatcher.typeMask, 0x40000000u);
}

// An enemy of a class that counts for the level's progress takes the next index of its type at fix-up; removed,
// it sets that bit and counts once in the level's counter.
TEST_F(PatrollingEnemyTest, ACountedEnemyRecordsItsProgressWhenItGoes) {
  gInitProps();
  if (!game->m_pxPickupManager) game->m_pxPickupManager = g_pickupManagerHooks.create(game);
  ASSERT_NE(game->m_pxPickupManager, nullptr);
  auto* pickups = static_cast<CPickupManager*>(game->m_pxPickupManager);
  g_globalData.m_pxPickupManager = pickups;
  CGameProgress& progress = *bkNew(0x100D) CGameProgress();
  progress.InitGameProgress();
  progress.InitLevelProgress();
  progress.m_axLevelPickups[4].Init(64);  // every bit clear
  g_globalData.m_pxGameProgress = &progress;
  const auto counted = [](TECPatrollingEnemyParameters& s) {
    s.character.object.tracksProgress = 1;
    s.character.object.progressType = 4;
  };
  const int32_t placed = pickups->m_anPlacedCount[4];
  CPropPatrollingEnemy* a = make(0.0f, counted);
  CPropPatrollingEnemy* b = make(300.0f, counted);
  CPropPatrollingEnemy* plain = make(600.0f);
  EXPECT_EQ(a->progressIndex, placed);
  EXPECT_EQ(b->progressIndex, placed + 1);
  EXPECT_EQ(plain->progressTracked, 0);
  b->pickupCount = 0;
  const std::string log = LogOf([&] { b->ExplodeAndRemove(); });
  EXPECT_TRUE(progress.m_axLevelPickups[4].Test(unsigned(b->progressIndex)));
  EXPECT_FALSE(progress.m_axLevelPickups[4].Test(unsigned(a->progressIndex)));
  EXPECT_EQ(progress.m_anLevelPickupCount[4], 1);
  EXPECT_NE(log.find("counts for progress type 4: bit " + std::to_string(b->progressIndex) + " set, 1 this level"),
            std::string::npos)
      << log;
  plain->pickupCount = 0;
  plain->ExplodeAndRemove();
  EXPECT_EQ(progress.m_anLevelPickupCount[4], 1);
  g_globalData.m_pxGameProgress = nullptr;
  g_globalData.m_pxPickupManager = nullptr;
  delete &progress;
}
}  // namespace
