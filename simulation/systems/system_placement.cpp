// A whole system at once: where it is, how it is turned, scaled and moving,
// its flags and modes, its switch between animation and physics, the mass of
// its animation-driven bodies, its collision groups and sleep, its torso, its
// joints' tuning, the body it follows and its fast constraint solver.
#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_actor.h"
#include "simulation/body_maths.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/constraints/simulation_joints.h"
#include "simulation/mass_properties.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"
#include "simulation/systems/body_controller.h"
#include "simulation/systems/simulation_system.h"
#include "simulation/systems/system_internal.h"

namespace {

// Doubles as the identity quaternion and as a zero vector whose fourth component is 1, so it can
// stand in for a missing offset as well as a missing orientation.
const float kUnit[4] = {0, 0, 0, 1};

// Per animation type: joint flags (mask 0x80101), those of joints made fixed, coupling flags (mask 0x3E) and
// body flags (mask 0x900800) of the members, and of the root body.
constexpr uint32_t kJointMask = BJOINTFLAG_FROMACTOR | BJOINTFLAG_MOVESACTOR | BJOINTFLAG_ENABLED;
constexpr uint32_t kCouplingMask = 0x3E;
constexpr uint32_t kBodyMask = BBODYFLAG_NEVERSLEEP | BBODYFLAG_FROZEN | BBODYFLAG_NOROTATION;
struct AnimValues {
  uint32_t joints, fixedJoints, coupling, body, rootCoupling, rootBody;
};
// Indexed directly by the animation type, so the rows must stay in the order of the enum;
// bcSystemSetAnimType checks the range before it reads one. Rows 0 and 1 differ only in their root
// columns, and from row 2 on the root body gets the same values as the members.
constexpr AnimValues kAnimTypes[7] = {
    {0, 0, 0x02, 0x900000, 0x02, 0x900000},       {0, 0, 0x02, 0x900000, 0x12, 0x800800},
    {0x80101, 0x1, 0x30, 0x800000, 0x30, 0x800000}, {0x101, 0x1, 0x2C, 0x800000, 0x2C, 0x800000},
    {0x101, 0x1, 0x24, 0x800000, 0x24, 0x800000},   {0x101, 0x1, 0x28, 0x800000, 0x28, 0x800000},
    {0x101, 0x1, 0x10, 0, 0x10, 0},
};

bool rootMode(const _TBSimulationSystem* s) { return (s->flags & BSYSFLAG_ROOTMODE) != 0; }

// The root body is not counted in bodyCount and comes last, if there is one. Functions that treat
// it differently from the members loop by hand instead.
template <typename F>
void eachBody(_TBSimulationSystem* s, F f) {
  for (int i = 0; i < s->bodyCount; ++i) f(s->bodies[i]);
  if (s->rootBody) f(s->rootBody);
}

// The joints that are whole joints: fast springs share too little of the record.
template <typename F>
void eachJoint(_TBSimulationSystem* s, F f) {
  for (int i = 0; i < s->jointCount; ++i)
    if (!bSystemJointIsSpring(s->joints[i])) f(s->joints[i]);
}

void turned(float* out, const _TBBody* b, const float* v) {
  bmSimMatVector33(out, b->rotation, v);
  out[3] = 1.0f;
}

// Wakes the body on both sides of the move, and stops it beforehand if asked. Contacts are updated
// only once the new position is set, and only for a body that belongs to a simulation.
void moveBody(_TBBody* b, const float* p, int stop, EBBodyPositionRefType ref, int record) {
  bcBodyEnable(b, 0);
  if (stop) bBodyStop(b);
  bBodySetPosition(b, p, ref, record);
  if (b->simulation) bSimUpdateBodyContacts(b->simulation, b);
  bcBodyEnable(b, 0);
}

// Whether the node is the given one or lies below it.
bool within(const _TBActorNodeInstance* node, const _TBActorNodeInstance* top) {
  // Climbs the parent links, so the cost is the depth of the node. The node counts as within
  // itself, and a null node gives false.
  for (; node; node = node->parent)
    if (node == top) return true;
  return false;
}

// The first node of the coupling stands for the whole body. A missing body or one without a
// coupling gives null, which the subtree tests below treat as outside.
const _TBActorNodeInstance* nodeOf(const _TBBody* b) { return b && b->actorCoupling ? b->actorCoupling->nodes[0] : nullptr; }

// Body B decides, and body A only where B is missing. A joint from an outside body A to the
// subtree's top body B therefore counts as inside, while one from the top body as A to an outside
// B does not.
bool jointInSubtree(const _TBJoint* j, const _TBBody* subtree) {
  const _TBBody* b = j->bodyB ? j->bodyB : j->bodyA;
  const _TBActorNodeInstance* node = nodeOf(b);
  const _TBActorNodeInstance* top = nodeOf(subtree);
  return node && top && within(node, top);
}

bool bodyInSubtree(const _TBBody* b, const _TBBody* subtree) {
  const _TBActorNodeInstance* node = nodeOf(b);
  const _TBActorNodeInstance* top = nodeOf(subtree);
  return node && top && within(node, top);
}

// Moves a member's node under the member node given, which joins the space first if it must.
void fileUnder(_TBSimulationSystem* s, _TBBody* b, _TBCollisionNode* memberNode) {
  _TBCollisionNode* node = b->collisionNode;
  // A node that is in no space is left alone, and one already filed correctly is not moved again,
  // so repeated calls cost nothing.
  if (!node->space || node->parent == memberNode) return;
  if (!memberNode->space) bcCollisionNodeAdd(s->simulation->space, memberNode, s->systemNode);
  bcCollisionNodeMove(node, memberNode);
}

// The children form a ring, and a ring whose head links back to itself counts as empty.
bool hasChildren(const _TBCollisionNode* n) { return n->children && n->children->next != n->children; }

}  // namespace

