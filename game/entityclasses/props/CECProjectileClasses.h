// The parameter blocks of pooled projectiles ("Projectile", id 228) and of the
// rooftop projectiles built on them ("Rooftop Projectile", 218: one node more,
// whose class gives the drop points). Speeds in units per second, angles in
// degrees, times in seconds.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECPickupValues.h"
#include "game/entityclasses/props/CECPropBase.h"

constexpr EFEntityClassId FENTCLASS_PROJECTILE = 228;
constexpr EFEntityClassId FENTCLASS_ROOFTOPPROJECTILE = 218;

// ProjectileFlags, as stored (bit-reversed: file index i is mask 0x80000000 >> i).
constexpr uint32_t PROJECTILEFLAG_GRAVITY = 0x80000000u;       // set: the body keeps gravity
constexpr uint32_t PROJECTILEFLAG_REFLECTABLE = 0x40000000u;   // delivers kind 12; a kind-0 hit sends it back
constexpr uint32_t PROJECTILEFLAG_DESTROYONHIT = 0x10000000u;  // the first hit ends it with an impact effect
constexpr uint32_t PROJECTILEFLAG_FINISHEFFECTS = 0x08000000u; // effects end at once on destruction
constexpr uint32_t PROJECTILEFLAG_HIDDEN = 0x04000000u;        // enabled only when handed out

struct TECProjectileParameters {
  TECGameObjectParameters object;
  int32_t ProjectileType;
  uint32_t ProjectileFlags;
  float LaunchVelocity[4];  // the fourth a fixed 1.0 that no record gives
  float Lifetime;           // 0: no limit
  int32_t PoolSize;
  float Damage;
  float AttachOffset[4];  // the fourth a fixed 1.0 as well
  TFNodeValue ImpactEffect;
  float ImpactOffset;
  TFNodeValue AltImpactEffect;
  TFNodeValue TrailEffect;
  uint8_t Wobble;
  float WobbleFrequency;
  float WobbleFrequencyVariation;
  float WobbleAmplitude;
  float WobbleAmplitudeVariation;
  float WobbleDecayTime;  // 0: no decay
  uint8_t WobbleVertical;
  uint32_t crcValue69;  // kept; nothing reads it
  uint32_t LoopSound;
  uint32_t crcValue71;  // kept; nothing reads it
  uint32_t LaunchSound;
  float SoundNearRange;
  float SoundFarRange;
};

struct TECRooftopProjectileParameters {
  TECProjectileParameters projectile;
  TFNodeValue DropTargetNode;
};

/// The launch speed's default along z (the other components and the offset default to 0).
void fInitProjectileClass(CFEntityClass* instance, uint8_t* parameters);

namespace projectile_rows {
using P = TECProjectileParameters;
constexpr TFValueDescriptor word(size_t offset, int32_t value, EFValueBlend blend = FBLEND_KEEP) {
  return fValueInt(offset, 4, value, blend);
}
constexpr TFValueDescriptor flag(size_t offset) { return prop_rows::byteValue(offset, 0); }
constexpr TFValueDescriptor crc(size_t offset) { return fValueHex8(offset, 0); }
inline constexpr TFEntityClassHooks kHooks = pickup_rows::initOnly(fInitProjectileClass);
}  // namespace projectile_rows

inline constexpr TFValueDescriptor fProjectileValues[] = {
    projectile_rows::word(offsetof(projectile_rows::P, ProjectileType), 0),
    fValueBits(offsetof(projectile_rows::P, ProjectileFlags), 14),
    fValueVector3(offsetof(projectile_rows::P, LaunchVelocity), 0.0f),
    fValueFloat(offsetof(projectile_rows::P, Lifetime), 5.0f),
    projectile_rows::word(offsetof(projectile_rows::P, PoolSize), 1, FBLEND_LERP),
    fValueFloat(offsetof(projectile_rows::P, Damage), 1.0f),
    fValueVector3(offsetof(projectile_rows::P, AttachOffset), 0.0f),
    fValueNode(offsetof(projectile_rows::P, ImpactEffect)),
    fValueFloat(offsetof(projectile_rows::P, ImpactOffset), 0.0f),
    fValueNode(offsetof(projectile_rows::P, AltImpactEffect)),
    fValueNode(offsetof(projectile_rows::P, TrailEffect)),
    projectile_rows::flag(offsetof(projectile_rows::P, Wobble)),
    fValueFloat(offsetof(projectile_rows::P, WobbleFrequency), 1.0f),
    fValueFloat(offsetof(projectile_rows::P, WobbleFrequencyVariation), 0.5f),
    fValueFloat(offsetof(projectile_rows::P, WobbleAmplitude), 30.0f),
    fValueFloat(offsetof(projectile_rows::P, WobbleAmplitudeVariation), 15.0f),
    fValueFloat(offsetof(projectile_rows::P, WobbleDecayTime), 0.0f),
    projectile_rows::flag(offsetof(projectile_rows::P, WobbleVertical)),
    projectile_rows::crc(offsetof(projectile_rows::P, crcValue69)),
    projectile_rows::crc(offsetof(projectile_rows::P, LoopSound)),
    projectile_rows::crc(offsetof(projectile_rows::P, crcValue71)),
    projectile_rows::crc(offsetof(projectile_rows::P, LaunchSound)),
    fValueFloat(offsetof(projectile_rows::P, SoundNearRange), 300.0f),
    fValueFloat(offsetof(projectile_rows::P, SoundFarRange), 3000.0f),
};
inline constexpr TFValueDescriptor fRooftopProjectileValues[] = {
    fValueNode(offsetof(TECRooftopProjectileParameters, DropTargetNode)),
};

inline constexpr TFEntityClassDescriptor fProjectileDescriptor = fDescribeEntityClass(
    "Projectile", FENTCLASS_PROJECTILE, &fGameObjectDescriptor, "CPropProjectile", 0x5FD4B977u,
    TFValueLayout{fProjectileValues, 24, sizeof(TECProjectileParameters)}, sizeof(TECProjectileParameters),
    &projectile_rows::kHooks);
inline constexpr TFEntityClassDescriptor fRooftopProjectileDescriptor = fDescribeEntityClass(
    "Rooftop Projectile", FENTCLASS_ROOFTOPPROJECTILE, &fProjectileDescriptor, "CPropRoofTopProjectile",
    0x0E5437C2u, TFValueLayout{fRooftopProjectileValues, 1, sizeof(TECRooftopProjectileParameters)},
    sizeof(TECRooftopProjectileParameters));

/// The projectile values of a class of id 228 or derived from it (the rooftop projectiles too), else null.
TECProjectileParameters* fProjectileSettings(CFEntityClass* c);
