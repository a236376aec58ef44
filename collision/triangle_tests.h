// The triangle's pair tests, its two geometric queries and its bounds. The
// triangle parts that tests report in a record's triangle references are
// EBTrianglePart. The edge flags and the one-sided flag arrive in the top
// byte of the flags from a mesh triangle's flags byte.
#pragma once
#include "collision/pair_test.h"

enum EBTrianglePart {
  BTRIPART_VERTEX0 = 1,
  BTRIPART_VERTEX1 = 2,
  BTRIPART_VERTEX2 = 3,
  BTRIPART_EDGE01 = 4,
  BTRIPART_EDGE12 = 5,
  BTRIPART_EDGE20 = 6,
  BTRIPART_FACE = 7,
  BTRIPART_OTHER = 8,  // not a triangle: the other shape of a pair answered the other way round
};
/// The triangle's edge v0-v1 (v1-v2, v2-v0) takes no contacts.
constexpr int BCOLLFLAG_EDGE01OFF = 0x10000000, BCOLLFLAG_EDGE12OFF = 0x20000000, BCOLLFLAG_EDGE20OFF = 0x40000000;
/// One-sided triangle: a sphere behind it is pushed out through the front.
constexpr int BCOLLFLAG_ONESIDED = int(0x80000000u);

/// Copies the vertex furthest along the direction (all four words) and returns its index; on equal values v1
/// wins over v0, and either over v2.
int bFurthestTrianglePointAlongVector(float* out, const float* direction, const _TBCollisionTriangle* triangle);
/// Moves the point to the nearest point of the triangle (inside by bcEpsilon, the plane point itself); a
/// triangle degenerate in its projection leaves it where it is.
void bcClampPointToTriangle(const _TBCollisionTriangle* triangle, float* point);

/// Each vertex in the plane's solid, in order; else the lowest vertex swept along motionA.
BC_PAIR_TEST(bcCollideTrianglePlane, _TBCollisionTriangle, _TBCollisionPlane);
/// Through bcCollideTrianglePlane, turned round; the triangle's part goes to B's reference.
BC_PAIR_TEST(bcCollidePlaneTriangle, _TBCollisionPlane, _TBCollisionTriangle);
// Answered through the tests the other way round; the triangle's part moves to A's reference and B's is
// BTRIPART_OTHER.
BC_PAIR_TEST(bcCollideTrianglePoint, _TBCollisionTriangle, _TBCollisionPoint);
BC_PAIR_TEST(bcCollideTriangleLine, _TBCollisionTriangle, _TBCollisionLine);
/// A sphere below bcMinimumSize is a point.
BC_PAIR_TEST(bcCollideTriangleSphere, _TBCollisionTriangle, _TBCollisionSphere);
BC_PAIR_TEST(bcCollideTriangleAACylinder, _TBCollisionTriangle, _TBCollisionAACylinder);
BC_PAIR_TEST(bcCollideTriangleCylinder, _TBCollisionTriangle, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideTriangleAACone, _TBCollisionTriangle, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideTriangleCone, _TBCollisionTriangle, _TBCollisionCone);
BC_PAIR_TEST(bcCollideTriangleAACapsule, _TBCollisionTriangle, _TBCollisionAACapsule);
BC_PAIR_TEST(bcCollideTriangleCapsule, _TBCollisionTriangle, _TBCollisionCapsule);
/// In the box's frame through bcCollideTriangleAABox, at the start positions only.
BC_PAIR_TEST(bcCollideTriangleBox, _TBCollisionTriangle, _TBCollisionBox);
/// Separating axes at rest (the motions are not read): box axes, the triangle's normal, the nine edge-axis
/// cross products; the least penetration gives the normal, snapped to the face within 0.985. With
/// BCOLLFLAG_POINT and max >= 4 a face contact gives one record per box corner that reaches the triangle.
BC_PAIR_TEST(bcCollideTriangleAABox, _TBCollisionTriangle, _TBCollisionAABox);
/// At rest, where A's edges cross B's plane inside B; a moving pair that does not touch at the start is
/// swept edge against edge and vertex against triangle, in time order.
BC_PAIR_TEST(bcCollideTriangleTriangle, _TBCollisionTriangle, _TBCollisionTriangle);

/// The box of the three vertices; motionB and startA are not read.
void bcTriangleGetStaticBounds(const _TBCollisionTriangle* triangle, _TBCollisionAABox* out);
void bcTriangleGetBounds(const _TBCollisionTriangle* triangle, _TBCollisionAABox* out, const float* motionA,
                         const float* motionB, const float* startA);
