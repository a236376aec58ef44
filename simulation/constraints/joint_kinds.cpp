// The joint kinds built from point, line, plane and direction sub-joints.
#include <cmath>
#include <cstring>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_limits.h"

namespace {

// The axes are in A's frame. freeAxes counts, from the last axis back, those along which the two
// anchors may part: 0 holds all three, 1 frees Z, 2 frees Y and Z and holds only X. The order of
// the axes and freeAxes must therefore change together.
void setAxes(_TBJoint* j, const float* x, const float* y, const float* z) {
  bmVanillaVectorSet(j->axes[0], x[0], x[1], x[2], 1);
  bmVanillaVectorSet(j->axes[1], y[0], y[1], y[2], 1);
  bmVanillaVectorSet(j->axes[2], z[0], z[1], z[2], 1);
}

void worldXYZ(_TBJoint* j) {
  const float x[4] = {1, 0, 0, 1}, y[4] = {0, 1, 0, 1}, z[4] = {0, 0, 1, 1};
  setAxes(j, x, y, z);
}

void copyW(float* out, const float* v) { bmVanillaVectorSet(out, v[0], v[1], v[2], 1); }

// Axes X, Y the perpendicular pair of v, Z = v.
void pairThenAxis(_TBJoint* j, const float* v) {
  float p1[4], p2[4];
  bJointPerpendicularPair(v, p1, p2);
  setAxes(j, p1, p2, v);
}

void scaled(float* out, const float* v, float s) { bmVanillaVectorSet(out, v[0] * s, v[1] * s, v[2] * s, 1); }

// v into the body's frame by its inverse rotation (unchanged without the body).
void intoFrame(const _TBBody* b, const float* v, float* out) {
  if (b) {
    bmSimMatVector33(out, b->inverseRotation, v);
    out[3] = 1;
  } else {
    copyW(out, v);
  }
}

// The angle limits of a sub-joint: twist first, then the cone.
void setAngleLimits(_TBJoint* j) {
  // bJointSetLimitedTwist builds its point on A from worldReferenceA and worldConeAxisB, so the
  // world vectors are brought up to date before it runs. FLT_MAX in twistRange or coneAngle[0]
  // means that limit is absent, and no record is made for it.
  initJointWorldSpaceVectors(j);
  if (j->twistRange != FLT_MAX) bJointSetLimitedTwist(j);
  if (j->coneAngle[0] != FLT_MAX) bJointSetRotationCone(j);
}

void coneAxes(_TBJoint* j, const float* coneAxisA, const float* coneAxisB, float coneAngle) {
  copyW(j->coneAxisA, coneAxisA);
  copyW(j->coneAxisB, coneAxisB);
  float p2[4];
  // Only the first of the pair is kept, as the reference direction. The binormal is coneAxisA x
  // referenceA, which points opposite to p2, and it reads coneAxisA, so the copy above has to come
  // first.
  bJointPerpendicularPair(coneAxisA, j->referenceA, p2);
  bmVanillaVectorCross(j->binormalA, j->coneAxisA, j->referenceA);
  j->binormalA[3] = 1;
  j->coneAngle[0] = j->coneAngle[1] = coneAngle;
}

}  // namespace

_TBJoint* bJointCreateLimitedBallAndSocket(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                           const float* anchorB, const float* coneAxisA, const float* coneAxisB,
                                           float coneAngle, float twistMin, float twistMax, int flags,
                                           void* userData) {
  _TBJoint* j = initJoint(storage, A, B, anchorA, anchorB, flags | 0x60006, userData, 1);
  worldXYZ(j);
  j->freeAxes = 0;
  coneAxes(j, coneAxisA, coneAxisB, coneAngle);
  // The twist is limited only when both ends are given; otherwise twistRange keeps the value
  // initJoint left. coneAxes has to run before this, since the twist reference is made from
  // referenceA and coneAxisB.
  bJointSetTwistReference(j, twistMin != FLT_MAX && twistMax != FLT_MAX, twistMin, twistMax);
  j->type = BJOINT_LIMITEDBALLANDSOCKET;
  setAngleLimits(j);
  initJointWorldSpaceVectors(j);
  return j;
}

