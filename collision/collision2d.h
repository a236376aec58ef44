// The planar collision layer: points, segments and circles in the x/y plane.
// The first shape may sweep through a move that combines a translation m with
// a turn by an angle a about a centre s that travels with the translation:
// over the step, t from 0 to 1, a point q of A is at bcNewPos(q, m, a, s, t).
// B never moves. The 3-D segment tests against upright round shapes project
// onto a plane and call these tests at rest.
//
// The tests write only the x and y words of the point, normal and A's
// position, and otherwise the time, bit 0 of the started word, the depth and,
// for two circles with BCOLLFLAG_ALLCONTACTS and 0x20, the crossing angle.
#pragma once
#include <cstdint>

#include "collision/collision.h"

struct _TBCollisionPoint2D {
  float x, y;
};
// _TBCollisionLine2D (x0, y0, x1, y1) comes with the maths library.
struct _TBCollisionCircle2D {
  float x, y;  // centre
  float radius;
};

/// Circle against circle with BCOLLFLAG_ALLCONTACTS: write each crossing's angle about B's centre.
constexpr int BCOLLFLAG_CROSSINGANGLE = 0x20;

// The 2-D pair tests: (A, B, A's motion or null, angle in radians, centre of the turn or null for A's own
// reference point, flags, out, max) -> records written. At rest when the motion is null and the angle 0.

int bcCollidePointLine2D(const _TBCollisionPoint2D* a, const _TBCollisionLine2D* b, const float* motion,
                         float angle, const float* start, int flags, _TBCollision* out, int max);
int bcCollidePointCircle2D(const _TBCollisionPoint2D* a, const _TBCollisionCircle2D* b, const float* motion,
                           float angle, const float* start, int flags, _TBCollision* out, int max);
int bcCollideLineLine2D(const _TBCollisionLine2D* a, const _TBCollisionLine2D* b, const float* motion, float angle,
                        const float* start, int flags, _TBCollision* out, int max);
int bcCollideLineCircle2D(const _TBCollisionLine2D* a, const _TBCollisionCircle2D* b, const float* motion,
                          float angle, const float* start, int flags, _TBCollision* out, int max);
int bcCollideCircleLine2D(const _TBCollisionCircle2D* a, const _TBCollisionLine2D* b, const float* motion,
                          float angle, const float* start, int flags, _TBCollision* out, int max);
int bcCollideCircleCircle2D(const _TBCollisionCircle2D* a, const _TBCollisionCircle2D* b, const float* motion,
                            float angle, const float* start, int flags, _TBCollision* out, int max);

/// out (x, y) = where p is at time t: centre + R(angle t)(p - centre) + motion t, R counter-clockwise.
/// No turn when the angle or t is 0 or the centre is null. out may be p.
void bcNewPos(float* out, const float* p, const float* motion, float angle, const float* centre, float t);

// 2-D body geometry.
/// Geometry types of _TBCollisionGeometry2D.
enum : int32_t {
  BGEOM2D_POINT = 0,
  BGEOM2D_LINE = 1,
  BGEOM2D_CIRCLE = 2,
  BGEOM2D_FIRSTPOINT = 3,    // placed by its first point only; no world copy
  BGEOM2D_POINTLIST = 4,
  BGEOM2D_RADIUSLIST = 5,
  BGEOM2D_NOTHING = 6,
  BGEOM2D_COMPOUND = 7,
};
/// Type 4: the points follow the header in the same block.
struct _TBCollisionPointList2D {
  int32_t count;
  float (*points)[2];
};
/// Type 5: a point list with a radius and two further words that are copied along with it.
struct _TBCollisionRadiusPointList2D {
  int32_t count;
  float (*points)[2];
  float radius;
  float reserved;  // not copied
  float more[2];
};
struct _TBCollisionGeometry2D {
  int32_t type;
  void* data;                    // the local shape; for a compound one 2-D offset per member
  _TBCollisionGeometry2D* link;  // next in its ring; a compound's link is the head of its members' ring
};
/// The world copy of a geometry: its world shape, or for a compound the members' world copies.
union _UBGeometry2DType {
  void* shape;
  _UBGeometry2DType* members;
};
/// Where a 2-D body's geometry sits relative to the body: offset P - Q.
struct _TBBody2DPlacement {
  float p[2];
  float q[2];
};
struct _TBBody2D {
  _TBBody2DPlacement* placement;
};

/// Allocates the world copy of a geometry (one engine heap block, tag 0x2009); null for types 3, 6 and others.
_UBGeometry2DType bBody2DCreateWorldCollisionGeometry(_TBCollisionGeometry2D* geometry);
/// Copies the geometry's non-positional words (radii and the list's further words) into its world copy.
void bBody2DInitWorldCollisionGeometry(_TBCollisionGeometry2D* geometry, _UBGeometry2DType world);
/// Writes the world positions: each local point x becomes R(angle)(x + o) + position, o = P - Q + offset.
void bBody2DSetWorldCollisionGeometry(_TBBody2D* body, _TBCollisionGeometry2D* geometry, _UBGeometry2DType world,
                                      const float* position, float angle, const float* offset);
