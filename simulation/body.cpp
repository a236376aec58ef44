// Bodies: creation and deletion, the single-allocation block, and attaching
// and detaching the collision geometry.
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"
#include "simulation/systems/body_controller.h"

namespace {

// Builds bodies, gives them collision geometry and takes both apart again. A body can live in its
// own heap memory, in the caller's storage, or in one block whose parts start at multiples of 16
// bytes (a size of 17 takes 32); flags record which, and deletion frees accordingly. For a block,
// bcBodyGetSingleMallocArea leaves the inner pointers in the body, and bcBodyCreate must be given
// that body with BBODYFLAG_SINGLEALLOCATION to pick them up. Creation and deletion both go through
// the attach and detach functions, which keep the geometry's useCount in step.
constexpr size_t roundUp(size_t n) { return (n + 15) & ~size_t(15); }

bool axisAligned(EBBodyType t) {
  switch (t) {
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AABOX:
    case BBODYTYPE_AABOX_HOLLOW: case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW:
    case BBODYTYPE_AACONE: case BBODYTYPE_AACONE_HOLLOW:
      return true;
    default:
      return false;
  }
}

// Whether the world shape lives in the body's single-allocation block.
bool worldShapeInBlock(const _TBBody* body) {
  // Reads body->geometry, so attaching sets that pointer before asking and detaching clears it
  // only afterwards.
  return (body->flags & BBODYFLAG_SINGLEALLOCATION) && body->geometry &&
         !(body->geometry->flags & BGEOMFLAG_OWNWORLDSHAPE);
}

// The node's member bit for the kind of shape: 0x4 a collision mesh, 0x8 any other.
void setShapeGroup(_TBCollisionNode* node, uint32_t bit) {
  // Clears both bits first, so a node never carries the two kinds together.
  node->memberGroups = (node->memberGroups & ~0xCu) | bit;
}

}  // namespace

int bcBodyGetSingleMallocArea(EBBodyType type, _TBBody** body, _TBCollisionGeometry** geometry, void** shape,
                              int* shapeSize, int withCoupling) {
  // The range test comes before the table lookups. On a 0 return the output pointers are left
  // untouched.
  if (type < 0 || type >= BBODYTYPE_COUNT || type == BBODYTYPE_MESH) return 0;
  const int s = bColSizeList[bUniqueCollisionTypes[type]];
  if (s <= 0) return 0;
  const size_t bodyAt = 0;
  const size_t geometryAt = bodyAt + roundUp(sizeof(_TBBody));
  const size_t shapeAt = geometryAt + roundUp(sizeof(_TBCollisionGeometry));
  const size_t worldAt = shapeAt + roundUp(size_t(s));
  const size_t nodeAt = worldAt + roundUp(size_t(s));
  const size_t couplingAt = nodeAt + roundUp(sizeof(_TBCollisionNode));
  const size_t total = couplingAt + (withCoupling ? roundUp(sizeof(_TBBodyActorCoupling)) : 0);
  auto* block = static_cast<unsigned char*>(bSimAlloc(unsigned(total), __LINE__));
  std::memset(block, 0, total);
  auto* b = reinterpret_cast<_TBBody*>(block + bodyAt);
  // These pointers are how bcBodyCreate finds the block's parts, so the body must not be cleared
  // in between.
  b->worldShape.any = block + worldAt;
  b->collisionNode = reinterpret_cast<_TBCollisionNode*>(block + nodeAt);
  b->actorCoupling = withCoupling ? reinterpret_cast<_TBBodyActorCoupling*>(block + couplingAt) : nullptr;
  *body = b;
  *geometry = reinterpret_cast<_TBCollisionGeometry*>(block + geometryAt);
  *shape = block + shapeAt;
  *shapeSize = s;
  return int(total);
}

