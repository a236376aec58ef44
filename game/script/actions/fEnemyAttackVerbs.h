// The actions that an enemy's animation events and the level scripts run on
// enemies and projectiles: bone attacks, the armoured slam, the burster's
// wobble, shots from the event bone, group respawns, pops, damage, new
// navigation meshes, enemy waves, and projectiles carried in a character's
// hands until they are thrown. Each acts on the acting node or the node it
// names only when that node is of the kind it needs (derived classes too);
// otherwise it does nothing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/script/conditions/fConditionVerbs.h"
#include "world/fEngineVerbs.h"

// Bytes are read as ints and kept in signed bytes.
struct TFVerbEnableEnemyAttack {
  int8_t enable;
  float radius;
  int8_t damage;
  int8_t knockback;
};
struct TFVerbFireProjectileAt {
  float offset[4];  // the fourth is 1.0
};
struct TFVerbDamageEntity {
  TFNodeValue target;
  float amount;
};
struct TFVerbSetCurrentProjectile {
  TFNodeValue character;
  int32_t projectileType;
  int32_t launchMode;  // the projectile's target kind
  float spin[4];       // the fourth is 1.0
  TFNodeValue target;
};
struct TFVerbCreateAndActorAttachProjectile {
  int32_t projectileType;
  int8_t unsimulated;
};

inline constexpr TFValueDescriptor fVerbEnableEnemyAttackValues[] = {
    fValueInt(offsetof(TFVerbEnableEnemyAttack, enable), 1, 0),
    fValueFloat(offsetof(TFVerbEnableEnemyAttack, radius), 0.0f),
    fValueInt(offsetof(TFVerbEnableEnemyAttack, damage), 1, 0),
    fValueInt(offsetof(TFVerbEnableEnemyAttack, knockback), 1, 0)};
inline constexpr TFValueDescriptor fVerbFireProjectileAtValues[] = {
    fValueVector3(offsetof(TFVerbFireProjectileAt, offset), 0.0f)};
inline constexpr TFValueDescriptor fVerbDamageEntityValues[] = {
    fValueNode(offsetof(TFVerbDamageEntity, target)), fValueFloat(offsetof(TFVerbDamageEntity, amount), 0.0f)};
inline constexpr TFValueDescriptor fVerbSetCurrentProjectileValues[] = {
    fValueNode(offsetof(TFVerbSetCurrentProjectile, character)),
    fValueInt(offsetof(TFVerbSetCurrentProjectile, projectileType), 4, 0),
    fValueInt(offsetof(TFVerbSetCurrentProjectile, launchMode), 4, 0),
    fValueVector3(offsetof(TFVerbSetCurrentProjectile, spin), 0.0f),
    fValueNode(offsetof(TFVerbSetCurrentProjectile, target))};
inline constexpr TFValueDescriptor fVerbCreateAndActorAttachProjectileValues[] = {
    fValueInt(offsetof(TFVerbCreateAndActorAttachProjectile, projectileType), 4, 0),
    fValueInt(offsetof(TFVerbCreateAndActorAttachProjectile, unsimulated), 1, 0)};

inline constexpr TFValueLayout VerbEnableEnemyAttackLayout =
    fCompiledValueLayout<fVerbEnableEnemyAttackValues, TFVerbEnableEnemyAttack>();
inline constexpr TFValueLayout VerbFireProjectileAtLayout =
    fCompiledValueLayout<fVerbFireProjectileAtValues, TFVerbFireProjectileAt>();
inline constexpr TFValueLayout VerbDamageEntityLayout =
    fCompiledValueLayout<fVerbDamageEntityValues, TFVerbDamageEntity>();
inline constexpr TFValueLayout VerbSetCurrentProjectileLayout =
    fCompiledValueLayout<fVerbSetCurrentProjectileValues, TFVerbSetCurrentProjectile>();
inline constexpr TFValueLayout VerbCreateAndActorAttachProjectileLayout =
    fCompiledValueLayout<fVerbCreateAndActorAttachProjectileValues, TFVerbCreateAndActorAttachProjectile>();

