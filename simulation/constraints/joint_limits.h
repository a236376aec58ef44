// The constructions several joint kinds share: the perpendicular pair of a
// direction, the sensible axes of a hinge, carrying vectors into B's frame,
// and the cone and twist limit records.
#pragma once
#include "simulation/constraints/joint.h"

/// p1 = normalised (0, 0, 1) x v, p2 = p1 x v; (1, 0, 0) and (0, 1, 0) for a v along z.
void bJointPerpendicularPair(const float* v, float* p1, float* p2);
/// Two axes across a hinge axis, the first towards B's centre of mass where it can.
void bJointGetSensibleAxes(const _TBBody* bodyA, const _TBBody* bodyB, const float* anchorA, const float* anchorB,
                           const float* axis, float* outX, float* outY);
/// v from A's frame into world axes, then into B's frame (each step skipped for a missing body); w = 1.
void bJointIntoFrameB(const _TBBody* bodyA, const _TBBody* bodyB, const float* v, float* out);
/// v turned about axis by angle; w = 1.
void bJointTurnAbout(const float* axis, float angle, const float* v, float* out);
void bJointSetRotationCone(_TBJoint* subJoint);
void bJointSetLimitedTwist(_TBJoint* subJoint);
void bJointUpdateLimitedTwist(_TBJoint* subJoint);
/// Twist reference B from reference A made perpendicular to cone axis B, turned to the middle of the range
/// when there is one.
void bJointSetTwistReference(_TBJoint* subJoint, bool ranged, float twistMin, float twistMax);
/// Type 18 from its parameter block: a limited ball and socket about a1 x a2 that slides in the a1-a2 plane.
_TBJoint* bJointCreatePlanarBallAndSocket(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                          const float* anchorB, const float* g, int flags, void* userData);
