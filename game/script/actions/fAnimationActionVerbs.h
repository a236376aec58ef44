// One-shot animations on props, by clip or in the animation tree, and the
// start of a minigame played inside the level. A node that did not resolve,
// or one of another kind, leaves an action doing nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

struct TFVerbPlayAnimAdvanced {
  TFNodeValue node;
  uint32_t spareCrc;  // read, not used
  uint32_t animCrc;
  uint8_t loop;
  uint8_t spareFlag;  // read, not used
  float animValue1;   // handed on as the speed
  float animValue2;   // as the start
  float animValue3;   // as the blend (not below 0)
};
struct TFVerbStartMiniGame {
  TFNodeValue miniGame;  // a "Ref Point Mini Game" reference point
  uint8_t miniGameType;
  int32_t miniGameValue;
};
inline constexpr TFValueDescriptor fVerbPlayAnimAdvancedValues[] = {
    fValueNode(offsetof(TFVerbPlayAnimAdvanced, node)),
    fValueHex8(offsetof(TFVerbPlayAnimAdvanced, spareCrc), 0),
    fValueHex8(offsetof(TFVerbPlayAnimAdvanced, animCrc), 0),
    fValueUInt(offsetof(TFVerbPlayAnimAdvanced, loop), 1, 0),
    fValueUInt(offsetof(TFVerbPlayAnimAdvanced, spareFlag), 1, 0),
    fValueFloat(offsetof(TFVerbPlayAnimAdvanced, animValue1), 0.0f),
    fValueFloat(offsetof(TFVerbPlayAnimAdvanced, animValue2), 0.0f),
    fValueFloat(offsetof(TFVerbPlayAnimAdvanced, animValue3), 0.0f)};
inline constexpr TFValueDescriptor fVerbStartMiniGameValues[] = {
    fValueNode(offsetof(TFVerbStartMiniGame, miniGame)),
    fValueUInt(offsetof(TFVerbStartMiniGame, miniGameType), 1, 0),
    fValueInt(offsetof(TFVerbStartMiniGame, miniGameValue), 4, 0)};
inline constexpr TFValueLayout VerbPlayAnimAdvancedLayout =
    fCompiledValueLayout<fVerbPlayAnimAdvancedValues, TFVerbPlayAnimAdvanced>();
inline constexpr TFValueLayout VerbStartMiniGameLayout =
    fCompiledValueLayout<fVerbStartMiniGameValues, TFVerbStartMiniGame>();

/// "PlayAnimAdvanced" (node, -, clip, loop, -, speed, start, blend): a simulation object or prop plays the clip
/// once or looping, the three floats handed on third, first, second.
FENGINE_ACTION(PlayAnimAdvanced, "PlayAnimAdvanced", VerbPlayAnimAdvanced, 0x2F02474Bu)
/// "PlayAnimTreeAnim" (node, -, clip, loop): the clip joins the root of the node's animation tree, played once
/// (loop 0) or for ever; an actor without a tree does nothing.
FENGINE_ACTION(PlayAnimTreeAnim, "PlayAnimTreeAnim", VerbSetDefaultAnim, 0xB975F9C8u)
/// "StartMiniGame" (reference point, type, value): the level's collected pickups committed to the progress;
/// then a "Ref Point Mini Game" (or derived) reference point hands the level's idle minigame manager its game.
FENGINE_ACTION(StartMiniGame, "StartMiniGame", VerbStartMiniGame, 0x90D9CEBAu)

inline constexpr TFSimpleVerbRow fAnimationActionRows[] = {
    fVerbRow("PlayAnimAdvanced", PlayAnimAdvanced, PbfPlayAnimAdvanced),
    fVerbRow("PlayAnimTreeAnim", PlayAnimTreeAnim, PbfPlayAnimTreeAnim),
    fVerbRow("StartMiniGame", StartMiniGame, PbfStartMiniGame),
};
