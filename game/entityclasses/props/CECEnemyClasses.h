// The ground enemies' parameter blocks: "Platform Enemy" (id 188) adds to the
// character its starting health, the range in which it stirs the music, the
// navigation mesh it keeps to and how its texture frame is chosen; "Patrolling
// Enemy" (id 96), also on the character, repeats those six values and adds its
// patrol, speeds, attack cost, pickups, strike time, entry and contact.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"

constexpr EFEntityClassId FENTCLASS_PLATFORMENEMY = 188;
constexpr EFEntityClassId FENTCLASS_PATROLLINGENEMY = 96;

struct TECPlatformEnemyValues {
  int8_t startHealth;
  float excitementRange;
  TFNodeValue navMesh;  // none: not confined
  uint8_t fixedTextureFrame;
  uint8_t textureFollowsHealth;  // only with fixedTextureFrame
  int8_t textureFrame;           // shown when the frame does not follow the health
};

struct TECPlatformEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
};

struct TECPatrollingEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
  int32_t patrolMode;  // 0 stand, 1 spline loop, 2 spline ping-pong, 3 random over the route mesh
  TFNodeValue spline;
  float walkSpeed;  // units per 60th
  TFNodeValue routeMesh;
  int8_t attackCost;  // 0: attacks without the budget
  int8_t pickupCount;
  float runSpeed;    // units per 60th
  float strikeTime;  // seconds
  uint8_t idleVariants;
  int32_t entryMode;  // 0 none, 1 entry animation, 2 walk onto the mesh
  uint32_t spareCrc17;
  uint32_t entryAnim;
  int32_t contactKind;  // 0 harmless, 1 bumps, 2 hurts when landed on, 3 always hurts
  TFNodeValue hurtEffect;
  uint32_t spareCrc21;
  uint32_t contactSound;
};

CFEntityClass* EntityClassFactory_PlatformEnemy();
CFEntityClass* EntityClassFactory_PatrollingEnemy();

namespace enemy_rows {
constexpr int kPlatformRows = 6;
constexpr int kPatrollingRows = 22;

struct TRows {
  TFValueDescriptor rows[kPatrollingRows];
  int count;
  constexpr void add(TFValueDescriptor d) { rows[count++] = d; }
};

/// The six platform-enemy values at `base` (the offset of the block's TECPlatformEnemyValues).
constexpr void platformValues(TRows& r, size_t base) {
  using V = TECPlatformEnemyValues;
  r.add(fValueInt(base + offsetof(V, startHealth), 1, 1, FBLEND_KEEP));
  r.add(fValueFloat(base + offsetof(V, excitementRange), 500.0f));
  r.add(fValueNode(base + offsetof(V, navMesh)));
  r.add(fValueInt(base + offsetof(V, fixedTextureFrame), 1, 0, FBLEND_KEEP));
  r.add(fValueInt(base + offsetof(V, textureFollowsHealth), 1, 0, FBLEND_KEEP));
  r.add(fValueInt(base + offsetof(V, textureFrame), 1, 0, FBLEND_KEEP));
}

constexpr TRows platformRows() {
  TRows r{};
  platformValues(r, offsetof(TECPlatformEnemyParameters, enemy));
  return r;
}

constexpr TRows patrollingRows() {
  using P = TECPatrollingEnemyParameters;
  TRows r{};
  platformValues(r, offsetof(P, enemy));
  r.add(fValueInt(offsetof(P, patrolMode), 4, 1, FBLEND_KEEP));
  r.add(fValueNode(offsetof(P, spline)));
  r.add(fValueFloat(offsetof(P, walkSpeed), 6.0f));
  r.add(fValueNode(offsetof(P, routeMesh)));
  r.add(fValueInt(offsetof(P, attackCost), 1, 2, FBLEND_KEEP));
  r.add(fValueInt(offsetof(P, pickupCount), 1, 3, FBLEND_KEEP));
  r.add(fValueFloat(offsetof(P, runSpeed), 6.0f));
  r.add(fValueFloat(offsetof(P, strikeTime), 2.0f));
  r.add(fValueInt(offsetof(P, idleVariants), 1, 0, FBLEND_KEEP));
  r.add(fValueInt(offsetof(P, entryMode), 4, 0, FBLEND_KEEP));
  r.add(fValueHex8(offsetof(P, spareCrc17), 0));
  r.add(fValueHex8(offsetof(P, entryAnim), 0));
  r.add(fValueInt(offsetof(P, contactKind), 4, 0, FBLEND_KEEP));
  r.add(fValueNode(offsetof(P, hurtEffect)));
  r.add(fValueHex8(offsetof(P, spareCrc21), 0));
  r.add(fValueHex8(offsetof(P, contactSound), 0));
  return r;
}
}  // namespace enemy_rows

inline constexpr enemy_rows::TRows fPlatformEnemyValues = enemy_rows::platformRows();
inline constexpr enemy_rows::TRows fPatrollingEnemyValues = enemy_rows::patrollingRows();
static_assert(fPlatformEnemyValues.count == enemy_rows::kPlatformRows, "a platform enemy adds 6 values");
static_assert(fPatrollingEnemyValues.count == enemy_rows::kPatrollingRows, "a patrolling enemy adds 22 values");

inline constexpr TFEntityClassDescriptor fPlatformEnemyDescriptor = fDescribeEntityClass(
    "Platform Enemy", FENTCLASS_PLATFORMENEMY, &fCharacterDescriptor, "CPropPlatformEnemy", 0x3C1F07A2u,
    TFValueLayout{fPlatformEnemyValues.rows, enemy_rows::kPlatformRows, sizeof(TECPlatformEnemyParameters)},
    sizeof(TECPlatformEnemyParameters), nullptr, EntityClassFactory_PlatformEnemy);
inline constexpr TFEntityClassDescriptor fPatrollingEnemyDescriptor = fDescribeEntityClass(
    "Patrolling Enemy", FENTCLASS_PATROLLINGENEMY, &fCharacterDescriptor, "CPropPatrollingEnemy", 0x6B0E9D15u,
    TFValueLayout{fPatrollingEnemyValues.rows, enemy_rows::kPatrollingRows, sizeof(TECPatrollingEnemyParameters)},
    sizeof(TECPatrollingEnemyParameters), nullptr, EntityClassFactory_PatrollingEnemy);

/// The platform-enemy values of a class of id 188 or 96 (both hold them at the same place); null otherwise.
TECPlatformEnemyValues* fPlatformEnemySettings(CFEntityClass* c);
/// The patrolling-enemy values of a class of id 96; null for any other class.
TECPatrollingEnemyParameters* fPatrollingEnemySettings(CFEntityClass* c);
