// The player actions that play overlay 72 over a loaded animation tree
// written by our actor writer: a granted move attaches "ql_newmovedance"
// once under the animation system's first node, weighted from the actor's
// first node and finalised with its 0.1 s blends, and a move taken away
// leaves the dance alone; a single animation with no loop count plays
// endlessly and a stop fades whatever plays there.
#include <gtest/gtest.h>

#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/script/actions/fPlayerActionVerbs.h"
#include "tests/framework/actor_resource_fixture.h"
#include "world/CFEntityClass.h"

namespace {

using actres::actor;
using actres::clip;

struct PlayerTreeActions : ActorResourceTest {
  void SetUp() override {
    ActorResourceTest::SetUp();
    tree = registered(new CFAnimTreeActorResource(0, "hero", 8, FACTOR_MOVING_TRANSFORM), "meshes");
    tree->SetAnimationResource(crc("anims"), crc("hero"), 0);
    loadActors("meshes", {{"hero", actor()}});
    loadActors("anims", {{"hero", actor(0, 1, {clip("ql_newmovedance", 0, 8), clip("wave", 0, 4)})}});
    ASSERT_NE(tree->instance, nullptr);
    // The kind test finds the player through its factory row, which the player's start-up fills.
    gSetNodeFactory("CPropMainCharacter", NodeFactory_CPropMainCharacter);
    player = new CPropMainCharacter();
    CFEntityClass* cls = EntityClassFactory_MainCharacter();
    player->CFWorldNode::entityClass = cls;
    player->classNameCrc = static_cast<CECDescribedEntityClass*>(cls)->descriptor->nodeClassCrc;
    player->actorResource = tree;
    player->animSystem = GAME_NEW CPropCharacterAnimSystem(player);
    anims = player->animSystem;
    g_globalData.m_apxPlayers[0] = player;
    ASSERT_EQ(CPropMainCharacter::FirstPlayer(), player);
  }
  void TearDown() override {
    g_globalData.m_apxPlayers[0] = nullptr;
    player->actorResource = nullptr;  // the fixture's client
    delete player;
    ActorResourceTest::TearDown();
  }
  static void grant(int32_t move, int8_t on) {
    CFGrantNewMove action;
    action.parameters.effect.node = nullptr;
    action.parameters.move = move;
    action.parameters.grant = on;
    EXPECT_EQ(GrantNewMove(&action), 1);
  }
  static uint32_t crcOf(const char* name) { return bkStringCRC(name, 0); }
  _TBAnimTreeNode* overlay() { return *anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY); }

  CFAnimTreeActorResource* tree = nullptr;
  CPropMainCharacter* player = nullptr;
  CPropCharacterAnimSystem* anims = nullptr;
};

TEST_F(PlayerTreeActions, AGrantedMoveDancesOnceUnderTheFirstNodeWithTheTenthSecondBlends) {
  _TBAnimTreeNode* state = tree->AttachStateNode(nullptr, 5, 0);
  ASSERT_NE(state, nullptr);
  anims->firstNode = state;
  player->grantedMoves = 0;
  grant(2, 1);
  EXPECT_EQ(player->grantedMoves, 0x20000000u);
  _TBAnimTreeNode* dance = overlay();
  ASSERT_NE(dance, nullptr);
  ASSERT_NE(dance->segment, nullptr);
  EXPECT_EQ(dance->segment->crc, crcOf("ql_newmovedance"));
  EXPECT_EQ(dance->parent, state);
  EXPECT_EQ(dance->loopCount, 1);
  EXPECT_EQ(dance->weights[tree->instance->nodes->index], 254) << "full weight from the first node";
  EXPECT_EQ(dance->flags & BANIMTREEFLAG_UNIFORM, 0);
  EXPECT_EQ(anims->IsOverlayAnimActive(PLAYER_SINGLE_ANIM_OVERLAY), 1);
  EXPECT_EQ(anims->playing[PLAYER_SINGLE_ANIM_OVERLAY], 1);
  EXPECT_EQ(anims->lastOverlay, PLAYER_SINGLE_ANIM_OVERLAY);
  EXPECT_FLOAT_EQ(anims->lastBlendIn, 0.1f);
  EXPECT_FLOAT_EQ(anims->lastBlendOut, 0.1f);

  // Taken away: the bit goes, the dance plays on untouched.
  grant(2, 0);
  EXPECT_EQ(player->grantedMoves, 0u);
  EXPECT_EQ(overlay(), dance);
  EXPECT_EQ(dance->targetWeight, 1.0f);
}

TEST_F(PlayerTreeActions, ASingleAnimationWithoutALoopCountPlaysEndlesslyAndAStopFadesIt) {
  CFPlaySinglePlayerAnim play;
  play.parameters = {1u, crcOf("wave"), 0.2f, 0.3f, 0};
  EXPECT_EQ(PlaySinglePlayerAnim(&play), 1);
  _TBAnimTreeNode* wave = overlay();
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->segment->crc, crcOf("wave"));
  EXPECT_EQ(wave->parent, tree->instance->treeRoot) << "no first node: the tree's root";
  EXPECT_EQ(wave->loopCount, -1);
  EXPECT_FLOAT_EQ(anims->lastBlendIn, 0.2f);
  EXPECT_FLOAT_EQ(anims->lastBlendOut, 0.3f);
  play.parameters = {1u, crcOf("wave"), 0.2f, 0.3f, 3};
  EXPECT_EQ(PlaySinglePlayerAnim(&play), 1);
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(overlay()->loopCount, 3);
  // A stop naming another animation still fades what plays.
  _TBAnimTreeNode* playing = overlay();
  play.parameters = {0u, crcOf("ql_newmovedance"), 5.0f, 5.0f, 7};
  EXPECT_EQ(PlaySinglePlayerAnim(&play), 1);
  EXPECT_EQ(playing->targetWeight, 0.0f);
  EXPECT_FLOAT_EQ(playing->weightStep, -1.0f / (60.0f * 0.01f));
  EXPECT_EQ(anims->playing[PLAYER_SINGLE_ANIM_OVERLAY], 0);
}

}  // namespace
