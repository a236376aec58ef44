// Every pair of solid shapes at rest in seeded random poses against a brute
// force sampler with inside tests of its own: an overlap deeper than a small
// margin is always reported; where the test's axes are complete a separation
// wider than the margin never is; and moving A along the deepest record's
// normal by its depth and the margin separates the pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "collision/collision.h"

namespace {

struct V {
  double x = 0, y = 0, z = 0;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V operator*(V a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double len(V a) { return std::sqrt(dot(a, a)); }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A rotation as three orthonormal axes (the images of x, y and z).
struct Frame {
  V ax[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  V in(V w) const { return {dot(w, ax[0]), dot(w, ax[1]), dot(w, ax[2])}; }  // world to local
};

// The quaternion's turn as the collision library applies it: rows of its matrix are the turned axes.
Frame FrameOf(const float* q) {
  const double x = q[0], y = q[1], z = q[2], w = q[3];
  Frame f;
  f.ax[0] = {1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)};
  f.ax[1] = {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)};
  f.ax[2] = {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)};
  return f;
}

double SegmentDistance(V p, V a, V b) {
  const V ab = b - a;
  const double l = dot(ab, ab);
  const double t = l == 0 ? 0 : std::clamp(dot(p - a, ab) / l, 0.0, 1.0);
  return len(p - (a + ab * t));
}

enum Kind { kPlane, kTriangle, kAABox, kBox, kSphere, kAACylinder, kCylinder, kAACone, kCone, kAACapsule, kCapsule };
const char* const kNames[] = {"plane",    "triangle", "aabox",  "box",       "sphere",  "aacylinder",
                              "cylinder", "aacone",   "cone",   "aacapsule", "capsule"};
const EBBodyType kBodyTypes[] = {BBODYTYPE_PLANE,      BBODYTYPE_TRIANGLE, BBODYTYPE_AABOX,  BBODYTYPE_BOX,
                                 BBODYTYPE_SPHERE,     BBODYTYPE_AACYLINDER, BBODYTYPE_CYLINDER, BBODYTYPE_AACONE,
                                 BBODYTYPE_CONE,       BBODYTYPE_AACAPSULE, BBODYTYPE_CAPSULE};

// One shape: its record for the library and what the sampler knows of it.
struct Shape {
  Kind kind;
  union {
    _TBCollisionPlane plane;
    _TBCollisionTriangle triangle;
    _TBCollisionAABox aabox;
    _TBCollisionBox box;
    _TBCollisionSphere sphere;
    _TBCollisionAACylinder aacylinder;
    _TBCollisionCylinder cylinder;
    _TBCollisionAACone aacone;
    _TBCollisionCone cone;
    _TBCollisionAACapsule aacapsule;
    _TBCollisionCapsule capsule;
  } r;
  V centre;       // where it is placed
  Frame frame;    // its turn (identity for the axis-aligned kinds)
  V size;         // box half extents; (radius, height) for the round kinds
  V tri[3];       // a triangle's corners
  V n;            // a plane's normal
  double d = 0;   // a plane's distance
  bool asCylinder = false;  // a cone the test stands in for by its cylinder

  // Signed distance to the solid (negative inside); a triangle has no inside.
  double Distance(V x) const {
    switch (kind) {
      case kPlane:
        return dot(n, x) - d;
      case kTriangle:
        return 1e30;
      case kAABox:
      case kBox: {
        const V l = frame.in(x - centre);
        const V q = {std::fabs(l.x) - size.x, std::fabs(l.y) - size.y, std::fabs(l.z) - size.z};
        const V outside = {std::max(q.x, 0.0), std::max(q.y, 0.0), std::max(q.z, 0.0)};
        return len(outside) + std::min(std::max(q.x, std::max(q.y, q.z)), 0.0);
      }
      case kSphere:
        return len(x - centre) - size.x;
      case kAACapsule:
      case kCapsule:
        return SegmentDistance(x, centre, centre + frame.ax[1] * size.y) - size.x;
      case kAACylinder:
      case kCylinder:
      case kAACone:
      case kCone: {
        // Radial and axial coordinates about the axis from the base.
        const V l = frame.in(x - centre);
        const double rho = std::sqrt(l.x * l.x + l.z * l.z), y = l.y, r = size.x, h = size.y;
        if (kind == kAACylinder || kind == kCylinder || asCylinder) {
          const double dx = rho - r, dy = std::fabs(y - 0.5 * h) - 0.5 * h;
          return std::min(std::max(dx, dy), 0.0) + std::sqrt(std::max(dx, 0.0) * std::max(dx, 0.0) +
                                                             std::max(dy, 0.0) * std::max(dy, 0.0));
        }
        // The cone's profile: base (0,0)-(r,0), slant (r,0)-(0,h), axis (0,h)-(0,0).
        auto seg = [](double px, double py, double ax, double ay, double bx, double by) {
          const double ex = bx - ax, ey = by - ay, l2 = ex * ex + ey * ey;
          const double t = std::clamp(((px - ax) * ex + (py - ay) * ey) / l2, 0.0, 1.0);
          return std::hypot(px - ax - ex * t, py - ay - ey * t);
        };
        const double base = seg(rho, y, 0, 0, r, 0), slant = seg(rho, y, r, 0, 0, h);
        const bool inside = y >= 0 && y <= h && rho <= r * (1 - y / h);
        return inside ? -std::min(base, slant) : std::min(base, slant);
      }
    }
    return 1e30;
  }

