/*
 * Runs a satellite that the player mounts, aims and fires, as a layer over the satellite's own
 * state machine. Update takes it from open through mounting to ridden, then on each frame aims at
 * the target, moves the rider and the camera, and starts or stops the beam. The ride is shared
 * with the player's ShrinkRay state: this code puts the player into it, reads its charge and fire
 * flag, and treats the player's leaving it as the end of the ride. The satellite's step runs last,
 * so it acts on the state chosen here.
 */
#include "game/enemies/CPropRoofTopShrinkRay.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxLazer.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/matrix.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeGroup.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

namespace {
constexpr int kMountChannel = 6;
constexpr int kDismountChannel = 4;
constexpr float kAimRate = 0.1f;  // per 60th
constexpr float kCameraHandOver = 1.5f;  // seconds of firing after which a changed camera is left alone
constexpr uint32_t kEffectShown = FNODE_ENABLED;

// A missing player, controller or channel reads as 0, the same as a button that is not pressed.
int channelValue(const CPropMainCharacter* p, int index) {
  const _TBIInputChannel* c = p && p->controller ? p->controller->Channel(index) : nullptr;
  return c ? c->value : 0;
}
CFxLazer* lazerOf(CFWorldNode* n) {
  return n && fFindRegisteredNodeFactory(n->classNameCrc) == NodeFactory_CFxLazer ? static_cast<CFxLazer*>(n)
                                                                                    : nullptr;
}
CFWorldNodeGroup* groupOf(CFWorldNode* n) {
  return n && n->type == FNODETYPE_GROUP ? static_cast<CFWorldNodeGroup*>(n) : nullptr;
}
// A node without an action list counts as unfinished.
bool listFinished(const CFWorldNode* n) { return n->actionList && (n->actionList->flags & FACTION_FINISHED); }
CFWorldNodeCamera* activeCamera() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w && w->m_pxCameraManager ? w->m_pxCameraManager->GetActiveCamera() : nullptr;
}
// The rotated vector's w is forced to 1, whatever the rotation leaves there.
void rotated(float* out, const float* q, const float* v) {
  bmVanillaQuatRotateVector2(out, q, v);
  out[3] = 1.0f;
}
}  // namespace

const TECRoofTopShrinkRayParameters* CPropRoofTopShrinkRay::ShrinkRaySettings() const {
  return fRoofTopShrinkRaySettings(CFWorldNode::entityClass);
}

CFWorldNode* CPropRoofTopShrinkRay::bossActionNode() const {
  const TECRoofTopShrinkRayParameters* s = ShrinkRaySettings();
  return s ? s->bossTargetActionNode.node : nullptr;
}

int CPropRoofTopShrinkRay::Ridden() const {
  const CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  // Both sides must agree: the ray's state alone stays RIDDEN for a while after the player has
  // left the ShrinkRay state.
  return state == SATELLITE_RIDDEN && p && p->stateSystem.currentState == &p->states.ShrinkRay ? 1 : 0;
}

void CPropRoofTopShrinkRay::PostLoadFixup(CFMode_World* world, int pass) {
  if (pass == fLastFixupPassNumber) {
    const TECRoofTopShrinkRayParameters* s = ShrinkRaySettings();
    targetGroup = s ? s->targetGroupNode.node : nullptr;
    if (CFWorldNodeGroup* g = groupOf(targetGroup))
      for (int i = g->memberCount - 1; i >= 0; --i) {
        CFWorldNode* m = g->members ? g->members[i] : nullptr;
        // Lists flagged to run are rewound and stopped, so that a target's list starts when the
        // ray fires and not at level start.
        if (!m || !(m->nodeFlags & FNODE_RUNACTIONLIST)) continue;
        frResetActionList(m->actionList);
        m->nodeFlags &= ~uint32_t(FNODE_RUNACTIONLIST);
      }
    if (CFWorldNode* b = bossActionNode()) {
      frResetActionList(b->actionList);
      if (b->nodeFlags & FNODE_RUNACTIONLIST) {
        frResetActionList(b->actionList);
        b->nodeFlags &= ~uint32_t(FNODE_RUNACTIONLIST);
      }
    }
    // Must come before the satellite's own last pass, which also takes animations: only the first
    // choice counts.
    SetAnimationCRCs(SATELLITE_TYPE_SHRINKRAY);
    if (currentTransform) {
      float offset[4];
      // The mount point is worked out once, so it does not move when the ray turns later. An
      // unrotated ray at (100, 0, 200) gets (100, 0, 250).
      rotated(offset, currentTransform->rotation, PROPROOFTOPSHRINKRAY_ACTIVATION_OFFSET);
      for (int k = 0; k < 3; ++k) activationPoint[k] = currentTransform->position[k] + offset[k];
      activationPoint[3] = 1.0f;
    }
  }
  CPropRoofTopSatellite::PostLoadFixup(world, pass);
}

