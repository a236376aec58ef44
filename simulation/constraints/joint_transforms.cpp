// Joints moved with what they hold: turned in world axes about a pivot
// (their world side only), anchors shifted, a sub-joint scaled, the world
// position of a joint's anchor; and a joint posing the actor node of its body
// B from the bodies' relative turn, or pulled by a torque towards that node.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "actor/animsegment.h"
#include "actor/animtrack.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/systems/simulation_system.h"

namespace {

void turn(float (*r)[4], float* v) {
  float out[4];
  bmVanillaMatMultiply33Vector2(out, r, v);
  v[0] = out[0], v[1] = out[1], v[2] = out[2];
}

// Unlike turn, this also applies the translation in row 3 of t, so it suits points and not
// directions.
void place(float (*t)[4], float* p) {
  float out[4];
  bmVanillaMatMultiplyVector2(out, t, p);
  p[0] = out[0], p[1] = out[1], p[2] = out[2];
  p[3] = 1.0f;
}

bool isHinge(const _TBJoint* j) { return j->type == BJOINT_HINGE || j->type == BJOINT_LIMITEDHINGE; }

// The world arm of a side as the joint's anchor: the head's, or the midpoint of a hinge's first two.
void sideArm(_TBJoint* head, int side, float* out) {
  // For a hinge head[1] is read too, so head has to be the start of the joint's block and not just
  // any sub-joint. Arms of (0,0,1) and (0,0,3) give (0,0,2).
  const float* a = side ? head->worldArmB : head->worldArmA;
  if (!isHinge(head)) {
    bmVanillaVectorCopy(out, a);
    return;
  }
  const float* b = side ? head[1].worldArmB : head[1].worldArmA;
  for (int k = 0; k < 3; ++k) out[k] = 0.5f * (a[k] + b[k]);
  out[3] = a[3];
}

void limitsOf(_TBJoint* j, _TBJointLimit** out) {
  out[0] = (j->flags & BJOINTFLAG_CONELIMIT) ? j->coneLimit : nullptr;
  out[1] = (j->flags & BJOINTFLAG_TWISTLIMIT) ? j->twistLimit : nullptr;
}

}  // namespace

// Turns one side: A's when slot A is empty, otherwise B's. Directions take r, which has no
// translation, while anchors and limit points take t, so the pivot does not shift an axis.
void SubJointRotateInWorld(_TBJoint* j, float (*r)[4], float (*t)[4]) {
  _TBJointLimit* limits[2];
  limitsOf(j, limits);
  if (!j->bodyA) {
    for (int k = 0; k < 3; ++k) {
      turn(r, j->axes[k]);
      turn(r, j->worldAxes[k]);
    }
    for (float* v : {j->coneAxisA, j->referenceA, j->binormalA, j->worldConeAxisA, j->worldReferenceA,
                     j->worldBinormalA, j->forceAxis, j->torqueAxis})
      turn(r, v);
    place(t, j->anchorA);
    // Without a body the anchor is itself a world point, so the world arm is a plain copy of it.
    // The limit points below follow the same rule.
    bmVanillaVectorCopy(j->worldArmA, j->anchorA);
    for (_TBJointLimit* l : limits)
      if (l) {
        place(t, l->pointA);
        bmVanillaVectorCopy(l->pointAArm, l->pointA);
      }
    return;
  }
  for (float* v : {j->coneAxisB, j->twistReferenceB, j->worldConeAxisB, j->worldTwistReferenceB}) turn(r, v);
  place(t, j->anchorB);
  bmVanillaVectorCopy(j->worldArmB, j->anchorB);
  for (_TBJointLimit* l : limits)
    if (l) {
      place(t, l->pointB);
      bmVanillaVectorCopy(l->pointBArm, l->pointB);
    }
}