// Rebuilds the matrix block for each ordered pair of the solver's joints, so 3 joints give 9
// blocks, then marks the stored inverse as out of date. Callers run it last, after changing
// masses, scale or geometry, because the blocks must be built from the final values.
void bSimulationSystemRefreshSolver(_TBSimulationSystem* s) {
  _TBConstraintSolver* solver = s->solver;
  if (!solver) return;
  for (int i = 0; i < solver->jointCount; ++i)
    for (int j = 0; j < solver->jointCount; ++j) bFastConstraintSetupConstraintMatrixBlock(solver, i, j, 0);
  solver->flags &= ~BFASTSOLVER_INVERSEVALID;
}

// Works out the position from the bodies or the actor unless the stored one is asked for. An
// unknown reference leaves out untouched, so the caller must not read it then.
void bcSystemGetPosition(const _TBSimulationSystem* s, float* out, EBSimulationSystemPositionRefType ref) {
  if (ref == BSYSPOS_STORED) {
    bmVanillaVectorCopy(out, s->position);
    return;
  }
  if (ref != BSYSPOS_ORIGIN && ref != BSYSPOS_ANCHOR) return;
  const _TBBody* first = s->bodyCount ? s->bodies[0] : nullptr;
  // With no actor, origin and anchor are the same point: the first member's position, else the
  // root body's, else the stored position.
  if (!s->actor) {
    const _TBBody* b = first ? first : s->rootBody;
    bmVanillaVectorCopy(out, b ? b->position : s->position);
    return;
  }
  // In root mode, or with no members, the actor gives the origin and the root body the anchor; the
  // actor also stands in for a missing root body.
  if (rootMode(s) || !first) {
    if (ref == BSYSPOS_ORIGIN)
      bmVanillaVectorCopy(out, s->actor->position);
    else
      bmVanillaVectorCopy(out, s->rootBody ? s->rootBody->position : s->actor->position);
    return;
  }
  // Works back from the first member. With nothing rotated, a body at (5, 2, 0) and a
  // firstBodyOffset of (0, 1, 0) put the anchor point at (5, 1, 0); an anchor of (0, 0.5, 0) then
  // puts the origin at (5, 0.5, 0).
  float offset[4];
  turned(offset, first, s->firstBodyOffset);
  for (int k = 0; k < 3; ++k) out[k] = first->position[k] - offset[k];
  out[3] = 1.0f;
  if (ref == BSYSPOS_ORIGIN) {
    float anchor[4];
    bmVanillaQuatRotateVector2(anchor, s->actor->orientation, s->anchor);
    for (int k = 0; k < 3; ++k) out[k] -= anchor[k];
  }
}

