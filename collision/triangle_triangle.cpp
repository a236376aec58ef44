// Triangle against triangle: where A crosses B's plane inside B, else a sweep
// of edges against edges and vertices against triangles.
#include <cmath>
#include <cstring>

#include "collision/point_tests.h"
#include "collision/primitive_local.h"
#include "collision/triangle_tests.h"

using namespace bcprim;

namespace {

// True when the segment is shorter than bcMinimumSize on all three axes, too short to have a
// usable direction.
bool Degenerate(const _TBCollisionLine& l) {
  return std::fabs(l.end[0] - l.start[0]) < bcMinimumSize && std::fabs(l.end[1] - l.start[1]) < bcMinimumSize &&
         std::fabs(l.end[2] - l.start[2]) < bcMinimumSize;
}

void Edge(_TBCollisionLine* l, const _TBCollisionTriangle* t, int i, int j) {
  bmVanillaVectorCopy(l->start, t->vertex[i]);
  bmVanillaVectorCopy(l->end, t->vertex[j]);
}

// Records of the sweep in time order; every hit counts, the latest drop out once max are kept.
struct TimeOrder {
  _TBCollision* out;
  int max;
  int count = 0;
  // Equal times keep their order of arrival. With max 2 and times 0.2 and 0.5 held, a hit at 0.3
  // takes the second slot and 0.5 drops out. The count grows even for a hit that is discarded, so
  // it can exceed max and has to be limited before it is returned.
  void Insert(const _TBCollision& r) {
    const int held = count < max ? count : max;
    int i = 0;
    while (i < held && !(r.time < out[i].time)) ++i;
    ++count;
    if (i >= max) return;
    // When the list is full, the shift starts at max - 1 and overwrites the last record, so
    // nothing is written past the caller's array.
    for (int k = (held < max ? held : max - 1); k > i; --k) out[k] = out[k - 1];
    out[i] = r;
  }
};

}  // namespace

