/*
 * Adjusts, drives and deletes joints that already exist. A joint is a run of adjacent records, its
 * sub-joints, whose number follows from the type and a few flags. bJointGetHead walks back from a
 * sub-joint to the first record, and eachSubJoint applies a change to the whole run from there.
 * Break settings, the axes for applied forces and the ownership flag are read or kept on the head
 * alone.
 */
#include <cstring>
#include <initializer_list>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/simulation_joints.h"

namespace {

bool isFastSpring(const _TBJoint* j) { return j->type == BJOINT_FASTSPRING; }

template <typename F>
void eachSubJoint(_TBJoint* joint, F f) {
  _TBJoint* head = bJointGetHead(joint);
  const int n = bJointGetNoof(head);
  for (int i = 0; i < n; ++i) f(head + i);
}

// Moves the break bits of axis position `from` to those of axis `to` (pairs 0x2/0x4, 0x8/0x10, 0x20/0x40).
uint32_t moveAxisBits(uint32_t flags, int from, int to) {
  const uint32_t bits = flags & (0x6u << (2 * from));
  return (flags & ~(0x6u << (2 * from))) | ((bits >> (2 * from)) << (2 * to));
}

}  // namespace

// This count drives pointer steps, so it must match the number of records the creator reserved.
// bJointGetHead asks it of whichever sub-joint it is given, so the type and the flags tested here
// have to agree across the run.
int bJointGetNoof(const _TBJoint* joint) {
  switch (joint->type) {
    case BJOINT_FIXEDORIENTATION:
    case BJOINT_HINGE:
    case BJOINT_LIMITEDHINGE:
    case BJOINT_SLIDINGHINGE:
    case BJOINT_TWISTINGHINGE:
      return 2;
    case BJOINT_SPRUNGHINGE:
    case BJOINT_PRISMATIC:
    case BJOINT_TWISTABLEPLANAR:
    case BJOINT_FIXED:
      return 3;
    case BJOINT_WHEEL:
      return (joint->flags & BJOINTFLAG_SUSPENSION) ? 4 : 3;
    case BJOINT_LIMITEDPRISMATIC:
      return (joint->flags & BJOINTFLAG_ANGLELIMITS) ? 2 : 3;
    case BJOINT_SPRUNGPRISMATIC:
      return (joint->flags & BJOINTFLAG_ANGLELIMITS) ? 3 : 4;
    default:
      return 1;
  }
}

_TBJoint* bJointGetHead(_TBJoint* joint) {
  const int n = bJointGetNoof(joint);
  for (int i = 0; i < n - 1 && !(joint->flags & BJOINTFLAG_HEAD); ++i) --joint;
  return joint;
}

int bcJointGetNoofConstraints(const _TBJoint* joint, int withLimits) {
  static const int kWith[BJOINT_TYPECOUNT] = {3, 5, 1, 2, 3, 5, 6, 6, 0, 6, 3, 2, 5, 4, 6, 6, 1, 3, 5, 3, 6, 0, 0, 2};
  static const int kWithout[BJOINT_TYPECOUNT] = {3, 3, 1, 2, 3, 5, 5, 5, 0, 4, 3, 2, 3, 4, 5, 5, 1, 3, 3, 3, 6, 0, 0, 2};
  // The cast makes a negative type large, so one comparison rejects both ends. Both tables are
  // indexed by type and need an entry for each new one.
  const unsigned type = unsigned(joint->type);
  if (type >= unsigned(BJOINT_TYPECOUNT)) {
    bkPrintf("bcJointGetNoofConstraints: unhandled joint type! %d\n", int(joint->type));
    return 0;
  }
  return withLimits ? kWith[type] : kWithout[type];
}

// A missing body counts as disabled, so a joint with no bodies gives 1.
int bJointBothBodiesDisabled(const _TBJoint* joint) {
  for (const _TBBody* b : {joint->bodyA, joint->bodyB})
    if (b && !(b->runtimeState & BBODYSTATE_ASLEEP)) return 0;
  return 1;
}

void bcJointMakeBreakable(_TBJoint* joint, int flags, float maxForce, float minForce, TBJointBreakCallback callback) {
  _TBJoint* head = bJointGetHead(joint);
  head->breakCallback = callback;
  uint32_t f = uint32_t(flags);
  // Callers number the free axes from 0, but they are stored last. With one free axis, 0x2 becomes
  // 0x20; with two, 0x2 becomes 0x8 and 0x8 becomes 0x20. Position 1 must move before 0, or the
  // bits from 0 would be carried on to 2.
  if (head->freeAxes == 1) {
    f = moveAxisBits(f, 0, 2);
  } else if (head->freeAxes == 2) {
    f = moveAxisBits(f, 1, 2);
    f = moveAxisBits(f, 0, 1);
  }
  head->breakFlags = f | BJOINTBREAK_BREAKABLE;
  head->maxForceSquared = maxForce * maxForce;
  head->minForceSquared = minForce * minForce;
}

