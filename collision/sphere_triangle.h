// The sphere against one triangle, the test that keeps spheres on and out of
// level geometry, and the fast sphere tests it uses for vertex and edge
// contacts. It reports the triangle part that took the contact in B's
// reference and honours the per-triangle edge flags.
#pragma once
#include "collision/pair_test.h"
#include "collision/triangle_tests.h"

/// At rest against face, edges and vertices; moving, the first touch of the face, an edge or a vertex along
/// motionA (the sphere's motion relative to the triangle). Returns 0 or 1; max is not read.
BC_PAIR_TEST(bcCollideSphereTriangle, _TBCollisionSphere, _TBCollisionTriangle);
/// bcCollideSphereTriangle with neither shape moving, as a mesh walk calls it for a sphere at rest.
int bCollideSphereTriangleAtRest(const _TBCollisionSphere* a, const _TBCollisionTriangle* b, const float* startA,
                                 int flags, _TBCollision* out);

// The fast tests write one record and never touch its started word.
/// Sphere at rest against a point.
int bCollideFastSpherePoint(const _TBCollisionSphere* sphere, const float* point, int flags, _TBCollision* out);
/// Moving sphere against a point; a point already inside gives nothing.
int bCollideFastSpherePointMoving(const _TBCollisionSphere* sphere, const float* point, const float* motion,
                                  int flags, _TBCollision* out);
/// Sphere at rest against the infinite line through p0 and p1.
int bCollideFastSphereInfiniteLine(const _TBCollisionSphere* sphere, const float* p0, const float* p1, int flags,
                                   _TBCollision* out);
/// Moving sphere against the segment p0-p1: returns the part hit (partP0, partP1 or partEdge) or 0.
int bCollideFastSphereLineMoving(const _TBCollisionSphere* sphere, const float* p0, const float* p1,
                                 const float* motion, int flags, _TBCollision* out, EBTrianglePart partP0,
                                 EBTrianglePart partP1, EBTrianglePart partEdge);