// Gives the last group member whose list has not finished. With members A, B and C and C finished,
// that is B. Once none is left, the boss is the target, provided the class names a boss action
// node; without a group the result is null.
CFWorldNode* CPropRoofTopShrinkRay::SelectTarget() {
  CFWorldNodeGroup* g = groupOf(targetGroup);
  if (!g) return nullptr;
  CFWorldNode* last = nullptr;
  int unfinished = 0;
  for (int i = 0; i < g->memberCount; ++i) {
    CFWorldNode* m = g->members ? g->members[i] : nullptr;
    if (!m || listFinished(m)) continue;
    ++unfinished;
    last = m;
  }
  if (unfinished == 0 && bossActionNode()) return boss;
  return last;
}

int CPropRoofTopShrinkRay::SetShrinkRayLaserTarget(float* point, float* direction) {
  if (!target || !target->currentTransform || !currentTransform) return 0;
  CPropRoofTopSnivvet* b = Boss();
  if (target == boss && b) {
    const CFActorResource* a = b->ActorResource();
    _TBActorInstance* instance = a ? a->instance : nullptr;
    if (!instance || !b->neckNode) return 0;
    // The neck's translation row is in the actor's own space; the instance's world matrix takes it
    // into the world.
    const float local[4] = {b->neckNode->objectMatrix[3][0], b->neckNode->objectMatrix[3][1],
                            b->neckNode->objectMatrix[3][2], 1.0f};
    bmVanillaMatMultiplyVector2(point, instance->worldMatrix, local);
  } else {
    std::memcpy(point, target->currentTransform->position, 4 * sizeof(float));
    // Buildings are aimed at well above their origin.
    point[1] += ROOF_TOP_SHRINK_RAY_BUILDING_TARGET_Y_OFFSET;
  }
  point[3] = 1.0f;
  const float* at = currentTransform->position;
  float d[3] = {point[0] - at[0], point[1] - at[1], point[2] - at[2]};
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // A target point on the ray's own position has no direction, and dividing by the length would
  // spoil both results. The caller must not use point or direction when 0 is returned.
  if (length <= 0.0f) return 0;
  for (int k = 0; k < 3; ++k) {
    direction[k] = d[k] / length;
    // The offset is negative, so the point is pulled back toward the ray. With the ray at the
    // origin and the raised point at (0, 3000, 4000), the length is 5000, the direction (0, 0.6,
    // 0.8) and the final point (0, 2865, 3820).
    point[k] += direction[k] * ROOF_TOP_SHRINK_RAY_OFFSET;
  }
  direction[3] = 1.0f;
  return 1;
}

void CPropRoofTopShrinkRay::placeAndStop(CPropBase* prop, const float* position, const float* rotation) {
  prop->TeleportToPoint(position, rotation, nullptr);
  // The main character is halted through its own StopMovement, other props through the general
  // Stop.
  if (CPropMainCharacter* p = prop->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(prop)
                                                                           : nullptr) {
    p->StopMovement();
  } else {
    prop->Stop();
  }
}

void CPropRoofTopShrinkRay::AdjustPlayerPositionOnShrinkRay(float* direction) {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  if (!p || !p->currentTransform || !currentTransform) return;
  float position[4];
  std::memcpy(position, p->currentTransform->position, sizeof position);
  // Each frame closes the share aim of the remaining gap, so the rider glides onto the ray. At one
  // sixtieth per frame aim runs 0.1, 0.2 and so on, and about 0.04 percent of the gap is left when
  // it reaches 1 and the rider is held in place.
  if (aim < 1.0f)
    for (int k = 0; k < 3; ++k) position[k] += (currentTransform->position[k] - position[k]) * aim;
  position[3] = 1.0f;
  // The turn toward the target grows with the charge: a charge of 0.5 at full aim blends halfway
  // from the ray's present rotation to the target's direction. Rider and ray get the same
  // rotation, so they stay lined up.
  const float t = p->states.ShrinkRay.chargeFraction * aim;
  float facing[4], turned[4];
  bmVanillaDirectionToQuat(facing, direction, 0.0f);
  bmVanillaQuatLerp(turned, currentTransform->rotation, facing, t);
  placeAndStop(p, position, turned);
  placeAndStop(this, currentTransform->position, turned);
}

