// The joints that turn about or slide along one axis: the hinge family, the
// prismatic family and the wheel. Every one takes a new heap block.
#include <cmath>
#include <initializer_list>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_limits.h"
#include "simulation/simulation_heap.h"

namespace {

const float kZero[4] = {0, 0, 0, 1};

// A null anchor stands for the origin of the frame it would be given in.
const float* orZero(const float* p) { return p ? p : kZero; }

// base + v * s, w = 1.
void offset(float* out, const float* base, const float* v, float s) {
  bmVanillaVectorCMulAdd(out, v, s, orZero(base));
  out[3] = 1;
}

void copyW(float* out, const float* v) { bmVanillaVectorSet(out, v[0], v[1], v[2], 1); }

void setAxes(_TBJoint* j, const float* x, const float* y, const float* z) {
  copyW(j->axes[0], x);
  copyW(j->axes[1], y);
  copyW(j->axes[2], z);
}

void crossW(float* out, const float* a, const float* b) {
  bmVanillaVectorCross(out, a, b);
  out[3] = 1;
}

// Null storage asks initJoint for a fresh block of n sub-joints; sub then fills them one at a
// time.
_TBJoint* newBlock(_TBBody* A, _TBBody* B, int n, void* userData) {
  return initJoint(nullptr, A, B, nullptr, nullptr, 0, userData, n);
}

// Sub-joint i of a block the joint owns.
_TBJoint* sub(_TBJoint* block, int i, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
              uint32_t flags, void* userData) {
  _TBJoint* j = initJoint(block + i, A, B, anchorA, anchorB, int(flags), userData, 1);
  // The sub-joint is initialised in storage passed to initJoint, but that storage belongs to the
  // joint's own block, so it must not be marked as the caller's.
  j->flags &= ~BJOINTFLAG_CALLERSTORAGE;
  return j;
}

// The creators call this last, once the arms, axes, cones and free counts are in place, so the
// world-space vectors are set up from the final values.
void finish(_TBJoint* block, int n, EBJointType type) {
  for (int i = 0; i < n; ++i) {
    block[i].type = type;
    initJointWorldSpaceVectors(block + i);
  }
}

// Rotation only, with no translation, so it suits directions and not points. Without a body the
// frame is the world itself.
void worldIntoFrame(const _TBBody* b, const float* v, float* out) {
  if (b)
    bmSimMatVector33(out, b->inverseRotation, v);
  else
    bmVanillaVectorCopy(out, v);
  out[3] = 1;
}

void frameIntoWorld(const _TBBody* b, const float* v, float* out) {
  if (b)
    bmSimMatVector33(out, b->rotation, v);
  else
    bmVanillaVectorCopy(out, v);
  out[3] = 1;
}

// The two sub-joints of a limited hinge in block[0..1]: the head carries the cone when both angles are given.
void limitedHinge(_TBJoint* block, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                  const float* axis, float minAngle, float maxAngle, uint32_t flags, void* userData) {
  const float h = bJointSize / 2;
  float axisB[4], a1[4], b1[4], a2[4], b2[4];
  // The axis is given in A's frame, and B's anchors need the same direction in B's frame.
  bJointIntoFrameB(A, B, axis, axisB);
  // Two points half of bJointSize either side of the anchor are pinned together, which leaves the
  // bodies only a turn about the line through them.
  offset(a1, anchorA, axis, h);
  offset(b1, anchorB, axisB, h);
  offset(a2, anchorA, axis, -h);
  offset(b2, anchorB, axisB, -h);
  _TBJoint* j1 = sub(block, 0, A, B, a1, b1, flags | 0x60004, userData);
  _TBJoint* j2 = sub(block, 1, A, B, a2, b2, flags | 0x40004, userData);
  float x[4], y[4], xB[4];
  bJointGetSensibleAxes(A, B, orZero(anchorA), orZero(anchorB), axis, x, y);
  bJointIntoFrameB(A, B, x, xB);
  const bool limited = minAngle != FLT_MAX && maxAngle != FLT_MAX;
  if (limited) {
    // A cone is symmetric about its axis, so the range is centred first: angles 0.2 to 1.0 give
    // mid 0.6 and a half-angle of 0.4, with the middle of the range built into coneAxisA.
    const float mid = (minAngle + maxAngle) / 2;
    bJointTurnAbout(axis, -mid, x, j1->coneAxisA);
    copyW(j1->coneAxisB, xB);
    j1->coneAngle[0] = maxAngle - mid;
    bJointSetRotationCone(j1);
  }
  for (_TBJoint* j : {j1, j2}) setAxes(j, x, y, axis);
  // The head alone carries the cone; left on the second sub-joint, the flag would have the limits
  // handled there as well.
  j2->flags &= ~BJOINTFLAG_ANGLELIMITS;
  if (!limited) j1->flags &= ~BJOINTFLAG_ANGLELIMITS;
  // The head locks all three axes. The second pin is free along the hinge axis, since its distance
  // from the first is already fixed by the bodies: 3 + 2 locks leave one turn.
  j1->freeAxes = 0;
  j2->freeAxes = 1;
  copyW(j1->torqueAxis, axis);
}

// The three sub-joints of a prismatic in block[0..2].
void prismatic(_TBJoint* block, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
               const float* axis, uint32_t flags, void* userData) {
  const float s = bJointSize;
  float p1[4], p2[4], axisB[4], p1B[4], a2[4], b2[4], a3[4], b3[4];
  // p1 does double duty, as a locked axis of the first two pins and as the direction of the third
  // pin's arm.
  bJointPerpendicularPair(axis, p1, p2);
  bJointIntoFrameB(A, B, axis, axisB);
  bJointIntoFrameB(A, B, p1, p1B);
  offset(a2, anchorA, axis, s);
  offset(b2, anchorB, axisB, s);
  offset(a3, anchorA, p1, s);
  offset(b3, anchorB, p1B, s);
  sub(block, 0, A, B, anchorA, anchorB, flags | 0x20000, userData);
  sub(block, 1, A, B, a2, b2, flags, userData);
  sub(block, 2, A, B, a3, b3, flags, userData);
  // The last axes are the free ones. The pins at the anchor and along the axis may only slide; the
  // third, set off along p1, is held along p2 alone, which stops a turn about the axis. 2 + 2 + 1
  // locks leave one freedom.
  const int free[3] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    setAxes(block + i, p2, p1, axis);
    block[i].freeAxes = free[i];
  }
  copyW(block->forceAxis, axis);
  copyW(block->torqueAxis, axis);
}

