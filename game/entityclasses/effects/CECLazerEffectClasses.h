// The parameters of the laser beam: "Lazer Effect" (295) and three variants
// for particular users of the beam (the giant boss 237, the space satellite
// 93, the asteroids turret 138) that read the same record and change only
// defaults. Four texture slots (beam, muzzle, impact, beam sprites) register
// in that order; a slot of CRC 0 stays without a client. Numbers blend
// truncated; textures, the flag byte and the blend mode never.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_LAZEREFFECT = 295;
constexpr EFEntityClassId FENTCLASS_GIANTSNIVVETLAZEREFFECT = 237;
constexpr EFEntityClassId FENTCLASS_SPACESATELLITELAZEREFFECT = 93;
constexpr EFEntityClassId FENTCLASS_ASTEROIDSTURRETLAZEREFFECT = 138;

struct TECLazerEffectParameters {
  TFResourceValue beamTexture;  // end cap on V 0-0.49, body tile on 0.51-0.99
  float width;                  // world units; twice it is the body's repeat unit
  float widthVariation;         // times a random number in [-1, 1], each frame
  float alpha;                  // of full (1.0 is 127)
  float alphaVariation;
  float beamLength;   // 0: the node keeps its own until aimed
  uint8_t flagByte;   // not read by the beam
  float scrollSpeed;  // body repeats per second
  float repeatDivisor;
  uint8_t beamColour[4];  // its alpha is not drawn
  float coreScale;        // 0: no core
  uint8_t coreColour[4];
  int32_t blendMode;  // of the beam and the core (render state 10)
  TFResourceValue muzzleTexture;
  float muzzleSize;  // also the beam sprites' base size
  float spinSpeed;   // radians per second
  TFResourceValue impactTexture;
  float impactSize;
  float impactOffset;  // along the line from the camera through the far end
  TFResourceValue spriteTexture;  // 0: untextured sprites
  float spriteSpacing;            // 0: no sprites
  float spriteScale;              // of the muzzle size
  float pulseScale;               // 0: no pulse
};

CFEntityClass* EntityClassFactory_LazerEffect();
CFEntityClass* EntityClassFactory_GiantSnivvetLazerEffect();
CFEntityClass* EntityClassFactory_SpaceSatelliteLazerEffect();
CFEntityClass* EntityClassFactory_AsteroidsTurretLazerEffect();

