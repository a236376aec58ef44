// What cloth and soft bodies share: triangles built over member bodies, and
// the body that carries the triangle list moved onto the new surface.
#pragma once
#include <cstdint>

#include "collision/collision.h"

struct _TBBody;
struct _TBCollisionGeometry;

/// The triangle over the target positions of the three members named; its normal (v1 - v0) x (v2 - v1).
void bSurfaceTriangle(_TBCollisionTriangle* triangle, _TBBody* const* bodies, const int32_t* corners);
/// The triangle-list body woken, stilled and put at its target pose, then with its centre of mass at the
/// list's centre; its contacts are found again and its geometry's radius follows the new surface.
void bSurfaceBodyUpdate(_TBBody* body, _TBCollisionGeometry* geometry, const _TBCollisionTriangleList* list);
