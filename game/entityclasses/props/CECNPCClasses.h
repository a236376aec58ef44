// The non-player characters' parameter blocks, both on the character: "Dumrel
// Spline NPC" (id 351), the catchable runner, adds its catch switch and range,
// the node it runs from, the spline manager it runs along, the distances and
// speeds of its run and whether it starts running; "NPC Extra" (id 86), the
// background extra, adds its behaviour, the spline manager it patrols, its
// walking speed and the speaker, colour and line of its greeting.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DUMRELSPLINENPC = 351;
constexpr EFEntityClassId FENTCLASS_NPCEXTRA = 86;

struct TECDumrelSplineNPCParameters {
  TECCharacterParameters character;
  int8_t catchable;
  float catchRange;  // world units before the world's scale, horizontal
  TFNodeValue chaserNode;
  TFNodeValue runSpline;  // a spline manager
  float nearDistance;
  float farDistance;
  float slowSpeed;  // along the spline, per second, with the chaser far
  float fastSpeed;  // with the chaser near
  int8_t startsRunning;
};

struct TECNPCExtraParameters {
  TECCharacterParameters character;
  int32_t behaviour;  // 1 patrols patrolSpline; anything else stands
  TFNodeValue patrolSpline;
  TFNodeValue reservedNode79;  // resolved and kept; nothing reads it
  float patrolSpeed;           // per 60th
  int32_t speakerType;         // EQMVSpeakerType of the greeting
  uint8_t subtitleColour[4];   // red, green, blue, alpha; used with speaker type 0
  uint32_t reservedCrc86;
  uint32_t greetConversation;
};

CFEntityClass* EntityClassFactory_DumrelSplineNPC();
CFEntityClass* EntityClassFactory_NPCExtra();

namespace npc_rows {
using D = TECDumrelSplineNPCParameters;
using E = TECNPCExtraParameters;
constexpr TFValueDescriptor colour(int i, uint32_t value) {
  return fValueUInt(offsetof(E, subtitleColour) + size_t(i), 1, value);
}
}  // namespace npc_rows

#define NR npc_rows
inline constexpr TFValueDescriptor fDumrelSplineNPCValues[] = {
    fValueInt(offsetof(NR::D, catchable), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(NR::D, catchRange), 5.0f),
    fValueNode(offsetof(NR::D, chaserNode)),
    fValueNode(offsetof(NR::D, runSpline)),
    fValueFloat(offsetof(NR::D, nearDistance), 40.0f),
    fValueFloat(offsetof(NR::D, farDistance), 70.0f),
    fValueFloat(offsetof(NR::D, slowSpeed), 5.0f),
    fValueFloat(offsetof(NR::D, fastSpeed), 30.0f),
    fValueInt(offsetof(NR::D, startsRunning), 1, 1, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor fNPCExtraValues[] = {
    fValueInt(offsetof(NR::E, behaviour), 4, 1, FBLEND_KEEP),
    fValueNode(offsetof(NR::E, patrolSpline)),
    fValueNode(offsetof(NR::E, reservedNode79)),
    fValueFloat(offsetof(NR::E, patrolSpeed), 6.0f),
    fValueInt(offsetof(NR::E, speakerType), 4, 0, FBLEND_KEEP),
    NR::colour(0, 100), NR::colour(1, 100), NR::colour(2, 100), NR::colour(3, 127),
    fValueHex8(offsetof(NR::E, reservedCrc86), 0),
    fValueHex8(offsetof(NR::E, greetConversation), 0),
};
#undef NR
static_assert(sizeof fDumrelSplineNPCValues / sizeof fDumrelSplineNPCValues[0] == 9, "values 77 to 85");
static_assert(sizeof fNPCExtraValues / sizeof fNPCExtraValues[0] == 11, "values 77 to 87");

inline constexpr TFEntityClassDescriptor fDumrelSplineNPCDescriptor = fDescribeEntityClass(
    "Dumrel Spline NPC", FENTCLASS_DUMRELSPLINENPC, &fCharacterDescriptor, "CPropSplineDumrelNPC", 0x0475BF61u,
    fCompiledValueLayout<fDumrelSplineNPCValues, TECDumrelSplineNPCParameters>(),
    sizeof(TECDumrelSplineNPCParameters), nullptr, EntityClassFactory_DumrelSplineNPC);
inline constexpr TFEntityClassDescriptor fNPCExtraDescriptor = fDescribeEntityClass(
    "NPC Extra", FENTCLASS_NPCEXTRA, &fCharacterDescriptor, "CPropNPCExtra", 0x29AE0F28u,
    fCompiledValueLayout<fNPCExtraValues, TECNPCExtraParameters>(), sizeof(TECNPCExtraParameters), nullptr,
    EntityClassFactory_NPCExtra);

/// The values of a class of id 351 (or derived); null for any other class.
TECDumrelSplineNPCParameters* fDumrelSplineNPCSettings(CFEntityClass* c);
/// The values of a class of id 86 (or derived); null for any other class.
TECNPCExtraParameters* fNPCExtraSettings(CFEntityClass* c);