// Turns an angle condition into a point condition. B's anchor is the tip of axisB at distance
// bJointSize, and X = axisA is the one held axis, so the tip may not move along axisA. That keeps
// axisB at right angles to axisA while the tip moves freely over Y and Z.
_TBJoint* bJointCreatePerpendicular(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* axisA,
                                    const float* axisB, int flags, void* userData) {
  float tip[4];
  scaled(tip, axisB, bJointSize);
  _TBJoint* j = initJoint(storage, A, B, nullptr, tip, flags | 0x128000, userData, 1);
  float p1[4], p2[4];
  bJointPerpendicularPair(axisA, p1, p2);
  setAxes(j, axisA, p1, p2);
  j->freeAxes = 2;
  j->type = BJOINT_PERPENDICULAR;
  initJointWorldSpaceVectors(j);
  return j;
}

// Anchors the tips of both directions, bJointSize out, and lets them part only along directionA.
// Holding the two sideways axes keeps the directions in line, and a turn about the shared
// direction stays free.
_TBJoint* bJointCreateFixedDirection(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* directionA,
                                     const float* directionB, int flags, void* userData) {
  float a[4], b[4];
  scaled(a, directionA, bJointSize);
  scaled(b, directionB, bJointSize);
  _TBJoint* j = initJoint(storage, A, B, a, b, flags | 0x128000, userData, 1);
  pairThenAxis(j, directionA);
  j->freeAxes = 1;
  j->type = BJOINT_FIXEDDIRECTION;
  initJointWorldSpaceVectors(j);
  return j;
}

// Locks all three turns with two sub-joints in one block. The head lines up directionA and
// directionB as a fixed direction does, which takes two axes. The second holds one more axis at a
// point off to the side, which stops the remaining turn about the direction.
_TBJoint* bJointCreateFixedOrientation(_TBBody* A, _TBBody* B, const float* directionA, const float* directionB,
                                       int flags, void* userData) {
  const float s = bJointSize;
  float a[4], b[4];
  scaled(a, directionA, s);
  scaled(b, directionB, s);
  _TBJoint* j = initJoint(nullptr, A, B, a, b, flags | 0x128000, userData, 2);
  float wa[4] = {0, 0, 0, 1}, wb[4] = {0, 0, 0, 1}, n[4] = {0, 0, 0, 1};
  if (A) bmSimMatVector33(wa, A->rotation, directionA); else copyW(wa, directionA);
  if (B) bmSimMatVector33(wb, B->rotation, directionB); else copyW(wb, directionB);
  bmVanillaVectorCross(n, wa, wb);
  // Parallel directions have a zero cross product, which cannot be normalised, so any
  // perpendicular of wa serves. With both along world z, n becomes (1, 0, 0); with wa = (1, 0, 0)
  // it becomes (0, 1, 0).
  if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) {
    if (wa[0] == 0.0f && wa[1] == 0.0f) {
      bmVanillaVectorSet(n, 1, 0, 0, 1);
    } else {
      const float c[4] = {-wa[1], wa[0], 0, 1};
      bmVanillaVectorNorm(n, c);
    }
  } else {
    bmVanillaVectorNorm(n, n);
  }
  n[3] = 1;
  float ns[4], na[4], nb[4];
  scaled(ns, n, s);
  // The same world point is carried into both frames with the present rotations, so the twist the
  // bodies have at creation is the one that is kept.
  intoFrame(A, ns, na);
  intoFrame(B, ns, nb);
  initJoint(j + 1, A, B, na, nb, flags | 0x108000, userData, 1);
  // Passing j + 1 as storage is only a way to fill the second record of the head's block. The
  // caller does not own it, so the flag is cleared.
  j[1].flags &= ~BJOINTFLAG_CALLERSTORAGE;
  float nA[4], x[4] = {0, 0, 0, 1};
  intoFrame(A, n, nA);
  bmVanillaVectorNorm(nA, nA);
  nA[3] = 1;
  bmVanillaVectorCross(x, nA, directionA);
  x[3] = 1;
  setAxes(j, nA, x, directionA);
  j->freeAxes = 1;
  // X and Y are swapped against the head. The side point lies along nA, so a turn about directionA
  // moves it along x, and x must come first to be the one axis held with freeAxes at 2.
  setAxes(j + 1, x, nA, directionA);
  j[1].freeAxes = 2;
  j[1].axisLimits[1] = j[1].axisLimits[2] = FLT_MAX;
  for (int i = 0; i < 2; ++i) {
    j[i].type = BJOINT_FIXEDORIENTATION;
    initJointWorldSpaceVectors(j + i);
  }
  return j;
}

_TBJoint* bJointCreateLine(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                           const float* axis, float limit, int flags, void* userData) {
  _TBJoint* j = initJoint(storage, A, B, anchorA, anchorB, flags | 0x20000, userData, 1);
  pairThenAxis(j, axis);
  // The anchors are held together across the line and slide along Z, which is why the limit goes
  // into axisLimits[2].
  j->freeAxes = 1;
  j->axisLimits[2] = limit;
  copyW(j->forceAxis, axis);
  copyW(j->torqueAxis, axis);
  j->type = BJOINT_LINE;
  initJointWorldSpaceVectors(j);
  return j;
}

