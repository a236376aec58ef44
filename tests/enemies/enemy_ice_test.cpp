// Frozen enemies: a freeze takes a free copy of the player's ice block, puts
// it on the enemy, gives it the enemy as owner and holds the enemy out of the
// simulation; the block cracks at 1.0, 0.5 and 0.2 s of a 5.0 s ice time and
// is freed when the enemy thaws; a second freeze (also through the block)
// shatters it; without a free copy the enemy thaws at its first update.
#include <gtest/gtest.h>

#include "framework/CFActorResource.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropBlock.h"
#include "tests/enemies/family_fixture.h"

namespace {
using families::FamilyTest;
using families::stateName;

// Reaches the code under test as an EQMVHitType by way of the cast in freeze().
constexpr int32_t kFreeze = 7;

// Sets up what a freeze looks up: the player's class names a template block, and the block manager
// lists one copy made from that template. The fixture owns both blocks, so they outlive the
// enemies' use of them and can be inspected after a thaw.
struct EnemyIceTest : FamilyTest {
  void SetUp() override {
    FamilyTest::SetUp();
    // The ice block is named in the main character settings, which the hero's plain prop class
    // does not have, so the hero wears a main character class for the test and the old one waits
    // in heroClass.
    heroClass = hero->CFWorldNode::entityClass;
    hero->CFWorldNode::entityClass = fCreateEntityClass(&fMainCharacterDescriptor);
    heroAt(0.0f, 0.0f, 5000.0f);
    iceTemplate = block(false);
    copy = block(true);
    blocks.m_apTemplates[0] = iceTemplate;
    blocks.m_nTemplateCount = 1;
    blocks.m_apClones[0] = copy;
    blocks.m_anMade[0] = 1;
    blocks.m_nCloneCount = 1;
    g_globalData.m_pxBlockManager = &blocks;
    fMainCharacterSettings(hero->CFWorldNode::entityClass)->iceBlockTemplate.node = iceTemplate;
  }
  void TearDown() override {
    g_globalData.m_pxBlockManager = nullptr;
    // After the swap the hero has its first class back and heroClass holds the one made in SetUp,
    // which is destroyed below. This has to come before the base TearDown, which deletes the hero.
    std::swap(hero->CFWorldNode::entityClass, heroClass);
    FamilyTest::TearDown();
    delete copy;
    delete iceTemplate;
    fDestroyEntityClass(heroClass);
  }
  CPropBlock* block(bool withActor) {
    auto* b = GAME_NEW CPropBlock();
    auto* t = bkNew(0x100D) CFMovingTransform(FTRANSFORM_MOVING);
    // Far from the enemy at x = 40, so a block found at 40 after a freeze must have been moved
    // there.
    t->position[0] = 900.0f;
    t->position[3] = 1.0f;
    b->currentTransform = t;
    t->AddRef(FREF_STRONG);
    if (withActor) {
      b->actorResource = bkNew(0x100D) CFActorResource(0u, "ice", 0, 0);  // the block's own
      // A frame that is no crack stage, so that the 0 read after a freeze shows it was reset.
      b->actorResource->textureFrame = 7;
    }
    return b;
  }
  CPropPatrollingEnemy* enemy() {
    // Health starts at 3, so the 0 expected after a second freeze cannot be the starting value.
    return make<CPropPatrollingEnemy, TECPatrollingEnemyParameters>(
        fPatrollingEnemyDescriptor, 40.0f, 0.0f, [](TECPatrollingEnemyParameters& p) { p.enemy.health = 3; });
  }
  /// A freeze of that strength, taken over by the enemy's next post-update.
  static void freeze(CPropBase* target, float strength) {
    target->Hit(EQMVHitType(kFreeze), nullptr, nullptr, nullptr, strength);
  }

