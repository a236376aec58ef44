// The world-space state of every sub-joint, brought up to date each sub-step:
// static bodies parked out of their slots, world arms and axes, the cone and
// twist chords, the separation of the anchors and, from it, the free
// positions and position errors that the soft forces, the constraint rows
// and the break test read.
#include <cmath>

#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint_forces.h"
#include "simulation/simulation_phases.h"

namespace {

// Beyond this an error lets a late-grouped joint into the constraint groups.
constexpr float kLateGroupError = 3.0f;

bool dynamic(const _TBBody* b) { return b && (b->flags & BBODYFLAG_DYNAMIC); }
// A missing body counts as not awake, so a joint with one body depends on that body's state alone.
bool awake(const _TBBody* b) { return b && !(b->runtimeState & BBODYSTATE_ASLEEP); }

void turn(float* out, const _TBBody* b, const float* v) {
  bmSimMatVector33(out, b->rotation, v);
  out[3] = 1.0f;
}

void noteError(_TBJoint* j, float error) {
  if (std::fabs(error) > kLateGroupError) j->flags &= ~BJOINTFLAG_LATEGROUP;
}

// A static body leaves its slot and the joint holds it as a world anchor that follows it.
void parkStaticBody(_TBJoint* j) {
  // At most one slot is emptied by the code below, so the empty one tells which side the parked
  // body belongs to.
  if (j->staticBody) {
    _TBBody* parked = j->staticBody;
    const bool slotA = j->bodyA == nullptr;
    float* anchor = slotA ? j->anchorA : j->anchorB;
    float* arm = slotA ? j->worldArmA : j->worldArmB;
    if (dynamic(parked)) {
      (slotA ? j->bodyA : j->bodyB) = parked;
      // The body has become dynamic: it returns to its slot, and the anchor to body space from the
      // copy saved when it was parked.
      bmVanillaVectorCopy(anchor, j->savedAnchor);
      turn(arm, parked, anchor);
      j->staticBody = nullptr;
    } else {
      float r[4];
      turn(r, parked, j->savedAnchor);
      // The static body may have been moved, so the world anchor is worked out anew. At (10,0,0)
      // and unturned, a saved anchor of (1,0,0) gives (11,0,0).
      bmVanillaVectorAdd(anchor, parked->position, r);
      anchor[3] = 1.0f;
      bmVanillaVectorCopy(arm, anchor);
    }
    return;
  }
  if (!j->bodyA || !j->bodyB) return;
  const bool parkA = !dynamic(j->bodyA);
  if (!parkA && dynamic(j->bodyB)) return;
  _TBBody*& slot = parkA ? j->bodyA : j->bodyB;
  float* anchor = parkA ? j->anchorA : j->anchorB;
  float* arm = parkA ? j->worldArmA : j->worldArmB;
  j->staticBody = slot;
  // The order matters. The body-space anchor is saved before it is overwritten, the old arm is
  // read before it becomes a copy of the world anchor, and slot, a reference to the joint's own
  // pointer, is cleared last because the body's position is read through it.
  bmVanillaVectorCopy(j->savedAnchor, anchor);
  bmVanillaVectorAdd(anchor, slot->position, arm);
  anchor[3] = 1.0f;
  bmVanillaVectorCopy(arm, anchor);
  slot = nullptr;
}

}  // namespace

