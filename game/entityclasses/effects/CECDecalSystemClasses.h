// The parameters of the animated decal systems and of the scorch trails:
// "Decal System Advanced" (172), its child "Decal System Very Advanced" (100)
// and "Scorch Effect" (239). The decal nodes copy the cell and slot counts
// when they initialise and read the rest each frame.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DECALSYSTEMADVANCED = 172;
constexpr EFEntityClassId FENTCLASS_DECALSYSTEMVERYADVANCED = 100;
constexpr EFEntityClassId FENTCLASS_SCORCHEFFECT = 239;

/// The atlas keeps at most this many cells.
constexpr int DECALSYSTEM_MAXCELLS = 64;

struct TECDecalSystemAdvancedParameters {
  TFResourceValue texture;  // and its deploy location
  uint8_t cells;            // animation cells in the atlas
  uint8_t cellTexels;       // 0: a square grid of floor(sqrt(cells)) per row
  float cellTime;           // sixtieths of a second per cell; 0: no animation
  int32_t endMode;          // 0 stops, 1 starts again, 2 turns back
  uint16_t slotCount;       // read when the system initialises
  float size;               // half the side of the square
  int32_t blendStyle;       // 0 normal, 1 additive, 2 subtractive, 3 additive then a displaced subtractive pass
  float shadowOffset[4];    // the second pass's displacement; the fourth stays 1
  int32_t randomAngle;      // 1: every new decal is turned at random
  float alternateSpeedUp;   // an alternate's time per cell is cellTime / this
  float alternateSize;      // and its size this many times the size
};

struct TECDecalSystemVeryAdvancedParameters {
  TECDecalSystemAdvancedParameters base;
  float minLife;          // seconds
  float lifeVariation;    // a new decal starts with an age in [0, this); both 0: decals never expire
  float growth;           // size per second
  float growthVariation;  // extra size per second, scaled by the decal's random byte / 256
  float spin;             // radians per second
  float spinVariation;    // extra spin per second, scaled by a second random byte / 256
  float fadeStart;        // fraction of the life
  float jitter[4];        // each new decal moves by up to +/- these; the fourth stays 1
  uint8_t fixedDecals;    // each child keeps one decal; 0: the children emit them
  float minInterval;      // of a child's emission, seconds
  float maxInterval;
  int32_t trailKind;      // given to the player standing on a decal; 2: none
};

struct TECScorchEffectParameters {
  TFResourceValue texture;
  float width;          // half to each side of the trail
  float minSpacing;     // a nearer point only moves the trail's head
  float maxGap;         // a farther point is reached through swept points
  float textureLength;  // world units per unit of texture coordinate
  uint8_t burntGrey;    // at life 0
  uint8_t freshGrey;    // at life 1
  uint8_t burntAlpha;   // at life 0, fading to nothing at life -1
  uint8_t freshAlpha;
  float fadeRate;  // life per second
};

CFEntityClass* EntityClassFactory_DecalSystemAdvanced();
CFEntityClass* EntityClassFactory_DecalSystemVeryAdvanced();
CFEntityClass* EntityClassFactory_ScorchEffect();

namespace decal_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_LERP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc = 0) {
  TFValueDescriptor v = fValueResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
/// The class hooks that give the displacement of the second pass its (2, 0, 2).
extern const TFEntityClassHooks advancedHooks;
}  // namespace decal_rows