// Update calls this on each ridden frame after a shot. The run flag is what keeps the list from
// being rewound again while it plays.
void CPropRoofTopShrinkRay::EnableReleventActionOnFire() {
  if (!target) return;
  CFWorldNode* b = bossActionNode();
  if (target == boss) {
    if (!b || (b->nodeFlags & FNODE_RUNACTIONLIST)) return;
    b->EnableNode(1);
    b->nodeFlags |= FNODE_RUNACTIONLIST;
    frResetActionList(b->actionList);
    return;
  }
  if (target->nodeFlags & FNODE_RUNACTIONLIST) return;
  frResetActionList(target->actionList);
  target->nodeFlags |= FNODE_RUNACTIONLIST;
}

// Ends the ride. With disable set, the ray goes on to break; otherwise state is left at RIDDEN,
// and a later Update, finding the player out of the ShrinkRay state, puts savedState back. The ray
// takes the orientation it had before mounting in both cases.
void CPropRoofTopShrinkRay::DismountAndDisableShrinkRay(int disable) {
  if (currentTransform) placeAndStop(this, currentTransform->position, savedOrientation);
  const TECRoofTopShrinkRayParameters* s = ShrinkRaySettings();
  if (disable) {
    state = SATELLITE_TO_BREAK;
  } else {
    cameraPhase = 3;
    openTimer = s ? s->satellite.activeTime : 0.0f;
    // Undoes the exclusion made on mounting.
    ExcludeFromSimulation(0);
  }
  aim = 0.0f;
  if (CPropMainCharacter* p = CPropMainCharacter::FirstPlayer()) p->stateSystem.ChangeToState(&p->states.Move);
}

// Called on each frame of a shot, so it switches the effect on just when it is hidden or its flag
// bit asks for it, and starts the loop sound just when no handle is held.
void CPropRoofTopShrinkRay::StartLaser() {
  if (effect && (!(effect->nodeFlags & kEffectShown) || (effect->type == FNODETYPE_EFFECT &&
                                                          (static_cast<CFWorldNodeEffect*>(effect)->effectFlags &
                                                           0x10000000u))))
    UtilSwitchEffectsRecursive(effect, true);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (!laserSound && w && w->m_pxSFXManager && currentTransform)
    laserSound = w->m_pxSFXManager->PlayAdvancedSound(bkStringCRC("s_shrinkalizer_loop.wav", 0), 255, 1,
                                                      currentTransform, currentTransform->position, 0, 0, 0, 0, 0.0f);
}

void CPropRoofTopShrinkRay::StopLaser() {
  timerPaused = 0;
  if (effect) UtilSwitchEffectsRecursive(effect, false);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (laserSound && w && w->m_pxSFXManager) w->m_pxSFXManager->StopSound(laserSound);
  // A zero handle means no sound is held, which lets the next StartLaser play it again.
  laserSound = 0;
}

