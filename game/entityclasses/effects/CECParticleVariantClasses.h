// The classes of the game's particle-system variants: "Cover Area Sprite
// Effect" (153) and "Cover Area Actor Effect" (360), whose particles start on
// a box or sphere around the emitter; "DangerousParticleSystem" (299), whose
// particles hurt the player within a danger box, and "Cloud Particle Effect"
// (194) over it, drawn as cartoon clouds; "Spline Particle Effect" (306),
// born along a spline, and "Asteroids Shield Effect" (231), the shield's mesh
// and pulse, both on the engine's particle values.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "nodes/CECParticleSystemClasses.h"
#include "world/CFEntityClass.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_COVERAREASPRITEEFFECT = 153;
constexpr EFEntityClassId FENTCLASS_COVERAREAACTOREFFECT = 360;
constexpr EFEntityClassId FENTCLASS_DANGEROUSPARTICLESYSTEM = 299;
constexpr EFEntityClassId FENTCLASS_CLOUDPARTICLEEFFECT = 194;
constexpr EFEntityClassId FENTCLASS_SPLINEPARTICLEEFFECT = 306;
constexpr EFEntityClassId FENTCLASS_ASTEROIDSSHIELDEFFECT = 231;

/// Where a cover-area effect's particles start.
enum : int32_t {
  COVERAREA_NODEBOX = 0,     // the covered node's bounding box
  COVERAREA_NODESPHERE = 1,  // a sphere of the covered node's bounding radius resting on the emitter
  COVERAREA_BOX = 2,         // a box of the given size
  COVERAREA_SPHERE = 3,      // a sphere of the given radius and centre
};

/// The eleven values both cover-area classes add.
struct TECCoverAreaValues {
  int32_t shape;  // COVERAREA_*; any other leaves the parent's start
  float boxSize[4];
  int32_t restsOnBase;  // Y from 0 to size Y instead of centred
  int32_t unused;
  float sphereRadius;
  float sphereCentre[4];  // from the emitter
  TFNodeValue coveredNode;
};

struct TECCoverAreaSpriteEffectParameters {
  TECQLDefaultParticleSystemParameters parent;
  TECCoverAreaValues area;
};
struct TECCoverAreaActorEffectParameters {
  TECQLDefaultActorParticleSystemParameters parent;
  TECCoverAreaValues area;
};

struct TECDangerousParticleSystemParameters {
  TECQLDefaultParticleSystemParameters parent;
  float dangerSize[4];  // full edge lengths along the node's axes
  int32_t unused1;
  int32_t unused2;
  float dangerCentre[4];  // in the node's frame
  int32_t harmless;       // non-zero: no player test
  uint8_t testStride;     // each frame every (stride + 1)-th slot is tested
};

struct TECCloudParticleEffectParameters {
  TECDangerousParticleSystemParameters dangerous;
  TFResourceValue bodyTexture;
  TFResourceValue outlineTexture;   // drawn first, in the cloud colour
  TFResourceValue loopLineTexture;  // the third pass, in the cloud colour
  uint8_t colour[4];                // the alpha is set to 127 by the node
  float bodyInset;
  uint8_t loopLines;
  uint8_t loopLineSpacing;
  uint8_t fadeByAlpha;
  uint8_t outlineAlphaReference;
  uint8_t bodyAlphaReferenceAdd;
  uint8_t mirrorU;
  uint8_t mirrorV;
};

struct TECSplineParticleEffectParameters {
  TECDefaultParticleSystemParameters parent;
  TFNodeValue spline;  // born along it
  float density;       // per 1000 units of length; 0 spreads the slots over it
  uint8_t randomPlacement;
  uint8_t restart;
  uint8_t flat;
  float jitter[4];  // the fourth blends but is never read
};

struct TECAsteroidsShieldEffectParameters {
  TECDefaultParticleSystemParameters parent;
  TFResourceValue shieldActor;
  TFNodeValue pulse;  // moved to the pulse position and switched on once a pulse
};

CFEntityClass* EntityClassFactory_CoverAreaSpriteEffect();
CFEntityClass* EntityClassFactory_CoverAreaActorEffect();
CFEntityClass* EntityClassFactory_DangerousParticleSystem();
CFEntityClass* EntityClassFactory_CloudParticleEffect();
CFEntityClass* EntityClassFactory_SplineParticleEffect();
CFEntityClass* EntityClassFactory_AsteroidsShieldEffect();

/// The sphere's centre starts above the emitter by its default radius.
void fInitCoverAreaSpriteEffect(CFEntityClass* instance, uint8_t* parameters);
void fInitCoverAreaActorEffect(CFEntityClass* instance, uint8_t* parameters);

