/*
 * Drives two destructible enemies, a helicopter and a ground vehicle, on one shared base. Update
 * runs the character's update and then the current state, after which each machine corrects what
 * it owns: the helicopter its climb and rotor loop, the vehicle its turret. PostUpdate takes over
 * a requested state and hands the transform's velocity, kept per 60th of a second, to the physics
 * body per second. A destroying hit only requests the Explode state; ExplodeAndRemove goes through
 * BlowUp, which takes the node out of play. The states must be set up by the last fixup pass
 * before they can run.
 */
#include "game/enemies/CPropGiantSnivvetEnemy.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "sound/sound3d.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kRotorNear = 10000.0f;
constexpr uint32_t kEnemyHoldBit = 0x40000000u;
constexpr uint32_t kKeepsVelocity = 0x00200000u;  // the node keeps its velocity when stopped

uint32_t crc(const char* name) { return bkStringCRC(name, 0); }

/// A rotation of a half turn about y after q.
void halfTurned(float* out, const float* q) {
  // The quaternion (0, 1, 0, 0) holds the sine of 90 degrees in y and the cosine in w, which makes
  // 180 degrees about y.
  const float turn[4] = {0.0f, 1.0f, 0.0f, 0.0f};
  bmVanillaQuatMultiply(out, q, turn);
}

