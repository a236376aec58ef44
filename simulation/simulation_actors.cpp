// The step's coupling of bodies and actors: bodies placed on or pulled
// towards their actors' nodes before integration, joints pulled towards
// their nodes, and afterwards the actors posed from their joints and bodies;
// the velocities of animated sub-meshes from the matrices recorded at the end
// of the last sub-step.
// The actor-driven bodies lead both body rings, so each walk stops at the
// first body that is not.
#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "collision/collision_mesh.h"
#include "collision/mesh_hierarchy.h"
#include "kernel/maths/vector.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/simulation_contact.h"
#include "simulation/simulation_phases.h"
#include "simulation/systems/simulation_system.h"

void bUpdateBodiesFromActor(_TBSimulation* s, float t) {
  for (_TBBody* b = s->bodyList->next; b != s->bodyList && (b->flags & BBODYFLAG_ACTORDRIVEN); b = b->next) {
    const _TBBodyActorCoupling* c = b->actorCoupling;
    if (!c) continue;
    if (c->flags & BCOUPLING_FOLLOWNODES)
      bBodyUpdateFromActorNodes(b, t, 1);
    else if (c->flags & BCOUPLING_PULLED)
      bBodyForceFromActorNodes(b, t);
  }
  const void* head = s->jointList;
  for (auto* j = static_cast<_TBJoint*>(s->jointList->next); j != head; j = j->next)
    if (j->flags & BJOINTFLAG_FROMACTOR) bJointForceFromActorNodes(j);
}

void bUpdateActorFromBodies(_TBSimulation* s, float t) {
  const void* head = s->jointList;
  for (auto* j = static_cast<_TBJoint*>(s->jointList->next); j != head; j = j->next)
    if ((j->flags & BJOINTFLAG_MOVESACTOR) && !(j->flags & BJOINTFLAG_EXCLUDED)) bJointUpdateActorNodes(j, t);
  for (_TBBody* b = s->activeList->activeNext; b != s->activeList && (b->flags & BBODYFLAG_ACTORDRIVEN);
       b = b->activeNext) {
    const _TBBodyActorCoupling* c = b->actorCoupling;
    if (!c || (c->flags & (BCOUPLING_POSESACTOR | BCOUPLING_ACTIVE)) != (BCOUPLING_POSESACTOR | BCOUPLING_ACTIVE))
      continue;
    bBodyUpdateActorNodes(b, t);
    _TBActorInstance* actor = c->actor;
    // A body that no owner, neither its own nor its system's, prepares has its actor prepared once, at the end
    // of the frame.
    if (!actor || b->owner || (b->system && b->system->owner)) continue;
    actor->flags |= BACTORINST_PREPNEEDED;
    if (s->runFlags & BSIMRUN_LASTSUBSTEP) {
      baPrepActorInstance(actor, 1);
      actor->flags &= ~BACTORINST_PREPNEEDED;
    }
  }
}

namespace {

_TBCollisionMesh* hierarchyOf(const _TBBody* b) {
  const _TBCollisionGeometry* g = b->geometry;
  if (!g || g->type != BBODYTYPE_MESH || g->shape.mesh->kind != BCOLLMESH_HIERARCHY) return nullptr;
  return g->shape.mesh;
}

}  // namespace

void bUpdateAnimationVelocity(_TBSimulation*, _TBBody* body, float frameTime) {
  _TBCollisionMesh* mesh = hierarchyOf(body);
  if (!mesh || frameTime <= 0.0f) return;
  float perSecond = 1.0f / frameTime;
  bTraverseCollisionHierarchyNode(mesh, mesh->subMeshes, mesh->actor,
                                  mesh->actor ? bCollisionMeshActorRoot(mesh) : nullptr, collisionMeshCalcVelocities,
                                  &perSecond);
}

void bRecordLastAnimation(_TBSimulation*, _TBBody* body) {
  _TBCollisionMesh* mesh = hierarchyOf(body);
  if (!mesh) return;
  bTraverseCollisionHierarchyNode(mesh, mesh->subMeshes, mesh->actor,
                                  mesh->actor ? bCollisionMeshActorRoot(mesh) : nullptr,
                                  collisionMeshRecordLastMatrices, nullptr);
}

float bSimActorImpulseFraction = 0.2f;