// Phase 0 stores the camera's position, 1 follows the ray, 2 and 3 put the camera back, and 4
// leaves it alone. Phase 3 is set by a dismount that does not break the ray.
void CPropRoofTopShrinkRay::UpdateShrinkRayCamera() {
  CFTransform* t = mountCamera ? mountCamera->currentTransform : nullptr;
  if (!t || !currentTransform) return;
  switch (cameraPhase) {
    case 0:
      std::memcpy(savedCameraPosition, t->position, sizeof savedCameraPosition);
      cameraPhase = 1;
      break;
    case 1: {
      // Another camera has taken over long enough into the shot, so this one can go back.
      if (activeCamera() != mountCamera && hasFired && firedTimer >= kCameraHandOver) {
        cameraPhase = 2;
        break;
      }
      float offset[4];
      rotated(offset, currentTransform->rotation, vCameraOffset);
      for (int k = 0; k < 3; ++k) {
        const float to = currentTransform->position[k] + offset[k];
        // The blend starts from the stored position and not from the current one, so aim alone
        // fixes the place: from 0 toward 600, an aim of 0.5 gives 300.
        t->position[k] = savedCameraPosition[k] + (to - savedCameraPosition[k]) * aim;
      }
      t->position[3] = 1.0f;
      // This quaternion is a half turn about Y, so the camera faces opposite to the ray's own
      // forward direction.
      const float halfTurn[4] = {0.0f, 1.0f, 0.0f, 0.0f};
      bmVanillaQuatMultiply(t->rotation, halfTurn, currentTransform->rotation);
      t->flags |= FTRANSFORM_CHANGED;
      std::memcpy(savedCameraOrientation, t->rotation, sizeof savedCameraOrientation);
      break;
    }
    case 2:
      std::memcpy(t->position, savedCameraPosition, sizeof savedCameraPosition);
      t->flags |= FTRANSFORM_CHANGED;
      cameraPhase = 4;
      break;
    case 3:
      std::memcpy(t->position, savedCameraPosition, sizeof savedCameraPosition);
      std::memcpy(t->rotation, savedCameraOrientation, sizeof savedCameraOrientation);
      t->flags |= FTRANSFORM_CHANGED;
      cameraPhase = 4;
      break;
    default:
      break;
  }
}

void CPropRoofTopShrinkRay::Update() {
  CPropMainCharacter* p = CPropMainCharacter::FirstPlayer();
  const TECRoofTopShrinkRayParameters* s = ShrinkRaySettings();
  const float openTime = s ? s->satellite.activeTime : 0.0f;
  if (state == SATELLITE_OPEN && p && p->currentTransform && channelValue(p, kMountChannel) && !hasFired) {
    const float dx = p->currentTransform->position[0] - activationPoint[0];
    const float dz = p->currentTransform->position[2] - activationPoint[2];
    // Squared lengths avoid a root, and height is ignored. The limit is 135 * 135 = 18225, so dx
    // 80 and dz 100 (16400) mount the ray.
    if (dx * dx + dz * dz < ROOF_TOP_SHRINK_RAY_MOUNT_RANGE * ROOF_TOP_SHRINK_RAY_MOUNT_RANGE) {
      riding = 0;
      savedState = SATELLITE_OPEN;
      state = SATELLITE_MOUNTING;
      cameraPhase = 0;
      float* back = p->states.ShrinkRay.returnPosition;
      std::memcpy(back, p->currentTransform->position, 4 * sizeof(float));
      back[1] += ROOF_TOP_SHRINK_RAY_RETURN_RAISE;
      // Stored before the first aiming step turns the ray, so the dismount can put it back.
      if (currentTransform) std::memcpy(savedOrientation, currentTransform->rotation, sizeof savedOrientation);
      // The target is chosen once per mounting and stays the same for the whole ride.
      target = SelectTarget();
      ExcludeFromSimulation(1);
      mountCamera = activeCamera();
      openTimer = 0.0f;
    }
  }
  // Runs before aim is advanced below, so on the mounting frame phase 0 stores the camera's
  // position before the ride has moved it.
  UpdateShrinkRayCamera();
  if (state == SATELLITE_MOUNTING && p) {
    state = SATELLITE_RIDDEN;
    if (p->controller) p->controller->ForceDebounce();
    p->stateSystem.ChangeToState(&p->states.ShrinkRay);
  } else if (state == SATELLITE_RIDDEN && p) {
    const Util_CState* current = p->stateSystem.currentState;
    if (current == &p->states.ShrinkRay) {
      const CMainCharacterStateShrinkRay& ray = p->states.ShrinkRay;
      openTimer += CFSystem::deltaTSeconds;
      if (openTimer > openTime) DismountAndDisableShrinkRay(0);
      if (target && hasFired) EnableReleventActionOnFire();
      if (firedTimer > ROOF_TOP_SHRINK_RAY_FIRE_TIME && hasFired) {
        DismountAndDisableShrinkRay(1);
        StopLaser();
      } else if (!ray.fireFlag && channelValue(p, kDismountChannel)) {
        DismountAndDisableShrinkRay(0);
        StopLaser();
      } else {
        // At 0.1 per sixtieth, aim is full after 10 sixtieths, a sixth of a second.
        aim = std::min(aim + kAimRate * CFSystem::deltaT60ths, 1.0f);
        riding = 1;
        float point[4], direction[4];
        if (SetShrinkRayLaserTarget(point, direction)) AdjustPlayerPositionOnShrinkRay(direction);
        if (ray.fireFlag) {
          if (CFxLazer* l = lazerOf(effect); l && currentTransform && target) {
            float origin[4];
            rotated(origin, currentTransform->rotation, PROPROOFTOPSHRINKRAY_BEAM_ORIGIN);
            for (int k = 0; k < 3; ++k) origin[k] += currentTransform->position[k];
            // A beam still hidden means this is the shot's first frame. The test must come before
            // StartLaser shows the effect, or the boss would not be told of the shot.
            if (!(l->nodeFlags & kEffectShown)) {
              if (CPropRoofTopSnivvet* b = Boss()) b->AttackedByLaser();
              SetTimerPause(1);
            }
            l->SetTarget(origin, point, room);
            l->muzzleShown = l->impactShown = 1;
            StartLaser();
          } else if (!hasFired) {
            // Without a beam to show the shot still lands on the boss, once.
            if (CPropRoofTopSnivvet* b = Boss()) b->AttackedByLaser();
          }
          // From here on the fired timer runs, and the ray can't be mounted again while the flag
          // is set.
          SetHasFired();
        } else if (lazerOf(effect)) {
          StopLaser();
        }
      }
    } else if (current == &p->states.Hit) {
      // A rider who is hit comes off; the ray breaks if it had already fired, and can be used
      // again if not.
      DismountAndDisableShrinkRay(hasFired);
    } else if (!hasFired && riding) {
      state = savedState;
      riding = 0;
    }
  }
  // Runs whether or not anyone still rides, so a shot ray breaks after its fire time even when its
  // rider was knocked off.
  if (hasFired) {
    firedTimer += CFSystem::deltaTSeconds;
    if (firedTimer > ROOF_TOP_SHRINK_RAY_FIRE_TIME) {
      StopLaser();
      hasFired = 0;
      DismountAndDisableShrinkRay(1);
    }
  }
  CPropRoofTopSatellite::Update();
}

