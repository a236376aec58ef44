/*
 * Builds collision geometries and keeps their mass, inertia, radius and volume in step. Creating
 * one moves the shape data so that its shape origin lies at zero, stores the removed offset in
 * shapeOrigin, and then derives the rest from the moved data. Attaching links a child into a
 * compound's ring, gives it the slot of the same index and re-centres all slots on the new common
 * centre of mass. Radius must be updated before volume, because some volumes are computed from the
 * radius and the volume step may add to it. Use counts hold back deletion while a compound still
 * contains the geometry.
 */
#include "simulation/collision_geometry.h"

#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "collision/list_tests.h"
#include "collision/mesh_hierarchy.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/inertia.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body_maths.h"
#include "simulation/mass_properties.h"
#include "simulation/simulation_heap.h"

namespace {

constexpr float kFourThirdsPi = 4.188790321350098f;
constexpr float kPi = 3.1415927410125732f;
constexpr float kThirdPi = 1.0471975803375244f;

void zeroMatrix(float m[4][4]) { std::memset(m, 0, sizeof(float) * 16); }

// A hierarchy's sub-meshes take their placements now as the last ones, from the prepared actor when it has one.
void recordHierarchy(_TBCollisionMesh* mesh) {
  _TBActorInstance* actor = mesh->actor;
  if (actor) baPrepActorInstance(actor, 1);
  bTraverseCollisionHierarchyNode(mesh, mesh->subMeshes, actor, actor ? bCollisionMeshActorRoot(mesh) : nullptr,
                                  collisionMeshRecordLastMatrices, nullptr);
}

void point1(float* p) {
  p[0] = p[1] = p[2] = 0.0f;
  p[3] = 1.0f;
}

// Subtracts d, so moving a point by its own position brings it to zero. The fourth component is
// left alone.
void moveBy(float* p, const float* d) {
  p[0] -= d[0];
  p[1] -= d[1];
  p[2] -= d[2];
}

// Enough only for a rotation matrix: its rows have unit length, so a diagonal of ones forces every
// other entry to zero.
bool isIdentityDiagonal(const float m[4][4]) { return m[0][0] == 1.0f && m[1][1] == 1.0f && m[2][2] == 1.0f; }

// The tensor of a shape turned by orientation q into the body axes: R⁻¹ I R for row vectors.
void turnTensor(float I[4][4], const float* q) {
  float r[4][4], inv[4][4], t[4][4];
  bmVanillaQuatToMatrix(r, q);
  if (isIdentityDiagonal(r)) return;
  bmVanillaMatInverseNonSingular(inv, r);
  bmSimMatProduct33(t, inv, I);
  bmSimMatProduct33(I, t, r);
}

// Origin of the oriented solids with a length along their own y axis: centre + R (0, length/2, 0).
void axisMidpoint(float* s, const float* centre, const float* q, float length) {
  // The result's fourth component is not set to 1 here; bcCollisionGeometryCreate does that
  // afterwards. Length 4, centre (1, 0, 0) and no turn give (1, 2, 0).
  float r[4][4];
  bmVanillaQuatToMatrix(r, q);
  const float half[4] = {0.0f, length * 0.5f, 0.0f, 1.0f};
  float d[4];
  bmVanillaMatMultiply33Vector2(d, r, half);
  bmVanillaVectorAdd(s, centre, d);
}

// The per-kind shape origin, the move of the shape data onto it and the tensor about it.
void centreShape(_TBCollisionGeometry* g, float I[4][4]) {
  float* s = g->shapeOrigin;
  const float m = g->mass;
  switch (g->type) {
    case BBODYTYPE_POINT:
      bmVanillaVectorCopy(s, g->shape.point->position);
      moveBy(g->shape.point->position, s);
      bmSetMomentOfInertia(I, BBODYTYPE_POINT, m, 0, 0, 0, 0);
      break;
    case BBODYTYPE_LINE: {
      _TBCollisionLine* l = g->shape.line;
      // Ends at x = 0 and x = 4 give an origin at x = 2 and stored ends at -2 and 2. The last
      // argument of the inertia call is 1 only when the line runs exactly along y.
      for (int k = 0; k < 3; ++k) s[k] = 0.5f * (l->start[k] + l->end[k]);
      moveBy(l->start, s);
      moveBy(l->end, s);
      float d[4];
      bmVanillaVectorSub(d, l->end, l->start);
      const float length = std::sqrt(bmVanillaVectorSquaredLen(d));
      bmSetMomentOfInertia(I, BBODYTYPE_LINE, m, length, 0, 0, (d[0] == 0.0f && d[2] == 0.0f) ? 1 : 0);
      break;
    }
    case BBODYTYPE_TRIANGLE: {
      _TBCollisionTriangle* t = g->shape.triangle;
      for (int k = 0; k < 3; ++k) s[k] = (t->vertex[0][k] + t->vertex[1][k] + t->vertex[2][k]) / 3.0f;
      for (auto& v : t->vertex) moveBy(v, s);
      s[3] = 1.0f;
      bCollisionGeometryUpdateRadius(g);
      bmSetMomentOfInertia(I, BBODYTYPE_SPHERE, m, g->radius, 0, 0, 0);
      break;
    }
    case BBODYTYPE_TRIANGLELIST:
    case BBODYTYPE_TRIANGLELIST2:
      bmSetMomentOfInertia(I, BBODYTYPE_SPHERE, m, 0.5f * g->shape.triangleList->radius, 0, 0, 0);
      break;
    case BBODYTYPE_MESH: {
      _TBCollisionMesh* mesh = g->shape.mesh;
      if (mesh->kind == BCOLLMESH_CELLGRID || mesh->kind == BCOLLMESH_TREE) {
        // Here the offset goes into the mesh's own placement and shapeOrigin stays at zero. The
        // tensor is taken from the mesh as stored, without scaling by the geometry's mass.
        const float placed[4] = {-mesh->centreOfMass[0], -mesh->centreOfMass[1], -mesh->centreOfMass[2], 1.0f};
        bcCollisionMeshSetPosition(mesh, placed);
        std::memcpy(I, mesh->inertia, sizeof(float) * 16);
      } else {
        // Preparing the actor comes first because the radius below is read from the actor's box,
        // and the sphere tensor in turn needs that radius.
        if (mesh->actor) recordHierarchy(mesh);
        bCollisionGeometryUpdateRadius(g);  // half the box diagonal
        bmSetMomentOfInertia(I, BBODYTYPE_SPHERE, m, g->radius, 0, 0, 0);
      }
      break;
    }
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AACONE:
    case BBODYTYPE_AACONE_HOLLOW: case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW: {
      // The three axis-aligned records share one layout: base centre, radius, length.
      _TBCollisionAACylinder* c = g->shape.aaCylinder;
      bmVanillaVectorCopy(s, c->position);
      // position is the base, so the origin lies half a height above it. A base at y = 1 with
      // height 4 gives an origin at y = 3 and a stored base at y = -2.
      s[1] += 0.5f * c->height;
      moveBy(c->position, s);
      bmSetMomentOfInertia(I, g->type, m, c->radius, c->height, 0, 1);
      break;
    }
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW: case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW: {
      // Cones and capsules are read through the cylinder record too, so the three layouts must
      // stay the same. The tensor is first built about the shape's own y axis and then turned into
      // body axes.
      _TBCollisionCylinder* c = g->shape.cylinder;
      axisMidpoint(s, c->position, c->orientation, c->height);
      moveBy(c->position, s);
      bmSetMomentOfInertia(I, g->type, m, c->radius, c->height, 0, 1);
      turnTensor(I, c->orientation);
      break;
    }
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW: {
      _TBCollisionAABox* b = g->shape.aaBox;
      float e[3];
      for (int k = 0; k < 3; ++k) {
        // A box from (0, 0, 0) to (2, 4, 6) gets origin (1, 2, 3) and is stored as (-1, -2, -3) to
        // (1, 2, 3). The radius code relies on these centred corners, while the tensor takes the
        // full edges 2, 4 and 6.
        s[k] = 0.5f * (b->min[k] + b->max[k]);
        e[k] = b->max[k] - b->min[k];
      }
      moveBy(b->min, s);
      moveBy(b->max, s);
      bmSetMomentOfInertia(I, g->type, m, e[0], e[1], e[2], 0);
      break;
    }
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW: {
      _TBCollisionBox* b = g->shape.box;
      bmVanillaVectorCopy(s, b->centre);
      moveBy(b->centre, s);
      // The inertia call takes full edge lengths, hence the doubling.
      bmSetMomentOfInertia(I, g->type, m, 2 * b->halfExtents[0], 2 * b->halfExtents[1], 2 * b->halfExtents[2], 0);
      turnTensor(I, b->orientation);
      break;
    }
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      bmVanillaVectorCopy(s, g->shape.sphere->centre);
      moveBy(g->shape.sphere->centre, s);
      bmSetMomentOfInertia(I, g->type, m, g->shape.sphere->radius, 0, 0, 0);
      break;
    case BBODYTYPE_USER:
      // Without an inertia callback the tensor stays zero. The shape origin also stays at zero, as
      // the callback is not given it.
      if (g->shape.user && g->shape.user->inertia) g->shape.user->inertia(g->shape.user->userData, m, I);
      break;
    case BBODYTYPE_NEVER:
    case BBODYTYPE_ALWAYS:
      bmSetMomentOfInertia(I, BBODYTYPE_POINT, m, 0, 0, 0, 0);
      break;
    case BBODYTYPE_SPHERELIST: {
      _TBCollisionSphereList* list = g->shape.sphereList;
      float total = 0.0f, sum[3] = {0, 0, 0};
      for (int i = 0; i < list->count; ++i) {
        const _TBCollisionSphere& sp = list->spheres[i];
        // Spheres are weighted by volume, as if of one density. Radii 1 and 2 at x = 0 and x = 9
        // weigh 1 to 8, so the origin is x = 8 and a mass of 9 splits into 1 and 8. Overlaps count
        // twice.
        const float v = kFourThirdsPi * sp.radius * sp.radius * sp.radius;
        total += v;
        for (int k = 0; k < 3; ++k) sum[k] += v * sp.centre[k];
      }
      if (total > 0.0f)
        for (int k = 0; k < 3; ++k) s[k] = sum[k] / total;
      // All centres have to be moved before the tensors are summed, since each sphere's offset
      // from the common origin enters the sum.
      for (int i = 0; i < list->count; ++i) moveBy(list->spheres[i].centre, s);
      for (int i = 0; i < list->count; ++i) {
        const _TBCollisionSphere& sp = list->spheres[i];
        const float mi = total > 0.0f ? m * (kFourThirdsPi * sp.radius * sp.radius * sp.radius) / total : 0.0f;
        float one[4][4];
        zeroMatrix(one);
        bmSetMomentOfInertia(one, BBODYTYPE_SPHERE, mi, sp.radius, 0, 0, 0);
        bmAddMomentOfInertia(I, sp.centre, one, mi);
      }
      break;
    }
    default:  // plane, compound
      break;
  }
}

// Slot array and ring sentinel of a new compound.
_TBCollisionGeometry* newCompound(uint32_t flags, int maxChildren) {
  auto* c = static_cast<_TBCollisionGeometry*>(bSimAlloc(sizeof(_TBCollisionGeometry), __LINE__));
  std::memset(c, 0, sizeof *c);
  c->type = BBODYTYPE_COMPOUND;
  // Flags are inherited from the first child, among them the one that makes the compound own its
  // children. The storage and deleted flags are dropped because this block comes from the heap and
  // is new.
  c->flags = flags & ~(BGEOMFLAG_CALLERSTORAGE | BGEOMFLAG_DELETED);
  point1(c->geometricCentre);
  point1(c->shapeOrigin);
  point1(c->centreOfMass);
  // The sentinel is a node of its own that closes the ring. An empty ring points at itself, so
  // inserting and walking need no null checks.
  auto* sentinel = static_cast<_TBCollisionGeometry*>(bSimAlloc(sizeof(_TBCollisionGeometry), __LINE__));
  std::memset(sentinel, 0, sizeof *sentinel);
  sentinel->type = BBODYTYPE_NEVER;
  sentinel->next = sentinel->previous = sentinel;
  c->next = sentinel;
  // A negative size becomes 0, and such a compound refuses every child. The array still gets room
  // for one slot, so the allocation is not empty.
  c->maxChildren = maxChildren > 0 ? maxChildren : 0;
  c->shape.slots = static_cast<_TBCompoundSlot*>(
      bSimAlloc(sizeof(_TBCompoundSlot) * unsigned(c->maxChildren > 0 ? c->maxChildren : 1), __LINE__));
  return c;
}

// compound->next is the sentinel, so the first child is one step further on. The count doubles as
// the next free slot index.
int childCount(const _TBCollisionGeometry* compound) {
  int n = 0;
  for (const _TBCollisionGeometry* g = compound->next->next; g != compound->next; g = g->next) ++n;
  return n;
}

}  // namespace