namespace lazer_rows {
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace lazer_rows

#define LR lazer_rows
#define LZ_AT(field) offsetof(TECLazerEffectParameters, field)
inline constexpr TFValueDescriptor fLazerEffectValues[] = {
    LR::texture(LZ_AT(beamTexture), 0x6360DD4Du),
    fValueFloat(LZ_AT(width), 50.0f),
    fValueFloat(LZ_AT(widthVariation), 30.0f),
    fValueFloat(LZ_AT(alpha), 0.9f),
    fValueFloat(LZ_AT(alphaVariation), 0.25f),
    fValueFloat(LZ_AT(beamLength), 0.0f),
    LR::byte(LZ_AT(flagByte), 0, FBLEND_KEEP),
    fValueFloat(LZ_AT(scrollSpeed), 2.5f),
    fValueFloat(LZ_AT(repeatDivisor), 8.0f),
    LR::byte(LZ_AT(beamColour) + 0, 127),
    LR::byte(LZ_AT(beamColour) + 1, 127),
    LR::byte(LZ_AT(beamColour) + 2, 127),
    LR::byte(LZ_AT(beamColour) + 3, 127),
    fValueFloat(LZ_AT(coreScale), 0.0f),
    LR::byte(LZ_AT(coreColour) + 0, 127),
    LR::byte(LZ_AT(coreColour) + 1, 127),
    LR::byte(LZ_AT(coreColour) + 2, 127),
    LR::byte(LZ_AT(coreColour) + 3, 127),
    fValueInt(LZ_AT(blendMode), 4, 0, FBLEND_KEEP),
    LR::texture(LZ_AT(muzzleTexture), 0xB8EDD5A7u),
    fValueFloat(LZ_AT(muzzleSize), 500.0f),
    fValueFloat(LZ_AT(spinSpeed), 10.0f),
    LR::texture(LZ_AT(impactTexture), 0xFB9DACAAu),
    fValueFloat(LZ_AT(impactSize), 750.0f),
    fValueFloat(LZ_AT(impactOffset), 0.0f),
    LR::texture(LZ_AT(spriteTexture), 0),
    fValueFloat(LZ_AT(spriteSpacing), 0.0f),
    fValueFloat(LZ_AT(spriteScale), 0.5f),
    fValueFloat(LZ_AT(pulseScale), 0.0f),
};
#undef LZ_AT
#undef LR

static_assert(std::size(fLazerEffectValues) == 29, "33 values in the script (a texture is two)");

void fInitGiantSnivvetLazerEffectClass(CFEntityClass* instance, uint8_t* parameters);
void fInitSpaceSatelliteLazerEffectClass(CFEntityClass* instance, uint8_t* parameters);
void fInitAsteroidsTurretLazerEffectClass(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fGiantSnivvetLazerEffectHooks{nullptr, nullptr, nullptr,
                                                                  fInitGiantSnivvetLazerEffectClass};
inline constexpr TFEntityClassHooks fSpaceSatelliteLazerEffectHooks{nullptr, nullptr, nullptr,
                                                                    fInitSpaceSatelliteLazerEffectClass};
inline constexpr TFEntityClassHooks fAsteroidsTurretLazerEffectHooks{nullptr, nullptr, nullptr,
                                                                     fInitAsteroidsTurretLazerEffectClass};

inline constexpr TFEntityClassDescriptor fLazerEffectDescriptor = fDescribeEntityClass(
    "Lazer Effect", FENTCLASS_LAZEREFFECT, nullptr, "CFxLazer", 0x8D210F5Au,
    fCompiledValueLayout<fLazerEffectValues, TECLazerEffectParameters>(), sizeof(TECLazerEffectParameters), nullptr,
    EntityClassFactory_LazerEffect);
// The variants read the base's record and change only its defaults.
inline constexpr TFEntityClassDescriptor fGiantSnivvetLazerEffectDescriptor = fDescribeEntityClass(
    "Giant Snivvet Lazer Effect", FENTCLASS_GIANTSNIVVETLAZEREFFECT, &fLazerEffectDescriptor, "CFxLazer",
    0x8D210F5Au, TFValueLayout{nullptr, 0, 0}, sizeof(TECLazerEffectParameters), &fGiantSnivvetLazerEffectHooks,
    EntityClassFactory_GiantSnivvetLazerEffect);
inline constexpr TFEntityClassDescriptor fSpaceSatelliteLazerEffectDescriptor = fDescribeEntityClass(
    "Space Satellite Lazer Effect", FENTCLASS_SPACESATELLITELAZEREFFECT, &fLazerEffectDescriptor, "CFxLazer",
    0x8D210F5Au, TFValueLayout{nullptr, 0, 0}, sizeof(TECLazerEffectParameters), &fSpaceSatelliteLazerEffectHooks,
    EntityClassFactory_SpaceSatelliteLazerEffect);
inline constexpr TFEntityClassDescriptor fAsteroidsTurretLazerEffectDescriptor = fDescribeEntityClass(
    "Asteroids Turret Lazer Effect", FENTCLASS_ASTEROIDSTURRETLAZEREFFECT, &fLazerEffectDescriptor, "CFxLazer",
    0x8D210F5Au, TFValueLayout{nullptr, 0, 0}, sizeof(TECLazerEffectParameters), &fAsteroidsTurretLazerEffectHooks,
    EntityClassFactory_AsteroidsTurretLazerEffect);

/// The values of a laser class (any of the four), or null for a class of any other kind.
const TECLazerEffectParameters* fLazerEffectParameters(CFEntityClass* entityClass);
