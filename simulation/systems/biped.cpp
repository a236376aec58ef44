// The biped system: its refusal of unfit data, its set-up, the per-step work
// of its update and the get-up.
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "kernel/debug.h"
#include "kernel/maths/inertia.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/constraints/fast_solver.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/mass_properties.h"
#include "simulation/systems/biped.h"
#include "simulation/systems/simulation_data.h"

namespace {

float trace(const float I[4][4]) { return I[0][0] + I[1][1] + I[2][2]; }

// The two calls belong together: without the second the body would go on turning with the world
// inverse of its old inertia.
void setInertia(_TBBody* body, const float I[4][4]) {
  bcCollisionGeometrySetMomentOfInertia(body->geometry, I);
  bBodyUpdateWorldInverseInertia(body);
}

// Capsules and compounds turn like solid spheres of their reach.
void roundInertia(_TBBody* body) {
  _TBCollisionGeometry* g = body->geometry;
  if (!g) return;
  float r;
  // The reach is the distance from the centre to a cap's tip: radius 0.1 and height 0.4 give a
  // sphere of 0.3. Other types keep their inertia.
  if (g->type == BBODYTYPE_CAPSULE)
    r = g->shape.capsule->radius + 0.5f * g->shape.capsule->height;
  else if (g->type == BBODYTYPE_COMPOUND)
    r = g->radius;
  else
    return;
  float I[4][4];
  bmSetMomentOfInertia(I, BBODYTYPE_SPHERE, g->mass, r, 0.0f, 0.0f, 0);
  setInertia(body, I);
}

// The lighter body of a skeleton joint keeps at least a tenth of the heavier one's mean principal inertia.
void balanceInertia(_TBJoint* j) {
  _TBBody* a = j->bodyA;
  _TBBody* b = j->bodyB;
  if (!a->geometry || !b->geometry) return;
  const float ta = trace(a->geometry->inertia), tb = trace(b->geometry->inertia);
  _TBBody* light = nullptr;
  float v = 0.0f;
  // The trace is three times the mean principal inertia. Traces 30 and 1.5 pass this test, so v =
  // 30 / 3 / 10 = 1 and the light body's trace becomes 3, exactly a tenth. v replaces the whole
  // tensor, off-diagonal terms included.
  if (ta > 10.0f * tb) {
    light = b;
    v = (ta / 3.0f) / 10.0f;
  } else if (tb > 10.0f * ta) {
    light = a;
    v = (tb / 3.0f) / 10.0f;
  }
  if (!light) return;
  float I[4][4] = {};
  I[0][0] = I[1][1] = I[2][2] = v;
  I[3][3] = 1.0f;
  setInertia(light, I);
}

void visitSkeletonJoint(_TBJoint* j, _TBActorInstance* actor, float t) {
  // Node work is done once per joint, at its head, while limits and friction run for each
  // sub-joint visited. The force call comes before the node's orientation is overwritten.
  if (j->flags & BJOINTFLAG_HEAD) {
    if (j->flags & BJOINTFLAG_FROMACTOR) bJointForceFromActorNodes(j);
    bBipedJointUpdateActorNodes(j, actor);
  }
  bBipedUpdateSkeletonJoint(j, t);
}

}  // namespace

int bBipedRefuseData(const _TBSimulationData* data) {
  const int joints = bSimulationDataSystemJointCount(data);
  bool fit = joints >= BBIPED_SKELETONJOINTS;
  for (int i = 0; fit && i < BBIPED_SKELETONJOINTS; ++i) {
    // Records are read from index 1, so skeleton joint 0 is record 1. With too few joints fit
    // starts false, which keeps the loop from indexing past them.
    const _TBSimulationJointRecord& r = data->joints[size_t(i + 1)];
    fit = !(r.flags & BSIMJOINT_WORLD) && bSimulationDataJointMember(data, r.bodyA) >= 0 &&
          bSimulationDataJointMember(data, r.bodyB) >= 0;
  }
  if (fit) return 0;
  bkPrintf("bcSystemCreate: ERROR - a biped needs nine joints between member bodies first (%d joints)\n", joints);
  return 1;
}

