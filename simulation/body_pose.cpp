// A body's pose: positions by reference point, orientation, and the world
// inverse inertia that follows the orientation.
#include <cstring>

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/body_maths.h"

namespace {

// out = the body-frame vector v turned into world axes.
void turn(const _TBBody* body, float* out, const float* v) { bmSimMatVector33(out, body->rotation, v); }

// Compares bit patterns, not values: 0.0f and -0.0f count as different here. The position code
// uses a match only as a shortcut, so a miss there just takes the general path.
bool sameFour(const float* a, const float* b) { return std::memcmp(a, b, sizeof(float) * 4) == 0; }

bool gridOrTreeMesh(const _TBCollisionGeometry* g) {
  return g && g->type == BBODYTYPE_MESH &&
         (g->shape.mesh->kind == BCOLLMESH_CELLGRID || g->shape.mesh->kind == BCOLLMESH_TREE);
}

// out = position + sign R (point - c).
void fromCentreOfMass(const _TBBody* body, float* out, const float* base, const float* point, float sign) {
  const float* c = body->geometry->centreOfMass;
  const float d[4] = {point[0] - c[0], point[1] - c[1], point[2] - c[2], 1.0f};
  float r[4];
  turn(body, r, d);
  for (int k = 0; k < 3; ++k) out[k] = base[k] + sign * r[k];
  out[3] = 1.0f;
}

}  // namespace

// body->position is the world place of the centre of mass; other points are found by turning their
// offset from it. With no turn, centre of mass (0, 1, 0) and position (5, 1, 0), the body origin
// comes out as (5, 1, 0) + (0, -1, 0) = (5, 0, 0).
void bcBodyGetPosition(const _TBBody* body, float* out, EBBodyPositionRefType ref) {
  const _TBCollisionGeometry* g = body->geometry;
  if (!g) {
    bmVanillaVectorCopy(out, body->position);
    return;
  }
  const float zero[4] = {0, 0, 0, 1};
  switch (ref) {
    case BBODYPOS_ORIGIN:
      fromCentreOfMass(body, out, body->position, zero, 1.0f);
      break;
    case BBODYPOS_GEOMETRYCENTRE:
      fromCentreOfMass(body, out, body->position, g->geometricCentre, 1.0f);
      break;
    case BBODYPOS_SHAPEORIGIN:
      if (sameFour(g->shapeOrigin, g->centreOfMass))
        bmVanillaVectorCopy(out, body->position);
      else
        fromCentreOfMass(body, out, body->position, g->shapeOrigin, 1.0f);
      break;
    default:
      bmVanillaVectorCopy(out, body->position);
      break;
  }
}

// Solves bcBodyGetPosition backwards: placing the origin of that same body at (5, 0, 0) stores (5,
// 1, 0). The offset is turned by the current rotation, so a new orientation has to be in place
// first.
void bBodySetPosition(_TBBody* body, const float* p, EBBodyPositionRefType ref, int recordReference) {
  const _TBCollisionGeometry* g = body->geometry;
  if (!g) {
    bmVanillaVectorCopy(body->position, p);
    body->position[3] = 1.0f;
    return;
  }
  const float zero[4] = {0, 0, 0, 1};
  float q[4];
  switch (ref) {
    case BBODYPOS_ORIGIN:
      fromCentreOfMass(body, q, p, zero, -1.0f);
      bmVanillaVectorCopy(body->position, q);
      break;
    case BBODYPOS_GEOMETRYCENTRE:
      fromCentreOfMass(body, q, p, g->geometricCentre, -1.0f);
      bmVanillaVectorCopy(body->position, q);
      break;
    case BBODYPOS_SHAPEORIGIN:
      if (sameFour(g->shapeOrigin, g->centreOfMass)) {
        bmVanillaVectorCopy(body->position, p);
      } else {
        fromCentreOfMass(body, q, p, g->shapeOrigin, -1.0f);
        bmVanillaVectorCopy(body->position, q);
      }
      break;
    case BBODYPOS_CENTREOFMASS:
      bmVanillaVectorCopy(body->position, p);
      break;
    default:
      break;
  }
  body->position[3] = 1.0f;
  bBodyChangedPosition(body, recordReference);
}

