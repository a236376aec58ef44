/*
 * Turns a joint type, two bodies, anchors and a flat block of floats into an initialised joint
 * record. bcJointCreate first brings world-space anchors and directions into the bodies' frames,
 * then picks the creator for the type and hands it the floats by position. The creators defined
 * here start from initJoint, which clears the record and sets neutral defaults, then fill in type
 * and axes, and finish with initJointWorldSpaceVectors, which derives the world vectors from what
 * has been set. That order matters, since initJoint wipes the record and the last step reads
 * flags, anchors and axes. The fast spring goes its own way with a smaller record.
 */
#include <cstring>
#include <initializer_list>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_limits.h"
#include "simulation/simulation_heap.h"

namespace {

// The origin as a point, with w = 1.
const float kIdentity[4] = {0, 0, 0, 1};

// A null point means the origin of the frame. The caller's fourth float is never read, as w is set
// to 1.
void copyPoint(float* out, const float* p) {
  if (p)
    bmVanillaVectorSet(out, p[0], p[1], p[2], 1.0f);
  else
    bmVanillaVectorCopy(out, kIdentity);
}

// out = m v with w = 1.
void turn(float* out, const float m[4][4], const float* v) {
  // The product goes through a local, so out and v may be the same vector; bcJointCreate turns its
  // parameters in place that way.
  float r[4];
  bmSimMatVector33(r, m, v);
  bmVanillaVectorSet(out, r[0], r[1], r[2], 1.0f);
}

// Sets the joint's axes to X, Y and Z, not its worldAxes field, which initJointWorldSpaceVectors
// fills later. The callers also set BJOINTFLAG_WORLDAXES, so these axes do not turn with body A.
void worldAxes(_TBJoint* j) {
  for (int k = 0; k < 3; ++k) {
    bmVanillaVectorSet(j->axes[k], 0, 0, 0, 1);
    j->axes[k][k] = 1.0f;
  }
}

// Anchors given as world offsets from the centres of mass go into the bodies' frames.
void anchorsIntoFrames(_TBBody* a, _TBBody* b, const float*& anchorA, const float*& anchorB, float* ownA,
                       float* ownB) {
  // The caller's anchor is not changed: the reference is pointed at ownA, which must therefore
  // outlive the use of the anchor. For a body turned 90 degrees about Z, the world offset (0, 1,
  // 0) becomes (1, 0, 0). Without a body or an anchor the pointer stays as it is.
  if (a && anchorA) {
    turn(ownA, a->inverseRotation, anchorA);
    anchorA = ownA;
  }
  if (b && anchorB) {
    turn(ownB, b->inverseRotation, anchorB);
    anchorB = ownB;
  }
}

_TBJoint* createBallAndSocket(_TBJoint* storage, _TBBody* a, _TBBody* b, const float* anchorA, const float* anchorB,
                              int flags, void* userData) {
  _TBJoint* j = initJoint(storage, a, b, anchorA, anchorB,
                          flags | int(BJOINTFLAG_HEAD | BJOINTFLAG_POINT | BJOINTFLAG_WORLDAXES), userData, 1);
  j->type = BJOINT_BALLANDSOCKET;
  worldAxes(j);
  // No free axes: X, Y and Z are all locked, which holds the two anchors together.
  j->freeAxes = 0;
  initJointWorldSpaceVectors(j);
  return j;
}

// The direction parameters of each type: their float offsets and whether each belongs to body B.
struct Direction {
  // Counted in floats from the start of the parameter block, where each direction takes four.
  int offset;
  bool ofB;
};
struct Directions {
  int count;
  Direction at[3];
};
// A type missing here gets a count of 0, and bcJointCreate then passes its parameters on unturned.
// The offsets must agree with the positions read in the switch there.
Directions directionsOf(EBJointType type) {
  switch (type) {
    case BJOINT_LIMITEDBALLANDSOCKET: return {2, {{0, false}, {4, true}}};
    case BJOINT_HINGE:
    case BJOINT_LIMITEDHINGE:
    case BJOINT_SPRUNGHINGE:
    case BJOINT_LINE:
    case BJOINT_PRISMATIC:
    case BJOINT_LIMITEDPRISMATIC:
    case BJOINT_SPRUNGPRISMATIC:
    case BJOINT_PLANAR:
    case BJOINT_TWISTABLEPLANAR:
    case BJOINT_SUSPENSION: return {1, {{0, false}}};
    case BJOINT_SLIDINGHINGE:
    case BJOINT_BOX: return {2, {{0, false}, {4, false}}};
    case BJOINT_TWISTINGHINGE: return {3, {{0, false}, {4, false}, {8, true}}};
    // The wheel is the one type whose first direction belongs to body B: the wheel axis turns with
    // the wheel, the suspension axis with body A.
    case BJOINT_WHEEL: return {2, {{0, true}, {4, false}}};
    case BJOINT_LIMITEDLINE:
    case BJOINT_PLANARBALLANDSOCKET: return {3, {{0, false}, {4, false}, {8, true}}};
    default: return {0, {}};
  }
}

// The floats of each type's parameter block; the longest is type 18's seventeen.
constexpr int kMaxParameters = 17;
// Indexed by EBJointType, so the order must follow the enum. An entry is the number of floats
// copied from the caller's block; one that is too large would read past its end, one too small
// would leave zeros in the copy.
constexpr int kParameterCount[BJOINT_TYPECOUNT] = {0, 11, 0, 0, 0, 4, 6, 8, 12, 15, 13, 5,
                                                   16, 4, 8, 10, 4, 4, 17, 11, 0, 3, 3, 7};

}  // namespace

