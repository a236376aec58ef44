/*
 * Drives flying enemies through states that reset themselves in GainFocus and then steer their
 * owner each frame in Update. The hover enemy's states hand over in a fixed chain, from InitAttack
 * to MatchSpeed to Charge, each asking the owner's state system for the next. TrackSpline and
 * Death request no change themselves. The states move the enemy through its next transform, its
 * velocity or its simulation body, and count their timers down or up by the frame's seconds.
 */
#include "game/enemies/CFlyingEnemyStates.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "framework/CFAnimatingActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/enemies/CPropFlyingEnemy.h"
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"
#include "game/props/CPropProjectile.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "world/CFSplineTransform.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kFallAcceleration = 20.0f;  // per second, each second
constexpr float kChargeKeep = 0.9f;
constexpr float kChargeGain = 3.0f;  // so the speed approaches 30 a 60th

void copy4(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }

// An enemy without an actor counts as finished, so the death sequence does not wait for an
// animation that cannot play.
bool animFinished(CPropFlyingEnemy* e, const char* name) {
  CFAnimatingActorResource* actor = e->AnimatingActor();
  return !actor || !actor->IsAnimPlaying(bkStringCRC(name, 0));
}
}  // namespace

// The cast is unchecked: these states may only be set up in a system whose owner is a flying
// enemy.
void CFlyingEnemyState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  Util_CState::Setup(stateName, stateSystem);
  owner = stateSystem ? static_cast<CPropFlyingEnemy*>(stateSystem->owner) : nullptr;
}

// Derived states call this first. The player is read once per entry and may be null, so each use
// tests it.
void CFlyingEnemyState::GainFocus() {
  flightNode = CPropFlyingEnemy::CurrentFlightNode();
  player = g_globalData.m_apxPlayers[0];
}

// ---------------------------------------------------------------------------------------------------------------

void CFlyingStateTrackSpline::GainFocus() {
  CFlyingEnemyState::GainFocus();
  splineTime = 0.0f;
  // Starts at a full interval, so the first shot comes one interval after the state begins.
  fireTimer = static_cast<CPropFlyingSplineEnemy*>(owner)->fireInterval;
}