namespace {

// A body whose contacts a root-motion impulse never pushes into (a floor).
constexpr uint32_t kRootMotionStop = 0x8000000;

// The impulse that takes the fraction of the way from the body's velocity to the root motion's, kept out of
// the contacts it stands on.
void rootMotionImpulse(_TBSimulation* s, _TBBody* b, const float* d, float t, uint32_t flags) {
  if (t <= 0.0f) return;
  float j[4];
  for (int k = 0; k < 3; ++k) j[k] = d[k] / t - b->velocity[k];
  j[3] = 1.0f;
  if (flags & BCOUPLING_KEEPHEIGHT) j[1] = 0.0f;
  for (const _TBBodyContactSlot& slot : b->contactSlots) {
    if (!slot.other || slot.contact < 0 || !(slot.other->flags & kRootMotionStop) || !s->contacts) continue;
    const _TBSimulationContact& c = s->contacts[slot.contact];
    const float* n = c.collision.normal;
    const float along = bmVanillaVectorDot(j, n);
    if ((c.bodyA == b && along < 0.0f) || (c.bodyB == b && along > 0.0f)) bmVanillaVectorCMulAdd(j, n, -along, j);
  }
  const _TBSimulationSystem* system = b->system;
  const float f = system && system->actorImpulseFraction >= 0.0f ? system->actorImpulseFraction
                                                                 : bSimActorImpulseFraction;
  const float mass = b->geometry ? b->geometry->mass : 0.0f;
  if (f != 0.0f) bBodyApplyImpulse(b, mass * f, j, nullptr);
}

void advance(_TBActorInstance* actor, float t, float* d) {
  bmVanillaVectorSet(d, 0, 0, 0, 1);
  baUpdateNodes(actor, 60.0f * t, d, nullptr);
}

// The share of a sub-step of t seconds in the root motion that the actor's last update (of its own length, in
// 60ths) left in it; nothing when that update had no length.
void storedRootMotion(const _TBActorInstance* actor, float t, float* d) {
  bmVanillaVectorSet(d, 0, 0, 0, 1);
  if (actor->lastTimeStep == 0.0f) return;
  const float share = 60.0f * t / actor->lastTimeStep;
  for (int k = 0; k < 3; ++k) d[k] = actor->rootTranslation[k] * share;
}

}  // namespace

void bUpdateAnimation(_TBSimulation* s) {
  const float t = s->subStepTime;
  const _TBActorInstance* last = nullptr;
  float d[4];
  for (_TBBody* b = s->bodyList->next; b != s->bodyList && (b->flags & BBODYFLAG_ACTORDRIVEN); b = b->next) {
    const _TBCollisionGeometry* g = b->geometry;
    if (g && g->type == BBODYTYPE_MESH && !(g->flags & BGEOMFLAG_NOTACTORDRIVEN) && g->shape.mesh->actor) {
      _TBActorInstance* actor = g->shape.mesh->actor;
      last = actor;
      advance(actor, t, d);
      bmVanillaVectorAdd(actor->position, d);
      baPrepActorInstance(actor, 1);
    }
    const _TBRenderGeometry* render = b->renderGeometry;
    if (render && render->kind == 1 && render->data != last) {
      auto* actor = static_cast<_TBActorInstance*>(render->data);
      last = actor;
      if (!(render->flags & 0x10)) {
        advance(actor, t, d);
        bmVanillaVectorAdd(actor->position, d);
        baPrepActorInstance(actor, 1);
      }
    }
    const _TBBodyActorCoupling* c = b->actorCoupling;
    if (!c || !(c->flags & BCOUPLING_ACTIVE) || !c->actor || c->actor == last) continue;
    _TBActorInstance* actor = c->actor;
    last = actor;
    if (!(c->flags & (BCOUPLING_FOLLOWNODES | BCOUPLING_PULLED))) continue;
    if (c->flags & BCOUPLING_ROOTMOTION) {
      // With stored root motion the actor is advanced by its owner, once a frame; the step only reads it.
      if (c->flags & BCOUPLING_STOREDROOTMOTION)
        storedRootMotion(actor, t, d);
      else
        advance(actor, t, d);
      rootMotionImpulse(s, b, d, t, c->flags);
    } else if (!(c->flags & BCOUPLING_STOREDROOTMOTION)) {
      advance(actor, t, d);
      bmVanillaVectorAdd(actor->position, d);
    }
    if (c->flags & BCOUPLING_PULLED) {
      baSetActorInstanceFrame(actor, actor->actor, unsigned(actor->posedTime));
      baPrepActorInstance(actor, 1);
    } else if (!(c->flags & BCOUPLING_STOREDROOTMOTION)) {
      baPrepActorInstance(actor, 1);
    }
  }
}
