// The segment's pair tests, its bounds and its mesh callback. The segment is
// A; a missing reference point is its start. Against planes, points,
// segments and triangles a moving segment (B still) is swept; the box, round
// and capsule tests are at rest and use the motions only to mark the contact.
#pragma once
#include "collision/mesh_traversal.h"
#include "collision/pair_test.h"

/// Closest points of two segments into onA and onB (x, y, z; w copied where a point is an end). Returns their
/// distance, or -1 when limit is not 0 and the distance exceeds it (the points are written either way).
float bcSegmentSegmentClosestPoint(float* onA, float* onB, const _TBCollisionLine* a, const _TBCollisionLine* b,
                                   float limit);

/// Each end inside the half-space (start first); else the leading end swept onto the plane.
BC_PAIR_TEST(bcCollideLinePlane, _TBCollisionLine, _TBCollisionPlane);
/// The point on the segment (within the squared cross product bcSquaredEpsilon), else the point's sweep.
BC_PAIR_TEST(bcCollideLinePoint, _TBCollisionLine, _TBCollisionPoint);
/// A crossing within bcEpsilon of each other's plane; moving, A swept onto B's plane. A segment shorter than
/// bcMinimumSize on every axis is a point (either side).
BC_PAIR_TEST(bcCollideLineLine, _TBCollisionLine, _TBCollisionLine);
/// The crossing of the triangle's plane inside it; moving, the ends and edges swept, in time order.
BC_PAIR_TEST(bcCollideLineTriangle, _TBCollisionLine, _TBCollisionTriangle);
/// Crossings of the box's faces, at most four, each with its outward face normal.
BC_PAIR_TEST(bcCollideLineAABox, _TBCollisionLine, _TBCollisionAABox);
BC_PAIR_TEST(bcCollideLineBox, _TBCollisionLine, _TBCollisionBox);
BC_PAIR_TEST(bcCollideLineMesh, _TBCollisionLine, _TBCollisionMesh);
int bCollideVoidLineCellBasedMesh(const float world[4][4], _TBCollisionMesh* subMesh, _TBActorNodeInstance* node,
                                  void* parameters);
void bcLineGetStaticBounds(const _TBCollisionLine* line, _TBCollisionAABox* out);
void bcLineGetBounds(const _TBCollisionLine* line, _TBCollisionAABox* out, const float* motion, const float*,
                     const float*);

// Round shapes. Solid mode (BCOLLFLAG_ALLCONTACTS clear): the deepest approach, or one through-contact of the
// cylinder; surface mode: one result per crossing of the surface.

/// With BCOLLFLAG_SOLID a segment wholly inside is a contact; with BCOLLFLAG_INVERTED the sphere's outside is
/// solid. Moving (the sphere still), the ends and the side are swept.
BC_PAIR_TEST(bcCollideLineSphere, _TBCollisionLine, _TBCollisionSphere);
/// BCOLLFLAG_WALLONLY leaves the caps out.
BC_PAIR_TEST(bcCollideLineAACylinder, _TBCollisionLine, _TBCollisionAACylinder);
/// The cone as the cylinder of its base, radius and height.
BC_PAIR_TEST(bcCollideLineAACone, _TBCollisionLine, _TBCollisionAACone);
BC_PAIR_TEST(bcCollideLineCylinder, _TBCollisionLine, _TBCollisionCylinder);
BC_PAIR_TEST(bcCollideLineCone, _TBCollisionLine, _TBCollisionCone);
/// The closest approach to the core within the radius, at most one result.
BC_PAIR_TEST(bcCollideLineAACapsule, _TBCollisionLine, _TBCollisionAACapsule);
/// The points where the segment crosses the capsule's surface, at rest.
BC_PAIR_TEST(bcCollideLineAACapsuleFull, _TBCollisionLine, _TBCollisionAACapsule);
/// The surface test under BCOLLFLAG_ALLCONTACTS, else the solid one.
BC_PAIR_TEST(bcCollideLineCapsule, _TBCollisionLine, _TBCollisionCapsule);