int bcCollisionPrimitiveCreate(_UBGeometryType out, int size, EBCollisionType kind, float a, float b, float c) {
  if (kind < 0 || kind >= BCOLLTYPE_COUNT) return 0;
  // The size table yields zero or less for kinds without a fixed size. This check and the one on
  // the kind come before any write to out.
  const int need = bColSizeList[kind];
  if (need <= 0 || size < need) return 0;
  const float origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  switch (kind) {
    case BCOLLTYPE_POINT:
      bmVanillaVectorCopy(out.point->position, origin);
      return 1;
    case BCOLLTYPE_PLANE:
      // The normal is stored as given, without being normalised.
      out.plane->normal[0] = a;
      out.plane->normal[1] = b;
      out.plane->normal[2] = c;
      out.plane->d = 0.0f;
      return 1;
    case BCOLLTYPE_AACYLINDER: case BCOLLTYPE_AACAPSULE: case BCOLLTYPE_AACONE:
      // The base is put at the origin, so the shape reaches from y = 0 up to y = b until a
      // geometry made from it re-centres it.
      bmVanillaVectorCopy(out.aaCylinder->position, origin);
      out.aaCylinder->radius = a;
      out.aaCylinder->height = b;
      return 1;
    case BCOLLTYPE_CYLINDER: case BCOLLTYPE_CAPSULE: case BCOLLTYPE_CONE:
      bmVanillaVectorCopy(out.cylinder->position, origin);
      bmVanillaVectorCopy(out.cylinder->orientation, bIdentityQuaternion);
      out.cylinder->radius = a;
      out.cylinder->height = b;
      return 1;
    case BCOLLTYPE_AABOX:
      // The arguments are full edge lengths: a = 2 gives a box from -1 to 1 along x.
      out.aaBox->min[0] = -a / 2;
      out.aaBox->min[1] = -b / 2;
      out.aaBox->min[2] = -c / 2;
      bmVanillaVectorSet(out.aaBox->max, a / 2, b / 2, c / 2, 1.0f);
      return 1;
    case BCOLLTYPE_BOX:
      bmVanillaVectorCopy(out.box->centre, origin);
      bmVanillaVectorCopy(out.box->orientation, bIdentityQuaternion);
      bmVanillaVectorSet(out.box->halfExtents, a / 2, b / 2, c / 2, 1.0f);
      return 1;
    case BCOLLTYPE_SPHERE:
      bmVanillaVectorCopy(out.sphere->centre, origin);
      out.sphere->radius = a;
      return 1;
    default:
      return 0;
  }
}

