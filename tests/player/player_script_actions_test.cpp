// The player actions of this tier: a hit with the strength as a float, holds
// that keep the other groups' bits, moves granted and taken by bit (31 - n)
// with the effect on the face, a move number outside 0 to 31 refused, and
// overlay 72 stopped over 0.01 s whatever animation is named, only for an
// animation-tree actor.
#include <algorithm>
#include <string>
#include <vector>

#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/script/actions/fPlayerActionVerbs.h"
#include "kernel/crc.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

/// A first player that records its hits instead of taking them.
struct HitRecorder : CPropMainCharacter {
  // Keeps its arguments for the test to compare afterwards. The push is copied by value, with -1
  // in all four slots standing for a null push; the point is kept only as a pointer.
  int Hit(EQMVHitType kind, CPropBase* hitter, float* push, float* point, float strength) override {
    this->kind = int32_t(kind);
    this->hitter = hitter;
    for (int k = 0; k < 4; ++k) this->push[k] = push ? push[k] : -1.0f;
    this->point = point;
    this->strength = strength;
    ++hits;
    return 0;
  }
  int32_t kind = -1;
  CPropBase* hitter = nullptr;
  float push[4] = {};
  float* point = nullptr;
  float strength = 0.0f;
  int hits = 0;
};

struct PlayerScriptActions : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote);
    start();
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
  }
  void TearDown() override {
    // Only a test that called useTree has a tree. The saved resource goes back first, so the
    // player never points at a deleted tree while the base class tears down.
    if (tree) {
      snivvet->actorResource = savedActor;
      delete tree;
    }
    PlayerWorldTest::TearDown();
  }
  /// The player's actor an animation tree (without an instance).
  void useTree() {
    // Call useTree at most once per test: a second call would save the first tree as the original
    // and leak it.
    savedActor = snivvet->actorResource;
    tree = new CFAnimTreeActorResource(0, "hero", 8, 0);
    snivvet->actorResource = tree;
  }
  // Calls the verb directly with an action built on the stack. An `on` of 1 grants the move, 0
  // takes it away, and the verb's own result is returned.
  static int grant(CFWorldNode* effect, int32_t move, int8_t on) {
    CFGrantNewMove action;
    action.parameters.effect.node = effect;
    action.parameters.move = move;
    action.parameters.grant = on;
    return GrantNewMove(&action);
  }
  CFAnimTreeActorResource* tree = nullptr;
  CFActorResource* savedActor = nullptr;
};

TEST_F(PlayerScriptActions, AHitCarriesTheStrengthAsAFloatWithNoHitterOrPoint) {
  HitRecorder recorder;
  recorder.CFWorldNode::entityClass = snivvet->CFWorldNode::entityClass;
  recorder.classNameCrc = snivvet->classNameCrc;
  CFWorldNode* first = g_globalData.m_apxPlayers[0];
  g_globalData.m_apxPlayers[0] = &recorder;
  CFHitPlayer action;
  action.parameters = {QMVHIT_BOUNCEHARD, {1.0f, 2.0f, 3.0f, 1.0f}, 3};
  EXPECT_EQ(HitPlayer(&action), 1);
  // The real player goes back before the first ASSERT, which returns from the test when it fails
  // and would leave the global pointing at a dead local.
  g_globalData.m_apxPlayers[0] = first;
  // The class is borrowed from snivvet, so the recorder lets go of it before its destructor runs.
  recorder.CFWorldNode::entityClass = nullptr;
  ASSERT_EQ(recorder.hits, 1);
  EXPECT_EQ(recorder.kind, QMVHIT_BOUNCEHARD);
  EXPECT_EQ(recorder.hitter, nullptr);
  EXPECT_EQ(recorder.point, nullptr);
  EXPECT_EQ(recorder.strength, 3.0f);
  EXPECT_EQ(recorder.push[2], 3.0f);
}

TEST_F(PlayerScriptActions, HoldingThePlayerKeepsTheOtherGroupsAsTheyAre) {
  constexpr uint32_t kEnemies = 0x40000000u;
  // A cleared bit means the group is held, so the mask starts as 0xBFFFFFFF.
  gameWorld->m_unActiveMask = ~kEnemies;  // the enemies held by another verb
  CFHoldPlayer hold;
  hold.parameters.value = 1;
  EXPECT_EQ(HoldPlayer(&hold), 1);
  EXPECT_EQ(gameWorld->m_unActiveMask, ~(kEnemies | MAINCHARACTER_HOLD_BIT));
  hold.parameters.value = 0;
  EXPECT_EQ(HoldPlayer(&hold), 1);
  EXPECT_EQ(gameWorld->m_unActiveMask, ~kEnemies) << "the player runs; the enemies stay held";
  // Sets each bit again so that no group stays held after the test.
  gameWorld->m_unActiveMask = 0xFFFFFFFFu;
}

