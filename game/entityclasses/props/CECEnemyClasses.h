// The ground enemies' parameter blocks, all but the armour on the character:
// "Platform Enemy" (id 188) adds its starting health, the range in which it
// notices the player, the navigation mesh it keeps to and how its texture
// frame is chosen; on it "Tethered Enemy" (71) adds its tether, chain and
// charge, "Ramming Enemy" (90) its charge range, "Spitting Enemy" (105) its
// fire range and interval, and "Patrolling Enemy" (96) its patrol, speeds,
// attack cost, pickups, strike time, entry and contact. On the patrolling
// enemy "Armoured Enemy" (226) adds its turning, armour and stun effect,
// "Bursting Enemy" (365) its inflating glow, and "Tall Enemy" (343) nothing.
// "Melee Enemy Armour" (116), on the game object, names the bone it hangs on.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/entityclasses/props/CECCharacter.h"

constexpr EFEntityClassId FENTCLASS_PLATFORMENEMY = 188;
constexpr EFEntityClassId FENTCLASS_TETHEREDENEMY = 71;
constexpr EFEntityClassId FENTCLASS_PATROLLINGENEMY = 96;
constexpr EFEntityClassId FENTCLASS_ARMOUREDENEMY = 226;
constexpr EFEntityClassId FENTCLASS_TALLENEMY = 343;
constexpr EFEntityClassId FENTCLASS_BURSTINGENEMY = 365;
constexpr EFEntityClassId FENTCLASS_RAMMINGENEMY = 90;
constexpr EFEntityClassId FENTCLASS_SPITTINGENEMY = 105;
constexpr EFEntityClassId FENTCLASS_MELEEENEMYARMOUR = 116;

constexpr int MELEEARMOUR_BONENAME_SIZE = 32;

struct TECPlatformEnemyValues {
  int8_t health;
  float spotPlayerRange;
  TFNodeValue confineNavMesh;  // none: not confined
  int8_t useTextureFrame;
  int8_t textureFrameFromHealth;  // only with useTextureFrame
  int8_t textureFrame;            // shown when the frame does not follow the health
};

struct TECPlatformEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
};

struct TECTetheredEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
  float tetherRange;      // horizontal
  float moveSpeed;        // of a charge; chase and return at 0.4 of it
  float reservedFloat85;  // kept and copied; nothing reads it
  TFNodeValue chainNode;
  TFNodeValue tetherPointNode;  // none: the enemy's own starting place
};

struct TECPatrollingEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
  int32_t patrolMode;  // 0 stand, 1 spline loop, 2 spline ping-pong, 3 random over the route mesh
  TFNodeValue patrolSpline;
  float walkSpeed;  // units per 60th
  TFNodeValue randomPatrolNavMesh;
  uint8_t attackCost;  // 0: attacks without the budget
  int8_t defeatPickupCount;
  float runSpeed;        // units per 60th
  float attackInterval;  // seconds
  int8_t randomIdleAnims;
  int32_t entryMode;  // 0 none, 1 entry animation, 2 walk onto the mesh
  uint32_t reservedCrc93;
  uint32_t entryAnim;
  int32_t contactDamageMode;  // 0 harmless, 1 bumps, 2 hurts when landed on, 3 always hurts
  TFNodeValue contactEffectNode;
  uint32_t reservedCrc97;
  uint32_t contactSound;
};

struct TECArmouredEnemyParameters {
  TECPatrollingEnemyParameters patrolling;
  float turnSpeedScale;  // the node turns by 0.06 of it
  int8_t superArmoured;  // hits that would stun knock back instead
  TFNodeValue stunEffectNode;
};

struct TECBurstingEnemyParameters {
  TECPatrollingEnemyParameters patrolling;
  TFResourceValue inflateGlowTexture;  // with its deploy location
};

struct TECRammingEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
  float chargeRange;
};

struct TECSpittingEnemyParameters {
  TECCharacterParameters character;
  TECPlatformEnemyValues enemy;
  float fireRange;     // horizontal
  float fireInterval;  // seconds between shots
  uint8_t reservedByte85;
  uint8_t reservedByte86;
};