_TBJoint* bJointCreateLimitedLine(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                  const float* anchorB, const float* lineAxis, float lineLimit,
                                  const float* coneAxisA, const float* coneAxisB, float coneAngle, float twistMin,
                                  float twistMax, int flags, void* userData) {
  _TBJoint* j = initJoint(storage, A, B, anchorA, anchorB, flags | 0x20004, userData, 1);
  pairThenAxis(j, lineAxis);
  coneAxes(j, coneAxisA, coneAxisB, coneAngle);
  // Only the maximum says whether the twist is limited.
  bJointSetTwistReference(j, twistMax != FLT_MAX, twistMin, twistMax);
  j->freeAxes = 1;
  j->axisLimits[2] = lineLimit;
  copyW(j->forceAxis, lineAxis);
  copyW(j->torqueAxis, lineAxis);
  j->type = BJOINT_LIMITEDLINE;
  setAngleLimits(j);
  initJointWorldSpaceVectors(j);
  return j;
}

_TBJoint* bJointCreatePlanar(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                             const float* normal, int flags, void* userData) {
  // Only the distance along the normal is held at a single point, so the bodies can slide in the
  // plane and also tilt against it. bJointCreateTwistablePlanar adds two more points to stop the
  // tilt.
  _TBJoint* j = initJoint(storage, A, B, anchorA, anchorB, flags | 0x20000, userData, 1);
  float p1[4], p2[4];
  bJointPerpendicularPair(normal, p1, p2);
  setAxes(j, normal, p1, p2);
  j->freeAxes = 2;
  copyW(j->torqueAxis, normal);
  j->type = BJOINT_PLANAR;
  initJointWorldSpaceVectors(j);
  return j;
}

_TBJoint* bJointCreateTwistablePlanar(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                                      const float* normal, int flags, void* userData) {
  const float zero[4] = {0, 0, 0, 1};
  const float* a = anchorA ? anchorA : zero;
  const float* b = anchorB ? anchorB : zero;
  float p[2][4];
  bJointPerpendicularPair(normal, p[0], p[1]);
  _TBJoint* j = initJoint(nullptr, A, B, a, b, flags | 0x20000, userData, 3);
  const float s = bJointSize;
  // Two further points, bJointSize from the anchor along each in-plane direction, are held along
  // the same normal. Three points at one height fix the plane, leaving two slides and the turn
  // about the normal. The offsets reach B's frame through the present rotations, so the pose at
  // creation is the one kept.
  for (int i = 0; i < 2; ++i) {
    float pb[4], ea[4], eb[4];
    bJointIntoFrameB(A, B, p[i], pb);
    bmVanillaVectorCMulAdd(ea, p[i], s, a);
    bmVanillaVectorCMulAdd(eb, pb, s, b);
    initJoint(j + 1 + i, A, B, ea, eb, flags, userData, 1);
    j[1 + i].flags &= ~BJOINTFLAG_CALLERSTORAGE;
  }
  for (int i = 0; i < 3; ++i) {
    setAxes(j + i, normal, p[0], p[1]);
    j[i].freeAxes = 2;
    j[i].type = BJOINT_TWISTABLEPLANAR;
    initJointWorldSpaceVectors(j + i);
  }
  copyW(j->torqueAxis, normal);
  return j;
}

_TBJoint* bJointCreateBox(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB,
                          const float* axis1, const float* axis2, float extentX, float extentY, float extentZ,
                          int flags, void* userData) {
  _TBJoint* j = initJoint(storage, A, B, anchorA, anchorB, flags | 0x20000, userData, 1);
  // A radial box takes the world axes and does not read axis1 or axis2. Otherwise Z is their cross
  // product without normalising, so it has unit length only when the two are perpendicular unit
  // vectors.
  if (flags & int(BJOINTFLAG_RADIAL)) {
    worldXYZ(j);
  } else {
    float z[4];
    bmVanillaVectorCross(z, axis1, axis2);
    setAxes(j, axis1, axis2, z);
  }
  j->freeAxes = 3;
  j->axisLimits[0] = extentX;
  j->axisLimits[1] = extentY;
  j->axisLimits[2] = extentZ;
  j->type = BJOINT_BOX;
  initJointWorldSpaceVectors(j);
  return j;
}

