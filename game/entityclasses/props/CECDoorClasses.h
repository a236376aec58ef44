// The smart door (id 178: how near opens it, its portal, the lock, its
// sounds and lock effects), the intersecting prop (319: the game object's
// values alone) and the leaf pile (255: its type and radius, the blow that
// scatters it and how many leaves fly).
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPropBase.h"

constexpr EFEntityClassId FENTCLASS_SMARTDOOR = 178;
constexpr EFEntityClassId FENTCLASS_INTERSECTINGPROP = 319;
constexpr EFEntityClassId FENTCLASS_LEAFPILE = 255;

struct TECSmartDoorParameters {
  TECGameObjectParameters object;
  float openDistance;  // world units from the player, or the camera's line to it
  TFNodeValue portal;  // transparent only while open
  uint8_t startsLocked;
  uint32_t crcValue50;  // kept; drives nothing
  uint32_t openingSound;
  uint32_t crcValue52;
  uint32_t openedSound;
  uint32_t crcValue54;
  uint32_t closingSound;
  uint32_t crcValue56;
  uint32_t closedSound;
  TFNodeValue lockedEffect;    // on while locked
  TFNodeValue unlockedEffect;  // on while unlocked
};

struct TECLeafPileParameters {
  TECPropBaseParameters prop;
  int32_t pileType;  // EQMVLeafPileType, from 1
  float pileRadius;
  int32_t blowPowerToScatter;  // a blow above this scatters the pile
  uint8_t scatterLeafCount;
};

namespace door_rows {
using D = TECSmartDoorParameters;
constexpr TFValueDescriptor sound(size_t offset) { return fValueHex8(offset, 0); }
}  // namespace door_rows

inline constexpr TFValueDescriptor fSmartDoorValues[] = {
    fValueFloat(offsetof(door_rows::D, openDistance), 500.0f),
    fValueNode(offsetof(door_rows::D, portal)),
    prop_rows::byteValue(offsetof(door_rows::D, startsLocked), 0),
    door_rows::sound(offsetof(door_rows::D, crcValue50)),
    door_rows::sound(offsetof(door_rows::D, openingSound)),
    door_rows::sound(offsetof(door_rows::D, crcValue52)),
    door_rows::sound(offsetof(door_rows::D, openedSound)),
    door_rows::sound(offsetof(door_rows::D, crcValue54)),
    door_rows::sound(offsetof(door_rows::D, closingSound)),
    door_rows::sound(offsetof(door_rows::D, crcValue56)),
    door_rows::sound(offsetof(door_rows::D, closedSound)),
    fValueNode(offsetof(door_rows::D, lockedEffect)),
    fValueNode(offsetof(door_rows::D, unlockedEffect)),
};
inline constexpr TFValueDescriptor fLeafPileValues[] = {
    fValueInt(offsetof(TECLeafPileParameters, pileType), 4, 1, FBLEND_KEEP),
    fValueFloat(offsetof(TECLeafPileParameters, pileRadius), 100.0f),
    fValueInt(offsetof(TECLeafPileParameters, blowPowerToScatter), 4, 2, FBLEND_KEEP),
    prop_rows::byteValue(offsetof(TECLeafPileParameters, scatterLeafCount), 50, FBLEND_LERP),
};

inline constexpr TFEntityClassDescriptor fSmartDoorDescriptor = fDescribeEntityClass(
    "Smart Door", FENTCLASS_SMARTDOOR, &fGameObjectDescriptor, "CPropSmartDoor", 0xE1922984u,
    TFValueLayout{fSmartDoorValues, 13, sizeof(TECSmartDoorParameters)}, sizeof(TECSmartDoorParameters));
inline constexpr TFEntityClassDescriptor fIntersectingPropDescriptor = fDescribeEntityClass(
    "Intersecting Prop", FENTCLASS_INTERSECTINGPROP, &fGameObjectDescriptor, "CPropIntersectingObject",
    0xA2F1A457u, TFValueLayout{nullptr, 0, sizeof(TECGameObjectParameters)}, sizeof(TECGameObjectParameters));
inline constexpr TFEntityClassDescriptor fLeafPileDescriptor = fDescribeEntityClass(
    "Leaf Pile", FENTCLASS_LEAFPILE, &fPropBaseDescriptor, "CPropLeafPile", 0x85523FC3u,
    TFValueLayout{fLeafPileValues, 4, sizeof(TECLeafPileParameters)}, sizeof(TECLeafPileParameters));

/// The door values of a class of id 178 or derived from it, else null (null is allowed).
TECSmartDoorParameters* fSmartDoorSettings(CFEntityClass* c);
/// The pile values of a class of id 255, else null.
TECLeafPileParameters* fLeafPileSettings(CFEntityClass* c);
