// The parameters of the screen-space effects: the halftone pattern laid over
// one render batch ("Halftone Effect" 313 and its two levels 199 and 197,
// one three-value record told apart by their defaults), the old film (154),
// the star field (173) and the heat haze (103). Nothing of the halftone
// family blends; the others blend their numbers, never CRCs or textures.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_HALFTONEEFFECT = 313;
constexpr EFEntityClassId FENTCLASS_HALFTONEEFFECTLEVEL1 = 199;
constexpr EFEntityClassId FENTCLASS_HALFTONEEFFECTLEVEL2 = 197;
constexpr EFEntityClassId FENTCLASS_OLDFILMEFFECT = 154;
constexpr EFEntityClassId FENTCLASS_STARFIELDEFFECT = 173;
constexpr EFEntityClassId FENTCLASS_HEATHAZEPARTICLEEFFECT = 103;

struct TECHalftoneEffectParameters {
  TFResourceValue texture;  // the dot pattern tiled over the masked area
  int32_t style;            // the batch's instance slot: 0 or 1
};

struct TECOldFilmEffectParameters {
  TFResourceValue overlayTexture;  // stretched over the whole screen
  TFResourceValue secondTexture;   // registered, never drawn
  int16_t unused5;
  int16_t unused6;
  int16_t unused7;
  int16_t overlayAlpha;  // 0 to 127, while no cutscene runs
  TFResourceValue blemishTextures[4];  // type 3 is the rare large one
  float blemishChance;  // per frame
  float blemishSize;
  int16_t scratchAlphaRange;  // a scratch's alpha is drawn below this
};

struct TECStarFieldEffectParameters {
  float radius;  // of the star cube about the point ahead, world units
  int16_t starCount;  // at most 300 are used
  int16_t alpha;
};

// Flag bits of the heat haze as stored (the script's bit 0 is stored as bit 31).
enum : uint32_t {
  HEATHAZE_HEIGHTFADE = 0x80000000u,   // the warp follows a triangle over the volume's height
  HEATHAZE_REWARPEACHFRAME = 0x40000000u,  // fresh warp offsets every frame, not only at set-up
};

struct TECHeatHazeParticleEffectParameters {
  uint16_t patchCount;
  float patchSize;  // edge of each square patch, world units
  TFNodeValue volume;  // the trigger box the patches drift in
  uint8_t columns;
  uint8_t rows;
  float warp;  // largest texture-coordinate offset of an inner grid point (1 is the whole screen)
  float speedMin[3];  // drift, units per second, along world X, Y and Z
  float speedMax[3];
  uint32_t flags;  // HEATHAZE_*
};

CFEntityClass* EntityClassFactory_HalftoneEffect();
CFEntityClass* EntityClassFactory_HalftoneEffectLevel1();
CFEntityClass* EntityClassFactory_HalftoneEffectLevel2();
CFEntityClass* EntityClassFactory_OldFilmEffect();
CFEntityClass* EntityClassFactory_StarFieldEffect();
CFEntityClass* EntityClassFactory_HeatHazeParticleEffect();

namespace screen_pattern_rows {
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
}  // namespace screen_pattern_rows

#define SP screen_pattern_rows
inline constexpr TFValueDescriptor fHalftoneEffectValues[] = {
    SP::texture(offsetof(TECHalftoneEffectParameters, texture), 0x4E9136FEu),
    fValueInt(offsetof(TECHalftoneEffectParameters, style), 4, 0, FBLEND_KEEP),
};

#define OF_AT(field) offsetof(TECOldFilmEffectParameters, field)
inline constexpr TFValueDescriptor fOldFilmEffectValues[] = {
    SP::texture(OF_AT(overlayTexture), 0x2B69D284u),
    SP::texture(OF_AT(secondTexture), 0x679AF501u),
    fValueInt(OF_AT(unused5), 2, 4),
    fValueInt(OF_AT(unused6), 2, 4),
    fValueInt(OF_AT(unused7), 2, 30),
    fValueInt(OF_AT(overlayAlpha), 2, 90),
    SP::texture(OF_AT(blemishTextures[0]), 0x8489B5CBu),
    SP::texture(OF_AT(blemishTextures[1]), 0x2E0D0BCCu),
    SP::texture(OF_AT(blemishTextures[2]), 0x2ACC167Bu),
    SP::texture(OF_AT(blemishTextures[3]), 0x59DA3914u),
    fValueFloat(OF_AT(blemishChance), 0.08f),
    fValueFloat(OF_AT(blemishSize), 1.0f),
    fValueInt(OF_AT(scratchAlphaRange), 2, 55),
};
#undef OF_AT

inline constexpr TFValueDescriptor fStarFieldEffectValues[] = {
    fValueFloat(offsetof(TECStarFieldEffectParameters, radius), 400.0f),
    fValueInt(offsetof(TECStarFieldEffectParameters, starCount), 2, 200),
    fValueInt(offsetof(TECStarFieldEffectParameters, alpha), 2, 70),
};