// Matches the class itself or one with that class among its parents; a null class is no match.
bool isKind(const CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The machines' base.

CPropGiantSnivvetEnemy::CPropGiantSnivvetEnemy() = default;
CPropGiantSnivvetEnemy::~CPropGiantSnivvetEnemy() = default;

void CPropGiantSnivvetEnemy::PostLoadFixup(CFMode_World* world, int pass) {
  CPropCharacter::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  SetCharacter(1, 1, 1, 1);
  if (character) {
    for (float* v : {character->inputVelocity, character->extraVelocity}) {
      v[0] = v[1] = v[2] = 0.0f;
      v[3] = 1.0f;
    }
  }
}

void CPropGiantSnivvetEnemy::Update() {
  CPropCharacter::Update();
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  // With a world present, the states run only while this bit is set in its mask; without a world
  // they run as well. The character's own update above is not held back.
  if (w && !(w->m_unActiveMask & kEnemyHoldBit)) return;
  stateSystem.Update();
}

void CPropGiantSnivvetEnemy::PostUpdate() {
  // The velocity is copied before the character's PostUpdate, so the body gets the value from
  // before that call. Times 60 turns per 60th into per second: 20 becomes 1200. Without a moving
  // transform v stays zero and the body is stopped.
  float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (const float* velocity = Velocity())
    for (int k = 0; k < 3; ++k) v[k] = velocity[k] * 60.0f;
  CPropCharacter::PostUpdate();
  if (stateSystem.pendingState) {
    // The old state is remembered before the change because the log line names both.
    Util_CState* from = stateSystem.currentState;
    stateSystem.ApplyPendingState();
    bkPrintf("%s: 0x%08X %s -> %s\n", LogName(), nameCrc, from && from->name ? from->name : "none",
             stateSystem.currentState && stateSystem.currentState->name ? stateSystem.currentState->name : "?");
  }
  if (*bodyHandle) bcBodySetVelocity(*bodyHandle, v, BBODYAXES_WORLD);
}

int CPropGiantSnivvetEnemy::UserFunction1(void* cursor) {
  CPropCharacter::UserFunction1(cursor);
  SaveGraphicStatus(cursor);
  return 0;
}

int CPropGiantSnivvetEnemy::UserFunction2(void* cursor) {
  CPropCharacter::UserFunction2(cursor);
  LoadGraphicStatus(cursor);
  return 0;
}

float* CPropGiantSnivvetEnemy::Velocity() const {
  // The flag is what makes the cast valid, so it is tested first. The pointer leads into the
  // transform itself: writing through it changes the node's motion, and callers must check for
  // null.
  return currentTransform && (currentTransform->flags & FTRANSFORM_MOVING)
             ? static_cast<CFMovingTransform*>(currentTransform)->motion[0]
             : nullptr;
}

CFTransform* CPropGiantSnivvetEnemy::NextTransform() const { return nextTransform ? nextTransform : currentTransform; }

void CPropGiantSnivvetEnemy::Face(const float* dir, float share) {
  CFTransform* next = NextTransform();
  // A target straight above or below gives no way to turn.
  if (!next || !currentTransform || (dir[0] == 0.0f && dir[2] == 0.0f)) return;
  float q[4], turned[4];
  bmVanillaDirectionToQuat(q, dir, 0.0f);
  // Eases from the current rotation but writes to the next transform, so a share of 0.1 covers a
  // tenth of the remaining turn at each call. The blend shortens the quaternion, hence the
  // normalising after it.
  bmVanillaQuatLerp(turned, currentTransform->rotation, q, share);
  bmVanillaQuatNorm(next->rotation, turned);
  next->flags |= FTRANSFORM_CHANGED;
}

void CPropGiantSnivvetEnemy::BlowUp(uint32_t effect) {
  const float* at = currentTransform ? currentTransform->position : nullptr;
  // The pools are tried in order and the loop ends at the first that starts the effect, so it
  // plays once. If none takes it, the machine still disappears.
  for (CEffectPoolManager* pools : g_globalData.m_apxEffectPoolManagers)
    if (pools && pools->StartEffectByCRC(effect, at, nullptr, nullptr, 0, 0, 0, 0)) break;
  ExcludeFromSimulation(1);
  ShowNode(0);
  // This is a virtual call: for the helicopter it also ends the rotor loop.
  EnableNode(0);
  bkPrintf("%s: 0x%08X explodes\n", LogName(), nameCrc);
}

CPropGiantSnivvetEnemy* gGiantSnivvetEnemyOf(CFWorldNode* node) {
  if (!node) return nullptr;
  // The type is told by the factory registered for the node's class name. Both factories listed
  // here build classes derived from the base, which makes the static cast valid; a new machine has
  // to be added to this test.
  const TFNodeFactory f = fFindRegisteredNodeFactory(node->classNameCrc);
  return f == NodeFactory_CPropGiantSnivvetHelicopter || f == NodeFactory_CPropGiantSnivvetVehicleEnemy
             ? static_cast<CPropGiantSnivvetEnemy*>(node)
             : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The helicopter.

CPropGiantSnivvetHelicopter::CPropGiantSnivvetHelicopter() = default;

CPropGiantSnivvetHelicopter::~CPropGiantSnivvetHelicopter() { StopRotor(); }

void CPropGiantSnivvetHelicopter::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGiantSnivvetEnemy::PostLoadFixup(world, pass);
  const TECGiantSnivvetHelicopterParameters* s = fGiantSnivvetHelicopterSettings(CFWorldNode::entityClass);
  // The class settings are copied on the first pass because the last pass draws the hover distance
  // from them. Without settings the ranges keep their defaults of 0.
  if (pass == fFirstFixupPassNumber && s) {
    activationRange = s->engageRange;
    hoverDistanceMin = s->hoverDistanceMin;
    hoverDistanceMax = s->hoverDistanceMax;
  }
  if (pass != fLastFixupPassNumber) return;
  Approach.Setup("Approach", &stateSystem);
  Idle.Setup("Idle", &stateSystem);
  Hover.Setup("Hover", &stateSystem);
  Explode.Setup("Explode", &stateSystem);
  Takeoff.Setup("Takeoff", &stateSystem);
  takeoffPending = s && s->startsLanded ? 1 : 0;
  stateSystem.ChangeToState(&Idle);
  // Picks a point between the two distances: with 1000 and 3000, a draw of 0 gives 1000 and a draw
  // of 32767 gives 3000.
  hoverDistance = hoverDistanceMin + (hoverDistanceMax - hoverDistanceMin) * (float(bkRandomDraw()) / 32767.0f);
  explosionEffect = crc("helicopter explo");
}

void CPropGiantSnivvetHelicopter::Update() {
  CPropGiantSnivvetEnemy::Update();
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (player && player->currentTransform && currentTransform) {
    hoverHeight = player->currentTransform->position[1] + GIANTENEMY_HOVER_HEIGHT;
    // Positive when the helicopter is too low. With the player at height 100 the hover height is
    // 2050, so a helicopter at 2000 has an error of 50.
    heightError = hoverHeight - currentTransform->position[1];
  }
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = w ? w->m_pxSFXManager : nullptr;
  if ((nodeFlags & FNODE_ENABLED) && sfx && currentTransform) {
    const float* listener = bSoundListenerPosition;
    float d2 = 0.0f;
    for (int k = 0; k < 3; ++k) d2 += (currentTransform->position[k] - listener[k]) * (currentTransform->position[k] - listener[k]);
    // Squared distances are compared, which saves the square root.
    if (d2 < GIANTENEMY_ROTOR_RANGE * GIANTENEMY_ROTOR_RANGE) {
      if (!rotorSound)
        rotorSound = sfx->PlayPositionalRangeSound(crc("s_heli_loop.wav"), 255, 1, kRotorNear, GIANTENEMY_ROTOR_RANGE,
                                                   currentTransform, currentTransform->position, 1, 0, 0,
                                                   0xFFFFFFFFu, 0.0f);
      else if (!sfx->IsSoundHandlePlaying(rotorSound))
        rotorSound = 0;  // a new one starts next frame
    } else {
      StopRotor();
    }
  }
  if (!takeoffPending) {
    // The limit bounds the climb: an error of 50 becomes 5, and a vertical velocity of 0 then goes
    // to 0.5, 0.95 and on towards 5 per 60th. While a takeoff is pending this is skipped and the
    // height is left alone.
    heightError = std::fmax(-GIANTENEMY_HEIGHT_ERROR_LIMIT, std::fmin(GIANTENEMY_HEIGHT_ERROR_LIMIT, heightError));
    if (float* v = Velocity()) v[1] = v[1] * 0.9f + heightError * 0.1f;
  }
}

void CPropGiantSnivvetHelicopter::StopRotor() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (rotorSound && w && w->m_pxSFXManager) w->m_pxSFXManager->StopSound(rotorSound);
  // Clearing the handle lets Update start a new loop later and makes a second call do nothing.
  rotorSound = 0;
}