// A prismatic's spring sub-joint in place: from anchor A + axis * rest to anchor B.
void prismaticSpring(_TBJoint* at, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                     const float* axis, float rest, float springConstant, uint32_t flags, void* userData) {
  float a[4];
  // The rest position is measured from the anchor passed in, so callers hand over the original
  // anchor and not the one moved to the middle of the slide.
  offset(a, anchorA, axis, rest);
  bJointCreateSpring(at, A, B, a, anchorB, springConstant, 0, 0, int(flags | BJOINTFLAG_ANGLELIMITS), userData);
  // bCheckJoints takes a sub-joint with the head flag as the start of the next joint, so the flag
  // must not stay on in the middle of a block.
  at->flags &= ~(BJOINTFLAG_CALLERSTORAGE | BJOINTFLAG_HEAD);
}

}  // namespace

_TBJoint* bJointCreateHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB, const float* axis,
                            int flags, void* userData) {
  const float h = bJointSize / 2;
  float axisB[4], a1[4], b1[4], a2[4], b2[4], p1[4], p2[4];
  bJointIntoFrameB(A, B, axis, axisB);
  offset(a1, anchorA, axis, h);
  offset(b1, anchorB, axisB, h);
  offset(a2, anchorA, axis, -h);
  offset(b2, anchorB, axisB, -h);
  _TBJoint* j = newBlock(A, B, 2, userData);
  sub(j, 0, A, B, a1, b1, uint32_t(flags) | 0x60000, userData);
  sub(j, 1, A, B, a2, b2, uint32_t(flags) | 0x40000, userData);
  bJointPerpendicularPair(axis, p1, p2);
  for (int i = 0; i < 2; ++i) {
    setAxes(j + i, p1, p2, axis);
    // The first pin is locked on all axes and the second is free along the hinge axis.
    j[i].freeAxes = i;
  }
  copyW(j->torqueAxis, axis);
  finish(j, 2, BJOINT_HINGE);
  return j;
}

_TBJoint* bJointCreateLimitedHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                   const float* axis, float minAngle, float maxAngle, int flags, void* userData) {
  _TBJoint* j = newBlock(A, B, 2, userData);
  limitedHinge(j, A, B, anchorA, anchorB, axis, minAngle, maxAngle, uint32_t(flags), userData);
  finish(j, 2, BJOINT_LIMITEDHINGE);
  return j;
}

