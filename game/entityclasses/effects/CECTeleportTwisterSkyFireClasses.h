// "Teleport Effect" (303), "Twister Effect" (186), "LightningSkyEffect"
// (266) and "FireEffect" (111): the parameters of a beam of light drawn from
// one texture atlas, a whirlwind of two spinning actors that can take over a
// falling-leaves node, lightning on a sky sphere around the camera, and a fire
// of rising alpha-tested flame sections. The blocks read, default, copy,
// blend and register; their node classes (CTeleportEffect, CFxTwister,
// CLightningSkyEffect, CFireEffect) are in game/effects.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

// The parameter accessors of the other effects choose a block's struct by class id alone, so no
// two classes may share an id.
constexpr EFEntityClassId FENTCLASS_TELEPORTEFFECT = 303;
constexpr EFEntityClassId FENTCLASS_TWISTEREFFECT = 186;
constexpr EFEntityClassId FENTCLASS_LIGHTNINGSKYEFFECT = 266;
constexpr EFEntityClassId FENTCLASS_FIREEFFECT = 111;

// Rows in fTeleportEffectValues reach each field by offsetof, so a new field needs a row there to
// get a default. Keep this and the other blocks plain structs without virtual functions, as
// offsetof is only sure to work on standard-layout types.
struct TECTeleportEffectParameters {
  uint8_t cycle;
  uint8_t delayedStart;
  uint8_t unused3;
  float size;
  uint8_t colour[4];
  float holdTime;  // seconds
  float cameraPull;
  uint8_t burst;
  uint8_t beam;
  TFResourceValue atlas;
  uint8_t axial;
  uint8_t halfBurst;
  uint8_t growMode;
  // 0x00010000 is 1.0. The default glow scale 0x00003C6A is 15466 / 65536, about 0.236, so the
  // glow gets less than a quarter of the burst's default scale.
  uint32_t burstAlphaScale;  // unsigned 16.16
  uint32_t glowAlphaScale;   // unsigned 16.16
  // A byte holds at most 255, so a side of 256 texels does not fit.
  uint8_t atlasSize[2];      // texels
  // The default 0, 14, 64, 50 spans the full 64-texel width and rows 14 to 63, since 14 + 50
  // reaches the atlas height of 64. That leaves rows 0 to 13 for the other parts.
  uint8_t beamRect[4];       // x, y, width, height
  uint8_t useCentreColumn;
  uint8_t centreColumn;
  // By default the 9 by 9 texels at the atlas origin, which end before the beam's first row, 14.
  uint8_t glowSquare[3];  // x, y, side
  float glowShift;
  uint8_t burstRect[4];
  uint32_t unused36, unused37;
};

// Two like sets of actor, spin and blend mode. By default the second has twice the first's spin
// (2.0 against 1.0) and blend mode 1 instead of 0.
struct TECTwisterEffectParameters {
  TFResourceValue firstActor;
  float firstSpin;
  int32_t firstBlendMode;
  TFResourceValue secondActor;
  float secondSpin;
  int32_t secondBlendMode;
  float unused9;
  TFNodeValue leaves;  // a falling-leaves node
};

struct TECLightningSkyEffectParameters {
  uint8_t boltColour[4];
  uint8_t frontFlashColour[4];
  uint8_t skyGlowColour[4];
  uint8_t unseenFlashColour[4];
  float shortestInterval, longestInterval;  // seconds
  float lowestElevation, highestElevation;  // degrees
  int32_t boltCount;  // read at the node's fix-up
  TFResourceValue boltTexture;
  TFNodeValue light;
  float bigFlashChance;
  // On a sky sphere of radius 1000 the defaults 0.1 and 0.8 give bolts of 100 to 800 units.
  float smallestBolt, largestBolt;  // of the sky sphere's radius
};

