// The game's particle-system classes on the engine's "DefaultParticleSystem"
// values: "QLDefaultParticleSystem" (367, sprite particles),
// "QLDefaultActorParticleSystem" (330, particles drawn as an actor, on the
// engine's actor class) and "BubbleParticleSystem" (318, the front end's
// bubbles, the engine's values alone). The two QL classes add the same 39
// values after their parents': floor frictions, sounds, a start volume, an
// impact decal system, alpha test, intensity, colour variation and swirl.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nodes/CECParticleSystemClasses.h"
#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_QLDEFAULTPARTICLESYSTEM = 367;
constexpr EFEntityClassId FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM = 330;
constexpr EFEntityClassId FENTCLASS_BUBBLEPARTICLESYSTEM = 318;

// Bits of the flag word as stored (the script's bit 0 is stored as bit 31).
enum : uint32_t {
  QLPARTICLE_EMITBYINTENSITY = 0x80000000u,  // the emission rate follows the current intensity
  QLPARTICLE_SPINBYINTENSITY = 0x40000000u,  // the start spin follows it
  QLPARTICLE_FLATALPHABYINTENSITY = 0x20000000u,  // on the flat path, each particle's alpha follows it
};

/// Per-particle colour variation: a base colour and either a range per channel or hue, saturation and value
/// ranges (in 255ths).
struct TColourVariation {
  uint8_t base[4];  // red, green, blue, alpha on the 0-127 scale; alpha is not varied
  uint8_t hsvMode;
  uint8_t ranges[4];  // red, green, blue; the fourth is not read
  float hsvRanges[3];
};

/// The 39 values both QL classes add.
struct TECQLParticleValues {
  float floorFriction;      // of X and Z velocity, per frame on the floor
  float floorSpinFriction;  // of spin, per frame on the floor
  uint32_t unusedSound;
  uint32_t loopSound;       // played while the listener is within range
  float loopSoundFadeOut;   // seconds after switch-off
  uint32_t unusedSound2;
  uint32_t emissionSound;   // at the first particle of every batch
  float soundMinRange;
  float soundMaxRange;
  uint8_t stayAtEmitter;
  float scale;  // of start offset, speed, size, growth and acceleration
  TFNodeValue startVolume;  // a trigger box, sphere or beam particles are born in
  uint8_t bornOnSurface;
  uint8_t velocityFromCentre;
  uint8_t volumeAtOwnTransform;
  TFNodeValue impactDecals;  // a decal system particles falling through the floor leave a decal on
  uint8_t alphaTest;
  uint8_t alphaReference;
  uint8_t noBlendWithAlphaTest;
  float spinDamping;  // base raised to the frame time in 60ths
  uint8_t drawFlat;
  uint32_t flags;  // QLPARTICLE_*
  float intensityRampSpeed;  // per second
  uint8_t colourVariationOn;
  TColourVariation colourVariation;
  uint8_t alignToScreenMotion;
  uint8_t swirl;
  uint8_t keepSwirlRadius;
};

struct TECQLDefaultParticleSystemParameters {
  TECDefaultParticleSystemParameters base;
  TECQLParticleValues ql;
};

struct TECQLDefaultActorParticleSystemParameters {
  TECDefaultActorParticleSystemParameters base;
  uint8_t lockBlendMode;  // the actor's own drawing cannot change the blend mode
  TECQLParticleValues ql;
};

CFEntityClass* EntityClassFactory_QLDefaultParticleSystem();
CFEntityClass* EntityClassFactory_QLDefaultActorParticleSystem();
CFEntityClass* EntityClassFactory_BubbleParticleSystem();

namespace ql_particle_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, value, blend);
}
}  // namespace ql_particle_rows

