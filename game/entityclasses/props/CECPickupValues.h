// The eleven pickup values that prop pickups and sprite pickups both carry,
// in the same order and storage, and the rows that read them at any place
// of a class's block.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "world/CFEntityClass.h"

struct TECPickupValues {
  int32_t pickupType;    // EQMVPickupType; checked against the twelve types where it indexes
  int8_t pickupValue;    // handed to the player, added to the type's counter
  float appearDelay;     // seconds; above 0 the pickup comes back this long after being taken
  int8_t spawnable;      // a spawn template, not a placed pickup
  uint8_t spawnPoolSize;
  float spawnLifetime;   // seconds a spawned pickup stays
  TFNodeValue collectEffect;
  uint32_t spareSoundA;  // kept, played by nothing
  uint32_t collectSound;
  uint32_t spareSoundB;  // kept, played by nothing
  uint32_t appearSound;
};

namespace pickup_rows {
/// The parameter block of a class of id `id` or one deriving from it, or null.
template <typename T>
T* settingsOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

/// The hooks of a class whose only addition is its own defaults.
constexpr TFEntityClassHooks initOnly(void (*init)(CFEntityClass*, uint8_t*)) {
  return {nullptr, nullptr, nullptr, init};
}

constexpr uint32_t kGenericSoundPackage = 0xC7108801u;  // "s_generic"
constexpr uint32_t kAppearSound = 0xEBC860BBu;
constexpr int kPickupValues = 11;

/// The rows at `base`, with the collect effect a class names by default.
constexpr std::array<TFValueDescriptor, kPickupValues> pickupRows(size_t base, uint32_t collectEffect) {
  using V = TECPickupValues;
  return {
      fValueInt(base + offsetof(V, pickupType), 4, 0, FBLEND_KEEP),
      fValueInt(base + offsetof(V, pickupValue), 1, 1, FBLEND_LERP),
      fValueFloat(base + offsetof(V, appearDelay), 0.0f),
      fValueInt(base + offsetof(V, spawnable), 1, 0, FBLEND_KEEP),
      fValueUInt(base + offsetof(V, spawnPoolSize), 1, 32, FBLEND_LERP),
      fValueFloat(base + offsetof(V, spawnLifetime), 15.0f),
      fValueNode(base + offsetof(V, collectEffect), collectEffect),
      fValueHex8(base + offsetof(V, spareSoundA), 0),
      fValueHex8(base + offsetof(V, collectSound), 0),
      fValueHex8(base + offsetof(V, spareSoundB), kGenericSoundPackage),
      fValueHex8(base + offsetof(V, appearSound), kAppearSound),
  };
}
}  // namespace pickup_rows
