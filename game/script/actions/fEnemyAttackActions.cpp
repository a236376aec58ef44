// Enemy actions run by animation events and level scripts: bone attacks, the
// armoured slam, the burster's wobble, shots from the event bone, respawns,
// pops, damage, navigation meshes and enemy waves.
#include <cmath>

#include "actor/actorinstance.h"
#include "framework/CFCameraContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/enemies/CPropArmouredEnemy.h"
#include "game/enemies/CPropBurstingEnemy.h"
#include "game/enemies/CPropPatrollingEnemy.h"
#include "game/enemies/CPropTetheredEnemy.h"
#include "game/enemies/EnemyRoutes.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECEnemyClasses.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableSet.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CNavMeshBase.h"
#include "game/props/CProjectileManager.h"
#include "game/script/actions/fEnemyAttackVerbs.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeGroup.h"
#include "world/fAnimationEvents.h"
#include "world/fVerbFactories.h"

namespace {

// Carries out enemy attacks, shots, pops, damage, respawns and wave set-up. Many actions work on
// fCurrentActionNode and the bone in fAnimEventParms, which the running event must have set;
// others take a node from their parameters. Class checks come before the casts to enemy types. A
// shot takes its start from eventBonePosition, its orientation from facing or from the node's own
// rotation, and its type from characterProjectileType, then goes through fire to the projectile
// manager. Every action returns 1, even when a check stops it.
constexpr float kPi = 3.14159265f;
// The armoured slam.
constexpr float kSlamWobbleAmplitude = 15.0f;
constexpr float kSlamWobbleDuration = 0.5f;
constexpr int kSlamWobbleKind = 2;
constexpr float kSlamWobbleFrequency = 4.0f;
// Measured level, over x and z only, and tested strictly: a player exactly 220 away is not hit.
constexpr float kSlamReach = 220.0f;
// Measured from the armoured enemy's own height, not the bone's.
constexpr float kSlamHeight = 80.0f;
constexpr float kSlamPush = 10.0f;
constexpr int kSlamHitKind = 15;
constexpr float kSlamEffectLift = 50.0f;
constexpr float kInflateWobbleAmplitude = 10.0f;
// Projectile types fired without a character class to name one.
constexpr EQMVProjectileType kDefaultProjectileOnFoot = 7;
// Only FireProjectileForwards chooses between the two defaults by game type; the aimed shots use
// the on-foot one in any level.
constexpr EQMVProjectileType kDefaultProjectileElsewhere = 4;

/// The node's class is `id` or derives from it.
bool isOfClass(const CFWorldNode* node, EFEntityClassId id) {
  // A null node or one without a class gives false.
  const CFEntityClass* c = node ? node->entityClass : nullptr;
  return c && (c->classId == id || c->HasParentClass(id));
}

/// The node as the enemy class T when its class is `id` (or derived) and an enemy factory made it.
template <class T>
T* enemyOfClass(CFWorldNode* node, EFEntityClassId id) {
  // The static_cast below has no run-time check, so the caller must pair T with its own class id,
  // as CPropBurstingEnemy with FENTCLASS_BURSTINGENEMY. The factory test then guards against a
  // node of the right class that was not built as an enemy.
  if (!isOfClass(node, id)) return nullptr;
  CPropPlatformEnemy* e = gPlatformEnemyOf(node);
  return e ? static_cast<T*>(e) : nullptr;
}

/// The event bone's world position (its actor-space place through the instance's world matrix); false
/// outside an animation event or without the bone.
bool eventBonePosition(float* out) {
  const _TBActorInstance* instance = fAnimEventParms.instance;
  const _TBActorNodeInstance* bone = fAnimEventParms.nodeInstance;
  if (!instance || !bone) return false;
  // Row 3 of the bone's matrix is its translation in actor space. out is written only when the
  // result is true.
  bmVanillaMatMultiplyVector2(out, instance->worldMatrix, bone->objectMatrix[3]);
  out[3] = 1.0f;
  return true;
}

/// The first pool of the level's effect-pool managers, in order, that starts the effect at the point.
void startPooledEffect(uint32_t crc, const float* at) {
  // A crc of 0 means that no effect is set.
  if (!crc) return;
  const int n = g_globalData.m_nEffectPoolManagers;
  // At most five slots are tried whatever the stored count says, and empty ones are skipped.
  for (int i = 0; i < n && i < 5; ++i)
    if (CEffectPoolManager* m = g_globalData.m_apxEffectPoolManagers[i])
      if (m->StartEffectByCRC(crc, at, nullptr, nullptr, 0, 0, 0, 0)) return;
}

/// The projectile type the node's character class names, or `otherwise` for a node without one.
EQMVProjectileType characterProjectileType(CFWorldNode* node, EQMVProjectileType otherwise) {
  if (!isOfClass(node, FENTCLASS_CHARACTER)) return otherwise;
  const TECCharacterParameters* s = fCharacterSettings(node->entityClass);
  return s ? s->projectileType : otherwise;
}

/// An orientation facing from `from` to `to` (roll 0); false when the two coincide.
bool facing(float* q, const float* from, const float* to) {
  float d[4] = {to[0] - from[0], to[1] - from[1], to[2] - from[2], 1.0f};
  // Written as "not greater than 0" so that a NaN distance is refused along with a zero one. q is
  // left as it was on false.
  if (!(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 0.0f)) return false;
  bmVanillaDirectionToQuat(q, d, 0.0f);
  return true;
}

/// The shot: from the bone, in the player's room, owned by the acting node.
void fire(EQMVProjectileType type, const float* from, float* orientation) {
  CProjectileManager* m = g_globalData.m_pxProjectileManager;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (!m) return;
  // Without a player the room is null and the shot is still created. The owner is read from
  // fCurrentActionNode here, not passed in.
  m->Create(type, player ? player->room : nullptr, from, orientation, 0, 0, PROJECTILE_TARGET_NONE,
            fCurrentActionNode);
}

// The flag is the caller's own static, so each caller gets its one line. Printing through %s keeps
// percent signs in the line from being read as formats.
void logOnce(bool& logged, const char* line) {
  if (logged) return;
  logged = true;
  bkPrintf("%s", line);
}

}  // namespace