_TBBody* bcBodyCreate(_TBBody* storage, _TBCollisionGeometry* geometry, _TBRenderGeometry* render,
                      const float* position, const float* orientation, int flags, int material, void* userData) {
  float p[4] = {0, 0, 0, 1};
  if (position) bmVanillaVectorCopy(p, position);
  // Forces the fourth component to 1, whatever the caller's vector held there.
  p[3] = 1.0f;
  uint32_t f = uint32_t(flags);
  _TBBody* body = storage;
  _TBCollisionNode* node = nullptr;
  _UBGeometryType worldArea;
  worldArea.any = nullptr;
  _TBBodyActorCoupling* coupling = nullptr;
  // Without storage there is no block to take parts from, and the branch below would read through
  // a null body.
  if (!body) f &= ~BBODYFLAG_SINGLEALLOCATION;
  if (f & BBODYFLAG_SINGLEALLOCATION) {
    // The block is the body's own: deleting the body frees it.
    node = body->collisionNode;
    // Saved here because the memset below wipes the body that holds them.
    worldArea = body->worldShape;
    coupling = body->actorCoupling;
  } else if (body) {
    f |= BBODYFLAG_CALLERSTORAGE;
  } else {
    body = static_cast<_TBBody*>(bSimAlloc(sizeof(_TBBody), __LINE__));
  }
  std::memset(body, 0, sizeof *body);
  body->flags = f;
  body->worldShape = worldArea;
  body->actorCoupling = coupling;
  body->collisionNode = bcCollisionNodeInit(node, 0, body, nullptr);

  bmVanillaVectorCopy(body->position, p);
  const float* q = orientation ? orientation : bIdentityQuaternion;
  bmVanillaVectorCopy(body->orientation, q);
  bmVanillaVectorCopy(body->targetOrientation, q);
  bmVanillaVectorCopy(body->referenceOrientation, q);
  bmVanillaQuatToMatrix(body->rotation, body->inverseRotation, q);

  body->material = material;
  body->userData = userData;
  body->dragCallback = bBodyDefaultDragCoefficient;
  for (float* v : {body->force, body->acceleration, body->velocity, body->savedVelocity, body->torque,
                   body->angularAcceleration, body->angularVelocity, body->savedAngularVelocity, body->lastForce,
                   body->lastTorque, body->motion})
    bmVanillaVectorZero(v);
  for (auto& slot : body->contactSlots) {
    slot.other = nullptr;
    slot.contact = -1;
  }
  body->gravityFactor = 1.0f;
  body->pushedBy = 1;

  // The pose's orientation and matrices are set before this, since attaching places the world
  // shape with them. Afterwards body->position is the centre of mass and may differ from p, which
  // is why the actor below copies it from the body.
  bBodyAddCollisionGeometry(body, geometry, p);

  body->renderGeometry = render;
  if (render) {
    ++render->referenceCount;
    if (render->kind == 1 && render->data) {
      auto* actor = static_cast<_TBActorInstance*>(render->data);
      bmVanillaVectorCopy(actor->position, body->position);
      bmVanillaVectorCopy(actor->orientation, body->orientation);
      baPrepActorInstance(actor, 1);
    }
  }
  // Every flag's side effects once: the state bits start from their clear side.
  const uint32_t own = body->flags;
  body->flags &= ~(BBODYFLAG_DYNAMIC | BBODYFLAG_KINEMATIC);
  // The flags were read after attaching, so they include what the geometry changed. A dynamic body
  // given a geometry of zero mass, for example, has already lost BBODYFLAG_DYNAMIC and does not
  // get it back here.
  bcBodySetFlags(body, 0xFFFFFFFFu, own);
  body->methodFlags = 0xFFFF;
  return body;
}