// Moves the system rigidly so that the chosen reference point lands on position. Returns 0, with
// nothing moved, for an unknown reference or when the callback refuses; the stored reference only
// writes the field and moves no body.
int bcSystemSetPosition(_TBSimulationSystem* s, const float* position, EBSimulationSystemPositionRefType ref,
                        int stop, int animatedOnly) {
  if (ref != BSYSPOS_ORIGIN && ref != BSYSPOS_ANCHOR && ref != BSYSPOS_STORED) return 0;
  // A fully simulated system moves as a whole, so the restriction to animation-driven members is
  // dropped.
  if (s->animType == BSYSANIM_SIMULATED) animatedOnly = 0;
  if (s->positionCallback && !s->positionCallback(s, position, ref)) return 0;
  if (ref == BSYSPOS_STORED) {
    bmVanillaVectorCopy(s->position, position);
    return 1;
  }
  // The target is where the actor has to go. For the anchor reference the turned anchor is taken
  // off first: a request for (5, 1, 0) with an unrotated anchor of (0, 0.5, 0) sends the actor to
  // (5, 0.5, 0).
  float target[4], current[4], delta[4];
  bmVanillaVectorCopy(target, position);
  if (ref == BSYSPOS_ANCHOR && s->actor) {
    float anchor[4];
    bmVanillaQuatRotateVector2(anchor, s->actor->orientation, s->anchor);
    for (int k = 0; k < 3; ++k) target[k] -= anchor[k];
  }
  // Must be read before any body moves, since the current position may itself be derived from the
  // first member. Taking it in the same reference as the request makes delta valid for every body.
  bcSystemGetPosition(s, current, ref);
  for (int k = 0; k < 3; ++k) delta[k] = position[k] - current[k];
  delta[3] = 1.0f;
  auto shift = [&](_TBBody* b) {
    float p[4];
    for (int k = 0; k < 3; ++k) p[k] = b->position[k] + delta[k];
    p[3] = 1.0f;
    moveBody(b, p, stop, BBODYPOS_CENTREOFMASS, 1);
  };
  for (int i = 0; i < s->bodyCount; ++i)
    if (!animatedOnly || bSystemBodyAnimDriven(s->bodies[i])) shift(s->bodies[i]);
  if (s->rootBody) shift(s->rootBody);
  if (_TBActorInstance* a = s->actor) {
    // Preparing the actor again is skipped when it already stands exactly at the target.
    if (a->position[0] != target[0] || a->position[1] != target[1] || a->position[2] != target[2]) {
      bmVanillaVectorSet(a->position, target[0], target[1], target[2], 1.0f);
      baPrepActorInstance(a, 1);
    }
  }
  // A joint end without a body is held by the world, so no moving body carries it along. It is
  // shifted by the same delta, or the joint would pull the system back towards its old place.
  eachJoint(s, [&](_TBJoint* j) {
    if (!j->bodyA) bJointAdjustOffsets(j, delta, nullptr);
    if (!j->bodyB) bJointAdjustOffsets(j, nullptr, delta);
  });
  // Keeps the point as requested, in the caller's reference, and not the actor target derived from
  // it.
  bmVanillaVectorCopy(s->position, position);
  return 1;
}

