// The enemy actions on live enemies: the bone attack armed and disarmed, the
// armoured slam's reach and shake, the burster's wobble, a group respawn of
// characters only, the tethered pop, damage and the cheat, enemy waves; each
// on a node of another kind, or with no acting node or event bone, does
// nothing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "actor/actorinstance.h"
#include "framework/CFCameraContext.h"
#include "game/core/CGameProgress.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/enemies/CPropArmouredEnemy.h"
#include "game/enemies/CPropBurstingEnemy.h"
#include "game/enemies/CPropTetheredEnemy.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/script/actions/fEnemyAttackVerbs.h"
#include "nodes/CFWorldNodeGroup.h"
#include "simulation/body.h"
#include "tests/enemies/family_fixture.h"
#include "world/fAnimationEvents.h"

namespace {
using families::FamilyTest;
using families::PoolPair;

// Calls the enemy script actions as an animation or a script would and checks what changed on live
// enemies, the hero, the effect pools and the camera. The bone actions take no enemy argument:
// they find it through the globals fCurrentActionNode and fAnimEventParms, which event() must set
// first. A spy in place of the game's camera context records each wobble. The actions return 1
// here even when they do nothing, so each refusal is proved by unchanged state.
struct WobbleSpy : CFCameraContext {
  WobbleSpy() : CFCameraContext("CFCameraContext") {}
  void Wobble(float amplitude, float duration, int type, float frequency) override {
    calls.push_back({amplitude, duration, float(type), frequency});
  }
  std::vector<std::array<float, 4>> calls;
};

/// A node that counts its resets.
struct ResetCounter : CFWorldNode {
  ResetCounter() : CFWorldNode(FNODETYPE_SIMULATIONOBJECT, 0) {}
  void Reset() override { ++resets; }
  int resets = 0;
};

struct EnemyActionsTest : FamilyTest {
  void SetUp() override {
    FamilyTest::SetUp();
    // Both matrices start as identity, so moving their last rows alone places the bone.
    for (int k = 0; k < 4; ++k) instance.worldMatrix[k][k] = bone.objectMatrix[k][k] = 1.0f;
    bone.nameCRC = 0xB0AEu;
    savedContext = game->cameraContext;
    // The spy is a member of the fixture, so TearDown must put the old context back before the spy
    // is destroyed.
    game->cameraContext = &spy;
  }
  void TearDown() override {
    game->cameraContext = savedContext;
    // The event points at this fixture's own instance and bone; cleared so no later test follows
    // those pointers.
    fAnimEventParms = {};
    fCurrentActionNode = nullptr;
    for (CFEntityClass* c : classes) fDestroyEntityClass(c);
    FamilyTest::TearDown();
  }
  /// The event of an animation of `acting`, its bone at (x, y, z) in the world.
  void event(CFWorldNode* acting, float x, float y, float z) {
    instance.worldMatrix[3][0] = x;
    // The height is split between actor and bone, so only code that combines both matrices gets it
    // right: for y 30 the actor is at 20 and the bone 10 above.
    instance.worldMatrix[3][1] = y - 10.0f;
    instance.worldMatrix[3][2] = z;
    bone.objectMatrix[3][1] = 10.0f;  // the bone 10 above the actor
    fCurrentActionNode = acting;
    fAnimEventParms = {&instance, &bone, nullptr, 0, 1};
  }
  CPropPatrollingEnemy* patroller(int8_t health = 3) {
    return make<CPropPatrollingEnemy, TECPatrollingEnemyParameters>(
        fPatrollingEnemyDescriptor, 0.0f, 0.0f, [&](TECPatrollingEnemyParameters& p) { p.enemy.health = health; });
  }
  CPropArmouredEnemy* armoured() {
    return make<CPropArmouredEnemy, TECPatrollingEnemyParameters>(fArmouredEnemyDescriptor, 0.0f, 0.0f,
                                                                  [](TECPatrollingEnemyParameters&) {});
  }
  // The fixture owns these classes and destroys them in TearDown, so a node that borrows one must
  // give it up before the test ends.
  CFEntityClass* privateClass(const TFEntityClassDescriptor& d) {
    classes.push_back(fCreateEntityClass(&d));
    return classes.back();
  }
  template <class Verb>
  static int run(int (*implementation)(CFFunctionActionParms*), Verb& v) {
    return implementation(&v);
  }