namespace particle_variant_rows {
constexpr TFValueDescriptor byte(size_t offset, uint32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueUInt(offset, 1, value, blend);
}
constexpr TFValueDescriptor texture(size_t offset, uint32_t crc) {
  TFValueDescriptor v = fValueSharedResource(offset, FRESCLIENT_TEXTURE, FDEPLOY_ANY);
  v.defaultWord = crc;
  return v;
}
}  // namespace particle_variant_rows

#define COVER_AREA_ROWS(AT)                                                                                    \
  fValueInt(AT(shape), 4, COVERAREA_NODEBOX, FBLEND_KEEP), fValueVector3(AT(boxSize), 100.0f),                \
      fValueInt(AT(restsOnBase), 4, 0, FBLEND_KEEP), fValueInt(AT(unused), 4, 0, FBLEND_KEEP),                  \
      fValueFloat(AT(sphereRadius), 100.0f), fValueVector3(AT(sphereCentre), 0.0f), fValueNode(AT(coveredNode))

#define CA_AT(field) offsetof(TECCoverAreaSpriteEffectParameters, area.field)
inline constexpr TFValueDescriptor fCoverAreaSpriteEffectValues[] = {COVER_AREA_ROWS(CA_AT)};
#undef CA_AT
#define CA_AT(field) offsetof(TECCoverAreaActorEffectParameters, area.field)
inline constexpr TFValueDescriptor fCoverAreaActorEffectValues[] = {COVER_AREA_ROWS(CA_AT)};
#undef CA_AT
#undef COVER_AREA_ROWS

#define DP_AT(field) offsetof(TECDangerousParticleSystemParameters, field)
inline constexpr TFValueDescriptor fDangerousParticleSystemValues[] = {
    fValueVector3(DP_AT(dangerSize), 100.0f),       fValueInt(DP_AT(unused1), 4, 0, FBLEND_KEEP),
    fValueInt(DP_AT(unused2), 4, 0, FBLEND_KEEP),   fValueVector3(DP_AT(dangerCentre), 0.0f),
    fValueInt(DP_AT(harmless), 4, 0, FBLEND_KEEP), particle_variant_rows::byte(DP_AT(testStride), 4, FBLEND_LERP),
};
#undef DP_AT

#define CL_AT(field) offsetof(TECCloudParticleEffectParameters, field)
inline constexpr TFValueDescriptor fCloudParticleEffectValues[] = {
    particle_variant_rows::texture(CL_AT(bodyTexture), 0x2EE6729Cu),
    particle_variant_rows::texture(CL_AT(outlineTexture), 0x558F5C86u),
    particle_variant_rows::texture(CL_AT(loopLineTexture), 0xC999A6E1u),
    particle_variant_rows::byte(CL_AT(colour[0]), 0, FBLEND_LERP),
    particle_variant_rows::byte(CL_AT(colour[1]), 0, FBLEND_LERP),
    particle_variant_rows::byte(CL_AT(colour[2]), 0, FBLEND_LERP),
    particle_variant_rows::byte(CL_AT(colour[3]), 255, FBLEND_LERP),
    fValueFloat(CL_AT(bodyInset), 1.0f),
    particle_variant_rows::byte(CL_AT(loopLines), 1),
    particle_variant_rows::byte(CL_AT(loopLineSpacing), 4, FBLEND_LERP),
    particle_variant_rows::byte(CL_AT(fadeByAlpha), 0),
    particle_variant_rows::byte(CL_AT(outlineAlphaReference), 15, FBLEND_LERP),
    particle_variant_rows::byte(CL_AT(bodyAlphaReferenceAdd), 15, FBLEND_LERP),
    particle_variant_rows::byte(CL_AT(mirrorU), 1),
    particle_variant_rows::byte(CL_AT(mirrorV), 1),
};
#undef CL_AT

#define SP_AT(field) offsetof(TECSplineParticleEffectParameters, field)
inline constexpr TFValueDescriptor fSplineParticleEffectValues[] = {
    fValueNode(SP_AT(spline)),           fValueFloat(SP_AT(density), 0.0f),
    particle_variant_rows::byte(SP_AT(randomPlacement), 0), particle_variant_rows::byte(SP_AT(restart), 0),
    particle_variant_rows::byte(SP_AT(flat), 0),            fValueVector3(SP_AT(jitter), 0.0f),
};
#undef SP_AT