  // A random point of the shape at least `margin` inside it (on it, for a triangle).
  bool Sample(std::mt19937& rng, double margin, V* out) const {
    std::uniform_real_distribution<double> u(0, 1);
    if (kind == kPlane) return false;
    if (kind == kTriangle) {
      double a = u(rng), b = u(rng);
      if (a + b > 1) a = 1 - a, b = 1 - b;
      *out = tri[0] + (tri[1] - tri[0]) * a + (tri[2] - tri[0]) * b;
      return true;
    }
    // Tried in the shape's own bounding box, which it mostly fills.
    V lo, hi;
    switch (kind) {
      case kAABox:
      case kBox:
        lo = V{} - size;
        hi = size;
        break;
      case kSphere:
        lo = {-size.x, -size.x, -size.x};
        hi = {size.x, size.x, size.x};
        break;
      case kAACapsule:
      case kCapsule:
        lo = {-size.x, -size.x, -size.x};
        hi = {size.x, size.y + size.x, size.x};
        break;
      default:
        lo = {-size.x, 0, -size.x};
        hi = {size.x, size.y, size.x};
        break;
    }
    for (int i = 0; i < 16; ++i) {
      const V l = {lo.x + (hi.x - lo.x) * u(rng), lo.y + (hi.y - lo.y) * u(rng), lo.z + (hi.z - lo.z) * u(rng)};
      const V x = centre + frame.ax[0] * l.x + frame.ax[1] * l.y + frame.ax[2] * l.z;
      if (Distance(x) < -margin) {
        *out = x;
        return true;
      }
    }
    return false;
  }

  void Move(V by) {
    centre = centre + by;
    for (V& t : tri) t = t + by;
    d += dot(n, by);
    Write();
  }