void CPropGiantSnivvetHelicopter::EnableNode(int enable) {
  CPropGiantSnivvetEnemy::EnableNode(enable);
  if (!enable) StopRotor();
}

int CPropGiantSnivvetHelicopter::UserFunction2(void* cursor) {
  CPropGiantSnivvetEnemy::UserFunction2(cursor);
  const TECGiantSnivvetHelicopterParameters* s = fGiantSnivvetHelicopterSettings(CFWorldNode::entityClass);
  // The takeoff flag comes from the class settings, not from the record, so a helicopter that
  // starts landed has to take off again after a load.
  takeoffPending = s && s->startsLanded ? 1 : 0;
  stateSystem.lock = 0;
  stateSystem.ChangeToState(&Idle);
  if (!(nodeFlags & FNODE_ENABLED)) StopRotor();
  return 0;
}

int CPropGiantSnivvetHelicopter::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  // Once Explode is the current state, further hits do not start it again.
  if (kind == QMVHIT_BOUNCE && stateSystem.currentState != &Explode) stateSystem.ChangeToState(&Explode);
  return 0;
}

void CPropGiantSnivvetHelicopter::ExplodeAndRemove() { BlowUp(explosionEffect); }

// ---------------------------------------------------------------------------------------------------------------
// The vehicle.

CPropGiantSnivvetVehicleEnemy::CPropGiantSnivvetVehicleEnemy() = default;
CPropGiantSnivvetVehicleEnemy::~CPropGiantSnivvetVehicleEnemy() = default;