// Finds the turn that leads from the present orientation to the requested one and applies it about
// the system's origin. A refusal by the callback returns 0 before anything changes, and the stored
// reference only writes the field.
int bcSystemSetOrientation(_TBSimulationSystem* s, const float* orientation, EBSimulationSystemPositionRefType ref,
                           int animatedOnly) {
  if (s->animType == BSYSANIM_SIMULATED) animatedOnly = 0;
  if (s->orientationCallback && !s->orientationCallback(s, orientation, ref)) return 0;
  if (ref == BSYSPOS_STORED) {
    bmVanillaVectorCopy(s->orientation, orientation);
    return 1;
  }
  float origin[4], inverse[4], d[4], r[4][4];
  bcSystemGetPosition(s, origin, BSYSPOS_ORIGIN);
  const float* current = rootMode(s) ? s->orientation
                         : s->actor   ? s->actor->orientation
                         : s->bodyCount ? s->bodies[0]->orientation
                                        : s->orientation;
  // For a unit quaternion the conjugate is the inverse, so current times d gives the requested
  // orientation. A body that already has the current orientation ends exactly on the new one when
  // it is multiplied by d further down.
  bmVanillaVectorSet(inverse, -current[0], -current[1], -current[2], current[3]);
  bmVanillaQuatMultiply(d, inverse, orientation);
  bmVanillaQuatToMatrix33(r, d);
  // Swings the body's position around the origin and leaves its orientation to the caller. For a
  // half turn about y with the origin at (1, 0, 0), a body at (3, 0, 0) has the arm (2, 0, 0),
  // which becomes (-2, 0, 0), and so lands at (-1, 0, 0).
  auto turnAbout = [&](_TBBody* b) {
    float arm[4], p[4];
    for (int k = 0; k < 3; ++k) arm[k] = b->position[k] - origin[k];
    arm[3] = 1.0f;
    bmSimMatVector33(p, r, arm);
    for (int k = 0; k < 3; ++k) p[k] += origin[k];
    p[3] = 1.0f;
    bBodySetPosition(b, p, BBODYPOS_CENTREOFMASS, 1);
    bcBodyEnable(b, 0);
  };
  if (s->flags & BSYSFLAG_MEMBERMODE) {
    for (int i = 0; i < s->bodyCount; ++i) {
      _TBBody* b = s->bodies[i];
      if (animatedOnly && !bSystemBodyAnimDriven(b)) continue;
      turnAbout(b);
      float q[4], n[4];
      bmVanillaQuatMultiply(q, b->orientation, d);
      // Normalised so that rounding does not build up in the orientation over many turns.
      bmVanillaQuatNorm(n, q);
      bcBodySetOrientation(b, n, BBODYPOS_CENTREOFMASS);
    }
    eachJoint(s, [&](_TBJoint* j) {
      // A whole joint is a run of consecutive records. After the turn each of them needs its
      // world-space vectors worked out again, hence the loop over j + k.
      bJointRotateInWorld(j, d, origin);
      const int n = bJointGetNoof(j);
      for (int k = 0; k < n; ++k) initJointWorldSpaceVectors(j + k);
    });
  }
  if (rootMode(s) && s->rootBody) turnAbout(s->rootBody);
  if (_TBActorInstance* a = s->actor) {
    // The comparison is bitwise, so 0 and -0 count as different; that costs no more than one extra
    // preparation of the actor.
    if (std::memcmp(a->orientation, orientation, sizeof a->orientation) != 0) {
      bmVanillaVectorCopy(a->orientation, orientation);
      baPrepActorInstance(a, 1);
    }
  }
  bmVanillaVectorCopy(s->orientation, orientation);
  return 1;
}

// In relative mode the members keep their motion against each other while the lead body reaches
// the requested velocity. With the lead at (2, 0, 0) and a request of (5, 0, 0), d is (3, 0, 0),
// and a limb moving at (2, 1, 0) ends at (5, 1, 0). Without a lead body d stays zero and the
// members keep their velocities.
void bcSystemSetVelocity(_TBSimulationSystem* s, const float* velocity, int stopSpin, int relative) {
  float d[4] = {0, 0, 0, 1}, zero[4] = {0, 0, 0, 1};
  // Worked out before the loop, because the lead body's own velocity may change in it.
  if (relative && s->leadBody)
    for (int k = 0; k < 3; ++k) d[k] = velocity[k] - s->leadBody->velocity[k];
  auto set = [&](_TBBody* b, bool own) {
    float v[4];
    for (int k = 0; k < 3; ++k) v[k] = own ? b->velocity[k] + d[k] : velocity[k];
    v[3] = 1.0f;
    bcBodySetVelocity(b, v, BBODYAXES_WORLD);
    if (stopSpin) bcBodySetAngularVelocity(b, zero, BBODYAXES_WORLD);
  };
  for (int i = 0; i < s->bodyCount; ++i) set(s->bodies[i], relative != 0);
  // The root body takes the requested velocity as it is, even in relative mode.
  if (s->rootBody) set(s->rootBody, false);
}

