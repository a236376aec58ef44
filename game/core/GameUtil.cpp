/*
 * Changes nodes, transforms and the caller's arrays in place and keeps no state between calls. The
 * subtree operations share forSubtree, which applies one action to a node before its children.
 * EvaluateSpline places a transform on its spline, then samples a second point to turn it along
 * the curve.
 */
#include "game/core/GameUtil.h"

#include "framework/CFTransform.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeSpline.h"
#include "world/CFSplineTransform.h"
#include "world/CFWorldNode.h"

namespace {
constexpr float kFacingAhead = 5.0f;    // by distance
constexpr float kFacingOther = 0.05f;   // knot and per-mille positions
constexpr float kClampedEndMargin = 10.0f;
constexpr unsigned int kShownPolling = FPOLL_UPDATE | FPOLL_FOREGROUND | FPOLL_VISIBLE;

// The node, then depth first in child order every node of its subtree.
template <typename Visit>
void forSubtree(CFWorldNode* node, Visit visit) {
  visit(node);
  CFWorldNode* first = node->firstChild;
  if (!first) return;
  CFWorldNode* child = first;
  do {
    forSubtree(child, visit);
    // The sibling list may end in null or lead back to the first child. The link is read after the
    // visit, so a visit must not unlink or free the node.
    child = child->nextSibling;
  } while (child && child != first);
}
}  // namespace

int MatLookAt(float (*out)[4], const float* dir, const float* up, int negate) {
  float f[4] = {dir[0], dir[1], dir[2], 0.0f};
  // Negating before the cross product turns side round too: up (0,1,0) and dir (0,0,1) give side
  // (1,0,0), or (-1,0,0) when negated.
  if (negate) bmVanillaVectorNegate(f);
  float side[4];
  bmVanillaVectorCross(side, up, f);
  bmVanillaVectorNorm(out[0], side);
  bmVanillaVectorNorm(out[1], up);
  bmVanillaVectorNorm(out[2], f);
  for (int row = 0; row < 3; ++row) out[row][3] = 0.0f;
  out[3][0] = out[3][1] = out[3][2] = 0.0f;
  out[3][3] = 1.0f;
  return 1;
}

void QuatYAdd(float* q, float angle) {
  // The product is written into q, so the old value is multiplied from a copy.
  float turn[4], copy[4] = {q[0], q[1], q[2], q[3]};
  bmVanillaQuatYRotation(turn, angle);
  bmVanillaQuatMultiply(q, copy, turn);
}

void EvaluateSpline(CFSplineTransform* transform, float t) {
  if (!transform) return;
  transform->parameter = t * transform->splineScale;
  // The only spline node class there is.
  auto* spline = static_cast<CFWorldNodeSpline*>(transform->spline);
  if (!spline) return;
  const float at = transform->parameter;
  const EQMVEvalSplinePosition mode = transform->positionMode;
  const EQMVEvalSplineLoopMode loop = transform->loopMode;
  float* position = transform->position;
  spline->EvalSpline(position, &transform->twist, at, mode, loop, 1, nullptr);
  if (!(transform->flags & FTRANSFORM_HAS_ROTATION)) return;
  float other[4] = {position[0], position[1], position[2], 1.0f};
  float direction[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (mode != QMV_SPLINEPOS_DISTANCE) {
    spline->EvalSpline(other, nullptr, at + kFacingOther, mode, loop, 1, nullptr);
    for (int k = 0; k < 3; ++k) direction[k] = position[k] - other[k];
  } else if (at + kClampedEndMargin >= spline->splineLength && loop == QMV_SPLINELOOP_CLAMP) {
    // With a length of 100 and at = 92, 92 + 10 passes the end, so the sample is taken at 87; at
    // 89 it is still taken ahead, at 94.
    spline->EvalSpline(other, nullptr, at - kFacingAhead, mode, loop, 1, nullptr);
    // The operands are swapped because other lies behind here, so direction points backwards along
    // the spline as in the other branches.
    for (int k = 0; k < 3; ++k) direction[k] = other[k] - position[k];
  } else {
    spline->EvalSpline(other, nullptr, at + kFacingAhead, mode, loop, 1, nullptr);
    for (int k = 0; k < 3; ++k) direction[k] = position[k] - other[k];
  }
  // The twist is still the position's own, since the second EvalSpline call passes nullptr for it.
  bmVanillaDirectionToQuat(transform->rotation, direction, -transform->twist);
}

void UtilSetNodeVelocityRecursive(CFWorldNode* node, const float* velocity) {
  if (!node) return;
  forSubtree(node, [velocity](CFWorldNode* n) {
    CFTransform* t = n->currentTransform;
    // The flag must be tested before the cast below. Returning skips this node alone; its children
    // are still visited.
    if (!t || !(t->flags & FTRANSFORM_MOVING)) return;
    float* v = static_cast<CFMovingTransform*>(t)->motion[0];
    for (int k = 0; k < 4; ++k) v[k] = velocity[k];
  });
}

void SetVisibleNodeAndPollFlags(CFWorldNode* node, int visible) {
  if (!node) return;
  node->ShowNode(visible);
  node->EnableNode(visible);
  // The sector's poll mask and the world's rebuild mark follow, for hiding as for showing.
  node->SetPollingFlags(visible ? kShownPolling : 0u, kShownPolling);
}

// Earlier states are not kept: showing the hierarchy also shows a child that had been hidden on
// its own.
void SetHierarchyVisible(CFWorldNode* node, int visible) {
  if (!node) return;
  forSubtree(node, [visible](CFWorldNode* n) { SetVisibleNodeAndPollFlags(n, visible); });
}
