// The classes of the band stage's flowers and of two group nodes: "FennBand
// Flower" (id 89), the size, spin and kind of a spinning flower; the
// value-less "Advanced Group" (308); and "Turret Group" (208), the waves of
// attacks a group runs with the turrets among its children, optionally one
// turret a wave chosen by a hopping highlight. The turret group owns its
// start and end action lists: they are fixed up with the world on the first
// pass, replicated for a copy and freed entry by entry.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_FENNBANDFLOWER = 89;
constexpr EFEntityClassId FENTCLASS_ADVANCEDGROUP = 308;
constexpr EFEntityClassId FENTCLASS_TURRETGROUP = 208;

struct TECFennBandFlowerParameters {
  float size;         // drawn scaled by size x 60
  float spin;         // x 0.02 radians about its Z axis each update
  uint8_t kind;       // the stage's set: 0 "song_stage_flower2_t", else "song_stage_flower_t"
  uint8_t direction;  // 0 turns one way, any other the other
};

struct TECTurretGroupParameters {
  uint8_t roulette;       // one turret a wave, chosen by the hopping highlight
  uint8_t leastHops;
  uint8_t hopBound;
  TFNodeValue highlight;  // the effect that hops; 0: none, the waves still run
  float hopInterval;      // seconds between hops
  float restTime;         // seconds on the chosen turret before it is activated
  uint8_t replaceAtOnce;  // a turret done is replaced straight away
  uint8_t activeAtOnce;   // turrets active at once out of roulette mode
  float wavePause;        // seconds before each wave, the first included
  CFActionListEntry* startActions;  // run to completion on activation
  CFActionListEntry* endActions;    // run to completion when no intact turret is left
  uint8_t attackCycles;   // each activated turret's cycles before it is done

  /// The hops of a roulette wave for a random r from 0 to 32767: leastHops + r mod (hopBound - leastHops), or
  /// leastHops when hopBound is not above it.
  int RouletteHops(int r) const;
};

CFEntityClass* EntityClassFactory_FennBandFlower();
CFEntityClass* EntityClassFactory_AdvancedGroup();
CFEntityClass* EntityClassFactory_TurretGroup();

namespace group_rows {
using F = TECFennBandFlowerParameters;
using T = TECTurretGroupParameters;
inline constexpr TFValueDescriptor kFlower[] = {
    fValueFloat(offsetof(F, size), 1.0f),
    fValueFloat(offsetof(F, spin), 1.0f),
    fValueUInt(offsetof(F, kind), 1, 0, FBLEND_KEEP),
    fValueUInt(offsetof(F, direction), 1, 1, FBLEND_KEEP),
};
inline constexpr TFValueDescriptor kTurretGroup[] = {
    fValueUInt(offsetof(T, roulette), 1, 0, FBLEND_KEEP),
    fValueUInt(offsetof(T, leastHops), 1, 3, FBLEND_LERP),
    fValueUInt(offsetof(T, hopBound), 1, 7, FBLEND_LERP),
    fValueNode(offsetof(T, highlight)),
    fValueFloat(offsetof(T, hopInterval), 0.5f),
    fValueFloat(offsetof(T, restTime), 2.0f),
    fValueUInt(offsetof(T, replaceAtOnce), 1, 0, FBLEND_KEEP),
    fValueUInt(offsetof(T, activeAtOnce), 1, 1, FBLEND_LERP),
    fValueFloat(offsetof(T, wavePause), 2.0f),
    fValueActionList(offsetof(T, startActions)),
    fValueActionList(offsetof(T, endActions)),
    fValueUInt(offsetof(T, attackCycles), 1, 1, FBLEND_LERP),
};
template <class Block, size_t N>
constexpr TFValueLayout layout(const TFValueDescriptor (&rows)[N]) {
  return {rows, int(N), uint32_t(sizeof(Block))};
}
}  // namespace group_rows

inline constexpr TFEntityClassDescriptor fFennBandFlowerDescriptor = fDescribeEntityClass(
    "FennBand Flower", FENTCLASS_FENNBANDFLOWER, nullptr, "CRefBandFlower", 0x2318CD71u,
    group_rows::layout<TECFennBandFlowerParameters>(group_rows::kFlower), sizeof(TECFennBandFlowerParameters),
    nullptr, EntityClassFactory_FennBandFlower);
inline constexpr TFEntityClassDescriptor fAdvancedGroupDescriptor = fDescribeEntityClass(
    "Advanced Group", FENTCLASS_ADVANCEDGROUP, nullptr, "CAdvancedGroup", 0, TFValueLayout{nullptr, 0, 0}, 0, nullptr,
    EntityClassFactory_AdvancedGroup);
inline constexpr TFEntityClassDescriptor fTurretGroupDescriptor = fDescribeEntityClass(
    "Turret Group", FENTCLASS_TURRETGROUP, nullptr, "CTurretGroup", 0xAC9141DFu,
    group_rows::layout<TECTurretGroupParameters>(group_rows::kTurretGroup), sizeof(TECTurretGroupParameters), nullptr,
    EntityClassFactory_TurretGroup);

/// The values of a class of that id, else null (null is allowed).
TECFennBandFlowerParameters* fFennBandFlowerSettings(CFEntityClass* c);
TECTurretGroupParameters* fTurretGroupSettings(CFEntityClass* c);