// The scale is absolute, so everything is changed by its ratio to the present one: going from 2 to
// 3 multiplies lengths by 1.5. Zero, negative and tiny scales are ignored, which keeps the ratio
// usable as a divisor the next time.
void bSimulationSystemSetScale(_TBSimulationSystem* s, float scale) {
  if (scale == s->scale || scale < 1e-7f) return;
  const float ratio = scale / s->scale;
  s->scale = scale;
  if (scale != 1.0f) s->flags |= BSYSFLAG_SCALED;
  eachBody(s, [&](_TBBody* b) {
    bBodyScale(b, ratio);
    float p[4];
    // Distances grow from the stored system position: with that at x = 10, a body at x = 12 and a
    // ratio of 1.5, the body moves to x = 13.
    for (int k = 0; k < 3; ++k) p[k] = s->position[k] + (b->position[k] - s->position[k]) * ratio;
    p[3] = 1.0f;
    bcBodyEnable(b, 0);
    bBodyStop(b);
    bBodySetPosition(b, p, BBODYPOS_CENTREOFMASS, 0);
    if (b->simulation) bSimUpdateBodyContacts(b->simulation, b);
  });
  eachJoint(s, [&](_TBJoint* j) {
    const int n = bJointGetNoof(j);
    if (ratio != 1.0f)
      for (int k = 0; k < n; ++k) bJointScaleSubJoint(j + k, ratio);
    if (j->bodyA && j->bodyB) return;
    const bool sideA = !j->bodyA;
    float p[4], delta[4];
    // A hinge is held by two records, so its place is the midpoint of their anchors. Any other
    // joint averages its first anchor with itself, which leaves it unchanged.
    const bool hinge = (j->type == BJOINT_HINGE || j->type == BJOINT_LIMITEDHINGE) && n > 1;
    const float* a0 = sideA ? j[0].anchorA : j[0].anchorB;
    const float* a1 = hinge ? (sideA ? j[1].anchorA : j[1].anchorB) : a0;
    for (int k = 0; k < 3; ++k) p[k] = 0.5f * (a0[k] + a1[k]);
    for (int k = 0; k < 3; ++k) delta[k] = p[k] * ratio - p[k];
    delta[3] = 1.0f;
    bJointAdjustOffsets(j, sideA ? delta : nullptr, sideA ? nullptr : delta);
  });
  // Gearbox torque and motor power follow the square of the ratio, so doubling the size multiplies
  // them by four.
  const float square = ratio * ratio;
  for (int i = 0; i < s->controllerCount; ++i) {
    _TBBodyController* c = s->controllers[i];
    if (!c) continue;
    if (c->type == BCONTROLLER_GEARBOX && c->params.gearbox.torque) c->params.gearbox.torque->scale *= square;
    if (c->type == BCONTROLLER_TORQUEMOTOR) c->params.thrust.power *= square;
  }
  // Both are lengths in the system's own frame. Left unscaled, they would make bcSystemGetPosition
  // derive a wrong origin from the resized bodies.
  for (int k = 0; k < 3; ++k) {
    s->anchor[k] *= ratio;
    s->firstBodyOffset[k] *= ratio;
  }
  bSimulationSystemRefreshSolver(s);
}

// Translates system flags into body and coupling flags, clearing the bits whose system flag is
// off. The whole-actor bit is inverted: it is set when BSYSFLAG_NOWHOLEACTOR is absent.
void bSystemSetBodyFlags(_TBSimulationSystem*, int flags, _TBBody* body) {
  const uint32_t f = uint32_t(flags);
  uint32_t value = 0;
  if (f & BSYSFLAG_NOCOLLISIONSPACE) value |= BBODYFLAG_NOCOLLISIONSPACE;
  if (f & BSYSFLAG_NOSELFPAIRS) value |= 0x20;
  if (f & BSYSFLAG_NOKINDPAIRS) value |= 0x40;
  bcBodySetFlags(body, 0x62, value);
  if (body->actorCoupling)
    bcBodySetActorFlags(body, BCOUPLING_WHOLEACTOR | BCOUPLING_KEEPHEIGHT,
                        ((f & BSYSFLAG_NOWHOLEACTOR) ? 0 : BCOUPLING_WHOLEACTOR) |
                            ((f & BSYSFLAG_KEEPHEIGHT) ? BCOUPLING_KEEPHEIGHT : 0));
  bBodyUpdateFromActorNodes(body, 0.0f, 1);
}

