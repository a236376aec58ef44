// World shapes: each body's world-space copy of its geometry's shape data,
// made once, its pose-invariant parts copied, then rebuilt from the body's
// pose whenever it moves.
#include <cstring>

#include "collision/collision_mesh.h"
#include "collision/mesh_traversal.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"
#include "simulation/simulation_heap.h"

namespace {

// The compound's next is the head of a ring and the children follow the head, so an empty compound
// has a head that links to itself and gives 0. Every walk over children here uses this order,
// because slots and world children are matched to it by index.
int compoundChildren(const _TBCollisionGeometry* compound) {
  int n = 0;
  for (const _TBCollisionGeometry* g = compound->next->next; g != compound->next; g = g->next) ++n;
  return n;
}

// For these types the world shape is the geometry's own data: creation hands out the same pointer,
// and deletion must therefore not free it.
bool sharesShape(EBBodyType type) {
  return type == BBODYTYPE_TRIANGLELIST || type == BBODYTYPE_TRIANGLELIST2 || type == BBODYTYPE_USER;
}

// The placement of one shape: world = ((p R_child) + offset) R + position.
struct Placement {
  float rotation[4][4];  // shape frame to world (the child's turn included)
  float translation[4];
  float orientation[4];  // composite quaternion
};

void place(const Placement& m, float* out, const float* p) {
  float t[4];
  bmSimMatVector33(t, m.rotation, p);
  for (int k = 0; k < 3; ++k) out[k] = t[k] + m.translation[k];
  out[3] = 1.0f;
}

// For directions such as normals, which turn with the shape but must not pick up its translation.
void turn(const Placement& m, float* out, const float* v) {
  bmSimMatVector33(out, m.rotation, v);
  out[3] = 1.0f;
}

// The record's own turn comes first and the placement's second, the same order in which the
// rotation matrices are multiplied.
void orient(const Placement& m, float* out, const float* recordOrientation) {
  bmVanillaQuatMultiply(out, recordOrientation, m.orientation);
}

// Declared ahead because setCompound and setShape call each other, which is what lets compounds
// nest.
void setShape(_TBCollisionGeometry* g, _UBGeometryType world, const Placement& m, const float* aaOffset);

// Builds each child's placement from its slot and the parent's placement, then handles the child
// like any other shape. With an unrotated parent at (10, 0, 0) and a slot at (1, 0, 0), the child
// is placed at (11, 0, 0).
void setCompound(_TBCollisionGeometry* g, _UBGeometryType world, const Placement& parent) {
  int i = 0;
  for (_TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next, ++i) {
    const _TBCompoundSlot& slot = g->shape.slots[i];
    Placement m;
    float childTurn[4][4];
    bmVanillaQuatToMatrix(childTurn, slot.orientation);
    bmSimMatProduct33(m.rotation, childTurn, parent.rotation);
    place(parent, m.translation, slot.position);
    bmVanillaQuatMultiply(m.orientation, slot.orientation, parent.orientation);
    // An axis-aligned box inside a compound is carried around by the parent's turn, since this is
    // the composed translation, but its sides stay parallel to the axes.
    const float aaOffset[4] = {m.translation[0], m.translation[1], m.translation[2], 1.0f};
    setShape(c, world.children[i], m, aaOffset);
  }
}

// Moves the world record of one geometry to placement m; an axis-aligned box only translates, by aaOffset.
void setShape(_TBCollisionGeometry* g, _UBGeometryType world, const Placement& m, const float* aaOffset) {
  const _UBGeometryType s = g->shape;
  // Types without shape data have nothing to move.
  if (!s.any || !world.any) return;
  switch (g->type) {
    case BBODYTYPE_POINT:
      place(m, world.point->position, s.point->position);
      break;
    case BBODYTYPE_LINE:
      place(m, world.line->start, s.line->start);
      place(m, world.line->end, s.line->end);
      break;
    case BBODYTYPE_TRIANGLE:
      for (int v = 0; v < 3; ++v) place(m, world.triangle->vertex[v], s.triangle->vertex[v]);
      turn(m, world.triangle->normal, s.triangle->normal);
      break;
    // Moves the point of the plane nearest the shape's origin and measures the distance again
    // along the turned normal, which relies on a unit normal. With normal (0, 1, 0), d = 2 and a
    // translation of (0, 3, 0), the point goes from (0, 2, 0) to (0, 5, 0) and d becomes 5.
    case BBODYTYPE_PLANE: {
      const _TBCollisionPlane* p = s.plane;
      float n[4], q[4];
      bmSimMatVector33(n, m.rotation, p->normal);
      const float on[3] = {p->normal[0] * p->d, p->normal[1] * p->d, p->normal[2] * p->d};
      bmSimMatVector33(q, m.rotation, on);
      for (int k = 0; k < 3; ++k) q[k] += m.translation[k];
      std::memcpy(world.plane->normal, n, sizeof(float) * 3);
      world.plane->d = bmVanillaVectorDot(n, q);
      break;
    }
    case BBODYTYPE_MESH: {
      _TBCollisionMeshInstance* instance = world.meshInstance;
      float p[4], q[4];
      place(m, p, s.mesh->position);
      orient(m, q, s.mesh->orientation);
      bcCollisionMeshSetPosition(instance, p);
      bcCollisionMeshSetOrientation(instance, q);
      break;
    }
    // These types share one record layout and stay aligned to their axis, so only the position
    // follows the body; radius and height were copied at initialisation.
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AACONE:
    case BBODYTYPE_AACONE_HOLLOW: case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW:
      place(m, world.aaCylinder->position, s.aaCylinder->position);
      break;
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW: case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW:
      place(m, world.cylinder->position, s.cylinder->position);
      orient(m, world.cylinder->orientation, s.cylinder->orientation);
      break;
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW:
      for (int k = 0; k < 3; ++k) {
        world.aaBox->min[k] = s.aaBox->min[k] + aaOffset[k];
        world.aaBox->max[k] = s.aaBox->max[k] + aaOffset[k];
      }
      world.aaBox->min[3] = world.aaBox->max[3] = 1.0f;
      break;
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW:
      place(m, world.box->centre, s.box->centre);
      orient(m, world.box->orientation, s.box->orientation);
      break;
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      place(m, world.sphere->centre, s.sphere->centre);
      break;
    case BBODYTYPE_SPHERELIST:
      for (int i = 0; i < s.sphereList->count; ++i)
        place(m, world.sphereList->spheres[i].centre, s.sphereList->spheres[i].centre);
      break;
    case BBODYTYPE_COMPOUND:
      setCompound(g, world, m);
      break;
    default:  // triangle lists, user, never, always
      break;
  }
}

}  // namespace

