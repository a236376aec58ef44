// The hazards' parameter blocks: "Hazard" (id 216: activity, arming, how
// contact is found, what it does to the character, destruction, spline
// travel, the looping sound, the sphere test and the damage), the anim
// hazard (261) with its four animations, the net copter (98) and trip
// hazard (104) on it, the effect hazard (196) and the pylon (168) on that.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "game/entityclasses/props/CECPropBase.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_HAZARD = 216;
constexpr EFEntityClassId FENTCLASS_ANIMHAZARD = 261;
constexpr EFEntityClassId FENTCLASS_NETCOPTERSANIMHAZARD = 98;
constexpr EFEntityClassId FENTCLASS_TRIPANIMHAZARD = 104;
constexpr EFEntityClassId FENTCLASS_EFFECTHAZARD = 196;
constexpr EFEntityClassId FENTCLASS_PYLONHAZARD = 168;

// Starts with the game object's block and is itself the start of the derived hazards' blocks, so
// one pointer serves at each level. The fields are reached by offsetof from fHazardValues: a new
// one needs a row there.
struct TECHazardParameters {
  TECGameObjectParameters object;
  // The three int8_t switches here use signedByte rows and the uint8_t ones use flag rows, so a
  // change of type means a change of row as well.
  int8_t startsActive;
  int8_t shownWhenInactive;
  uint8_t contactRepeats;
  // Separate from startsActive. Both default to 1, so a hazard whose record sets neither starts
  // active and hazardous.
  int8_t startsHazardous;
  uint8_t resetAfterDestroy;
  uint8_t resetAfterContact;
  uint8_t hideWhenDeactivated;
  uint8_t excludeWhenHidden;
  uint8_t flagValue55;  // kept; drives nothing
  TFNodeValue character;
  // By default this and sphereContact are off and the hit mask is empty, so the record has to
  // choose how contact is found.
  uint8_t triggerBoxContact;
  TFNodeValue contactTriggerBox;
  // Kind 0 is 0x80000000 and kind 3 is 0x10000000, so a mask that accepts both is 0x90000000; the
  // default 0 accepts no kind.
  uint32_t contactHitMask;  // bit (31 - kind) accepts hit kind kind
  uint8_t playCharacterAnim;
  // Defaults to -2, so the type must stay signed and 0 doesn't mean unset.
  int32_t characterAnimId;  // an overlay animation id; 53 the net struggle
  uint8_t freezeCharacter;
  uint8_t destructible;
  uint32_t destroyHitMask;
  uint8_t destroyDuringContact;
  TFNodeValue destroyEffect1;
  TFNodeValue destroyEffect2;
  // One row covers the pair. The second word still has to stay, since it is part of the value's
  // two-word form.
  uint32_t destroyedMesh[2];  // the mesh CRC and a word nothing writes
  int32_t intValue69;
  uint32_t crcValue70;
  uint32_t destroySound;
  float destroySoundMinRange;
  float destroySoundMaxRange;
  uint8_t hideWhenDestroyed;
  uint8_t followsSpline;
  TFNodeValue spline;
  // The default is 0, so a travelling hazard goes back and forth unless its record says otherwise.
  int32_t splineLoopMode;  // 0 ping-pong, 1 clamp, 2 wrap
  uint8_t startMoving;
  // At the default of 500, a spline 2000 units long takes 4 seconds from end to end.
  float splineSpeed;  // units per second
  uint8_t faceAlongSpline;
  uint8_t stopAtEnd;
  uint8_t rearmAtEnd;
  // The two ends differ by default: 5 seconds here and 2 at the start.
  float endPause;    // seconds
  float startPause;  // seconds
  uint32_t crcValue85;
  uint32_t loopSound;
  float loopSoundMinRange;
  float loopSoundMaxRange;
  uint8_t sphereContact;
  // The default 0 shrinks the sphere to a point, so a record that turns on sphereContact normally
  // gives a radius too.
  float contactRadius;
  uint32_t crcValue91;
  uint32_t contactActorNode;  // name CRC of a node of the hazard's own actor
  // The record gives three components. With w at 1 the offset transforms as a point, so the node's
  // position counts as well as its rotation.
  float contactOffset[4];     // in that node's space; w is 1
  // 0 by default: contact can play an animation or freeze the character, which have switches of
  // their own, without doing damage.
  float damage;
  uint8_t damageEveryFrame;
  uint8_t damageByHit;
};

