// The geometry of a joint's rows, chosen by the row flags: direction, arms,
// positional error, and the slot that remembers the row's last multiplier.
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/constraints/constraint_setup.h"
#include "simulation/constraints/joint.h"

namespace {

// Radial and Axis rows read the joint itself and share its arms, separation and memory slots. Cone
// and Twist rows read a limit record that holds all of these for itself.
enum class RowKind { Axis, Radial, Cone, Twist };

// The order of the tests decides when flags are combined: a radial flag wins over a limit flag,
// and a row with none of them is an Axis row.
RowKind kindOf(uint32_t flags) {
  if (flags & (BROW_RADIAL3 | BROW_RADIAL2 | BROW_SINGLE)) return RowKind::Radial;
  if (flags & BROW_CONELIMIT) return RowKind::Cone;
  if (flags & BROW_TWISTLIMIT) return RowKind::Twist;
  return RowKind::Axis;
}

int axisOf(uint32_t flags) { return (flags & BROW_AXIS0) ? 0 : (flags & BROW_AXIS1) ? 1 : 2; }

// Null for Radial and Axis. Callers ask just for Cone and Twist and dereference the result
// unchecked, so a row with a limit flag needs a joint that has that limit.
_TBJointLimit* limitOf(_TBJoint* joint, RowKind kind) {
  return kind == RowKind::Cone ? joint->coneLimit : kind == RowKind::Twist ? joint->twistLimit : nullptr;
}

// The slot of the joint's own rows: the first, second or third.
int slotOf(uint32_t flags) {
  // Rows that share a slot cannot sit in one joint without overwriting each other's multiplier:
  // BROW_SINGLE and BROW_AXIS0 both map to 0, BROW_RADIAL2 and BROW_AXIS1 both to 1.
  if (flags & BROW_RADIAL3) return 0;
  if (flags & BROW_RADIAL2) return 1;
  if (flags & (BROW_SINGLE | BROW_AXIS0)) return 0;
  if (flags & BROW_AXIS1) return 1;
  return 2;
}

// Getters and setters both go through this pointer, so they cannot disagree on the slot. Forces
// and impulses are stored apart because each pass starts from its own last result.
float* remembered(_TBJoint* joint, uint32_t flags, bool impulse) {
  const RowKind kind = kindOf(flags);
  if (kind == RowKind::Cone || kind == RowKind::Twist) {
    _TBJointLimit* limit = limitOf(joint, kind);
    return impulse ? &limit->lastImpulse : &limit->lastForce;
  }
  return impulse ? &joint->lastImpulse[slotOf(flags)] : &joint->lastForce[slotOf(flags)];
}

}  // namespace

void getJointNormal(float* out, _TBJoint* joint, int rowFlags) {
  const uint32_t flags = uint32_t(rowFlags);
  const RowKind kind = kindOf(flags);
  switch (kind) {
    // Returns rather than breaks, so BROW_NEGATIVE has no effect on a radial row.
    case RowKind::Radial:
      bmVanillaVectorCopy(out, joint->radialDirection);
      return;
    case RowKind::Cone:
    case RowKind::Twist:
      bmVanillaVectorCopy(out, limitOf(joint, kind)->chordDirection);
      break;
    case RowKind::Axis:
      bmVanillaVectorCopy(out, joint->worldAxes[axisOf(flags)]);
      break;
  }
  if (flags & BROW_NEGATIVE) bmVanillaVectorNegate(out);
}

void getJointWorldSpaceOffset(float* out, _TBJoint* joint, int rowFlags, int body) {
  const RowKind kind = kindOf(uint32_t(rowFlags));
  if (kind == RowKind::Cone || kind == RowKind::Twist) {
    _TBJointLimit* limit = limitOf(joint, kind);
    bmVanillaVectorCopy(out, body ? limit->pointBArm : limit->pointAArm);
    return;
  }
  if (body) {
    bmVanillaVectorCopy(out, joint->worldArmB);
    return;
  }
  bmVanillaVectorCopy(out, joint->worldArmA);
  if ((joint->flags & BJOINTFLAG_FOLLOWS) && joint->followedHead && joint->bodyA) {
    // Anchor A rides on the followed head's anchor B.
    const _TBJoint* head = joint->followedHead;
    // The head's anchor B in world space plus worldArmA as an offset, made relative to body A
    // again. With the head's body B at 5, its arm 1, worldArmA 0.5 and body A at 4, the arm is 5 +
    // 1 + 0.5 - 4 = 2.5.
    for (int k = 0; k < 3; ++k) {
      const float followed = head->worldArmB[k] + (head->bodyB ? head->bodyB->position[k] : 0.0f);
      out[k] = followed + joint->worldArmA[k] - joint->bodyA->position[k];
    }
  }
}

// Negated so that setupVector can add its dot product with the row direction straight to the
// motion of A minus B. BROW_NEGATIVE is not looked at here, since the direction already carries
// that sign.
void getJointWorldSpaceSeperation(float* out, _TBJoint* joint, int rowFlags) {
  const RowKind kind = kindOf(uint32_t(rowFlags));
  if (kind == RowKind::Cone || kind == RowKind::Twist)
    bmVanillaVectorNegate(out, limitOf(joint, kind)->violationVector);
  else
    bmVanillaVectorNegate(out, joint->separation);
  out[3] = 1.0f;
}

float getJointLastForce(_TBJoint* joint, int rowFlags) { return *remembered(joint, uint32_t(rowFlags), false); }
float getJointLastImpulse(_TBJoint* joint, int rowFlags) { return *remembered(joint, uint32_t(rowFlags), true); }
void setJointLastForce(_TBJoint* joint, int rowFlags, float value) {
  *remembered(joint, uint32_t(rowFlags), false) = value;
}
void setJointLastImpulse(_TBJoint* joint, int rowFlags, float value) {
  *remembered(joint, uint32_t(rowFlags), true) = value;
}