// None of the shield's own values blend.
inline constexpr TFValueDescriptor fAsteroidsShieldEffectValues[] = {
    fValueSharedResource(offsetof(TECAsteroidsShieldEffectParameters, shieldActor), FRESCLIENT_ACTOR, FDEPLOY_ANY),
    fValueNode(offsetof(TECAsteroidsShieldEffectParameters, pulse), 0x4B41A9B4u),
};

inline constexpr TFEntityClassHooks fCoverAreaSpriteEffectHooks{nullptr, nullptr, nullptr, fInitCoverAreaSpriteEffect};
inline constexpr TFEntityClassHooks fCoverAreaActorEffectHooks{nullptr, nullptr, nullptr, fInitCoverAreaActorEffect};

inline constexpr TFEntityClassDescriptor fCoverAreaSpriteEffectDescriptor = fDescribeEntityClass(
    "Cover Area Sprite Effect", FENTCLASS_COVERAREASPRITEEFFECT, &fQLDefaultParticleSystemDescriptor,
    "CCoverAreaSpriteEffect", 0x9E9E6077u,
    fCompiledValueLayout<fCoverAreaSpriteEffectValues, TECCoverAreaSpriteEffectParameters>(),
    sizeof(TECCoverAreaSpriteEffectParameters), &fCoverAreaSpriteEffectHooks, EntityClassFactory_CoverAreaSpriteEffect);
inline constexpr TFEntityClassDescriptor fCoverAreaActorEffectDescriptor = fDescribeEntityClass(
    "Cover Area Actor Effect", FENTCLASS_COVERAREAACTOREFFECT, &fQLDefaultActorParticleSystemDescriptor,
    "CCoverAreaActorEffect", 0x210A56CCu,
    fCompiledValueLayout<fCoverAreaActorEffectValues, TECCoverAreaActorEffectParameters>(),
    sizeof(TECCoverAreaActorEffectParameters), &fCoverAreaActorEffectHooks, EntityClassFactory_CoverAreaActorEffect);
inline constexpr TFEntityClassDescriptor fDangerousParticleSystemDescriptor = fDescribeEntityClass(
    "DangerousParticleSystem", FENTCLASS_DANGEROUSPARTICLESYSTEM, &fQLDefaultParticleSystemDescriptor,
    "CFxDangerousParticle", 0x878C4489u,
    fCompiledValueLayout<fDangerousParticleSystemValues, TECDangerousParticleSystemParameters>(),
    sizeof(TECDangerousParticleSystemParameters), nullptr, EntityClassFactory_DangerousParticleSystem);
inline constexpr TFEntityClassDescriptor fCloudParticleEffectDescriptor = fDescribeEntityClass(
    "Cloud Particle Effect", FENTCLASS_CLOUDPARTICLEEFFECT, &fDangerousParticleSystemDescriptor,
    "CCloudParticleEffect", 0xB8B0DFAFu,
    fCompiledValueLayout<fCloudParticleEffectValues, TECCloudParticleEffectParameters>(),
    sizeof(TECCloudParticleEffectParameters), nullptr, EntityClassFactory_CloudParticleEffect);
inline constexpr TFEntityClassDescriptor fSplineParticleEffectDescriptor = fDescribeEntityClass(
    "Spline Particle Effect", FENTCLASS_SPLINEPARTICLEEFFECT, &fDefaultParticleSystemDescriptor,
    "CFxSplineParticleSystem", 0xEFFFC6AFu,
    fCompiledValueLayout<fSplineParticleEffectValues, TECSplineParticleEffectParameters>(),
    sizeof(TECSplineParticleEffectParameters), nullptr, EntityClassFactory_SplineParticleEffect);
inline constexpr TFEntityClassDescriptor fAsteroidsShieldEffectDescriptor = fDescribeEntityClass(
    "Asteroids Shield Effect", FENTCLASS_ASTEROIDSSHIELDEFFECT, &fDefaultParticleSystemDescriptor,
    "CFxAsteroidsShield", 0xAB21746Eu,
    fCompiledValueLayout<fAsteroidsShieldEffectValues, TECAsteroidsShieldEffectParameters>(),
    sizeof(TECAsteroidsShieldEffectParameters), nullptr, EntityClassFactory_AsteroidsShieldEffect);

/// The cover-area values of either cover-area class (or one built on it), else null.
TECCoverAreaValues* fCoverAreaValues(CFEntityClass* entityClass);
/// The dangerous values of a dangerous or cloud class, else null.
TECDangerousParticleSystemParameters* fDangerousParticleValues(CFEntityClass* entityClass);
/// The values of a cloud class, else null.
TECCloudParticleEffectParameters* fCloudParticleValues(CFEntityClass* entityClass);
