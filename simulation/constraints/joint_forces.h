// Joints in the step: their world-space state, their soft forces, the fast
// springs, and breaking.
#pragma once
#include "simulation/constraints/joint.h"
#include "simulation/simulation.h"

/// Run flags of the step that the joint forces read.
constexpr uint32_t BSIMRUN_NOJOINTDAMPING = 0x2000;   // no separation and limit damping
constexpr uint32_t BSIMRUN_NOJOINTFRICTION = 0x4000;  // no joint friction

/// Method flag of the simulation and of bodies: soft joint forces.
constexpr uint32_t BSIMMETHOD_SOFTJOINTS = 0x200;
/// Method flag: joints are solved as force rows.
constexpr uint32_t BSIMMETHOD_JOINTFORCES = 0x8;

/// The chord of a cone or twist limit record and its violation.
void bJointUpdateLimit(_TBJoint* joint, _TBJointLimit* limit);
/// Free positions and position errors from the sub-joint's raw separation, which it reduces.
void bJointUpdateSeparation(_TBJoint* joint);
/// The break-flag bit that names why the sub-joint breaks, or 0.
int bJointIsBroken(_TBJoint* joint);