_TBJoint* initJoint(_TBJoint* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA, const float* anchorB,
                    int flags, void* userData, int count) {
  uint32_t f = uint32_t(flags) | BJOINTFLAG_FRICTIONLESS;
  _TBJoint* j = storage;
  if (j) {
    // Records that the memory belongs to the caller.
    f |= BJOINTFLAG_CALLERSTORAGE;
  } else {
    // A count of zero or less still allocates one record.
    j = static_cast<_TBJoint*>(bSimAlloc(unsigned(sizeof(_TBJoint)) * unsigned(count > 0 ? count : 1), __LINE__));
    std::memset(static_cast<void*>(j), 0, sizeof(_TBJoint) * size_t(count > 0 ? count : 1));
  }
  // Caller storage is cleared here for one record, whatever the count. In a new block the
  // sub-joints after the first stay zeroed and get none of the defaults below.
  std::memset(static_cast<void*>(j), 0, sizeof *j);
  j->flags = f;
  j->bodyA = bodyA;
  j->bodyB = bodyB;
  j->userData = userData;
  copyPoint(j->anchorA, anchorA);
  copyPoint(j->anchorB, anchorB);
  // These vectors become (0, 0, 0, 1), so their w is 1 even where a creator never sets them.
  for (float* v : {j->worldArmA, j->worldArmB, j->axes[0], j->axes[1], j->axes[2], j->worldAxes[0], j->worldAxes[1],
                   j->worldAxes[2], j->coneAxisA, j->referenceA, j->binormalA, j->worldConeAxisA, j->worldReferenceA,
                   j->worldBinormalA, j->coneAxisB, j->twistReferenceB, j->worldConeAxisB, j->worldTwistReferenceB,
                   j->lastForce, j->lastImpulse, j->savedAnchor, j->forceAxis, j->torqueAxis, j->separation,
                   j->radialDirection})
    bmVanillaVectorCopy(v, kIdentity);
  // FLT_MAX stands for no limit; a creator lowers the values its type restricts.
  j->coneAngle[0] = j->coneAngle[1] = FLT_MAX;
  for (float& l : j->axisLimits) l = FLT_MAX;
  j->twistRange = FLT_MAX;
  j->springFactor = j->dampingFactor = 1.0f;
  for (float& a : j->actorFactors) a = 1.0f;
  // The global size is copied, so a later change to it does not reach this joint.
  j->size = bJointSize;
  return j;
}