#define DA(field) offsetof(TECDecalSystemAdvancedParameters, field)
inline constexpr TFValueDescriptor fDecalSystemAdvancedValues[] = {
    decal_rows::texture(DA(texture)),
    decal_rows::byte(DA(cells), 0),
    decal_rows::byte(DA(cellTexels), 0),
    fValueFloat(DA(cellTime), 0.0f),
    fValueInt(DA(endMode), 4, 0, FBLEND_KEEP),
    fValueUInt(DA(slotCount), 2, 32),
    fValueFloat(DA(size), 0.0f),
    fValueInt(DA(blendStyle), 4, 0, FBLEND_KEEP),
    fValueVector3(DA(shadowOffset), 0.0f),
    fValueInt(DA(randomAngle), 4, 0, FBLEND_KEEP),
    fValueFloat(DA(alternateSpeedUp), 2.0f),
    fValueFloat(DA(alternateSize), 1.5f),
};
#undef DA
#define DV(field) offsetof(TECDecalSystemVeryAdvancedParameters, field)
inline constexpr TFValueDescriptor fDecalSystemVeryAdvancedValues[] = {
    fValueFloat(DV(minLife), 0.0f),
    fValueFloat(DV(lifeVariation), 0.0f),
    fValueFloat(DV(growth), 0.0f),
    fValueFloat(DV(growthVariation), 0.0f),
    fValueFloat(DV(spin), 0.0f),
    fValueFloat(DV(spinVariation), 0.0f),
    fValueFloat(DV(fadeStart), 1.0f),
    fValueVector3(DV(jitter), 0.0f),
    decal_rows::byte(DV(fixedDecals), 0, FBLEND_KEEP),
    fValueFloat(DV(minInterval), 0.5f),
    fValueFloat(DV(maxInterval), 0.5f),
    fValueInt(DV(trailKind), 4, 2, FBLEND_KEEP),
};
#undef DV
#define SC(field) offsetof(TECScorchEffectParameters, field)
inline constexpr TFValueDescriptor fScorchEffectValues[] = {
    decal_rows::texture(SC(texture), 0xF448574Du),
    fValueFloat(SC(width), 20.0f),
    fValueFloat(SC(minSpacing), 100.0f),
    fValueFloat(SC(maxGap), 500.0f),
    fValueFloat(SC(textureLength), 500.0f),
    decal_rows::byte(SC(burntGrey), 0),
    decal_rows::byte(SC(freshGrey), 127),
    decal_rows::byte(SC(burntAlpha), 64),
    decal_rows::byte(SC(freshAlpha), 127),
    fValueFloat(SC(fadeRate), 0.3f),
};
#undef SC

inline constexpr TFEntityClassDescriptor fDecalSystemAdvancedDescriptor = fDescribeEntityClass(
    "Decal System Advanced", FENTCLASS_DECALSYSTEMADVANCED, nullptr, "CDecalSystemAdvanced", 0x614E4B23u,
    fCompiledValueLayout<fDecalSystemAdvancedValues, TECDecalSystemAdvancedParameters>(),
    sizeof(TECDecalSystemAdvancedParameters), &decal_rows::advancedHooks, EntityClassFactory_DecalSystemAdvanced);
inline constexpr TFEntityClassDescriptor fDecalSystemVeryAdvancedDescriptor = fDescribeEntityClass(
    "Decal System Very Advanced", FENTCLASS_DECALSYSTEMVERYADVANCED, &fDecalSystemAdvancedDescriptor,
    "CDecalSystemVeryAdvanced", 0xA0C7A1D2u,
    fCompiledValueLayout<fDecalSystemVeryAdvancedValues, TECDecalSystemVeryAdvancedParameters>(),
    sizeof(TECDecalSystemVeryAdvancedParameters), nullptr, EntityClassFactory_DecalSystemVeryAdvanced);
inline constexpr TFEntityClassDescriptor fScorchEffectDescriptor = fDescribeEntityClass(
    "Scorch Effect", FENTCLASS_SCORCHEFFECT, nullptr, "CFxScorch", 0x1624224Eu,
    fCompiledValueLayout<fScorchEffectValues, TECScorchEffectParameters>(), sizeof(TECScorchEffectParameters),
    nullptr, EntityClassFactory_ScorchEffect);

/// The values of a decal-system class (either, or one built on them), or null for a class of any other kind.
TECDecalSystemAdvancedParameters* fDecalSystemAdvancedParameters(CFEntityClass* entityClass);
/// The very advanced values, or null.
TECDecalSystemVeryAdvancedParameters* fDecalSystemVeryAdvancedParameters(CFEntityClass* entityClass);
/// The values of a scorch class; the class defaults for a class of any other kind (or none).
const TECScorchEffectParameters& fScorchEffectParameters(CFEntityClass* entityClass);
