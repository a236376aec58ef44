// The transform of a node placed on a spline: a plain transform with the
// spline flag, the spline it follows (named by CRC until the world's fix-up
// finds it) and where on the spline it sits. With the rotation flag it also
// turns to face along the spline, rolled by the spline's twist.
#pragma once
#include <cstdint>

#include "framework/CFTransform.h"

class CFWorldNodeSplineBase;

constexpr uint32_t FTRANSFORM_SPLINE = 0x00200000u;

/// How a parameter past the spline's ends is taken.
enum EQMVEvalSplineLoopMode : int32_t { QMV_SPLINELOOP_PINGPONG = 0, QMV_SPLINELOOP_CLAMP = 1, QMV_SPLINELOOP_WRAP = 2 };
/// What the parameter measures.
enum EQMVEvalSplinePosition : int32_t {
  QMV_SPLINEPOS_DISTANCE = 0,
  QMV_SPLINEPOS_KNOT = 1,      // knot index × 1000
  QMV_SPLINEPOS_PERMILLE = 2,  // per-mille of the length
};

class CFSplineTransform : public CFTransform {
 public:
  /// Loop mode wrap, position per-mille, parameter 0, scale 1; flags | the spline flag. Does not evaluate.
  explicit CFSplineTransform(unsigned int flags, CFWorldNodeSplineBase* spline = nullptr);
  /// Places the transform on its spline at t × splineScale (kept in parameter) and marks it changed; without a
  /// spline only the parameter changes.
  virtual void Evaluate(float t);
  /// Follows spline from the kept parameter (scaled once more).
  void SetSpline(CFWorldNodeSplineBase* newSpline);
  /// Takes the four values and evaluates at parameter × scale.
  void SetEvaluation(EQMVEvalSplineLoopMode loop, EQMVEvalSplinePosition position, float scale, float at);

  CFWorldNodeSplineBase* spline = nullptr;  // the spline node (type 11), once found
  uint32_t splineCrc = 0;  // the spline's name CRC, as the script gave it
  EQMVEvalSplineLoopMode loopMode = QMV_SPLINELOOP_WRAP;
  EQMVEvalSplinePosition positionMode = QMV_SPLINEPOS_PERMILLE;
  float parameter = 0.0f;
  float splineScale = 1.0f;
  float twist = 0.0f;  // radians, at the last evaluated point
};