// Four pairs, each a name followed by its animation: 99 with armedAnim, 101 with harmlessAnim, 103
// with contactAnim and 105 with destroyAnim. The net copter's init hook fills them by this
// pairing.
struct TECAnimHazardParameters {
  TECHazardParameters hazard;
  uint32_t crcValue99;
  uint32_t armedAnim;
  uint32_t crcValue101;
  uint32_t harmlessAnim;
  uint32_t crcValue103;
  uint32_t contactAnim;
  uint32_t crcValue105;
  uint32_t destroyAnim;
};

// The copter's own animations are in the inherited block; netAnim is about the separate net node.
struct TECNetCoptersAnimHazardParameters {
  TECAnimHazardParameters anim;
  TFNodeValue net;
  uint32_t crcValue108;
  uint32_t netAnim;  // 0: any animation of the net
};

// Adds one value, 12 by default, to the four inherited animation pairs.
struct TECTripAnimHazardParameters {
  TECAnimHazardParameters anim;
  float floatValue107;
};

struct TECEffectHazardParameters {
  TECHazardParameters hazard;
  TFNodeValue nodeValue99;
};

// Holds the hazard's block two levels down, as effect.hazard, still at the very start, so hazard
// code can read a pylon's values.
struct TECPylonHazardParameters {
  TECEffectHazardParameters effect;
  TFNodeValue arcEffect[2];
  TFNodeValue pylonNode[4];  // resolved; drive nothing
};

namespace hazard_rows {
using H = TECHazardParameters;
using A = TECAnimHazardParameters;
// One signed byte with FBLEND_KEEP, for the int8_t switches.
constexpr TFValueDescriptor signedByte(size_t offset, int32_t value) { return fValueInt(offset, 1, value, FBLEND_KEEP); }
// Borrows the prop classes' byte row, so a hazard's flags are described in the same way as theirs.
constexpr TFValueDescriptor flag(size_t offset, int32_t value) { return prop_rows::byteValue(offset, value); }
constexpr TFValueDescriptor word(size_t offset, int32_t value) { return fValueInt(offset, 4, value, FBLEND_KEEP); }
// Names start at 0 here. A class that wants other defaults writes them in its init hook, as the
// net copter does.
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
}  // namespace hazard_rows