struct TECMeleeEnemyArmourParameters {
  TECGameObjectParameters object;
  char attachBoneName[MELEEARMOUR_BONENAME_SIZE];
};

CFEntityClass* EntityClassFactory_PlatformEnemy();
CFEntityClass* EntityClassFactory_TetheredEnemy();
CFEntityClass* EntityClassFactory_PatrollingEnemy();
CFEntityClass* EntityClassFactory_ArmouredEnemy();
CFEntityClass* EntityClassFactory_TallEnemy();
CFEntityClass* EntityClassFactory_BurstingEnemy();
CFEntityClass* EntityClassFactory_RammingEnemy();
CFEntityClass* EntityClassFactory_SpittingEnemy();
CFEntityClass* EntityClassFactory_MeleeEnemyArmour();

void fInitPatrollingEnemyClass(CFEntityClass*, uint8_t* parameters);
void fInitArmouredEnemyClass(CFEntityClass*, uint8_t* parameters);
void fInitBurstingEnemyClass(CFEntityClass*, uint8_t* parameters);
void fInitSpittingEnemyClass(CFEntityClass*, uint8_t* parameters);

namespace enemy_rows {
using V = TECPlatformEnemyValues;
using T = TECTetheredEnemyParameters;
using P = TECPatrollingEnemyParameters;
using A = TECArmouredEnemyParameters;
using B = TECBurstingEnemyParameters;
using R = TECRammingEnemyParameters;
using S = TECSpittingEnemyParameters;
using M = TECMeleeEnemyArmourParameters;
constexpr size_t kBase = offsetof(TECPlatformEnemyParameters, enemy);

inline constexpr TFValueDescriptor kPlatform[] = {
    fValueInt(kBase + offsetof(V, health), 1, 1),
    fValueFloat(kBase + offsetof(V, spotPlayerRange), 500.0f),
    fValueNode(kBase + offsetof(V, confineNavMesh)),
    fValueInt(kBase + offsetof(V, useTextureFrame), 1, 0, FBLEND_KEEP),
    fValueInt(kBase + offsetof(V, textureFrameFromHealth), 1, 0, FBLEND_KEEP),
    fValueInt(kBase + offsetof(V, textureFrame), 1, 0),
};
inline constexpr TFValueDescriptor kTethered[] = {
    fValueFloat(offsetof(T, tetherRange), 500.0f),
    fValueFloat(offsetof(T, moveSpeed), 15.0f),
    fValueFloat(offsetof(T, reservedFloat85), 1000.0f),
    fValueNode(offsetof(T, chainNode)),
    fValueNode(offsetof(T, tetherPointNode)),
};
inline constexpr TFValueDescriptor kPatrolling[] = {
    fValueInt(offsetof(P, patrolMode), 4, 1, FBLEND_KEEP),
    fValueNode(offsetof(P, patrolSpline)),
    fValueFloat(offsetof(P, walkSpeed), 6.0f),
    fValueNode(offsetof(P, randomPatrolNavMesh)),
    fValueUInt(offsetof(P, attackCost), 1, 2),
    fValueInt(offsetof(P, defeatPickupCount), 1, 3),
    fValueFloat(offsetof(P, runSpeed), 6.0f),
    fValueFloat(offsetof(P, attackInterval), 2.0f),
    fValueInt(offsetof(P, randomIdleAnims), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(P, entryMode), 4, 0, FBLEND_KEEP),
    fValueHex8(offsetof(P, reservedCrc93), 0),
    fValueHex8(offsetof(P, entryAnim), 0),
    fValueInt(offsetof(P, contactDamageMode), 4, 0, FBLEND_KEEP),
    fValueNode(offsetof(P, contactEffectNode)),
    fValueHex8(offsetof(P, reservedCrc97), 0),
    fValueHex8(offsetof(P, contactSound), 0),
};
inline constexpr TFValueDescriptor kArmoured[] = {
    fValueFloat(offsetof(A, turnSpeedScale), 0.5f),
    fValueInt(offsetof(A, superArmoured), 1, 0, FBLEND_KEEP),
    fValueNode(offsetof(A, stunEffectNode)),
};
// The glow's client is a reference to an equal texture client of the world, else one of its own, registered
// where the record's location says; unregistering releases it.
constexpr TFValueDescriptor glowRow() {
  TFValueDescriptor d = fValueSharedResource(offsetof(B, inflateGlowTexture), FRESCLIENT_TEXTURE);
  d.defaultWord = 0xE05C77DDu;
  return d;
}
inline constexpr TFValueDescriptor kBursting[] = {glowRow()};
inline constexpr TFValueDescriptor kRamming[] = {fValueFloat(offsetof(R, chargeRange), 500.0f)};
inline constexpr TFValueDescriptor kSpitting[] = {
    fValueFloat(offsetof(S, fireRange), 2000.0f),
    fValueFloat(offsetof(S, fireInterval), 3.0f),
    fValueInt(offsetof(S, reservedByte85), 1, 0, FBLEND_KEEP),
    fValueInt(offsetof(S, reservedByte86), 1, 0, FBLEND_KEEP),
};
// A longer name is cut to 31 characters (with a warning) by the token reader.
inline constexpr TFValueDescriptor kArmour[] = {
    fValueToken(offsetof(M, attachBoneName), MELEEARMOUR_BONENAME_SIZE, ""),
};
inline constexpr TFEntityClassHooks kPatrollingHooks{nullptr, nullptr, nullptr, fInitPatrollingEnemyClass};
inline constexpr TFEntityClassHooks kArmouredHooks{nullptr, nullptr, nullptr, fInitArmouredEnemyClass};
inline constexpr TFEntityClassHooks kBurstingHooks{nullptr, nullptr, nullptr, fInitBurstingEnemyClass};
inline constexpr TFEntityClassHooks kSpittingHooks{nullptr, nullptr, nullptr, fInitSpittingEnemyClass};

template <class Block, size_t N>
constexpr TFValueLayout layout(const TFValueDescriptor (&rows)[N]) {
  return {rows, int(N), uint32_t(sizeof(Block))};
}
}  // namespace enemy_rows