struct TECFireEffectParameters {
  // At the default 5, a fire of radius 40 rises 200 units per second, so larger fires rise faster
  // for the same value.
  float riseSpeed;  // fire radii per second
  float riseVariation;
  float acceleration;
  uint8_t unused4;
  TFResourceValue flame;
  TFResourceValue overlay;
  TFResourceValue glow;
  float topWidth;
  uint8_t skyFire;
  float skyHeading;  // degrees
  float skyHeight;
  // Both ends blend, so two ordered pairs stay ordered on the way: halfway between 95, 125 and 45,
  // 75 lies 70, 100.
  uint8_t alphaThreshold[2];  // lowest, highest
  uint8_t blending;
};

/// The fire's guide cylinder, the same for every fire: set by the first fire block made.
struct TFireGuideCylinder {
  float radius;
  float height;
};
// Zero until fInitFireGuideCylinder has run, so code that divides by the radius or height must
// wait until a fire block exists.
extern TFireGuideCylinder g_fireGuideCylinder;

// Declared ahead of the descriptors because each refers to the other: a descriptor stores its
// factory, and the factory creates the class from that descriptor.
CFEntityClass* EntityClassFactory_TeleportEffect();
CFEntityClass* EntityClassFactory_TwisterEffect();
CFEntityClass* EntityClassFactory_LightningSkyEffect();
CFEntityClass* EntityClassFactory_FireEffect();

namespace sky_fire_rows {
// Blends unless told otherwise, which suits colours and texel positions. Switches and modes must
// pass FBLEND_KEEP, since a value partway between two modes is not a blend of them.
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
/// A resource of a type whose name the class gives by default.
constexpr TFValueDescriptor resource(size_t offset, EFResourceClientType type, uint32_t crc) {
  // fValueSharedResource takes no name, so the row is built first and its default word then
  // replaced by the name's CRC. The rest stays as for any shared resource.
  TFValueDescriptor v = fValueSharedResource(offset, type);
  v.defaultWord = crc;
  return v;
}
}  // namespace sky_fire_rows

// The short macro names are undefined again after their tables, so they do not leak into files
// that include this header. Other effect headers reuse such names for their own rows.
#define SF sky_fire_rows
#define TP_AT(field) offsetof(TECTeleportEffectParameters, field)
// The numbers in the unused fields' names count the script's values from 1, with a resource as
// two: atlas is 13 and 14, burstRect 32 to 35, then come 36 and 37. Keep the rows in this order.
inline constexpr TFValueDescriptor fTeleportEffectValues[] = {
    SF::byte(TP_AT(cycle), 0, FBLEND_KEEP),
    SF::byte(TP_AT(delayedStart), 0, FBLEND_KEEP),
    SF::byte(TP_AT(unused3), 0, FBLEND_KEEP),
    fValueFloat(TP_AT(size), 300.0f),
    SF::byte(TP_AT(colour) + 0, 127),
    SF::byte(TP_AT(colour) + 1, 127),
    SF::byte(TP_AT(colour) + 2, 127),
    SF::byte(TP_AT(colour) + 3, 127),
    fValueFloat(TP_AT(holdTime), 0.3f),
    fValueFloat(TP_AT(cameraPull), -368.42102f),
    SF::byte(TP_AT(burst), 1, FBLEND_KEEP),
    SF::byte(TP_AT(beam), 1, FBLEND_KEEP),
    fValueSharedResource(TP_AT(atlas), FRESCLIENT_TEXTURE),
    SF::byte(TP_AT(axial), 0, FBLEND_KEEP),
    SF::byte(TP_AT(halfBurst), 0, FBLEND_KEEP),
    SF::byte(TP_AT(growMode), 1, FBLEND_KEEP),
    fValueHex8(TP_AT(burstAlphaScale), 0x00010000u, FBLEND_LERP),
    fValueHex8(TP_AT(glowAlphaScale), 0x00003C6Au, FBLEND_LERP),
    SF::byte(TP_AT(atlasSize) + 0, 64),
    SF::byte(TP_AT(atlasSize) + 1, 64),
    SF::byte(TP_AT(beamRect) + 0, 0),
    SF::byte(TP_AT(beamRect) + 1, 14),
    SF::byte(TP_AT(beamRect) + 2, 64),
    SF::byte(TP_AT(beamRect) + 3, 50),
    SF::byte(TP_AT(useCentreColumn), 0, FBLEND_KEEP),
    SF::byte(TP_AT(centreColumn), 0),
    SF::byte(TP_AT(glowSquare) + 0, 0),
    SF::byte(TP_AT(glowSquare) + 1, 0),
    SF::byte(TP_AT(glowSquare) + 2, 9),
    fValueFloat(TP_AT(glowShift), 0.0f),
    SF::byte(TP_AT(burstRect) + 0, 9),
    SF::byte(TP_AT(burstRect) + 1, 0),
    SF::byte(TP_AT(burstRect) + 2, 0),
    SF::byte(TP_AT(burstRect) + 3, 14),
    fValueHex8(TP_AT(unused36), 0),
    fValueHex8(TP_AT(unused37), 0),
};
#undef TP_AT