// Rows follow the order of the fields. The numbers in names such as flagValue55 and crcValue91 fit
// a running count in which startsActive is 47 and contactOffset takes 93 to 95; damageByHit is
// then 98, and a derived class's first value is 99.
inline constexpr TFValueDescriptor fHazardValues[] = {
    hazard_rows::signedByte(offsetof(hazard_rows::H, startsActive), 1),
    hazard_rows::signedByte(offsetof(hazard_rows::H, shownWhenInactive), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, contactRepeats), 0),
    hazard_rows::signedByte(offsetof(hazard_rows::H, startsHazardous), 1),
    hazard_rows::flag(offsetof(hazard_rows::H, resetAfterDestroy), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, resetAfterContact), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, hideWhenDeactivated), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, excludeWhenHidden), 1),
    hazard_rows::flag(offsetof(hazard_rows::H, flagValue55), 0),
    fValueNode(offsetof(hazard_rows::H, character)),
    hazard_rows::flag(offsetof(hazard_rows::H, triggerBoxContact), 0),
    fValueNode(offsetof(hazard_rows::H, contactTriggerBox)),
    fValueBits(offsetof(hazard_rows::H, contactHitMask), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, playCharacterAnim), 0),
    hazard_rows::word(offsetof(hazard_rows::H, characterAnimId), -2),
    hazard_rows::flag(offsetof(hazard_rows::H, freezeCharacter), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, destructible), 0),
    fValueBits(offsetof(hazard_rows::H, destroyHitMask), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, destroyDuringContact), 0),
    fValueNode(offsetof(hazard_rows::H, destroyEffect1)),
    fValueNode(offsetof(hazard_rows::H, destroyEffect2)),
    fValueCrcWord(offsetof(hazard_rows::H, destroyedMesh), 0),
    hazard_rows::word(offsetof(hazard_rows::H, intValue69), 4),
    hazard_rows::crc(offsetof(hazard_rows::H, crcValue70)),
    hazard_rows::crc(offsetof(hazard_rows::H, destroySound)),
    fValueFloat(offsetof(hazard_rows::H, destroySoundMinRange), 1000.0f),
    fValueFloat(offsetof(hazard_rows::H, destroySoundMaxRange), 10000.0f),
    hazard_rows::flag(offsetof(hazard_rows::H, hideWhenDestroyed), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, followsSpline), 0),
    fValueNode(offsetof(hazard_rows::H, spline)),
    hazard_rows::word(offsetof(hazard_rows::H, splineLoopMode), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, startMoving), 1),
    fValueFloat(offsetof(hazard_rows::H, splineSpeed), 500.0f),
    hazard_rows::flag(offsetof(hazard_rows::H, faceAlongSpline), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, stopAtEnd), 1),
    hazard_rows::flag(offsetof(hazard_rows::H, rearmAtEnd), 1),
    fValueFloat(offsetof(hazard_rows::H, endPause), 5.0f),
    fValueFloat(offsetof(hazard_rows::H, startPause), 2.0f),
    hazard_rows::crc(offsetof(hazard_rows::H, crcValue85)),
    hazard_rows::crc(offsetof(hazard_rows::H, loopSound)),
    fValueFloat(offsetof(hazard_rows::H, loopSoundMinRange), 100.0f),
    fValueFloat(offsetof(hazard_rows::H, loopSoundMaxRange), 10000.0f),
    hazard_rows::flag(offsetof(hazard_rows::H, sphereContact), 0),
    fValueFloat(offsetof(hazard_rows::H, contactRadius), 0.0f),
    hazard_rows::crc(offsetof(hazard_rows::H, crcValue91)),
    hazard_rows::crc(offsetof(hazard_rows::H, contactActorNode)),
    fValueVector3(offsetof(hazard_rows::H, contactOffset), 0.0f),
    fValueFloat(offsetof(hazard_rows::H, damage), 0.0f),
    hazard_rows::flag(offsetof(hazard_rows::H, damageEveryFrame), 0),
    hazard_rows::flag(offsetof(hazard_rows::H, damageByHit), 0),
};
// 49 rows of one value and one row of three make 52; the mesh pair counts once. The check notices
// a row added or dropped, but not one with a wrong offset or default.
static_assert(std::size(fHazardValues) == 50, "a hazard adds 52 values, the offset three of them");

// The eight names all start at 0, and both the net copter and the trip hazard inherit these rows.
inline constexpr TFValueDescriptor fAnimHazardValues[] = {
    hazard_rows::crc(offsetof(hazard_rows::A, crcValue99)),   hazard_rows::crc(offsetof(hazard_rows::A, armedAnim)),
    hazard_rows::crc(offsetof(hazard_rows::A, crcValue101)),  hazard_rows::crc(offsetof(hazard_rows::A, harmlessAnim)),
    hazard_rows::crc(offsetof(hazard_rows::A, crcValue103)),  hazard_rows::crc(offsetof(hazard_rows::A, contactAnim)),
    hazard_rows::crc(offsetof(hazard_rows::A, crcValue105)),  hazard_rows::crc(offsetof(hazard_rows::A, destroyAnim)),
};
// netAnim starts at 0, so by default any animation of the net matches.
inline constexpr TFValueDescriptor fNetCoptersAnimHazardValues[] = {
    fValueNode(offsetof(TECNetCoptersAnimHazardParameters, net)),
    hazard_rows::crc(offsetof(TECNetCoptersAnimHazardParameters, crcValue108)),
    hazard_rows::crc(offsetof(TECNetCoptersAnimHazardParameters, netAnim)),
};
inline constexpr TFValueDescriptor fTripAnimHazardValues[] = {
    fValueFloat(offsetof(TECTripAnimHazardParameters, floatValue107), 12.0f),
};
// The effect hazard's one added value, which the pylon inherits.
inline constexpr TFValueDescriptor fEffectHazardValues[] = {
    fValueNode(offsetof(TECEffectHazardParameters, nodeValue99)),
};
// Each array element has a row of its own, so a longer arcEffect or pylonNode needs more rows, not
// just a larger bound.
inline constexpr TFValueDescriptor fPylonHazardValues[] = {
    fValueNode(offsetof(TECPylonHazardParameters, arcEffect[0])),
    fValueNode(offsetof(TECPylonHazardParameters, arcEffect[1])),
    fValueNode(offsetof(TECPylonHazardParameters, pylonNode[0])),
    fValueNode(offsetof(TECPylonHazardParameters, pylonNode[1])),
    fValueNode(offsetof(TECPylonHazardParameters, pylonNode[2])),
    fValueNode(offsetof(TECPylonHazardParameters, pylonNode[3])),
};

