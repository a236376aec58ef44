// The staged-destruction props' parameter blocks: the reactive object (240:
// the hit kinds it takes, its stages' health, animations and meshes, the
// wobble, hit effect and hit text, regeneration, the destroy action list),
// the boss flasher (212) and the destructable object (165: progress, camera
// shake, sound, destroy effects and a ring of pickups) on it; and the pooled
// block (284).
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/entityclasses/props/CECPropBase.h"
#include "world/values_reader.h"

class CFActionListEntry;

constexpr EFEntityClassId FENTCLASS_REACTIVEOBJECT = 240;
constexpr EFEntityClassId FENTCLASS_REACTIVEOBJECTBOSSFLASHER = 212;
constexpr EFEntityClassId FENTCLASS_PROPDESTRUCTABLEOBJECT = 165;
constexpr EFEntityClassId FENTCLASS_BLOCKOBJECT = 284;

/// Stages that have values of their own.
constexpr int REACTIVE_MAX_STAGES = 5;

struct TECReactiveObjectParameters {
  TECGameObjectParameters object;
  uint32_t hitMask;  // bit (31 - kind) accepts hit kind kind
  uint8_t excludeWhenDestroyed;
  CFActionListEntry* destroyActions;
  uint8_t flagValue50;  // kept; drives nothing
  uint8_t regenerates;
  float regenDelay;  // seconds
  uint8_t showHitText;
  float hitTextOffset[4];  // w is 1
  uint8_t hitTextPercent;
  uint8_t wobbleOnHit;
  TFNodeValue hitEffect;
  float wobbleAmplitude;
  float wobbleDecay;
  float wobblePeriod;  // seconds
  uint8_t hitEffectDamage;
  float floatValue64;
  uint8_t stageCount;
  float stageHealth1, stageHealth2, stageHealth3, stageHealth4, stageHealth5;
  // Pairs: the first word is kept, the second played.
  uint32_t animCrc71, hitAnim1, animCrc73, hitAnim2, animCrc75, hitAnim3, animCrc77, hitAnim4, animCrc79, hitAnim5;
  uint32_t animCrc81, idleAnim1, animCrc83, idleAnim2, animCrc85, idleAnim3, animCrc87, idleAnim4, animCrc89,
      idleAnim5;
  uint32_t animCrc91, destroyAnim;
  // Mesh records: the CRC, a slot nothing fills, the int after it.
  uint32_t stageMesh1[2];
  int32_t meshValue94;
  uint32_t stageMesh2[2];
  int32_t meshValue96;
  uint32_t stageMesh3[2];
  int32_t meshValue98;
  uint32_t stageMesh4[2];
  int32_t meshValue100;
  uint32_t stageMesh5[2];
  int32_t meshValue102;
  uint32_t destroyedMesh[2];
  int32_t meshValue104;
  uint32_t animCrc105, afterDestroyAnim;
};

struct TECReactiveObjectBossFlasherParameters {
  TECReactiveObjectParameters reactive;
  TFNodeValue boss;
};

struct TECPropDestructableObjectParameters {
  TECReactiveObjectParameters reactive;
  uint32_t crcValue107;
  uint32_t destroySound;
  uint8_t shakeCamera;
  float shakeStrength;
  float shakeTime;  // seconds
  int32_t shakeCount;
  float shakeFrequency;
  TFNodeValue destroyEffect1;
  float destroyEffect1Offset[4];  // in the object's own frame; w is 1
  TFNodeValue destroyEffect2;
  uint8_t spawnPickups;
  float pickupOffset[4];  // from the object's position; w is 1
  int32_t pickupType;     // EQMVPickupType
  uint8_t pickupCount;
  float pickupHorizontalSpeed;
  float pickupVerticalSpeed;
  TFNodeValue nodeValue127;  // resolved; drives nothing
};

struct TECBlockObjectParameters {
  TECGameObjectParameters object;
  int32_t copyCount;
  TFNodeValue nodeValue48;  // resolved; drives nothing
};

namespace reactive_class_rows {
using R = TECReactiveObjectParameters;
using D = TECPropDestructableObjectParameters;
constexpr TFValueDescriptor flag(size_t offset, int32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return prop_rows::byteValue(offset, value, blend);
}
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
constexpr TFValueDescriptor meshValue(size_t offset) { return fValueInt(offset, 4, 4, FBLEND_KEEP); }
}  // namespace reactive_class_rows

