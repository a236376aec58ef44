#include "game/player/CPlayerSplineTravel.h"

#include <cmath>
#include <cstring>

#include "framework/CFSystem.h"
#include "game/cameras/CSplineManager.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr float kPi = 3.14159265f;
// How far along the spline its direction is taken.
constexpr float kForwardReach = 5.0f;
// A wall nudges a stuck free time this far off it.
constexpr float kWallNudge = 2.0f;
// Slower motion than this (units per 60th) does not move the spline.
constexpr float kStillMotion = 0.1f;
// Skids keep between these shares of their speed on the ground, and up to the larger in the air.
constexpr float kSkidLeast = 0.5f;
constexpr float kSkidMost = 1.5f;

void copy4(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }

// Level and unit; false when there is no level part.
bool levelUnit(float* v) {
  v[1] = 0.0f;
  const float l = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  if (!(l > 0.0f) || !std::isfinite(l)) return false;
  v[0] /= l;
  v[2] /= l;
  return true;
}

float clampTo(float v, float a, float b) {
  const float lo = a < b ? a : b, hi = a < b ? b : a;
  return v < lo ? lo : v > hi ? hi : v;
}

// From `from` towards `to` by at most `step`, without passing it.
float towards(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from < to ? from + step : from - step;
}
}  // namespace

void CPlayerSplineTravel::Start(CSplineManager* m) {
  manager = m;
  if (!manager) return;
  manager->ResetSplineTime(-1.0f);
  manager->GetCurrentSplinePosition(splinePosition, nullptr, nullptr);
  copy4(lastSplinePosition, splinePosition);
  copy4(freePosition, splinePosition);
  copy4(previousFreePosition, splinePosition);
  freeTime = previousFreeTime = manager->time;
  SplineForward(facing);
  wall = wallAhead = 0;
  jump.active = 0;
}

void CPlayerSplineTravel::SplineForward(float* out) const {
  out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f, out[3] = 1.0f;
  if (!manager) return;
  // Past an end the transform holds the end's place, so the way there is the end's.
  const float length = manager->FollowedSpline()->Length();
  const float t = std::fmin(std::fmax(manager->time, 0.0f), length);
  const bool atEnd = t + kForwardReach > length;
  float a[4], b[4];
  manager->GetSplinePosition(atEnd ? t - kForwardReach : t, a, nullptr, nullptr);
  manager->GetSplinePosition(atEnd ? t : t + kForwardReach, b, nullptr, nullptr);
  float d[4] = {b[0] - a[0], 0.0f, b[2] - a[2], 1.0f};
  if (levelUnit(d)) copy4(out, d);
}

void CPlayerSplineTravel::ContactWall(const float* normal) {
  const float angle = std::acos(clampTo(normal[1], -1.0f, 1.0f));
  if (!(std::fabs(angle - kPi / 2.0f) < kPi / 4.0f)) return;
  wall = 1;
  float forward[4];
  SplineForward(forward);
  // At least a right angle between the way of travel and the normal: the wall faces the player going on.
  if (forward[0] * normal[0] + forward[2] * normal[2] <= 0.0f) wallAhead = 1;
}

void CPlayerSplineTravel::SetSkid(int direction, float speed) {
  skidSpeed = speed;
  const bool reversed = manager && !manager->FollowedSpline()->forward;
  const float value = float(direction);
  skidTargetBlend = (speed < 0.0f && reversed) || (speed > 0.0f && !reversed) ? 1.0f - value : value;
  if (skidTargetBlend != 0.0f) {
    skidCurrent = 0.0f;
    skidActive = 0;
  }
}

void CPlayerSplineTravel::Launch(const float* start, const float* rotation, float landingTime, int turnCamera,
                                 int recordLanding) {
  if (!manager) return;
  jump.active = 1;
  jump.progress = 0.0f;
  jump.landingTime = landingTime;
  jump.turnCamera = turnCamera;
  jump.recordLanding = recordLanding;
  copy4(jump.start, start);
  jump.start[3] = 1.0f;
  copy4(jump.startOrientation, rotation);
  manager->ResetSplineTime(landingTime);
  manager->GetCurrentSplinePosition(jump.end, jump.endOrientation, nullptr);
  jump.end[3] = 1.0f;
  splineSpeed = 0.0f;
  manager->SetSpeed(0.0f);
  float d[4] = {jump.end[0] - jump.start[0], 0.0f, jump.end[2] - jump.start[2], 1.0f};
  jump.height = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  if (levelUnit(d))
    bmVanillaDirectionToQuat(jump.orientation, d, 0.0f);
  else
    copy4(jump.orientation, rotation);
}