_TBCollisionGeometry* bcCollisionGeometryCreate(_TBCollisionGeometry* storage, EBBodyType type, void* shape,
                                                float mass, void* user, int flags) {
  _TBCollisionGeometry* g = storage;
  uint32_t f = uint32_t(flags);
  if (g) {
    // Marks memory that bcCollisionGeometryDelete must not free.
    f |= BGEOMFLAG_CALLERSTORAGE;
  } else {
    g = static_cast<_TBCollisionGeometry*>(bSimAlloc(sizeof(_TBCollisionGeometry), __LINE__));
  }
  std::memset(g, 0, sizeof *g);
  g->flags = f;
  // A collision mesh belongs to the resource handler: the geometry only points to it.
  if ((f & BGEOMFLAG_COPYSHAPE) && type != BBODYTYPE_MESH) {
    const int size = bColSizeList[bUniqueCollisionTypes[type]];
    // A negative size means the record has no fixed length to copy. Only a block allocated here is
    // released; caller storage has already been cleared by now.
    if (size < 0) {
      if (!storage) bkHeapFree(g);
      return nullptr;
    }
    if (size == 0) {
      // A kind with an empty record gets a null shape, so centreShape is skipped below.
      shape = nullptr;
    } else {
      // Whether deletion frees this copy is decided by BGEOMFLAG_OWNSHAPE, a separate flag that
      // the caller passes.
      void* copy = bSimAlloc(unsigned(size), __LINE__);
      std::memcpy(copy, shape, size_t(size));
      shape = copy;
    }
  }
  // Clearing the flag keeps bcCollisionGeometryDelete from freeing the mesh, whatever the caller
  // passed.
  if (type == BBODYTYPE_MESH) g->flags &= ~BGEOMFLAG_OWNSHAPE;
  g->type = type;
  g->shape.any = shape;
  g->user = user;
  g->mass = mass;
  // Zero mass gives zero inverse mass, which avoids the division and makes the geometry immovable
  // to impulses.
  g->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
  point1(g->shapeOrigin);
  point1(g->geometricCentre);
  point1(g->centreOfMass);
  float I[4][4];
  zeroMatrix(I);
  // centreShape edits the record in place. Without the copy flag that is the caller's own record,
  // so its coordinates are changed after this call.
  if (g->shape.any) centreShape(g, I);
  if (type != BBODYTYPE_COMPOUND) bcCollisionGeometrySetMomentOfInertia(g, I);
  g->shapeOrigin[3] = 1.0f;
  // With both points equal, the distance that the radius and volume steps add between them is
  // zero.
  bmVanillaVectorCopy(g->geometricCentre, g->shapeOrigin);
  bCollisionGeometryUpdateRadius(g);
  bCollisionGeometryUpdateVolume(g);
  // Copied last because the radius step replaces shapeOrigin for triangle lists.
  bmVanillaVectorCopy(g->centreOfMass, g->shapeOrigin);
  return g;
}

