// The actions on the non-player characters: the catchable spline NPC
// enabled, held, jumping and landing; a character held in the flight levels;
// an extra's paired animation with a partner prop.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/fEngineVerbs.h"

struct TFVerbNPCInteraction {
  TFNodeValue npc;
  uint32_t spareCrc1;  // read, not used
  uint32_t interactionCrc1;
  TFNodeValue partner;
  uint32_t spareCrc2;  // read, not used
  uint32_t interactionCrc2;
};
inline constexpr TFValueDescriptor fVerbNPCInteractionValues[] = {
    fValueNode(offsetof(TFVerbNPCInteraction, npc)),
    fValueHex8(offsetof(TFVerbNPCInteraction, spareCrc1), 0),
    fValueHex8(offsetof(TFVerbNPCInteraction, interactionCrc1), 0),
    fValueNode(offsetof(TFVerbNPCInteraction, partner)),
    fValueHex8(offsetof(TFVerbNPCInteraction, spareCrc2), 0),
    fValueHex8(offsetof(TFVerbNPCInteraction, interactionCrc2), 0)};
inline constexpr TFValueLayout VerbNPCInteractionLayout =
    fCompiledValueLayout<fVerbNPCInteractionValues, TFVerbNPCInteraction>();

/// "DumrelJumpStart" (npc, end point, flight time in seconds): the NPC jumps, started by the running list's node.
FENGINE_ACTION(DumrelJumpStart, "DumrelJumpStart", VerbNodeNodeFloat, 0x1E9C82F2u)
/// "DumrelJumpEnd": the NPC back to running.
FENGINE_ACTION(DumrelJumpEnd, "DumrelJumpEnd", VerbNode, 0x59724EB8u)
/// "EnableDumrel" (npc, enable, start point or none).
FENGINE_ACTION(EnableDumrel, "EnableDumrel", VerbIsInContact, 0xC9AB8002u)
/// "HoldDumrel" (npc, hold).
FENGINE_ACTION(HoldDumrel, "HoldDumrel", VerbNodeFlag, 0x597147B2u)
/// "HoldCharacter" (character, hold): only in a flight level (game type 3); the player's movement switched.
FENGINE_ACTION(HoldCharacter, "HoldCharacter", VerbNodeFlag, 0x597147B2u)
/// "NPC Interaction" (extra, -, its animation, partner, -, the partner's animation).
FENGINE_ACTION(NPCInteraction, "NPC Interaction", VerbNPCInteraction, 0x98C22C96u)

inline constexpr TFSimpleVerbRow fNPCActionRows[] = {
    fVerbRow("DumrelJumpStart", DumrelJumpStart, PbfDumrelJumpStart),
    fVerbRow("DumrelJumpEnd", DumrelJumpEnd, PbfDumrelJumpEnd),
    fVerbRow("EnableDumrel", EnableDumrel, PbfEnableDumrel),
    fVerbRow("HoldDumrel", HoldDumrel, PbfHoldDumrel),
    fVerbRow("HoldCharacter", HoldCharacter, PbfHoldCharacter),
    fVerbRow("NPC Interaction", NPCInteraction, PbfNPCInteraction),
};