void bJointUpdateLimit(_TBJoint* j, _TBJointLimit* l) {
  if (j->bodyA) turn(l->pointAArm, j->bodyA, l->pointA);
  if (j->bodyB) turn(l->pointBArm, j->bodyB, l->pointB);
  float c[4];
  // Each limit point is taken relative to its own side's anchor, so the bodies' positions cancel
  // out and a gap between the anchors does not count against the limit.
  for (int k = 0; k < 3; ++k) c[k] = (j->worldArmA[k] - j->worldArmB[k]) + (l->pointBArm[k] - l->pointAArm[k]);
  c[3] = 1.0f;
  l->chordLengthSquared = bmVanillaVectorSquaredLen(c);
  l->chordLength = std::sqrt(l->chordLengthSquared);
  if (l->chordLength != 0.0f) {
    bmVanillaVectorCDiv(l->chordDirection, c, l->chordLength);
    l->chordDirection[3] = 1.0f;
  } else {
    // A chord of zero length has no direction, so a fixed unit vector stands in and the division
    // is avoided.
    bmVanillaVectorSet(l->chordDirection, 1, 0, 0, 1);
  }
  const float violation = l->chordLength - l->radius;
  // At a radius of 2, a chord of 2.5 breaks a keepWithin of 1 by 0.5, and a chord of 1.5 breaks a
  // keepWithin of 0 by -0.5. The sign then turns the violation vector against the chord.
  if ((l->keepWithin == 1 && violation > 0.0f) || (l->keepWithin == 0 && violation <= 0.0f)) {
    l->violation = violation;
    bmVanillaVectorCMul(l->violationVector, l->chordDirection, violation);
    l->violationVector[3] = 1.0f;
  } else {
    l->violation = 0.0f;
    bmVanillaVectorSet(l->violationVector, 0, 0, 0, 1);
  }
  noteError(j, l->violation);
}

// Strips the movement the joint allows out of separation, in place, so that what is left is the
// error. The separation must therefore be measured afresh before a call.
void bJointUpdateSeparation(_TBJoint* j) {
  float* s = j->separation;
  const int n = j->freeAxes;
  float(*axis)[4] = j->worldAxes;
  float* e = j->axisExcess;
  if ((j->flags & BJOINTFLAG_RADIAL) && n == 2) {
    e[0] = bmVanillaVectorDot(s, axis[0]);
    if (j->axisLimits[1] == FLT_MAX) {
      e[1] = 0.0f;
      bmVanillaVectorCMul(s, axis[0], e[0]);
    } else {
      float p[4];
      bmVanillaVectorCMulAdd(p, axis[0], -e[0], s);
      const float radial = bmVanillaVectorNorm(j->radialDirection, p);
      j->radialDirection[3] = 1.0f;
      if (radial > j->axisLimits[1]) {
        e[1] = radial - j->axisLimits[1];
        // With an axial part of 1, a radial part of 5 and a limit of 3, the excesses are 1 and 2,
        // and s keeps both as one vector.
        bmVanillaVectorCMulAdd(s, j->radialDirection, -j->axisLimits[1], s);
        noteError(j, e[1]);
      } else {
        e[1] = 0.0f;
        bmVanillaVectorCMul(s, axis[0], e[0]);
      }
    }
    s[3] = 1.0f;
    noteError(j, e[0]);
    return;
  }
  if ((j->flags & BJOINTFLAG_RADIAL) && n == 3) {
    if (j->axisLimits[0] == FLT_MAX) {
      e[0] = 0.0f;
      bmVanillaVectorSet(s, 0, 0, 0, 1);
      return;
    }
    const float length = bmVanillaVectorNorm(j->radialDirection, s);
    j->radialDirection[3] = 1.0f;
    if (length > j->axisLimits[0]) {
      e[0] = length - j->axisLimits[0];
      bmVanillaVectorCMul(s, j->radialDirection, e[0]);
      s[3] = 1.0f;
      noteError(j, e[0]);
    } else {
      e[0] = 0.0f;
      bmVanillaVectorSet(s, 0, 0, 0, 1);
    }
    return;
  }
  // The free axes are the last n: one free axis is axis 2, two are axes 2 and 1. A position of 3
  // at a limit of 2 is clamped to 2, and subtracting the clamped value leaves the excess of 1 in
  // s.
  for (int k = 2; k >= 3 - n && k >= 0; --k) {
    float& f = j->freePositions[k];
    f = bmVanillaVectorDot(s, axis[k]);
    const float limit = j->axisLimits[k];
    if (limit == FLT_MAX) {
      e[k] = 0.0f;
    } else if (f > limit) {
      e[k] = f - limit;
      f = limit;
    } else if (f < -limit) {
      e[k] = f + limit;
      f = -limit;
    } else {
      e[k] = 0.0f;
    }
    bmVanillaVectorCMulAdd(s, axis[k], -f, s);
  }
  const float length = bmVanillaVectorNorm(j->radialDirection, s);
  j->radialDirection[3] = 1.0f;
  if (j->restLength != 0.0f) {
    e[0] = length - j->restLength;
    bmVanillaVectorCMul(s, j->radialDirection, e[0]);
  }
  // The held axes are the first 3 - n. Their components are read after the rest length has
  // shortened s and replace the e[0] set there, except with three free axes, when this loop does
  // not run.
  for (int k = 0; k <= 2 - n; ++k) e[k] = bmVanillaVectorDot(s, axis[k]);
  s[3] = 1.0f;
  for (int k = 0; k < 3; ++k) noteError(j, e[k]);
}

