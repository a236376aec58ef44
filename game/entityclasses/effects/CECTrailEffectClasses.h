// The parameters of the effects that draw strips, ribbons and tubes:
// "Projectile Trail Effect" (269), "HotRod Smoke Effect" (158), "Spline Tube
// Effect" (204) and "Skidmark Effect" (297). Colour bytes are on the engine
// scale (127 full); bytes blend unsigned, 16-bit values signed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_PROJECTILETRAILEFFECT = 269;
constexpr EFEntityClassId FENTCLASS_HOTRODSMOKEEFFECT = 158;
constexpr EFEntityClassId FENTCLASS_SPLINETUBEEFFECT = 204;
constexpr EFEntityClassId FENTCLASS_SKIDMARKEFFECT = 297;

/// Textures 1 to 5 of a tube: the layers' choices; the fifth is also the wisps'.
constexpr int SPLINE_TUBE_TEXTURES = 5;

struct TECProjectileTrailEffectParameters {
  uint8_t red, green, blue;  // of the head vertices
  uint8_t alpha;             // of the head; the tail always fades to 0
  float length;              // the farthest the tail lags behind
  float width;               // of the whole cross
};

struct TECHotRodSmokeEffectParameters {
  TFNodeValue spline;        // shapes the smoke, in its own local space
  uint8_t particleCount;     // read at fix-up; 0: no particles
  float particleInterval;    // seconds between births while growing
  uint8_t particleFrames;    // each particle picks a frame below this (0: frame 0)
  TFResourceValue particleTexture;
  TFResourceValue ribbonTexture;  // 0: particles only
  float leftU, rightU;
  float width;               // of the ribbon, before the envelope and the noise
  float sectionLife;         // seconds from birth to age 1 while growing
  float stopLife;            // the same while dissolving
  float scrollSpeed;         // v per second
  float stopScrollSpeed;
  float scrollFactor;        // on both speeds and on the ribbon's v spacing
  float noiseStart;          // the section age from which noise displaces it
  float minParticleSize, maxParticleSize;
  float fadeStart;           // the particle age from which its alpha falls to 0
  uint8_t colours[4][4];     // start first pair, start last pair, end first pair, end last pair
};

struct TECSplineTubeEffectParameters {
  TFNodeValue spline;        // a manager's spline continues onto its next
  float radius;              // of the rings, and the wisps' inner edge
  int16_t sides;             // read unsigned by the node
  int16_t sections;
  int16_t wisps;
  float sectionLength;
  TFResourceValue textures[SPLINE_TUBE_TEXTURES];
  float twistRate;           // radians per 1000 units of travel
  float uTiling;             // u once around a ring; the spin offsets' wrap
  float vScale;              // distance per unit of v; the scroll offsets' wrap
  float spinRate1, scrollRate1;
  float spinRate2, scrollRate2;
  TFResourceValue flashTexture;  // 0: the flash is untextured
};

struct TECSkidmarkEffectParameters {
  TFResourceValue texture;
  float width;  // the node keeps half of it
};

CFEntityClass* EntityClassFactory_ProjectileTrailEffect();
CFEntityClass* EntityClassFactory_HotRodSmokeEffect();
CFEntityClass* EntityClassFactory_SplineTubeEffect();
CFEntityClass* EntityClassFactory_SkidmarkEffect();

namespace trail_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value) { return fValueUInt(offset, 1, value); }
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc = 0) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE);
  v.defaultWord = crc;
  return v;
}
}  // namespace trail_rows

