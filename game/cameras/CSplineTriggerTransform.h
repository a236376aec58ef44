// The spline manager's position on its timeline: a spline transform that
// keeps the straight-line step per frame even where the spline's distances are
// uneven, and fires the followed spline's triggers as it moves.
#pragma once

#include "world/CFSplineTransform.h"

class CSplineManager;

/// Re-evaluations the constant-speed correction makes at most per evaluation.
constexpr int SPLINE_SPEED_CORRECTIONS = 4;

class CFSplineTriggerTransform : public CFSplineTransform {
 public:
  CFSplineTriggerTransform(CSplineManager* spline, CSplineManager* owner);

  /// Evaluate(t, 1).
  void Evaluate(float t) override;
  /// Places the transform at t, corrected to the owner's speed once it has a last position; fires the followed
  /// spline's triggers up to t when fire is non-zero.
  void Evaluate(float t, int fire);
  /// The plain placement at t: position, twist and, with the rotation flag, the facing along the spline.
  void MyEvaluate(float t);
  /// Corrections made by the last evaluation.
  int corrections = 0;

  CSplineManager* owner;
};
