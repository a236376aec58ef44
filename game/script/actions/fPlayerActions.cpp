// Hits, holds, new moves and single overlay animations of the first player.
#include "actor/actorinstance.h"
#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "game/effects/UtilEffects.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/actions/fPlayerActionVerbs.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "world/fVerbFactories.h"

namespace {

constexpr int32_t kHoldKeep = 0;
// One value goes to each hold group: keep leaves the group alone, on holds it and off releases it.
constexpr int32_t kHoldOn = 1;
constexpr int32_t kHoldOff = 2;
constexpr unsigned short kOverlayPriority = 128;
constexpr float kDanceBlend = 0.1f;
constexpr uint32_t kFaceAttachFlags = 0x80000000u;

/// The player's animation tree, or null when its actor is not one.
CFAnimTreeActorResource* animTreeOf(CPropMainCharacter* p) {
  CFActorResource* a = p->actorResource;
  // The flag has to be tested before the cast, since static_cast checks nothing at run time.
  if (!a || !(a->actorFlags & FACTOR_ANIM_TREE)) return nullptr;
  return static_cast<CFAnimTreeActorResource*>(a);
}

/// The animation in overlay 72 of the player's animation system, blended from the actor's first node down.
void playOverlay(CPropMainCharacter* p, uint32_t animation, int loops, float blendIn, float blendOut) {
  CFAnimTreeActorResource* tree = animTreeOf(p);
  CPropCharacterAnimSystem* anims = p->animSystem;
  if (!tree || !anims) return;
  // The slot belongs to the animation system and is written in place, so a failed attach leaves
  // null there in place of the earlier node.
  _TBAnimTreeNode** slot = anims->OverlayNodeSlot(PLAYER_SINGLE_ANIM_OVERLAY);
  *slot = tree->AttachAnimationNode(anims->firstNode, animation, 1.0f, 0.0f, kOverlayPriority, loops);
  if (!*slot) return;
  // The blend is set only when the tree has an instance, as its nodes are read through it; the
  // overlay is finalised either way.
  if (tree->instance) baAnimTreeSetActorNodeBlend(*slot, tree->instance->nodes, 1.0f, 0x1000);
  anims->OverlaySingleAnimFinalise(PLAYER_SINGLE_ANIM_OVERLAY, blendIn, blendOut);
}

}  // namespace

int HitPlayer(CFFunctionActionParms* parms) {
  TFVerbHitPlayer& p = static_cast<CFHitPlayer*>(parms)->parameters;
  if (CPropMainCharacter* player = CPropMainCharacter::FirstPlayer())
    player->Hit(EQMVHitType(p.hitKind), nullptr, p.push, nullptr, float(p.strength));
  return 1;
}
FVERB_FACTORY(HitPlayer)

int HoldPlayer(CFFunctionActionParms* parms) {
  const int8_t hold = static_cast<CFHoldPlayer*>(parms)->parameters.value;
  CFSetHoldStates holds;
  // Only the second of the four groups changes: hold 1 gives keep, on, keep, keep.
  holds.parameters = {kHoldKeep, hold ? kHoldOn : kHoldOff, kHoldKeep, kHoldKeep};
  SetHoldStates(&holds);
  return 1;
}
FVERB_FACTORY(HoldPlayer)

int GrantNewMove(CFFunctionActionParms* parms) {
  const TFVerbGrantNewMove& p = static_cast<CFGrantNewMove*>(parms)->parameters;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (!player) return 1;
  // This must come before the shift below, which is undefined for a negative count or one above
  // 31.
  if (p.move < 0 || p.move > 31) {
    // The flag is shared by all calls, so a later bad move, even a different one, is skipped
    // silently.
    static bool logged = false;
    if (!logged) {
      logged = true;
      bkPrintf("Grant New Move: ERROR - move %d outside 0 to 31; nothing is changed\n", int(p.move));
    }
    return 1;
  }
  // The dance plays once, and its outcome is not checked: the move is granted even if no overlay
  // could be attached.
  if (p.grant)
    playOverlay(player, bkStringCRC("ql_newmovedance", 0), 1, kDanceBlend, kDanceBlend);
  // Moves count down from the top bit: move 0 is 0x80000000, move 5 is 0x04000000 and move 31 is
  // 1.
  const uint32_t bit = 1u << (31 - p.move);
  // The bit is cleared first and then set only for a grant, so repeating either request changes
  // nothing more.
  player->grantedMoves = (player->grantedMoves & ~bit) | (p.grant ? bit : 0u);
  if (p.effect.node && p.grant) {
    p.effect.node->MakeAttachment(player, bkStringCRC("face", 0), kFaceAttachFlags, nullptr);
    UtilSwitchOnEffectRecursive(p.effect.node, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
  }
  return 1;
}
FVERB_FACTORY(GrantNewMove)

int PlaySinglePlayerAnim(CFFunctionActionParms* parms) {
  const TFVerbPlaySinglePlayerAnim& p = static_cast<CFPlaySinglePlayerAnim*>(parms)->parameters;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (!player || !animTreeOf(player)) return 1;
  // Stopping ignores the script's animation and blend times and passes 0 seconds.
  if (!p.play) {
    if (player->animSystem) player->animSystem->StopOverlayAnim(PLAYER_SINGLE_ANIM_OVERLAY, 0.0f);
    return 1;
  }
  // A zero CRC returns before the slot is touched, so an overlay already playing carries on.
  if (!p.animation) return 1;
  // Script loops of 0 become -1 for endless play, while 3 stays 3.
  playOverlay(player, p.animation, p.loops ? p.loops : -1, p.blendIn, p.blendOut);
  return 1;
}
FVERB_FACTORY(PlaySinglePlayerAnim)