#define RC reactive_class_rows
inline constexpr TFValueDescriptor fReactiveObjectValues[] = {
    fValueBits(offsetof(RC::R, hitMask), 0),
    RC::flag(offsetof(RC::R, excludeWhenDestroyed), 1),
    fValueActionList(offsetof(RC::R, destroyActions)),
    RC::flag(offsetof(RC::R, flagValue50), 0),
    RC::flag(offsetof(RC::R, regenerates), 0),
    fValueFloat(offsetof(RC::R, regenDelay), 0.0f),
    RC::flag(offsetof(RC::R, showHitText), 0),
    fValueVector3(offsetof(RC::R, hitTextOffset), 0.0f),
    RC::flag(offsetof(RC::R, hitTextPercent), 0),
    RC::flag(offsetof(RC::R, wobbleOnHit), 0),
    fValueNode(offsetof(RC::R, hitEffect)),
    fValueFloat(offsetof(RC::R, wobbleAmplitude), 0.0f),
    fValueFloat(offsetof(RC::R, wobbleDecay), 0.0f),
    fValueFloat(offsetof(RC::R, wobblePeriod), 0.25f),
    RC::flag(offsetof(RC::R, hitEffectDamage), 3, FBLEND_LERP),
    fValueFloat(offsetof(RC::R, floatValue64), 0.0f),
    RC::flag(offsetof(RC::R, stageCount), 0, FBLEND_LERP),
    fValueFloat(offsetof(RC::R, stageHealth1), 0.0f),
    fValueFloat(offsetof(RC::R, stageHealth2), 0.0f),
    fValueFloat(offsetof(RC::R, stageHealth3), 0.0f),
    fValueFloat(offsetof(RC::R, stageHealth4), 0.0f),
    fValueFloat(offsetof(RC::R, stageHealth5), 0.0f),
    RC::crc(offsetof(RC::R, animCrc71)), RC::crc(offsetof(RC::R, hitAnim1)),
    RC::crc(offsetof(RC::R, animCrc73)), RC::crc(offsetof(RC::R, hitAnim2)),
    RC::crc(offsetof(RC::R, animCrc75)), RC::crc(offsetof(RC::R, hitAnim3)),
    RC::crc(offsetof(RC::R, animCrc77)), RC::crc(offsetof(RC::R, hitAnim4)),
    RC::crc(offsetof(RC::R, animCrc79)), RC::crc(offsetof(RC::R, hitAnim5)),
    RC::crc(offsetof(RC::R, animCrc81)), RC::crc(offsetof(RC::R, idleAnim1)),
    RC::crc(offsetof(RC::R, animCrc83)), RC::crc(offsetof(RC::R, idleAnim2)),
    RC::crc(offsetof(RC::R, animCrc85)), RC::crc(offsetof(RC::R, idleAnim3)),
    RC::crc(offsetof(RC::R, animCrc87)), RC::crc(offsetof(RC::R, idleAnim4)),
    RC::crc(offsetof(RC::R, animCrc89)), RC::crc(offsetof(RC::R, idleAnim5)),
    RC::crc(offsetof(RC::R, animCrc91)), RC::crc(offsetof(RC::R, destroyAnim)),
    fValueCrcWord(offsetof(RC::R, stageMesh1), 0), RC::meshValue(offsetof(RC::R, meshValue94)),
    fValueCrcWord(offsetof(RC::R, stageMesh2), 0), RC::meshValue(offsetof(RC::R, meshValue96)),
    fValueCrcWord(offsetof(RC::R, stageMesh3), 0), RC::meshValue(offsetof(RC::R, meshValue98)),
    fValueCrcWord(offsetof(RC::R, stageMesh4), 0), RC::meshValue(offsetof(RC::R, meshValue100)),
    fValueCrcWord(offsetof(RC::R, stageMesh5), 0), RC::meshValue(offsetof(RC::R, meshValue102)),
    fValueCrcWord(offsetof(RC::R, destroyedMesh), 0), RC::meshValue(offsetof(RC::R, meshValue104)),
    RC::crc(offsetof(RC::R, animCrc105)), RC::crc(offsetof(RC::R, afterDestroyAnim)),
};
static_assert(std::size(fReactiveObjectValues) == 58, "a reactive object adds 60 values, the offset three of them");

inline constexpr TFValueDescriptor fReactiveObjectBossFlasherValues[] = {
    fValueNode(offsetof(TECReactiveObjectBossFlasherParameters, boss)),
};

