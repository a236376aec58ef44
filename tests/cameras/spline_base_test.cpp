// Where on a game spline a point is nearest: the bounds test that rejects a
// far point before any segment, the exact answer on a linear segment, the
// refinement on Bezier segments folded at a closed spline's start, the point
// at a curve parameter, the horizontal-only search, and a Bezier segment whose
// chord has no length.
#include <cmath>

#include "tests/cameras/spline_fixture.h"

namespace {
using namespace splines;

constexpr float kUnset = 7.0f;

// A square of straight Bezier segments (controls a third and two thirds along each side), 100 a side, closed
// back to knot 0 or open after three sides.
tools::WorldSplineRecord square(bool closed) {
  const std::vector<Knot> k = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
  std::vector<Segment> s;
  for (int i = 0; i < (closed ? 4 : 3); ++i) {
    const Knot a = k[size_t(i)], b = k[size_t((i + 1) % 4)];
    Segment seg{i, (i + 1) % 4, true};
    seg.control1 = {a.x + (b.x - a.x) / 3, 0, a.z + (b.z - a.z) / 3};
    seg.control2 = {a.x + 2 * (b.x - a.x) / 3, 0, a.z + 2 * (b.z - a.z) / 3};
    s.push_back(seg);
  }
  return splineRecord(k, s);
}

struct SplineBase : SplineWorldTest {};

TEST_F(SplineBase, WithoutSegmentsNothingIsNearest) {
  tools::WorldSplineRecord r = straight({0.0f});
  loadSplines({managerNode("Empty", r)});
  CSplineManager* m = manager("Empty");
  float out[4] = {kUnset, kUnset, kUnset, kUnset};
  const float p[4] = {0, 0, 0, 1};
  EXPECT_EQ(m->GetClosestPoint(out, p, 0, nullptr, FP_RESOLUTION_LOW, -1.0f), -1.0f);
  EXPECT_EQ(m->closed, 0);
}

// The bounds reject a point 11 outside them with a reach of 10 before the segment search writes anything; a
// point on the spline comes back at distance 0; a linear segment answers index + the exact fraction, clamped.
TEST_F(SplineBase, BoundsRejectFarPointsAndLinearSegmentsAnswerExactly) {
  tools::WorldNode n = managerNode("Line", straight({0.0f, 100.0f, 300.0f}));
  n.record.boundsGiven = true;
  for (int k = 0; k < 3; ++k) {
    n.record.boundsMin[k] = k == 0 ? 0.0f : -1.0f;
    n.record.boundsMax[k] = k == 0 ? 300.0f : 1.0f;
  }
  loadSplines({n});
  CSplineManager* m = manager("Line");
  EXPECT_FLOAT_EQ(m->Length(), 300.0f);
  float out[4] = {kUnset, kUnset, kUnset, kUnset};
  float reach = 10.0f;
  const float far[4] = {50.0f, 12.0f, 0.0f, 1.0f};
  EXPECT_EQ(m->GetClosestPoint(out, far, 0, &reach, FP_RESOLUTION_LOW, -1.0f), -1.0f);
  EXPECT_EQ(out[3], kUnset) << "no segment was searched";
  EXPECT_EQ(reach, 10.0f);

  struct Case {
    float x, y;
    float parameter;
  } cases[] = {{50.0f, 0.0f, 0.5f}, {150.0f, 3.0f, 1.25f}, {-20.0f, 0.0f, 0.0f}, {330.0f, 0.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const float p[4] = {c.x, c.y, 0.0f, 1.0f};
    float r = 1000.0f;
    EXPECT_FLOAT_EQ(m->GetClosestPoint(out, p, 0, &r, FP_RESOLUTION_HIGH, -1.0f), c.parameter);
    const float expectedX = c.x < 0.0f ? 0.0f : c.x > 300.0f ? 300.0f : c.x;
    EXPECT_FLOAT_EQ(out[0], expectedX);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
    EXPECT_NEAR(r, std::hypot(c.x - expectedX, c.y), 1e-3f);
  }
  float onIt = 10.0f;
  const float on[4] = {120.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_GE(m->GetClosestPoint(out, on, 0, &onIt, FP_RESOLUTION_LOW, -1.0f), 0.0f);
  EXPECT_NEAR(onIt, 0.0f, 1e-4f);
}

// A search that reaches the segment count comes back 0 on a closed spline and the segment count on an open
// one; near the first knot the closed spline answers just below the knot count or folded to 0.
TEST_F(SplineBase, ClosedSplinesFoldAtTheKnotCountOpenOnesClamp) {
  loadSplines({managerNode("Closed", square(true)), managerNode("Open", square(false))});
  CSplineManager* closed = manager("Closed");
  CSplineManager* open = manager("Open");
  EXPECT_EQ(closed->closed, 1);
  EXPECT_EQ(open->closed, 0);
  float out[4];
  const float knot0[4] = {0, 0, 0, 1}, knot3[4] = {0, 0, 100, 1};
  EXPECT_NEAR(closed->GetClosestPoint(out, knot0, 0, nullptr, FP_RESOLUTION_MEDIUM, 4.0f), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(open->GetClosestPoint(out, knot3, 0, nullptr, FP_RESOLUTION_MEDIUM, 3.0f), 3.0f);
  const float nearStart[4] = {-5.0f, 0.0f, 1.0f, 1.0f};
  const float t = closed->GetClosestPoint(out, nearStart, 0, nullptr, FP_RESOLUTION_LOW, -1.0f);
  EXPECT_TRUE((t > 3.9f && t < 4.0f) || t < 0.05f) << t;
  EXPECT_NEAR(out[2], 1.0f, 0.5f);
}

// The parameter is clamped: the segment count gives the last knot, a negative one the first.
TEST_F(SplineBase, ThePointOnTheCurveIsClampedToTheEnds) {
  loadSplines({managerNode("Open", square(false))});
  CSplineManager* m = manager("Open");
  struct Case {
    float parameter;
    float x, z;
  } cases[] = {{3.0f, 0.0f, 100.0f}, {-2.0f, 0.0f, 0.0f}, {1.5f, 100.0f, 50.0f}, {9.0f, 0.0f, 100.0f}};
  for (const Case& c : cases)
    for (int approximate = 0; approximate < 2; ++approximate) {
      SCOPED_TRACE(testing::Message() << c.parameter << (approximate ? " approximate" : " exact"));
      float out[4] = {};
      m->GetPointOnCurve(c.parameter, out, approximate, 0);
      EXPECT_NEAR(out[0], c.x, 1.0f);
      EXPECT_NEAR(out[2], c.z, 1.0f);
      EXPECT_EQ(out[3], 1.0f);
    }
  float exact[4];
  m->GetPointOnCurve(3.0f, exact, 0, 0);
  EXPECT_FLOAT_EQ(exact[0], 0.0f);
  EXPECT_FLOAT_EQ(exact[2], 100.0f);
}

// Measured in x and z only, a point far above a curved spline finds the parameter of the point below it.
TEST_F(SplineBase, HorizontalSearchIgnoresHeight) {
  Segment arc{0, 1, true};
  arc.control1 = {0, 0, 100};
  arc.control2 = {200, 0, 100};
  loadSplines({managerNode("Arc", splineRecord({{0, 0, 0}, {200, 0, 0}}, {arc}, {260.0f}))});
  CSplineManager* m = manager("Arc");
  for (FP_EGetPointResolution res : {FP_RESOLUTION_LOW, FP_RESOLUTION_MEDIUM, FP_RESOLUTION_HIGH}) {
    SCOPED_TRACE(int(res));
    float below[4], onCurve[4], above[4], out[4];
    m->GetPointOnCurve(0.3f, onCurve, 0, 0);
    for (int k = 0; k < 4; ++k) below[k] = above[k] = onCurve[k];
    above[1] += 5000.0f;
    const float t0 = m->GetClosestPoint(out, below, 1, nullptr, res, -1.0f);
    const float t1 = m->GetClosestPoint(out, above, 1, nullptr, res, -1.0f);
    EXPECT_FLOAT_EQ(t0, t1);
    EXPECT_NEAR(t1, 0.3f, 0.02f);
  }
}

// A Bezier segment that starts and ends on one knot has a chord of no length: it counts as that knot, not as
// a division by zero.
TEST_F(SplineBase, ABezierChordOfNoLengthIsItsStartPoint) {
  Segment loop{0, 0, true};
  loop.control1 = {100, 0, 100};
  loop.control2 = {-100, 0, 100};
  loadSplines({managerNode("Loop", splineRecord({{10, 0, 0}}, {loop}, {200.0f}))});
  CSplineManager* m = manager("Loop");
  float out[4] = {kUnset, kUnset, kUnset, kUnset};
  const float p[4] = {40.0f, 0.0f, 0.0f, 1.0f};
  float reach = 100.0f;
  EXPECT_EQ(m->GetClosestSegment(out, p, 0, &reach), 0.0f);
  EXPECT_FLOAT_EQ(out[0], 10.0f);
  EXPECT_FLOAT_EQ(reach, 30.0f);
  EXPECT_TRUE(std::isfinite(m->GetClosestPoint(out, p, 0, nullptr, FP_RESOLUTION_LOW, -1.0f)));
}

}  // namespace
