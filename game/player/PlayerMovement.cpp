// The ground movement every on-foot state runs each frame: turning towards
// the target facing, the drive along it (in the ground's plane on slopes),
// the limited change of the planar velocity, the ride on a platform (its
// velocity taken at once, the rider kept upright, boarding and the ride
// logged), and the movement class; the push off a slope's edge as the player
// leaves the ground.
#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/PowLookUpTables.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPlatformManager.h"
#include "game/props/CPropPlatform.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/nodes/player_controls.h"

namespace {
constexpr int32_t kRideLogFrames = 10;
constexpr float kHalfPi = 1.5707963f;
constexpr float kQuarterPi = 0.78539816f;
}  // namespace

// Boarding, every half second of the ride and leaving, with the player's place and the platform's while it
// carries the player.
void CPropMainCharacter::logRide(int32_t was, const CPropPlatform* platform) {
  const CFTransform* t = currentTransform;
  const CFTransform* p = platform ? platform->currentTransform : nullptr;
  if (!t) return;
  if (was && !platform) {
    bkPrintf("CPropMainCharacter: leaves platform 0x%08X at (%.1f, %.1f, %.1f)\n", riddenPlatform, t->position[0],
             t->position[1], t->position[2]);
    return;
  }
  if (!p) return;
  const char* what = !was ? "boards" : ++platformFrames % kRideLogFrames == 0 ? "rides" : nullptr;
  if (!was) platformFrames = 0, riddenPlatform = platform->nameCrc;
  if (!what) return;
  bkPrintf("CPropMainCharacter: %s platform 0x%08X at (%.1f, %.1f, %.1f) facing (%.3f, %.3f, %.3f, %.3f), platform at "
           "(%.1f, %.1f, %.1f)\n",
           what, platform->nameCrc, t->position[0], t->position[1], t->position[2], t->rotation[0], t->rotation[1],
           t->rotation[2], t->rotation[3], p->position[0], p->position[1], p->position[2]);
}