inline constexpr TFValueDescriptor fPropDestructableObjectValues[] = {
    RC::crc(offsetof(RC::D, crcValue107)),
    RC::crc(offsetof(RC::D, destroySound)),
    RC::flag(offsetof(RC::D, shakeCamera), 0),
    fValueFloat(offsetof(RC::D, shakeStrength), 50.0f),
    fValueFloat(offsetof(RC::D, shakeTime), 4.0f),
    fValueInt(offsetof(RC::D, shakeCount), 4, 3, FBLEND_KEEP),
    fValueFloat(offsetof(RC::D, shakeFrequency), 16.0f),
    fValueNode(offsetof(RC::D, destroyEffect1)),
    fValueVector3(offsetof(RC::D, destroyEffect1Offset), 0.0f),
    fValueNode(offsetof(RC::D, destroyEffect2)),
    RC::flag(offsetof(RC::D, spawnPickups), 0),
    fValueVector3(offsetof(RC::D, pickupOffset), 0.0f),  // (0, 60, 0) from the class's init
    fValueInt(offsetof(RC::D, pickupType), 4, 1, FBLEND_KEEP),
    RC::flag(offsetof(RC::D, pickupCount), 5, FBLEND_LERP),
    fValueFloat(offsetof(RC::D, pickupHorizontalSpeed), 300.0f),
    fValueFloat(offsetof(RC::D, pickupVerticalSpeed), 500.0f),
    fValueNode(offsetof(RC::D, nodeValue127), 0xEDC4CE5Cu),  // "warp in effect"
};
static_assert(std::size(fPropDestructableObjectValues) == 17, "21 values, the two offsets three each");

inline constexpr TFValueDescriptor fBlockObjectValues[] = {
    fValueInt(offsetof(TECBlockObjectParameters, copyCount), 4, 1, FBLEND_LERP),
    fValueNode(offsetof(TECBlockObjectParameters, nodeValue48)),
};
#undef RC

/// The destructable object's pickup offset default (0, 60, 0), written after the rows' defaults.
void fInitPropDestructableObjectClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fPropDestructableObjectHooks{nullptr, nullptr, nullptr,
                                                                 fInitPropDestructableObjectClass};

inline constexpr TFEntityClassDescriptor fReactiveObjectDescriptor = fDescribeEntityClass(
    "Reactive Object", FENTCLASS_REACTIVEOBJECT, &fGameObjectDescriptor, "CPropReactiveObject", 0xED3BDE16u,
    fCompiledValueLayout<fReactiveObjectValues, TECReactiveObjectParameters>(), sizeof(TECReactiveObjectParameters));
inline constexpr TFEntityClassDescriptor fReactiveObjectBossFlasherDescriptor = fDescribeEntityClass(
    "Reactive Object Boss Flasher", FENTCLASS_REACTIVEOBJECTBOSSFLASHER, &fReactiveObjectDescriptor,
    "CPropReactiveObject", 0x5DBD6769u,
    fCompiledValueLayout<fReactiveObjectBossFlasherValues, TECReactiveObjectBossFlasherParameters>(),
    sizeof(TECReactiveObjectBossFlasherParameters));
inline constexpr TFEntityClassDescriptor fPropDestructableObjectDescriptor = fDescribeEntityClass(
    "Prop Destructable Object", FENTCLASS_PROPDESTRUCTABLEOBJECT, &fReactiveObjectDescriptor, "CPropDestructionObject",
    0xC48CE138u, fCompiledValueLayout<fPropDestructableObjectValues, TECPropDestructableObjectParameters>(),
    sizeof(TECPropDestructableObjectParameters), &fPropDestructableObjectHooks);
inline constexpr TFEntityClassDescriptor fBlockObjectDescriptor = fDescribeEntityClass(
    "Block Object", FENTCLASS_BLOCKOBJECT, &fGameObjectDescriptor, "CPropBlock", 0x496E212Du,
    fCompiledValueLayout<fBlockObjectValues, TECBlockObjectParameters>(), sizeof(TECBlockObjectParameters));

/// The reactive values of a class of id 240 or derived from it, else null (null is allowed).
TECReactiveObjectParameters* fReactiveObjectSettings(CFEntityClass* c);
/// The boss-flasher values of a class of id 212 or derived from it, else null.
TECReactiveObjectBossFlasherParameters* fReactiveObjectBossFlasherSettings(CFEntityClass* c);
/// The destructable values of a class of id 165 or derived from it, else null.
TECPropDestructableObjectParameters* fPropDestructableObjectSettings(CFEntityClass* c);
/// The block values of a class of id 284 or derived from it, else null.
TECBlockObjectParameters* fBlockObjectSettings(CFEntityClass* c);
