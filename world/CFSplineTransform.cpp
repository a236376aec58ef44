/*
 * Places a transform on a spline and, with the rotation flag, turns it along the curve. Evaluate
 * does the work: it stores the scaled parameter, asks the spline node for the point and marks the
 * transform changed, and both setters end in a call to it. In distance mode the point also depends
 * on the parameter left by the call before, so the order of calls matters.
 */
#include "world/CFSplineTransform.h"

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "world/CFWorldNodeStandard.h"

namespace {
// Passes that correct a distance step into a straight-line step, and how far ahead the facing looks.
constexpr int kStepPasses = 3;
constexpr float kLookAheadDistance = 5.0f;
constexpr float kLookAheadOther = 0.05f;
}  // namespace

// CFWorldNode tests this flag before it casts a CFTransform to this class, so it is set whatever
// flags come in.
CFSplineTransform::CFSplineTransform(unsigned int flags, CFWorldNodeSplineBase* spline)
    : CFTransform(flags | FTRANSFORM_SPLINE), spline(spline) {}

void CFSplineTransform::Evaluate(float t) {
  const float next = t * splineScale;
  const float old = parameter;
  parameter = next;
  if (!spline) return;
  if (positionMode == QMV_SPLINEPOS_DISTANCE) {
    // The distance moved is taken as a straight-line step from the old point.
    const float step = next - old;
    float guess = next;
    if (step > 0.0f) {
      float from[4];
      spline->EvalSpline(from, nullptr, old, QMV_SPLINEPOS_DISTANCE, loopMode, 1, nullptr);
      for (int pass = 0; pass < kStepPasses; ++pass) {
        spline->EvalSpline(position, nullptr, guess, QMV_SPLINEPOS_DISTANCE, loopMode, 1, nullptr);
        // A chord shorter than the step moves the guess on: with a step of 10 and a chord of 9 it
        // grows by 1.
        guess -= bmVanillaVectorDistance(position, from) - step;
      }
    }
    spline->EvalSpline(position, &twist, guess, QMV_SPLINEPOS_DISTANCE, loopMode, 1, nullptr);
  } else {
    spline->EvalSpline(position, &twist, next, positionMode, loopMode, 1, nullptr);
  }
  if (flags & FTRANSFORM_HAS_ROTATION) {
    const float ahead = positionMode == QMV_SPLINEPOS_DISTANCE ? kLookAheadDistance : kLookAheadOther;
    float at[4] = {position[0], position[1], position[2], 1.0f};
    spline->EvalSpline(at, nullptr, parameter + ahead, positionMode, loopMode, 1, nullptr);
    const float direction[4] = {position[0] - at[0], position[1] - at[1], position[2] - at[2], 1.0f};
    bmVanillaDirectionToQuat(rotation, direction, -twist);
  }
  flags |= FTRANSFORM_CHANGED;
}

void CFSplineTransform::SetSpline(CFWorldNodeSplineBase* newSpline) {
  spline = newSpline;
  Evaluate(parameter);
}

void CFSplineTransform::SetEvaluation(EQMVEvalSplineLoopMode loop, EQMVEvalSplinePosition position, float scale,
                                      float at) {
  loopMode = loop;
  positionMode = position;
  splineScale = scale;
  // With scale 1 the old and new parameter are then equal, so a distance is looked up without the
  // correcting passes.
  parameter = at;
  Evaluate(at);
}
