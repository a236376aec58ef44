/*
 * Drives the turret as a stage machine that Update advances once a frame. While disarmed,
 * selfArming watches the target's distance and calls Arm; while armed, armedStep moves m_nStage
 * from unpacking through aiming and shooting to packing, waiting on the turret's own animations
 * between stages. PostLoadFixup has to run first, since the target, linked prop, tracking rate and
 * placed orientation come from it. m_fCooldown serves two waits: the delay before the next
 * self-arming while disarmed, and the delay before packing while armed.
 */
#include "game/enemies/CPropTurret.h"

#include <cmath>

#include "actor/actorinstance.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/props/CECTurretClasses.h"
#include "game/props/CProjectileManager.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kHalfTurn = 3.14159265f;
constexpr int kOnce = 0;
constexpr int kLooping = 1;
uint32_t anim(const char* name) { return bkStringCRC(name, 0); }
float random01() { return float(bkRandomDraw()) / 32767.0f; }
// Stops at exactly 0, so callers can test for an elapsed timer with a plain comparison against 0.
float countDown(float t) { return std::fmax(0.0f, t - CFSystem::deltaTSeconds); }
}  // namespace

CFWorldNode* NodeFactory_CPropTurret() { return GAME_NEW CPropTurret(); }

// Turret settings on the entity class do not prove the node's C++ type, so the registered factory
// is compared as well; that match is what makes the static_cast valid.
CPropTurret* gTurretOf(CFWorldNode* node) {
  if (!node || !fTurretSettings(node->entityClass)) return nullptr;
  return fFindRegisteredNodeFactory(node->classNameCrc) == NodeFactory_CPropTurret ? static_cast<CPropTurret*>(node)
                                                                                    : nullptr;
}

TECTurretParameters* CPropTurret::Settings() const { return fTurretSettings(CFWorldNode::entityClass); }

void CPropTurret::ParseNode(CFMode_World* w) {
  CPropDestructionObject::ParseNode(w);
  // Group 3 in the upper half of the ignore word, on the node and below it; the lower half is kept.
  if (body && body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, 0, 0, int(0xFFFF0000u), int(0x00030000u), 1, 1);
}

void CPropTurret::PostLoadFixup(CFMode_World* w, int pass) {
  CPropDestructionObject::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    // Without a turret class the object still works as a passive prop: no target, no linked prop,
    // the 0.025 rate and no self-arming.
    m_pTurretClass = Settings();
    m_pTarget = m_pTurretClass ? m_pTurretClass->targetNode.node : nullptr;
    m_pLinkedProp = m_pTurretClass ? gPropBaseOf(m_pTurretClass->coverNode.node) : nullptr;
    m_fTrackingRate = m_pTurretClass ? m_pTurretClass->turnRate : 0.025f;
    // The rate is a fraction of the turn left; outside 0 to 1 the easing would overshoot or run backwards.
    if (!(m_fTrackingRate >= 0.0f)) m_fTrackingRate = 0.0f;
    if (m_fTrackingRate > 1.0f) m_fTrackingRate = 1.0f;
    m_uTurretFlags = (m_pTurretClass && m_pTurretClass->autoRepeat) ? TURRET_SELF_ARMING : 0u;
    m_fCooldown = 0.0f;
  }
  if (pass != fLastFixupPassNumber) return;
  // Tracking overwrites the transform's rotation later, so the placed one is copied here;
  // InitialiseOrientation starts from this copy at every arming.
  if (currentTransform)
    for (int k = 0; k < 4; ++k) m_qPlacedOrientation[k] = currentTransform->rotation[k];
  PlayOnBoth(anim("closed"), kLooping);
  ExcludeFromSimulation(1);
  if (actorResource) actorResource->actorFlags &= ~uint32_t(FACTOR_OFFSCREEN_SKIP);
  if (m_pLinkedProp && m_pLinkedProp->actorResource)
    m_pLinkedProp->actorResource->actorFlags &= ~uint32_t(FACTOR_OFFSCREEN_SKIP);
}