#define TW_AT(field) offsetof(TECTwisterEffectParameters, field)
// The same count makes unused9 the ninth value: actor 1 and 2, spin 3, blend mode 4, then 5 to 8
// for the second set.
inline constexpr TFValueDescriptor fTwisterEffectValues[] = {
    SF::resource(TW_AT(firstActor), FRESCLIENT_ACTOR, 0xBF1BA8F0u),
    fValueFloat(TW_AT(firstSpin), 1.0f),
    fValueInt(TW_AT(firstBlendMode), 4, 0, FBLEND_KEEP),
    SF::resource(TW_AT(secondActor), FRESCLIENT_ACTOR, 0xF6D6E484u),
    fValueFloat(TW_AT(secondSpin), 2.0f),
    fValueInt(TW_AT(secondBlendMode), 4, 1, FBLEND_KEEP),
    fValueFloat(TW_AT(unused9), 5.7f),
    fValueNode(TW_AT(leaves)),
};
#undef TW_AT

#define LS_AT(field) offsetof(TECLightningSkyEffectParameters, field)
// The colour bytes rely on the default blend of SF::byte, so each channel moves by itself: halfway
// from a third byte of 85 to one of 127 is 106.
inline constexpr TFValueDescriptor fLightningSkyEffectValues[] = {
    SF::byte(LS_AT(boltColour) + 0, 17),
    SF::byte(LS_AT(boltColour) + 1, 17),
    SF::byte(LS_AT(boltColour) + 2, 85),
    SF::byte(LS_AT(boltColour) + 3, 127),
    SF::byte(LS_AT(frontFlashColour) + 0, 18),
    SF::byte(LS_AT(frontFlashColour) + 1, 0),
    SF::byte(LS_AT(frontFlashColour) + 2, 118),
    SF::byte(LS_AT(frontFlashColour) + 3, 255),
    SF::byte(LS_AT(skyGlowColour) + 0, 162),
    SF::byte(LS_AT(skyGlowColour) + 1, 162),
    SF::byte(LS_AT(skyGlowColour) + 2, 162),
    SF::byte(LS_AT(skyGlowColour) + 3, 255),
    SF::byte(LS_AT(unseenFlashColour) + 0, 25),
    SF::byte(LS_AT(unseenFlashColour) + 1, 25),
    SF::byte(LS_AT(unseenFlashColour) + 2, 60),
    SF::byte(LS_AT(unseenFlashColour) + 3, 255),
    fValueFloat(LS_AT(shortestInterval), 0.1f),
    fValueFloat(LS_AT(longestInterval), 0.3f),
    fValueFloat(LS_AT(lowestElevation), 12.85714f),
    fValueFloat(LS_AT(highestElevation), 89.99999f),
    fValueInt(LS_AT(boltCount), 4, 20),
    SF::resource(LS_AT(boltTexture), FRESCLIENT_TEXTURE, 0x09409D55u),
    fValueNode(LS_AT(light)),
    fValueFloat(LS_AT(bigFlashChance), 0.0f),
    fValueFloat(LS_AT(smallestBolt), 0.1f),
    fValueFloat(LS_AT(largestBolt), 0.8f),
};
#undef LS_AT

