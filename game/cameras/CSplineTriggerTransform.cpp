/*
 * Places a transform on the followed spline, then shifts the owner's time until the straight
 * distance from its last position matches speed times frame time. Evaluate can therefore change
 * owner->time. Triggers fire last, judged by the time passed in.
 */
#include "game/cameras/CSplineTriggerTransform.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/GameUtil.h"
#include "kernel/maths/vector.h"

CFSplineTriggerTransform::CFSplineTriggerTransform(CSplineManager* spline, CSplineManager* owner)
    : CFSplineTransform(FTRANSFORM_HAS_ROTATION, spline), owner(owner) {}

void CFSplineTriggerTransform::Evaluate(float t) { Evaluate(t, 1); }

void CFSplineTriggerTransform::MyEvaluate(float t) {
  EvaluateSpline(this, t);
  if (spline) flags |= FTRANSFORM_CHANGED;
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
      // With a step of 10 and 8 covered, the error is 2: the time gains 2 going forward and loses
      // 2 going backward.
      owner->time += step < 0.0f ? -error : error;
      const float length = followed->Length();
      // Keeps the corrected time on the spline.
      owner->time = owner->time < 0.0f ? 0.0f : owner->time > length ? length : owner->time;
      MyEvaluate(owner->time);
      ++corrections;
    }
  }
  if (fire && followed) followed->EvaluateTriggers(t);
}
