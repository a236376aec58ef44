// The sphere's pair tests against planes, points, segments and spheres, and
// its bounds. Every sphere test writes only the fields its flags ask for,
// gives normals out of B towards A, marks a contact found at the start of a
// move (BCOLLFLAG_STOPATSTART returns there) and gives a swept contact its
// time and depth 0. Against triangles: collision/sphere_triangle.h; against
// boxes, cylinders, cones and capsules: collision/sphere_solids.h.
#pragma once
#include "collision/pair_test.h"

BC_PAIR_TEST(bcCollideSpherePlane, _TBCollisionSphere, _TBCollisionPlane);
/// Through the point-against-sphere test, turned round.
BC_PAIR_TEST(bcCollideSpherePoint, _TBCollisionSphere, _TBCollisionPoint);
/// Through the segment-against-sphere test, turned round.
BC_PAIR_TEST(bcCollideSphereLine, _TBCollisionSphere, _TBCollisionLine);
/// B smaller than bcMinimumSize is a point. B wholly inside A counts only with BCOLLFLAG_SOLID. A moving B is
/// not swept.
BC_PAIR_TEST(bcCollideSphereSphere, _TBCollisionSphere, _TBCollisionSphere);

/// [c - r, c + r]; the w words are not written.
void bcSphereGetStaticBounds(const _TBCollisionSphere* sphere, _TBCollisionAABox* out);
/// The static box extended by motionA; motionB and startA are not read.
void bcSphereGetBounds(const _TBCollisionSphere* sphere, _TBCollisionAABox* out, const float* motionA,
                       const float* motionB, const float* startA);
