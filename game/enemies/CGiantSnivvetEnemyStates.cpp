/*
 * Drives the machines that attack the player, one small state class per behaviour, each run
 * through GainFocus on entry and Update while current. Setup ties a state to the enemy that owns
 * the state system, and the shared toTarget gives the level offset, distance and direction from
 * which the states steer, aim and change over. The helicopter passes from Idle through an optional
 * Takeoff to Approach and Hover, and from Hover back to Idle when the target gets too far off. The
 * vehicle trails a moving point on its spline and ends in Fire. States steer by writing the
 * owner's velocity or its next transform, so a velocity set in one state persists until something
 * overwrites it.
 */
#include "game/enemies/CGiantSnivvetEnemyStates.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGlobalData.h"
#include "game/props/CProjectileManager.h"
#include "game/enemies/CPropGiantSnivvetEnemy.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/props/CPropProjectile.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "framework/CFAnimatingActorResource.h"
#include "kernel/crc.h"
#include "kernel/debug.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kFaceShare = 0.05f;

float* velocityOf(CPropGiantSnivvetEnemy* e) { return e ? e->Velocity() : nullptr; }
// Leaves the Y component alone, so a climb or fall under way goes on.
void stopXZ(CPropGiantSnivvetEnemy* e) {
  if (float* v = velocityOf(e)) v[0] = v[2] = 0.0f;
}
void stopAll(CPropGiantSnivvetEnemy* e) {
  if (float* v = velocityOf(e)) v[0] = v[1] = v[2] = 0.0f;
}
/// The velocity's X and Z a share of the way to the wanted ones.
void easeXZ(CPropGiantSnivvetEnemy* e, const float* wanted, float share) {
  // The share is taken per call and not scaled by frame time. From rest with 100 wanted and a
  // share of 0.1, the velocity becomes 10, then 19, then 27.1.
  if (float* v = velocityOf(e)) {
    v[0] += (wanted[0] - v[0]) * share;
    v[2] += (wanted[2] - v[2]) * share;
  }
}
// Unchecked cast: these states may be set up only for an owner that really is a helicopter.
CPropGiantSnivvetHelicopter* heli(CPropGiantSnivvetEnemy* e) { return static_cast<CPropGiantSnivvetHelicopter*>(e); }
void playLooped(CPropGiantSnivvetEnemy* e, const char* name, EFAnimLoopStyle loop, float blend) {
  e->PlayAnimOfType(bkStringCRC(name, 0), loop, FANIMIGNORE_NONE, 0, -1, blend, 1.0f, 0.0f);
}
bool playing(CPropGiantSnivvetEnemy* e, const char* name) {
  // A resource that is missing or can't animate counts as not playing, so a takeoff phase waiting
  // for an animation to end moves on instead of hanging.
  auto* a = dynamic_cast<CFAnimatingActorResource*>(e->ActorResource());
  return a && a->IsAnimPlaying(bkStringCRC(name, 0));
}
}  // namespace

void CGiantSnivvetEnemyState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  owner = stateSystem ? static_cast<CPropGiantSnivvetEnemy*>(stateSystem->owner) : nullptr;
}

void CGiantSnivvetEnemyState::GainFocus() {
  // A target already set is kept. With an empty first player slot it stays null, and toTarget then
  // answers false.
  if (!target) target = g_globalData.m_apxPlayers[0];
}

// Heights are ignored throughout. An owner at (0, 50, 0) and a target at (300, 0, 400) give d
// (300, 0, 400), dist 500 and dir (0.6, 0, 0.8). On false nothing is written, so callers must
// leave before reading the outputs.
bool CGiantSnivvetEnemyState::toTarget(float* d, float* dist, float* dir) const {
  if (!owner || !owner->currentTransform || !target || !target->currentTransform) return false;
  const float* a = owner->currentTransform->position;
  const float* b = target->currentTransform->position;
  d[0] = b[0] - a[0], d[1] = 0.0f, d[2] = b[2] - a[2], d[3] = 1.0f;
  *dist = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  // Straight above or below there is no way to face: no direction at all.
  dir[0] = *dist > 0.0f ? d[0] / *dist : 0.0f;
  dir[1] = 0.0f;
  dir[2] = *dist > 0.0f ? d[2] / *dist : 0.0f;
  dir[3] = 1.0f;
  return true;
}

