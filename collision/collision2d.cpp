// The 2-D pair tests, the position function and the 2-D body geometry.
#include "collision/collision2d.h"

#include <cfloat>
#include <cmath>

#include "kernel/heap.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr int kSubSteps = 15;  // a move that both translates and turns is cut into this many straight moves
constexpr int kMergeMax = 4;   // the moving tests gather at most four sub-results

struct V2 {
  float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator-(V2 a) { return {-a.x, -a.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
float Dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float Len(V2 a) { return std::sqrt(Dot(a, a)); }
bool Equal(V2 a, V2 b) { return a.x == b.x && a.y == b.y; }
V2 Load(const float* v) { return {v[0], v[1]}; }
void Store(float* w, V2 v) {
  w[0] = v.x;
  w[1] = v.y;
}
/// Counter-clockwise.
V2 Rotate(V2 v, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return {v.x * c - v.y * s, v.y * c + v.x * s};
}
/// A vector shorter than FLT_MIN stays as it is.
V2 Unit(V2 v) {
  const float l = Len(v);
  return l < FLT_MIN ? v : v * (1.0f / l);
}
V2 Normalised(V2 v, int flags) { return (flags & BCOLLFLAG_UNNORMALISED) ? v : Unit(v); }
// Rounding can push the cosine of two parallel vectors just past 1 or -1, where std::acos gives
// NaN. A value such as 1.0000001 therefore yields 0, and its negative yields pi.
float Acos(float c) { return c > 1.0f ? 0.0f : c < -1.0f ? kPi : std::acos(c); }

/// One result before the flags decide which of its fields reach a record.
struct Rec {
  float time;
  V2 point, normal, position;
  float depth;
};
// A field whose flag is absent keeps whatever the caller had in it, and the started word is not
// touched here. Tests must set started themselves before they write.
void Write(const Rec& r, int flags, _TBCollision* out) {
  if (flags & BCOLLFLAG_TIME) out->time = r.time;
  if (flags & BCOLLFLAG_POINT) Store(out->point, r.point);
  if (flags & BCOLLFLAG_NORMAL) Store(out->normal, r.normal);
  if (flags & BCOLLFLAG_POSITION) Store(out->positionA, r.position);
  if (flags & BCOLLFLAG_DEPTH) out->depth = r.depth;
}
/// Record i of a call: only the first keeps the started word it was given.
void WriteAt(const Rec& r, int flags, _TBCollision* out, int i) {
  if (i > 0) out[i].started = 0;
  Write(r, flags, out + i);
}
Rec FromRecord(const _TBCollision& c) {
  return {c.time, Load(c.point), Load(c.normal), Load(c.positionA), c.depth};
}

/// Results of sub-tests gathered in time order; those at time 0 or before are dropped.
struct Merge {
  Rec r[kMergeMax];
  int n = 0;
  int max;
  explicit Merge(int m) : max(m < kMergeMax ? m : kMergeMax) {}
  void Add(const Rec& x) {
    // Written as a negation so that a NaN time is dropped along with zero and negative ones.
    if (!(x.time > 0.0f)) return;
    int i = 0;
    while (i < n && !(r[i].time > x.time)) ++i;
    // The loop above steps past equal times, so ties stay in the order they were added. A result
    // that would land behind the last slot is later than all those kept and is discarded.
    if (i >= max) return;
    // Shifts later results up by one; when the list is full the last one falls off. With max 2 and
    // times 0.2 and 0.6 held, adding 0.4 finds i = 1, shifts nothing and overwrites 0.6.
    for (int k = (n < max ? n : max - 1); k > i; --k) r[k] = r[k - 1];
    r[i] = x;
    if (n < max) ++n;
  }
  int Emit(int flags, _TBCollision* out) const {
    for (int i = 0; i < n; ++i) WriteAt(r[i], flags, out, i);
    return n;
  }
};

float CapTime(float t) { return t > 1.0f ? 1.0f : t; }
V2 MotionAt(const float* motion, float t) { return motion ? Load(motion) * t : V2{0.0f, 0.0f}; }
V2 NewPos(V2 p, const float* motion, float angle, V2 centre, float t) {
  float q[2] = {p.x, p.y};
  const float c[2] = {centre.x, centre.y};
  // Source and destination are the same array, which works because bcNewPos loads the point before
  // it stores.
  bcNewPos(q, q, motion, angle, c, t);
  return Load(q);
}
/// Marks an overlap where a moving test starts; true when the caller asked to stop there.
bool Started(bool moving, int flags, _TBCollision* out) {
  if (!moving) return false;
  // The bit is OR-ed in, so the caller must have cleared the started word first; the pair tests do
  // that before their overlap checks. At rest nothing is marked and the overlap is reported as a
  // plain contact.
  out->started |= BCOLL_STARTED;
  return (flags & BCOLLFLAG_STOPATSTART) != 0;
}

// A crossing of a turning point's orbit with B, and the angle the point turns through to reach it.
struct Crossing {
  V2 q;
  float theta;
};

// The records of a point turning about s by the angle a, from its orbit's crossings with B: each crossing
// once per revolution within reach. make(point, time, index) writes record index.
template <class Make>
int TurnThroughCrossings(V2 p, V2 s, float a, Crossing* c, int nc, bool withinEpsilon, int max, Make make) {
  if (nc == 0) return 0;
  const V2 v = p - s;
  const float r2 = Dot(v, v);
  for (int i = 0; i < nc; ++i) {
    const V2 w = c[i].q - s;
    float theta = Acos(Dot(v, w) / r2);
    // Acos only covers 0 to pi, so a crossing on the clockwise side of v is turned into its full
    // counter-clockwise angle.
    if (v.x * w.y - v.y * w.x < 0.0f) theta = kTwoPi - theta;
    // A negative turn reaches the same crossing the other way round. One that lies pi/2
    // counter-clockwise becomes pi/2 - 2pi, so the point travels 3pi/2 to it.
    if (a < 0.0f) theta -= kTwoPi;
    c[i].theta = std::fabs(theta);
  }
  // Sorting by distance travelled lets the loop below stop at the first crossing out of reach and
  // keeps the records in time order.
  if (nc == 2 && c[1].theta < c[0].theta) {
    const Crossing t = c[0];
    c[0] = c[1];
    c[1] = t;
  }
  const float total = std::fabs(a);
  // With withinEpsilon a crossing just past the end of the turn still counts. Its time would come
  // out slightly above 1, which is why the times are capped.
  auto reach = [&](float theta, float left) { return withinEpsilon ? theta < left + bcEpsilon : theta < left; };
  int count = 0;
  // Each pass is one more revolution, with left the angle still to be turned at its start. For a
  // turn of 3pi and a crossing at pi/2, the first pass gives time 1/6 and the second (pi/2 + 2pi)
  // / 3pi = 5/6.
  for (int j = 0;; ++j) {
    const float left = total - kTwoPi * float(j);
    for (int i = 0; i < nc && reach(c[i].theta, left); ++i) {
      make(c[i].q, CapTime((c[i].theta + kTwoPi * float(j)) / total), count);
      if (++count == max) return count;
    }
    if (left < kTwoPi || !reach(c[0].theta, left - kTwoPi)) break;
  }
  return count;
}

// The signature shared by the point tests, so that SubSteps can call back the very test that
// invoked it.
template <class B>
using PointTest2D = int (*)(const _TBCollisionPoint2D*, const B*, const float*, float, const float*, int,
                            _TBCollision*, int);

// A point that both translates and turns: fifteen straight moves between the poses at k/15.
template <class B>
int SubSteps(PointTest2D<B> test, V2 p, const B* b, const float* motion, float angle, V2 s, int flags,
             _TBCollision* out, int max) {
  const float delta = angle / float(kSubSteps);
  const V2 m = Load(motion), w = p - s;
  // Each pose is computed from the starting offset, not from the previous pose, so rounding does
  // not build up over the steps.
  auto pose = [&](int k) { return s + m * (float(k) / float(kSubSteps)) + Rotate(w, float(k) * delta); };
  int count = 0;
  V2 q = pose(0);
  for (int k = 0; k < kSubSteps && count < max; ++k) {
    const V2 next = pose(k + 1);
    const float step[2] = {next.x - q.x, next.y - q.y};
    const _TBCollisionPoint2D at{q.x, q.y};
    _TBCollision hit;
    // The step is passed with a zero angle, so the test takes its straight-line branch and cannot
    // come back into SubSteps. Each step asks for one hit, its earliest, so the whole move yields
    // at most fifteen.
    if (test(&at, b, step, 0.0f, nullptr, BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL, &hit, 1)) {
      // Maps the time within step k to the whole move: a hit halfway through step 4 gives (4 +
      // 0.5) / 15 = 0.3.
      const float time = CapTime((float(k) + hit.time) / float(kSubSteps));
      const Rec r{time, Load(hit.point), Load(hit.normal), s + m * time, 0.0f};
      if (count == 0) out->started = 0;  // an overlap within the move is not one at its start
      WriteAt(r, flags, out, count);
      ++count;
    }
    q = next;
  }
  return count;
}

// The corners may come in either order and the borders count as inside. A positive grow widens the
// box on all four sides to absorb rounding.
bool InBox(V2 p, V2 a, V2 b, float grow) {
  return p.x >= std::fmin(a.x, b.x) - grow && p.x <= std::fmax(a.x, b.x) + grow &&
         p.y >= std::fmin(a.y, b.y) - grow && p.y <= std::fmax(a.y, b.y) + grow;
}

}  // namespace

// Turns p about the unmoved centre first and translates it afterwards. With p (1, 0), centre (0,
// 0), angle pi, motion (2, 0) and t 0.5, the point turns to (0, 1) and ends at (1, 1). A null
// centre or null motion leaves out its part, and t = 0 returns p exactly.
void bcNewPos(float* out, const float* p, const float* motion, float angle, const float* centre, float t) {
  V2 q = Load(p);
  if (angle != 0.0f && centre && t != 0.0f) q = Load(centre) + Rotate(q - Load(centre), angle * t);
  if (t != 0.0f && motion && (motion[0] != 0.0f || motion[1] != 0.0f)) q = q + Load(motion) * t;
  Store(out, q);
}

// Checks for contact at the start, then picks one of three ways by the kind of move: a straight
// path is tested as a segment, a pure turn as an orbit circle, and a mix of both goes through
// SubSteps. Returns the number of records written. A null start makes the point its own turning
// centre.
int bcCollidePointLine2D(const _TBCollisionPoint2D* a, const _TBCollisionLine2D* b, const float* motion,
                         float angle, const float* start, int flags, _TBCollision* out, int max) {
  const V2 p{a->x, a->y};
  const V2 s = start ? Load(start) : p;
  const bool moving = motion || angle != 0.0f;
  out->started = 0;
  const V2 p0{b->x0, b->y0}, p1{b->x1, b->y1};
  const V2 e = p1 - p0, g = p - p0;
  const float ge = Dot(g, e);
  // The difference equals minus the squared cross product of g and e, so it vanishes when p is on
  // the line. For g (2, 1) and e (4, 0) it is 64 - 5 * 16 = -16. The box check then confines p to
  // the segment itself.
  if (InBox(p, p0, p1, 0.0f) && std::fabs(ge * ge - Dot(g, g) * Dot(e, e)) <= bcSquaredEpsilon) {
    if (Started(moving, flags, out)) return 1;
    Write({0.0f, p, Normalised({-e.y, e.x}, flags), s, 0.0f}, flags, out);
    return 1;
  }
  if (!moving) return 0;

  if (angle == 0.0f) {
    const V2 m = Load(motion);
    const _TBCollisionLine2D path{p.x, p.y, p.x + m.x, p.y + m.y};
    // With no fields requested a yes or no is enough, so the time and normal need not be worked
    // out.
    if (flags == 0) return bcCollideLineLine2D(&path, b, nullptr, 0.0f, nullptr, 0, out, 1);
    _TBCollision hit;
    if (!bcCollideLineLine2D(&path, b, nullptr, 0.0f, nullptr, BCOLLFLAG_POINT, &hit, 1)) return 0;
    const V2 q = Load(hit.point);
    // Time is the share of the motion covered, measured on x unless the motion has no x part,
    // which avoids a division by zero. From x = 1 with motion 4, a hit at x = 3 gives 0.5.
    const float t = m.x != 0.0f ? (q.x - p.x) / m.x : (q.y - p.y) / m.y;
    V2 n{e.y, -e.x};
    // The normal is turned to oppose the motion, so it faces the side the point comes from.
    if (Dot(n, m) > 0.0f) n = -n;
    // q - p is the translation done so far; added to s it gives A's reference position at contact.
    Write({t, q, Normalised(n, flags), q - p + s, 0.0f}, flags, out);
    return 1;
  }
  if (motion) return SubSteps<_TBCollisionLine2D>(bcCollidePointLine2D, p, b, motion, angle, s, flags, out, max);

  // Turning only: the point runs on its orbit about s.
  const V2 v = p - s;
  if (Dot(v, v) < FLT_MIN) return 0;  // turning about itself, it does not move
  const _TBCollisionCircle2D orbit{s.x, s.y, Len(v)};
  _TBCollision hits[2];
  // Without the solid flag, a segment lying wholly within the orbit reports nothing, which is
  // right because the point's path never meets it.
  const int n = bcCollideLineCircle2D(b, &orbit, nullptr, 0.0f, nullptr, BCOLLFLAG_POINT, hits, 2);
  Crossing c[2];
  for (int i = 0; i < n; ++i) c[i].q = Load(hits[i].point);
  return TurnThroughCrossings(p, s, angle, c, n, true, max, [&](V2 q, float time, int i) {
    const V2 w = q - s;
    // The direction of travel at q: w turned a quarter counter-clockwise, and reversed by the sign
    // of the angle when the turn is clockwise.
    const V2 u = V2{-w.y, w.x} * angle;
    V2 nrm{e.y, -e.x};
    const float un = Dot(u, nrm);
    // The normal opposes the travel. Where the point only grazes the segment that sign means
    // little, so the normal is made to face the turning centre instead.
    if (un > bcEpsilon || (std::fabs(un) <= bcEpsilon && Dot(w, nrm) > 0.0f)) nrm = -nrm;
    WriteAt({time, q, Normalised(nrm, flags), s, 0.0f}, flags, out, i);
  });
}

// Follows the same three ways as the point and line test, against the rim of the circle. Without
// the solid flag only the rim counts, so a point starting inside can hit it on the way out; the
// inverted flag makes the circle a container whose outside is the solid part.
int bcCollidePointCircle2D(const _TBCollisionPoint2D* a, const _TBCollisionCircle2D* b, const float* motion,
                           float angle, const float* start, int flags, _TBCollision* out, int max) {
  const V2 p{a->x, a->y};
  const V2 s = start ? Load(start) : p;
  const bool moving = motion || angle != 0.0f;
  const bool hollow = (flags & BCOLLFLAG_INVERTED) != 0;
  out->started = 0;
  const V2 c{b->x, b->y};
  const float r = b->radius;
  const V2 d = p - c;
  const float dist = Len(d);
  if (std::fabs(dist - r) <= bcEpsilon) {
    if (Started(moving, flags, out)) return 1;
    Write({0.0f, p, Normalised(d, flags), s, 0.0f}, flags, out);
    return 1;
  }
  if ((flags & BCOLLFLAG_SOLID) && (dist < r) != hollow) {
    // Inside the solid circle or outside the container: an overlap even at rest.
    out->started |= BCOLL_STARTED;
    if (flags & BCOLLFLAG_STOPATSTART) return 1;
    // A point exactly on the centre has no direction from it, so the default normal stands in. For
    // a container the normal points inward, the way back in.
    const V2 n = Equal(p, c) ? V2{defaultNormal2D[0], defaultNormal2D[1]} : hollow ? -d : d;
    Write({0.0f, p, Normalised(n, flags), s, std::fabs(dist - r)}, flags, out);
    return 1;
  }
  if (!moving) return 0;

  if (angle == 0.0f) {
    const V2 m = Load(motion);
    const _TBCollisionLine2D path{p.x, p.y, p.x + m.x, p.y + m.y};
    _TBCollision hits[2];
    const int n = bcCollideLineCircle2D(&path, b, nullptr, 0.0f, nullptr, BCOLLFLAG_POINT, hits, 2);
    if (n == 0) return 0;
    // Distances from p along the axis the time is measured on, nearer first.
    const bool alongX = m.x != 0.0f;
    auto along = [&](const _TBCollision& h) { return alongX ? h.point[0] - p.x : h.point[1] - p.y; };
    int order[2] = {0, 1};
    // The line test lists the crossing farther along the path first, so two hits normally have to
    // be swapped into time order.
    if (n == 2 && std::fabs(along(hits[1])) < std::fabs(along(hits[0]))) order[0] = 1, order[1] = 0;
    int first = 0;
    // A nearer hit at distance zero is the starting point itself; the record worth reporting is
    // then the crossing ahead.
    if (n == 2 && along(hits[order[0]]) == 0.0f) first = 1;
    int count = 0;
    for (int k = first; k < n && count < max; ++k) {
      const V2 q = Load(hits[order[k]].point);
      const float t = CapTime(along(hits[order[k]]) / (alongX ? m.x : m.y));
      V2 nrm = q - c;
      // Opposing the motion makes the normal point outward where the point enters the circle and
      // inward where it leaves.
      if (Dot(nrm, m) > 0.0f) nrm = -nrm;
      WriteAt({t, q, Normalised(nrm, flags), s + q - p, 0.0f}, flags, out, count);
      ++count;
    }
    return count;
  }
  if (motion) return SubSteps<_TBCollisionCircle2D>(bcCollidePointCircle2D, p, b, motion, angle, s, flags, out, max);

  const V2 v = p - s;
  if (Dot(v, v) < FLT_MIN) return 0;  // turning about itself, it does not move
  const _TBCollisionCircle2D orbit{s.x, s.y, Len(v)};
  _TBCollision hits[2];
  // All contacts are requested because the orbit can cross the rim twice, and either crossing may
  // be the first one reached.
  const int n = bcCollideCircleCircle2D(&orbit, b, nullptr, 0.0f, nullptr, BCOLLFLAG_ALLCONTACTS | BCOLLFLAG_POINT,
                                        hits, 2);
  Crossing cr[2];
  for (int i = 0; i < n; ++i) cr[i].q = Load(hits[i].point);
  return TurnThroughCrossings(p, s, angle, cr, n, false, max, [&](V2 q, float time, int i) {
    const V2 w = q - s;
    const V2 u = V2{-w.y, w.x} * angle;
    V2 nrm = q - c;
    if (Dot(nrm, u) > 0.0f) nrm = -nrm;
    WriteAt({time, q, Normalised(nrm, flags), s, 0.0f}, flags, out, i);
  });
}

// At rest, the overlap test decides and the contact is then worked out from the distances of A's
// ends to B's line. For a move, two segments first touch at an end of one of them, so the four
// ends are tested as moving points and the results merged by time.
int bcCollideLineLine2D(const _TBCollisionLine2D* a, const _TBCollisionLine2D* b, const float* motion, float angle,
                        const float* start, int flags, _TBCollision* out, int max) {
  const V2 a0{a->x0, a->y0}, a1{a->x1, a->y1}, b0{b->x0, b->y0}, b1{b->x1, b->y1};
  const V2 s = start ? Load(start) : a0;
  const bool moving = motion || angle != 0.0f;
  out->started = 0;
  if (bmGeomLineLine2D(a, b)) {
    if (Started(moving, flags, out)) return 1;
    Rec r{0.0f, a0, {0.0f, 0.0f}, s, 0.0f};
    if (flags & (BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH)) {
      const V2 nb{b1.y - b0.y, b0.x - b1.x};
      const float lb = Len(nb);
      // Distance of A's start from the infinite line through B. A B of zero length has no such
      // line, so the distance is taken as 0, which leads to the collinear branch.
      const float dA = lb == 0.0f ? 0.0f : std::fabs(Dot(nb, a0 - b0)) / lb;
      const float dB = lb == 0.0f ? 0.0f : std::fabs(Dot(nb, a1 - b0)) / lb;
      if (dA < bcEpsilon && dB < bcEpsilon) {
        // Collinear: the end of B nearest A's start along the line, or A's start when it lies between them.
        const bool vertical = b1.x == b0.x;
        // Positions on the common line are compared on one axis: y when B is vertical, otherwise
        // x.
        const float k = vertical ? a0.y : a0.x, k0 = vertical ? b0.y : b0.x, k1 = vertical ? b1.y : b1.x;
        if (k < k0 && k < k1) r.point = k0 < k1 ? b0 : b1;
        else if (k > k0 && k > k1) r.point = k0 > k1 ? b0 : b1;
      } else {
        // Crossing segments have A's ends on opposite sides of B's line, so the distances split A
        // in proportion. With dA = 1 and dB = 3 the point lies a quarter of the way from a0.
        r.point = a0 + (a1 - a0) * (dA / (dA + dB));
      }
      r.normal = Normalised(nb, flags);
      // Points the normal to the side of B holding A's farther end; moving A that way by the
      // smaller distance clears the shallower end.
      if (Dot(nb, (dA > dB ? a0 : a1) - b0) < 0.0f) r.normal = -r.normal;
      r.depth = std::fmin(dA, dB);
    }
    Write(r, flags, out);
    return 1;
  }
  if (!moving) return 0;

  const float back[2] = {motion ? -motion[0] : 0.0f, motion ? -motion[1] : 0.0f};
  const float* reverse = motion ? back : nullptr;
  const float centre[2] = {s.x, s.y};
  const int subFlags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL;
  Merge merge(max);
  _TBCollision hit;
  for (V2 end : {a0, a1}) {
    const _TBCollisionPoint2D pt{end.x, end.y};
    // An end sitting on the turning centre is not moved by the turn. Passing a zero angle for it
    // lets a translation use the exact straight test rather than the fifteen sub-steps.
    if (bcCollidePointLine2D(&pt, b, motion, Equal(end, s) ? 0.0f : angle, centre, subFlags, &hit, 1)) {
      Rec r = FromRecord(hit);
      r.position = s + MotionAt(motion, r.time);
      r.depth = 0.0f;
      merge.Add(r);
    }
  }
  for (V2 end : {b0, b1}) {
    const _TBCollisionPoint2D pt{end.x, end.y};
    // Here A is held still and B's end moves the opposite way. The resulting point and normal
    // belong to A's starting pose and must be carried forward below.
    if (bcCollidePointLine2D(&pt, a, reverse, Equal(end, s) ? 0.0f : -angle, centre, subFlags, &hit, 1)) {
      Rec r = FromRecord(hit);
      r.time = CapTime(r.time);
      r.point = NewPos(r.point, motion, angle, s, r.time);
      // Turned along with A to the moment of contact, and negated because the test gave the normal
      // with the roles of A and B exchanged.
      r.normal = -Rotate(r.normal, angle * r.time);
      r.position = s + MotionAt(motion, r.time);
      r.depth = 0.0f;
      merge.Add(r);
    }
  }
  // Ends already touching at the start gave time 0 and were dropped by the merge, so only contacts
  // later in the move are returned.
  return merge.Emit(flags, out);
}

// At rest it reports up to two crossings of the segment with the rim, the one farther along the
// segment first. With the solid flag a segment wholly on the solid side also counts. A move is
// resolved from four point tests: both ends against the circle, and the centre against the segment
// shifted to each side.
int bcCollideLineCircle2D(const _TBCollisionLine2D* a, const _TBCollisionCircle2D* b, const float* motion,
                          float angle, const float* start, int flags, _TBCollision* out, int max) {
  const V2 p0{a->x0, a->y0}, p1{a->x1, a->y1};
  const V2 s = start ? Load(start) : p0;
  const bool moving = motion || angle != 0.0f;
  const bool hollow = (flags & BCOLLFLAG_INVERTED) != 0;
  out->started = 0;
  const V2 c{b->x, b->y};
  const float r = b->radius;
  const V2 e = p1 - p0;
  const V2 ue = Unit(e);
  const V2 n = Unit({p1.y - p0.y, p0.x - p1.x});
  const V2 g0 = c - p0, g1 = c - p1;
  const float l0 = Len(g0), l1 = Len(g1);
  // Signed distance from the segment's line to the circle's centre along n; its sign tells the
  // side.
  const float sigma = Dot(n, g0);
  auto depth = [&] {
    if (hollow) return std::fabs(std::fmax(l0, l1) - r);
    // Distance from the centre to the nearest place on the segment: an end when the centre lies
    // beyond it, otherwise the perpendicular distance. With radius 2 and a segment passing 0.5
    // from the centre, the depth is 1.5.
    const float delta = (l0 < l1 && Dot(e, g0) <= 0.0f)    ? l0
                        : (l0 >= l1 && Dot(e, g1) >= 0.0f) ? l1
                                                           : std::fabs(sigma);
    return std::fabs(delta - r);
  };

  // The line must come within r of the centre, neither end may stop short outside the circle, and
  // the ends may not both be inside, since such a segment never reaches the rim.
  const bool crossing = std::fabs(sigma) <= r && !(Dot(e, g0) < 0.0f && l0 > r) && !(Dot(e, g1) > 0.0f && l1 > r) &&
                        !(l0 < r && l1 < r);
  if (crossing) {
    if (Started(moving, flags, out)) return 1;
    const V2 foot = c - n * sigma;
    // Half the chord cut from the line: radius 5 and distance 3 give 4. The crossing check keeps
    // sigma within r, so the root never gets a negative value.
    const float h = std::sqrt(r * r - sigma * sigma);
    const V2 cand[2] = {foot + ue * h, foot - ue * h};
    const int nc = Equal(cand[0], cand[1]) ? 1 : 2;
    int count = 0;
    for (int i = 0; i < nc && count < max; ++i) {
      // The candidates lie on the infinite line; one beyond the segment's ends is dropped, as when
      // one end is inside the circle.
      if (!InBox(cand[i], p0, p1, bcEpsilon)) continue;
      V2 nrm = cand[i] - c;
      // The vector from the centre to a rim point already has length r, so dividing by r
      // normalises it without another root.
      if (!(flags & BCOLLFLAG_UNNORMALISED) && r >= FLT_MIN) nrm = nrm * (1.0f / r);
      if (hollow) nrm = -nrm;
      WriteAt({0.0f, cand[i], nrm, s, depth()}, flags, out, count);
      ++count;
    }
    return count;
  }
  // No crossing means the whole segment lies on one side of the rim, so checking p0 alone is
  // enough.
  if ((flags & BCOLLFLAG_SOLID) && (l0 < r) != hollow) {
    // Wholly inside the solid circle, or wholly outside the container.
    if (Started(moving, flags, out)) return 1;
    const V2 mid = (p0 + p1) * 0.5f;
    V2 nrm{defaultNormal2D[0], defaultNormal2D[1]};
    if (!Equal(mid, c)) {
      nrm = Normalised(mid - c, flags);
      if (hollow) nrm = -nrm;
    }
    Write({0.0f, mid, nrm, s, depth()}, flags, out);
    return 1;
  }
  if (!moving) return 0;

  const float centre[2] = {s.x, s.y};
  const float back[2] = {motion ? -motion[0] : 0.0f, motion ? -motion[1] : 0.0f};
  const float* reverse = motion ? back : nullptr;
  const int subFlags = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL;
  Merge merge(max);
  _TBCollision hit;
  for (V2 end : {p0, p1}) {
    const _TBCollisionPoint2D pt{end.x, end.y};
    if (bcCollidePointCircle2D(&pt, b, motion, Equal(end, s) ? 0.0f : angle, centre, subFlags, &hit, 1)) {
      Rec rec = FromRecord(hit);
      rec.position = s + MotionAt(motion, rec.time);
      rec.depth = 0.0f;
      merge.Add(rec);
    }
  }
  // The circle's centre against the segment pushed out by r on either side.
  const _TBCollisionPoint2D pc{c.x, c.y};
  for (float side : {1.0f, -1.0f}) {
    const V2 shift = n * (r * side);
    const _TBCollisionLine2D moved{p0.x + shift.x, p0.y + shift.y, p1.x + shift.x, p1.y + shift.y};
    if (bcCollidePointLine2D(&pc, &moved, reverse, -angle, centre, subFlags, &hit, 1)) {
      Rec rec = FromRecord(hit);
      // The centre hit the shifted segment; taking the shift off gives the touching point on the
      // real one. For a segment on the x axis with shift (0, -2), a hit at (1, -2) means contact
      // at (1, 0). The point is then carried along with A.
      rec.point = NewPos(rec.point - shift, motion, angle, s, rec.time);
      rec.normal = -Rotate(rec.normal, angle * rec.time);
      rec.position = s + MotionAt(motion, rec.time);
      rec.depth = 0.0f;
      merge.Add(rec);
    }
  }
  return merge.Emit(flags, out);
}

// With all contacts requested, the overlap comes from the line and circle test with the roles
// exchanged, and its records are rewritten for a moving circle. Otherwise the circle counts as a
// filled disc and gives a single contact, the nearest place on the segment. Moves are handed to
// the exchanged test with motion and angle reversed.
int bcCollideCircleLine2D(const _TBCollisionCircle2D* a, const _TBCollisionLine2D* b, const float* motion,
                          float angle, const float* start, int flags, _TBCollision* out, int max) {
  const V2 c{a->x, a->y};
  const float r = a->radius;
  const V2 s = start ? Load(start) : c;
  const bool moving = motion || angle != 0.0f;
  const bool hollow = (flags & BCOLLFLAG_INVERTED) != 0;
  out->started = 0;
  const V2 p0{b->x0, b->y0}, p1{b->x1, b->y1};
  const V2 e = p1 - p0;
  const float len = Len(e);
  const V2 ue = Unit(e);

  if (flags & BCOLLFLAG_ALLCONTACTS) {
    const int n = bcCollideLineCircle2D(b, a, nullptr, 0.0f, nullptr, flags, out, max);
    if (n > 0) {
      if (Started(moving, flags, out)) return 1;
      for (int i = 0; i < n; ++i) {
        if (flags & BCOLLFLAG_NORMAL) {
          V2 nrm;
          // The normal leads from the segment to the circle's centre: from an end when the centre
          // lies beyond it, otherwise at right angles to the segment on the centre's side.
          if (Dot(e, c - p0) < 0.0f) nrm = c - p0;
          else if (Dot(e, c - p1) > 0.0f) nrm = c - p1;
          else {
            nrm = {e.y, -e.x};
            if (Dot(nrm, c - p0) < 0.0f) nrm = -nrm;
          }
          if (hollow) nrm = -nrm;
          Store(out[i].normal, Normalised(nrm, flags));
        }
        if (flags & BCOLLFLAG_POSITION) Store(out[i].positionA, s);
        if (flags & BCOLLFLAG_TIME) out[i].time = 0.0f;
      }
      return n;
    }
  } else {
    const V2 u{ue.y, -ue.x};
    const V2 g0 = c - p0;
    // phi is the centre's signed distance from the line, tau its position along the segment
    // measured from p0.
    const float phi = Dot(u, g0), tau = Dot(ue, g0);
    // A quick box around the segment; its corners still need the distance check below. With radius
    // 1, a centre 0.9 past an end and 0.9 off the line passes here but is about 1.27 from the end,
    // so it does not touch.
    if (std::fabs(phi) <= r && tau >= -r && tau <= len + r) {
      bool touch = true;
      Rec rec{0.0f, {0.0f, 0.0f}, {0.0f, 0.0f}, s, 0.0f};
      if (tau < 0.0f || tau > len) {
        const V2 end = tau < 0.0f ? p0 : p1;
        const V2 g = c - end;
        const float delta = Len(g);
        touch = delta <= r;
        // A centre on the end itself has no direction from it.
        rec.normal = delta < FLT_MIN ? V2{defaultNormal2D[0], defaultNormal2D[1]} : g * (1.0f / delta);
        if (hollow) rec.normal = -rec.normal;
        rec.point = end;
        rec.depth = r - delta;
      } else {
        // u is turned towards the side the centre is on, and the other way for a container.
        rec.normal = (phi < 0.0f) != hollow ? -u : u;
        rec.point = c - u * phi;
        rec.depth = r - std::fabs(phi);
      }
      if (touch) {
        if (Started(moving, flags, out)) return 1;
        Write(rec, flags, out);
        return 1;
      }
    }
  }
  if (!moving) return 0;

  // The segment moving the other way against the circle at rest, carried back with A.
  const float back[2] = {motion ? -motion[0] : 0.0f, motion ? -motion[1] : 0.0f};
  const float centre[2] = {s.x, s.y};
  _TBCollision local[kMergeMax];
  // Hits go to a local buffer because they are still expressed in A's starting pose; the loop
  // below carries them forward before anything reaches the caller.
  const int n = bcCollideLineCircle2D(b, a, motion ? back : nullptr, -angle, centre,
                                      BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL, local,
                                      max < kMergeMax ? max : kMergeMax);
  if (n > 0 && (local[0].started & BCOLL_STARTED) && Started(moving, flags, out)) return 1;
  for (int i = 0; i < n; ++i) {
    Rec rec = FromRecord(local[i]);
    rec.point = NewPos(rec.point, motion, angle, s, rec.time);
    rec.normal = -Rotate(rec.normal, angle * rec.time);
    rec.position = s + MotionAt(motion, rec.time);
    rec.depth = 0.0f;
    WriteAt(rec, flags, out, i);
  }
  return n;
}

// Compares the distance of the centres with the radii to find the overlap. For a move the problem
// is reduced to A's centre as a point against one circle about B's centre, and the contact points
// are then shifted by A's radius.
int bcCollideCircleCircle2D(const _TBCollisionCircle2D* a, const _TBCollisionCircle2D* b, const float* motion,
                            float angle, const float* start, int flags, _TBCollision* out, int max) {
  const V2 ca{a->x, a->y}, cb{b->x, b->y};
  const float ra = a->radius, rb = b->radius;
  const V2 s = start ? Load(start) : ca;
  const bool moving = motion || angle != 0.0f;
  const bool hollow = (flags & BCOLLFLAG_INVERTED) != 0;
  out->started = 0;
  const V2 d = ca - cb;
  const float dist = Len(d);
  const V2 ud = Unit(d);
  const V2 fallback{defaultNormal2D[0], defaultNormal2D[1]};

  // The rims meet only when the distance lies between the difference and the sum of the radii.
  // Nearer than that one circle is inside the other, farther and they are apart.
  if (std::fabs(ra - rb) <= dist && dist <= ra + rb) {
    if (Started(moving, flags, out)) return 1;
    if (!(flags & BCOLLFLAG_ALLCONTACTS)) {
      const V2 point = hollow && ra > rb ? cb - ud * rb : cb + ud * rb;
      // For radii 2 and 3 at distance 4 the depth is 1, the push that separates the circles. For a
      // container it is 4 - 1 = 3, the push that brings the smaller one fully inside.
      const float depth = hollow ? dist - std::fabs(rb - ra) : ra + rb - dist;
      const V2 nrm = dist == 0.0f ? fallback : Normalised(hollow ? -d : d, flags);
      Write({0.0f, point, nrm, s, depth}, flags, out);
      return 1;
    }
    const int slots = max >= 2 ? 2 : 1;
    for (int i = 0; i < slots; ++i) {
      if (i > 0) out[i].started = 0;
      if (flags & BCOLLFLAG_TIME) out[i].time = 0.0f;
      if (flags & BCOLLFLAG_POSITION) Store(out[i].positionA, s);
    }
    // Rims that touch at one point.
    auto single = [&](V2 point, V2 nrm) {
      if (flags & BCOLLFLAG_POINT) Store(out->point, point);
      if (flags & BCOLLFLAG_NORMAL) Store(out->normal, Normalised(nrm, flags));
      if (flags & BCOLLFLAG_DEPTH) out->depth = ra + rb - dist;
      return 1;
    };
    // Touching circles are settled before the general case: same centre and radius, outside
    // contact, A inside B, then B inside A. This also keeps a zero distance out of the divisions
    // below.
    if (dist == 0.0f) return single(ca, fallback);
    if (dist == ra + rb) return single(cb + d * (rb / dist), d);
    if (dist == rb - ra) return single(cb + d * (rb / dist), -d);
    if (dist == ra - rb) return single(cb - d * (rb / dist), -d);
    float beta = Acos(d.y / dist);
    // beta runs counter-clockwise from the positive y axis to A's centre as seen from B. For d (1,
    // 0), Acos gives pi/2 and this makes it 3pi/2, which the sine and cosine below turn back into
    // (1, 0).
    if (d.x > 0.0f) beta = kTwoPi - beta;
    // The cosine rule gives the angle at B's centre between A's centre and a crossing. Radii 3 and
    // 4 at distance 5 give a cosine of 32 / 40 = 0.8. The two crossings lie this far on either
    // side of beta.
    const float alpha = Acos((rb * rb + dist * dist - ra * ra) / (2.0f * rb * dist));
    const V2 nrm = dist < rb ? -(d * (1.0f / dist)) : d * (1.0f / dist);
    for (int i = 0; i < slots; ++i) {
      const float phi = i == 0 ? beta + alpha : beta - alpha;
      if (flags & BCOLLFLAG_POINT) Store(out[i].point, cb + V2{-std::sin(phi), std::cos(phi)} * rb);
      if (flags & BCOLLFLAG_CROSSINGANGLE) out[i].angle = phi;
      if (flags & BCOLLFLAG_NORMAL) Store(out[i].normal, nrm);
      if (flags & BCOLLFLAG_DEPTH) out[i].depth = ra + rb - dist;
    }
    return slots;
  }
  if (flags & BCOLLFLAG_SOLID) {
    // The rims do not meet here, so the overlap left is one circle lying wholly within the other,
    // or for a container A lying wholly outside B.
    const bool overlap = hollow ? dist > ra + rb : (dist < rb - ra || dist < ra - rb);
    if (overlap) {
      if (Started(moving, flags, out)) return 1;
      const float depth = hollow ? dist - std::fabs(rb - ra) : ra + rb - dist;
      const V2 nrm = dist == 0.0f ? fallback : Normalised(hollow ? -d : d, flags);
      Write({0.0f, ca, nrm, s, depth}, flags, out);
      return 1;
    }
  }
  if (!moving) return 0;

  // A's centre as a point against B grown (or, for a container, shrunk) by A's radius.
  const _TBCollisionPoint2D centre{ca.x, ca.y};
  const float sv[2] = {s.x, s.y};
  if (!hollow) {
    const _TBCollisionCircle2D grown{cb.x, cb.y, ra + rb};
    // The normal is always requested, even if the caller did not ask for it, because the contact
    // point below is derived from it.
    const int n = bcCollidePointCircle2D(&centre, &grown, motion, angle, sv, flags | BCOLLFLAG_NORMAL, out, max);
    if (flags & BCOLLFLAG_POINT)
      for (int i = 0; i < n; ++i) {
        V2 step = Unit(Load(out[i].normal)) * ra;
        // The normal opposes the motion and may face either way, so the step is turned towards B.
        // With radii 1 and 2 and A's centre at (3, 0), the contact becomes (2, 0), on B's rim.
        if (Dot(step, cb - Load(out[i].point)) < 0.0f) step = -step;
        Store(out[i].point, Load(out[i].point) + step);
      }
    return n;
  }
  // The circle A's centre can travel in while the smaller circle stays within the larger; its
  // radius is the difference of the two.
  const _TBCollisionCircle2D inner{cb.x, cb.y, ra < rb ? rb - ra : ra - rb};
  _TBCollision local[kMergeMax];
  const int n = bcCollidePointCircle2D(&centre, &inner, motion, angle, sv, flags | BCOLLFLAG_NORMAL, local,
                                       max < kMergeMax ? max : kMergeMax);
  if (n > 0 && (local[0].started & BCOLL_STARTED)) {
    *out = local[0];
    return 1;
  }
  Merge merge(max);
  for (int i = 0; i < n; ++i) {
    Rec rec = FromRecord(local[i]);
    const V2 un = Unit(rec.normal);
    // For a smaller A, the contact lies one radius of A beyond its centre, away from B's centre
    // whichever way the normal faces.
    if (ra < rb) rec.point = rec.point + (Dot(un, rec.point - cb) >= 0.0f ? un : -un) * ra;
    else rec.point = rec.point - un * ra;
    merge.Add(rec);
  }
  return merge.Emit(flags, out);
}

// 2-D body geometry.

namespace {

constexpr unsigned short kPhysicsTag = 0x2009;

void* Allocate(size_t size) { return bkHeapAlloc(static_cast<unsigned int>(size), "File", 0, kPhysicsTag); }

// Calls f(member, index) for each member of a compound's ring, in ring order.
template <class F>
void ForEachMember(_TBCollisionGeometry2D* compound, F f) {
  _TBCollisionGeometry2D* head = compound->link;
  if (!head) return;
  int i = 0;
  _TBCollisionGeometry2D* m = head;
  do {
    f(m, i++);
    m = m->link;
  } while (m && m != head);
}

// Header and points share one block, with the points directly behind the header. A negative count
// is treated as zero. The coordinates are not filled in here.
template <class List>
List* AllocateList(const List* local) {
  const int count = local->count > 0 ? local->count : 0;
  List* w = static_cast<List*>(Allocate(sizeof(List) + sizeof(float[2]) * size_t(count)));
  w->count = count;
  w->points = reinterpret_cast<float(*)[2]>(w + 1);
  return w;
}

template <class List, class Place>
void PlaceList(const List* local, List* world, Place place) {
  // The world block was sized for the count at its creation. Taking the smaller count keeps the
  // writes inside it if the local list has since grown.
  const int n = local->count < world->count ? local->count : world->count;
  for (int i = 0; i < n; ++i) place(local->points[i], world->points[i]);
}

}  // namespace

// Allocates the world copy and fills in only what placing does not change, such as radii and list
// counts. Coordinates stay unset until bBody2DSetWorldCollisionGeometry runs. An unhandled type
// yields a null shape, which the other two functions skip.
_UBGeometry2DType bBody2DCreateWorldCollisionGeometry(_TBCollisionGeometry2D* geometry) {
  _UBGeometry2DType world{nullptr};
  switch (geometry->type) {
    case BGEOM2D_POINT:
      world.shape = Allocate(sizeof(_TBCollisionPoint2D));
      break;
    case BGEOM2D_LINE:
      world.shape = Allocate(sizeof(_TBCollisionLine2D));
      break;
    case BGEOM2D_CIRCLE: {
      auto* c = static_cast<_TBCollisionCircle2D*>(Allocate(sizeof(_TBCollisionCircle2D)));
      c->radius = static_cast<const _TBCollisionCircle2D*>(geometry->data)->radius;
      world.shape = c;
      break;
    }
    case BGEOM2D_POINTLIST:
      world.shape = AllocateList(static_cast<const _TBCollisionPointList2D*>(geometry->data));
      break;
    case BGEOM2D_RADIUSLIST: {
      const auto* local = static_cast<const _TBCollisionRadiusPointList2D*>(geometry->data);
      _TBCollisionRadiusPointList2D* w = AllocateList(local);
      w->radius = local->radius;
      w->more[0] = local->more[0];
      w->more[1] = local->more[1];
      world.shape = w;
      break;
    }
    case BGEOM2D_COMPOUND: {
      int count = 0;
      ForEachMember(geometry, [&](_TBCollisionGeometry2D*, int) { ++count; });
      // An empty compound still gets room for one entry, so the request is never for zero bytes.
      auto* members = static_cast<_UBGeometry2DType*>(Allocate(sizeof(_UBGeometry2DType) * size_t(count ? count : 1)));
      ForEachMember(geometry, [&](_TBCollisionGeometry2D* m, int i) {
        members[i] = bBody2DCreateWorldCollisionGeometry(m);
      });
      world.members = members;
      break;
    }
    default:
      break;
  }
  return world;
}

// Refreshes the radii and the extra list values of an existing world copy from the local geometry,
// without allocating or moving anything. List counts are left alone because they describe the size
// of the allocated block.
void bBody2DInitWorldCollisionGeometry(_TBCollisionGeometry2D* geometry, _UBGeometry2DType world) {
  if (!world.shape) return;
  switch (geometry->type) {
    case BGEOM2D_CIRCLE:
      static_cast<_TBCollisionCircle2D*>(world.shape)->radius =
          static_cast<const _TBCollisionCircle2D*>(geometry->data)->radius;
      break;
    case BGEOM2D_RADIUSLIST: {
      const auto* local = static_cast<const _TBCollisionRadiusPointList2D*>(geometry->data);
      auto* w = static_cast<_TBCollisionRadiusPointList2D*>(world.shape);
      w->more[0] = local->more[0];
      w->more[1] = local->more[1];
      w->radius = local->radius;
      break;
    }
    case BGEOM2D_COMPOUND:
      // Relies on the ring having the same members in the same order as when the world copy was
      // created, since the index is the only pairing.
      ForEachMember(geometry, [&](_TBCollisionGeometry2D* m, int i) {
        bBody2DInitWorldCollisionGeometry(m, world.members[i]);
      });
      break;
    default:
      break;
  }
}

// Writes each local point to the world copy as turn(local + shift) + position, where the shift is
// the placement difference p - q plus the optional offset. A null position means the origin. The
// local geometry is only read, so repeated calls do not accumulate error.
void bBody2DSetWorldCollisionGeometry(_TBBody2D* body, _TBCollisionGeometry2D* geometry, _UBGeometry2DType world,
                                      const float* position, float angle, const float* offset) {
  if (!world.shape) return;
  V2 o{0.0f, 0.0f};
  if (body && body->placement) {
    const V2 p = Load(body->placement->p), q = Load(body->placement->q);
    if (!Equal(p, q)) o = p - q;
  }
  if (offset) o = o + Load(offset);
  const V2 at = position ? Load(position) : V2{0.0f, 0.0f};
  auto place = [&](const float* local, float* out) {
    // The shift is added before the turn, so it rotates with the body. Local (1, 0) with shift (1,
    // 0), a quarter turn and position (0, 3) becomes (2, 0), then (0, 2), then (0, 5).
    const V2 x = Load(local) + o;
    Store(out, (angle == 0.0f ? x : Rotate(x, angle)) + at);
  };
  switch (geometry->type) {
    case BGEOM2D_POINT:
    case BGEOM2D_CIRCLE:
    case BGEOM2D_FIRSTPOINT:
      // These shapes are handled as a leading x, y pair, so only those two floats are written and
      // a circle keeps the radius set earlier.
      place(static_cast<const float*>(geometry->data), static_cast<float*>(world.shape));
      break;
    case BGEOM2D_LINE: {
      const auto* local = static_cast<const _TBCollisionLine2D*>(geometry->data);
      auto* w = static_cast<_TBCollisionLine2D*>(world.shape);
      place(&local->x0, &w->x0);
      place(&local->x1, &w->x1);
      break;
    }
    case BGEOM2D_POINTLIST:
      PlaceList(static_cast<const _TBCollisionPointList2D*>(geometry->data),
                static_cast<_TBCollisionPointList2D*>(world.shape), place);
      break;
    case BGEOM2D_RADIUSLIST:
      PlaceList(static_cast<const _TBCollisionRadiusPointList2D*>(geometry->data),
                static_cast<_TBCollisionRadiusPointList2D*>(world.shape), place);
      break;
    case BGEOM2D_COMPOUND: {
      // For a compound the data is an array of offsets, one for each member in ring order; it must
      // hold at least as many entries as the ring has members.
      const auto* offsets = static_cast<const float(*)[2]>(geometry->data);
      ForEachMember(geometry, [&](_TBCollisionGeometry2D* m, int i) {
        bBody2DSetWorldCollisionGeometry(body, m, world.members[i], position, angle, offsets[i]);
      });
      break;
    }
    default:
      break;
  }
}