void bBodyChangedPosition(_TBBody* body, int recordReference) {
  bmVanillaVectorCopy(body->targetPosition, body->position);
  _TBCollisionGeometry* g = body->geometry;
  if (gridOrTreeMesh(g)) {
    const bool moved = body->position[0] != 0.0f || body->position[1] != 0.0f || body->position[2] != 0.0f;
    if (moved)
      g->shape.mesh->flags |= BCOLLMESH_TRANSLATED;
    else
      g->shape.mesh->flags &= ~BCOLLMESH_TRANSLATED;
  }
  // A dynamic body only has its world shape marked stale, and its reference pose moves on request.
  // Any other body gets its reference pose and world shape brought up to date at once.
  if (body->flags & BBODYFLAG_DYNAMIC) {
    body->runtimeState |= BBODYSTATE_WORLDSHAPESTALE;
    if (recordReference) {
      bmVanillaVectorCopy(body->referencePosition, body->position);
      bmVanillaVectorCopy(body->referenceOrientation, body->orientation);
    }
  } else {
    bmVanillaVectorCopy(body->referencePosition, body->position);
    bmVanillaVectorCopy(body->referenceOrientation, body->orientation);
    if (g)
      bBodySetWorldCollisionGeometry(body, g, body->worldShape, body->position, body->orientation, nullptr, nullptr);
  }
  _TBCollisionNode* node = body->collisionNode;
  if (!node) return;
  bmVanillaVectorCopy(node->centre, body->position);
  if (node->plane) {
    const float* n = node->plane->normal;
    // Takes out the part of the position along the plane's normal, which must have unit length for
    // this. Normal (0, 1, 0) and position (3, 5, 2) give along = 5 and centre (3, 0, 2).
    const float along = bmVanillaVectorDot(n, body->position);
    for (int k = 0; k < 3; ++k) node->centre[k] -= n[k] * along;
  }
  bmVanillaVectorCopy(node->motion, body->motion);
  node->motionLength = body->motionLength;
  bmVanillaVectorAdd(node->end, node->centre, node->motion);
  node->end[3] = 1.0f;
  // Comes last because centre, motion and end must all be final before the node's bounds are
  // reported as changed.
  bCollisionNodeBoundsChanged(node);
}

void bBodySetOrientation(_TBBody* body, const float* q, EBBodyPositionRefType ref) {
  if (ref >= BBODYPOS_CENTREOFMASS || !body->geometry) {
    bmVanillaVectorCopy(body->orientation, q);
    bmVanillaQuatToMatrix(body->rotation, body->inverseRotation, q);
  } else {
    float keep[4];
    // The reference point is read with the old rotation and put back with the new one, so the body
    // turns about it. Origin at zero and centre of mass (0, 1, 0): a half turn about x moves
    // position from (0, 1, 0) to (0, -1, 0).
    bcBodyGetPosition(body, keep, ref);
    bmVanillaVectorCopy(body->orientation, q);
    bmVanillaQuatToMatrix(body->rotation, body->inverseRotation, q);
    bBodySetPosition(body, keep, ref, 0);
  }
  bmVanillaVectorCopy(body->targetOrientation, q);
  if (gridOrTreeMesh(body->geometry)) {
    if (sameFour(q, bIdentityQuaternion))
      body->geometry->shape.mesh->flags &= ~BCOLLMESH_ROTATED;
    else
      body->geometry->shape.mesh->flags |= BCOLLMESH_ROTATED;
  }
  bBodyUpdateWorldInverseInertia(body);
}

void bcBodySetOrientation(_TBBody* body, const float* q, EBBodyPositionRefType ref) {
  bcBodyEnable(body, 0);
  bBodySetOrientation(body, q, ref);
}

void bBodyUpdateWorldInverseInertia(_TBBody* body) {
  const _TBCollisionGeometry* g = body->geometry;
  if (!g) return;
  if (!(body->flags & BBODYFLAG_DYNAMIC)) {
    // A zero inverse inertia means no torque can spin the body.
    std::memset(body->worldInverseInertia, 0, sizeof body->worldInverseInertia);
    return;
  }
  // An isotropic tensor is a multiple of the identity, which a rotation leaves unchanged, so both
  // products can be skipped.
  if (g->flags & BGEOMFLAG_ISOTROPIC) {
    std::memcpy(body->worldInverseInertia, g->inverseInertia, sizeof body->worldInverseInertia);
    return;
  }
  float t[4][4] = {};
  bmSimMatProduct33(t, body->inverseRotation, g->inverseInertia);
  // The product writes over its own left operand, so bmSimMatProduct33 has to allow that.
  bmSimMatProduct33(t, t, body->rotation);
  std::memcpy(body->worldInverseInertia, t, sizeof t);
}

// Zero stands for infinite mass. The geometry may be shared and keeps its own inverse mass, so the
// body's dynamic flag decides here.
float bBodyInverseMass(const _TBBody* body) {
  return body->geometry && (body->flags & BBODYFLAG_DYNAMIC) ? body->geometry->inverseMass : 0.0f;
}