_TBJoint* bJointCreateFixed(_TBBody* A, _TBBody* B, const float* anchorA, const float* anchorB, int flags,
                            void* userData) {
  const float zero[4] = {0, 0, 0, 1};
  const float* a = anchorA ? anchorA : zero;
  const float* b = anchorB ? anchorB : zero;
  const float s = bJointSize;
  _TBJoint* j = initJoint(nullptr, A, B, a, b, flags | 0x60000, userData, 3);
  // The order of the offsets matters. The point along z holds X and Y, stopping turns about y and
  // x; the point along y holds only X, stopping the turn about z. With the anchor's three axes
  // that makes 3 + 2 + 1 = 6. Swapped, the turn about x would stay loose.
  const float offsets[2][4] = {{0, 0, s, 1}, {0, s, 0, 1}};
  for (int i = 0; i < 2; ++i) {
    float oa[4], ob[4], ea[4] = {0, 0, 0, 1}, eb[4] = {0, 0, 0, 1};
    intoFrame(A, offsets[i], oa);
    intoFrame(B, offsets[i], ob);
    bmVanillaVectorAdd(ea, a, oa);
    bmVanillaVectorAdd(eb, b, ob);
    initJoint(j + 1 + i, A, B, ea, eb, flags | 0x40000, userData, 1);
    j[1 + i].flags &= ~BJOINTFLAG_CALLERSTORAGE;
  }
  const float world[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  float axes[3][4];
  // World axes and offsets are carried into the frames by the present rotations, so the bodies
  // stay in the relative orientation they have now.
  for (int k = 0; k < 3; ++k) intoFrame(A, world[k], axes[k]);
  for (int i = 0; i < 3; ++i) {
    setAxes(j + i, axes[0], axes[1], axes[2]);
    j[i].freeAxes = i;
    j[i].type = BJOINT_FIXED;
    initJointWorldSpaceVectors(j + i);
  }
  return j;
}

_TBJoint* bJointCreateSuspension(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                 const float* anchorB, const float* axis, float min, float max, float stiffness,
                                 int flags, void* userData) {
  const float zero[4] = {0, 0, 0, 1};
  const float mid = (min + max) / 2;
  float a[4];
  bmVanillaVectorCMulAdd(a, axis, mid, anchorA ? anchorA : zero);
  _TBJoint* j = initJoint(storage, A, B, a, anchorB, flags | 0x20000, userData, 1);
  pairThenAxis(j, axis);
  j->freeAxes = 1;
  // The limit reaches equally far to both sides, so A's anchor is moved to the middle of the
  // travel and half the travel is stored. For min 0.25 and max 0.75 the anchor moves 0.5 along the
  // axis and the limit is 0.25.
  j->axisLimits[2] = max - mid;
  // bJointApplyForce pushes B along forceAxis and A against it. With the axis negated, a positive
  // magnitude pushes A along axis and B the other way.
  bmVanillaVectorSet(j->forceAxis, -axis[0], -axis[1], -axis[2], 1);
  copyW(j->torqueAxis, axis);
  j->suspensionStiffness = stiffness;
  j->type = BJOINT_SUSPENSION;
  initJointWorldSpaceVectors(j);
  // This has to follow the type assignment, because bcJointSetFriction looks at the type to find
  // the sub-joints.
  bcJointSetFriction(j, 0, 20);
  return j;
}

// The block g holds a1 at 0, a2 at 4, cone axis B at 8, the slide limits along a1 and a2 at 12 and
// 13, the cone angle at 14 and the twist range at 15 and 16, so at least 17 floats must be
// readable.
_TBJoint* bJointCreatePlanarBallAndSocket(_TBJoint* storage, _TBBody* A, _TBBody* B, const float* anchorA,
                                          const float* anchorB, const float* g, int flags, void* userData) {
  float c[4];
  bmVanillaVectorCross(c, g, g + 4);
  c[3] = 1;
  _TBJoint* j = bJointCreateLimitedBallAndSocket(storage, A, B, anchorA, anchorB, c, g + 8, g[14], g[15], g[16],
                                                 flags | 0x4, userData);
  // The limited ball and socket was built with world axes and no free axis. Both are replaced
  // here, and the world vectors are then computed again because they were made from the old axes.
  setAxes(j, c, g, g + 4);
  j->type = BJOINT_PLANARBALLANDSOCKET;
  j->freeAxes = 2;
  j->axisLimits[1] = g[12];
  j->axisLimits[2] = g[13];
  copyW(j->torqueAxis, c);
  initJointWorldSpaceVectors(j);
  return j;
}