_TBJoint* bJointCreateSprungHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                  const float* axis, float minAngle, float maxAngle, float restAngle,
                                  float springConstant, int flags, void* userData) {
  const float s = bJointSize;
  _TBJoint* j = newBlock(A, B, 3, userData);
  limitedHinge(j, A, B, anchorA, anchorB, axis, minAngle, maxAngle, uint32_t(flags), userData);
  float xRest[4], xB[4], a[4], b[4];
  // Must follow limitedHinge, which fills axes[0]. The rest direction is turned with the same sign
  // as the limit's mid, so restAngle is measured on the same scale as minAngle and maxAngle.
  bJointTurnAbout(axis, -restAngle, j->axes[0], xRest);
  bJointIntoFrameB(A, B, j->axes[0], xB);
  offset(a, anchorA, xRest, s);
  offset(b, anchorB, xB, s);
  // Joins the tips of two arms of length bJointSize that coincide at the rest angle. The stretch
  // is the chord between them, so 60 degrees off rest it equals bJointSize.
  _TBJoint* spring = sub(j, 2, A, B, a, b, uint32_t(flags) | 0x248006, userData);
  spring->springConstant = springConstant;
  const float x[4] = {1, 0, 0, 1}, y[4] = {0, 1, 0, 1}, z[4] = {0, 0, 1, 1};
  setAxes(spring, x, y, z);
  // No free axis, so the spring pulls in all directions and plain unit axes will do.
  spring->freeAxes = 0;
  spring->flags &= ~BJOINTFLAG_ANGLELIMITS;
  finish(j, 3, BJOINT_SPRUNGHINGE);
  return j;
}

_TBJoint* bJointCreateSlidingHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                   const float* hingeAxis, const float* slideAxis, float minAngle, float maxAngle,
                                   float slideMin, float slideMax, int flags, void* userData) {
  const float s = bJointSize, h = s / 2;
  float hingeB[4], a1[4], b1[4], a2[4], b2[4];
  bJointIntoFrameB(A, B, hingeAxis, hingeB);
  offset(a1, anchorA, hingeAxis, h);
  offset(b1, anchorB, hingeB, h);
  // An arm measured from the head's point on A, not from the anchor. The head sits at +h, so -s
  // from there lands at -h, level with b2.
  offset(a2, nullptr, hingeAxis, -s);
  offset(b2, anchorB, hingeB, -h);
  _TBJoint* j = newBlock(A, B, 2, userData);
  _TBJoint* j1 = sub(j, 0, A, B, a1, b1, uint32_t(flags) | 0x20004, userData);
  _TBJoint* j2 = sub(j, 1, A, B, a2, b2, uint32_t(flags) | 0x1008004, userData);
  j2->followedHead = j1;
  j2->flags &= ~BJOINTFLAG_ANGLELIMITS;

  float p1[4], p2[4];
  bJointPerpendicularPair(slideAxis, p1, p2);
  setAxes(j1, p1, p2, slideAxis);
  j1->freeAxes = 1;
  j1->axisLimits[2] = slideMax - (slideMin + slideMax) / 2;
  float u[4], u2[4];
  bJointPerpendicularPair(hingeAxis, u, u2);
  const float mid = (minAngle + maxAngle) / 2;
  bJointTurnAbout(hingeAxis, -mid, u, j1->coneAxisA);
  bJointIntoFrameB(A, B, u, j1->coneAxisB);
  j1->coneAngle[0] = maxAngle - mid;
  bJointSetRotationCone(j1);

  float q1[4], q2[4];
  bJointPerpendicularPair(hingeAxis, q1, q2);
  setAxes(j2, q1, q2, hingeAxis);
  // The slide belongs to the head alone; this pin follows the head's point and needs no freedom of
  // its own.
  j2->freeAxes = 0;
  copyW(j1->torqueAxis, hingeAxis);
  copyW(j1->forceAxis, slideAxis);
  finish(j, 2, BJOINT_SLIDINGHINGE);
  return j;
}