// The results fit the bodies' rotations at the time of the call. Anchors are turned but not moved,
// so an arm is an offset from its body and not a world position.
void initJointWorldSpaceVectors(_TBJoint* j) {
  if (_TBBody* a = j->bodyA) {
    turn(j->worldArmA, a->rotation, j->anchorA);
    for (int k = 0; k < 3; ++k) {
      // Axes already given in world space would be wrong if turned by the body, so they are
      // copied.
      if (j->flags & BJOINTFLAG_WORLDAXES)
        bmVanillaVectorCopy(j->worldAxes[k], j->axes[k]);
      else
        turn(j->worldAxes[k], a->rotation, j->axes[k]);
    }
    turn(j->worldConeAxisA, a->rotation, j->coneAxisA);
    turn(j->worldReferenceA, a->rotation, j->referenceA);
    turn(j->worldBinormalA, a->rotation, j->binormalA);
  } else {
    bmVanillaVectorCopy(j->worldArmA, j->anchorA);
    for (int k = 0; k < 3; ++k) bmVanillaVectorCopy(j->worldAxes[k], j->axes[k]);
    bmVanillaVectorCopy(j->worldConeAxisA, j->coneAxisA);
    bmVanillaVectorCopy(j->worldReferenceA, j->referenceA);
    bmVanillaVectorCopy(j->worldBinormalA, j->binormalA);
    // Without a body A there is no frame to turn the axes from, so they count as world axes from
    // now on.
    j->flags |= BJOINTFLAG_WORLDAXES;
  }
  // Body B has no share in the three joint axes, which come from A; it turns just its own arm,
  // cone axis and twist reference.
  if (_TBBody* b = j->bodyB) {
    turn(j->worldArmB, b->rotation, j->anchorB);
    turn(j->worldConeAxisB, b->rotation, j->coneAxisB);
    turn(j->worldTwistReferenceB, b->rotation, j->twistReferenceB);
  } else {
    bmVanillaVectorCopy(j->worldArmB, j->anchorB);
    bmVanillaVectorCopy(j->worldConeAxisB, j->coneAxisB);
    bmVanillaVectorCopy(j->worldTwistReferenceB, j->twistReferenceB);
  }
}

_TBJoint* bJointCreateSpring(_TBJoint* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA,
                             const float* anchorB, float springConstant, float damping, float restLength, int flags,
                             void* userData) {
  // The flags are gathered before initJoint, which stores them in the record. BJOINTFLAG_NOROWS
  // marks the spring as a joint without constraint rows.
  uint32_t f = uint32_t(flags) | BJOINTFLAG_HEAD | BJOINTFLAG_NOROWS | BJOINTFLAG_WORLDAXES;
  // A non-zero value marks the constant as given by the caller. With a spring constant of 50 and a
  // damping of 0, just BJOINTFLAG_FIXEDSPRING is added and the damping stays 0.
  if (springConstant != 0.0f) f |= BJOINTFLAG_FIXEDSPRING;
  if (damping != 0.0f) f |= BJOINTFLAG_FIXEDDAMPING;
  _TBJoint* j = initJoint(storage, bodyA, bodyB, anchorA, anchorB, int(f), userData, 1);
  j->type = BJOINT_SPRING;
  if (springConstant != 0.0f) j->springConstant = springConstant;
  if (damping != 0.0f) j->damping = damping;
  worldAxes(j);
  j->freeAxes = 0;
  j->restLength = restLength;
  initJointWorldSpaceVectors(j);
  return j;
}

