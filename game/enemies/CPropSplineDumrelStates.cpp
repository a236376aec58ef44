// The runner's two states: Move runs along the spline at a speed set by the
// chaser's distance; Jump turns to its landing point, throws itself there in
// the flight time and runs on from the landing point's spline time.
#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/PowLookUpTables.h"
#include "game/enemies/CPropSplineDumrelNPC.h"
#include "kernel/crc.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr int kOnce = 0;
constexpr int kLooping = 1;

uint32_t animCrc(const char* name) { return bkStringCRC(name, 0); }

// Turns the spline's facing into the character's, half a turn round the vertical axis.
void halfTurned(float* out, const float* q) {
  float halfTurn[4];
  bmVanillaQuatYRotation(halfTurn, kPi);
  bmVanillaQuatMultiply(out, q, halfTurn);
}

CFTransform* pendingOf(CPropSplineDumrelNPC* n) { return n->nextTransform ? n->nextTransform : n->currentTransform; }

// Writes into the pending transform where there is one and flags it as changed; without a
// transform nothing happens.
void writeOrientation(CPropSplineDumrelNPC* n, const float* q) {
  CFTransform* next = pendingOf(n);
  if (!next) return;
  std::memcpy(next->rotation, q, 4 * sizeof(float));
  next->flags |= FTRANSFORM_CHANGED;
}
}  // namespace

// Move.

void CPropSplineDumrelStateMove::GainFocus() {
  // The values are copied here, so a later change to the runner's distances or speeds takes effect
  // only when Move is entered again. The smoothed currentSpeed is not reset: after a jump the run
  // picks up from the speed it had before.
  npc = static_cast<CPropSplineDumrelNPC*>(system->owner);
  nearDistanceSquared = npc->nearDistance * npc->nearDistance;
  farDistanceSquared = npc->farDistance * npc->farDistance;
  farSpeed = npc->farSpeed;
  nearSpeed = npc->nearSpeed;
  firstFrame = 1;
}

float CPropSplineDumrelStateMove::PreSplineUpdate(float d2) {
  // A negative squared distance cannot occur, so it stands for having no chaser. The animation is
  // then left as it is.
  if (d2 < 0.0f) return farSpeed;
  const float band = farDistanceSquared - nearDistanceSquared;
  // An empty band (both distances equal) leaves no fraction to take: the near speed rules.
  if (d2 < nearDistanceSquared || (d2 <= farDistanceSquared && !(band > 0.0f))) {
    // The rate is set only when the sprint starts. A runner coming in from the band is already
    // sprinting and keeps the rate last set there.
    if (!npc->AnimPlaying(animCrc("sprint"))) {
      npc->PlayAnim(animCrc("sprint"), kLooping);
      npc->SetAnimRate(animSpeedBase);
    }
    return nearSpeed;
  }
  if (d2 <= farDistanceSquared) {
    // The fraction is taken between squared distances, so it is not linear in distance. With near
    // 100 and far 200, a chaser at 150 gives (40000 - 22500) / 30000 = 0.58, not 0.5. It is 0 at
    // the far edge and 1 at the near one, which makes the speed meet the values returned on either
    // side.
    const float f = (farDistanceSquared - d2) / band;
    if (!npc->AnimPlaying(animCrc("sprint"))) npc->PlayAnim(animCrc("sprint"), kLooping);
    // The rate goes from half the base to 1.35 times it. At base 500 and f = 0.58 that is 250 +
    // 248, about 498.
    npc->SetAnimRate(float(int(0.5f * animSpeedBase + 0.85f * animSpeedBase * f)));
    return farSpeed + (nearSpeed - farSpeed) * f;
  }
  if (!npc->AnimPlaying(animCrc("run"))) {
    npc->PlayAnim(animCrc("run"), kLooping);
    npc->SetAnimRate(animSpeedBase);
  }
  return farSpeed;
}

void CPropSplineDumrelStateMove::Update() {
  CPropSplineDumrelNPC* n = npc;
  // Must come before PreSplineUpdate, which takes its animation rates from animSpeedBase.
  if (firstFrame) {
    firstFrame = 0;
    n->PlayAnim(animCrc("run"), kLooping);
    animSpeedBase = DUMREL_ANIM_SPEED_BASE;
    n->SetAnimRate(animSpeedBase);
  }
  float d2 = -1.0f;
  const CFWorldNode* chaser = n->m_pxPursuer;
  if (chaser && chaser->currentTransform && n->currentTransform) {
    const float* a = n->currentTransform->position;
    const float* b = chaser->currentTransform->position;
    d2 = (a[0] - b[0]) * (a[0] - b[0]) + (a[2] - b[2]) * (a[2] - b[2]);
  }
  const float target = PreSplineUpdate(d2);
  // Each update closes a quarter of the gap, so the speed has no jumps: from 0 towards 100 it goes
  // 25, 43.75, 57.8.
  currentSpeed = 0.75f * currentSpeed + 0.25f * target;
  if (n->m_pxSplineManager) n->m_pxSplineManager->SetSpeed(currentSpeed);
  follow();
}