_TBJoint* bJointCreateTwistingHinge(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                    const float* axis, const float* coneAxisA, const float* coneAxisB,
                                    float coneAngle, float twistMin, float twistMax, int flags, void* userData) {
  const float s = bJointSize;
  _TBJoint* j = newBlock(A, B, 2, userData);
  sub(j, 0, A, B, anchorA, anchorB, uint32_t(flags) | 0x20004, userData);
  // Builds the cone and twist limits in place on the head, which sub has just set up in the same
  // slot.
  bJointCreateLimitedBallAndSocket(j, A, B, anchorA, anchorB, coneAxisA, coneAxisB, coneAngle, twistMin, twistMax,
                                   flags, userData);
  // Cleared a second time, because the call above was also given storage from outside.
  j->flags &= ~BJOINTFLAG_CALLERSTORAGE;

  float wa[4], wb[4], n[4];
  frameIntoWorld(A, coneAxisA, wa);
  frameIntoWorld(B, coneAxisB, wb);
  // The cone axes come in their own bodies' frames, so they are brought into the world before
  // being crossed.
  crossW(n, wa, wb);
  // Parallel cone axes have no cross product to normalise, so A's hinge axis gives the direction
  // instead.
  if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f)
    frameIntoWorld(A, axis, n);
  else
    bmVanillaVectorNorm(n, n);
  n[3] = 1;
  float nB[4], a[4], b[4], z[4];
  worldIntoFrame(B, n, nB);
  offset(a, anchorA, axis, s);
  offset(b, anchorB, nB, s);
  _TBJoint* j2 = sub(j, 1, A, B, a, b, uint32_t(flags) | 0x4, userData);
  crossW(z, coneAxisA, axis);
  setAxes(j2, coneAxisA, axis, z);
  // Locked only along coneAxisA: the tip of B's arm stays in the plane across that axis and is
  // free within it.
  j2->freeAxes = 2;
  finish(j, 2, BJOINT_TWISTINGHINGE);
  return j;
}

_TBJoint* bJointCreatePrismatic(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                const float* axis, int flags, void* userData) {
  _TBJoint* j = newBlock(A, B, 3, userData);
  prismatic(j, A, B, anchorA, anchorB, axis, uint32_t(flags), userData);
  finish(j, 3, BJOINT_PRISMATIC);
  return j;
}

// With both angles given, a limited hinge whose head may slide is enough. Without them the
// three-pin prismatic is built, which blocks the turn altogether.
_TBJoint* bJointCreateLimitedPrismatic(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                       const float* axis, float slideMin, float slideMax, float minAngle,
                                       float maxAngle, int flags, void* userData) {
  // Slide limits are kept as one distance either side of zero, so A's anchor moves to the middle:
  // -2 to 6 gives mid 2 and a limit of 4.
  const float mid = (slideMin + slideMax) / 2;
  float p[4];
  offset(p, anchorA, axis, mid);
  const uint32_t f = uint32_t(flags) | BJOINTFLAG_ANGLELIMITS;
  if (minAngle == FLT_MAX || maxAngle == FLT_MAX) {
    _TBJoint* j = newBlock(A, B, 3, userData);
    prismatic(j, A, B, p, anchorB, axis, f, userData);
    j->axisLimits[2] = slideMax - mid;
    for (int i = 0; i < 3; ++i) j[i].flags &= ~BJOINTFLAG_ANGLELIMITS;
    finish(j, 3, BJOINT_LIMITEDPRISMATIC);
    return j;
  }
  _TBJoint* j = newBlock(A, B, 2, userData);
  limitedHinge(j, A, B, p, anchorB, axis, minAngle, maxAngle, f, userData);
  // Overrides the 0 set by limitedHinge, so it has to come after that call; this is what lets the
  // head slide.
  j->freeAxes = 1;
  j->axisLimits[2] = slideMax - mid;
  copyW(j->forceAxis, axis);
  copyW(j->torqueAxis, axis);
  finish(j, 2, BJOINT_LIMITEDPRISMATIC);
  return j;
}

_TBJoint* bJointCreateSprungPrismatic(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                      const float* axis, float slideMin, float slideMax, float restPosition,
                                      float springConstant, float minAngle, float maxAngle, int flags,
                                      void* userData) {
  // Only slideMax decides whether the slide is limited. Averaging with FLT_MAX would throw the
  // anchor far away, so an open slide keeps the anchor where it is.
  const float mid = slideMax != FLT_MAX ? (slideMin + slideMax) / 2 : 0.0f;
  float p[4];
  offset(p, anchorA, axis, mid);
  const uint32_t f = uint32_t(flags) | BJOINTFLAG_ANGLELIMITS;
  const float limit = slideMax != FLT_MAX ? slideMax - mid : FLT_MAX;
  if (minAngle == FLT_MAX || maxAngle == FLT_MAX) {
    _TBJoint* j = newBlock(A, B, 4, userData);
    prismatic(j, A, B, p, anchorB, axis, f, userData);
    j->axisLimits[2] = limit;
    // The spring takes the slot after the prismatic's three pins, and the original anchorA, so
    // restPosition does not shift with the slide limits.
    prismaticSpring(j + 3, A, B, anchorA, anchorB, axis, restPosition, springConstant, uint32_t(flags), userData);
    for (int i = 0; i < 4; ++i) j[i].flags &= ~BJOINTFLAG_ANGLELIMITS;
    finish(j, 4, BJOINT_SPRUNGPRISMATIC);
    return j;
  }
  _TBJoint* j = newBlock(A, B, 3, userData);
  limitedHinge(j, A, B, p, anchorB, axis, minAngle, maxAngle, f, userData);
  j->freeAxes = 1;
  j->axisLimits[2] = limit;
  copyW(j->forceAxis, axis);
  copyW(j->torqueAxis, axis);
  prismaticSpring(j + 2, A, B, anchorA, anchorB, axis, restPosition, springConstant, uint32_t(flags), userData);
  finish(j, 3, BJOINT_SPRUNGPRISMATIC);
  return j;
}