// The platform slides under the body's sphere, whose contact spins it: the spin, taken into the node, would
// tip the player (and the camera behind it) over and swing the sphere's offset up. A rider keeps only its yaw.
void CPropMainCharacter::keepUpright() {
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  if (next) {
    float yaw = 0.0f;
    bmVanillaQuatToEulerZXY(next->rotation, nullptr, &yaw, nullptr);
    bmVanillaQuatYRotation(next->rotation, yaw);
    next->flags |= FTRANSFORM_CHANGED;
  }
  if (_TBBody* b = *bodyHandle) {
    float still[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bcBodySetAngularVelocity(b, still, BBODYAXES_WORLD);
  }
}

void CPropMainCharacter::faceAlongSpline(CFTransform* next) {
  // Side-on the player turns with the spline, not the stick: along it on side 1, back along it on side -1 (and
  // on no side yet, while the travel runs forward).
  CSplineManager* m = splineTravel.manager;
  float q[4];
  m->GetCurrentSplinePosition(splineTravel.splinePosition, q, nullptr);
  if (splineSide == -1 || (splineSide != 1 && m->FollowedSpline()->forward)) {
    float half[4], turned[4];
    bmVanillaQuatYRotation(half, 3.14159265f);
    bmVanillaQuatMultiply(turned, half, q);
    std::memcpy(q, turned, sizeof q);
  }
  float d[4];
  bmVanillaQuatToDirection(d, q, nullptr);
  d[1] = 0.0f;
  const float l = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  if (!(l > 0.0f)) return;
  d[0] /= l;
  d[2] /= l;
  float target[4], blended[4];
  bmVanillaDirectionToQuat(target, d, 0.0f);
  const float t = CFSystem::deltaT60ths;
  const float k = 1.0f - (t < 2.05f ? PowLookUp(0.8f, t) : std::pow(0.8f, t));
  bmVanillaQuatSlerp(blended, next->rotation, target, k);
  bmVanillaQuatNorm(next->rotation, blended);
  next->flags |= FTRANSFORM_CHANGED;
}

void CPropMainCharacter::CommonMovement() {
  if (tuning.forceStrafe) movementFlags |= MOVEFLAG_STRAFE;
  const bool grounded = Grounded();
  if (grounded) {
    states.Jump.firstJumpAllowed = 1;
    states.Jump.secondJumpAllowed = 1;
  } else {
    timeInAir += CFSystem::deltaTSeconds;
  }
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  const float fullSpeed = tuning.fullSpeed;
  if (stickMagnitude > 0.0f && next && gameType != MAINCHARACTER_SPLINE_TRAVEL) {
    float rate = tuning.turnRate;
    if (movementFlags & MOVEFLAG_SLOW_TURN) rate /= turnDivisor;
    if (movementFlags & MOVEFLAG_STRAFE) {
      rate *= tuning.strafeTurnScale;
      if (!(movementFlags & MOVEFLAG_FULL_DRIVE)) {
        const float planarSpeed =
            std::sqrt(planarVelocity[0] * planarVelocity[0] + planarVelocity[2] * planarVelocity[2]);
        rate += tuning.strafeTurnBonus * (1.0f - planarSpeed / fullSpeed);
      }
    }
    float key[10];
    std::memcpy(key, next->rotation, 4 * sizeof(float));
    std::memcpy(key + 4, targetFacing, 4 * sizeof(float));
    key[8] = rate;
    key[9] = CFSystem::deltaT60ths;
    float turned[5];  // the orientation and the rate kept within 0-1
    if (!turnMemo.Find(key, turned)) {
      turned[4] = std::fmin(std::fmax(rate, 0.0f), 1.0f);
      float q[4];
      bmVanillaQuatSlerp(q, key, key + 4, std::fmin(turned[4] * key[9], 1.0f));
      bmVanillaQuatNorm(turned, q);
      turnMemo.Keep(key, turned);
    }
    std::memcpy(next->rotation, turned, 4 * sizeof(float));
    lastTurnRate = turned[4];
    next->flags |= FTRANSFORM_CHANGED;
  }
  if (gameType == MAINCHARACTER_SPLINE_TRAVEL && next && splineTravel.manager) faceAlongSpline(next);
  float w = 0.0f;
  if (movementFlags & MOVEFLAG_FULL_DRIVE)
    w = 1.0f;
  else if ((movementFlags & MOVEFLAG_ENABLED) && stickMagnitude > 0.0f)
    w = stickMagnitude;
  float target[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if ((movementFlags & MOVEFLAG_ENABLED) && w != 0.0f) {
    const float* facing = (movementFlags & MOVEFLAG_STRAFE) && next ? next->rotation : targetFacing;
    const float key[7] = {facing[0], facing[1], facing[2], facing[3], w, fullSpeed, speedMultiplier};
    if (!driveMemo.Find(key, target)) {
      float d[4];
      fPlayerForward(d, facing, 1.0f);
      const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      const float scale = l > 0.0f ? w * fullSpeed * speedMultiplier / l : 0.0f;
      target[0] = -d[0] * scale;
      target[1] = d[1] * scale;
      target[2] = -d[2] * scale;
      driveMemo.Keep(key, target);
    }
    const CMainCharacterState* s = static_cast<CMainCharacterState*>(stateSystem.currentState);
    float normal[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    if (grounded && (s == &states.Move || s == &states.Sprint) && OnGround(nullptr, normal) &&
        normal[1] > 1.0f - (*bodyHandle ? (*bodyHandle)->verticalTolerance : 0.0f)) {  // the body's slope value
      const float along = target[0] * normal[0] + target[1] * normal[1] + target[2] * normal[2];
      for (int k = 0; k < 3; ++k) target[k] -= along * normal[k];
    }
  } else if ((movementFlags & MOVEFLAG_KEEP_VERTICAL) && currentTransform &&
             (currentTransform->flags & FTRANSFORM_MOVING)) {
    target[1] = static_cast<CFMovingTransform*>(currentTransform)->motion[0][1];
  }
  float change[3];
  for (int k = 0; k < 3; ++k) change[k] = target[k] - planarVelocity[k];
  float scale = 1.0f;
  if (movementFlags & MOVEFLAG_FULL_DRIVE)
    scale = tuning.fullDriveAccelScale;
  else if (stateSystem.currentState == &states.Jump)
    scale = tuning.jumpAccelScale;
  const float limit = tuning.maxPlanarChange * scale;
  // A velocity that has reached its target changes by nothing: the root of 0 is 0.
  const float changeSquared = change[0] * change[0] + change[2] * change[2];
  const float changeXZ = changeSquared == 0.0f ? 0.0f : std::sqrt(changeSquared);
  if (!onPlatform && changeXZ > limit) {
    change[0] *= limit / changeXZ;
    change[2] *= limit / changeXZ;
  }
  for (int k = 0; k < 3; ++k) planarVelocity[k] += change[k];
  float input[4] = {planarVelocity[0] * 60.0f, 0.0f, planarVelocity[2] * 60.0f, 1.0f};
  // The platform under the player carries it: its velocity joins the movement.
  if (CPlatformManager* platforms = gPlatformManager()) {
    CPlatformData ride;
    const int32_t was = onPlatform;
    onPlatform = platforms->InContactWithPlatform(*bodyHandle, currentTransform, &ride, onPlatform, 1, 1);
    if (onPlatform) {
      for (int k = 0; k < 3; ++k) input[k] += ride.velocity[k] * 60.0f;
      keepUpright();
    }
    logRide(was, onPlatform ? ride.platform : nullptr);
  } else {
    onPlatform = 0;
  }
  if (gameType == MAINCHARACTER_SPLINE_TRAVEL) Update2_5D(1, input);
  // A rider's body takes the deck's velocity at once: eased in, it would lag every change of the deck's speed
  // and direction and slide across it.
  Character_SetInputVelocity(input, onPlatform);
  const float speedKey[3] = {planarVelocity[0], planarVelocity[2], fullSpeed};
  float f;
  if (!speedMemo.Find(speedKey, &f)) {
    f = std::sqrt(planarVelocity[0] * planarVelocity[0] + planarVelocity[2] * planarVelocity[2]) / fullSpeed;
    if (f > 0.0f && f < 0.1f) f = 0.1f;
    speedMemo.Keep(speedKey, &f);
  }
  moveState = f == 0.0f ? MAINCHARACTER_IDLE : f >= 0.5f ? MAINCHARACTER_RUN : MAINCHARACTER_WALK;
  if (moveState == MAINCHARACTER_RUN && (movementFlags & MOVEFLAG_NO_RUN)) moveState = MAINCHARACTER_WALK;
}

bool CPropMainCharacter::SlopePush(float* out) {
  const _TBBody* lead = *bodyHandle;
  if (!character || !lead) return false;
  TFSimObjectCharacter* ch = character;
  ch->characterFlags &= ~FSIMCHAR_RIDING;
  float up[3];
  float upLength = 0.0f, normalLength = 0.0f, dot = 0.0f;
  for (int k = 0; k < 3; ++k) {
    up[k] = lead->position[k] - ch->groundPoint[k];
    upLength += up[k] * up[k];
    normalLength += ch->groundNormal[k] * ch->groundNormal[k];
    dot += up[k] * ch->groundNormal[k];
  }
  if (upLength <= 0.0f || normalLength <= 0.0f) return false;
  const float cosine = std::fmax(-1.0f, std::fmin(1.0f, dot / std::sqrt(upLength * normalLength)));
  const float amount = std::fmin((std::acos(cosine) - kHalfPi) / kQuarterPi, 1.0f);
  if (amount <= 0.0f) return false;
  for (int k = 0; k < 3; ++k) out[k] = -amount * ch->groundNormal[k];
  out[3] = 1.0f;
  return true;
}