void CPlayerSplineTravel::TrackDirection(float* out) const {
  if (!jump.active || !jump.turnCamera) {
    copy4(out, facing);
    return;
  }
  float q[4];
  bmVanillaQuatLerp(q, jump.startOrientation, jump.endOrientation, jump.progress);
  float d[4];
  bmVanillaQuatToDirection(d, q, nullptr);
  d[3] = 1.0f;
  copy4(out, facing);
  if (levelUnit(d)) copy4(out, d);
}

int CPlayerSplineTravel::ProcessJumpPad(float* position) {
  if (!jump.active) return 0;
  const float t = jump.progress;
  for (int k = 0; k < 3; ++k) position[k] = jump.start[k] + (jump.end[k] - jump.start[k]) * t;
  position[1] += std::sin(kPi * t) * jump.height * 0.5f;
  copy4(lastSplinePosition, splinePosition);
  copy4(splinePosition, position);
  if (t >= 1.0f) {
    jump.active = 0;
    copy4(position, jump.end);
    copy4(freePosition, jump.end);
    copy4(previousFreePosition, jump.end);
    copy4(splinePosition, jump.end);
    if (manager) {
      CSplineManager* followed = manager->FollowedSpline();
      const float landing = jump.landingTime != -1.0f ? jump.landingTime
                            : followed->closed        ? 0.0f
                                                      : (followed->forward ? 0.0f : followed->Length());
      manager->ResetSplineTime(landing);
      if (jump.recordLanding) freeTime = previousFreeTime = manager->time;
    }
    SplineForward(facing);
    wall = 0;
    return 2;
  }
  // The progress is counted so that the landing comes on the frame that reaches 1, not one later by rounding.
  const float next = t + SPLINE_JUMP_RATE * CFSystem::deltaTSeconds;
  jump.progress = next > 1.0f - 1e-5f ? 1.0f : next;
  return 1;
}

void CPlayerSplineTravel::Update(const TSplineTravelFrame& frame, float* position, float* pull) {
  pull[0] = pull[1] = pull[2] = 0.0f;
  pull[3] = 1.0f;
  if (!manager) return;
  manager->GetCurrentSplinePosition(splinePosition, nullptr, nullptr);
  if (jump.active) {
    ProcessJumpPad(position);
    return;
  }
  if (frame.grabbing) {
    manager->SetSpeed(0.0f);
    return;
  }
  const float t60 = CFSystem::deltaT60ths;
  float v[4];
  copy4(v, frame.motion);
  if (!frame.fromMovement) {
    const float pullShare = std::pow(0.5f, t60);
    for (int k = 0; k < 3; ++k) v[k] = (frame.position[k] - splinePosition[k]) * pullShare;
  }
  const float motionLength = std::sqrt(v[0] * v[0] + v[2] * v[2]);
  const float along = v[0] * facing[0] + v[2] * facing[2];
  float speed = 0.0f;
  if (wall) {
    // Held at the last free time: a history that ran past the wall goes back one frame, and one stuck on it
    // is nudged off.
    const float now = manager->time;
    if ((wallAhead && freeTime > now) || (!wallAhead && freeTime < now)) {
      freeTime = previousFreeTime;
      copy4(freePosition, previousFreePosition);
    }
    if (freeTime == now && freeTime == previousFreeTime)
      freeTime += (wallAhead ? -kWallNudge : kWallNudge) - CFSystem::deltaTSeconds;
    manager->time = freeTime;
  } else {
    speed = 60.0f * along;
  }
  if (skidBlend != 0.0f || skidTargetBlend != 0.0f) {
    float limit;
    if (frame.grounded) {
      limit = clampTo(speed + skidSpeed, kSkidLeast * skidSpeed, kSkidMost * skidSpeed);
      skidActive = 1;
    } else {
      limit = clampTo(2.0f * speed, 0.0f, kSkidMost * skidSpeed);
    }
    if (skidActive) skidBlend = towards(skidBlend, skidTargetBlend, skidRate * t60);
    skidCurrent = towards(skidCurrent, limit, 2.0f * std::fabs(skidSpeed) * CFSystem::deltaTSeconds);
    speed = speed * (1.0f - skidBlend) + skidCurrent * skidBlend;
  } else if (motionLength < kStillMotion) {
    speed = 0.0f;
  }
  splineSpeed = speed;
  manager->SetSpeed(speed);
  lastSplineSpeed = speed;
  const float share = std::pow(0.5f, t60);
  const float offset[3] = {(splinePosition[0] - frame.position[0]) * share, 0.0f,
                           (splinePosition[2] - frame.position[2]) * share};
  if (frame.fromMovement && std::sqrt(offset[0] * offset[0] + offset[2] * offset[2]) >= 1.0f) {
    pull[0] = offset[0] * 60.0f;
    pull[2] = offset[2] * 60.0f;
  }
  SplineForward(facing);
  if (!wall) {
    previousFreeTime = freeTime;
    copy4(previousFreePosition, freePosition);
    freeTime = manager->time;
    copy4(freePosition, frame.position);
  }
  wall = wallAhead = 0;
}