void CPropSplineDumrelStateMove::follow() {
  CPropSplineDumrelNPC* n = npc;
  CSplineManager* m = n->m_pxSplineManager;
  CFTransform* tracking = m ? m->trackingTransform : nullptr;
  float* v = n->Velocity();
  if (!tracking || !v || !n->currentTransform) return;
  float step[3];
  // The runner is not put on the spline but steered after the manager's tracking transform,
  // covering 0.8 of the gap per 60th.
  for (int k = 0; k < 3; ++k) step[k] = (tracking->position[k] - n->currentTransform->position[k]) * 0.8f;
  // The step is capped so a runner far off its spline does not shoot back to it. With a gap of 10
  // the step is 8; at an active speed of 3 the cap is 6 and the step is scaled by 0.75.
  const float most = 2.0f * m->ActiveSpeed();
  const float length = std::sqrt(step[0] * step[0] + step[1] * step[1] + step[2] * step[2]);
  const float scale = length > most ? (length > 0.0f ? most / length : 0.0f) : 1.0f;
  for (int k = 0; k < 3; ++k) v[k] = step[k] * scale;
  v[3] = 1.0f;
  float facing[4], turned[4];
  halfTurned(facing, tracking->rotation);
  // The weight grows with the frame time, so a longer frame makes up more of the remaining turn.
  bmVanillaQuatSlerp(turned, n->currentTransform->rotation, facing,
                     1.0f - PowLookUp(0.1f, CFSystem::deltaT60ths));
  writeOrientation(n, turned);
}

// Jump.

void CPropSplineDumrelStateJump::GainFocus() {
  npc = static_cast<CPropSplineDumrelNPC*>(system->owner);
  if (float* v = npc->Velocity()) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
  phase = DUMRELJUMP_TURNING;
  firstFrame = 1;
  descentStarted = descentPoseHeld = jumpPoseHeld = 0;
  CSplineManager* m = npc->m_pxSplineManager;
  if (m) m->SetSpeed(0.0f);
  // The manager must not move on during the flight; Land sets its time and starts it again.
  npc->RunSpline(0);
  // The end point is read only once it resolves (and there is a spline to land on); Update sends an
  // unresolved one back to Move.
  endPointRead = m && fSplinePointTime(endPoint, &endTime) ? 1 : 0;
  if (endPointRead) m->GetSplinePosition(endTime, landingPosition, nullptr, nullptr);
}

void CPropSplineDumrelStateJump::Update() {
  if (!startNode || !endPointRead) {
    if (npc->m_pxSplineManager) system->ChangeToState(&npc->Move);
    return;
  }
  // One phase runs per update, so a phase set below starts its work on the next update.
  switch (EDumrelJumpPhase(phase)) {
    case DUMRELJUMP_TURNING: PrepareUpdate(); break;
    case DUMRELJUMP_LAUNCHING: Launch(); break;
    case DUMRELJUMP_RISING: InflightUpdateAccend(); break;
    case DUMRELJUMP_FALLING: InflightUpdateDecend(); break;
    case DUMRELJUMP_LANDED: Land(); break;
    case DUMRELJUMP_NONE: break;
  }
}

void CPropSplineDumrelStateJump::PrepareUpdate() {
  CPropSplineDumrelNPC* n = npc;
  if (!n->currentTransform) return;
  if (firstFrame) {
    firstFrame = 0;
    turnTime = turnFraction = 0.0f;
    std::memcpy(startOrientation, n->currentTransform->rotation, sizeof startOrientation);
    // The present facing is the default target. When the landing point is straight above or below
    // there is no level direction, and the quarter second passes without a turn.
    std::memcpy(targetFacing, startOrientation, sizeof targetFacing);
    const float* p = n->currentTransform->position;
    const float d[4] = {landingPosition[0] - p[0], 0.0f, landingPosition[2] - p[2], 0.0f};
    // Faced as it runs: the spline's facing turned half a turn.
    if (d[0] * d[0] + d[2] * d[2] > 0.0f) {
      float look[4];
      bmVanillaDirectionToQuat(look, d, static_cast<const float*>(nullptr));
      halfTurned(targetFacing, look);
    }
  }
  // The cap makes the fraction end at exactly 1: with frames of 0.1 s the time goes 0.1, 0.2,
  // 0.25.
  turnTime = std::fmin(turnTime + CFSystem::deltaTSeconds, DUMREL_JUMP_TURN_TIME);
  turnFraction = turnTime / DUMREL_JUMP_TURN_TIME;
  float q[4];
  bmVanillaQuatSlerp(q, startOrientation, targetFacing, turnFraction);
  writeOrientation(n, q);
  if (turnFraction >= 1.0f) {
    n->PlayAnim(animCrc("jump"), kOnce);
    phase = DUMRELJUMP_LAUNCHING;
  }
}

