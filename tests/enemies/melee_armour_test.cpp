// The armour a patrolling enemy wears: three pieces take three blows at
// least a second apart and break off last first, a fourth never hangs on; a
// broken piece rises, slows by 0.685 a 60th and is gone on the first frame at
// or below its break height; a disabled enemy and a node name its actor
// lacks keep pieces off; a load makes flown pieces whole and hidden.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "game/enemies/CPropMeleeEnemyArmour.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "kernel/crc.h"
#include "tests/enemies/family_fixture.h"

namespace {
using families::FamilyTest;

struct MeleeArmourTest : FamilyTest {
  void SetUp() override {
    FamilyTest::SetUp();
    bone.nameCRC = bkStringLwrCRC("helmet", 0);
    bone.subtreeSize = 1;
    instance.nodes = &bone;
    actor.instance = &instance;
    enemy = make<CPropPatrollingEnemy, TECPatrollingEnemyParameters>(
        fPatrollingEnemyDescriptor, 0.0f, 0.0f, [](TECPatrollingEnemyParameters& p) { p.enemy.health = 3; });
    enemy->actorResource = &actor;
    heroAt(5000.0f, 0.0f, 0.0f);
  }
  void TearDown() override {
    enemy->actorResource = nullptr;
    for (CPropMeleeEnemyArmour* p : pieces) {
      p->BreakAttachment();
      delete p;
    }
    FamilyTest::TearDown();
  }
  CPropMeleeEnemyArmour* piece(const char* boneName = "Helmet", float y = 80.0f) {
    auto* p = GAME_NEW CPropMeleeEnemyArmour();
    p->CFWorldNode::entityClass = fCreateEntityClass(&fMeleeEnemyArmourDescriptor);
    p->classNameCrc = fMeleeEnemyArmourDescriptor.nodeClassCrc;
    auto* v = fMeleeEnemyArmourSettings(p->CFWorldNode::entityClass);
    v->object.shadowKind = 0;
    std::strncpy(v->attachBoneName, boneName, sizeof v->attachBoneName - 1);
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    const float at[4] = {0.0f, y, 0.0f, 1.0f};
    std::memcpy(t->position, at, sizeof at);
    p->currentTransform = t;
    t->AddRef(FREF_STRONG);
    p->parent = enemy;
    p->nodeFlags |= FNODE_ENABLED;
    p->PostLoadFixup(game, fFirstFixupPassNumber);
    p->PostLoadFixup(game, fLastFixupPassNumber);
    pieces.push_back(p);
    return p;
  }
  int blow() { return enemy->Hit(QMVHIT_ATTACK, hero, nullptr, nullptr, 1.0f); }

  _TBActorNodeInstance bone{};
  _TBActorInstance instance{};
  CFActorResource actor{0, 0u, 0, 0};
  CPropPatrollingEnemy* enemy = nullptr;
  std::vector<CPropMeleeEnemyArmour*> pieces;
};

TEST_F(MeleeArmourTest, ThreePiecesTakeThreeBlowsAndBreakOffLastFirstAndAFourthNeverHangsOn) {
  CPropMeleeEnemyArmour* worn[4] = {piece(), piece(), piece(), piece()};
  for (CPropMeleeEnemyArmour* p : worn) p->Update();
  EXPECT_EQ(enemy->armourCount, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(worn[i]->attached, 1);
    EXPECT_EQ(enemy->armourPieces[i], worn[i]);
  }
  EXPECT_EQ(worn[3]->attached, 0);
  for (int i = 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(blow(), 0);
    EXPECT_EQ(worn[i]->flying, 1);
    if (i > 0) {
      EXPECT_EQ(worn[i - 1]->flying, 0);
    }
    EXPECT_FLOAT_EQ(enemy->health, 3.0f);
    EXPECT_EQ(blow(), 0);  // within the second after: nothing
    EXPECT_EQ(enemy->armourCount, i);
    enemy->hitCooldown = 0.0f;
  }
  EXPECT_EQ(worn[3]->attached, 0);
  EXPECT_EQ(blow(), 0);
  EXPECT_FLOAT_EQ(enemy->health, 2.0f);  // bare now
}

TEST_F(MeleeArmourTest, ABrokenPieceRisesSlowsAndIsGoneOnTheFirstFrameAtOrBelowItsBreakHeight) {
  CPropMeleeEnemyArmour* p = piece("Helmet", 30.0f);
  p->Update();
  ASSERT_EQ(p->attached, 1);
  enemy->currentTransform->position[1] = 10.0f;
  EXPECT_EQ(blow(), 0);
  EXPECT_FLOAT_EQ(p->breakHeight, 10.0f);
  EXPECT_FLOAT_EQ(p->Velocity()[1], MELEE_ARMOUR_BREAK_SPEED);
  // The same frames by hand: the speed drops by 0.685 before the height test, then the piece moves.
  float y = 30.0f, v = MELEE_ARMOUR_BREAK_SPEED;
  int goneAt = -1;
  for (int frame = 0; frame < 200 && goneAt < 0; ++frame) {
    v += -0.685f;
    if (y <= 10.0f) goneAt = frame;
    y += v;
  }
  ASSERT_GT(goneAt, 30);
  for (int frame = 0; frame <= goneAt; ++frame) {
    ASSERT_NE(p->nodeFlags & FNODE_ENABLED, 0u) << frame;
    p->Update();
    p->PostUpdate();
  }
  EXPECT_EQ(p->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  EXPECT_LT(p->Velocity()[1], 0.0f);
}

TEST_F(MeleeArmourTest, ADisabledEnemyAndANodeNameItsActorLacksKeepPiecesOff) {
  CPropMeleeEnemyArmour* p = piece();
  CPropMeleeEnemyArmour* stray = piece("Tail");
  enemy->nodeFlags &= ~FNODE_ENABLED;
  for (int i = 0; i < 5; ++i) p->Update(), stray->Update();
  EXPECT_EQ(p->attached, 0);
  EXPECT_EQ(enemy->armourCount, 0);
  enemy->nodeFlags |= FNODE_ENABLED;
  p->Update();
  stray->Update();
  EXPECT_EQ(p->attached, 1);
  EXPECT_EQ(stray->attached, 0);
  EXPECT_EQ(enemy->armourCount, 1);
  enemy->actorResource = nullptr;  // no actor: nothing to hang on
  CPropMeleeEnemyArmour* late = piece();
  late->Update();
  EXPECT_EQ(late->attached, 0);
}

TEST_F(MeleeArmourTest, ALoadMakesFlownPiecesWholeAndHidden) {
  CPropMeleeEnemyArmour* p = piece();
  p->Update();
  blow();
  ASSERT_EQ(p->flying, 1);
  enemy->UserFunction2(nullptr);
  EXPECT_EQ(p->flying, 0);
  EXPECT_EQ(p->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_NE(p->nodeFlags & FNODE_ENABLED, 0u);
  p->Update();
  EXPECT_EQ(p->attached, 1);  // hangs back on
  EXPECT_EQ(enemy->armourCount, 1);
}

}  // namespace