  _TBActorInstance instance{};
  _TBActorNodeInstance bone{};
  WobbleSpy spy;
  CFCameraContext* savedContext = nullptr;
  std::vector<CFEntityClass*> classes;
};

TEST_F(EnemyActionsTest, TheBoneAttackStoresItsValuesAndDisarmingOnlyTheWord) {
  CPropPatrollingEnemy* e = patroller();
  event(e, 0.0f, 0.0f, 0.0f);
  CFEnableEnemyAttack on;
  // In order: arm, radius 35, damage 2, push strength 9.
  on.parameters = {1, 35.0f, 2, 9};
  EXPECT_EQ(EnableEnemyAttack(&on), 1);
  EXPECT_EQ(e->hitNodeArmed, 1);
  EXPECT_EQ(e->hitNode, &bone);
  EXPECT_FLOAT_EQ(e->hitRadius, 35.0f);
  EXPECT_EQ(e->hitDamage, 2);
  EXPECT_EQ(e->hitPushStrength, 9);
  EXPECT_EQ(e->hitType, 11);
  // A different bone and different values go with the disarming call, so anything it stored by
  // mistake would show below.
  _TBActorNodeInstance otherBone{};
  fAnimEventParms.nodeInstance = &otherBone;
  CFEnableEnemyAttack off;
  off.parameters = {0, 99.0f, 7, 7};
  EXPECT_EQ(EnableEnemyAttack(&off), 1);
  EXPECT_EQ(e->hitNodeArmed, 0);
  EXPECT_EQ(e->hitNode, &bone) << "the bone kept";
  EXPECT_FLOAT_EQ(e->hitRadius, 35.0f);
  EXPECT_EQ(e->hitDamage, 2);
  EXPECT_EQ(e->hitPushStrength, 9);
  // Arming outside an event, or on a node that is no platform enemy, does nothing.
  fAnimEventParms = {};
  EXPECT_EQ(EnableEnemyAttack(&on), 1);
  EXPECT_EQ(e->hitNodeArmed, 0);
  event(extra(), 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(EnableEnemyAttack(&on), 1);
  fCurrentActionNode = nullptr;
  EXPECT_EQ(EnableEnemyAttack(&on), 1);
  EXPECT_EQ(e->hitNodeArmed, 0);
}

TEST_F(EnemyActionsTest, TheShieldSlamHitsWithin220AcrossAnd80UpOrDownAndShakesAlways) {
  struct Case {
    float x, y;  // the player, from the enemy at the origin
    bool hit;
  };
  // Across and up are tested separately, both exclusive. The first row is about 233 away in a
  // straight line and still hits, because 219 and 79 each lie inside their own limit.
  const Case cases[] = {{219.0f, -79.0f, true}, {220.0f, 0.0f, false}, {0.0f, -80.0f, false},
                        {-100.0f, 79.0f, true}, {155.0f, 0.0f, true}};
  CPropArmouredEnemy* e = armoured();
  // Gives the pools an effect to match when the enemy's class names none.
  if (!e->shieldSmashEffect) e->shieldSmashEffect = 0x5A5A0001u;
  PoolPair pools(e->shieldSmashEffect);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    SCOPED_TRACE(c.y);
    hero->hits.clear();
    spy.calls.clear();
    pools.clear();
    heroAt(c.x, c.y, 0.0f);
    event(e, 0.0f, 30.0f, 0.0f);  // the bone's height gives way to the enemy's own
    EXPECT_EQ(ArmouredShieldSlam(nullptr), 1);
    // Checked before the hit and for the missed rows too: the shake does not depend on reaching
    // the player.
    ASSERT_EQ(spy.calls.size(), 1u);
    EXPECT_EQ(spy.calls[0], (std::array<float, 4>{15.0f, 0.5f, 2.0f, 4.0f}));
    // The smash 50 above the bone's point at the enemy's height, from the first manager that has it.
    EXPECT_FLOAT_EQ(pools.at()[0], 0.0f);
    // 50 above the enemy's height of 0; measured from the bone at 30 it would be 80.
    EXPECT_FLOAT_EQ(pools.at()[1], 50.0f);
    ASSERT_EQ(hero->hits.size(), c.hit ? 1u : 0u);
    if (!c.hit) continue;
    const families::TakenHit& h = hero->hits[0];
    EXPECT_EQ(h.kind, 15);
    EXPECT_EQ(h.attacker, e);
    EXPECT_FLOAT_EQ(h.strength, 1.0f);
    const float side = c.x > 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(h.push[0], 10.0f * side, 1e-4f) << "away from the slam, times 10";
    EXPECT_FLOAT_EQ(h.push[1], 0.0f);
    EXPECT_NEAR(h.push[2], 0.0f, 1e-4f);
  }
  // Not an armoured enemy, or no event bone: no shake and no hit.
  spy.calls.clear();
  hero->hits.clear();
  heroAt(10.0f, 0.0f, 0.0f);
  // The hero stands 10 away, well in reach, so only the wrong enemy kind, and after it the missing
  // bone, can prevent the hit.
  event(patroller(), 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(ArmouredShieldSlam(nullptr), 1);
  event(e, 0.0f, 0.0f, 0.0f);
  fAnimEventParms.nodeInstance = nullptr;
  EXPECT_EQ(ArmouredShieldSlam(nullptr), 1);
  EXPECT_TRUE(spy.calls.empty());
  EXPECT_TRUE(hero->hits.empty());
}

TEST_F(EnemyActionsTest, TheBursterWobblesAboutItsInflationAndTheWobbleFades) {
  CPropBurstingEnemy* e = make<CPropBurstingEnemy, TECPatrollingEnemyParameters>(
      fBurstingEnemyDescriptor, 0.0f, 0.0f, [](TECPatrollingEnemyParameters&) {});
  ASSERT_NE(e->states, nullptr);
  heroAt(5000.0f, 0.0f, 5000.0f);  // too far to engage, which starts a new swelling
  e->states->inflate.inflationSize = 42.0f;
  // Left over from an earlier wobble; the action must start the phase again at 0.
  e->wobblePhase = 3.0f;
  event(e, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(InflateBurstingEnemy(nullptr), 1);
  EXPECT_FLOAT_EQ(e->wobbleBase, 42.0f);
  EXPECT_FLOAT_EQ(e->wobblePhase, 0.0f);
  EXPECT_FLOAT_EQ(e->wobbleAmplitude, 10.0f);
  // At phase 0 the sine is 0, so the scale starts exactly at the base and does not jump.
  EXPECT_FLOAT_EQ(e->BubbleScale(), 42.0f);
  frame(e);
  // Each second the phase grows by 10 and the amplitude shrinks by 15, which is 0.25 a frame: 10 -
  // 0.25 = 9.75.
  EXPECT_NEAR(e->wobblePhase, 10.0f / 60.0f, 1e-5f);
  EXPECT_NEAR(e->wobbleAmplitude, 9.75f, 1e-5f);
  EXPECT_NEAR(e->BubbleScale(), 42.0f + 9.75f * std::sin(10.0f / 60.0f), 1e-4f);
  // 9.75 is used up after 39 frames; the 40th shows that the amplitude does not go below 0.
  frames(e, 40);
  EXPECT_FLOAT_EQ(e->wobbleAmplitude, 0.0f) << "it stops at 0";
  // An enemy that is no burster keeps still.
  CPropPatrollingEnemy* other = patroller();
  event(other, 0.0f, 0.0f, 0.0f);
  e->wobbleAmplitude = 0.0f;
  EXPECT_EQ(InflateBurstingEnemy(nullptr), 1);
  EXPECT_FLOAT_EQ(e->wobbleAmplitude, 0.0f);
}

TEST_F(EnemyActionsTest, AGroupRespawnResetsItsCharactersOnly) {
  struct Member {
    const TFEntityClassDescriptor* descriptor;
    int resets;
  };
  // Whether a member is reset depends on its entity class: enemies and the main character count as
  // characters, while a plain prop and a node with no class do not.
  const Member members[] = {{&fCharacterDescriptor, 1},     {&fPatrollingEnemyDescriptor, 1},
                            {&fPropBaseDescriptor, 0},       {nullptr, 0},
                            {&fMainCharacterDescriptor, 1}};
  constexpr int kCount = 5;
  ResetCounter nodes[kCount];
  CFWorldNode* slots[kCount + 2] = {};
  for (int i = 0; i < kCount; ++i) {
    if (members[i].descriptor) nodes[i].entityClass = privateClass(*members[i].descriptor);
    slots[i] = &nodes[i];
  }
  // This takes out the patrolling enemy's node, so its expected count drops to 0, and the members
  // after the gap must still be reached.
  slots[1] = nullptr;  // an empty slot between them
  CFWorldNodeGroup group;
  group.members = slots;
  group.memberCount = kCount;
  group.memberCapacity = kCount + 2;
  CFReSpawnGroup action;
  action.parameters.node.node = &group;
  EXPECT_EQ(ReSpawnGroup(&action), 1);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(nodes[i].resets, i == 1 ? 0 : members[i].resets) << i;
  // A count beyond the slots reads no further than the slots.
  group.memberCount = 1000;
  // The first node now stands in two slots and is reset once for each: 1 from the first call plus
  // 2 makes 3.
  slots[kCount] = &nodes[0];
  EXPECT_EQ(ReSpawnGroup(&action), 1);
  EXPECT_EQ(nodes[0].resets, 3);
  // A node that is no group resets nothing.
  action.parameters.node.node = &nodes[0];
  EXPECT_EQ(ReSpawnGroup(&action), 1);
  EXPECT_EQ(nodes[0].resets, 3);
  // The slots are a local array, so the group lets go of them before it is destroyed.
  group.members = nullptr;
  // The classes belong to the fixture, so the nodes drop them before they are destroyed.
  for (ResetCounter& n : nodes) n.entityClass = nullptr;
}

TEST_F(EnemyActionsTest, TheTetheredPopHidesDisablesAndExcludesAndStopsItsLogic) {
  CPropTetheredEnemy* e = make<CPropTetheredEnemy, TECTetheredEnemyParameters>(fTetheredEnemyDescriptor, 0.0f, 0.0f,
                                                                              [](TECTetheredEnemyParameters&) {});
  CFExplodeTetheredEnemy action;
  action.parameters.node.node = e;
  heroAt(300.0f, 0.0f, 0.0f);
  frame(e);
  // 300 squared; this shows that the update was running before the pop, which the check after it
  // relies on.
  ASSERT_FLOAT_EQ(e->playerDistanceSquared, 90000.0f) << "a live enemy follows the player";
  ASSERT_NE(e->nodeFlags & FNODE_SHOWN, 0u);
  if (!e->popEffect) e->popEffect = 0x5A5A0002u;
  PoolPair pools(e->popEffect);
  pools.clear();
  // Moved with no frame in between, so the pop must use the position at the time of the call.
  placeAt(e, 70.0f, 5.0f, -20.0f);
  EXPECT_EQ(ExplodeTetheredEnemy(&action), 1);
  EXPECT_FLOAT_EQ(pools.at()[0], 70.0f) << "the pop where the enemy stands";
  EXPECT_FLOAT_EQ(pools.at()[2], -20.0f);
  EXPECT_EQ(e->dying, 1);
  EXPECT_EQ(e->nodeFlags & (FNODE_SHOWN | FNODE_ENABLED), 0u);
  const float before = e->playerDistanceSquared;
  // A running update would store a new distance here, so the old value shows that it was skipped.
  heroAt(500.0f, 0.0f, 0.0f);
  frame(e);
  EXPECT_FLOAT_EQ(e->playerDistanceSquared, before) << "its own update stops while dying";
  e->Reset();
  EXPECT_EQ(e->dying, 0);
  // A patrolling enemy is no tethered one.
  CPropPatrollingEnemy* other = patroller();
  action.parameters.node.node = other;
  EXPECT_EQ(ExplodeTetheredEnemy(&action), 1);
  EXPECT_EQ(other->dying, 0);
  EXPECT_NE(other->nodeFlags & FNODE_SHOWN, 0u);
}

TEST_F(EnemyActionsTest, DamageLowersAnEnemysHealthAndSparesThePlayerUnderTheCheat) {
  CPropPatrollingEnemy* e = patroller(3);
  CFDamageEntity action;
  action.parameters.target.node = e;
  action.parameters.amount = 1.5f;
  EXPECT_EQ(DamageEntity(&action), 1);
  EXPECT_FLOAT_EQ(e->health, 1.5f);
  // Health is still above 0, so no change of state is waiting yet.
  EXPECT_EQ(e->stateSystem.pendingState, nullptr);
  action.parameters.amount = 2.0f;
  EXPECT_EQ(DamageEntity(&action), 1);
  // Health is not held at 0. Death is only pending at this point; the action itself does not
  // switch the state.
  EXPECT_FLOAT_EQ(e->health, -0.5f);
  EXPECT_EQ(e->stateSystem.pendingState, &e->Death) << "the enemy checked its health";
  // The player, with the cheat on and off: its own health is not the enemies' value.
  CFEntityClass* own = hero->CFWorldNode::entityClass;
  // The hero borrows the main character's class, so the action sees a character and cannot pass it
  // over as some other kind of node.
  hero->CFWorldNode::entityClass = privateClass(fMainCharacterDescriptor);
  CGameProgress progress;
  CGameProgress* savedProgress = g_globalData.m_pxGameProgress;
  g_globalData.m_pxGameProgress = &progress;
  hero->health = 4.0f;
  action.parameters.target.node = hero;
  for (int32_t cheat : {1, 0}) {
    progress.m_bNoDamageCheat = cheat;
    EXPECT_EQ(DamageEntity(&action), 1);
    EXPECT_FLOAT_EQ(hero->health, 4.0f) << cheat;
  }
  // The progress object is local, so the global pointer is restored before it goes out of scope.
  g_globalData.m_pxGameProgress = savedProgress;
  hero->CFWorldNode::entityClass = own;
  // A node that is no character is not damaged.
  CPropPatrollingEnemy* f = patroller(3);
  CFEntityClass* kept = f->CFWorldNode::entityClass;
  // The object is still an enemy in C++, but its class now says plain prop, and the class decides:
  // the health stays at 3.
  f->CFWorldNode::entityClass = privateClass(fPropBaseDescriptor);
  action.parameters.target.node = f;
  EXPECT_EQ(DamageEntity(&action), 1);
  EXPECT_FLOAT_EQ(f->health, 3.0f);
  f->CFWorldNode::entityClass = kept;
  action.parameters.target.node = nullptr;
  EXPECT_EQ(DamageEntity(&action), 1);
}

TEST_F(EnemyActionsTest, AWaveStartsWithNoneKilledAndTheCountGiven) {
  // A count left from an earlier wave, which the setup must clear.
  CPropPatrollingEnemy::m_snEnemiesKilledThisWave = 4;
  CFSetupEnemyWave action;
  action.parameters.value = 12;
  EXPECT_EQ(SetupEnemyWave(&action), 1);
  EXPECT_EQ(CPropPatrollingEnemy::m_snEnemiesKilledThisWave, 0);
  EXPECT_EQ(CPropPatrollingEnemy::m_snEnemiesThisWave, 12);
  // Both accept a null parameter pointer and still return 1.
  EXPECT_EQ(DropOilSlick(nullptr), 1);
  EXPECT_EQ(DropSmokeScreen(nullptr), 1);
}

}  // namespace
