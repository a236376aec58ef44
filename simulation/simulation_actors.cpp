// The step's coupling of bodies and actors: bodies placed on or pulled
// towards their actors' nodes before integration, joints pulled towards
// their nodes, and afterwards the actors posed from their joints and bodies;
// the velocities of animated sub-meshes from the matrices recorded at the end
// of the last sub-step.
// The actor-driven bodies lead both body rings, so each walk stops at the
// first body that is not.
#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "collision/collision_mesh.h"
#include "collision/mesh_hierarchy.h"
#include "simulation/body_actor.h"
#include "simulation/constraints/joint.h"
#include "simulation/constraints/joint_transforms.h"
#include "simulation/simulation_phases.h"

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
    // A body that no owner or system prepares has its actor prepared once, at the end of the frame.
    if (!actor || b->owner || b->system) continue;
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