void CPropRoofTopShrinkRay::ShowNode(int show) {
  // The dismount comes before the node is hidden and does not break the ray.
  if (!show && Ridden()) DismountAndDisableShrinkRay(0);
  CPropRoofTopSatellite::ShowNode(show);
}

void CPropRoofTopShrinkRay::EnableNode(int enable) {
  if (!enable && Ridden()) DismountAndDisableShrinkRay(0);
  CPropRoofTopSatellite::EnableNode(enable);
}

void CPropRoofTopShrinkRay::PreShutdown(int pass) {
  // Once the player has left the ShrinkRay state, Ridden gives 0 and later passes skip the
  // dismount.
  if (Ridden()) DismountAndDisableShrinkRay(0);
  CPropRoofTopSatellite::PreShutdown(pass);
}

int CPropRoofTopShrinkRay::UserFunction1(void* context) {
  CPropRoofTopSatellite::UserFunction1(context);
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // UserFunction2 must read these four values in the same order.
  out->PutInt(uint32_t(savedState));
  out->PutInt(uint32_t(riding));
  out->PutFloat(aim);
  out->PutFloat(firedTimer);
  return 0;
}

int CPropRoofTopShrinkRay::UserFunction2(void* context) {
  CPropRoofTopSatellite::UserFunction2(context);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  const int32_t saved = int32_t(in->GetInt());
  const int32_t wasRiding = int32_t(in->GetInt());
  const float a = in->GetFloat();
  const float fired = in->GetFloat();
  // All four values are read before the test, so a bad one leaves these fields untouched together;
  // the satellite's part has been read by then.
  if (!in->ok() || saved < SATELLITE_CLOSED || saved > SATELLITE_RIDDEN || !std::isfinite(a) || !std::isfinite(fired)) {
    bkPrintf("CPropRoofTopShrinkRay: bad record, shrink ray kept as it was\n");
    return 0;
  }
  savedState = saved;
  riding = wasRiding;
  // Aim is used as a blend share, so a saved 1.7 becomes 1.
  aim = std::clamp(a, 0.0f, 1.0f);
  firedTimer = fired;
  return 0;
}

CFWorldNode* NodeFactory_CPropRoofTopShrinkRay() { return gNodeFactory<CPropRoofTopShrinkRay>(); }