void bUpdateJoints(_TBSimulation* sim) {
  const void* head = sim->jointList;
  for (auto* j = static_cast<_TBJoint*>(sim->jointList->next); j != head; j = j->next) {
    if (!(j->flags & (BJOINTFLAG_ENABLED | BJOINTFLAG_MOVESACTOR)) || (j->flags & BJOINTFLAG_EXCLUDED)) continue;
    // Parking may empty or refill a slot, so the bodies are read after it. It also runs ahead of
    // the sleep test, which leaves the remaining world state as the last pass set it.
    parkStaticBody(j);
    _TBBody* a = j->bodyA;
    _TBBody* b = j->bodyB;
    if (!awake(a) && !awake(b)) continue;
    if (a) {
      turn(j->worldArmA, a, j->anchorA);
      turn(j->worldConeAxisA, a, j->coneAxisA);
      turn(j->worldReferenceA, a, j->referenceA);
      turn(j->worldBinormalA, a, j->binormalA);
      if (!(j->flags & BJOINTFLAG_WORLDAXES))
        for (int k = 0; k < 3; ++k) turn(j->worldAxes[k], a, j->axes[k]);
    }
    if (b) {
      turn(j->worldArmB, b, j->anchorB);
      turn(j->worldConeAxisB, b, j->coneAxisB);
      turn(j->worldTwistReferenceB, b, j->twistReferenceB);
    }
    if ((j->flags & BJOINTFLAG_CONELIMIT) && j->coneLimit) bJointUpdateLimit(j, j->coneLimit);
    if ((j->flags & BJOINTFLAG_TWISTLIMIT) && j->twistLimit) {
      _TBJointLimit* l = j->twistLimit;
      float u[4], v[4];
      // For a unit cone axis the two products leave the part of the reference at right angles to
      // it, which takes the tilt out and keeps the twist. The result goes into A's space because
      // pointA is kept there.
      bmVanillaVectorCross(u, j->worldReferenceA, j->worldConeAxisB);
      bmVanillaVectorCross(v, j->worldConeAxisB, u);
      if (a) {
        bmSimMatVector33(u, a->inverseRotation, v);
        bmVanillaVectorCopy(v, u);
      }
      bmVanillaVectorCMulAdd(l->pointA, v, l->keepWithin == 1 ? j->size : -j->size, j->anchorA);
      l->pointA[3] = 1.0f;
      // bJointUpdateLimit turns pointA only when there is a body A, so without one the world arm
      // has to be set here.
      if (!a) bmVanillaVectorCopy(l->pointAArm, l->pointA);
      bJointUpdateLimit(j, l);
    }
    float* s = j->separation;
    const float* pb = j->worldArmB;
    float pB[4];
    if (b) {
      bmVanillaVectorAdd(pB, b->position, j->worldArmB);
      pb = pB;
    }
    if (j->flags & BJOINTFLAG_ARMSONLY) {
      bmVanillaVectorSub(s, j->worldArmB, j->worldArmA);
    } else if ((j->flags & BJOINTFLAG_FOLLOWS) && j->followedHead) {
      // The followed joint's B anchor takes the place of body A's position as the origin that the
      // arm of A starts from.
      const _TBJoint* f = j->followedHead;
      float q[4];
      bmVanillaVectorCopy(q, f->worldArmB);
      if (f->bodyB) bmVanillaVectorAdd(q, f->bodyB->position);
      for (int k = 0; k < 3; ++k) s[k] = pb[k] - j->worldArmA[k] - q[k];
    } else {
      for (int k = 0; k < 3; ++k) s[k] = pb[k] - j->worldArmA[k] - (a ? a->position[k] : 0.0f);
    }
    s[3] = 1.0f;
    bJointUpdateSeparation(j);
  }
}
