#include "game/cameras/CSplineTriggerTransform.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "game/cameras/CSplineManager.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

namespace {
// How far the second point of the facing lies along the spline, by distance and by the other measures.
constexpr float kFacingDistance = 5.0f;
constexpr float kFacingOther = 0.05f;
// Closer than this to a clamped end, the facing looks back instead of ahead.
constexpr float kEndMargin = 10.0f;
}  // namespace

CFSplineTriggerTransform::CFSplineTriggerTransform(CSplineManager* spline, CSplineManager* owner)
    : CFSplineTransform(FTRANSFORM_HAS_ROTATION, spline), owner(owner) {}

void CFSplineTriggerTransform::Evaluate(float t) { Evaluate(t, 1); }

void CFSplineTriggerTransform::MyEvaluate(float t) {
  parameter = t * splineScale;
  auto* followed = static_cast<CSplineManager*>(spline);
  if (!followed) return;
  followed->EvalSpline(position, &twist, parameter, positionMode, loopMode, 1, nullptr);
  flags |= FTRANSFORM_CHANGED;
  if (!(flags & FTRANSFORM_HAS_ROTATION)) return;
  float second[4] = {position[0], position[1], position[2], 1.0f};
  float direction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const bool lookBack = positionMode == QMV_SPLINEPOS_DISTANCE && followed->Length() <= parameter + kEndMargin &&
                        loopMode == QMV_SPLINELOOP_CLAMP;
  const float ahead = positionMode == QMV_SPLINEPOS_DISTANCE ? kFacingDistance : kFacingOther;
  followed->EvalSpline(second, nullptr, lookBack ? parameter - ahead : parameter + ahead, positionMode, loopMode, 1,
                       nullptr);
  for (int k = 0; k < 3; ++k) direction[k] = lookBack ? second[k] - position[k] : position[k] - second[k];
  bmVanillaDirectionToQuat(rotation, direction, -twist);
}

void CFSplineTriggerTransform::Evaluate(float t, int fire) {
  MyEvaluate(t);
  corrections = 0;
  CSplineManager* followed = static_cast<CSplineManager*>(spline);
  const float* last = owner ? owner->lastPosition : nullptr;
  if (followed && last && (last[0] != 0.0f || last[1] != 0.0f || last[2] != 0.0f)) {
    const float step = owner->ActiveSpeed() * CFSystem::deltaTSeconds;
    while (corrections < SPLINE_SPEED_CORRECTIONS) {
      const float error = std::fabs(step) - bmVanillaVectorDistance(position, last);
      // No error left, or one as large as the step itself: nothing to correct.
      if (error == 0.0f || !(std::fabs(error) < std::fabs(step)) || owner->time + error <= 0.0f) break;
      owner->time += step < 0.0f ? -error : error;
      const float length = followed->Length();
      owner->time = owner->time < 0.0f ? 0.0f : owner->time > length ? length : owner->time;
      MyEvaluate(owner->time);
      ++corrections;
    }
  }
  if (fire && followed) followed->EvaluateTriggers(t);
}