_TBCollisionGeometry* bcCollisionGeometryAttach(_TBCollisionGeometry* compound, _TBCollisionGeometry* child,
                                                const float* position, const float* orientation, int maxChildren) {
  // A plain geometry becomes the first child of a new compound and takes up one slot. With
  // maxChildren 1 the wrapping therefore fills the compound, and the child passed in is refused.
  if (compound && compound->type != BBODYTYPE_COMPOUND)
    compound = bcCollisionGeometryAttach(nullptr, compound, bIdentityVector, bIdentityQuaternion, maxChildren);
  int slot = 0;
  if (!compound) {
    compound = newCompound(child->flags, maxChildren);
  } else {
    slot = childCount(compound);
  }
  // The refusal comes before any link or count changes, so the child stays as it was.
  if (slot >= compound->maxChildren) {
    bkPrintf("bcCollisionGeometryAttach: ERROR - compound full (%d children), child refused\n",
             compound->maxChildren);
    return compound;
  }
  _TBCollisionGeometry* sentinel = compound->next;
  // The child goes in just before the sentinel, at the tail, so ring order matches slot order; the
  // loops below pair the two by counting. The links are stored in the child itself, so it can sit
  // in only one ring at a time.
  child->previous = sentinel->previous;
  child->next = sentinel;
  sentinel->previous->next = child;
  sentinel->previous = child;
  // Keeps bcCollisionGeometryDelete from freeing the child while the compound holds it.
  ++child->useCount;

  _TBCompoundSlot& s = compound->shape.slots[slot];
  bmVanillaVectorCopy(s.position, position ? position : child->shapeOrigin);
  s.position[3] = 1.0f;
  bmVanillaVectorCopy(s.orientation, orientation ? orientation : bIdentityQuaternion);
  // Positions arrive in the compound's body frame, but slots are kept relative to its current
  // centre of mass.
  moveBy(s.position, compound->shapeOrigin);

  // Mass and the shift of the centre of mass over all children.
  float mass = 0.0f, moment[3] = {0, 0, 0};
  int i = 0;
  for (_TBCollisionGeometry* g = sentinel->next; g != sentinel; g = g->next, ++i) {
    mass += g->mass;
    for (int k = 0; k < 3; ++k) moment[k] += g->mass * compound->shape.slots[i].position[k];
  }
  compound->mass = mass;
  // Slots are relative to the old centre of mass, so the weighted mean is the shift to the new
  // one. Mass 1 at x = 0 and mass 3 at x = 4 give delta 12 / 4 = 3, leaving the slots at -3 and 1.
  // With no mass at all the origin stays put.
  float delta[4] = {0, 0, 0, 1};
  if (mass != 0.0f)
    for (int k = 0; k < 3; ++k) delta[k] = moment[k] / mass;
  for (int k = 0; k < 3; ++k) compound->shapeOrigin[k] += delta[k];
  bmVanillaVectorCopy(compound->centreOfMass, compound->shapeOrigin);

  float I[4][4];
  // The tensor is summed afresh over all children, because every slot offset changes when the
  // centre of mass moves.
  zeroMatrix(I);
  i = 0;
  for (_TBCollisionGeometry* g = sentinel->next; g != sentinel; g = g->next, ++i) {
    moveBy(compound->shape.slots[i].position, delta);
    bmAddMomentOfInertia(I, compound->shape.slots[i].position, g->inertia, g->mass);
  }
  bcCollisionGeometrySetMomentOfInertia(compound, I);
  bCollisionGeometryUpdateRadius(compound);
  bCollisionGeometryUpdateVolume(compound);
  compound->inverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
  return compound;
}

