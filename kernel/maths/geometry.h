// Point-to-line distances, closest points and segment crossings. Points are
// float[4]; only x, y and z are read.
#pragma once

/// The collision subsystem's segment: start point, then end point.
struct _TBCollisionLine {
  float start[4];
  float end[4];
};

/// The collision subsystem's 2-D segment.
struct _TBCollisionLine2D {
  float x0, y0, x1, y1;
};

/// Distance from p to the segment; closest receives its nearest point.
float bmGeomDistanceFromLine(const _TBCollisionLine* line, const float* p, float* closest);
/// Distance from p to the infinite line through the segment's ends; foot receives the foot.
float bmGeomDistanceFromInfiniteLine(const _TBCollisionLine* line, const float* p, float* foot);
/// out.xyz = the point of the line origin + s dir nearest to p.
void bmGeomGetClosestPointOnInfiniteLine(const float* origin, const float* dir, const float* p, float* out);
/// Nearest point to p on the segment from the origin to end; returns its parameter, 0 to 1.
float bmGeomGetClosestPointOnOriginLineSegment(const float* end, const float* p, float* out);
/// 1 when the two segments cross (touching ends count), 0 otherwise or when parallel.
int bmGeomLineLine2D(const _TBCollisionLine2D* l1, const _TBCollisionLine2D* l2);
/// Distance from p to segment a-b; closest (may be null) receives the nearest point.
float bmVanillaVectorDistanceFromLineSection(const float* a, const float* b, const float* p, float* closest);
/// Distance from p to the line through a and b; foot (may be null) receives the foot.
float bmVanillaVectorDistanceFromInfiniteLine(const float* a, const float* b, const float* p, float* foot);
/// Closest approach of lines p0-p1 and q0-q1: distance and the parameters on each
/// (0 at p0/q0, 1 at p1/q1). Returns 0 for parallel lines (only dist written). Outputs may be null.
int bmVanillaVectorIntersectInfiniteLines(const float* p0, const float* p1, const float* q0, const float* q1,
                                          float* dist, float* s, float* t);
