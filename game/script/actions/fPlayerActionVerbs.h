// The player's script actions that this tier carries out: hits, holds, new
// moves with their dance, and a single overlay animation played or stopped.
// Each acts on the first player; without one it does nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

/// The overlay slot the single player animations and the new-move dance play in.
constexpr int32_t PLAYER_SINGLE_ANIM_OVERLAY = 72;

struct TFVerbHitPlayer {
  int32_t hitKind;  // EQMVHitType
  float push[4];    // the fourth is 1.0
  int32_t strength;
};
// Bytes are read as ints and kept in signed bytes.
struct TFVerbGrantNewMove {
  TFNodeValue effect;
  int32_t move;  // bit 31 - move of the moves set
  int8_t grant;
};
struct TFVerbPlaySinglePlayerAnim {
  uint32_t play;  // non-zero plays
  uint32_t animation;  // name CRC
  float blendIn;   // seconds
  float blendOut;  // seconds
  int32_t loops;   // 0: endless
};

inline constexpr TFValueDescriptor fVerbHitPlayerValues[] = {
    fValueInt(offsetof(TFVerbHitPlayer, hitKind), 4, 0), fValueVector3(offsetof(TFVerbHitPlayer, push), 0.0f),
    fValueInt(offsetof(TFVerbHitPlayer, strength), 4, 0)};
inline constexpr TFValueDescriptor fVerbGrantNewMoveValues[] = {
    fValueNode(offsetof(TFVerbGrantNewMove, effect)), fValueInt(offsetof(TFVerbGrantNewMove, move), 4, 0),
    fValueInt(offsetof(TFVerbGrantNewMove, grant), 1, 0)};
inline constexpr TFValueDescriptor fVerbPlaySinglePlayerAnimValues[] = {
    fValueHex8(offsetof(TFVerbPlaySinglePlayerAnim, play), 0u),
    fValueHex8(offsetof(TFVerbPlaySinglePlayerAnim, animation), 0u),
    fValueFloat(offsetof(TFVerbPlaySinglePlayerAnim, blendIn), 0.0f),
    fValueFloat(offsetof(TFVerbPlaySinglePlayerAnim, blendOut), 0.0f),
    fValueInt(offsetof(TFVerbPlaySinglePlayerAnim, loops), 4, 0)};

inline constexpr TFValueLayout VerbHitPlayerLayout = fCompiledValueLayout<fVerbHitPlayerValues, TFVerbHitPlayer>();
inline constexpr TFValueLayout VerbGrantNewMoveLayout =
    fCompiledValueLayout<fVerbGrantNewMoveValues, TFVerbGrantNewMove>();
inline constexpr TFValueLayout VerbPlaySinglePlayerAnimLayout =
    fCompiledValueLayout<fVerbPlaySinglePlayerAnimValues, TFVerbPlaySinglePlayerAnim>();

/// "HitPlayer" (kind, push, strength): the player is hit with no hitter and no point, the strength as a float.
FENGINE_ACTION(HitPlayer, "HitPlayer", VerbHitPlayer, 0xEAFB856Au)
/// "HoldPlayer" (hold): the player is held (non-zero) or let run; the other hold groups stay as they are.
FENGINE_ACTION(HoldPlayer, "HoldPlayer", VerbByte, 0xBC1A28D9u)
/// "Grant New Move" (effect, move, grant): the move's bit of the player's moves set, set or cleared; a grant
/// dances and lights the effect on the player's face. A move outside 0 to 31 changes nothing (logged once).
FENGINE_ACTION(GrantNewMove, "Grant New Move", VerbGrantNewMove, 0x9B805FF7u)
/// "PlaySinglePlayerAnim" (play, animation, blend in, blend out, loops): the animation plays in the player's
/// overlay 72, or that overlay stops.
FENGINE_ACTION(PlaySinglePlayerAnim, "PlaySinglePlayerAnim", VerbPlaySinglePlayerAnim, 0xE4E75234u)

inline constexpr TFSimpleVerbRow fPlayerScriptActionRows[] = {
    fVerbRow("HitPlayer", HitPlayer, PbfHitPlayer),
    fVerbRow("HoldPlayer", HoldPlayer, PbfHoldPlayer),
    fVerbRow("Grant New Move", GrantNewMove, PbfGrantNewMove),
    fVerbRow("PlaySinglePlayerAnim", PlaySinglePlayerAnim, PbfPlaySinglePlayerAnim),
};