void bJointRotateInWorld(_TBJoint* joint, float* rotation, float* pivot) {
  _TBJoint* head = bJointGetHead(joint);
  // With a body on both sides nothing is fixed to the world, so there is no world side to turn.
  if (head->bodyA && head->bodyB) return;
  float r[4][4], t[4][4];
  bmVanillaQuatToMatrix(r, rotation);
  for (int i = 0; i < 3; ++i) r[i][3] = r[3][i] = 0.0f;
  r[3][3] = 1.0f;
  std::memcpy(t, r, sizeof t);
  if (pivot) {
    // x' = (x - pivot) R + pivot
    float turned[4];
    bmVanillaMatMultiply33Vector2(turned, r, pivot);
    // This row brings the pivot back onto itself. For a pivot of (1,0,0) and a turn that takes it
    // to (0,1,0) the row is (1,-1,0), and (0,1,0) + (1,-1,0) is the pivot again.
    for (int k = 0; k < 3; ++k) t[3][k] = pivot[k] - turned[k];
  }
  const int n = bJointGetNoof(head);
  for (int i = 0; i < n; ++i) SubJointRotateInWorld(head + i, r, t);
}

// An offset is in the space of the anchor it moves: body space where the side has a body, world
// space where it has none. It adds to the present anchor, so a repeated call shifts it again.
void bJointAdjustOffsets(_TBJoint* joint, const float* offsetA, const float* offsetB) {
  _TBJoint* head = bJointGetHead(joint);
  const int n = bJointGetNoof(head);
  for (int i = 0; i < n; ++i) {
    _TBJoint* j = head + i;
    // These sub-joints keep their anchors but still take part in the refresh at the end.
    if (j->flags & (BJOINTFLAG_FOLLOWS | BJOINTFLAG_ARMSONLY)) continue;
    _TBJointLimit* limits[2];
    limitsOf(j, limits);
    for (int side = 0; side < 2; ++side) {
      const float* d = side ? offsetB : offsetA;
      if (!d) continue;
      _TBBody* body = side ? head->bodyB : head->bodyA;
      float* anchor = side ? j->anchorB : j->anchorA;
      for (int k = 0; k < 3; ++k) anchor[k] += d[k];
      for (_TBJointLimit* l : limits) {
        if (!l) continue;
        float* point = side ? l->pointB : l->pointA;
        float* arm = side ? l->pointBArm : l->pointAArm;
        for (int k = 0; k < 3; ++k) point[k] += d[k];
        if (body)
          bmSimMatVector33(arm, body->rotation, point);
        else
          bmVanillaVectorCopy(arm, point);
      }
    }
  }
  for (int i = 0; i < n; ++i) initJointWorldSpaceVectors(head + i);
}

// Lengths grow by s and spring values are divided by it, so s must not be zero. The other
// sub-joints of the block are left alone.
void bJointScaleSubJoint(_TBJoint* j, float s) {
  if (s == 1.0f) return;
  _TBJoint* head = bJointGetHead(j);
  float centre[2][4];
  for (int side = 0; side < 2; ++side) {
    sideArm(head, side, centre[side]);
    if (_TBBody* b = side ? j->bodyB : j->bodyA)
      for (int k = 0; k < 3; ++k) centre[side][k] += b->position[k];
  }
  // A point of a side: about the side's centre without a body, scaled with its arm with one.
  auto scaleSide = [&](int side, float* point, float* arm) {
    // With a body, point and arm are measured from the body, so both simply scale. Without one
    // they are world points and scale about the centre: arm 5, centre 3 and s 2 give (5 - 3) * 2 +
    // 3 = 7.
    if (side ? j->bodyB : j->bodyA) {
      for (int k = 0; k < 3; ++k) {
        point[k] *= s;
        arm[k] *= s;
      }
    } else {
      for (int k = 0; k < 3; ++k) arm[k] = (arm[k] - centre[side][k]) * s + centre[side][k];
      bmVanillaVectorCopy(point, arm);
    }
  };
  scaleSide(0, j->anchorA, j->worldArmA);
  scaleSide(1, j->anchorB, j->worldArmB);
  // A stretch that grows by s then gives the same force: 100 * 0.1 and, at s = 2, 50 * 0.2 are
  // both 10.
  j->springConstant /= s;
  j->springFactor /= s;
  j->suspensionStiffness /= s;
  for (int k = 0; k < 3; ++k) {
    j->savedAnchor[k] *= s;
    // bJointUpdateSeparation tests for FLT_MAX by equality, so a scaled value would no longer be
    // recognised as free.
    if (j->axisLimits[k] != FLT_MAX) j->axisLimits[k] *= s;  // no limit stays none
  }
  j->restLength *= s;
  j->size *= s;
  // Scaled whether or not the limit flags are set, so a limit switched on later fits the scaled
  // joint.
  for (_TBJointLimit* l : {j->coneLimit, j->twistLimit}) {
    if (!l) continue;
    scaleSide(0, l->pointA, l->pointAArm);
    scaleSide(1, l->pointB, l->pointBArm);
    l->radius *= s;
    l->radiusSquared = l->radius * l->radius;
    l->springConstant /= s;
    l->springFactor /= s;
  }
  if (j->type == BJOINT_WHEEL && j->extra) {
    auto* steering = static_cast<_TBWheelSteering*>(j->extra);
    for (int k = 0; k < 3; ++k) steering->tip[k] *= s;
  }
}