_TBSpring* bJointCreateFastSpring(_TBSpring* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA,
                                  const float* anchorB, float springConstant, float damping, float restLength,
                                  float breakForce, int flags, void* userData) {
  _TBSpring* s = storage ? storage : static_cast<_TBSpring*>(bSimAlloc(sizeof(_TBSpring), __LINE__));
  // Clearing the record means a null anchor stays all zero, w included, unlike the anchors that
  // copyPoint fills.
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  s->bodyA = bodyA;
  s->bodyB = bodyB;
  s->flags = uint32_t(flags);
  s->type = BJOINT_FASTSPRING;
  if (anchorA) bmVanillaVectorSet(s->anchorA, anchorA[0], anchorA[1], anchorA[2], 1.0f);
  if (anchorB) bmVanillaVectorSet(s->anchorB, anchorB[0], anchorB[1], anchorB[2], 1.0f);
  s->springConstant = springConstant;
  s->damping = damping;
  s->restLength = restLength;
  // Kept as a square: a force of 20 is stored as 400.
  s->breakForceSquared = breakForce * breakForce;
  s->userData = userData;
  // The spring starts as a ring of one, so neither link is null before it joins a longer ring.
  s->previous = s->next = s;
  return s;
}

_TBJoint* bcJointCreate(_TBJoint* storage, _TBBody* bodyA, _TBBody* bodyB, const float* anchorA,
                        const float* anchorB, int flags, EBJointType type, const void* parameters, void* userData) {
  // The unsigned comparison also rejects negative types, since -1 becomes the largest unsigned
  // value.
  if (unsigned(type) >= unsigned(BJOINT_TYPECOUNT)) return nullptr;
  // Declared at function level because anchorA and anchorB may point at them until the creator
  // returns.
  float ownA[4], ownB[4];
  if (flags & int(BJOINTFLAG_WORLDANCHORS)) {
    anchorsIntoFrames(bodyA, bodyB, anchorA, anchorB, ownA, ownB);
    // The anchors are now in the bodies' frames, so the flag is dropped before the creators see
    // it.
    flags &= ~int(BJOINTFLAG_WORLDANCHORS);
  }
  float own[kMaxParameters] = {};
  const float* g = static_cast<const float*>(parameters);
  const Directions d = directionsOf(type);
  // The block is copied before its directions are turned, which leaves the caller's floats
  // unchanged. Types without directions skip the copy and use the caller's block directly.
  if (g && d.count && (flags & int(BJOINTFLAG_WORLDPARAMETERS))) {
    std::memcpy(own, g, sizeof(float) * size_t(kParameterCount[type]));
    for (int i = 0; i < d.count; ++i) {
      const _TBBody* body = d.at[i].ofB ? bodyB : bodyA;
      float* v = own + d.at[i].offset;
      // A direction that belongs to a missing body stays in world space, which is then its frame.
      if (body) turn(v, body->inverseRotation, v);
    }
    g = own;
  }
  // Cases that index g need a parameter block; the two spring cases are the ones that accept null
  // and use zeros. Where a creator takes no storage argument, the storage given here is not passed
  // on.
  switch (type) {
    case BJOINT_BALLANDSOCKET:
      return createBallAndSocket(storage, bodyA, bodyB, anchorA, anchorB, flags, userData);
    case BJOINT_LIMITEDBALLANDSOCKET:
      return bJointCreateLimitedBallAndSocket(storage, bodyA, bodyB, anchorA, anchorB, g, g + 4, g[8], g[9], g[10],
                                              flags, userData);
    // This type and the next two take their directions through the anchor arguments, so
    // BJOINTFLAG_WORLDANCHORS is the flag that turns them.
    case BJOINT_PERPENDICULAR:
      return bJointCreatePerpendicular(storage, bodyA, bodyB, anchorA, anchorB, flags, userData);
    case BJOINT_FIXEDDIRECTION:
      return bJointCreateFixedDirection(storage, bodyA, bodyB, anchorA, anchorB, flags, userData);
    case BJOINT_FIXEDORIENTATION:
      return bJointCreateFixedOrientation(bodyA, bodyB, anchorA, anchorB, flags, userData);
    case BJOINT_HINGE:
      return bJointCreateHinge(bodyA, bodyB, anchorA, anchorB, g, flags, userData);
    case BJOINT_LIMITEDHINGE:
      return bJointCreateLimitedHinge(bodyA, bodyB, anchorA, anchorB, g, g[4], g[5], flags, userData);
    case BJOINT_SPRUNGHINGE:
      return bJointCreateSprungHinge(bodyA, bodyB, anchorA, anchorB, g, g[4], g[5], g[6], g[7], flags, userData);
    case BJOINT_SLIDINGHINGE:
      // The block holds the slide range at 8 and 9 and the hinge angles at 10 and 11, but the
      // creator wants the angles first.
      return bJointCreateSlidingHinge(bodyA, bodyB, anchorA, anchorB, g, g + 4, g[10], g[11], g[8], g[9], flags,
                                      userData);
    case BJOINT_TWISTINGHINGE:
      return bJointCreateTwistingHinge(bodyA, bodyB, anchorA, anchorB, g, g + 4, g + 8, g[12], g[13], g[14], flags,
                                       userData);
    case BJOINT_WHEEL:
      // The float at index 9 is not used.
      return bJointCreateWheel(bodyA, bodyB, anchorA, anchorB, g, g + 4, g[8], g[10], g[11], g[12], flags,
                               userData);
    case BJOINT_PRISMATIC:
      return bJointCreatePrismatic(bodyA, bodyB, anchorA, anchorB, g, flags, userData);
    case BJOINT_LIMITEDPRISMATIC:
      return bJointCreateLimitedPrismatic(bodyA, bodyB, anchorA, anchorB, g, g[4], g[5], g[6], g[7], flags,
                                          userData);
    case BJOINT_SPRUNGPRISMATIC:
      // The angles lie at 6 and 7, ahead of the rest position at 8 and the spring constant at 9,
      // while the creator takes them last.
      return bJointCreateSprungPrismatic(bodyA, bodyB, anchorA, anchorB, g, g[4], g[5], g[8], g[9], g[6], g[7],
                                         flags, userData);
    case BJOINT_LINE:
      return bJointCreateLine(storage, bodyA, bodyB, anchorA, anchorB, g, g[4], flags, userData);
    case BJOINT_LIMITEDLINE:
      // The scalars follow three directions, so the line limit is at 12, the cone angle at 13 and
      // the twist range at 14 and 15.
      return bJointCreateLimitedLine(storage, bodyA, bodyB, anchorA, anchorB, g, g[12], g + 4, g + 8, g[13], g[14],
                                     g[15], flags, userData);
    case BJOINT_PLANAR:
      return bJointCreatePlanar(storage, bodyA, bodyB, anchorA, anchorB, g, flags, userData);
    case BJOINT_TWISTABLEPLANAR:
      return bJointCreateTwistablePlanar(bodyA, bodyB, anchorA, anchorB, g, flags, userData);
    case BJOINT_PLANARBALLANDSOCKET:
      return bJointCreatePlanarBallAndSocket(storage, bodyA, bodyB, anchorA, anchorB, g, flags, userData);
    case BJOINT_BOX:
      return bJointCreateBox(storage, bodyA, bodyB, anchorA, anchorB, g, g + 4, g[8], g[9], g[10], flags, userData);
    case BJOINT_FIXED:
      return bJointCreateFixed(bodyA, bodyB, anchorA, anchorB, flags, userData);
    case BJOINT_SPRING:
      return bJointCreateSpring(storage, bodyA, bodyB, anchorA, anchorB, g ? g[0] : 0.0f, g ? g[1] : 0.0f,
                                g ? g[2] : 0.0f, flags, userData);
    case BJOINT_FASTSPRING:
      // The result is really a _TBSpring, and storage must be one too. A caller has to cast it
      // back and not read _TBJoint fields beyond the start the two records share. The break force
      // is passed as 0.
      return reinterpret_cast<_TBJoint*>(bJointCreateFastSpring(reinterpret_cast<_TBSpring*>(storage), bodyA, bodyB,
                                                                anchorA, anchorB, g ? g[0] : 0.0f, g ? g[1] : 0.0f,
                                                                g ? g[2] : 0.0f, 0.0f, flags, userData));
    case BJOINT_SUSPENSION:
      return bJointCreateSuspension(storage, bodyA, bodyB, anchorA, anchorB, g, g[4], g[5], g[6], flags, userData);
  }
  // Not reached for a type that passed the range check, as each of the 24 values has a case.
  return nullptr;
}