void bcSystemSetFlags(_TBSimulationSystem* s, unsigned int mask, unsigned int value) {
  const uint32_t old = s->flags;
  // Keeps at least one mode on. With both kinds of body present, a change that would clear both
  // modes keeps the old ones. With one kind missing, both modes are requested and the impossible
  // one is removed below, so a system without a root body always ends in member mode if it has
  // members.
  if (mask & BSYSFLAG_MODES) {
    if (!s->bodyCount || !s->rootBody)
      value |= BSYSFLAG_MODES;
    else if ((((old & ~mask) | (value & mask)) & BSYSFLAG_MODES) == 0)
      value = (value & ~BSYSFLAG_MODES) | (old & BSYSFLAG_MODES);
  }
  uint32_t next = (old & ~mask) | (value & mask);
  if (!s->bodyCount) next &= ~BSYSFLAG_MEMBERMODE;
  if (!s->rootBody) next &= ~BSYSFLAG_ROOTMODE;
  // These two bits belong to the system's storage and lifetime, so callers cannot change them
  // here.
  next = (next & ~(BSYSFLAG_CALLERSTORAGE | BSYSFLAG_DELETED)) | (old & (BSYSFLAG_CALLERSTORAGE | BSYSFLAG_DELETED));
  if (_TBSimulation* sim = s->simulation) {
    const bool modes = ((next ^ old) & BSYSFLAG_MODES) != 0;
    // Entering root mode places the root body where the members have carried the system. This has
    // to happen while s->flags still holds the old value, because bcSystemGetPosition would
    // otherwise take its root-mode path and ignore the members.
    if (modes && (next & BSYSFLAG_ROOTMODE) && !(old & BSYSFLAG_ROOTMODE)) {
      float origin[4], offset[4];
      bcSystemGetPosition(s, origin, BSYSPOS_ORIGIN);
      bmVanillaQuatRotateVector2(offset, s->orientation, s->rootBodyOffset);
      for (int k = 0; k < 3; ++k) origin[k] += offset[k];
      moveBody(s->rootBody, origin, 1, BBODYPOS_ORIGIN, 0);
      s->leadBody = s->rootBody;
    }
    // Removal has to see the flags the system was added under, and adding has to see the new ones,
    // so the assignment sits between the two calls.
    if (modes || ((next ^ old) & BSYSFLAG_KEEPJOINTS)) {
      bcSimulationRemoveSystem(sim, s);
      s->flags = next;
      bcSimulationAddSystem(sim, s, nullptr, nullptr);
    }
  }
  eachBody(s, [&](_TBBody* b) { bSystemSetBodyFlags(s, int(next), b); });
  eachJoint(s, [&](_TBJoint* j) {
    bcJointSetFlags(j, BJOINTFLAG_SETSACTORPOSITION, (next & BSYSFLAG_ACTORPOSITION) ? BJOINTFLAG_SETSACTORPOSITION : 0);
  });
  s->flags = next;
}

// Applies one row of the table to the joints and bodies, to all of them or only to those at or
// below the subtree body's node. With a subtree the system's own type stays as it was and the root
// body is not touched.
void bcSystemSetAnimType(_TBSimulationSystem* s, EBSimulationSystemAnimType type, _TBBody* subtree) {
  if (!subtree) s->animType = type;
  if (type < 0 || type > BSYSANIM_SIMULATED) return;
  const AnimValues& v = kAnimTypes[type];
  _TBSimulation* sim = s->simulation;
  // Taken from the system's type, so for a subtree it does not depend on the type passed in. When
  // dropping, joints are marked excluded, and they also leave the simulation unless
  // BSYSFLAG_KEEPJOINTS is set.
  const bool dropping = s->animType == BSYSANIM_SIMULATED && (s->flags & BSYSFLAG_DROPJOINTS);
  const bool keep = !(dropping && !(s->flags & BSYSFLAG_KEEPJOINTS));
  eachJoint(s, [&](_TBJoint* j) {
    if (subtree && !jointInSubtree(j, subtree)) return;
    bcJointSetFlags(j, kJointMask, (j->flags & BJOINTFLAG_SYSTEMFIXED) ? v.fixedJoints : v.joints);
    bJointUpdateActorNodes(j, 0.0f);
    if (!sim) return;
    bcJointSetFlags(j, BJOINTFLAG_EXCLUDED, dropping ? BJOINTFLAG_EXCLUDED : 0);
    // Membership follows the flags just set: a joint with any bit of the mask belongs in the
    // simulation, one with none does not. Testing the present state first avoids adding or
    // removing a joint twice.
    const bool in = bSystemJointInSimulation(j);
    if (!keep) {
      if (in) bcSimulationRemoveJoint(sim, j);
    } else if ((j->flags & kJointMask) && !in) {
      bcSimulationAddJoint(sim, j, j->orderKey);
    } else if (!(j->flags & kJointMask) && in) {
      bcSimulationRemoveJoint(sim, j);
    }
  });
  if (!subtree && s->rootBody) {
    _TBBody* root = s->rootBody;
    bcBodySetFlags(root, kBodyMask, v.rootBody);
    bcBodySetActorFlags(root, kCouplingMask, v.rootCoupling);
    bcBodyEnable(root, 0);
    bBodyUpdateFromActorNodes(root, 0.0f, 1);
    bcBodySetActorFlags(root, BCOUPLING_ROOTMOTION, type == BSYSANIM_ROOTANIMATED ? BCOUPLING_ROOTMOTION : 0);
    bcCollisionNodeSetFlags(root->collisionNode, BCNODE_DYNAMIC, type == BSYSANIM_ANIMATED ? 0 : BCNODE_DYNAMIC);
  }
  const bool memberNodes = sim && s->animatedNode && s->physicalNode && (s->flags & BSYSFLAG_MEMBERMODE);
  for (int i = 0; i < s->bodyCount; ++i) {
    _TBBody* b = s->bodies[i];
    if (subtree && !bodyInSubtree(b, subtree)) continue;
    // Read before the flags change, so that comparing it with the state afterwards shows whether
    // the body has switched sides.
    const bool was = bSystemBodyAnimDriven(b);
    bcBodySetFlags(b, kBodyMask, v.body);
    bcBodySetActorFlags(b, kCouplingMask, v.coupling);
    bcBodyEnable(b, 0);
    bBodyUpdateFromActorNodes(b, 0.0f, 1);
    const bool now = bSystemBodyAnimDriven(b);
    // Only a switch changes the mass, so setting the same type again does not multiply it twice.
    // With a multiplier of 3, a body of mass 10 becomes 30 when animation takes over and returns
    // to 10 when physics does.
    if (s->animBodyMassMultiplier != 1.0f && b->geometry && now != was)
      bcBodySetMass(b, now ? b->geometry->mass * s->animBodyMassMultiplier : b->geometry->mass / s->animBodyMassMultiplier,
                    1, 1);
    bcBodySetFlags(b, BBODYFLAG_KINEMATIC, now ? BBODYFLAG_KINEMATIC : 0);
    if (memberNodes) fileUnder(s, b, now ? s->animatedNode : s->physicalNode);
  }
  // Runs after all bodies are refiled, when it is known which member nodes are empty. Those leave
  // the space, and fileUnder adds them back when a body needs them.
  if (sim)
    for (_TBCollisionNode* n : {s->animatedNode, s->physicalNode})
      if (n && n->space && !hasChildren(n)) bcCollisionNodeRemove(sim->space, n, 0);
  bSimulationSystemRefreshSolver(s);
}