_TBJoint* bJointCreateWheel(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                            const float* wheelAxis, const float* suspensionAxis, float steeringAngle,
                            float suspensionMin, float suspensionMax, float springConstant, int flags,
                            void* userData) {
  const float s = bJointSize;
  // A range of 0 to 0 counts as no suspension, just like FLT_MAX at either end.
  const bool limited = suspensionMin != FLT_MAX && suspensionMax != FLT_MAX &&
                       !(suspensionMin == 0.0f && suspensionMax == 0.0f);
  const float mid = limited ? (suspensionMin + suspensionMax) / 2 : 0.0f;
  float p[4], q[4];
  offset(p, anchorA, suspensionAxis, mid);
  // The A end of the spring sits at suspensionMin, while the travel limit is centred on p.
  offset(q, anchorA, suspensionAxis, limited ? suspensionMin : 0.0f);
  float wWorld[4], w[4];
  // The wheel axis is given in B's frame and carried into A's through the bodies' present
  // rotations, so both must already be placed with the wheel pointing straight.
  frameIntoWorld(B, wheelAxis, wWorld);
  worldIntoFrame(A, wWorld, w);
  // The fourth sub-joint exists only for a spring with travel to act in.
  const int n = limited && springConstant != 0.0f ? 4 : 3;
  _TBJoint* j = newBlock(A, B, n, userData);
  float sxw[4];
  crossW(sxw, suspensionAxis, w);

  _TBJoint* suspension = sub(j, 0, A, B, p, anchorB, uint32_t(flags) | 0x20000, userData);
  setAxes(suspension, sxw, w, suspensionAxis);
  suspension->freeAxes = limited ? 1 : 0;
  // The absolute value accepts the ends in either order: 10 and 2 give mid 6 and a limit of 4.
  if (limited) suspension->axisLimits[2] = std::fabs(suspensionMax - mid);

  float axleA[4], tipB[4];
  offset(axleA, nullptr, w, s);
  offset(tipB, anchorB, wheelAxis, s);
  _TBJoint* axle = sub(j, 1, A, B, axleA, tipB, uint32_t(flags) | 0x1008000, userData);
  axle->followedHead = suspension;
  setAxes(axle, suspensionAxis, sxw, w);
  // Locked only along the suspension axis, which keeps the axle from tilting up or down and leaves
  // its heading to the steering sub-joint.
  axle->freeAxes = 2;

  auto* steering = static_cast<_TBWheelSteering*>(bSimAlloc(sizeof(_TBWheelSteering), __LINE__));
  // The tip must be filled before sub reads it below. It is the straight axle arm turned about the
  // suspension axis, so angle 0 leaves it equal to axleA.
  bJointTurnAbout(suspensionAxis, -steeringAngle, axleA, steering->tip);
  copyW(steering->steeringAxis, suspensionAxis);
  suspension->extra = steering;

  _TBJoint* steer = sub(j, 2, A, B, steering->tip, tipB, uint32_t(flags) | 0x1008000, userData);
  steer->followedHead = suspension;
  setAxes(steer, sxw, w, suspensionAxis);
  // Locked across the suspension axis, so the axle's tip on B is drawn to the steered tip. Both of
  // B's anchors lie on the wheel axis, so the wheel still spins freely.
  steer->freeAxes = 1;

  if (n == 4) {
    _TBJoint* spring = sub(j, 3, A, B, q, anchorB, uint32_t(flags) | 0x208000, userData);
    spring->springConstant = springConstant;
    setAxes(spring, suspensionAxis, w, sxw);
    // Axis 0 is the suspension axis and the only locked one, so the spring acts along it alone.
    spring->freeAxes = 2;
    // The two free axes get no stops, leaving sideways motion to the other pins.
    spring->axisLimits[1] = spring->axisLimits[2] = FLT_MAX;
    for (int i = 0; i < 4; ++i) j[i].flags |= BJOINTFLAG_SUSPENSION;
  }
  if (limited) copyW(suspension->forceAxis, suspensionAxis);
  copyW(suspension->torqueAxis, wheelAxis);
  finish(j, n, BJOINT_WHEEL);
  return j;
}
