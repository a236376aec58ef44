/*
 * Builds single triangles from the target positions of member bodies, and carries the body that
 * holds the triangle list along with them. The caller rebuilds the triangles and the list's bounds
 * first, because the body is placed at the list's centre.
 */
#include "simulation/systems/surface_body.h"

#include <cstring>

#include "kernel/maths/vector.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/simulation.h"

void bSurfaceTriangle(_TBCollisionTriangle* triangle, _TBBody* const* bodies, const int32_t* corners) {
  for (int v = 0; v < 3; ++v) std::memcpy(triangle->vertex[v], bodies[corners[v]]->targetPosition, 4 * sizeof(float));
  float a[4], b[4], c[4];
  // Corner order picks the side the normal faces: (0,0,0), (1,0,0), (0,1,0) give edges (1,0,0) and
  // (-1,1,0), hence normal (0,0,1).
  bmVanillaVectorSub(a, triangle->vertex[1], triangle->vertex[0]);
  bmVanillaVectorSub(b, triangle->vertex[2], triangle->vertex[1]);
  bmVanillaVectorCross(c, a, b);
  bmVanillaVectorNorm(triangle->normal, c);
  triangle->normal[3] = 1.0f;
}

void bSurfaceBodyUpdate(_TBBody* body, _TBCollisionGeometry* geometry, const _TBCollisionTriangleList* list) {
  if (!body) return;
  bcBodyEnable(body, 0);
  for (float* v : {body->force, body->torque, body->acceleration, body->velocity, body->angularAcceleration,
                   body->angularVelocity}) {
    v[0] = v[1] = v[2] = 0.0f;
    v[3] = 1.0f;
  }
  // The target pose goes in before the centre of mass is placed, so the placement starts from the
  // target orientation.
  std::memcpy(body->position, body->targetPosition, sizeof body->position);
  std::memcpy(body->orientation, body->targetOrientation, sizeof body->orientation);
  bBodySetPosition(body, list->centre, BBODYPOS_CENTREOFMASS, 0);
  if (body->simulation) bSimUpdateBodyContacts(body->simulation, body);
  if (!geometry) return;
  bCollisionGeometryUpdateRadius(geometry);
  std::memcpy(geometry->centreOfMass, geometry->shapeOrigin, sizeof geometry->centreOfMass);
}