int EnableEnemyAttack(CFFunctionActionParms* parms) {
  const TFVerbEnableEnemyAttack& p = static_cast<CFEnableEnemyAttack*>(parms)->parameters;
  CPropPlatformEnemy* e = enemyOfClass<CPropPlatformEnemy>(fCurrentActionNode, FENTCLASS_PLATFORMENEMY);
  if (!e) return 1;
  // Disarming keeps the bone and values; arming needs the bone the event fires at.
  if (p.enable && !fAnimEventParms.nodeInstance) return 1;
  // The bone may be null here, but only when disarming.
  e->ArmHitNode(p.enable, fAnimEventParms.nodeInstance, p.radius, p.damage, p.knockback);
  return 1;
}
FVERB_FACTORY(EnableEnemyAttack)

int ArmouredShieldSlam(CFFunctionActionParms*) {
  CPropArmouredEnemy* e = enemyOfClass<CPropArmouredEnemy>(fCurrentActionNode, FENTCLASS_ARMOUREDENEMY);
  float at[4];
  // All checks come before the first effect, so a slam without a bone does not even shake the
  // camera. eventBonePosition stands last because it fills at.
  if (!e || !e->currentTransform || !eventBonePosition(at)) return 1;
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->cameraContext)
    w->cameraContext->Wobble(kSlamWobbleAmplitude, kSlamWobbleDuration, kSlamWobbleKind, kSlamWobbleFrequency);
  // The slam keeps the bone's x and z but takes the enemy's height, so a bone held high does not
  // spoil the height test.
  at[1] = e->currentTransform->position[1];
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (player && player->currentTransform) {
    const float* q = player->currentTransform->position;
    float d[4] = {at[0] - q[0], 0.0f, at[2] - q[2], 1.0f};
    // Taken before the next line scales d to unit length in place. Differences of 120 and 160 give
    // 200, which is within reach; 180 and 240 give 300, which is not.
    const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    bmVectorXZNorm(d, d);
    if (length < kSlamReach && std::fabs(at[1] - q[1]) < kSlamHeight) {
      float push[4] = {d[0] * kSlamPush, d[1] * kSlamPush, d[2] * kSlamPush, 1.0f};
      player->Hit(EQMVHitType(kSlamHitKind), e, push, at, 1.0f);
    }
  }
  // Raised only after the hit, which is given the unraised point. The effect starts whether or not
  // a player was struck.
  at[1] += kSlamEffectLift;
  startPooledEffect(e->shieldSmashEffect, at);
  return 1;
}
FVERB_FACTORY(ArmouredShieldSlam)

int InflateBurstingEnemy(CFFunctionActionParms*) {
  CPropBurstingEnemy* e = enemyOfClass<CPropBurstingEnemy>(fCurrentActionNode, FENTCLASS_BURSTINGENEMY);
  if (!e || !e->states) return 1;
  // The present size becomes the middle of the wobble and the phase restarts at 0, so running this
  // again starts the wobble afresh.
  e->wobbleBase = e->states->inflate.inflationSize;
  e->wobblePhase = 0.0f;
  e->wobbleAmplitude = kInflateWobbleAmplitude;
  return 1;
}
FVERB_FACTORY(InflateBurstingEnemy)