inline constexpr TFEntityClassDescriptor fPlatformEnemyDescriptor = fDescribeEntityClass(
    "Platform Enemy", FENTCLASS_PLATFORMENEMY, &fCharacterDescriptor, "CPropPlatformEnemy", 0x43F45944u,
    enemy_rows::layout<TECPlatformEnemyParameters>(enemy_rows::kPlatform), sizeof(TECPlatformEnemyParameters),
    nullptr, EntityClassFactory_PlatformEnemy);
inline constexpr TFEntityClassDescriptor fTetheredEnemyDescriptor = fDescribeEntityClass(
    "Tethered Enemy", FENTCLASS_TETHEREDENEMY, &fPlatformEnemyDescriptor, "CPropTetheredEnemy", 0x428F82A0u,
    enemy_rows::layout<TECTetheredEnemyParameters>(enemy_rows::kTethered), sizeof(TECTetheredEnemyParameters),
    nullptr, EntityClassFactory_TetheredEnemy);
inline constexpr TFEntityClassDescriptor fPatrollingEnemyDescriptor = fDescribeEntityClass(
    "Patrolling Enemy", FENTCLASS_PATROLLINGENEMY, &fPlatformEnemyDescriptor, "CPropPatrollingEnemy", 0xBB5126F0u,
    enemy_rows::layout<TECPatrollingEnemyParameters>(enemy_rows::kPatrolling), sizeof(TECPatrollingEnemyParameters),
    &enemy_rows::kPatrollingHooks, EntityClassFactory_PatrollingEnemy);