TEST_F(PlayerScriptActions, MovesAreBitsFromTheTopAndAGrantLightsTheEffectOnTheFace) {
  struct Case {
    int32_t move;
    uint32_t bit;
  };
  // The bit is 0x80000000 shifted right by the move: both ends of the range and, for move 5,
  // 0x04000000.
  const Case cases[] = {{0, 0x80000000u}, {31, 0x00000001u}, {5, 0x04000000u}};
  CFWorldNode* effect = world->FindNode("Pad", nullptr, 1);
  ASSERT_NE(effect, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    // The tested bit starts clear, so the grant has to set it: for move 0, 0x5A5A5A5A becomes
    // 0xDA5A5A5A and then goes back.
    snivvet->grantedMoves = 0x5A5A5A5Au & ~c.bit;
    EXPECT_EQ(grant(nullptr, c.move, 1), 1);
    EXPECT_EQ(snivvet->grantedMoves, 0x5A5A5A5Au | c.bit);
    EXPECT_EQ(grant(effect, c.move, 0), 1);
    EXPECT_EQ(snivvet->grantedMoves, 0x5A5A5A5Au & ~c.bit);
  }
  EXPECT_EQ(effect->attachment, nullptr) << "a move taken away leaves the effect alone";
  EXPECT_EQ(snivvet->animSystem->IsOverlayAnimActive(PLAYER_SINGLE_ANIM_OVERLAY), 0) << "no dance";
  // Bit 0x10000000 of move 3 is already set in the pattern, so the effect is attached even for a
  // move the player has.
  EXPECT_EQ(grant(effect, 3, 1), 1);
  ASSERT_NE(effect->attachment, nullptr);
  EXPECT_EQ(effect->attachment->target, snivvet);
  EXPECT_EQ(effect->attachment->subNodeCrc, bkStringCRC("face", 0));
  EXPECT_EQ(effect->attachment->flags, 0x80000000u);
  effect->BreakAttachment();
}

TEST_F(PlayerScriptActions, AMoveOutsideTheSetIsRefusedLoggedOnce) {
  snivvet->grantedMoves = 0x12345678u;
  const std::string log = LogOf([&] {
    // 32 and -1 lie just past either end of the range. The verb returns 1 even when it refuses, so
    // only the unchanged mask shows the refusal.
    for (int32_t move : {32, -1, 1000}) EXPECT_EQ(grant(nullptr, move, 1), 1);
  });
  EXPECT_EQ(snivvet->grantedMoves, 0x12345678u);
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST_F(PlayerScriptActions, PlayZeroStopsOverlay72OverAHundredthWhateverItNames) {
  // This node is a local, so the overlay slot must be emptied before the test returns.
  _TBAnimTreeNode node{};
  node.currentWeight = node.targetWeight = 1.0f;
  CPropCharacterAnimSystem* anims = snivvet->animSystem;
  *anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY) = &node;
  anims->OverlaySingleAnimFinalise(PLAYER_SINGLE_ANIM_OVERLAY, 0.1f, 0.1f);
  ASSERT_EQ(anims->IsOverlayAnimActive(PLAYER_SINGLE_ANIM_OVERLAY), 1);
  CFPlaySinglePlayerAnim action;
  // The leading 0 asks for a stop; the animation and the numbers after it are there to be ignored.
  action.parameters = {0u, 0x1234u, 2.0f, 3.0f, 4};
  // Without an animation tree nothing stops.
  EXPECT_EQ(PlaySinglePlayerAnim(&action), 1);
  EXPECT_EQ(node.weightStep, 0.0f);
  useTree();
  EXPECT_EQ(PlaySinglePlayerAnim(&action), 1);
  EXPECT_EQ(node.targetWeight, 0.0f);
  // The step is -1 / 0.6, about -1.67 a frame, so a full weight of 1 is gone within one frame.
  // Neither 2 nor 3 from the action plays a part.
  EXPECT_FLOAT_EQ(node.weightStep, -1.0f / (60.0f * 0.01f));
  EXPECT_EQ(anims->playing[PLAYER_SINGLE_ANIM_OVERLAY], 0);
  // Play with an animation the tree cannot attach: the slot's node is gone, nothing is finalised.
  action.parameters = {1u, 0x1234u, 0.2f, 0.3f, 0};
  const float lastBlendIn = anims->lastBlendIn;
  EXPECT_EQ(PlaySinglePlayerAnim(&action), 1);
  EXPECT_EQ(*anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY), nullptr);
  EXPECT_EQ(anims->lastBlendIn, lastBlendIn);
  // Play with no animation named: nothing at all.
  *anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY) = &node;
  // The failed play emptied the slot, so the node was put back; finding it still there shows that
  // this call leaves the slot untouched.
  action.parameters.animation = 0u;
  EXPECT_EQ(PlaySinglePlayerAnim(&action), 1);
  EXPECT_EQ(*anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY), &node);
  *anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY) = nullptr;
}

}  // namespace
}  // namespace player_world
