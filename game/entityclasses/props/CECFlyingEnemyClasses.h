// The flight sections' enemies, on the character: the data-only "Flying Enemy"
// (id 108) holds their health, attack sound and aimed shots; on it "Flying
// Hover Enemy" (249) adds where it keeps beside the player's flight path, its
// approach and its shots while alongside, and "Flying Spline Enemy" (272) its
// own spline, speed and shot interval.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"
#include "world/values_reader.h"

constexpr EFEntityClassId FENTCLASS_FLYINGENEMY = 108;
constexpr EFEntityClassId FENTCLASS_FLYINGHOVERENEMY = 249;
constexpr EFEntityClassId FENTCLASS_FLYINGSPLINEENEMY = 272;

struct TECFlyingEnemyParameters {
  TECCharacterParameters character;
  float health;
  uint32_t attackSound;  // 0: silent
  int8_t aimShots;
  float aimLead;  // 0 aims at the player
};

struct TECFlyingHoverEnemyParameters {
  TECFlyingEnemyParameters flying;
  float hoverOffsetAngle;     // degrees in the record
  float hoverOffsetDistance;  // 0: on the path whatever the angle
  float approachLeadTime;
  float matchLeadTime;
  float reservedFloat85;
  float approachTime;
  TFNodeValue reservedNode87;
  int8_t firesWhileMatching;
  float shotInterval;
  float shotIntervalSpread;
};

struct TECFlyingSplineEnemyParameters {
  TECFlyingEnemyParameters flying;
  TFNodeValue flightSpline;
  float splineSpeed;          // per second
  float splineFireInterval;   // 0: never fires
};

CFEntityClass* EntityClassFactory_FlyingEnemy();
CFEntityClass* EntityClassFactory_FlyingHoverEnemy();
CFEntityClass* EntityClassFactory_FlyingSplineEnemy();
void fInitFlyingSplineEnemyClass(CFEntityClass*, uint8_t* parameters);

namespace flying_rows {
using F = TECFlyingEnemyParameters;
using H = TECFlyingHoverEnemyParameters;
using S = TECFlyingSplineEnemyParameters;
inline constexpr TFValueDescriptor kFlying[] = {
    fValueFloat(offsetof(F, health), 1.0f),
    fValueHex8(offsetof(F, attackSound), 0),
    fValueInt(offsetof(F, aimShots), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(F, aimLead), 0.0f),
};
inline constexpr TFValueDescriptor kHover[] = {
    fValueFloat(offsetof(H, hoverOffsetAngle), 0.0f),
    fValueFloat(offsetof(H, hoverOffsetDistance), 0.0f),
    fValueFloat(offsetof(H, approachLeadTime), 3.0f),
    fValueFloat(offsetof(H, matchLeadTime), 2.0f),
    fValueFloat(offsetof(H, reservedFloat85), 2.0f),
    fValueFloat(offsetof(H, approachTime), 5.0f),
    fValueNode(offsetof(H, reservedNode87)),
    fValueInt(offsetof(H, firesWhileMatching), 1, 0, FBLEND_KEEP),
    fValueFloat(offsetof(H, shotInterval), 2.0f),
    fValueFloat(offsetof(H, shotIntervalSpread), 2.0f),
};
inline constexpr TFValueDescriptor kSpline[] = {
    fValueNode(offsetof(S, flightSpline)),
    fValueFloat(offsetof(S, splineSpeed), 15.0f),
    fValueFloat(offsetof(S, splineFireInterval), 0.0f),
};
inline constexpr TFEntityClassHooks kSplineHooks{nullptr, nullptr, nullptr, fInitFlyingSplineEnemyClass};
}  // namespace flying_rows

inline constexpr TFEntityClassDescriptor fFlyingEnemyDescriptor = fDescribeEntityClass(
    "Flying Enemy", FENTCLASS_FLYINGENEMY, &fCharacterDescriptor, nullptr, 0x871531A6u,
    fCompiledValueLayout<flying_rows::kFlying, TECFlyingEnemyParameters>(), sizeof(TECFlyingEnemyParameters),
    nullptr, EntityClassFactory_FlyingEnemy);
inline constexpr TFEntityClassDescriptor fFlyingHoverEnemyDescriptor = fDescribeEntityClass(
    "Flying Hover Enemy", FENTCLASS_FLYINGHOVERENEMY, &fFlyingEnemyDescriptor, "CPropFlyingHoverEnemy", 0x8968AEC9u,
    fCompiledValueLayout<flying_rows::kHover, TECFlyingHoverEnemyParameters>(),
    sizeof(TECFlyingHoverEnemyParameters), nullptr, EntityClassFactory_FlyingHoverEnemy);
inline constexpr TFEntityClassDescriptor fFlyingSplineEnemyDescriptor = fDescribeEntityClass(
    "Flying Spline Enemy", FENTCLASS_FLYINGSPLINEENEMY, &fFlyingEnemyDescriptor, "CPropFlyingSplineEnemy",
    0xD7CAF31Du, fCompiledValueLayout<flying_rows::kSpline, TECFlyingSplineEnemyParameters>(),
    sizeof(TECFlyingSplineEnemyParameters), &flying_rows::kSplineHooks, EntityClassFactory_FlyingSplineEnemy);

/// The values of a class of that id (or derived); null for any other class (null is allowed).
TECFlyingEnemyParameters* fFlyingEnemySettings(CFEntityClass* c);
TECFlyingHoverEnemyParameters* fFlyingHoverEnemySettings(CFEntityClass* c);
TECFlyingSplineEnemyParameters* fFlyingSplineEnemySettings(CFEntityClass* c);