// Returns the record that setShape will later write to. The storage pointer is used only by the
// plain shapes in the default case; meshes, sphere lists and compounds allocate their own blocks,
// and so does each child of a compound.
_UBGeometryType bBodyCreateWorldCollisionGeometry(void* storage, _TBCollisionGeometry* g) {
  _UBGeometryType world;
  world.any = nullptr;
  if (sharesShape(g->type)) {
    world.any = g->shape.any;
    return world;
  }
  switch (g->type) {
    case BBODYTYPE_NEVER:
    case BBODYTYPE_ALWAYS:
      return world;
    case BBODYTYPE_MESH:
      world.any = bSimAlloc(sizeof(_TBCollisionMeshInstance), __LINE__);
      // The cleared flags mark the instance as not yet initialised, which both initialisation and
      // deletion test.
      std::memset(world.any, 0, sizeof(_TBCollisionMeshInstance));
      return world;
    case BBODYTYPE_SPHERELIST: {
      // A negative count is treated as an empty list, so the block size cannot wrap around.
      const int n = g->shape.sphereList->count > 0 ? g->shape.sphereList->count : 0;
      // Header and spheres share one block, with the array right behind the header, so a single
      // free releases both.
      auto* block = static_cast<unsigned char*>(
          bSimAlloc(unsigned(sizeof(_TBCollisionSphereList) + sizeof(_TBCollisionSphere) * unsigned(n)), __LINE__));
      world.sphereList = reinterpret_cast<_TBCollisionSphereList*>(block);
      world.sphereList->count = n;
      world.sphereList->spheres = reinterpret_cast<_TBCollisionSphere*>(block + sizeof(_TBCollisionSphereList));
      std::memcpy(world.sphereList->spheres, g->shape.sphereList->spheres, sizeof(_TBCollisionSphere) * size_t(n));
      return world;
    }
    case BBODYTYPE_COMPOUND: {
      const int n = compoundChildren(g);
      // Even an empty compound gets one entry, so that its world pointer is not null and later
      // calls do not mistake it for a shape without data.
      world.children = static_cast<_UBGeometryType*>(bSimAlloc(sizeof(_UBGeometryType) * unsigned(n ? n : 1), __LINE__));
      int i = 0;
      for (_TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next, ++i)
        world.children[i] = bBodyCreateWorldCollisionGeometry(nullptr, c);
      return world;
    }
    default: {
      const int size = bColSizeList[bUniqueCollisionTypes[g->type]];
      if (size <= 0 || !g->shape.any) return world;
      world.any = storage ? storage : bSimAlloc(unsigned(size), __LINE__);
      std::memcpy(world.any, g->shape.any, size_t(size));
      return world;
    }
  }
}