// With a body, out[3] is not written. For a hinge, thisSubJointOnly gives this sub-joint's own
// anchor instead of the midpoint of two.
void bJointGetWorldPosition(_TBJoint* joint, float* out, int side, int thisSubJointOnly) {
  const _TBBody* body = side ? joint->bodyB : joint->bodyA;
  float arm[4];
  if (thisSubJointOnly)
    bmVanillaVectorCopy(arm, side ? joint->worldArmB : joint->worldArmA);
  else
    sideArm(bJointGetHead(joint), side, arm);
  if (body) {
    for (int k = 0; k < 3; ++k) out[k] = body->position[k] + arm[k];
  } else {
    bmVanillaVectorCopy(out, arm);
  }
}

float bcBlendForce = 1000.0f;

// r is B's orientation relative to A, and e the turn still missing from r to the node's. When they
// agree, the vector part of e is zero and so is the torque. For unit quaternions that part is the
// axis times the sine of half the angle, so 60 degrees off gives 0.5, or 500 after the factor of
// 1000.
void bJointForceFromActorNodes(_TBJoint* j) {
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  if (!(j->flags & BJOINTFLAG_ENABLED) || !a || !b || !b->actorCoupling) return;
  const _TBBodyActorCoupling* c = b->actorCoupling;
  const bool second = c->actor && c->actor->actor && (c->actor->actor->flags & 0x1);
  const _TBActorNodeInstance* node = c->nodes[second ? 1 : 0];
  if (!node) return;
  // The bodies' relative orientation, and what turns it onto the node's.
  float conj[4], r[4], e[4];
  bmVanillaVectorSet(conj, -a->orientation[0], -a->orientation[1], -a->orientation[2], a->orientation[3]);
  bmVanillaQuatMultiply(r, b->orientation, conj);
  bmVanillaVectorSet(conj, -r[0], -r[1], -r[2], r[3]);
  bmVanillaQuatMultiply(e, node->orientation, conj);
  float v[4], t[4];
  bmSimMatVector33(v, a->rotation, e);
  bmVanillaVectorCMul(v, bcBlendForce);
  const bool isotropic = a->geometry && b->geometry && (a->geometry->flags & BGEOMFLAG_ISOTROPIC) &&
                         (b->geometry->flags & BGEOMFLAG_ISOTROPIC);
  // Isotropic inertia is the same about every axis, so one diagonal entry stands for the matrix:
  // 0.2 + 0.3 = 0.5 turns a v of 500 into a torque of 1000. A sum of zero leaves before the
  // division.
  if (isotropic) {
    const float w = a->worldInverseInertia[0][0] + b->worldInverseInertia[0][0];
    if (w == 0.0f) return;
    bmVanillaVectorCDiv(t, v, w);
  } else {
    // Opposite torques of size t change the relative spin by the sum of both inverse inertias
    // times t, so solving for t yields the torque that gives the wanted acceleration v.
    float m[4][4] = {};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) m[i][k] = a->worldInverseInertia[i][k] + b->worldInverseInertia[i][k];
    m[3][3] = 1.0f;
    bmVanillaMatrix33Solve(m, t, v);
  }
  bcBodyEnable(b, 0);
  bcBodyEnable(a, 0);
  for (int k = 0; k < 3; ++k) {
    b->torque[k] += t[k];
    a->torque[k] -= t[k];
  }
}