void bcBodyDelete(_TBBody* body, int) {
  // Runs first, while the body still has its simulation, geometry and controllers.
  if (body->deleteCallback) body->deleteCallback(body->simulation, body);
  bcBodyEnable(body, 0);
  // The head is read again each round, so the loop ends only if bcControllerDetach takes the
  // controller off this list.
  while (auto* c = static_cast<_TBBodyController*>(body->controllers)) {
    if (c->body == body) bcControllerDetach(c);
    else body->controllers = c->next;  // not attached here: only unlinked
  }
  if (body->simulation) bcSimulationRemoveBody(body->simulation, body);
  // Must come before the node is deleted, because detaching looks at the node's space. With no
  // output pointer, an owned geometry is deleted too.
  bBodyRemoveCollisionGeometry(body, nullptr);
  if (body->renderGeometry) --body->renderGeometry->referenceCount;
  bcCollisionNodeDelete(body->collisionNode);
  body->collisionNode = nullptr;
  if (body->flags & BBODYFLAG_OWNSUSERDATA) bkHeapFree(body->userData);
  if (body->flags & BBODYFLAG_SINGLEALLOCATION) {
    // The coupling lies inside the block, so its flags are cleared and the single free below
    // releases it with the body.
    if (body->actorCoupling) body->actorCoupling->flags = 0;
    bkHeapFree(body);
    return;
  }
  bkHeapFree(body->actorCoupling);
  // The caller's memory is not freed, only marked, so the deleted state can still be read from it.
  if (body->flags & BBODYFLAG_CALLERSTORAGE)
    body->runtimeState |= BBODYSTATE_DELETED;
  else
    bkHeapFree(body);
}

// Overwrites body->geometry without releasing an earlier one, so detach that first or its useCount
// stays too high.
void bBodyAddCollisionGeometry(_TBBody* body, _TBCollisionGeometry* geometry, const float* position) {
  body->geometry = geometry;
  if (geometry) {
    if (axisAligned(geometry->type)) body->flags |= BBODYFLAG_NOROTATION;
    // A plane has no finite box, so it goes without exact bounds and is given to the node as
    // unbounded further down.
    bcBodySetFlags(body, BBODYFLAG_EXACTBOUNDS, geometry->type == BBODYTYPE_PLANE ? 0 : BBODYFLAG_EXACTBOUNDS);
    ++geometry->useCount;
    // A null area means the world shape does not go into the block, either because there is none
    // or because the geometry has BGEOMFLAG_OWNWORLDSHAPE.
    void* area = worldShapeInBlock(body) ? body->worldShape.any : nullptr;
    body->worldShape = bBodyCreateWorldCollisionGeometry(area, geometry);
    bBodyInitWorldCollisionGeometry(geometry, body->worldShape);
  } else {
    body->flags |= BBODYFLAG_NOCOLLISIONSPACE;
  }
  // A null position places the body at bIdentityVector; it does not keep the body where it was.
  // This follows the geometry assignment because the given point is the shape's origin, while the
  // body stores its centre of mass.
  bBodySetPosition(body, position ? position : bIdentityVector, BBODYPOS_ORIGIN, 0);
  bmVanillaVectorCopy(body->referencePosition, body->position);
  if (!geometry) return;

  // The world shape must match the pose before the node takes its bounds or plane from it.
  bBodySetWorldCollisionGeometry(body, geometry, body->worldShape, body->position, body->orientation, nullptr,
                                 nullptr);
  bBodyUpdateWorldInverseInertia(body);
  _TBCollisionNode* node = body->collisionNode;
  const bool mesh = geometry->type == BBODYTYPE_MESH;
  const uint32_t bit = mesh ? BCGROUP_MESH : BCGROUP_OTHERSHAPE;
  setShapeGroup(node, bit);
  if (node->space) {
    bCollisionNodeAutoUpdate(node->space, node->parent, 6);
    // The child lists are rings whose head is not itself a child, so each walk starts at next and
    // stops on returning to the head. Children get the bit directly; grandchildren get it through
    // bcCollisionNodeSetCollisionGroups, and only if they are in a space.
    if (node->children)
      for (_TBCollisionNodeRing* l = node->children->next; l != node->children; l = l->next) {
        _TBCollisionNode* c = bCollisionNodeOf(l);
        setShapeGroup(c, bit);
        if (c->children)
          for (_TBCollisionNodeRing* g = c->children->next; g != c->children; g = g->next)
            if (bCollisionNodeOf(g)->space)
              bcCollisionNodeSetCollisionGroups(bCollisionNodeOf(g), 0xC, int(bit), 0, 0, 0, 1);
      }
  }
  if (mesh) {
    if (geometry->shape.mesh->kind == BCOLLMESH_TREE) node->flags |= BCNODE_TREEMESH;
  } else {
    node->flags &= ~BCNODE_TREEMESH;
  }
  if (geometry->type == BBODYTYPE_PLANE)
    bcCollisionNodeSetBounds(node, BGEOM_UNBOUNDED, nullptr, body->worldShape.plane);
  else
    bcCollisionNodeSetBounds(node, geometry->radius, (body->flags & BBODYFLAG_EXACTBOUNDS) ? &body->bounds : nullptr,
                             nullptr);
  bBodyChangedPosition(body, 0);

  _TBSimulation* sim = body->simulation;
  if (sim && !(body->flags & BBODYFLAG_NOCOLLISIONSPACE) && geometry->type != BBODYTYPE_NEVER && sim->space) {
    bcCollisionNodeAdd(sim->space, node, node->parent);
    if (node->parent && node->parent->box) bCollisionNodeAutoUpdate(sim->space, node->parent, 7);
  }
  // A mass of exactly 0 means immovable, so the body stops being dynamic. With a nonzero mass, a
  // body that is not dynamic gets a zero inverse inertia, so torque cannot turn it.
  if (geometry->mass == 0.0f) {
    if (body->flags & BBODYFLAG_DYNAMIC) bcBodySetFlags(body, BBODYFLAG_DYNAMIC, 0);
  } else if (!(body->flags & BBODYFLAG_DYNAMIC)) {
    std::memset(body->worldInverseInertia, 0, sizeof body->worldInverseInertia);
  }
  // The mesh test comes first because shape is a union, and its mesh member is meaningful only for
  // that type. The flag is inverted: a sphere or a tree mesh sets it, a hierarchy clears it.
  const bool hierarchy = mesh && geometry->shape.mesh->kind == BCOLLMESH_HIERARCHY;
  bcBodySetFlags(body, BBODYFLAG_NOTHIERARCHY, hierarchy ? 0 : BBODYFLAG_NOTHIERARCHY);
  if (sim) bSimulationEnsureBodyPositionInList(sim, body);
}