inline constexpr TFEntityClassDescriptor fArmouredEnemyDescriptor = fDescribeEntityClass(
    "Armoured Enemy", FENTCLASS_ARMOUREDENEMY, &fPatrollingEnemyDescriptor, "CPropArmouredEnemy", 0x58780A3Eu,
    enemy_rows::layout<TECArmouredEnemyParameters>(enemy_rows::kArmoured), sizeof(TECArmouredEnemyParameters),
    &enemy_rows::kArmouredHooks, EntityClassFactory_ArmouredEnemy);
inline constexpr TFEntityClassDescriptor fTallEnemyDescriptor = fDescribeEntityClass(
    "Tall Enemy", FENTCLASS_TALLENEMY, &fPatrollingEnemyDescriptor, "CPropPatrollingEnemy", 0xBB5126F0u,
    TFValueLayout{nullptr, 0, sizeof(TECPatrollingEnemyParameters)}, sizeof(TECPatrollingEnemyParameters), nullptr,
    EntityClassFactory_TallEnemy);
inline constexpr TFEntityClassDescriptor fBurstingEnemyDescriptor = fDescribeEntityClass(
    "Bursting Enemy", FENTCLASS_BURSTINGENEMY, &fPatrollingEnemyDescriptor, "CPropBurstingEnemy", 0xE15A2BF4u,
    enemy_rows::layout<TECBurstingEnemyParameters>(enemy_rows::kBursting), sizeof(TECBurstingEnemyParameters),
    &enemy_rows::kBurstingHooks, EntityClassFactory_BurstingEnemy);
inline constexpr TFEntityClassDescriptor fRammingEnemyDescriptor = fDescribeEntityClass(
    "Ramming Enemy", FENTCLASS_RAMMINGENEMY, &fPlatformEnemyDescriptor, "CPropRammingEnemy", 0xF84D433Au,
    enemy_rows::layout<TECRammingEnemyParameters>(enemy_rows::kRamming), sizeof(TECRammingEnemyParameters), nullptr,
    EntityClassFactory_RammingEnemy);
inline constexpr TFEntityClassDescriptor fSpittingEnemyDescriptor = fDescribeEntityClass(
    "Spitting Enemy", FENTCLASS_SPITTINGENEMY, &fPlatformEnemyDescriptor, "CPropSpittingEnemy", 0x803490C2u,
    enemy_rows::layout<TECSpittingEnemyParameters>(enemy_rows::kSpitting), sizeof(TECSpittingEnemyParameters),
    &enemy_rows::kSpittingHooks, EntityClassFactory_SpittingEnemy);
inline constexpr TFEntityClassDescriptor fMeleeEnemyArmourDescriptor = fDescribeEntityClass(
    "Melee Enemy Armour", FENTCLASS_MELEEENEMYARMOUR, &fGameObjectDescriptor, "CPropMeleeEnemyArmour", 0x351E697Du,
    enemy_rows::layout<TECMeleeEnemyArmourParameters>(enemy_rows::kArmour), sizeof(TECMeleeEnemyArmourParameters),
    nullptr, EntityClassFactory_MeleeEnemyArmour);

/// The platform-enemy values of a ground enemy's class (every one holds them at the same place); null otherwise.
TECPlatformEnemyValues* fPlatformEnemySettings(CFEntityClass* c);
/// The patrolling-enemy values of a class of id 96 or one derived from it; null for any other class.
TECPatrollingEnemyParameters* fPatrollingEnemySettings(CFEntityClass* c);
/// The values of a class of that id, else null (null is allowed).
TECTetheredEnemyParameters* fTetheredEnemySettings(CFEntityClass* c);
TECArmouredEnemyParameters* fArmouredEnemySettings(CFEntityClass* c);
TECBurstingEnemyParameters* fBurstingEnemySettings(CFEntityClass* c);
TECRammingEnemyParameters* fRammingEnemySettings(CFEntityClass* c);
TECSpittingEnemyParameters* fSpittingEnemySettings(CFEntityClass* c);
TECMeleeEnemyArmourParameters* fMeleeEnemyArmourSettings(CFEntityClass* c);