void bcCollisionGeometryDelete(_TBCollisionGeometry* geometry, int) {
  // A geometry still in use is left untouched and the call reports nothing.
  if (!geometry || geometry->useCount > 0) return;
  if (geometry->type == BBODYTYPE_COMPOUND) {
    bkHeapFree(geometry->shape.slots);
    _TBCollisionGeometry* sentinel = geometry->next;
    if (geometry->flags & BGEOMFLAG_OWNSCHILDREN) {
      for (_TBCollisionGeometry* g = sentinel->next; g != sentinel;) {
        // The next link is read first, as the child may be freed by the call below. Its use count
        // drops before that call, which would otherwise refuse it.
        _TBCollisionGeometry* next = g->next;
        --g->useCount;
        bcCollisionGeometryDelete(g, 1);
        g = next;
      }
    }
    // Freed only after the walk, which needs the sentinel to know where the ring ends.
    bkHeapFree(sentinel);
  } else if (geometry->flags & BGEOMFLAG_OWNSHAPE) {
    bkHeapFree(geometry->shape.any);
  }
  if (geometry->flags & BGEOMFLAG_CALLERSTORAGE)
    geometry->flags |= BGEOMFLAG_DELETED;
  else
    bkHeapFree(geometry);
}

// Measures the shape data about the shape origin, so it expects data that centreShape has already
// moved. Most cases then fall through to the end, where the distance between origin and geometric
// centre is added; compounds return early with their own centre and radius.
void bCollisionGeometryUpdateRadius(_TBCollisionGeometry* g) {
  float r = 0.0f;
  bool keepExact = false;
  const _UBGeometryType s = g->shape;
  switch (g->type) {
    case BBODYTYPE_LINE: {
      float d[4];
      bmVanillaVectorSub(d, s.line->end, s.line->start);
      r = 0.5f * std::sqrt(bmVanillaVectorSquaredLen(d));
      break;
    }
    case BBODYTYPE_TRIANGLE:
      r = std::sqrt(bmVanillaVectorSquaredLen(g->shapeOrigin));
      for (const auto& v : s.triangle->vertex) {
        float d[4];
        bmVanillaVectorSub(d, v, g->shapeOrigin);
        const float half = 0.5f * std::sqrt(bmVanillaVectorSquaredLen(d));
        if (half > r) r = half;
      }
      break;
    case BBODYTYPE_PLANE:
    case BBODYTYPE_ALWAYS:
      r = BGEOM_UNBOUNDED;
      break;
    case BBODYTYPE_TRIANGLELIST:
    case BBODYTYPE_TRIANGLELIST2:
      // A zero radius is taken as bounds not yet computed. The list is not re-centred; origin and
      // geometric centre both move to the list's centre instead.
      if (s.triangleList->radius == 0.0f) bcTriangleListSetBounds(s.triangleList);
      r = s.triangleList->radius;
      bmVanillaVectorCopy(g->geometricCentre, s.triangleList->centre);
      bmVanillaVectorCopy(g->shapeOrigin, s.triangleList->centre);
      break;
    case BBODYTYPE_MESH: {
      const _TBCollisionMesh* m = s.mesh;
      // A hierarchy tied to an actor is bounded by the actor's box, otherwise by the mesh's own.
      const _TBActorInstance* actor = m->kind == BCOLLMESH_HIERARCHY ? m->actor : nullptr;
      const float* lo = actor ? actor->boxMin : m->min;
      const float* hi = actor ? actor->boxMax : m->max;
      float d[4];
      bmVanillaVectorSub(d, hi, lo);
      r = 0.5f * std::sqrt(bmVanillaVectorSquaredLen(d));
      if (m->kind == BCOLLMESH_CELLGRID || m->kind == BCOLLMESH_TREE) {
        // The shape sits about its centre of mass, which need not be the middle of its box: the sphere
        // grows by the distance between the two so that it still holds the whole mesh.
        float off[4];
        for (int k = 0; k < 3; ++k) off[k] = 0.5f * (lo[k] + hi[k]) - m->centreOfMass[k];
        off[3] = 0.0f;
        r += std::sqrt(bmVanillaVectorSquaredLen(off));
      }
      break;
    }
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW: case BBODYTYPE_AACONE:
    case BBODYTYPE_AACONE_HOLLOW:  // one layout: base centre, radius, length
      // The farthest point is on an end rim, half a height along and one radius out: radius 3 and
      // height 8 give 5.
      r = std::sqrt(s.aaCylinder->radius * s.aaCylinder->radius + 0.25f * s.aaCylinder->height * s.aaCylinder->height);
      break;
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW: case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
      r = std::sqrt(s.cylinder->radius * s.cylinder->radius + 0.25f * s.cylinder->height * s.cylinder->height);
      break;
    case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW: {
      // Reaches to the corner of the cylinder around the capsule, which is looser than the
      // oriented case below. Radius 1 and height 2 give about 2.24 here and 2 there.
      const float half = 0.5f * s.aaCapsule->height + s.aaCapsule->radius;
      r = std::sqrt(s.aaCapsule->radius * s.aaCapsule->radius + half * half);
      break;
    }
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW:
      r = s.capsule->radius + 0.5f * s.capsule->height;
      break;
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW: {
      const float a = std::sqrt(bmVanillaVectorSquaredLen(s.aaBox->min));
      const float b = std::sqrt(bmVanillaVectorSquaredLen(s.aaBox->max));
      r = a > b ? a : b;
      break;
    }
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW:
      r = std::sqrt(bmVanillaVectorSquaredLen(s.box->halfExtents));
      break;
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      r = s.sphere->radius;
      break;
    case BBODYTYPE_COMPOUND: {
      const _TBCollisionGeometry* sentinel = g->next;
      // An empty compound has no extents to take, so lo and hi would stay unset.
      if (sentinel->next == sentinel) {
        g->radius = 0.0f;
        point1(g->geometricCentre);
        return;
      }
      float lo[3], hi[3];
      int i = 0;
      for (const _TBCollisionGeometry* c = sentinel->next; c != sentinel; c = c->next, ++i) {
        const float* p = s.slots[i].position;
        for (int k = 0; k < 3; ++k) {
          // The first child seeds both bounds. Each child counts as its bounding sphere, so slot
          // orientation plays no part.
          if (i == 0 || p[k] - c->radius < lo[k]) lo[k] = p[k] - c->radius;
          if (i == 0 || p[k] + c->radius > hi[k]) hi[k] = p[k] + c->radius;
        }
      }
      const float a = std::sqrt(lo[0] * lo[0] + lo[1] * lo[1] + lo[2] * lo[2]);
      const float b = std::sqrt(hi[0] * hi[0] + hi[1] * hi[1] + hi[2] * hi[2]);
      g->radius = a > b ? a : b;
      // lo and hi are relative to the centre of mass, and adding shapeOrigin brings their midpoint
      // back to the body frame. Children of radius 1 at x = -3 and 1 span -4 to 2; with the origin
      // at x = 3 the centre is x = 2.
      for (int k = 0; k < 3; ++k) g->geometricCentre[k] = g->shapeOrigin[k] + 0.5f * (lo[k] + hi[k]);
      g->geometricCentre[3] = 1.0f;
      return;
    }
    case BBODYTYPE_USER:
      // A non-zero answer from the callback makes its radius final; otherwise the distance at the
      // end is still added.
      if (s.user && s.user->bounds)
        keepExact = s.user->bounds(s.user->userData, g->shapeOrigin, g->geometricCentre, &r) != 0;
      break;
    case BBODYTYPE_SPHERELIST:
      for (int i = 0; i < s.sphereList->count; ++i) {
        const float l = std::sqrt(bmVanillaVectorSquaredLen(s.sphereList->spheres[i].centre)) +
                        s.sphereList->spheres[i].radius;
        if (l > r) r = l;
      }
      break;
    default:  // point, never
      break;
  }
  if (!keepExact) r += bmVanillaVectorDistance(g->shapeOrigin, g->geometricCentre);
  g->radius = r;
}