// Copies what a change of pose leaves alone, such as radii, heights and half extents. It can run
// again after a rescale, as the records already exist.
void bBodyInitWorldCollisionGeometry(_TBCollisionGeometry* g, _UBGeometryType world) {
  const _UBGeometryType s = g->shape;
  if (!world.any || !s.any) return;
  switch (g->type) {
    case BBODYTYPE_PLANE:
      *world.plane = *s.plane;
      break;
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AACONE:
    case BBODYTYPE_AACONE_HOLLOW: case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW:
      world.aaCylinder->radius = s.aaCylinder->radius;
      world.aaCylinder->height = s.aaCylinder->height;
      break;
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW: case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW:
      world.cylinder->radius = s.cylinder->radius;
      world.cylinder->height = s.cylinder->height;
      break;
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW:
      bmVanillaVectorCopy(world.box->halfExtents, s.box->halfExtents);
      break;
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW:
      // Both corners depend on the position and are written by setShape, so there is nothing to
      // copy.
      break;
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      world.sphere->radius = s.sphere->radius;
      break;
    case BBODYTYPE_SPHERELIST:
      for (int i = 0; i < world.sphereList->count; ++i)
        world.sphereList->spheres[i].radius = s.sphereList->spheres[i].radius;
      break;
    case BBODYTYPE_MESH: {
      // Made an instance once: a second initialisation (a rescale) must not count it again.
      _TBCollisionMeshInstance* instance = world.meshInstance;
      if ((instance->flags & BCOLLMESH_INSTANCE) && instance->source == s.mesh) break;
      // Starts at the identity pose; the real one is set when the body's pose is first applied.
      bcCollisionMeshInstanceCreate(instance, s.mesh, bIdentityVector, bIdentityQuaternion);
      break;
    }
    case BBODYTYPE_COMPOUND: {
      int i = 0;
      for (_TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next, ++i)
        bBodyInitWorldCollisionGeometry(c, world.children[i]);
      break;
    }
    default:
      break;
  }
}