int FireProjectileAtTarget(CFFunctionActionParms* parms) {
  const TFVerbFireProjectileAt& p = static_cast<CFFireProjectileAtTarget*>(parms)->parameters;
  CPropPlatformEnemy* e = enemyOfClass<CPropPlatformEnemy>(fCurrentActionNode, FENTCLASS_PLATFORMENEMY);
  if (!e) {
    static bool logged = false;
    logOnce(logged, "FireProjectileAtTarget: ERROR - can only be used on entity class Platform Enemy; nothing "
                    "is fired\n");
    return 1;
  }
  float from[4];
  if (!eventBonePosition(from)) return 1;
  const float* t = e->attackTargetPoint;
  // The offset is added along the world's axes, not turned with the enemy: (0, 50, 0) aims 50
  // above the target point.
  const float aim[4] = {t[0] + p.offset[0], t[1] + p.offset[1], t[2] + p.offset[2], 1.0f};
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // If the aim falls exactly on the bone there is no direction, and no shot is fired.
  if (!facing(q, from, aim)) return 1;
  fire(characterProjectileType(e, kDefaultProjectileOnFoot), from, q);
  return 1;
}
FVERB_FACTORY(FireProjectileAtTarget)

int FireProjectileAtPlayer(CFFunctionActionParms* parms) {
  const TFVerbFireProjectileAt& p = static_cast<CFFireProjectileAtPlayer*>(parms)->parameters;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  float from[4];
  // Any acting node may fire here, not only a platform enemy; one without a character class gets
  // the default type.
  if (!fCurrentActionNode || !player || !player->currentTransform || !eventBonePosition(from)) return 1;
  const float* t = player->currentTransform->position;
  const float aim[4] = {t[0] + p.offset[0], t[1] + p.offset[1], t[2] + p.offset[2], 1.0f};
  float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (!facing(q, from, aim)) return 1;
  fire(characterProjectileType(fCurrentActionNode, kDefaultProjectileOnFoot), from, q);
  return 1;
}
FVERB_FACTORY(FireProjectileAtPlayer)

int FireProjectileForwards(CFFunctionActionParms* parms) {
  const int8_t horizontal = static_cast<CFFireProjectileForwards*>(parms)->parameters.value;
  CFWorldNode* node = fCurrentActionNode;
  float from[4];
  if (!node || !node->currentTransform || !eventBonePosition(from)) return 1;
  float turn[4], q[4];
  // The node's rotation is given a half turn about Y before it is used as the shot's orientation;
  // without it the shot would leave backwards.
  bmVanillaQuatYRotation(turn, kPi);
  bmVanillaQuatMultiply(q, node->currentTransform->rotation, turn);
  // Levelling drops the vertical part and scales the rest to unit length: (0.6, 0.8, 0) becomes
  // (1, 0, 0).
  if (horizontal) {
    float d[4];
    bmVanillaQuatToDirection(d, q, nullptr);
    d[1] = 0.0f;
    // Straight up or down has no level direction: the turned orientation stands.
    if (bmVanillaVectorNorm(d, d) > 0.0f) bmVanillaDirectionToQuat(q, d, static_cast<const float*>(nullptr));
  }
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // Having no current world counts as not being on foot.
  const EQMVProjectileType otherwise =
      w && w->m_eGameType == MAINCHARACTER_ON_FOOT ? kDefaultProjectileOnFoot : kDefaultProjectileElsewhere;
  fire(characterProjectileType(node, otherwise), from, q);
  return 1;
}
FVERB_FACTORY(FireProjectileForwards)

int ReSpawnGroup(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFReSpawnGroup*>(parms)->parameters.node.node;
  if (!node || node->type != FNODETYPE_GROUP) return 1;
  const auto* group = static_cast<const CFWorldNodeGroup*>(node);
  if (!group->members) return 1;
  // The smaller of the two numbers bounds the walk, so it stays inside the member array: 12
  // members with a capacity of 10 visits 10.
  const int32_t count = group->memberCount < group->memberCapacity ? group->memberCount : group->memberCapacity;
  for (int32_t i = 0; i < count; ++i) {
    // Empty slots and members that are not characters are passed over, and a group inside the
    // group is not entered.
    CFWorldNode* member = group->members[i];
    if (member && isOfClass(member, FENTCLASS_CHARACTER)) member->Reset();
  }
  return 1;
}
FVERB_FACTORY(ReSpawnGroup)

