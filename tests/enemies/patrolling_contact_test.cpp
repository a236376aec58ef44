// The patrolling enemy's contact with the player by contact kind: from above
// kinds 2 and 3 hurt unless the player is invulnerable, all else bumps; from
// the side kind 3 hurts, kind 1 bumps, 0 and 2 do nothing. A hurting contact
// starts the hurt effect on the player; an enemy that asks the budget for an
// attack shows the spotting effect over its head.
#include <gtest/gtest.h>

#include "actor/actorinstance.h"
#include "game/core/CGameMode_World.h"
#include "game/enemies/CEnemyRegistry.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "kernel/crc.h"
#include "tests/enemies/family_fixture.h"

namespace {
using families::FamilyTest;
using families::PoolPair;

constexpr int kHurt = 11, kBump = 19, kNone = -1;

struct PatrollingContactTest : FamilyTest {
  void TearDown() override {
    if (ownRegistry) {
      if (game->m_pxEnemyRegistry == ownRegistry) game->m_pxEnemyRegistry = nullptr;
      delete ownRegistry;
    }
    FamilyTest::TearDown();
  }
  CPropPatrollingEnemy* patroller(int8_t contactKind, int8_t cost = 2) {
    return make<CPropPatrollingEnemy, TECPatrollingEnemyParameters>(
        fPatrollingEnemyDescriptor, 0.0f, 0.0f, [&](TECPatrollingEnemyParameters& p) {
          p.contactDamageMode = contactKind;
          p.attackCost = uint8_t(cost);
        });
  }
  CEnemyRegistry* ownRegistry = nullptr;
};

TEST_F(PatrollingContactTest, ContactKindsHurtBumpOrDoNothingByWhereThePlayerTouches) {
  struct Case {
    int8_t contactKind;
    bool fromAbove;
    float invulnerable;
    int kind;  // the hit the player takes, kNone for none
  };
  const Case cases[] = {
      {0, true, 0.0f, kBump}, {1, true, 0.0f, kBump}, {2, true, 0.0f, kHurt}, {3, true, 0.0f, kHurt},
      {2, true, 1.0f, kBump}, {3, true, 1.0f, kBump}, {0, false, 0.0f, kNone}, {1, false, 0.0f, kBump},
      {2, false, 0.0f, kNone}, {3, false, 0.0f, kHurt}, {3, false, 1.0f, kHurt},
  };
  heroAt(0.0f, 0.0f, -60.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.contactKind) << (c.fromAbove ? " from above" : " from the side")
                                    << " invulnerable " << c.invulnerable);
    CPropPatrollingEnemy* e = patroller(c.contactKind);
    hero->hits.clear();
    hero->flashTime = c.invulnerable;
    float contact[4] = {0.0f, 0.0f, -30.0f, 1.0f};
    e->TouchPlayer(c.fromAbove ? -0.9f : 0.0f, contact);
    if (c.kind == kNone) {
      EXPECT_TRUE(hero->hits.empty());
      continue;
    }
    ASSERT_EQ(hero->hits.size(), 1u);
    EXPECT_EQ(hero->hits[0].kind, c.kind);
    EXPECT_EQ(hero->hits[0].attacker, e);
    EXPECT_FLOAT_EQ(hero->hits[0].strength, c.kind == kHurt ? 1.0f : 0.0f);
    // Pushed from the player toward the enemy, 800 long.
    EXPECT_NEAR(hero->hits[0].push[2], 800.0f, 1e-3f);
  }
  hero->flashTime = 0.0f;
}

TEST_F(PatrollingContactTest, APlayerOnTheEnemyIsHurtWithNoPushAndNoNumber) {
  CPropPatrollingEnemy* e = patroller(3);
  heroAt(0.0f, 0.0f, 0.0f);
  e->TouchPlayer(0.0f, nullptr);
  ASSERT_EQ(hero->hits.size(), 1u);
  for (float k : hero->hits[0].push) EXPECT_EQ(k, 0.0f);
}

TEST_F(PatrollingContactTest, OnlyAHurtingContactStartsTheHurtEffectOnThePlayer) {
  for (const bool hurts : {false, true}) {
    SCOPED_TRACE(hurts ? "hurts" : "bumps");
    CFWorldNode fx(FNODETYPE_GROUP, 0);
    CPropPatrollingEnemy* e = patroller(hurts ? 3 : 1);
    e->hurtEffectNode = &fx;
    heroAt(0.0f, 0.0f, -60.0f);
    float contact[4] = {0.0f, 0.0f, -30.0f, 1.0f};
    e->TouchPlayer(0.0f, contact);
    EXPECT_EQ(fx.parent == hero, hurts);
    if (fx.parent) fx.ReattachNode(nullptr, nullptr);
    e->hurtEffectNode = nullptr;
  }
}

TEST_F(PatrollingContactTest, NoticingThePlayerShowsTheSpottingEffectOverItsHead) {
  PoolPair pools(bkStringCRC("enemy_spot_player", 0));
  _TBActorNodeInstance headTop{};
  headTop.objectMatrix[3][0] = 5.0f;
  headTop.objectMatrix[3][1] = 90.0f;
  struct Case {
    const char* what;
    int8_t cost;
    bool withHead;
    bool shown;
  };
  if (!game->m_pxEnemyRegistry) game->m_pxEnemyRegistry = ownRegistry = GAME_NEW CEnemyRegistry;
  for (const Case& c : {Case{"registering with the budget", 2, true, true},
                        Case{"no head-top node", 2, false, false}}) {
    SCOPED_TRACE(c.what);
    pools.clear();
    CPropPatrollingEnemy* e = patroller(0, c.cost);
    e->headTopNode = c.withHead ? &headTop : nullptr;
    heroAt(0.0f, 0.0f, -100.0f);  // within the 500 of the class
    frame(e);
    EXPECT_EQ(e->registered, 1);
    if (c.shown) {
      EXPECT_FLOAT_EQ(pools.at()[0], 5.0f);
      EXPECT_FLOAT_EQ(pools.at()[1], 90.0f);
    } else {
      EXPECT_FLOAT_EQ(pools.at()[0], -9999.0f);
    }
    e->PreShutdown(fFirstShutdownPassNumber);  // out of the budget
  }
}

}  // namespace