// ---------------------------------------------------------------------------------------------------------------
// The helicopter's states.

void CGiantSnivvetEnemyHeliIdle::Update() {
  stopXZ(owner);
  float d[4], dist, dir[4];
  // Waking needs a distance strictly below the range, while Hover gives up strictly above it, so
  // exactly at the range neither state hands over to the other.
  if (!toTarget(d, &dist, dir) || dist * dist >= owner->activationRange * owner->activationRange) return;
  CPropGiantSnivvetHelicopter* h = heli(owner);
  // Takeoff clears takeoffPending when it completes, so later wake-ups go straight to Approach.
  // The cast gives both arms of the choice one pointer type.
  system->ChangeToState(h->takeoffPending ? static_cast<Util_CState*>(&h->Takeoff) : &h->Approach);
}

// Starts the four-step sequence afresh: a second of rumbling, the one-shot start, the climb, and
// the one-shot end.
void CGiantSnivvetEnemyHeliTakeoff::GainFocus() {
  CGiantSnivvetEnemyState::GainFocus();
  phase = 0;
  phaseTimer = 1.0f;
  playLooped(owner, "rumble", FANIMLOOP_LOOP, 0.5f);
}

void CGiantSnivvetEnemyHeliTakeoff::Update() {
  CPropGiantSnivvetHelicopter* h = heli(owner);
  stopXZ(owner);
  switch (phase) {
    case 0:
      stopAll(owner);
      phaseTimer -= CFSystem::deltaTSeconds;
      if (phaseTimer <= 0.0f) {
        phase = 1;
        playLooped(owner, "takeoff_start", FANIMLOOP_ONCE, 0.5f);
      }
      break;
    case 1:
      stopAll(owner);
      if (!playing(owner, "takeoff_start")) {
        playLooped(owner, "takeoff", FANIMLOOP_LOOP, 0.5f);
        phase = 2;
      }
      break;
    case 2:
      // Full climb speed, up for a positive error and down for a negative one, until the remaining
      // error is no larger than that speed. Without this margin the machine could overshoot and
      // swing about its height.
      if (std::fabs(h->heightError) > GIANTENEMY_CLIMB_SPEED) {
        if (float* v = owner->Velocity()) v[1] = h->heightError > 0.0f ? GIANTENEMY_CLIMB_SPEED : -GIANTENEMY_CLIMB_SPEED;
      } else {
        playLooped(owner, "takeoff_end", FANIMLOOP_ONCE, 0.5f);
        phase = 3;
      }
      break;
    default:
      // Ends the vertical speed left over from the climb, which the frame that chose this phase
      // did not clear.
      stopAll(owner);
      if (!playing(owner, "takeoff_end")) {
        // Cleared only here, so a takeoff broken off earlier is still due the next time Idle
        // wakes.
        h->takeoffPending = 0;
        system->ChangeToState(&h->Approach);
        // Neither Approach nor Hover starts an animation on entry, so this loop carries on through
        // both.
        playLooped(owner, "breathe", FANIMLOOP_LOOP, 0.5f);
      }
      break;
  }
}

// There is no range check here: once woken, the helicopter keeps closing in however far the target
// moves, until it is within hoverDistance.
void CGiantSnivvetEnemyHeliApproach::Update() {
  CPropGiantSnivvetHelicopter* h = heli(owner);
  float d[4], dist, dir[4];
  if (!toTarget(d, &dist, dir)) return;
  owner->Face(dir, kFaceShare);
  if (dist > h->hoverDistance) {
    const float wanted[4] = {dir[0] * GIANTENEMY_APPROACH_SPEED, 0.0f, dir[2] * GIANTENEMY_APPROACH_SPEED, 1.0f};
    easeXZ(owner, wanted, 0.1f);
  } else {
    // Kills the approach speed so that Hover begins its own easing from rest.
    stopAll(owner);
    system->ChangeToState(&h->Hover);
  }
}

void CGiantSnivvetEnemyHover::GainFocus() {
  CGiantSnivvetEnemyState::GainFocus();
  weaveAngle = 0.0f;
  // Starts between minus one interval and zero, so the first shot falls one to two intervals after
  // entry and helicopters arriving together don't fire in step. A draw of 16384 gives about minus
  // half an interval, hence a first shot after one and a half.
  fireTimer = -GIANTENEMY_FIRE_INTERVAL * (float(bkRandomDraw()) / 32767.0f);
}