void CPropGiantSnivvetVehicleEnemy::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGiantSnivvetEnemy::PostLoadFixup(world, pass);
  const TECGiantSnivvetVehicleParameters* s = fGiantSnivvetVehicleSettings(CFWorldNode::entityClass);
  if (pass == fFirstFixupPassNumber) {
    if (s) {
      activationRange = s->engageRange;
      // The setting is per 60th and the route speed per second: 10 becomes 600.
      routeSpeed = 60.0f * s->splineSpeed;
      fireInterval = s->movingShotInterval;
      aimsWithTurret = shootsWhileMoving = int32_t(s->hasRocketLauncher);
    }
    splineManager = nullptr;
    if (CFWorldNode* first = firstChild) {
      CFWorldNode* n = first;
      // The children are walked as a ring, so the loop ends on coming back to the first child as
      // well as on null. The first spline manager found becomes the route.
      do {
        if (isKind(n->entityClass, FENTCLASS_SPLINEMANAGER)) {
          splineManager = static_cast<CSplineManager*>(n);
          break;
        }
        n = n->nextSibling;
      } while (n && n != first);
    }
  }
  if (pass != fLastFixupPassNumber) return;
  IdleAndTrackSpline.Setup("Idle And Track", &stateSystem);
  Fire.Setup("Fire", &stateSystem);
  Explode.Setup("Explode", &stateSystem);
  stateSystem.ChangeToState(&IdleAndTrackSpline);
  if (*bodyHandle) bcBodySetPushingGroups(*bodyHandle, 1, 1, 0, 0);
  explosionEffect = crc("helicopter explo");
  pauseType = EFSimObjectPauseType(2);
}

void CPropGiantSnivvetVehicleEnemy::Update() {
  CPropGiantSnivvetEnemy::Update();
  const CFActorResource* a = ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  // Until LookUpTurret has found the node there is nothing to hold.
  if (!turretNode || !instance) return;
  // The turret keeps its aim in the world whatever the body does.
  float m[4][4], p[4], inverseAim[4] = {-turretAim[0], -turretAim[1], -turretAim[2], turretAim[3]}, local[4];
  if (turretNode->parent)
    bmGCMatMultiply44(m, instance->worldMatrix, turretNode->parent->objectMatrix);
  else
    std::memcpy(m, instance->worldMatrix, sizeof m);
  bmVanillaMatrixToQuat(p, m);
  // Multiplies the parent's rotation by the inverted aim and inverts the result below, which
  // leaves the aim with the parent's rotation taken out. A parent turned 30 degrees and an aim of
  // 90 about the same axis give the node 60.
  bmVanillaQuatMultiply(local, p, inverseAim);
  bmVanillaQuatNorm(local, local);
  const float conjugate[4] = {-local[0], -local[1], -local[2], local[3]};
  std::memcpy(turretNode->orientation, conjugate, sizeof conjugate);
}

int CPropGiantSnivvetVehicleEnemy::UserFunction1(void* cursor) {
  CPropGiantSnivvetEnemy::UserFunction1(cursor);
  // The route's record follows the vehicle's; UserFunction2 must read them in this same order.
  if (splineManager) splineManager->UserFunction1(cursor);
  return 0;
}