// bUpdateJoints may have moved a static body out of its slot into staticBody, so it is looked up
// there and still serves as the frame for the pose.
void bJointUpdateActorNodes(_TBJoint* j, float) {
  _TBBody* a = j->bodyA ? j->bodyA : j->staticBody;
  _TBBody* b = j->bodyB ? j->bodyB : j->staticBody;
  if (!a || !b || !(j->flags & BJOINTFLAG_MOVESACTOR) || !b->actorCoupling) return;
  _TBActorInstance* actor = b->actorCoupling->actor;
  const bool second = actor && actor->actor && (actor->actor->flags & 0x1);
  _TBActorNodeInstance* node = b->actorCoupling->nodes[second ? 1 : 0];
  if (!node) return;
  float conj[4];
  bmVanillaVectorSet(conj, -a->orientation[0], -a->orientation[1], -a->orientation[2], a->orientation[3]);
  bmVanillaQuatMultiply(node->orientation, b->orientation, conj);
  const float* f = j->actorFactors;
  // With all factors at 1 the quaternion is kept as it is. A factor of 0 removes the turn about
  // that axis, and 0.5 halves its angle.
  if (f[0] != 1.0f || f[1] != 1.0f || f[2] != 1.0f) {
    // The turn as its three angles, each scaled by its factor.
    float m[4][4], x, y, z;
    bmVanillaQuatToMatrix(m, node->orientation);
    bmVanillaMatFactorZXY(m, &x, &y, &z);
    bmVanillaMatZXYRotation(m, x * f[0], y * f[1], z * f[2]);
    bmVanillaMatrixToQuat(node->orientation, m);
  }
  node->flags |= BNODEINST_ORIENTDIRTY;
  if (actor) actor->flags |= BACTORINST_PREPNEEDED;
  if (!(j->flags & (BJOINTFLAG_SETSACTORPOSITION | BJOINTFLAG_ACTOROFFSET))) return;
  _TBJoint* head = bJointGetHead(j);
  float pa[4], pb[4], d[4];
  sideArm(head, 0, pa);
  sideArm(head, 1, pb);
  // The slots are tested here, not a and b: with an empty slot the arm is already a world point,
  // and adding the static body's position would count it twice.
  if (j->bodyA) bmVanillaVectorAdd(pa, j->bodyA->position);
  if (j->bodyB) bmVanillaVectorAdd(pb, j->bodyB->position);
  bmVanillaVectorSub(d, pb, pa);
  // Takes the measured separation and the bodies' relative motion out of the offset: 5 with a
  // separation of 1 and motions of 0.5 for B and 0.25 for A leaves 3.75.
  if (j->flags & BJOINTFLAG_ACTOROFFSET)
    for (int k = 0; k < 3; ++k) d[k] -= j->separation[k] + b->motion[k] - a->motion[k];
  float local[4];
  bmSimMatVector33(local, a->inverseRotation, d);
  // From the node's place in the first frame of the actor's earliest animation.
  if (actor && actor->actor && node->actorNode) {
    const _TBActorAnimSegment* clip = baGetFirstFrame(actor->actor, nullptr);
    const int index = node->actorNode->index;
    if (clip && index >= 0 && uint32_t(index) < clip->trackCount) {
      const _TBActorNodeTrack& t = clip->tracks[index];
      bEvalNodeTrack3(node->position, &node->actorNode->positionQuant, t.positionKeyCount, t.positionKeys,
                      clip->startTime);
    }
  }
  // A scaled system's actor keeps its own size: the offset is taken back to it.
  const _TBSimulationSystem* system = a->system;
  const float scale = system && (system->flags & BSYSFLAG_SCALED) ? system->scale : 1.0f;
  for (int k = 0; k < 3; ++k) node->position[k] += local[k] / scale;
}