void CGiantSnivvetEnemyHover::Update() {
  CPropGiantSnivvetHelicopter* h = heli(owner);
  float d[4], dist, dir[4];
  if (!toTarget(d, &dist, dir)) return;
  owner->Face(dir, kFaceShare);
  // Positive when too far out, which moves the machine towards the target, and negative when too
  // close, which backs it off. The clamp bounds the speed however large the error is.
  const float radial = std::fmax(-GIANTENEMY_RADIAL_LIMIT, std::fmin(GIANTENEMY_RADIAL_LIMIT, dist - h->hoverDistance));
  // The side is the direction crossed with the y axis.
  const float side[3] = {-dir[2], 0.0f, dir[0]};
  // One full swing from side to side takes two pi seconds, about 6.3. Wrapping by a whole turn
  // leaves the sine unchanged and stops the angle from growing without limit.
  weaveAngle += CFSystem::deltaTSeconds;
  if (weaveAngle > kTwoPi) weaveAngle -= kTwoPi;
  const float weave = GIANTENEMY_WEAVE * std::sin(weaveAngle);
  const float wanted[4] = {dir[0] * radial + side[0] * weave, 0.0f, dir[2] * radial + side[2] * weave, 1.0f};
  easeXZ(owner, wanted, 0.05f);
  fireTimer += CFSystem::deltaTSeconds;
  if (fireTimer >= GIANTENEMY_FIRE_INTERVAL) {
    // Restarts from zero without a random offset, so later shots are one interval apart; any
    // overshoot of the interval is dropped.
    fireTimer = 0.0f;
    const TECCharacterParameters* c = owner->CharacterSettings();
    float turned[4];
    // With w last, this quaternion is a half turn about the Y axis, so the projectile's rotation
    // is the reverse of the helicopter's own.
    const float half[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    bmVanillaQuatMultiply(turned, owner->currentTransform->rotation, half);
    bkPrintf("%s: 0x%08X fires type %d\n", owner->LogName(), owner->nameCrc, c ? int(c->projectileType) : 0);
    if (CProjectileManager* projectiles = g_globalData.m_pxProjectileManager)
      projectiles->Create(EQMVProjectileType(c ? c->projectileType : 0), target->room,
                          owner->currentTransform->position, turned, 0, 0, PROJECTILE_TARGET_NONE, nullptr);
  }
  if (dist > owner->activationRange) system->ChangeToState(&h->Idle);
}

void CGiantSnivvetEnemyExplode::GainFocus() {
  CGiantSnivvetEnemyState::GainFocus();
  if (owner) owner->stateSystem.lock = 1;
}

// Removal waits for Update, so the prop isn't taken away in the middle of the state change that
// led here.
void CGiantSnivvetEnemyExplode::Update() {
  if (owner) owner->ExplodeAndRemove();
}

// ---------------------------------------------------------------------------------------------------------------
// The vehicle's states.

void CGiantSnivvetEnemyVehicleIdleAndTrackSpline::GainFocus() {
  CGiantSnivvetEnemyState::GainFocus();
  vehicle = static_cast<CPropGiantSnivvetVehicleEnemy*>(owner);
  CSplineManager* route = vehicle ? vehicle->splineManager : nullptr;
  // A vehicle without a route skips driving and goes straight to Fire. The return matters, as
  // everything below uses the route.
  if (!route) {
    system->ChangeToState(&vehicle->Fire);
    return;
  }
  route->pollingFlags |= FPOLL_UPDATE;
  route->EnableNode(1);
  route->ResetSplineTime(-1.0f);
  // Holds the route point still until Update sees the target within range.
  route->speed = route->targetSpeed = 0.0f;
  route->GetCurrentSplinePosition(routePoint, nullptr, nullptr);
  stopXZ(owner);
}

// Within range the route point advances and the vehicle follows it; out of range both halt and
// wait.
void CGiantSnivvetEnemyVehicleIdleAndTrackSpline::Update() {
  CSplineManager* route = vehicle ? vehicle->splineManager : nullptr;
  float d[4], dist, dir[4];
  if (!route || !toTarget(d, &dist, dir)) return;
  if (dist * dist < owner->activationRange * owner->activationRange) {
    stopped = 0;
    route->speed = route->targetSpeed = vehicle->routeSpeed;
    float orientation[4];
    route->GetCurrentSplinePosition(routePoint, orientation, nullptr);
    const float half[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    bmVanillaQuatMultiply(routeOrientation, orientation, half);
    const float* at = owner->currentTransform->position;
    const float o[3] = {routePoint[0] - at[0], 0.0f, routePoint[2] - at[2]};
    const float len = std::sqrt(o[0] * o[0] + o[2] * o[2]);
    if (CFTransform* next = owner->NextTransform()) {
      float q[4];
      // Turns a tenth of the way per update. Interpolating linearly shortens the quaternion, so it
      // is normalised before it is stored.
      bmVanillaQuatLerp(q, owner->currentTransform->rotation, routeOrientation, 0.1f);
      bmVanillaQuatNorm(next->rotation, q);
      next->flags |= FTRANSFORM_CHANGED;
    }
    if (float* v = owner->Velocity()) {
      // On its route point already there is nowhere to step to.
      const float k = len > 0.0f ? 3.0f * len / 60.0f / len : 0.0f;
      // The factor works out at 0.05, so the velocity is a twentieth of the offset: a point 200
      // units away along X gives 10. The vehicle slows as it closes in and trails a moving point.
      v[0] = o[0] * k;
      v[1] = 0.0f;
      v[2] = o[2] * k;
    }
    // Both conditions are needed: the vehicle lags behind its route point, so the point can be
    // near the end of the spline while the vehicle still has ground to cover.
    if (route->time + GIANTENEMY_ROUTE_END > route->Length() && len < GIANTENEMY_ROUTE_NEAR) {
      stopXZ(owner);
      system->ChangeToState(&vehicle->Fire);
    }
    if (vehicle->shootsWhileMoving && vehicle->LookUpTurret()) ProcessMovingShots();
  } else if (!stopped) {
    stopAll(owner);
    route->speed = route->targetSpeed = 0.0f;
    stopped = 1;
  }
}

void CGiantSnivvetEnemyVehicleIdleAndTrackSpline::ProcessMovingShots() {
  vehicle->ShootingStep(&CPropGiantSnivvetVehicleEnemy::AimTurret, false);
}

void CGiantSnivvetEnemyVehicleFire::GainFocus() {
  CGiantSnivvetEnemyState::GainFocus();
  vehicle = static_cast<CPropGiantSnivvetVehicleEnemy*>(owner);
}

// Aims either with the turret or by turning the whole body. Beyond activationRange it does nothing
// but stays in this state, ready to go on when the target returns.
void CGiantSnivvetEnemyVehicleFire::Update() {
  float d[4], dist, dir[4];
  if (!vehicle || !toTarget(d, &dist, dir) || dist * dist >= owner->activationRange * owner->activationRange) return;
  if (vehicle->aimsWithTurret) {
    // Read before LookUpTurret, because afterwards a turret found this frame would look the same
    // as one known all along.
    const bool known = vehicle->turretNode != nullptr;
    if (!vehicle->LookUpTurret()) return;
    // The frame the turret is found it is not yet on target.
    vehicle->ShootingStep(known ? &CPropGiantSnivvetVehicleEnemy::AimTurret : nullptr, false);
    return;
  }
  bool onTarget = false;
  if (dist > 0.0f) {
    float q[4];
    bmVanillaDirectionToQuat(q, d, 0.0f);
    const float dot = bmVanillaQuatDot(q, owner->currentTransform->rotation);
    // Rounding can push the dot product of two unit quaternions just past 1, where acos gives no
    // number, hence the clamps. The result is half the turn between the two rotations, so the 0.1
    // limit accepts about 0.2 radians, or 11 degrees.
    const float angle = dot > 1.0f ? 0.0f : dot < -1.0f ? kPi : std::acos(dot);
    onTarget = angle < 0.1f;
    if (!onTarget)
      if (CFTransform* next = owner->NextTransform()) {
        // The step grows with the frame time, so the turning speed doesn't depend on the frame
        // rate. Turning stops once inside the tolerance.
        bmVanillaQuatSlerpAtFixedSpeed(next->rotation, owner->currentTransform->rotation, q,
                                       0.02f * CFSystem::deltaT60ths);
        next->flags |= FTRANSFORM_CHANGED;
      }
  }
  vehicle->ShootingStep(nullptr, onTarget);
}