void CPropTurret::PlayOnBoth(uint32_t animCrc, int loopStyle) {
  // The cast gives both entries the same type, which a braced list in a range-for needs. The
  // linked prop is optional, hence the null test.
  for (CPropBase* p : {static_cast<CPropBase*>(this), m_pLinkedProp})
    if (p) p->PlayAnimOfType(animCrc, EFAnimLoopStyle(loopStyle), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

// Asks only the turret's own actor, so the linked prop's animation never holds up a stage. Having
// no actor counts as finished, otherwise the unpacking, shooting and packing stages would wait for
// ever.
int CPropTurret::finished(uint32_t animCrc) {
  CFAnimatingActorResource* actor = AnimatingActor();
  return !actor || !actor->IsAnimPlaying(animCrc);
}

int CPropTurret::Hit(EQMVHitType kind, CPropBase* source, float* vector, float* contactPoint, float amount) {
  // Armed covers the whole run, including the unpacking and packing animations, so hits already
  // count before the turret can shoot.
  if (!IsArmed()) return 0;
  return CPropDestructionObject::Hit(kind, source, vector, contactPoint, amount);
}

void CPropTurret::Destroyed() {
  m_uTurretFlags &= ~TURRET_ARMED;
  if (m_pTurretClass && m_pTurretClass->destroyedActions) {
    frResetActionList(m_pTurretClass->destroyedActions);
    frExecCompleteActionList(m_pTurretClass->destroyedActions);
  }
}

int CPropTurret::Arm(int shots) {
  // A destroyed turret no longer runs its stages: armed, it would stay armed and hold its group's cycle for ever.
  if (IsArmed() || IsDestroyed()) return 0;
  // The order matters: the starting facing is written to the transforms first, and only then is
  // the position update made for the simulation. No animation starts here; the unpack stage plays
  // it on the next armed step.
  ExcludeFromSimulation(1);
  InitialiseOrientation();
  UpdatePositionInSimulation(1, 1, -1.0f);
  m_nShotsLeft = shots;
  m_nStage = TURRET_STAGE_UNPACK;
  // Other flags survive: a self-arming turret goes from 0x20000000 to 0xA0000000. Clearing the
  // stop bit keeps an old request from cutting the new run short.
  m_uTurretFlags = (m_uTurretFlags | TURRET_ARMED) & ~TURRET_STOP_REQUESTED;
  bkPrintf("CPropTurret: 0x%08X armed for %d shots\n", unsigned(nameCrc), shots);
  return 1;
}

void CPropTurret::RequestStop() {
  if (!IsArmed()) return;
  switch (m_nStage) {
    case TURRET_STAGE_AIMING:
      m_nStage = TURRET_STAGE_WAITING_TO_PACK;
      m_fCooldown = 0.0f;
      break;
    case TURRET_STAGE_WAITING_TO_PACK:
      m_fCooldown = 0.0f;
      break;
    case TURRET_STAGE_PACKING:
      break;
    default:
      // While unpacking or shooting the animation is left to finish, so the request is only
      // remembered; armedStep reads it when aiming or after the last shot.
      m_uTurretFlags |= TURRET_STOP_REQUESTED;
      break;
  }
}

void CPropTurret::ResetToClosed() {
  // The stage is left as it is, which does no harm: armedStep runs only while armed, and Arm sets
  // the stage back to unpack.
  m_uTurretFlags &= ~TURRET_ARMED;
  PlayOnBoth(anim("closed"), kLooping);
  ExcludeFromSimulation(1);
}

int CPropTurret::aimAtTarget(float* aim) const {
  const float* from = currentTransform->position;
  const float* to = m_pTarget->currentTransform->position;
  // Height is dropped, so the turret only yaws. A target 3 away in x and 4 in z gives length 5 and
  // direction (0.6, 0, 0.8). Callers must have checked the target and both transforms, as nothing
  // here does.
  float d[4] = {to[0] - from[0], 0.0f, to[2] - from[2], 1.0f};
  const float length = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  // Straight above or below there is no way to face it: the aim stays as it is.
  if (!(length > 0.0f)) return 0;
  d[0] /= length, d[2] /= length;
  bmVanillaDirectionToQuat(aim, d, static_cast<const float*>(nullptr));
  return 1;
}

void CPropTurret::writeAim() {
  for (CFTransform* t : {currentTransform, nextTransform}) {
    if (!t) continue;
    for (int k = 0; k < 4; ++k) t->rotation[k] = m_qCurrentAim[k];
    t->flags |= FTRANSFORM_CHANGED;
  }
}

int CPropTurret::TrackTarget(int snap) {
  if (!m_pTarget || !m_pTarget->currentTransform || !currentTransform) return 0;
  // A target straight above or below gives no facing: the aim stays, and it is not on target.
  if (!aimAtTarget(m_qTargetAim)) return 0;
  if (snap) {
    for (int k = 0; k < 4; ++k) m_qCurrentAim[k] = m_qTargetAim[k];
  } else {
    const float dot = bmVanillaQuatDot(m_qCurrentAim, m_qTargetAim);
    // Twice the arc cosine of the quaternion dot is the turn between the two facings. Rounding can
    // push the dot just past 1 or -1, where acos would return NaN, so those cases get fixed
    // values.
    const float theta = 2.0f * (dot > 1.0f ? 0.0f : dot < -1.0f ? kHalfTurn : std::acos(dot));
    // Makes the easing independent of frame rate: at rate 0.025 one 60th covers 0.025 of the
    // remaining turn, and two 60ths cover 1 - 0.975 * 0.975, about 0.049.
    const float t = 1.0f - PowLookUp(1.0f - m_fTrackingRate, CFSystem::deltaT60ths);
    float turned[4];
    // The eased step is used unless it exceeds the speed limit for this frame; then the turn goes
    // at the fixed maximum speed instead.
    if (theta * t > m_fMaxTurnRate * CFSystem::deltaT60ths)
      bmVanillaQuatSlerpAtFixedSpeed(turned, m_qCurrentAim, m_qTargetAim, m_fMaxTurnRate * CFSystem::deltaT60ths);
    else
      bmVanillaQuatSlerp(turned, m_qCurrentAim, m_qTargetAim, t);
    for (int k = 0; k < 4; ++k) m_qCurrentAim[k] = turned[k];
  }
  writeAim();
  // q and -q are one facing, and the slerp takes the shorter arc: a turn from more than half round ends on the
  // target's negative, whose plain dot is -1. Measured along the shorter arc such a turret is on target too.
  const float dot = bmVanillaQuatDot(m_qCurrentAim, m_qTargetAim);
  if (dot <= 0.0f) return 0;
  return 1.0f - dot < TURRET_ON_TARGET ? 1 : 0;
}

void CPropTurret::InitialiseOrientation() {
  if (!m_pTarget || !m_pTarget->currentTransform || !currentTransform) return;
  float aim[4];
  for (int k = 0; k < 4; ++k) aim[k] = m_qPlacedOrientation[k];
  // The result can be ignored: when the target is straight above or below, aim still holds the
  // placed orientation copied just before.
  if (!m_pTurretClass || m_pTurretClass->faceTargetOnWake) aimAtTarget(aim);
  for (int k = 0; k < 4; ++k) m_qCurrentAim[k] = m_qTargetAim[k] = aim[k];
  writeAim();
}

void CPropTurret::Update() {
  CPropDestructionObject::Update();
  if (!(m_uReactiveFlags & REACTIVE_LIVE)) return;
  if (IsArmed())
    armedStep();
  else
    selfArming();
}

void CPropTurret::selfArming() {
  if (!(m_uTurretFlags & TURRET_SELF_ARMING)) return;
  // Counts down before the target checks, so the delay runs out even while the target is missing
  // or far away.
  m_fCooldown = countDown(m_fCooldown);
  const TECTurretParameters* c = m_pTurretClass;
  if (!c || !m_pTarget || !m_pTarget->currentTransform || !currentTransform || m_fCooldown > 0.0f) return;
  float d2 = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float e = m_pTarget->currentTransform->position[k] - currentTransform->position[k];
    d2 += e * e;
  }
  // Squared distances avoid a root, and height counts here, unlike in aiming. The bound is
  // exclusive: with range 10, a target offset by (6, 8, 0) gives 100 against 100 and does not arm.
  if (!(d2 < c->fireRange * c->fireRange)) return;
  // With a minimum of 2, a maximum of 5 and a random value of 0.5, 3 * 0.5 truncates to 1 and the
  // burst is 3 shots. A maximum at or below the minimum gives the minimum.
  int shots = c->burstMin;
  // The random part is truncated, so the bound itself never comes up.
  if (c->burstMax > c->burstMin) shots += int(float(c->burstMax - c->burstMin) * random01());
  Arm(shots);
}

void CPropTurret::fire() {
  CProjectileManager* projectiles = g_globalData.m_pxProjectileManager;
  _TBActorInstance* instance = actorResource ? actorResource->instance : nullptr;
  // Giving up here creates no projectile, yet armedStep has already entered the shooting stage, so
  // the shot is still counted.
  if (!projectiles || !m_pTurretClass || !instance || !instance->nodes || !currentTransform) return;
  _TBActorNodeInstance* muzzle = baFindNodeByCRC(instance->nodes, bkStringCRC("barrelend", 0));
  if (!muzzle) return;
  float at[4], half[4], orientation[4];
  // The muzzle's translation row is taken from object space to world space by the instance's
  // matrix.
  bmVanillaMatMultiplyVector2(at, instance->worldMatrix, muzzle->objectMatrix[3]);
  at[3] = 1.0f;
  // The projectile gets the turret's rotation combined with a half turn about Y, using the facing
  // TrackTarget wrote earlier in the same step.
  bmVanillaQuatYRotation(half, kHalfTurn);
  bmVanillaQuatMultiply(orientation, currentTransform->rotation, half);
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  projectiles->Create(m_pTurretClass->projectileType, player ? player->room : nullptr, at, orientation, 0, 0,
                      PROJECTILE_TARGET_NONE, this);
}

void CPropTurret::armedStep() {
  const TECTurretParameters* c = m_pTurretClass;
  switch (m_nStage) {
    case TURRET_STAGE_UNPACK:
      PlayOnBoth(anim("unpack"), kOnce);
      m_nStage = TURRET_STAGE_UNPACKING;
      break;
    case TURRET_STAGE_UNPACKING:
      if (!finished(anim("unpack"))) break;
      // The turret takes part in the simulation only from the end of unpacking until packing
      // starts.
      ExcludeFromSimulation(0);
      PlayOnBoth(anim("breathe"), kLooping);
      m_nStage = TURRET_STAGE_AIMING;
      break;
    case TURRET_STAGE_AIMING:
      // A stop asked for earlier ends the run here, this frame still aiming.
      if (m_uTurretFlags & TURRET_STOP_REQUESTED) {
        m_nStage = TURRET_STAGE_WAITING_TO_PACK;
        m_fCooldown = 0.0f;
      }
      // Runs only while aiming, so the interval between shots starts after the shoot animation
      // ends and overlaps with the turning.
      m_fFireTimer = countDown(m_fFireTimer);
      // TrackTarget stands first in the condition so that the turret keeps turning while the timer
      // is still running.
      if (TrackTarget(0) && m_fFireTimer <= 0.0f) {
        PlayOnBoth(anim("shoot"), kOnce);
        m_nStage = TURRET_STAGE_SHOOTING;
        bkPrintf("CPropTurret: 0x%08X fires (%d left)\n", unsigned(nameCrc), int(m_nShotsLeft));
        fire();
      }
      break;
    case TURRET_STAGE_SHOOTING:
      if (!finished(anim("shoot"))) break;
      // Armed with 2, the first shot leaves 1 and returns to aiming with a 2 second timer; the
      // second leaves 0 and starts the wait to pack.
      --m_nShotsLeft;
      // The last shot is the one that brings the count to 0: armed with 0 the count passes below it and the
      // turret shoots on until it is told to stop or is destroyed.
      if (m_nShotsLeft != 0) {
        PlayOnBoth(anim("breathe"), kLooping);
        m_nStage = TURRET_STAGE_AIMING;
        m_fFireTimer = TURRET_SHOT_INTERVAL;
      } else {
        m_nStage = TURRET_STAGE_WAITING_TO_PACK;
        m_fCooldown = (m_uTurretFlags & TURRET_STOP_REQUESTED) || !c ? 0.0f : c->closeDelay;
      }
      break;
    case TURRET_STAGE_WAITING_TO_PACK:
      m_fCooldown = countDown(m_fCooldown);
      if (m_fCooldown > 0.0f) break;
      m_uTurretFlags &= ~TURRET_STOP_REQUESTED;
      ExcludeFromSimulation(1);
      PlayOnBoth(anim("pack"), kOnce);
      m_nStage = TURRET_STAGE_PACKING;
      break;
    case TURRET_STAGE_PACKING:
      if (!finished(anim("pack"))) break;
      PlayOnBoth(anim("closed"), kLooping);
      m_uTurretFlags &= ~TURRET_ARMED;
      bkPrintf("CPropTurret: 0x%08X packed\n", unsigned(nameCrc));
      // Sets the pause that selfArming counts down. With delays of 3 to 7 seconds and a random
      // value of 0.25 it is 3 + 4 * 0.25 = 4 seconds.
      if (m_uTurretFlags & TURRET_SELF_ARMING) {
        m_fCooldown = 0.0f;
        if (c) {
          m_fCooldown = c->repeatDelayMin;
          if (c->repeatDelayMax > c->repeatDelayMin) m_fCooldown += (c->repeatDelayMax - c->repeatDelayMin) * random01();
        }
      }
      break;
    default:
      break;
  }
}

int CPropTurret::UserFunction1(void* cursor) {
  CPropDestructionObject::UserFunction1(cursor);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // Order and alignment must match UserFunction2, which reads these five words and two floats back
  // by position. A negative shot count survives the unsigned round trip.
  const uint32_t words[5] = {m_auReserved[0], m_auReserved[1], m_uTurretFlags, uint32_t(m_nShotsLeft),
                             uint32_t(m_nStage)};
  for (uint32_t w : words) {
    out->Align();
    out->PutInt(w);
  }
  for (float f : {m_fFireTimer, m_fCooldown}) {
    out->Align();
    out->PutFloat(f);
  }
  return 0;
}

int CPropTurret::UserFunction2(void* cursor) {
  CPropDestructionObject::UserFunction2(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  // Everything is read into locals first, so a failed read or a refused stage leaves this class's
  // fields untouched, although the base class has already read its own part.
  uint32_t words[5];
  for (uint32_t& w : words) {
    in->Align();
    w = in->GetInt();
  }
  float timers[2];
  for (float& f : timers) {
    in->Align();
    f = in->GetFloat();
  }
  if (!in->ok()) return 0;
  const int32_t stage = int32_t(words[4]);
  // A stage outside the six would leave an armed turret stuck; such a record is refused whole.
  if (stage < TURRET_STAGE_UNPACK || stage > TURRET_STAGE_PACKING) {
    bkPrintf("CPropTurret: ERROR - record of 0x%08X has stage %d; kept as it was\n", unsigned(nameCrc), int(stage));
    return 0;
  }
  m_auReserved[0] = words[0];
  m_auReserved[1] = words[1];
  m_uTurretFlags = words[2];
  m_nShotsLeft = int32_t(words[3]);
  m_nStage = stage;
  m_fFireTimer = timers[0];
  m_fCooldown = timers[1];
  return 0;
}