  CFEntityClass* heroClass = nullptr;
  CBlockManager blocks;
  CPropBlock* iceTemplate = nullptr;
  CPropBlock* copy = nullptr;
  int16_t& crack() { return copy->actorResource->textureFrame; }
};

TEST_F(EnemyIceTest, AFreezeEncasesTheEnemyInAFreeCopyThatCracksAndIsFreedOnTheThaw) {
  CPropPatrollingEnemy* e = enemy();
  freeze(e, 1.0f);
  // PostUpdate is called without a full frame, so no ice time has run off when the 5.0 is compared
  // below.
  e->PostUpdate();
  ASSERT_STREQ(stateName(e->stateSystem.currentState), "Iced");
  ASSERT_EQ(e->iceBlock, copy);
  EXPECT_EQ(copy->m_pOwner, e);
  EXPECT_TRUE(copy->nodeFlags & FNODE_ENABLED);
  EXPECT_TRUE(copy->nodeFlags & FNODE_SHOWN);
  EXPECT_FLOAT_EQ(copy->currentTransform->position[0], 40.0f) << "put on the enemy";
  EXPECT_FLOAT_EQ(e->iceTime, 5.0f) << "the player's ice time";
  EXPECT_EQ(crack(), 0);
  EXPECT_TRUE(e->simFlags & FSIMOBJ_EXCLUDED);
  EXPECT_EQ(blocks.FindFreeCopy(iceTemplate), nullptr) << "the copy is in use";

  // The crack stages by the time left: none above 1.0 s, then 1, 2 and 3.
  struct Stage {
    float left;
    int16_t frame;
  };
  int count = 0;
  // The limits sit just beside the thresholds. A frame takes 1/60 s, about 0.017, so the loop for
  // 1.02 stops above 1.003, still short of the first crack, and the one for 0.98 stops above
  // 0.963, just past it.
  for (const Stage& s : {Stage{1.02f, 0}, Stage{0.98f, 1}, Stage{0.48f, 2}, Stage{0.18f, 3}}) {
    while (e->iceTime > s.left) {
      frame(e);
      ++count;
    }
    EXPECT_EQ(crack(), s.frame) << "at " << e->iceTime << " s left";
  }
  EXPECT_STREQ(stateName(e->stateSystem.currentState), "Iced");
  // The lock is taken once for the whole freeze: 1 up to the thaw, 0 after it.
  EXPECT_EQ(e->stateSystem.lock, 1);
  // Goes on counting from the frames spent on the stages. The cap of 400 ends the loop if the
  // enemy stays frozen; 5.0 s should need about 300.
  for (; count < 400 && e->stateSystem.currentState == &e->Iced; ++count) frame(e);
  // One and a half frames of tolerance lets 299 to 301 frames pass, which leaves room for rounding
  // in the summed time steps.
  EXPECT_NEAR(float(count) / 60.0f, 5.0f, 1.5f / 60.0f);
  EXPECT_STRNE(stateName(e->stateSystem.currentState), "Iced");
  EXPECT_EQ(e->iceBlock, nullptr);
  EXPECT_EQ(copy->m_pOwner, nullptr);
  EXPECT_FALSE(copy->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN));
  EXPECT_FALSE(e->simFlags & FSIMOBJ_EXCLUDED);
  EXPECT_EQ(blocks.FindFreeCopy(iceTemplate), copy) << "free again";
  EXPECT_EQ(e->stateSystem.lock, 0);
}

TEST_F(EnemyIceTest, AFreezeWhileFrozenShattersItEvenThroughTheBlock) {
  // Both rounds share the one copy, so the second also depends on the first shatter having freed
  // it.
  for (bool throughBlock : {false, true}) {
    SCOPED_TRACE(throughBlock ? "on the block" : "on the enemy");
    CPropPatrollingEnemy* e = enemy();
    freeze(e, 1.0f);
    e->PostUpdate();
    ASSERT_EQ(e->iceBlock, copy);
    frame(e);
    // The cast gives both branches of the conditional a common pointer type. A strength of 0.5 is
    // less than the starting health of 3, yet the hit must leave 0.
    freeze(throughBlock ? static_cast<CPropBase*>(copy) : e, 0.5f);
    // Health is gone as soon as Hit returns, while the change to IceDeath waits for the PostUpdate
    // below.
    EXPECT_FLOAT_EQ(e->health, 0.0f);
    e->PostUpdate();
    EXPECT_STREQ(stateName(e->stateSystem.currentState), "IceDeath");
    EXPECT_EQ(e->iceBlock, nullptr);
    EXPECT_EQ(copy->m_pOwner, nullptr);
    EXPECT_FALSE(copy->nodeFlags & FNODE_ENABLED);
    EXPECT_EQ(e->explodeRequest, 1);
  }
}

TEST_F(EnemyIceTest, WithoutAFreeCopyOrAPlayerClassNamingTheBlockTheEnemyThawsAtOnce) {
  for (int c = 0; c < 2; ++c) {
    SCOPED_TRACE(c == 0 ? "copy in use" : "no template named");
    // An enabled block counts as in use, so enabling the one copy leaves the manager nothing to
    // hand out.
    if (c == 0) copy->EnableNode(1);
    if (c == 1) {
      // The copy is made free again, so that the missing template is the sole cause in this round.
      copy->EnableNode(0);
      fMainCharacterSettings(hero->CFWorldNode::entityClass)->iceBlockTemplate.node = nullptr;
    }
    CPropPatrollingEnemy* e = enemy();
    freeze(e, 1.0f);
    e->PostUpdate();
    // The enemy still enters Iced without a block, but is not excluded from the simulation, and
    // the next frame takes it out again.
    ASSERT_STREQ(stateName(e->stateSystem.currentState), "Iced");
    EXPECT_EQ(e->iceBlock, nullptr);
    EXPECT_FALSE(e->simFlags & FSIMOBJ_EXCLUDED);
    frame(e);
    EXPECT_STRNE(stateName(e->stateSystem.currentState), "Iced");
    EXPECT_EQ(e->stateSystem.lock, 0);
  }
}

TEST_F(EnemyIceTest, AFrozenEnemyThatShutsDownLeavesNoOwnerOnItsBlock) {
  CPropPatrollingEnemy* e = enemy();
  freeze(e, 1.0f);
  e->PostUpdate();
  ASSERT_EQ(copy->m_pOwner, e);
  // The block outlives the enemy, so an owner left on it would point at a node that is gone. The
  // first shutdown pass alone must clear both sides of the link.
  e->PreShutdown(fFirstShutdownPassNumber);
  EXPECT_EQ(copy->m_pOwner, nullptr);
  EXPECT_EQ(e->iceBlock, nullptr);
}

}  // namespace