void bcSystemSetAnimBodyMassMultiplier(_TBSimulationSystem* s, float multiplier) {
  if (multiplier == s->animBodyMassMultiplier) return;
  // The bodies already carry the old multiplier, so only the quotient is applied: from 2 to 3 the
  // ratio is 1.5, and a body of base mass 10 goes from 20 to 30. The multiplier must stay
  // non-zero, as it is used as a divisor here and in bcSystemSetAnimType.
  const float ratio = multiplier / s->animBodyMassMultiplier;
  s->animBodyMassMultiplier = multiplier;
  for (int i = 0; i < s->bodyCount; ++i) {
    _TBBody* b = s->bodies[i];
    if (bSystemBodyAnimDriven(b) && b->geometry) bcBodySetMass(b, b->geometry->mass * ratio, 1, 1);
  }
  bSimulationSystemRefreshSolver(s);
}

void bcSystemSetCollisionGroups(_TBSimulationSystem* s, int memberMask, int memberValue, int ignoreMask,
                                int ignoreValue, int) {
  auto set = [&](_TBCollisionNode* n) {
    // Bits outside the mask survive: groups 0x5 with mask 0x3 and value 0x2 become 0x6.
    n->memberGroups = (n->memberGroups & ~uint32_t(memberMask)) | (uint32_t(memberValue) & uint32_t(memberMask));
    n->ignoredGroups = (n->ignoredGroups & ~uint32_t(ignoreMask)) | (uint32_t(ignoreValue) & uint32_t(ignoreMask));
  };
  for (int i = 0; i < s->bodyCount; ++i) set(s->bodies[i]->collisionNode);
  // The grouping nodes above the bodies get the same groups. Each of these nodes that is in a
  // space then has its parent updated.
  for (_TBCollisionNode* n : {s->rootBody ? s->rootBody->collisionNode : nullptr, s->animatedNode, s->physicalNode,
                              s->systemNode}) {
    if (!n) continue;
    set(n);
    if (n->space && n->parent) bCollisionNodeAutoUpdate(n->space, n->parent, 6);
  }
}

void bcSystemEnable(_TBSimulationSystem* s, int force) {
  eachBody(s, [&](_TBBody* b) { bcBodyEnable(b, force); });
}