// Combines the body's pose with the optional child pose, rewrites the world record, and then
// derives the body's bounds from the result.
void bBodySetWorldCollisionGeometry(_TBBody* body, _TBCollisionGeometry* geometry, _UBGeometryType world,
                                    const float* position, const float* orientation, const float* childPosition,
                                    const float* childOrientation) {
  if (!geometry->shape.any) return;
  // The offsets come from the body's own geometry even when another one is passed in, with the
  // passed one as a fallback.
  const _TBCollisionGeometry* own = body->geometry ? body->geometry : geometry;
  float o[4] = {0, 0, 0, 1};
  bool offset = childPosition != nullptr;
  for (int k = 0; k < 4; ++k)
    if (own->shapeOrigin[k] != own->centreOfMass[k]) offset = true;
  if (offset) {
    // The position given is the centre of mass, so the shape sits at the difference from it. With
    // the shape origin at 0, the centre of mass at (0, 0.5, 0) and an unrotated body at (0, 2, 0),
    // the shape is placed at (0, 1.5, 0).
    for (int k = 0; k < 3; ++k) o[k] = own->shapeOrigin[k] - own->centreOfMass[k];
    if (childPosition)
      for (int k = 0; k < 3; ++k) o[k] += childPosition[k];
  }
  Placement m;
  float bodyTurn[4][4];
  bmVanillaQuatToMatrix(bodyTurn, orientation);
  float oWorld[4];
  bmSimMatVector33(oWorld, bodyTurn, o);
  for (int k = 0; k < 3; ++k) m.translation[k] = position[k] + oWorld[k];
  m.translation[3] = 1.0f;
  if (childOrientation) {
    float childTurn[4][4];
    bmVanillaQuatToMatrix(childTurn, childOrientation);
    // The child's turn is applied first and the body's second, in the matrix and in the quaternion
    // alike; the two must agree, since points use one and stored orientations the other.
    bmSimMatProduct33(m.rotation, childTurn, bodyTurn);
    bmVanillaQuatMultiply(m.orientation, childOrientation, orientation);
  } else {
    std::memcpy(m.rotation, bodyTurn, sizeof bodyTurn);
    bmVanillaVectorCopy(m.orientation, orientation);
  }
  // Here the offset is added without the body's turn, unlike in the translation above, so a box
  // placed directly on the body does not swing when the body rotates.
  const float aaOffset[4] = {position[0] + o[0], position[1] + o[1], position[2] + o[2], 1.0f};
  setShape(geometry, world, m, aaOffset);

  // Bounds: a sphere about the placement, or the shape's own box.
  for (int k = 0; k < 3; ++k) {
    // Holds for any rotation: a placement at (4, 1, 0) with radius 2 gives bounds from (2, -1, -2)
    // to (6, 3, 2).
    body->bounds.min[k] = m.translation[k] - geometry->radius;
    body->bounds.max[k] = m.translation[k] + geometry->radius;
  }
  body->bounds.min[3] = body->bounds.max[3] = 1.0f;
  // Tighter bounds replace the cube only where the type can supply them. The types excluded below,
  // and those whose function is missing, keep the cube.
  if (body->flags & BBODYFLAG_EXACTBOUNDS) {
    const EBBodyType t = geometry->type;
    if (t == BBODYTYPE_USER) {
      if (geometry->shape.user->box) geometry->shape.user->box(body, &body->bounds, t, geometry->radius);
    } else if (t != BBODYTYPE_PLANE && t != BBODYTYPE_TRIANGLELIST && t != BBODYTYPE_TRIANGLELIST2 &&
               t != BBODYTYPE_COMPOUND && t != BBODYTYPE_NEVER && t != BBODYTYPE_ALWAYS &&
               !(t == BBODYTYPE_MESH && geometry->shape.mesh->kind == BCOLLMESH_HIERARCHY)) {
      TBCollisionStaticBoundsFunction bounds = bColPrimStaticBoundsList[bUniqueCollisionTypes[t]];
      if (bounds && world.any) bounds(world.any, &body->bounds);
    }
  }
  body->runtimeState &= ~BBODYSTATE_WORLDSHAPESTALE;
  // Told last, once the bounds are final.
  bCollisionNodeBoundsChanged(body->collisionNode);
}

// Releases what creation allocated and leaves shared or empty shapes alone.
void bBodyDeleteWorldCollisionGeometry(_TBCollisionGeometry* g, _UBGeometryType world) {
  if (!world.any || sharesShape(g->type) || g->type == BBODYTYPE_NEVER || g->type == BBODYTYPE_ALWAYS) return;
  if (g->type == BBODYTYPE_MESH) {
    _TBCollisionMeshInstance* instance = world.meshInstance;
    if (instance->flags & BCOLLMESH_INSTANCE) {
      // Gives back the use counted on the source mesh. An instance that was never initialised has
      // its flag still clear and skips this, so only its block is freed.
      --instance->source->instanceCount;
      if (instance->flags & BCOLLMESH_CALLERSTORAGE) {
        instance->flags |= 0x40000000u;
      } else {
        // Never written after: the instance owned its own block.
        bkFreeAligned(instance);
        return;
      }
    }
    bkHeapFree(world.any);
    return;
  }
  // The children go first, because the array that holds their pointers is the block freed at the
  // end.
  if (g->type == BBODYTYPE_COMPOUND) {
    int i = 0;
    for (_TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next, ++i)
      bBodyDeleteWorldCollisionGeometry(c, world.children[i]);
  }
  bkHeapFree(world.any);
}