void bcJointSetFlags(_TBJoint* joint, unsigned int mask, unsigned int value) {
  if (isFastSpring(joint)) return;
  _TBJoint* head = bJointGetHead(joint);
  const uint32_t before = head->flags;
  eachSubJoint(head, [&](_TBJoint* j) {
    // MOVESACTOR is changed on the head only; the other sub-joints keep what they have.
    const uint32_t m = j == head ? mask : mask & ~BJOINTFLAG_MOVESACTOR;
    j->flags = (j->flags & ~m) | (value & m);
  });
  // The bodies are enabled only when the ENABLED bit really flipped, in either direction, which is
  // why the old flags were saved before the loop.
  if ((mask & BJOINTFLAG_ENABLED) && ((before ^ head->flags) & BJOINTFLAG_ENABLED))
    for (_TBBody* b : {head->bodyA, head->bodyB})
      if (b) bcBodyEnable(b, 0);
}

void bcJointSetFriction(_TBJoint* joint, float angular, float linear) {
  if (isFastSpring(joint)) return;
  eachSubJoint(joint, [&](_TBJoint* j) {
    j->angularFriction = angular;
    j->linearFriction = linear;
    // The flag is kept in step with the values: it is set only when both are zero.
    if (angular == 0.0f && linear == 0.0f)
      j->flags |= BJOINTFLAG_FRICTIONLESS;
    else
      j->flags &= ~BJOINTFLAG_FRICTIONLESS;
  });
}

void bcJointSetSpringFactors(_TBJoint* joint, float spring, float damping, float coneSpring, float coneDamping,
                             float twistSpring, float twistDamping) {
  if (isFastSpring(joint)) return;
  eachSubJoint(joint, [&](_TBJoint* j) {
    _TBJointLimit* twist = (j->flags & BJOINTFLAG_TWISTLIMIT) ? j->twistLimit : nullptr;
    _TBJointLimit* cone = (j->flags & BJOINTFLAG_CONELIMIT) ? j->coneLimit : nullptr;
    // A zero spring leaves all three spring factors alone, including the cone and twist ones. A
    // nonzero spring writes them even where coneSpring or twistSpring is zero. Damping follows the
    // same rule independently.
    if (spring != 0.0f) {
      j->springFactor = spring;
      if (twist) twist->springFactor = twistSpring;
      if (cone) cone->springFactor = coneSpring;
    }
    if (damping != 0.0f) {
      j->dampingFactor = damping;
      if (twist) twist->dampingFactor = twistDamping;
      if (cone) cone->dampingFactor = coneDamping;
    }
  });
}

void bcJointSetTorque(_TBJoint* joint, float torque) { joint->motorTorque = torque; }

void bJointApplyTorque(_TBJoint* joint, float magnitude) {
  _TBJoint* head = bJointGetHead(joint);
  float t[4];
  bmVanillaVectorCMul(t, head->torqueAxis, magnitude);
  if (_TBBody* a = head->bodyA) {
    bcBodyEnable(a, 0);
    float w[4] = {0, 0, 0, 1};  // the product writes only x, y and z
    bmSimMatVector33(w, a->rotation, t);
    bmVanillaVectorAdd(a->torque, w);
    // B must receive the opposite of the torque A got, so t takes the world vector. Without a body
    // A, torqueAxis is already in world axes.
    bmVanillaVectorCopy(t, w);
  }
  if (_TBBody* b = head->bodyB) {
    bcBodyEnable(b, 0);
    for (int k = 0; k < 3; ++k) b->torque[k] -= t[k];
  }
}

void bJointApplyForce(_TBJoint* joint, float magnitude) {
  _TBJoint* head = bJointGetHead(joint);
  float d[4];
  if (head->bodyA)
    bmSimMatVector33(d, head->bodyA->rotation, head->forceAxis);
  else
    bmVanillaVectorCopy(d, head->forceAxis);
  auto push = [&](_TBBody* body, float m, const float* arm) {
    // Unlike bJointApplyTorque, this wakes nothing: a sleeping or kinematic body is passed over
    // while the other is still pushed.
    if (!body || (body->runtimeState & BBODYSTATE_ASLEEP) || (body->flags & BBODYFLAG_KINEMATIC)) return;
    float f[4], r[4];
    bmVanillaVectorCMul(f, d, m);
    for (int k = 0; k < 3; ++k) body->force[k] += f[k];
    if (body->flags & BBODYFLAG_NOROTATION) return;
    bmVanillaVectorCross(r, f, arm);
    for (int k = 0; k < 3; ++k) body->torque[k] += r[k];
  };
  push(head->bodyA, -magnitude, head->worldArmA);
  push(head->bodyB, magnitude, head->worldArmB);
}

void bcJointDelete(_TBJoint* joint) {
  if (isFastSpring(joint)) return;
  _TBJoint* head = bJointGetHead(joint);
  // The joint leaves the simulation before its limit records are freed, so the simulation does not
  // hold a joint without them.
  if (head->simulation) bcSimulationRemoveJoint(head->simulation, head);
  eachSubJoint(head, [](_TBJoint* j) {
    bkHeapFree(j->extra);
    bkHeapFree(j->coneLimit);
    bkHeapFree(j->twistLimit);
    j->extra = nullptr;
    j->coneLimit = j->twistLimit = nullptr;
  });
  // Sub-joints share the head's block, so one free releases them all. Storage owned by the caller
  // is only marked as deleted; it outlives this call, hence the pointers cleared above.
  if (head->flags & BJOINTFLAG_CALLERSTORAGE)
    head->flags |= BJOINTFLAG_DELETED;
  else
    bkHeapFree(head);
}