void bBodyRemoveCollisionGeometry(_TBBody* body, _TBCollisionGeometry** out) {
  _TBCollisionGeometry* geometry = body->geometry;
  if (!geometry) {
    if (out) *out = nullptr;
    return;
  }
  bcBodyEnable(body, 0);
  if (body->simulation) bcSimulationRemoveBodyContacts(body->simulation, body);
  --geometry->useCount;
  // The node only leaves its space; it stays with the body for a later attach.
  if (body->collisionNode->space) bcCollisionNodeRemove(body->collisionNode->space, body->collisionNode, 0);
  // A world shape inside the block is neither freed nor forgotten, so the next geometry can use
  // the same area.
  if (!worldShapeInBlock(body)) {
    bBodyDeleteWorldCollisionGeometry(geometry, body->worldShape);
    body->worldShape.any = nullptr;
  }
  // Passing out hands the geometry to the caller undeleted, even when the body is flagged as its
  // owner.
  if (out)
    *out = geometry;
  else if (body->flags & BBODYFLAG_OWNSGEOMETRY)
    bcCollisionGeometryDelete(geometry, 1);
  body->geometry = nullptr;
}

// The pointers returned are the live shapes, not copies. Asking for the type or the local shape
// needs an attached geometry; the world shape is read from the body alone.
_TBCollisionGeometry* bcBodyGetCollisionGeometry(_TBBody* body, void** shape, EBBodyType* type,
                                                 EBBodySpaceRefType space) {
  _TBCollisionGeometry* g = body->geometry;
  if (shape) *shape = space == BBODYAXES_LOCAL ? g->shape.any : body->worldShape.any;
  if (type) *type = g->type;
  return g;
}