// Run bCollisionGeometryUpdateRadius before each call: several volumes read the radius, and the
// last line adds to it, so repeated calls alone would let it grow whenever origin and centre
// differ.
void bCollisionGeometryUpdateVolume(_TBCollisionGeometry* g) {
  float v = 0.0f;
  const _UBGeometryType s = g->shape;
  switch (g->type) {
    case BBODYTYPE_TRIANGLELIST: case BBODYTYPE_TRIANGLELIST2: case BBODYTYPE_USER:
      // These kinds have no volume of their own here and take that of their bounding sphere.
      v = kFourThirdsPi * g->radius * g->radius * g->radius;
      break;
    case BBODYTYPE_MESH:
      // A stored volume of zero counts as unknown and falls back to the bounding sphere.
      v = s.mesh->volume != 0.0f ? s.mesh->volume : kFourThirdsPi * g->radius * g->radius * g->radius;
      break;
    case BBODYTYPE_AACYLINDER: case BBODYTYPE_AACYLINDER_HOLLOW:
      // Hollow kinds get the volume of the solid, here and in the cases below.
      v = kPi * s.aaCylinder->radius * s.aaCylinder->radius * s.aaCylinder->height;
      break;
    case BBODYTYPE_CYLINDER: case BBODYTYPE_CYLINDER_HOLLOW:
      v = kPi * s.cylinder->radius * s.cylinder->radius * s.cylinder->height;
      break;
    case BBODYTYPE_AACONE: case BBODYTYPE_AACONE_HOLLOW:
      v = kThirdPi * s.aaCone->radius * s.aaCone->radius * s.aaCone->height;
      break;
    case BBODYTYPE_CONE: case BBODYTYPE_CONE_HOLLOW:
      v = kThirdPi * s.cone->radius * s.cone->radius * s.cone->height;
      break;
    case BBODYTYPE_AACAPSULE: case BBODYTYPE_AACAPSULE_HOLLOW: {
      const float r = s.aaCapsule->radius;
      // height covers only the straight part; the two round ends together make one full sphere.
      // Radius 1 and height 2 give about 6.28 + 4.19 = 10.47.
      v = kPi * r * r * s.aaCapsule->height + kFourThirdsPi * r * r * r;
      break;
    }
    case BBODYTYPE_CAPSULE: case BBODYTYPE_CAPSULE_HOLLOW: {
      const float r = s.capsule->radius;
      v = kPi * r * r * s.capsule->height + kFourThirdsPi * r * r * r;
      break;
    }
    case BBODYTYPE_AABOX: case BBODYTYPE_AABOX_HOLLOW:
      v = (s.aaBox->max[0] - s.aaBox->min[0]) * (s.aaBox->max[1] - s.aaBox->min[1]) *
          (s.aaBox->max[2] - s.aaBox->min[2]);
      break;
    case BBODYTYPE_BOX: case BBODYTYPE_BOX_HOLLOW:
      v = 8.0f * s.box->halfExtents[0] * s.box->halfExtents[1] * s.box->halfExtents[2];
      break;
    case BBODYTYPE_SPHERE: case BBODYTYPE_SPHERE_HOLLOW:
      v = kFourThirdsPi * s.sphere->radius * s.sphere->radius * s.sphere->radius;
      break;
    case BBODYTYPE_SPHERELIST:
      for (int i = 0; i < s.sphereList->count; ++i) {
        const float r = s.sphereList->spheres[i].radius;
        v += kFourThirdsPi * r * r * r;
      }
      break;
    case BBODYTYPE_COMPOUND:
      // Sums the volumes the children already hold, so those must be current. Returning here also
      // skips the addition to the radius.
      for (const _TBCollisionGeometry* c = g->next->next; c != g->next; c = c->next) v += c->volume;
      g->volume = v;
      return;
    // Points, lines, triangles, planes and the never and always kinds end up with zero volume.
    default:
      break;
  }
  g->volume = v;
  // Kept as the system has it: a geometry whose centre and origin differ carries that distance twice.
  g->radius += bmVanillaVectorDistance(g->shapeOrigin, g->geometricCentre);
}

// The geometry must be a mesh, as the type is not checked. The actor is tied first because
// recordHierarchy reads it from the mesh, and the radius follows because it uses the actor's box.
// Mass and inertia stay as they were.
void bcCollisionGeometrySetControllingActorInstance(_TBCollisionGeometry* geometry, _TBActorInstance* actor) {
  _TBCollisionMesh* mesh = geometry->shape.mesh;
  bcCollisionMeshSetControllingActorInstance(mesh, actor);
  recordHierarchy(mesh);
  bCollisionGeometryUpdateRadius(geometry);
  bCollisionGeometryUpdateVolume(geometry);
}
