// Joints moved with what they hold: turned, shifted and scaled with a system
// or a body, and the world position of their anchors.
#pragma once
#include "simulation/constraints/joint.h"

/// Turns the world side of a joint with a missing body about the pivot (null: the origin); q a quaternion.
void bJointRotateInWorld(_TBJoint* joint, float* rotation, float* pivot);
/// One sub-joint of the former: r the rotation, t the turn about the pivot.
void SubJointRotateInWorld(_TBJoint* subJoint, float (*rotationMatrix)[4], float (*transform)[4]);
/// Moves the anchors of each side whose offset is given; either may be null.
void bJointAdjustOffsets(_TBJoint* joint, const float* offsetA, const float* offsetB);
void bJointScaleSubJoint(_TBJoint* subJoint, float scale);
/// side 0 = A, 1 = B.
void bJointGetWorldPosition(_TBJoint* joint, float* out, int side, int thisSubJointOnly);

/// The torque scale of the pull towards an actor node (1000).
extern float bcBlendForce;
/// Pulls the sub-joint's bodies by a torque towards the orientation of body B's coupled actor node.
void bJointForceFromActorNodes(_TBJoint* joint);
/// Poses body B's coupled actor node from the bodies' relative orientation (and, with joint flag 0x200 or
/// 0x10000000, position); dt is not read.
void bJointUpdateActorNodes(_TBJoint* joint, float dt);
