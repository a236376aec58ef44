// What the system files share and no caller needs.
#pragma once
#include "simulation/body.h"
#include "simulation/constraints/joint.h"

/// Follows its actor node: coupling flags under 0x12 equal 0x2 (no coupling: no).
inline bool bSystemBodyAnimDriven(const _TBBody* body) {
  return body->actorCoupling && (body->actorCoupling->flags & 0x12) == 0x2;
}

/// A system's joint slot may hold a fast spring, a smaller record that shares only the first four fields.
inline bool bSystemJointIsSpring(const _TBJoint* joint) { return joint->type == BJOINT_FASTSPRING; }

inline bool bSystemJointInSimulation(const _TBJoint* joint) {
  if (bSystemJointIsSpring(joint)) return reinterpret_cast<const _TBSpring*>(joint)->next != nullptr;
  return joint->simulation != nullptr;
}
