// The particle classes that extend "DefaultParticleSystem": the trail system
// (class 43), whose particles pull a ribbon behind them, and the actor system
// (class 50), which draws an actor at every particle. Both read the parent's
// 51 values first.
#pragma once
#include <cstddef>
#include <cstdint>

#include "nodes/CECDefaultParticleSystem.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_DEFAULTTRAILPARTICLESYSTEM = 43;
constexpr EFEntityClassId FENTCLASS_DEFAULTACTORPARTICLESYSTEM = 50;

struct TECDefaultTrailParticleSystemParameters {
  TECDefaultParticleSystemParameters base;
  float tailFollow;  // the tail's share left behind per 60th of a second
  float trailWidth;
  TFResourceValue trailTexture;  // the ribbon's texture (0 none) and its deploy location
};

struct TECDefaultActorParticleSystemParameters {
  TECDefaultParticleSystemParameters base;
  TFResourceValue actor;  // drawn at every particle (0 none) and its deploy location
};

inline constexpr TFValueDescriptor fDefaultTrailParticleSystemValues[] = {
    fValueFloat(offsetof(TECDefaultTrailParticleSystemParameters, tailFollow), 0.1f),
    fValueFloat(offsetof(TECDefaultTrailParticleSystemParameters, trailWidth), 20.0f),
    fValueResource(offsetof(TECDefaultTrailParticleSystemParameters, trailTexture), FRESCLIENT_TEXTURE),
};
inline constexpr TFValueDescriptor fDefaultActorParticleSystemValues[] = {
    fValueResource(offsetof(TECDefaultActorParticleSystemParameters, actor), FRESCLIENT_ACTOR),
};

inline constexpr TFEntityClassDescriptor fDefaultTrailParticleSystemDescriptor = fDescribeEntityClass(
    "DefaultTrailParticleSystem", FENTCLASS_DEFAULTTRAILPARTICLESYSTEM, &fDefaultParticleSystemDescriptor,
    "CFWorldNodeTrailParticleSystem", 0x3FC76C46u,
    fCompiledValueLayout<fDefaultTrailParticleSystemValues, TECDefaultTrailParticleSystemParameters>(),
    sizeof(TECDefaultTrailParticleSystemParameters));
inline constexpr TFEntityClassDescriptor fDefaultActorParticleSystemDescriptor = fDescribeEntityClass(
    "DefaultActorParticleSystem", FENTCLASS_DEFAULTACTORPARTICLESYSTEM, &fDefaultParticleSystemDescriptor,
    "CFWorldNodeActorParticleSystem", 0x60BA2454u,
    fCompiledValueLayout<fDefaultActorParticleSystemValues, TECDefaultActorParticleSystemParameters>(),
    sizeof(TECDefaultActorParticleSystemParameters));