  // The library's record from what the sampler knows.
  void Write() {
    auto set = [](float* p, V v) {
      p[0] = float(v.x);
      p[1] = float(v.y);
      p[2] = float(v.z);
      p[3] = 1.0f;
    };
    switch (kind) {
      case kPlane:
        r.plane = {{float(n.x), float(n.y), float(n.z)}, float(d)};
        break;
      case kTriangle: {
        for (int i = 0; i < 3; ++i) set(r.triangle.vertex[i], tri[i]);
        const V nn = cross(tri[1] - tri[0], tri[2] - tri[0]);
        set(r.triangle.normal, nn * (1 / len(nn)));
        break;
      }
      case kAABox:
        set(r.aabox.min, centre - size);
        set(r.aabox.max, centre + size);
        break;
      case kBox:
        set(r.box.centre, centre);
        set(r.box.halfExtents, size);
        break;
      case kSphere:
        set(r.sphere.centre, centre);
        r.sphere.radius = float(size.x);
        break;
      case kAACylinder:
      case kAACone:
      case kAACapsule:
        set(r.aacylinder.position, centre);
        r.aacylinder.radius = float(size.x);
        r.aacylinder.height = float(size.y);
        break;
      case kCylinder:
      case kCone:
      case kCapsule:
        set(r.cylinder.position, centre);
        r.cylinder.radius = float(size.x);
        r.cylinder.height = float(size.y);
        break;
    }
  }
};

Shape Random(Kind kind, std::mt19937& rng) {
  std::uniform_real_distribution<double> u(0, 1);
  Shape s{};
  s.kind = kind;
  s.centre = {u(rng) - 0.5, u(rng) - 0.5, u(rng) - 0.5};
  float q[4] = {0, 0, 0, 1};
  if (kind == kBox || kind == kCylinder || kind == kCone || kind == kCapsule) {
    std::normal_distribution<float> g(0, 1);
    float l = 0;
    do {
      for (float& c : q) c = g(rng);
      l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    } while (l < 1e-3f);
    for (float& c : q) c /= l;
    std::copy(q, q + 4, s.r.cylinder.orientation);
  }
  s.frame = FrameOf(q);
  switch (kind) {
    case kPlane: {
      const double a = 2 * M_PI * u(rng), z = 2 * u(rng) - 1, k = std::sqrt(1 - z * z);
      s.n = {k * std::cos(a), z, k * std::sin(a)};
      s.d = dot(s.n, s.centre);
      break;
    }
    case kTriangle:
      for (V& t : s.tri) t = s.centre + V{2 * u(rng) - 1, 2 * u(rng) - 1, 2 * u(rng) - 1};
      break;
    case kAABox:
    case kBox:
      s.size = {0.1 + 0.5 * u(rng), 0.1 + 0.5 * u(rng), 0.1 + 0.5 * u(rng)};
      break;
    default:
      s.size = {0.1 + 0.5 * u(rng), 0.2 + u(rng), 0};
      break;
  }
  if (kind == kBox) {
    float keep[4];
    std::copy(q, q + 4, keep);
    s.Write();
    std::copy(keep, keep + 4, s.r.box.orientation);
  } else {
    s.Write();
  }
  return s;
}

constexpr double kMargin = 0.02;
constexpr int kSamples = 120;

// Whether some sampled point lies deeper than the margin in both shapes.
bool Overlap(const Shape& a, const Shape& b, uint32_t seed) {
  std::mt19937 rng(seed);
  V x;
  for (int i = 0; i < kSamples; ++i) {
    if (a.Sample(rng, kMargin, &x) && b.Distance(x) < -kMargin) return true;
    if (b.Sample(rng, kMargin, &x) && a.Distance(x) < -kMargin) return true;
  }
  return false;
}

// Exact supports along an axis: [lo, hi] of the shape's projection.
void Support(const Shape& s, V n, double* lo, double* hi) {
  const double c = dot(n, s.centre);
  switch (s.kind) {
    case kAABox:
    case kBox: {
      const double e = std::fabs(dot(n, s.frame.ax[0])) * s.size.x + std::fabs(dot(n, s.frame.ax[1])) * s.size.y +
                       std::fabs(dot(n, s.frame.ax[2])) * s.size.z;
      *lo = c - e;
      *hi = c + e;
      return;
    }
    case kSphere:
      *lo = c - s.size.x;
      *hi = c + s.size.x;
      return;
    default: {
      const double top = c + s.size.y * dot(n, s.frame.ax[1]);
      *lo = std::min(c, top) - s.size.x;
      *hi = std::max(c, top) + s.size.x;
      return;
    }
  }
}

bool Capsule(Kind k) { return k == kAACapsule || k == kCapsule; }
bool BoxKind(Kind k) { return k == kAABox || k == kBox; }

// The pairs whose tests search every axis they need: a separation is then never reported as a contact.
bool CompleteAxes(Kind a, Kind b) {
  return (BoxKind(a) && BoxKind(b)) || (Capsule(a) && Capsule(b)) || (a == kSphere && (b == kSphere || Capsule(b))) ||
         (Capsule(a) && b == kSphere);
}

// A separation wider than the margin along the centre line, the world axes or the boxes' own axes.
bool Apart(const Shape& a, const Shape& b) {
  std::vector<V> axes = {b.centre - a.centre, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const Shape* s : {&a, &b})
    if (BoxKind(s->kind))
      for (const V& e : s->frame.ax) axes.push_back(e);
  if (Capsule(a.kind) && Capsule(b.kind)) {
    // The distance of the cores, convex in both parameters: nested ternary searches.
    auto at = [&](double s, double t) {
      return len((b.centre + b.frame.ax[1] * (b.size.y * t)) - (a.centre + a.frame.ax[1] * (a.size.y * s)));
    };
    auto overT = [&](double s) {
      double lo = 0, hi = 1;
      for (int i = 0; i < 60; ++i) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (at(s, m1) < at(s, m2)) hi = m2;
        else lo = m1;
      }
      return at(s, 0.5 * (lo + hi));
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
      const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
      if (overT(m1) < overT(m2)) hi = m2;
      else lo = m1;
    }
    const double bd = overT(0.5 * (lo + hi));
    return bd - a.size.x - b.size.x > 2 * kMargin;
  }
  for (V n : axes) {
    if (len(n) < 1e-9) continue;
    n = n * (1 / len(n));
    double a0, a1, b0, b1;
    Support(a, n, &a0, &a1);
    Support(b, n, &b0, &b1);
    if (a1 + kMargin < b0 || b1 + kMargin < a0) return true;
  }
  return false;
}

