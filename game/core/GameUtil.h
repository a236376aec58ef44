// Small operations that game code in many places shares: a look-at matrix, a
// yaw added to a quaternion, a light spline evaluation for props that ride a
// spline transform, one velocity for a subtree's moving transforms, and
// showing or hiding nodes with their polling.
#pragma once

class CFSplineTransform;
class CFWorldNode;

/// A 4x4 orientation: rows side (up × f), up and f, each normalised, where f is dir, or -dir when `negate`;
/// no translation. Up is not made perpendicular to dir. Always 1.
int MatLookAt(float (*out)[4], const float* dir, const float* up, int negate);
/// q := q × (the rotation about Y by angle).
void QuatYAdd(float* q, float angle);
/// Places the transform on its spline at t × its scale (kept as its parameter) and, with its rotation flag,
/// faces it along the spline: 5 units ahead by distance (5 behind within 10 of a clamped end), 0.05 in the
/// other position modes. Does not mark the transform changed: its users re-read it every frame.
void EvaluateSpline(CFSplineTransform* transform, float t);
/// Gives every moving transform of the node and its subtree the velocity (four floats).
void UtilSetNodeVelocityRecursive(CFWorldNode* node, const float* velocity);
/// Shows (or hides) and enables (or disables) the node, with its update, foreground and visible polling.
void SetVisibleNodeAndPollFlags(CFWorldNode* node, int visible);
/// The same for the node and its whole subtree.
void SetHierarchyVisible(CFWorldNode* node, int visible);