// Links the awake members into one sleep group and then disables them, in two passes so that the
// ring is complete before the first body is put to sleep. Members already asleep keep their links,
// and the root body is disabled outside the group.
void bcSystemDisable(_TBSimulationSystem* s, int explicitly, int force) {
  std::vector<_TBBody*> awake;
  for (int i = 0; i < s->bodyCount; ++i)
    if (!(s->bodies[i]->runtimeState & BBODYSTATE_ASLEEP)) awake.push_back(s->bodies[i]);
  // One ring in member order; a body alone keeps a null link.
  const size_t n = awake.size();
  // With three awake bodies the links run 0 to 1, 1 to 2 and 2 back to 0.
  for (size_t i = 0; i < n; ++i) awake[i]->sleepGroupLink = n > 1 ? awake[(i + 1) % n] : nullptr;
  for (_TBBody* b : awake) bcBodyDisable(b, 1, explicitly, force);
  if (s->rootBody) bcBodyDisable(s->rootBody, 0, explicitly, force);
}

// Swaps the geometry of the first compound member for a single capsule of the same mass. Without
// such a member only the solver is refreshed.
void bcSystemReplaceTorso(_TBSimulationSystem* s, float radius, float length, const float* centre) {
  _TBBody* torso = nullptr;
  for (int i = 0; i < s->bodyCount && !torso; ++i)
    if (s->bodies[i]->geometry && s->bodies[i]->geometry->type == BBODYTYPE_COMPOUND) torso = s->bodies[i];
  if (torso) {
    float oldCentre[4], position[4], newCentre[4], d[4];
    // Shape origin, position and mass must all be read before the old geometry is removed.
    bcBodyGetPosition(torso, oldCentre, BBODYPOS_SHAPEORIGIN);
    bcBodyGetPosition(torso, position, BBODYPOS_ORIGIN);
    const float mass = torso->geometry->mass;
    auto* capsule = static_cast<_TBCollisionCapsule*>(bSimAlloc(sizeof(_TBCollisionCapsule), __LINE__));
    std::memset(capsule, 0, sizeof *capsule);
    bmVanillaVectorSet(capsule->position, centre[0], centre[1], centre[2], 1.0f);
    bmVanillaVectorCopy(capsule->orientation, kUnit);
    capsule->radius = radius;
    capsule->height = length;
    bBodyRemoveCollisionGeometry(torso, nullptr);
    bBodyAddCollisionGeometry(torso, bcCollisionGeometryCreate(nullptr, BBODYTYPE_CAPSULE, capsule, mass, nullptr, 1),
                              position);
    bcBodyGetPosition(torso, newCentre, BBODYPOS_SHAPEORIGIN);
    // The new shape may have its origin elsewhere on the body, so the joints on the torso are
    // offset by the difference. The other side of each joint receives kUnit, which acts as a zero
    // shift.
    for (int k = 0; k < 3; ++k) d[k] = oldCentre[k] - newCentre[k];
    d[3] = 1.0f;
    eachJoint(s, [&](_TBJoint* j) {
      if (j->bodyA == torso) bJointAdjustOffsets(j, d, kUnit);
      if (j->bodyB == torso) bJointAdjustOffsets(j, kUnit, d);
    });
  }
  bSimulationSystemRefreshSolver(s);
}

void bcSystemSetJointFriction(_TBSimulationSystem* s, float friction) {
  eachJoint(s, [&](_TBJoint* j) { bcJointSetFriction(j, friction, 0.0f); });
}

void bcSystemSetJointSpringFactors(_TBSimulationSystem* s, float spring, float damping, float coneSpring,
                                   float coneDamping, float twistSpring, float twistDamping) {
  eachJoint(s, [&](_TBJoint* j) {
    bcJointSetSpringFactors(j, spring, damping, coneSpring, coneDamping, twistSpring, twistDamping);
  });
}

// A null body detaches the system and leaves the stored offset and orientation as they are. When
// attaching, a null offset means zero and a null orientation means no turn.
void bcSystemAttachToBody(_TBSimulationSystem* s, _TBBody* body, float* offset, float* orientation) {
  s->attachedTo = body;
  if (!body) return;
  bmVanillaVectorCopy(s->attachmentOffset, offset ? offset : kUnit);
  bmVanillaVectorCopy(s->attachmentOrientation, orientation ? orientation : kUnit);
}

// Replaces any existing solver, deleting the old one first. The solver is given the full joint
// list, while only whole joints receive the flag, since eachJoint skips the fast springs.
void bcSystemSetupFastConstraintSolver(_TBSimulationSystem* s, int flags) {
  if (s->solver) bcConstraintSolverDelete(s->solver, 0);
  s->solver = bcConstraintSolverCreate(nullptr, s->joints, s->jointCount, flags, nullptr);
  eachJoint(s, [&](_TBJoint* j) { bcJointSetFlags(j, BJOINTFLAG_NOROWS, BJOINTFLAG_NOROWS); });
}