int CPropGiantSnivvetVehicleEnemy::UserFunction2(void* cursor) {
  CPropGiantSnivvetEnemy::UserFunction2(cursor);
  if (splineManager) {
    splineManager->UserFunction2(cursor);
    splineManager->ResetSplineTime(-1.0f);
    CFTransform* next = NextTransform();
    float position[4], orientation[4];
    splineManager->GetCurrentSplinePosition(position, orientation, nullptr);
    // The vehicle is put back on its route at the restored spline's position, turned half round
    // from the spline's orientation. Body, controller and transform velocities are then cleared,
    // so that no motion from before the load carries it off that point.
    if (next) {
      std::memcpy(next->position, position, 3 * sizeof(float));
      halfTurned(next->rotation, orientation);
      next->flags |= FTRANSFORM_CHANGED;
    }
    Teleport();
    UpdatePositionInSimulation(1, 1, -1.0f);
    if (*bodyHandle) {
      float zero[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      bcBodySetVelocity(*bodyHandle, zero, BBODYAXES_WORLD);
    }
    if (character)
      for (float* v : {character->inputVelocity, character->rawInputVelocity, character->extraVelocity}) {
        v[0] = v[1] = v[2] = 0.0f;
      }
    if (float* v = Velocity(); v && !(nodeFlags & kKeepsVelocity)) v[0] = v[1] = v[2] = 0.0f;
  }
  // The lock is cleared before the change so that one left from before the load does not outlast
  // it.
  stateSystem.lock = 0;
  stateSystem.ChangeToState(&IdleAndTrackSpline);
  return 0;
}

int CPropGiantSnivvetVehicleEnemy::Hit(EQMVHitType kind, CPropBase*, float*, float*, float) {
  const bool destroys = kind == QMVHIT_BOUNCE || kind == EQMVHitType(8) || kind == QMVHIT_CONTACT;
  if (destroys && stateSystem.currentState != &Explode) stateSystem.ChangeToState(&Explode);
  return 0;
}

void CPropGiantSnivvetVehicleEnemy::ExplodeAndRemove() { BlowUp(explosionEffect); }

bool CPropGiantSnivvetVehicleEnemy::LookUpTurret() {
  if (turretNode) return true;
  const CFActorResource* a = ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  turretNode = instance ? baFindNodeByCRC(instance->nodes, crc("rocket_base")) : nullptr;
  // A successful search is kept, a failed one is repeated at the next call. Clearing both flags
  // turns off turret aiming and shooting on the move for a vehicle without the node.
  if (!turretNode) aimsWithTurret = shootsWhileMoving = 0;
  return turretNode != nullptr;
}

bool CPropGiantSnivvetVehicleEnemy::AimTurret() {
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (!player || !player->currentTransform || !currentTransform) return false;
  // The direction runs from the player to the vehicle, with height left out so that the turret
  // only turns level. A vehicle at x 300, z 400 from the player gives a length of 500 and the
  // direction (0.6, 0, 0.8).
  float a[4] = {currentTransform->position[0] - player->currentTransform->position[0], 0.0f,
                currentTransform->position[2] - player->currentTransform->position[2], 1.0f};
  const float l = std::sqrt(a[0] * a[0] + a[2] * a[2]);
  // Directly above or below the player there is no level direction, and the division would be by
  // zero.
  if (l <= 0.0f) return false;
  a[0] /= l, a[2] /= l;
  const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
  float q[4], eased[4];
  bmVanillaDirectionToQuat(q, a, up);
  // The share grows with the frame time: 4 percent for one 60th, 8 for two. The cap at 1 keeps a
  // long frame from turning past the target.
  bmVanillaQuatLerp(eased, turretAim, q, std::fmin(1.0f, 0.04f * CFSystem::deltaT60ths));
  bmVanillaQuatNorm(turretAim, eased);
  // The dot product is the cosine of half the angle between the rotations, so 0.99 accepts an aim
  // within about 16 degrees.
  return bmVanillaQuatDot(turretAim, q) >= 0.99f;
}

void CPropGiantSnivvetVehicleEnemy::PlayActorAnim(const char* name) {
  if (auto* a = dynamic_cast<CFAnimatingActorResource*>(ActorResource()))
    a->PlayAnimOfType(crc(name), FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, -1, 0.12f, 1.0f, 0.0f, nullptr);
}

bool CPropGiantSnivvetVehicleEnemy::ActorAnimPlaying(const char* name) {
  auto* a = dynamic_cast<CFAnimatingActorResource*>(ActorResource());
  // Without an animating resource this is false, so ShootingStep is then paced by its timer alone.
  return a && a->IsAnimPlaying(crc(name));
}

void CPropGiantSnivvetVehicleEnemy::ShootingStep(bool (CPropGiantSnivvetVehicleEnemy::*aim)(), bool onTarget) {
  // The timer stands still while the clip plays, so shots are at least the clip's length plus
  // fireInterval apart: a clip of 1 second and an interval of 4 give 5.
  if (ActorAnimPlaying("shoot")) return;
  // The timer also runs while off target and may fall below 0; the shot then comes as soon as the
  // aim is right.
  fireTimer -= CFSystem::deltaTSeconds;
  // When an aim function is given, its result replaces the caller's onTarget.
  if (aim) onTarget = (this->*aim)();
  if (!onTarget) {
    PlayActorAnim("breathe");
  } else if (fireTimer <= 0.0f) {
    PlayActorAnim("shoot");
    fireTimer = fireInterval;
    bkPrintf("%s: 0x%08X shoots\n", LogName(), nameCrc);
  }
}

CFWorldNode* NodeFactory_CPropGiantSnivvetHelicopter() { return gNodeFactory<CPropGiantSnivvetHelicopter>(); }
CFWorldNode* NodeFactory_CPropGiantSnivvetVehicleEnemy() { return gNodeFactory<CPropGiantSnivvetVehicleEnemy>(); }