/// The net copter's own animation defaults, written after the rows' defaults.
void fInitNetCoptersAnimHazardClass(CFEntityClass* instance, uint8_t* parameters);
// Only the fourth hook is set. The object needs static storage because the descriptor takes its
// address in a constant expression.
inline constexpr TFEntityClassHooks fNetCoptersAnimHazardHooks{nullptr, nullptr, nullptr,
                                                               fInitNetCoptersAnimHazardClass};

// The table and the block type are template arguments, so no row count is written by hand. The
// size that follows has to name the same struct.
inline constexpr TFEntityClassDescriptor fHazardDescriptor = fDescribeEntityClass(
    "Hazard", FENTCLASS_HAZARD, &fGameObjectDescriptor, "CPropHazard", 0x61290F26u,
    fCompiledValueLayout<fHazardValues, TECHazardParameters>(), sizeof(TECHazardParameters));
// Has no init hook, so its animation names stay 0 until a record gives them.
inline constexpr TFEntityClassDescriptor fAnimHazardDescriptor = fDescribeEntityClass(
    "Anim Hazard", FENTCLASS_ANIMHAZARD, &fHazardDescriptor, "CPropAnimHazard", 0x043D14F0u,
    fCompiledValueLayout<fAnimHazardValues, TECAnimHazardParameters>(), sizeof(TECAnimHazardParameters));
// Needs a hook because the names it presets belong to the parent's rows: new defaults in that
// table would reach the trip hazard too.
inline constexpr TFEntityClassDescriptor fNetCoptersAnimHazardDescriptor = fDescribeEntityClass(
    "Net Copters Anim Hazard", FENTCLASS_NETCOPTERSANIMHAZARD, &fAnimHazardDescriptor, "CPropNetCopterAnimHazard",
    0x2712709Bu, fCompiledValueLayout<fNetCoptersAnimHazardValues, TECNetCoptersAnimHazardParameters>(),
    sizeof(TECNetCoptersAnimHazardParameters), &fNetCoptersAnimHazardHooks);
// Without a hook it keeps the parent's zero names, unlike the net copter beside it.
inline constexpr TFEntityClassDescriptor fTripAnimHazardDescriptor = fDescribeEntityClass(
    "Trip Anim Hazard", FENTCLASS_TRIPANIMHAZARD, &fAnimHazardDescriptor, "CPropTripAnimHazard", 0x52B5B332u,
    fCompiledValueLayout<fTripAnimHazardValues, TECTripAnimHazardParameters>(), sizeof(TECTripAnimHazardParameters));
// Data only: the world file names the runtime class of its nodes.
inline constexpr TFEntityClassDescriptor fEffectHazardDescriptor = fDescribeEntityClass(
    "Effect Hazard", FENTCLASS_EFFECTHAZARD, &fHazardDescriptor, nullptr, 0xB5CF9C8Eu,
    fCompiledValueLayout<fEffectHazardValues, TECEffectHazardParameters>(), sizeof(TECEffectHazardParameters));
// Its chain runs through 196 to 216, so fHazardSettings accepts a pylon, while fAnimHazardSettings
// returns null for it: 261 is on the other branch.
inline constexpr TFEntityClassDescriptor fPylonHazardDescriptor = fDescribeEntityClass(
    "Pylon Hazard", FENTCLASS_PYLONHAZARD, &fEffectHazardDescriptor, "CPropPylonEffectHazard", 0xE9899CA1u,
    fCompiledValueLayout<fPylonHazardValues, TECPylonHazardParameters>(), sizeof(TECPylonHazardParameters));

/// The hazard values of a class of id 216 or derived from it, else null (null is allowed).
TECHazardParameters* fHazardSettings(CFEntityClass* c);
/// The anim-hazard values of a class of id 261 or derived from it, else null.
TECAnimHazardParameters* fAnimHazardSettings(CFEntityClass* c);
/// The net-copter values of a class of id 98, else null.
TECNetCoptersAnimHazardParameters* fNetCoptersAnimHazardSettings(CFEntityClass* c);
/// The pylon values of a class of id 168, else null.
TECPylonHazardParameters* fPylonHazardSettings(CFEntityClass* c);
