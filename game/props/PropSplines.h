// What the props that travel spline nodes share: the node as a spline of the
// knots-and-segments kind, and a loop mode the spline's evaluation takes.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeSpline.h"

/// The node when it is a spline of knots and segments, else null.
inline CFWorldNodeSpline* gSplineNodeOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_SPLINE && node->subType == 0 ? static_cast<CFWorldNodeSpline*>(node)
                                                                      : nullptr;
}

/// The loop mode (0 ping-pong, 1 clamp, 2 wrap); one of no end handling evaluates clamped.
inline EQMVEvalSplineLoopMode gSplineEvaluationMode(int32_t loopMode) {
  return loopMode >= 0 && loopMode <= 2 ? static_cast<EQMVEvalSplineLoopMode>(loopMode) : QMV_SPLINELOOP_CLAMP;
}
