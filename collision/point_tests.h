// The point's pair tests. Where the point overlaps B at the start the record
// holds time 0, the point itself, A's start and B's normal and depth there; a
// point that does not overlap is swept along its motion as the segment from p
// to p + m against B's segment test, each crossing giving a record with its
// time and depth 0. A moving B is not swept: only an overlap at the start is
// reported then. BCOLLFLAG_INVERTED makes the box, sphere, cylinder, cone or
// capsule a container that the point collides with from outside.
#pragma once
#include "collision/pair_test.h"

BC_PAIR_TEST(bcCollidePointPlane, _TBCollisionPoint, _TBCollisionPlane);
/// Equal in all four words, or the other point on the moving point's path.
BC_PAIR_TEST(bcCollidePointPoint, _TBCollisionPoint, _TBCollisionPoint);
/// A segment shorter than bcMinimumSize on every axis is a point.
BC_PAIR_TEST(bcCollidePointLine, _TBCollisionPoint, _TBCollisionLine);
/// At rest within bcEpsilon of the plane (any distance with BCOLLFLAG_LINEOPTION) and inside by bcEpsilon in
/// barycentric terms; moving, the fast test below.
BC_PAIR_TEST(bcCollidePointTriangle, _TBCollisionPoint, _TBCollisionTriangle);
BC_PAIR_TEST(bcCollidePointAABox, _TBCollisionPoint, _TBCollisionAABox);
BC_PAIR_TEST(bcCollidePointBox, _TBCollisionPoint, _TBCollisionBox);
/// A sphere smaller than bcMinimumSize is a point.
BC_PAIR_TEST(bcCollidePointSphere, _TBCollisionPoint, _TBCollisionSphere);
BC_PAIR_TEST(bcCollidePointAACylinder, _TBCollisionPoint, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollidePointCylinder, _TBCollisionPoint, _TBCollisionCylinder);
/// At rest tested as the cylinder of the same base, radius and height.
BC_PAIR_TEST(bcCollidePointAACone, _TBCollisionPoint, _TBCollisionAACone);
BC_PAIR_TEST(bcCollidePointCone, _TBCollisionPoint, _TBCollisionCone);
BC_PAIR_TEST(bcCollidePointAACapsule, _TBCollisionPoint, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollidePointCapsule, _TBCollisionPoint, _TBCollisionCapsule);

/// The point moving by motionA through the triangle's plane within the triangle (edges and vertices
/// included). The A position is the start (the point when null) carried along; the started word is left alone.
BC_PAIR_TEST(bCollideFastPointTriangleMoving2, _TBCollisionPoint, _TBCollisionTriangle);
/// The same for a point moving straight along y by motionA[1], tested in the x-z plane; motionA's x and z
/// carry the A position only.
BC_PAIR_TEST(bCollideFastPointTriangleMovingVertical, _TBCollisionPoint, _TBCollisionTriangle);

/// Both corners are the point.
void bcPointGetStaticBounds(const _TBCollisionPoint* point, _TBCollisionAABox* out);
/// The point's box extended by the motion.
void bcPointGetBounds(const _TBCollisionPoint* point, _TBCollisionAABox* out, const float* motion, const float*,
                      const float*);