int ExplodeTetheredEnemy(CFFunctionActionParms* parms) {
  CFWorldNode* node = static_cast<CFExplodeTetheredEnemy*>(parms)->parameters.node.node;
  CPropTetheredEnemy* e = enemyOfClass<CPropTetheredEnemy>(node, FENTCLASS_TETHEREDENEMY);
  if (!e) return 1;
  e->dying = 1;
  // An enemy without a transform is still taken out of play, only without the effect.
  if (e->currentTransform) startPooledEffect(e->popEffect, e->currentTransform->position);
  // The node is not deleted here: it is hidden, disabled and left out of the simulation.
  e->ShowNode(0);
  e->EnableNode(0);
  e->ExcludeFromSimulation(1);
  return 1;
}
FVERB_FACTORY(ExplodeTetheredEnemy)

int DamageEntity(CFFunctionActionParms* parms) {
  const TFVerbDamageEntity& p = static_cast<CFDamageEntity*>(parms)->parameters;
  CFWorldNode* node = p.target.node;
  if (!isOfClass(node, FENTCLASS_CHARACTER)) return 1;
  const CGameProgress* progress = g_globalData.m_pxGameProgress;
  // Only the first player is spared; other characters still take damage under the cheat.
  if (progress && progress->m_bNoDamageCheat && node == CPropMainCharacter::FirstPlayer()) return 1;
  // Only the enemies keep a health that this lowers; every character checks its own.
  if (CPropPlatformEnemy* e = gPlatformEnemyOf(node)) e->health -= p.amount;
  // The cast to a character rests on the class check at the top. The recheck must follow the
  // subtraction, or it would judge the old health.
  if (auto* c = static_cast<CPropCharacter*>(gPropBaseOf(node))) c->RecheckHealth();
  return 1;
}
FVERB_FACTORY(DamageEntity)

int DropOilSlick(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(DropOilSlick)

int DropSmokeScreen(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(DropSmokeScreen)

int SetEnemyNavmesh(CFFunctionActionParms* parms) {
  const TFVerbNodeNode& p = static_cast<CFSetEnemyNavmesh*>(parms)->parameters;
  CPropPatrollingEnemy* e = enemyOfClass<CPropPatrollingEnemy>(p.node.node, FENTCLASS_PATROLLINGENEMY);
  CFWorldNode* meshNode = p.other.node;
  // The type is tested before the static_cast below, which checks nothing itself.
  if (!e || !meshNode || meshNode->type != FNODETYPE_NAVIGATIONMESH) return 1;
  auto* mesh = static_cast<CFWorldNodeNavMesh*>(meshNode);
  // The mesh is kept in two forms, the world node for planning routes and the game's own mesh
  // object. Both must change together, and the last zone is cleared because it belonged to the old
  // mesh.
  e->routeMesh = mesh;
  e->navMesh = gGameNavMeshOf(meshNode);
  e->lastZone = nullptr;
  // An enemy in any other state keeps the new mesh, but no route is planned for it here.
  if (e->stateSystem.currentState != &e->RandomNav) return 1;
  e->RandomNav.waypointIndex = 1;
  // A mesh without zones gives no destination: the draw is still taken, and no route is planned.
  const int draw = bkRandomDraw();
  if (e->Position()) EnemyPlanRandomRoute(mesh, &e->route, e->Position(), draw);
  return 1;
}
FVERB_FACTORY(SetEnemyNavmesh)

int SetupEnemyWave(CFFunctionActionParms* parms) {
  const int32_t count = static_cast<CFSetupEnemyWave*>(parms)->parameters.value;
  // Both counters are static, so they are shared by all patrolling enemies, and starting a wave
  // discards the kills counted so far.
  CPropPatrollingEnemy::m_snEnemiesKilledThisWave = 0;
  CPropPatrollingEnemy::m_snEnemiesThisWave = count;
  COverlayManager* overlays = g_globalData.m_pxOverlayManager;
  COverlayData* record = overlays ? overlays->FindOverlayByGameType(PATROLLING_WAVE_VARIABLE, OVERLAYFIND_ANY, nullptr) : nullptr;
  // The counters are already set, so without an overlay only the display is lost. shownAlpha is
  // scaled by 127 and cut to a whole number: 1.0 gives 127 and 0.5 gives 63.
  if (!record || !record->m_pxOverlay) return 1;
  if (const TECVariableOverlaySetParameters* s = record->m_pxOverlay->Settings())
    record->m_pxOverlay->root.AlterToAlpha(uint8_t(int(127.0f * s->shownAlpha)), 0.0f, 0);
  return 1;
}
FVERB_FACTORY(SetupEnemyWave)