void bBipedSetupFromSystem(_TBBiped* s) {
  s->flags |= BSYSFLAG_DROPJOINTS;
  for (int i = 0; i < s->jointCount; ++i) bcJointSetFriction(s->joints[i], 45.0f, 0.0f);
  for (int i = 0; i < BBIPED_SKELETONJOINTS; ++i) {
    _TBJoint* j = s->joints[i];
    j->flags = (j->flags & ~(BJOINTFLAG_WORLDAXES | BJOINTFLAG_NOROWS)) | BJOINTFLAG_EXCLUDED;
  }
  // Links the bodies in a ring: with three, 0 to 1 to 2 and back to 0. A lone body links to
  // itself.
  for (int i = 0; i < s->bodyCount; ++i) s->bodies[i]->sleepGroupLink = s->bodies[(i + 1) % s->bodyCount];
  // Rounding must come before balancing, which compares the rounded inertias. A body raised at one
  // joint counts with its new value at the next.
  for (int i = 0; i < s->bodyCount; ++i) roundInertia(s->bodies[i]);
  for (int i = 0; i < BBIPED_SKELETONJOINTS; ++i) balanceInertia(s->joints[i]);
  // The solver is created while the skeleton joints have NOROWS cleared; every joint gets the flag
  // only afterwards.
  s->solver = bcConstraintSolverCreate(nullptr, s->joints, s->jointCount, 1, nullptr);
  for (int i = 0; i < s->jointCount; ++i) bcJointSetFlags(s->joints[i], BJOINTFLAG_NOROWS, BJOINTFLAG_NOROWS);
  s->getUpState = BBIPED_NOTHING;
  s->getUpTimer = 0.0f;
  s->getUpParams = nullptr;
}

void bBipedUpdateJoints(_TBSimulationSystem* s, float t) {
  for (int i = 0; i < BBIPED_SKELETONJOINTS; ++i) {
    _TBJoint* j = s->joints[i];
    visitSkeletonJoint(j, s->actor, t);
    // A limited hinge's second sub-joint follows its head in the same block.
    if (j->type == BJOINT_LIMITEDHINGE && (j->flags & BJOINTFLAG_HEAD)) visitSkeletonJoint(j + 1, s->actor, t);
  }
}

void bBipedSystemUpdate(_TBSimulationSystem* s, float t) {
  if (s->animType == BSYSANIM_ANIMATED || s->animType == BSYSANIM_ROOTANIMATED) return;
  // Body 0's sleep and joint 1's enabled flag decide for the whole biped; the other bodies and
  // joints are not asked.
  if (!s->bodyCount || (s->bodies[0]->runtimeState & BBODYSTATE_ASLEEP)) return;
  if (!(s->joints[1]->flags & BJOINTFLAG_ENABLED)) return;
  // The order matters: the joint work refreshes arms and errors from the current poses before the
  // solve, and the get-up check comes last because it may hand the actor to the animation.
  bBipedUpdateJoints(s, t);
  if (s->solver) bFastConstraintSolveConstraints(s->solver);
  if (s->actor) baFastPrepActorInstance(s->actor, 1);
  bBipedGetUpTimeoutCheck(static_cast<_TBBiped*>(s), t);
}

void bBipedGetUpTimeoutCheck(_TBBiped* s, float t) {
  if (s->getUpState == BBIPED_NOTHING) return;
  s->getUpTimer = bBipedGetUpTimerStep(s->getUpTimer, t);
  // Once the timer has reached 0, the pose test is repeated at each call until the body lies low
  // and flat enough.
  if (s->getUpTimer > 0.0f || !s->getUpParams) return;
  _TBBody* lead = s->bodies[0];
  if (!bBipedReadyToGetUp(lead, s->getUpParams)) return;
  lead->disableCallback = nullptr;
  lead->userData = nullptr;
  bBipedGetUp(lead);
}

void bBipedGetUp(_TBBody* lead) {
  auto* s = static_cast<_TBBiped*>(lead->system);
  _TBActorInstance* actor = s ? s->actor : nullptr;
  if (!actor || !s->getUpParams) return;
  float angle = 0.0f;
  _TBActorAnimSegment* segment = bBipedGetUpSegment(lead, s->getUpParams, &angle);
  bmVanillaEulerToQuatXYZ(actor->orientation, 0.0f, angle, 0.0f);
  bcSystemSetAnimType(s, BSYSANIM_ANIMATED, nullptr);
  baFlushAnimQueue(actor, 0);
  // The callback receives s as a bare pointer, so the biped must outlive the queued segment.
  baQueueAnimNormal(actor, segment, s->getUpParams->queueArgument, -1, 0, bBipedGotUpCallback, s, 1);
  s->getUpState = BBIPED_GETTINGUP;
}

int bBipedGotUpCallback(EBQueueCallbackReason reason, _TBActorInstance*, _TBActorAnimSegment*, void* system) {
  if (reason != BQUEUECALLBACK_FINISHED) return 0;
  static_cast<_TBBiped*>(system)->getUpState = BBIPED_NOTHING;
  return 1;
}