#define PT(field) offsetof(TECProjectileTrailEffectParameters, field)
inline constexpr TFValueDescriptor fProjectileTrailEffectValues[] = {
    trail_rows::byte(PT(red), 84),    trail_rows::byte(PT(green), 239), trail_rows::byte(PT(blue), 75),
    trail_rows::byte(PT(alpha), 100), fValueFloat(PT(length), 500.0f),  fValueFloat(PT(width), 30.0f),
};
#undef PT
#define HR(field) offsetof(TECHotRodSmokeEffectParameters, field)
#define HRC(c, k) (HR(colours) + 4 * (c) + (k))
inline constexpr TFValueDescriptor fHotRodSmokeEffectValues[] = {
    fValueNode(HR(spline)),
    trail_rows::byte(HR(particleCount), 0),
    fValueFloat(HR(particleInterval), 0.1f),
    trail_rows::byte(HR(particleFrames), 1),
    trail_rows::texture(HR(particleTexture), 0x155D6A71u),
    trail_rows::texture(HR(ribbonTexture)),
    fValueFloat(HR(leftU), 0.0f),
    fValueFloat(HR(rightU), 1.0f),
    fValueFloat(HR(width), 10.0f),
    fValueFloat(HR(sectionLife), 1.0f),
    fValueFloat(HR(stopLife), 0.6f),
    fValueFloat(HR(scrollSpeed), 2.0f),
    fValueFloat(HR(stopScrollSpeed), 0.5f),
    fValueFloat(HR(scrollFactor), 1.0f),
    fValueFloat(HR(noiseStart), 0.0f),
    fValueFloat(HR(minParticleSize), 15.0f),
    fValueFloat(HR(maxParticleSize), 25.0f),
    fValueFloat(HR(fadeStart), 0.8f),
    trail_rows::byte(HRC(0, 0), 255), trail_rows::byte(HRC(0, 1), 127), trail_rows::byte(HRC(0, 2), 0),
    trail_rows::byte(HRC(0, 3), 127),
    trail_rows::byte(HRC(1, 0), 127), trail_rows::byte(HRC(1, 1), 96),  trail_rows::byte(HRC(1, 2), 64),
    trail_rows::byte(HRC(1, 3), 127),
    trail_rows::byte(HRC(2, 0), 32),  trail_rows::byte(HRC(2, 1), 32),  trail_rows::byte(HRC(2, 2), 32),
    trail_rows::byte(HRC(2, 3), 127),
    trail_rows::byte(HRC(3, 0), 220), trail_rows::byte(HRC(3, 1), 220), trail_rows::byte(HRC(3, 2), 220),
    trail_rows::byte(HRC(3, 3), 127),
};
#undef HRC
#undef HR
#define ST(field) offsetof(TECSplineTubeEffectParameters, field)
#define STT(k) (ST(textures) + (k) * sizeof(TFResourceValue))
inline constexpr TFValueDescriptor fSplineTubeEffectValues[] = {
    fValueNode(ST(spline)),
    fValueFloat(ST(radius), 500.0f),
    fValueInt(ST(sides), 2, 20),
    fValueInt(ST(sections), 2, 20),
    fValueInt(ST(wisps), 2, 5),
    fValueFloat(ST(sectionLength), 250.0f),
    trail_rows::texture(STT(0)),
    trail_rows::texture(STT(1)),
    trail_rows::texture(STT(2)),
    trail_rows::texture(STT(3)),
    trail_rows::texture(STT(4)),
    fValueFloat(ST(twistRate), 1.0f),
    fValueFloat(ST(uTiling), 1.0f),
    fValueFloat(ST(vScale), 6000.0f),
    fValueFloat(ST(spinRate1), 1.0f),
    fValueFloat(ST(scrollRate1), 1.0f),
    fValueFloat(ST(spinRate2), -1.0f),
    fValueFloat(ST(scrollRate2), 1.0f),
    trail_rows::texture(ST(flashTexture)),
};
#undef STT
#undef ST
#define SK(field) offsetof(TECSkidmarkEffectParameters, field)
inline constexpr TFValueDescriptor fSkidmarkEffectValues[] = {
    trail_rows::texture(SK(texture), 0xBFD4B3DAu),
    fValueFloat(SK(width), 25.0f),
};
#undef SK

inline constexpr TFEntityClassDescriptor fProjectileTrailEffectDescriptor = fDescribeEntityClass(
    "Projectile Trail Effect", FENTCLASS_PROJECTILETRAILEFFECT, nullptr, "CFxProjectileTrail", 0xF8A2761Du,
    fCompiledValueLayout<fProjectileTrailEffectValues, TECProjectileTrailEffectParameters>(),
    sizeof(TECProjectileTrailEffectParameters), nullptr, EntityClassFactory_ProjectileTrailEffect);
inline constexpr TFEntityClassDescriptor fHotRodSmokeEffectDescriptor = fDescribeEntityClass(
    "HotRod Smoke Effect", FENTCLASS_HOTRODSMOKEEFFECT, nullptr, "CFxHotRodSmoke", 0xD86C667Bu,
    fCompiledValueLayout<fHotRodSmokeEffectValues, TECHotRodSmokeEffectParameters>(),
    sizeof(TECHotRodSmokeEffectParameters), nullptr, EntityClassFactory_HotRodSmokeEffect);
inline constexpr TFEntityClassDescriptor fSplineTubeEffectDescriptor = fDescribeEntityClass(
    "Spline Tube Effect", FENTCLASS_SPLINETUBEEFFECT, nullptr, "CFxSplineTube", 0x59B6D545u,
    fCompiledValueLayout<fSplineTubeEffectValues, TECSplineTubeEffectParameters>(),
    sizeof(TECSplineTubeEffectParameters), nullptr, EntityClassFactory_SplineTubeEffect);
inline constexpr TFEntityClassDescriptor fSkidmarkEffectDescriptor = fDescribeEntityClass(
    "Skidmark Effect", FENTCLASS_SKIDMARKEFFECT, nullptr, "CFxSkidMarks", 0x8E454C48u,
    fCompiledValueLayout<fSkidmarkEffectValues, TECSkidmarkEffectParameters>(), sizeof(TECSkidmarkEffectParameters),
    nullptr, EntityClassFactory_SkidmarkEffect);

/// Each class's values; the class defaults for a class of any other kind (or none).
const TECProjectileTrailEffectParameters& fProjectileTrailEffectParameters(CFEntityClass* entityClass);
const TECHotRodSmokeEffectParameters& fHotRodSmokeEffectParameters(CFEntityClass* entityClass);
const TECSplineTubeEffectParameters& fSplineTubeEffectParameters(CFEntityClass* entityClass);
const TECSkidmarkEffectParameters& fSkidmarkEffectParameters(CFEntityClass* entityClass);
