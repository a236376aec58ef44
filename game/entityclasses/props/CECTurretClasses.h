// The turret's parameter block (class 267, "Turret"), on the destructable
// object: the node it aims at and the prop that moves with it, its shots,
// how fast it turns, whether it arms itself when its target comes within
// range and for how many shots, the list it runs when destroyed and how long
// it stays open after its last shot.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/entityclasses/props/CECReactiveClasses.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_TURRET = 267;

struct TECTurretParameters {
  TECPropDestructableObjectParameters destructable;
  TFNodeValue targetNode;
  TFNodeValue coverNode;   // plays every animation the turret plays
  int32_t projectileType;  // EQMVProjectileType
  int8_t faceTargetOnWake;
  float turnRate;  // fraction of the turn left per 60th
  int8_t autoRepeat;
  float fireRange;  // 3D, for arming itself
  float repeatDelayMin;  // seconds
  float repeatDelayMax;
  uint8_t burstMin;
  uint8_t burstMax;
  CFActionListEntry* destroyedActions;
  float closeDelay;  // seconds after the last shot
};

CFEntityClass* EntityClassFactory_Turret();

inline constexpr TFValueDescriptor fTurretValues[] = {
    fValueNode(offsetof(TECTurretParameters, targetNode)),
    fValueNode(offsetof(TECTurretParameters, coverNode)),
    fValueInt(offsetof(TECTurretParameters, projectileType), 4, 0, FBLEND_KEEP),
    fValueInt(offsetof(TECTurretParameters, faceTargetOnWake), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECTurretParameters, turnRate), 0.025f),
    fValueInt(offsetof(TECTurretParameters, autoRepeat), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(TECTurretParameters, fireRange), 5000.0f),
    fValueFloat(offsetof(TECTurretParameters, repeatDelayMin), 2.0f),
    fValueFloat(offsetof(TECTurretParameters, repeatDelayMax), 5.0f),
    fValueUInt(offsetof(TECTurretParameters, burstMin), 1, 2, FBLEND_LERP),
    fValueUInt(offsetof(TECTurretParameters, burstMax), 1, 4, FBLEND_LERP),
    fValueActionList(offsetof(TECTurretParameters, destroyedActions)),
    fValueFloat(offsetof(TECTurretParameters, closeDelay), 3.0f),
};
static_assert(std::size(fTurretValues) == 13, "the turret's thirteen values");

inline constexpr TFEntityClassDescriptor fTurretDescriptor = fDescribeEntityClass(
    "Turret", FENTCLASS_TURRET, &fPropDestructableObjectDescriptor, "CPropTurret", 0x4EA94136u,
    fCompiledValueLayout<fTurretValues, TECTurretParameters>(), sizeof(TECTurretParameters), nullptr,
    EntityClassFactory_Turret);

/// The turret values of a class of id 267 or derived from it, else null (null is allowed).
TECTurretParameters* fTurretSettings(CFEntityClass* c);