void CPropSplineDumrelStateJump::Launch() {
  CPropSplineDumrelNPC* n = npc;
  float* v = n->Velocity();
  elapsed = 0.0f;
  // No time to fly: it is at the landing point at once.
  if (!(flightTime > 0.0f)) {
    n->TeleportToPoint(landingPosition, nullptr, nullptr);
    phase = DUMRELJUMP_LANDED;
    return;
  }
  // Without a velocity to write the phase stays, and the launch is tried again on the next update.
  if (!v || !n->currentTransform) return;
  const float* p = n->currentTransform->position;
  const float T = flightTime, g = DUMREL_JUMP_GRAVITY;
  const float d[3] = {landingPosition[0] - p[0], landingPosition[1] - p[1], landingPosition[2] - p[2]};
  v[0] = d[0] / T / 60.0f;
  // Solves dy = v*T + g*T*T/2 for the starting speed, then converts it to 60ths. For a level jump
  // of 0.5 s that is (0 + 500) / 0.5 = 1000 units per second, or 16.7 per 60th.
  v[1] = (d[1] - 0.5f * g * T * T) / T / 60.0f;
  v[2] = d[2] / T / 60.0f;
  v[3] = 1.0f;
  phase = DUMRELJUMP_RISING;
}

void CPropSplineDumrelStateJump::fall() {
  if (float* v = npc->Velocity()) v[1] += DUMREL_JUMP_GRAVITY * CFSystem::deltaTSeconds / 60.0f;
  elapsed += CFSystem::deltaTSeconds;
}

void CPropSplineDumrelStateJump::InflightUpdateAccend() {
  CPropSplineDumrelNPC* n = npc;
  fall();
  const float* v = n->Velocity();
  // A steep drop can begin with a downward speed: 100 down in 0.1 s gives (-100 + 20) / 0.1 =
  // -800, so the first update goes straight on to falling.
  if (v && v[1] >= 0.0f) {
    // The animation ran out before the top of the arc, so it is started again at rate 0 and held
    // as a still pose. The flag makes this happen once.
    if (!jumpPoseHeld && !n->AnimPlaying(animCrc("jump"))) {
      n->PlayAnim(animCrc("jump"), kOnce);
      n->SetAnimRate(0.0f);
      n->SetAnimFrame(animCrc("jump"), 1.0f);
      jumpPoseHeld = 1;
    }
    return;
  }
  phase = DUMRELJUMP_FALLING;
  // A held pose means the jump animation is over and the descent can start now. Otherwise it is
  // left to finish, and the falling phase starts the descent after it.
  descentStarted = jumpPoseHeld;
  if (descentStarted) {
    n->PlayAnim(animCrc("decend"), kOnce);
    n->SetAnimRate(DUMREL_ANIM_SPEED_BASE);
  }
}

void CPropSplineDumrelStateJump::InflightUpdateDecend() {
  CPropSplineDumrelNPC* n = npc;
  fall();
  if (!descentStarted) {
    if (!n->AnimPlaying(animCrc("jump")) && !n->AnimPlaying(animCrc("decend"))) {
      n->PlayAnim(animCrc("decend"), kOnce);
      n->SetAnimRate(DUMREL_ANIM_SPEED_BASE);
      descentStarted = 1;
    }
  } else if (!descentPoseHeld && !n->AnimPlaying(animCrc("decend"))) {
    n->PlayAnim(animCrc("decend"), kOnce);
    n->SetAnimRate(0.0f);
    n->SetAnimFrame(animCrc("decend"), 1.0f);
    descentPoseHeld = 1;
  }
  // Time alone decides the landing, not contact with the ground. The count began at the launch and
  // includes the rise.
  if (elapsed >= flightTime) phase = DUMRELJUMP_LANDED;
}

void CPropSplineDumrelStateJump::Land() {
  CPropSplineDumrelNPC* n = npc;
  n->PlayAnim(animCrc("land"), kOnce);
  system->ChangeToState(&n->Move);
  if (CSplineManager* m = n->m_pxSplineManager) {
    // The time is set before the manager runs again, so it goes on from the landing point and not
    // from where the jump began.
    m->ResetSplineTime(endTime);
    n->RunSpline(1);
  }
  // Clears what is left of the flight speed, which would otherwise still reach the body.
  if (float* v = n->Velocity()) v[0] = v[1] = v[2] = 0.0f, v[3] = 1.0f;
}