// The 39 rows over the TECQLParticleValues at AT(field).
#define QL_PARTICLE_ROWS(AT)                                                                     \
  fValueFloat(AT(floorFriction), 0.0f), fValueFloat(AT(floorSpinFriction), 0.0f),               \
      fValueHex8(AT(unusedSound), 0), fValueHex8(AT(loopSound), 0),                              \
      fValueFloat(AT(loopSoundFadeOut), 0.5f), fValueHex8(AT(unusedSound2), 0),                  \
      fValueHex8(AT(emissionSound), 0), fValueFloat(AT(soundMinRange), 300.0f),                  \
      fValueFloat(AT(soundMaxRange), 3000.0f), ql_particle_rows::byte(AT(stayAtEmitter), 0),     \
      fValueFloat(AT(scale), 1.0f), fValueNode(AT(startVolume)),                                 \
      ql_particle_rows::byte(AT(bornOnSurface), 0), ql_particle_rows::byte(AT(velocityFromCentre), 0), \
      ql_particle_rows::byte(AT(volumeAtOwnTransform), 0), fValueNode(AT(impactDecals)),         \
      ql_particle_rows::byte(AT(alphaTest), 0), ql_particle_rows::byte(AT(alphaReference), 32, FBLEND_LERP), \
      ql_particle_rows::byte(AT(noBlendWithAlphaTest), 0), fValueFloat(AT(spinDamping), 1.0f),   \
      ql_particle_rows::byte(AT(drawFlat), 0), fValueBits(AT(flags), 0),                         \
      fValueFloat(AT(intensityRampSpeed), 100.0f), ql_particle_rows::byte(AT(colourVariationOn), 0), \
      ql_particle_rows::byte(AT(colourVariation.base[0]), 127, FBLEND_LERP),                     \
      ql_particle_rows::byte(AT(colourVariation.base[1]), 127, FBLEND_LERP),                     \
      ql_particle_rows::byte(AT(colourVariation.base[2]), 127, FBLEND_LERP),                     \
      ql_particle_rows::byte(AT(colourVariation.base[3]), 127, FBLEND_LERP),                     \
      ql_particle_rows::byte(AT(colourVariation.hsvMode), 0),                                    \
      ql_particle_rows::byte(AT(colourVariation.ranges[0]), 127, FBLEND_LERP),                   \
      ql_particle_rows::byte(AT(colourVariation.ranges[1]), 127, FBLEND_LERP),                   \
      ql_particle_rows::byte(AT(colourVariation.ranges[2]), 127, FBLEND_LERP),                   \
      ql_particle_rows::byte(AT(colourVariation.ranges[3]), 127, FBLEND_LERP),                   \
      fValueFloat(AT(colourVariation.hsvRanges[0]), 0.0f),                                       \
      fValueFloat(AT(colourVariation.hsvRanges[1]), 0.0f),                                       \
      fValueFloat(AT(colourVariation.hsvRanges[2]), 0.0f),                                       \
      ql_particle_rows::byte(AT(alignToScreenMotion), 0), ql_particle_rows::byte(AT(swirl), 0),  \
      ql_particle_rows::byte(AT(keepSwirlRadius), 1)

#define QL_AT(field) offsetof(TECQLDefaultParticleSystemParameters, ql.field)
inline constexpr TFValueDescriptor fQLDefaultParticleSystemValues[] = {QL_PARTICLE_ROWS(QL_AT)};
#undef QL_AT
#define QL_AT(field) offsetof(TECQLDefaultActorParticleSystemParameters, ql.field)
inline constexpr TFValueDescriptor fQLDefaultActorParticleSystemValues[] = {
    ql_particle_rows::byte(offsetof(TECQLDefaultActorParticleSystemParameters, lockBlendMode), 0),
    QL_PARTICLE_ROWS(QL_AT)};
#undef QL_AT
#undef QL_PARTICLE_ROWS
static_assert(std::size(fQLDefaultParticleSystemValues) == 39 && std::size(fQLDefaultActorParticleSystemValues) == 40,
              "39 values of the game's after the engine's");

inline constexpr TFEntityClassDescriptor fQLDefaultParticleSystemDescriptor = fDescribeEntityClass(
    "QLDefaultParticleSystem", FENTCLASS_QLDEFAULTPARTICLESYSTEM, &fDefaultParticleSystemDescriptor,
    "CQLDefaultParticleSystem", 0xAD2683BFu,
    fCompiledValueLayout<fQLDefaultParticleSystemValues, TECQLDefaultParticleSystemParameters>(),
    sizeof(TECQLDefaultParticleSystemParameters), nullptr, EntityClassFactory_QLDefaultParticleSystem);
inline constexpr TFEntityClassDescriptor fQLDefaultActorParticleSystemDescriptor = fDescribeEntityClass(
    "QLDefaultActorParticleSystem", FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM, &fDefaultActorParticleSystemDescriptor,
    "CQLDefaultActorParticleSystem", 0x7EFE4105u,
    fCompiledValueLayout<fQLDefaultActorParticleSystemValues, TECQLDefaultActorParticleSystemParameters>(),
    sizeof(TECQLDefaultActorParticleSystemParameters), nullptr, EntityClassFactory_QLDefaultActorParticleSystem);
// The engine's values and signature under its own name and node class.
inline constexpr TFEntityClassDescriptor fBubbleParticleSystemDescriptor = fDescribeEntityClass(
    "BubbleParticleSystem", FENTCLASS_BUBBLEPARTICLESYSTEM, &fDefaultParticleSystemDescriptor,
    "CFullFrontEndBubbleParticle", fDefaultParticleSystemDescriptor.signature, TFValueLayout{nullptr, 0, 0},
    sizeof(TECDefaultParticleSystemParameters), nullptr, EntityClassFactory_BubbleParticleSystem);

/// The 39 game values of a QL particle class (either of the two), or null for a class of any other kind.
TECQLParticleValues* fQLParticleValues(CFEntityClass* entityClass);