/// "EnableEnemyAttack" (enable, radius, damage, knockback): the acting platform enemy's event bone strikes the
/// player (kind 11) while enabled; 0 changes only the enabled word.
FENGINE_ACTION(EnableEnemyAttack, "EnableEnemyAttack", VerbEnableEnemyAttack, 0xD40C4A42u)
/// "ArmouredShieldSlam": the camera shakes, a player within 220 across and 80 up or down of the event bone is
/// hit (kind 15), and the acting armoured enemy's shield-smash effect starts there.
FENGINE_ACTION(ArmouredShieldSlam, "ArmouredShieldSlam", VerbNone, 0u)
/// "InflateBurstingEnemy": the acting bursting enemy wobbles about its present inflation.
FENGINE_ACTION(InflateBurstingEnemy, "InflateBurstingEnemy", VerbNone, 0u)
/// "FireProjectileAtTarget" (offset): a shot of the acting platform enemy's type from the event bone at its
/// target point plus the offset. A node that is no platform enemy fires nothing (logged once).
FENGINE_ACTION(FireProjectileAtTarget, "FireProjectileAtTarget", VerbFireProjectileAt, 0x2B79B714u)
/// "ReSpawnGroup" (group): every character of the group is reset.
FENGINE_ACTION(ReSpawnGroup, "ReSpawnGroup", VerbNode, 0x59724EB8u)
/// "ExplodeTetheredEnemy" (enemy): the tethered enemy pops and is taken out of play.
FENGINE_ACTION(ExplodeTetheredEnemy, "ExplodeTetheredEnemy", VerbNode, 0x59724EB8u)
/// "DamageEntity" (target, amount): a character's health falls by the amount and it checks it; the player
/// under the no-damage cheat is spared.
FENGINE_ACTION(DamageEntity, "DamageEntity", VerbDamageEntity, 0x3906F5DCu)
/// "DropOilSlick": nothing.
FENGINE_ACTION(DropOilSlick, "DropOilSlick", VerbNone, 0u)
/// "DropSmokeScreen": nothing.
FENGINE_ACTION(DropSmokeScreen, "DropSmokeScreen", VerbNone, 0u)
/// "FireProjectileAtPlayer" (offset): a shot from the event bone at the player plus the offset.
FENGINE_ACTION(FireProjectileAtPlayer, "FireProjectileAtPlayer", VerbFireProjectileAt, 0x2B79B714u)
/// "FireProjectileForwards" (horizontal): a shot from the event bone along the acting node's facing, level when
/// the byte is set.
FENGINE_ACTION(FireProjectileForwards, "FireProjectileForwards", VerbByte, 0xBC1A28D9u)
/// "SetEnemyNavmesh" (enemy, mesh): the patrolling enemy keeps to the new mesh; a wandering one plans a new
/// random route on it at once.
FENGINE_ACTION(SetEnemyNavmesh, "SetEnemyNavmesh", VerbNodeNode, 0xBC1921D3u)
/// "SetupEnemyWave" (count): a new wave of that many enemies, none killed; the wave overlay shows it.
FENGINE_ACTION(SetupEnemyWave, "SetupEnemyWave", VerbByte, 0x6077B26Eu)
/// "LaunchActorAttachedProjectile": the projectile at the event bone is let go and launched as the acting
/// character's current projectile settings say.
FENGINE_ACTION(LaunchActorAttachedProjectile, "LaunchActorAttachedProjectile", VerbNone, 0u)
/// "SetCurrentProjectile" (character, type, launch mode, spin, target): the character's current projectile.
FENGINE_ACTION(SetCurrentProjectile, "SetCurrentProjectile", VerbSetCurrentProjectile, 0xEFD6E630u)
/// "CreateAndActorAttachCurrentProjectile" (unsimulated): a projectile of the acting character's current type
/// hung at the event bone.
FENGINE_ACTION(CreateAndActorAttachCurrentProjectile, "CreateAndActorAttachCurrentProjectile", VerbByte, 0xBC1A28D9u)
/// "CreateAndActorAttachProjectile" (type, unsimulated): a projectile of the type hung at the event bone.
FENGINE_ACTION(CreateAndActorAttachProjectile, "CreateAndActorAttachProjectile", VerbCreateAndActorAttachProjectile,
               0xBC1A28D9u)
/// "DestroyActorAttachedProjectile": the projectile at the event bone is let go and goes back to its pool.
FENGINE_ACTION(DestroyActorAttachedProjectile, "DestroyActorAttachedProjectile", VerbNone, 0u)

inline constexpr TFSimpleVerbRow fEnemyAttackActionRows[] = {
    fVerbRow("EnableEnemyAttack", EnableEnemyAttack, PbfEnableEnemyAttack),
    fVerbRow("ArmouredShieldSlam", ArmouredShieldSlam, PbfArmouredShieldSlam),
    fVerbRow("InflateBurstingEnemy", InflateBurstingEnemy, PbfInflateBurstingEnemy),
    fVerbRow("FireProjectileAtTarget", FireProjectileAtTarget, PbfFireProjectileAtTarget),
    fVerbRow("ReSpawnGroup", ReSpawnGroup, PbfReSpawnGroup),
    fVerbRow("ExplodeTetheredEnemy", ExplodeTetheredEnemy, PbfExplodeTetheredEnemy),
    fVerbRow("DamageEntity", DamageEntity, PbfDamageEntity),
    fVerbRow("DropOilSlick", DropOilSlick, PbfDropOilSlick),
    fVerbRow("DropSmokeScreen", DropSmokeScreen, PbfDropSmokeScreen),
    fVerbRow("FireProjectileAtPlayer", FireProjectileAtPlayer, PbfFireProjectileAtPlayer),
    fVerbRow("FireProjectileForwards", FireProjectileForwards, PbfFireProjectileForwards),
    fVerbRow("SetEnemyNavmesh", SetEnemyNavmesh, PbfSetEnemyNavmesh),
    fVerbRow("SetupEnemyWave", SetupEnemyWave, PbfSetupEnemyWave),
    fVerbRow("LaunchActorAttachedProjectile", LaunchActorAttachedProjectile, PbfLaunchActorAttachedProjectile),
    fVerbRow("SetCurrentProjectile", SetCurrentProjectile, PbfSetCurrentProjectile),
    fVerbRow("CreateAndActorAttachCurrentProjectile", CreateAndActorAttachCurrentProjectile,
             PbfCreateAndActorAttachCurrentProjectile),
    fVerbRow("CreateAndActorAttachProjectile", CreateAndActorAttachProjectile, PbfCreateAndActorAttachProjectile),
    fVerbRow("DestroyActorAttachedProjectile", DestroyActorAttachedProjectile, PbfDestroyActorAttachedProjectile),
};