#define FI_AT(field) offsetof(TECFireEffectParameters, field)
// All three textures have default names, unlike the teleport's atlas, so a script needs to name
// one only to replace it.
inline constexpr TFValueDescriptor fFireEffectValues[] = {
    fValueFloat(FI_AT(riseSpeed), 5.0f),
    fValueFloat(FI_AT(riseVariation), 0.2f),
    fValueFloat(FI_AT(acceleration), 75.0f),
    SF::byte(FI_AT(unused4), 0, FBLEND_KEEP),
    SF::resource(FI_AT(flame), FRESCLIENT_TEXTURE, 0x51BC84FDu),
    SF::resource(FI_AT(overlay), FRESCLIENT_TEXTURE, 0x1E0F3168u),
    SF::resource(FI_AT(glow), FRESCLIENT_TEXTURE, 0x73C895E7u),
    fValueFloat(FI_AT(topWidth), 1.0f),
    SF::byte(FI_AT(skyFire), 0, FBLEND_KEEP),
    fValueFloat(FI_AT(skyHeading), 0.0f),
    fValueFloat(FI_AT(skyHeight), 0.0f),
    SF::byte(FI_AT(alphaThreshold) + 0, 95),
    SF::byte(FI_AT(alphaThreshold) + 1, 125),
    SF::byte(FI_AT(blending), 1, FBLEND_KEEP),
};
#undef FI_AT
#undef SF

/// Sets the fire's guide cylinder the first time a fire block is made.
void fInitFireGuideCylinder(CFEntityClass* instance, uint8_t* parameters);
// The initialiser is the fourth hook, so its place after the three nulls matters. It is handed the
// class and its block but touches neither, only the shared cylinder.
inline constexpr TFEntityClassHooks fFireEffectHooks = {nullptr, nullptr, nullptr, fInitFireGuideCylinder};

// Being inline, the descriptor has one address in the whole program. With constexpr alone each
// including file would hold its own copy, and the factory passes this address on.
inline constexpr TFEntityClassDescriptor fTeleportEffectDescriptor = fDescribeEntityClass(
    "Teleport Effect", FENTCLASS_TELEPORTEFFECT, nullptr, "CTeleportEffect", 0x6DD49405u,
    fCompiledValueLayout<fTeleportEffectValues, TECTeleportEffectParameters>(), sizeof(TECTeleportEffectParameters),
    nullptr, EntityClassFactory_TeleportEffect);
inline constexpr TFEntityClassDescriptor fTwisterEffectDescriptor = fDescribeEntityClass(
    "Twister Effect", FENTCLASS_TWISTEREFFECT, nullptr, "CFxTwister", 0x01951019u,
    fCompiledValueLayout<fTwisterEffectValues, TECTwisterEffectParameters>(), sizeof(TECTwisterEffectParameters),
    nullptr, EntityClassFactory_TwisterEffect);
// The null after the id is the place of a base descriptor, where the sphere light names the tint
// volume's. These four classes have none and list all their values themselves.
inline constexpr TFEntityClassDescriptor fLightningSkyEffectDescriptor = fDescribeEntityClass(
    "LightningSkyEffect", FENTCLASS_LIGHTNINGSKYEFFECT, nullptr, "CLightningSkyEffect", 0xBBBCA4EEu,
    fCompiledValueLayout<fLightningSkyEffectValues, TECLightningSkyEffectParameters>(),
    sizeof(TECLightningSkyEffectParameters), nullptr, EntityClassFactory_LightningSkyEffect);
// The only one of the four with hooks; without them no fire block would set the guide cylinder.
inline constexpr TFEntityClassDescriptor fFireEffectDescriptor = fDescribeEntityClass(
    "FireEffect", FENTCLASS_FIREEFFECT, nullptr, "CFireEffect", 0x92389E9Au,
    fCompiledValueLayout<fFireEffectValues, TECFireEffectParameters>(), sizeof(TECFireEffectParameters),
    &fFireEffectHooks, EntityClassFactory_FireEffect);