void CFlyingStateTrackSpline::Update() {
  auto* e = static_cast<CPropFlyingSplineEnemy*>(owner);
  CFSplineTransform* t = e->splineTransform;
  if (!t || !e->currentTransform) return;
  const float dt = CFSystem::deltaTSeconds;
  splineTime += dt * e->splineSpeed;
  t->Evaluate(splineTime);
  float chosen[4];
  copy4(chosen, t->rotation);
  e->Bank(chosen);
  copy4(t->rotation, chosen);
  float halfTurn[4], turned[4];
  // Bank works on the spline's own orientation; the half turn about Y is combined in afterwards,
  // only for the orientation the enemy turns towards.
  bmVanillaQuatYRotation(halfTurn, kPi);
  bmVanillaQuatMultiply(turned, halfTurn, chosen);
  e->TurnTowards(turned);
  const float* at = e->currentTransform->position;
  if (float* v = e->Velocity())
    for (int k = 0; k < 3; ++k) v[k] = (t->position[k] - at[k]) * 0.01666666753590107f;
  // An interval of zero or less, or one that is not a number, means this enemy does not shoot.
  if (!(e->fireInterval > 0.0f)) return;
  fireTimer -= dt;
  if (fireTimer > 0.0f) return;
  const CFWorldNode* p = player && player->currentTransform ? player : nullptr;
  if (!p) return;
  float d[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (int k = 0; k < 3; ++k) d[k] = p->currentTransform->position[k] - at[k];
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // With the player on the enemy there is no direction to shoot along: the shot waits for a frame that has one.
  if (!(length > 1e-3f) || !std::isfinite(length)) return;
  // Reset only once there is a player and a direction. Until then the timer stays expired, and the
  // shot goes off on the first frame that has both.
  fireTimer = e->fireInterval;
  for (int k = 0; k < 3; ++k) d[k] /= length;
  float from[4] = {at[0] + FLYING_SHOT_LEAD * d[0], at[1] + FLYING_SHOT_LEAD * d[1], at[2] + FLYING_SHOT_LEAD * d[2],
                   1.0f};
  float facing[4];
  bmVanillaDirectionToQuat(facing, d, 0.0f);
  e->Shoot(from, facing);
}

// ---------------------------------------------------------------------------------------------------------------

void CFlyingStateInitAttack::GainFocus() {
  CFlyingEnemyState::GainFocus();
  auto* e = static_cast<CPropFlyingHoverEnemy*>(owner);
  phase = 0;
  copy4(startOrientation, e->homeOrientation);
  // Puts the enemy back at its home with no spin left over, so the state can be entered again
  // after an earlier attack.
  e->TeleportToPoint(e->homePosition, e->homeOrientation, nullptr);
  e->Settle();
  if (*e->bodyHandle) (*e->bodyHandle)->flags |= FLYING_BODY_HELD;
  e->swoopProgress = 0.0f;
  if (e->body) {
    float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bcBodySetAngularVelocity(e->body, none, BBODYAXES_WORLD);
  }
  e->ShowNode(1);
  e->EnableNode(1);
  // A full interval already counted makes the first Update look at once; the largest float makes
  // that first look count as an approach.
  pickTimer = FLYING_PICK_INTERVAL;
  bestDistance = FLT_MAX;
  e->ExcludeFromSimulation(0);
}

// Phase 0 measures, every half second, how far the path point lies from the waiting enemy. The
// first look that is farther than the best shows that the closest moment has passed: after 900,
// 700 and 650, a look of 720 starts the swoop. Phase 1 then flies to the intercept point.
void CFlyingStateInitAttack::Update() {
  auto* e = static_cast<CPropFlyingHoverEnemy*>(owner);
  if (!e->currentTransform) return;
  const float dt = CFSystem::deltaTSeconds;
  if (phase == 0) {
    pickTimer += dt;
    if (pickTimer < FLYING_PICK_INTERVAL) return;
    pickTimer = 0.0f;
    // The timer is already reset, so a failed lookup is tried again half a second later.
    if (!e->PathPoint(e->approachLead, targetPoint, pathOrientation)) return;
    const float* at = e->currentTransform->position;
    const float d[3] = {targetPoint[0] - at[0], targetPoint[1] - at[1], targetPoint[2] - at[2]};
    const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (distance > bestDistance) {
      phase = 1;
      e->nodeFlags |= FNODE_SHOWN;
      float* last = e->lastEuler;
      bmVanillaQuatToEulerXYZ(e->currentTransform->rotation, &last[0], &last[1], &last[2]);
      bkPrintf("CPropFlyingHoverEnemy: 0x%08X swoops, closest %g\n", e->nameCrc, double(bestDistance));
    } else {
      bestDistance = distance;
    }
    return;
  }
  e->swoopProgress += dt;
  const float u = e->swoopProgress / e->swoopDuration;
  if (u >= 1.0f) {
    e->stateSystem.ChangeToState(&e->MatchSpeed);
  } else if (e->PathPoint(e->interceptLead, targetPoint, pathOrientation)) {
    CFTransform* next = e->NextTransform();
    // Interpolates from home to a target looked up anew each frame, so the enemy closes on the
    // point even while it moves. With a duration of 2 seconds, 0.5 seconds in gives u = 0.25, a
    // quarter of the way.
    for (int k = 0; k < 3; ++k) next->position[k] = e->homePosition[k] + (targetPoint[k] - e->homePosition[k]) * u;
    next->flags |= FTRANSFORM_CHANGED;
  }
  float chosen[4];
  copy4(chosen, pathOrientation);
  e->Bank(chosen);
  e->TurnTowards(chosen);
}

// ---------------------------------------------------------------------------------------------------------------

void CFlyingStateMatchSpeed::GainFocus() {
  CFlyingEnemyState::GainFocus();
  auto* e = static_cast<CPropFlyingHoverEnemy*>(owner);
  // Keeping pace lasts as long as the swoop did, as both use the same duration.
  durationTimer = e->swoopDuration;
  shoots = e->shoots;
  if (shoots) fireTimer = e->FireInterval();
}

void CFlyingStateMatchSpeed::Update() {
  auto* e = static_cast<CPropFlyingHoverEnemy*>(owner);
  if (!e->currentTransform) return;
  const float dt = CFSystem::deltaTSeconds;
  float at[4], q[4];
  if (e->PathPoint(e->interceptLead, at, q)) {
    const float* next = e->NextTransform()->position;
    if (float* v = e->Velocity()) {
      // Moves the velocity halfway to the remaining gap, which smooths the motion: with a steady
      // gap of 10 it goes 0, 5, 7.5.
      for (int k = 0; k < 3; ++k) v[k] += ((at[k] - next[k]) - v[k]) * 0.5f;
      e->SetBodyVelocity(v);
    }
    e->Bank(q);
    e->TurnTowards(q);
  }
  durationTimer -= dt;
  // The rest of Update still runs, so a shot that is due can leave on the same frame as the
  // change.
  if (durationTimer <= 0.0f) e->stateSystem.ChangeToState(&e->Charge);
  if (!shoots) return;
  fireTimer -= dt;
  if (fireTimer > 0.0f) return;
  fireTimer = e->FireInterval();
  float orientation[4];
  copy4(orientation, e->currentTransform->rotation);
  CPropProjectile* shot = e->Shoot(e->currentTransform->position, orientation);
  const TECFlyingEnemyParameters* s = e->FlyingSettings();
  // Without aimShots, or without a player, the shot keeps the flight Shoot gave it.
  if (!shot || !s || !s->aimShots || !player || !player->currentTransform || !shot->currentTransform) return;
  const float* p = player->currentTransform->position;
  const float* from = shot->currentTransform->position;
  const float d[3] = {p[0] - from[0], p[1] - from[1], p[2] - from[2]};
  const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  float forward[4];
  bmVanillaQuatToForwardVector(forward, player->currentTransform->rotation);
  float aim[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Shifts the aim against the player's forward vector in proportion to distance: at 1000 away, an
  // aimLead of 0.1 and forward (0, 0, 1) put the aim 100 lower in z than the player.
  for (int k = 0; k < 3; ++k) aim[k] = p[k] - forward[k] * s->aimLead * distance;
  shot->FireAtPosition(aim);
}

// ---------------------------------------------------------------------------------------------------------------

void CFlyingStateCharge::GainFocus() {
  CFlyingEnemyState::GainFocus();
  speed = 0.0f;
  // Taken once on entry, so the charge runs straight and does not follow the player.
  if (owner->currentTransform) bmVanillaQuatToForwardVector(direction, owner->currentTransform->rotation);
  timer = FLYING_CHARGE_TIME;
}

void CFlyingStateCharge::Update() {
  // Applied once per update, whatever the frame time. From 0 the speed runs 3, 5.7, 8.13 and so
  // on; the factor 60 below turns it into units per second, with 1800 as the limit.
  speed = speed * kChargeKeep + kChargeGain;
  for (int k = 0; k < 3; ++k) velocity[k] = direction[k] * speed * 60.0f;
  if (owner->body) bcBodySetVelocity(owner->body, velocity, BBODYAXES_WORLD);
  timer -= CFSystem::deltaTSeconds;
  if (timer > 0.0f) return;
  owner->ShowNode(0);
  owner->EnableNode(0);
}

// ---------------------------------------------------------------------------------------------------------------

void CFlyingStateDeath::GainFocus() {
  CFlyingEnemyState::GainFocus();
  timer = 0.0f;
  fallSpeed = 0.0f;
  // Clears the flight velocity so that the fall in Update is not added to it.
  if (float* v = owner->Velocity()) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
  if (owner->body) {
    float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bcBodySetAngularVelocity(owner->body, none, BBODYAXES_WORLD);
  }
  deadAnimation = 0;
  owner->PlayAnim("death", 0);
  // Update moves the transform itself from here on. InitAttack's GainFocus puts the enemy back
  // into the simulation.
  owner->ExcludeFromSimulation(1);
  owner->StopAttackSound();
}

void CFlyingStateDeath::Update() {
  const float dt = CFSystem::deltaTSeconds;
  timer += dt;
  fallSpeed -= kFallAcceleration * dt;
  if (CFTransform* next = owner->NextTransform()) {
    // The fall speed is in units per frame and is added without the frame time. At 60 updates a
    // second it grows by a third each frame, reaching 20 after one second, by when the enemy has
    // dropped about 610.
    next->position[1] += fallSpeed;
    next->flags |= FTRANSFORM_CHANGED;
  }
  if (timer > FLYING_DEATH_TIME) {
    owner->PlayAnim("breathe", 1);
    owner->Shutdown();
    // Leaving here keeps the check below from starting "dead" over the animation just set.
    return;
  }
  // The flag makes the switch to "dead" happen once; otherwise it would restart on every later
  // frame.
  if (!deadAnimation && animFinished(owner, "death")) {
    deadAnimation = 1;
    owner->PlayAnim("dead", 1);
  }
}