// Works in two stages: contacts at the start positions, then, if there are none and something
// moves, a sweep. The first stage cuts A with B's plane, which leaves a segment, and asks whether
// that segment meets B.
int bcCollideTriangleTriangle(const _TBCollisionTriangle* a, const _TBCollisionTriangle* b, const float* motionA,
                              const float* motionB, const float* startA, int flags, _TBCollision* out, int max) {
  if (!startA) startA = a->vertex[0];
  out->started = 0;
  const bool moving = motionA || motionB;
  const float* nb = b->normal;
  const float db = bmVanillaVectorDot(nb, b->vertex[0]);
  float d[3];
  for (int i = 0; i < 3; ++i) d[i] = bmVanillaVectorDot(nb, a->vertex[i]) - db;

  // Where A's edges pass through B's plane.
  static constexpr int kEdges[3][2] = {{0, 1}, {0, 2}, {2, 1}};
  _TBCollisionPoint cross[2];
  int crossings = 0;
  for (const auto& e : kEdges) {
    const float s0 = d[e[0]], s1 = d[e[1]];
    // Zero counts as the positive side, so a vertex resting on the plane gives a crossing only
    // where its neighbour is below. Three signs change along either no edge or two, so two slots
    // are enough.
    if ((s0 < 0.0f) == (s1 < 0.0f) || crossings == 2) continue;
    // Each end is weighted by the other end's distance: 1 and -3 give weights 3 and 1, a point a
    // quarter of the way along. One distance is strictly negative here, so the sum is not zero.
    const float w0 = std::fabs(s1), w1 = std::fabs(s0);
    float* p = cross[crossings++].position;
    for (int k = 0; k < 3; ++k) p[k] = (a->vertex[e[0]][k] * w0 + a->vertex[e[1]][k] * w1) / (w0 + w1);
    p[3] = 1.0f;
  }

  int count = 0;
  if (crossings > 0) {
    // A is pushed to the side of B's plane where most of it lies, by as far as it reaches across.
    const float a0 = std::fabs(d[0]), a1 = std::fabs(d[1]), a2 = std::fabs(d[2]);
    // For distances (5, -1, 4) the vertex at 5 decides: the normal is nb and the depth is 1, the
    // reach of the vertex on the other side.
    const float deepest = a0 > a1 ? (a0 > a2 ? d[0] : d[2]) : (a1 > a2 ? d[1] : d[2]);
    float normal[4];
    float depth;
    if (deepest < 0.0f) {
      bmVanillaVectorNegate(normal, nb);
      normal[3] = nb[3];
      depth = std::fmax(d[0], std::fmax(d[1], d[2]));
    } else {
      bmVanillaVectorCopy(normal, nb);
      depth = std::fmin(d[0], std::fmin(d[1], d[2]));
    }
    depth = std::fabs(depth);
    // Completes the record at count; true when the caller is done.
    auto complete = [&](_TBCollision& r) {
      if (flags & BCOLLFLAG_TIME) r.time = 0.0f;
      if (flags & BCOLLFLAG_NORMAL) bmVanillaVectorCopy(r.normal, normal);
      if (flags & BCOLLFLAG_POSITION) bmVanillaVectorCopy(r.positionA, startA);
      if (flags & BCOLLFLAG_DEPTH) r.depth = depth;
      return ++count == max;
    };
    bool inB[2] = {false, false};
    for (int i = 0; i < crossings; ++i) {
      // Only the yes or no matters here; the record goes to bLastCollision, so out is not touched
      // on a miss.
      if (!bcCollidePointTriangle(&cross[i], b, nullptr, nullptr, nullptr, BCOLLFLAG_LINEOPTION, bLastCollision, 2))
        continue;
      inB[i] = true;
      _TBCollision& r = out[count];
      r.started = 0;
      if (MarkStarted(moving, flags, &r)) return 1;
      if (flags & BCOLLFLAG_POINT) bmVanillaVectorCopy(r.point, cross[i].position);
      if (complete(r)) return count;
    }
    // With both ends inside B the whole segment is inside, as a triangle is convex. Otherwise it
    // may still pass through B with one or both ends outside, and B's edges show where.
    if (crossings == 2 && !(inB[0] && inB[1])) {
      // The crossing segment against B's edges, within B's plane.
      _TBCollisionLine segment;
      bmVanillaVectorCopy(segment.start, cross[0].position);
      bmVanillaVectorCopy(segment.end, cross[1].position);
      static constexpr int kBEdges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
      for (const auto& e : kBEdges) {
        _TBCollisionLine edge;
        Edge(&edge, b, e[0], e[1]);
        if (Degenerate(segment) || Degenerate(edge)) continue;
        _TBCollision& r = out[count];
        r.started = 0;
        // The point is requested whatever the caller's flags are; complete fills the other fields
        // from the plane result.
        if (bColFuncList[BCOLLTYPE_LINE][BCOLLTYPE_LINE](&segment, &edge, nullptr, nullptr, nullptr,
                                                          BCOLLFLAG_POINT | BCOLLFLAG_LINEOPTION, &r, 1) <= 0)
          continue;
        r.started = 0;
        if (MarkStarted(moving, flags, &r)) return 1;
        if (complete(r)) return count;
      }
    }
  }
  if (!moving || count) return count;

  // The sweep. Ordering needs each record's time, so the sub-tests always write it.
  const int subFlags = flags | BCOLLFLAG_TIME;
  TimeOrder order{out, max};
  _TBCollision hit;
  static constexpr int kSweepEdges[3][2] = {{2, 0}, {0, 1}, {1, 2}};
  for (const auto& ea : kSweepEdges)
    for (const auto& eb : kSweepEdges) {
      _TBCollisionLine edgeA, edgeB;
      Edge(&edgeA, a, ea[0], ea[1]);
      Edge(&edgeB, b, eb[0], eb[1]);
      // Cleared before each sub-test, so fields it leaves unwritten read as zero and not as values
      // of the previous hit.
      std::memset(&hit, 0, sizeof hit);
      if (bColFuncList[BCOLLTYPE_LINE][BCOLLTYPE_LINE](&edgeA, &edgeB, motionA, motionB, startA, subFlags, &hit, 1) <=
          0)
        continue;
      // An edge pair's normal is turned to oppose A's motion; without motionA it stays as the line
      // test gave it.
      if ((flags & BCOLLFLAG_NORMAL) && motionA && bmVanillaVectorDot(motionA, hit.normal) > 0.0f)
        bmVanillaVectorNegate(hit.normal);
      order.Insert(hit);
    }
  for (int i = 0; i < 3; ++i) {
    _TBCollisionPoint v;
    bmVanillaVectorCopy(v.position, a->vertex[i]);
    std::memset(&hit, 0, sizeof hit);
    if (bcCollidePointTriangle(&v, b, motionA, motionB, startA, subFlags, &hit, 1) > 0) order.Insert(hit);
  }
  // B's vertices go through the reversed test, which keeps the triangle a as A, so the motions and
  // startA are passed unchanged.
  for (int i = 0; i < 3; ++i) {
    _TBCollisionPoint v;
    bmVanillaVectorCopy(v.position, b->vertex[i]);
    std::memset(&hit, 0, sizeof hit);
    if (bcCollideTrianglePoint(a, &v, motionA, motionB, startA, subFlags, &hit, 1) > 0) order.Insert(hit);
  }
  return order.count < max ? order.count : max;
}

namespace {

constexpr TBCollisionPairRow kRows[] = {
    BC_PAIR(BCOLLTYPE_TRIANGLE, BCOLLTYPE_TRIANGLE, bcCollideTriangleTriangle),
};

}  // namespace

const TBCollisionFamily bcTriangleTriangleTests = BC_PAIRS_ONLY("triangle-triangle", kRows);