#define HH_AT(field) offsetof(TECHeatHazeParticleEffectParameters, field)
inline constexpr TFValueDescriptor fHeatHazeParticleEffectValues[] = {
    fValueUInt(HH_AT(patchCount), 2, 10),
    fValueFloat(HH_AT(patchSize), 150.0f),
    fValueNode(HH_AT(volume)),
    fValueUInt(HH_AT(columns), 1, 3),
    fValueUInt(HH_AT(rows), 1, 3),
    fValueFloat(HH_AT(warp), 0.02f),
    fValueFloat(HH_AT(speedMin[0]), 0.0f),
    fValueFloat(HH_AT(speedMax[0]), 0.0f),
    fValueFloat(HH_AT(speedMin[1]), 0.0f),
    fValueFloat(HH_AT(speedMax[1]), 0.0f),
    fValueFloat(HH_AT(speedMin[2]), 0.0f),
    fValueFloat(HH_AT(speedMax[2]), 0.0f),
    fValueBits(HH_AT(flags), 0),
};
#undef HH_AT
#undef SP

static_assert(std::size(fHalftoneEffectValues) == 2 && std::size(fOldFilmEffectValues) == 13 &&
                  std::size(fStarFieldEffectValues) == 3 && std::size(fHeatHazeParticleEffectValues) == 13,
              "3, 19, 3 and 13 values in the script (a texture is two)");

void fInitHalftoneEffectLevel1Class(CFEntityClass* instance, uint8_t* parameters);
void fInitHalftoneEffectLevel2Class(CFEntityClass* instance, uint8_t* parameters);
inline constexpr TFEntityClassHooks fHalftoneEffectLevel1Hooks{nullptr, nullptr, nullptr,
                                                               fInitHalftoneEffectLevel1Class};
inline constexpr TFEntityClassHooks fHalftoneEffectLevel2Hooks{nullptr, nullptr, nullptr,
                                                               fInitHalftoneEffectLevel2Class};

inline constexpr TFEntityClassDescriptor fHalftoneEffectDescriptor = fDescribeEntityClass(
    "Halftone Effect", FENTCLASS_HALFTONEEFFECT, nullptr, "CFxHalftone", 0x5228D6FFu,
    fCompiledValueLayout<fHalftoneEffectValues, TECHalftoneEffectParameters>(), sizeof(TECHalftoneEffectParameters),
    nullptr, EntityClassFactory_HalftoneEffect);
// The levels read the base's record and change only its defaults.
inline constexpr TFEntityClassDescriptor fHalftoneEffectLevel1Descriptor = fDescribeEntityClass(
    "Halftone Effect Level 1", FENTCLASS_HALFTONEEFFECTLEVEL1, &fHalftoneEffectDescriptor, "CFxHalftone",
    0x5228D6FFu, TFValueLayout{nullptr, 0, 0}, sizeof(TECHalftoneEffectParameters), &fHalftoneEffectLevel1Hooks,
    EntityClassFactory_HalftoneEffectLevel1);
inline constexpr TFEntityClassDescriptor fHalftoneEffectLevel2Descriptor = fDescribeEntityClass(
    "Halftone Effect Level 2", FENTCLASS_HALFTONEEFFECTLEVEL2, &fHalftoneEffectDescriptor, "CFxHalftone",
    0x5228D6FFu, TFValueLayout{nullptr, 0, 0}, sizeof(TECHalftoneEffectParameters), &fHalftoneEffectLevel2Hooks,
    EntityClassFactory_HalftoneEffectLevel2);
inline constexpr TFEntityClassDescriptor fOldFilmEffectDescriptor = fDescribeEntityClass(
    "Old Film Effect", FENTCLASS_OLDFILMEFFECT, nullptr, "CFxOldFilm", 0xA7448515u,
    fCompiledValueLayout<fOldFilmEffectValues, TECOldFilmEffectParameters>(), sizeof(TECOldFilmEffectParameters),
    nullptr, EntityClassFactory_OldFilmEffect);
inline constexpr TFEntityClassDescriptor fStarFieldEffectDescriptor = fDescribeEntityClass(
    "StarField Effect", FENTCLASS_STARFIELDEFFECT, nullptr, "CFxStarField", 0x968987E1u,
    fCompiledValueLayout<fStarFieldEffectValues, TECStarFieldEffectParameters>(),
    sizeof(TECStarFieldEffectParameters), nullptr, EntityClassFactory_StarFieldEffect);
inline constexpr TFEntityClassDescriptor fHeatHazeParticleEffectDescriptor = fDescribeEntityClass(
    "Heat Haze Particle Effect", FENTCLASS_HEATHAZEPARTICLEEFFECT, nullptr, "CHeatHazeParticleEffect", 0x39C1473Cu,
    fCompiledValueLayout<fHeatHazeParticleEffectValues, TECHeatHazeParticleEffectParameters>(),
    sizeof(TECHeatHazeParticleEffectParameters), nullptr, EntityClassFactory_HeatHazeParticleEffect);

/// The values of a halftone class (any of the three), or null for a class of any other kind.
const TECHalftoneEffectParameters* fHalftoneEffectParameters(CFEntityClass* entityClass);
/// The values of an old-film, star-field or heat-haze class, or null for a class of any other kind.
const TECOldFilmEffectParameters* fOldFilmEffectParameters(CFEntityClass* entityClass);
const TECStarFieldEffectParameters* fStarFieldEffectParameters(CFEntityClass* entityClass);
const TECHeatHazeParticleEffectParameters* fHeatHazeParticleEffectParameters(CFEntityClass* entityClass);