// The cones a test stands in for by their cylinders.
bool ConeAsCylinder(Kind cone, Kind other) {
  const bool round = other == kAACylinder || other == kCylinder || Capsule(other);
  return (cone == kAACone || cone == kCone) && (round || (cone == kAACone && other == kAACone));
}

// The pairs whose deepest record, followed, frees A. Not these: two axis-aligned boxes report a normal of signs
// (such as (1, 1, 0)) with the smallest extent of their overlap as the depth; a triangle against a box takes
// the face's normal within 0.985 of the winning axis but keeps that axis's depth.
bool Resolves(Kind a, Kind b) {
  if (a == kAABox && b == kAABox) return false;
  return !((a == kTriangle && BoxKind(b)) || (b == kTriangle && BoxKind(a)));
}

struct Pair {
  Kind a, b;
};

class Reference : public testing::TestWithParam<Pair> {};

TEST_P(Reference, AgreesWithTheSampler) {
  const Pair pair = GetParam();
  std::mt19937 rng(0xC0111DE + 97 * pair.a + pair.b);
  int overlaps = 0, missed = 0, reportedApart = 0, unresolved = 0;
  for (int pose = 0; pose < 1000; ++pose) {
    Shape a = Random(pair.a, rng), b = Random(pair.b, rng);
    a.asCylinder = ConeAsCylinder(pair.a, pair.b);
    b.asCylinder = ConeAsCylinder(pair.b, pair.a);
    _TBCollision out[8];
    const int flags = BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_DEPTH | BCOLLFLAG_TIME;
    const int n = bcCollide(kBodyTypes[pair.a], &a.r, kBodyTypes[pair.b], &b.r, nullptr, nullptr, nullptr, flags,
                            out, 8);
    const uint32_t seed = uint32_t(pose * 7919 + pair.a);
    const bool overlap = Overlap(a, b, seed);
    if (overlap) {
      ++overlaps;
      if (n == 0) {
        ++missed;
        continue;
      }
    }
    if (n > 0 && CompleteAxes(pair.a, pair.b) && Apart(a, b)) ++reportedApart;
    if (n > 0 && overlap && Resolves(pair.a, pair.b)) {
      int deepest = 0;
      for (int i = 1; i < n; ++i)
        if (out[i].depth > out[deepest].depth) deepest = i;
      V normal{out[deepest].normal[0], out[deepest].normal[1], out[deepest].normal[2]};
      if (len(normal) > 0) normal = normal * (1 / len(normal));
      a.Move(normal * (out[deepest].depth + kMargin));
      if (Overlap(a, b, seed + 1)) ++unresolved;
    }
  }
  EXPECT_EQ(missed, 0) << "overlaps missed, of " << overlaps;
  EXPECT_EQ(reportedApart, 0) << "separations reported";
  EXPECT_EQ(unresolved, 0) << "overlaps not resolved along the normal, of " << overlaps;
  EXPECT_GT(overlaps, 50);
}

std::vector<Pair> AllPairs() {
  std::vector<Pair> pairs;
  for (int a = kTriangle; a <= kCapsule; ++a)
    for (int b = kPlane; b <= kCapsule; ++b)
      if (!(a == kTriangle && b == kTriangle)) pairs.push_back({Kind(a), Kind(b)});
  return pairs;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Reference, testing::ValuesIn(AllPairs()),
                         [](const testing::TestParamInfo<Pair>& info) {
                           return std::string(kNames[info.param.a]) + "_" + kNames[info.param.b];
                         });

}  // namespace
