// The planar tests: shapes where they stand, straight and turning moves, and
// the placing of a 2-D body's geometry.
#include "collision/collision2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/heap.h"

namespace {

// Checks the planar collision calls against geometry worked out by hand: a test builds small
// shapes, runs one call and compares the returned count and the records written to out. The
// bcCollide calls share one argument order: shape A, shape B, A's straight move or null, its turn
// in radians, the centre of the turn or null, flags, the record array and its capacity. Times are
// fractions of the whole move, so 0.25 of a move of 4 is a distance of 1. The last two tests
// instead create world copies of a body's geometry, place them and free them.
constexpr int kAll = BCOLLFLAG_TIME | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL | BCOLLFLAG_POSITION | BCOLLFLAG_DEPTH;
constexpr float kPi = 3.14159265f;

// Zeroes n records, so that a field the call under test leaves alone reads as 0 rather than as
// stack garbage.
void Clear(_TBCollision* out, int n) { std::memset(out, 0, sizeof(_TBCollision) * size_t(n)); }

TEST(NewPos, TurnsAboutTheCentreThenTranslates) {
  const float p[2] = {2, 0}, m[2] = {1, 1}, c[2] = {1, 0};
  float out[2];
  bcNewPos(out, p, m, kPi, c, 0.0f);  // t = 0: where it starts
  EXPECT_FLOAT_EQ(out[0], 2);
  EXPECT_FLOAT_EQ(out[1], 0);
  // With half the move done, (2, 0) + 0.5 * (1, 1) = (2.5, 0.5).
  bcNewPos(out, p, m, 0.0f, c, 0.5f);  // no turn: p + m t
  EXPECT_FLOAT_EQ(out[0], 2.5f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
  // The angle is scaled by t as well: pi * 0.5 turns the arm (1, 0) into (0, 1), and adding the
  // centre gives (1, 1). A null move means no translation.
  bcNewPos(out, p, nullptr, kPi, c, 0.5f);  // a quarter turn counter-clockwise about (1, 0)
  EXPECT_NEAR(out[0], 1, 1e-6);
  EXPECT_NEAR(out[1], 1, 1e-6);
  float q[2] = {2, 0};
  // Output and input are the same array here, so both coordinates must be read before either is
  // written. The half turn takes (2, 0) to (0, 0) and the move then adds (1, 1). Moving first
  // would give (-1, -1), so this also pins the order.
  bcNewPos(q, q, m, kPi, c, 1.0f);  // in place
  EXPECT_NEAR(q[0], 1, 1e-6);
  EXPECT_NEAR(q[1], 1, 1e-6);
}

TEST(CircleCircle2D, AtRest) {
  const struct {
    const char* name;
    _TBCollisionCircle2D a, b;
    int flags, count;
    // Depth is the sum of the radii less the distance of the centres: 1 + 2 - 2.5 = 0.5 for the
    // overlapping row, and 0 still counts as a hit. The point lies on B's rim unless A is wholly
    // inside a solid B, when it is A's centre. Concentric circles have no direction between them,
    // and the normal is then +x.
    float depth, nx, ny, px, py;
  } cases[] = {
      {"touching from outside", {3, 0, 1}, {0, 0, 2}, kAll, 1, 0, 1, 0, 2, 0},
      {"overlapping", {2.5f, 0, 1}, {0, 0, 2}, kAll, 1, 0.5f, 1, 0, 2, 0},
      {"apart", {3.5f, 0, 1}, {0, 0, 2}, kAll, 0, 0, 0, 0, 0, 0},
      {"inside, not solid", {0.5f, 0, 0.5f}, {0, 0, 2}, kAll, 0, 0, 0, 0, 0, 0},
      {"inside, solid: A's centre", {0.5f, 0, 0.5f}, {0, 0, 2}, kAll | BCOLLFLAG_SOLID, 1, 2, 1, 0, 0.5f, 0},
      {"concentric, solid", {0, 0, 0.5f}, {0, 0, 2}, kAll | BCOLLFLAG_SOLID, 1, 2.5f, 1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBCollision out[2];
    Clear(out, 2);
    ASSERT_EQ(bcCollideCircleCircle2D(&c.a, &c.b, nullptr, 0, nullptr, c.flags, out, 2), c.count);
    // A miss has no record to compare, so the row ends with its count.
    if (!c.count) continue;
    EXPECT_FLOAT_EQ(out[0].depth, c.depth);
    EXPECT_FLOAT_EQ(out[0].normal[0], c.nx);
    EXPECT_FLOAT_EQ(out[0].normal[1], c.ny);
    EXPECT_FLOAT_EQ(out[0].point[0], c.px);
    EXPECT_FLOAT_EQ(out[0].point[1], c.py);
    EXPECT_EQ(out[0].started, 0u);
  }
}

TEST(CircleCircle2D, CrossingPointsAndTheirAngles) {
  const _TBCollisionCircle2D a{1, 0, 1}, b{0, 0, 1};
  _TBCollision out[2];
  Clear(out, 2);
  const int flags = BCOLLFLAG_ALLCONTACTS | BCOLLFLAG_CROSSINGANGLE | BCOLLFLAG_POINT | BCOLLFLAG_NORMAL;
  ASSERT_EQ(bcCollideCircleCircle2D(&a, &b, nullptr, 0, nullptr, flags, out, 2), 2);
  // The rims cross at (0.5, +-sqrt(3)/2); each angle names its point about B's centre.
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(out[i].point[0], 0.5f, 1e-5);
    EXPECT_NEAR(std::fabs(out[i].point[1]), std::sqrt(3.0f) / 2, 1e-5);
    // The angle runs counter-clockwise from the +y axis: the upper crossing (0.5, 0.866) is at -30
    // degrees, since -sin(-30) = 0.5 and cos(-30) = 0.866.
    EXPECT_NEAR(out[i].point[0], -std::sin(out[i].angle), 1e-5);
    EXPECT_NEAR(out[i].point[1], std::cos(out[i].angle), 1e-5);
    // Both records carry the direction from B's centre to A's, not the radial direction at their
    // own crossing.
    EXPECT_FLOAT_EQ(out[i].normal[0], 1);
  }
  // The loop compares only the size of y, so this line is what proves that the two records are
  // different crossings.
  EXPECT_NE(out[0].point[1], out[1].point[1]);
  // With room for one record the count returned is 1, not the number of crossings that exist.
  EXPECT_EQ(bcCollideCircleCircle2D(&a, &b, nullptr, 0, nullptr, flags, out, 1), 1);
}

TEST(CircleCircle2D, MovingIntoAnother) {
  const _TBCollisionCircle2D a{-5, 0, 1}, b{0, 0, 1};
  const float m[2] = {6, 0};
  _TBCollision out[2];
  Clear(out, 2);
  ASSERT_EQ(bcCollideCircleCircle2D(&a, &b, m, 0, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-6);  // centres 2 apart after 3 of 6
  EXPECT_NEAR(out[0].point[0], -1, 1e-5);  // on B's rim
  EXPECT_NEAR(out[0].normal[0], -1, 1e-6);
  // positionA is A's centre at the moment of contact: -5 + 0.5 * 6 = -2.
  EXPECT_NEAR(out[0].positionA[0], -2, 1e-5);
  EXPECT_EQ(out[0].started, 0u);
}

TEST(PointCircle2D, AtRest) {
  const _TBCollisionCircle2D b{0, 0, 1};
  const struct {
    const char* name;
    _TBCollisionPoint2D p;
    int flags, count;
    // The first two rows bracket the tolerance around the rim: 0.001 off still touches and 0.003
    // does not. Inside a solid circle depth is the radius less the distance, 1 - 0.5 = 0.5, with
    // +x as the normal at the centre. Inverted swaps the solid side: at distance 3 the point is 2
    // deep and the normal points back to the centre.
    float nx, ny, depth;
  } cases[] = {
      {"0.001 off the rim", {1.001f, 0}, kAll, 1, 1, 0, 0},
      {"0.003 off the rim", {1.003f, 0}, kAll, 0, 0, 0, 0},
      {"inside, not solid", {0.5f, 0}, kAll, 0, 0, 0, 0},
      {"inside, solid", {0, 0.5f}, kAll | BCOLLFLAG_SOLID, 1, 0, 1, 0.5f},
      {"at the centre, solid", {0, 0}, kAll | BCOLLFLAG_SOLID, 1, 1, 0, 1},
      {"outside a container", {0, 3}, kAll | BCOLLFLAG_SOLID | BCOLLFLAG_INVERTED, 1, 0, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBCollision out[1];
    Clear(out, 1);
    ASSERT_EQ(bcCollidePointCircle2D(&c.p, &b, nullptr, 0, nullptr, c.flags, out, 1), c.count);
    if (!c.count) continue;
    EXPECT_FLOAT_EQ(out[0].normal[0], c.nx);
    EXPECT_FLOAT_EQ(out[0].normal[1], c.ny);
    EXPECT_NEAR(out[0].depth, c.depth, 1e-6);
  }
}

TEST(PointCircle2D, MovingStartOnTheRimStopsAtOnce) {
  const _TBCollisionCircle2D b{0, 0, 1};
  const _TBCollisionPoint2D p{1, 0};
  const float m[2] = {1, 0};
  _TBCollision out[1];
  Clear(out, 1);
  // 7 lies outside the 0 to 1 range of a move, so it cannot be mistaken for a time the call worked
  // out.
  out[0].time = 7;
  ASSERT_EQ(bcCollidePointCircle2D(&p, &b, m, 0, nullptr, kAll | BCOLLFLAG_STOPATSTART, out, 1), 1);
  EXPECT_EQ(out[0].started, BCOLL_STARTED);
  EXPECT_EQ(out[0].time, 7);  // nothing else written
}

TEST(PointCircle2D, StraightThroughGivesEntryThenExit) {
  const _TBCollisionCircle2D b{0, 0, 1};
  const _TBCollisionPoint2D p{-2, 0};
  const float m[2] = {4, 0};
  _TBCollision out[2];
  Clear(out, 2);
  // The point covers x from -2 to 2 and meets the rim at x = -1 after 1 of 4 and at x = 1 after 3
  // of 4. Both crossings are returned without asking for all contacts.
  ASSERT_EQ(bcCollidePointCircle2D(&p, &b, m, 0, nullptr, kAll, out, 2), 2);
  EXPECT_FLOAT_EQ(out[0].time, 0.25f);
  EXPECT_FLOAT_EQ(out[0].point[0], -1);
  EXPECT_FLOAT_EQ(out[0].normal[0], -1);  // against the motion
  EXPECT_FLOAT_EQ(out[1].time, 0.75f);
  EXPECT_FLOAT_EQ(out[1].positionA[0], 1);
}

TEST(PointCircle2D, MoreThanAFullTurnMeetsEachCrossingOncePerRevolution) {
  // The orbit (radius 2 about the origin) and B (radius 2 about (2, 2)) cross at (2, 0) and (0, 2). From
  // (-2, 0), turning counter-clockwise, the point reaches (2, 0) after pi and (0, 2) after 3 pi / 2.
  const _TBCollisionCircle2D b{2, 2, 2};
  const _TBCollisionPoint2D p{-2, 0};
  const float centre[2] = {0, 0};
  // This is 1.6 turns. Counter-clockwise the next crossing after 3 pi would be (0, 2) again at 3.5
  // pi, past the end at 3.2 pi, hence three records.
  const float a = 3.2f * kPi;
  _TBCollision out[4];
  Clear(out, 4);
  ASSERT_EQ(bcCollidePointCircle2D(&p, &b, nullptr, a, centre, kAll, out, 4), 3);
  const float turned[3] = {kPi, 1.5f * kPi, kPi + 2 * kPi};
  // Time is the angle turned over the whole angle, so the first crossing is at 1 / 3.2 = 0.3125.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(out[i].time, turned[i] / a, 1e-5) << i;
  EXPECT_NEAR(out[0].point[0], 2, 1e-4);
  EXPECT_NEAR(out[1].point[1], 2, 1e-4);
  EXPECT_NEAR(out[2].point[0], 2, 1e-4);
  EXPECT_EQ(out[0].started, 0u);
  // Clockwise the crossings come the other way round: (0, 2) after pi / 2, (2, 0) after pi, then again.
  Clear(out, 4);
  ASSERT_EQ(bcCollidePointCircle2D(&p, &b, nullptr, -a, centre, kAll, out, 4), 4);
  const float back[4] = {0.5f * kPi, kPi, 2.5f * kPi, 3 * kPi};
  // The divisor is the positive a although the turn was -a: time runs forward whichever way the
  // point turns.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i].time, back[i] / a, 1e-5) << i;
  EXPECT_NEAR(out[0].point[1], 2, 1e-4);
  // When the records run out, the count stops at the capacity, 2 of the 4 crossings.
  EXPECT_EQ(bcCollidePointCircle2D(&p, &b, nullptr, -a, centre, kAll, out, 2), 2);
}

TEST(PointCircle2D, TurningAboutItselfDoesNotMove) {
  const _TBCollisionCircle2D b{3, 0, 1};
  const _TBCollisionPoint2D p{0, 0};
  _TBCollision out[2];
  Clear(out, 2);
  // A null centre makes the point its own pivot, so even a turn of 2 radians leaves it in place,
  // clear of both the circle and the line below.
  EXPECT_EQ(bcCollidePointCircle2D(&p, &b, nullptr, 2.0f, nullptr, kAll, out, 2), 0);
  const _TBCollisionLine2D l{2, -1, 2, 1};
  EXPECT_EQ(bcCollidePointLine2D(&p, &l, nullptr, 2.0f, nullptr, kAll, out, 2), 0);
}

TEST(PointCircle2D, TranslatingWhileTurningHitsWithinItsSubStep) {
  // The point sits on the centre of its turn, so the turn does not move it: the hit is the straight move's.
  const _TBCollisionCircle2D b{0, 0, 1};
  const _TBCollisionPoint2D p{-3, 0};
  const float m[2] = {4, 0};
  _TBCollision out[1];
  Clear(out, 1);
  // The turn of 1 radian has a null centre, which here must mean the point at (-3, 0): about the
  // origin the same turn would swing it off the x axis. The straight move reaches x = -1 after 2
  // of 4.
  ASSERT_EQ(bcCollidePointCircle2D(&p, &b, m, 1.0f, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-5);
  EXPECT_NEAR(out[0].point[0], -1, 1e-5);
  EXPECT_NEAR(out[0].positionA[0], -1, 1e-5);
  // Depth was asked for, yet a point that arrives from outside touches the rim with none.
  EXPECT_EQ(out[0].depth, 0);
}

TEST(PointLine2D, OnTheSegmentAndMovingOntoIt) {
  const _TBCollisionLine2D l{0, 0, 2, 0};
  _TBCollision out[1];
  // The point beyond is on the infinite line through the segment but past its end at x = 2, so it
  // must miss.
  const _TBCollisionPoint2D on{1, 0}, off{1, 1}, beyond{3, 0};
  EXPECT_EQ(bcCollidePointLine2D(&on, &l, nullptr, 0, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  EXPECT_EQ(bcCollidePointLine2D(&off, &l, nullptr, 0, nullptr, kAll, out, 1), 0);
  EXPECT_EQ(bcCollidePointLine2D(&beyond, &l, nullptr, 0, nullptr, kAll, out, 1), 0);
  const float down[2] = {0, -4};
  // From y = 1 the point falls 4 and meets y = 0 after 1 of 4.
  ASSERT_EQ(bcCollidePointLine2D(&off, &l, down, 0, nullptr, kAll, out, 1), 1);
  EXPECT_FLOAT_EQ(out[0].time, 0.25f);
  EXPECT_FLOAT_EQ(out[0].point[0], 1);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);  // against the motion
  EXPECT_FLOAT_EQ(out[0].positionA[1], 0);
}

TEST(PointLine2D, TurningAcrossASegment) {
  // From (1, 0) about the origin, a quarter turn touches the segment y = 1 at (0, 1).
  const _TBCollisionLine2D l{-1, 1, 1, 1};
  const _TBCollisionPoint2D p{1, 0};
  const float centre[2] = {0, 0};
  _TBCollision out[2];
  Clear(out, 2);
  // The orbit of radius 1 only grazes y = 1, so the touch must come out as one record and not as
  // an entry and an exit. It happens after pi / 2 of a turn of pi, at time 0.5.
  ASSERT_EQ(bcCollidePointLine2D(&p, &l, nullptr, kPi, centre, kAll, out, 2), 1);
  // The tolerance is wider than for the point: near a graze the height hardly changes with the
  // angle, so a small error in height is a larger one in time.
  EXPECT_NEAR(out[0].time, 0.5f, 1e-4);
  EXPECT_NEAR(out[0].point[1], 1, 1e-5);
  EXPECT_NEAR(out[0].normal[1], -1, 1e-5);  // faces the centre of the turn when grazing
}

TEST(LineLine2D, AtRest) {
  const _TBCollisionLine2D b{-1, 0, 1, 0};
  const struct {
    const char* name;
    _TBCollisionLine2D a;
    int count;
    // In the rows that hit, depth is how far A's lower end lies below B: the crossing segment
    // reaches from y = -1 to 3 and is 1 deep. The last row's contact is A's own first end rather
    // than an end of B.
    float px, py, ny, depth;
  } cases[] = {
      {"crossing", {0.5f, -1, 0.5f, 3}, 1, 0.5f, 0, 1, 1},
      {"apart", {0.5f, 1, 0.5f, 3}, 0, 0, 0, 0, 0},
      // Nearly collinear and reaching left of both of B's ends: B's end with the smaller x.
      {"collinear, from the left", {-2, -0.0002f, 2, 0.0003f}, 1, -1, 0, 1, 0.0002f},
      {"collinear, starting within B", {0, -0.0001f, 0.5f, 0.0003f}, 1, 0, -0.0001f, 1, 0.0001f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    _TBCollision out[1];
    Clear(out, 1);
    ASSERT_EQ(bcCollideLineLine2D(&c.a, &b, nullptr, 0, nullptr, kAll, out, 1), c.count);
    if (!c.count) continue;
    EXPECT_NEAR(out[0].point[0], c.px, 1e-5);
    // The tolerance has to stay below 0.0001, or a y of -0.0001 could not be told from 0.
    EXPECT_NEAR(out[0].point[1], c.py, 1e-5);
    EXPECT_FLOAT_EQ(out[0].normal[1], c.ny);
    EXPECT_NEAR(out[0].depth, c.depth, 1e-5);
  }
}

TEST(LineLine2D, MovingSegmentsComeOutInTimeOrder) {
  // A vertical segment moving right meets B's upper end (passes 3 and 4) before its own lower end does.
  const _TBCollisionLine2D a{0, 0, 0, 2};
  const _TBCollisionLine2D b{1, 1, 3, -1};
  const float m[2] = {4, 0};
  _TBCollision out[4];
  Clear(out, 4);
  // A's lower end travels along y = 0 and meets B at (2, 0) after 2 of 4, later than B's end. The
  // exact count is left open; the first record and the order are what is pinned.
  const int n = bcCollideLineLine2D(&a, &b, m, 0, nullptr, kAll, out, 4);
  ASSERT_GE(n, 1);
  EXPECT_NEAR(out[0].time, 0.25f, 1e-5);  // B's end (1, 1) is reached after 1 of 4
  EXPECT_NEAR(out[0].point[0], 1, 1e-5);
  EXPECT_NEAR(out[0].point[1], 1, 1e-5);
  EXPECT_LT(out[0].normal[0], 0);
  for (int i = 1; i < n; ++i) EXPECT_GE(out[i].time, out[i - 1].time);
}

TEST(LineCircle2D, AtRest) {
  const _TBCollisionCircle2D b{0, 0, 1};
  const _TBCollisionLine2D across{-2, 0, 2, 0}, inside{-0.5f, 0.2f, 0.5f, 0.2f};
  _TBCollision out[2];
  Clear(out, 2);
  ASSERT_EQ(bcCollideLineCircle2D(&across, &b, nullptr, 0, nullptr, kAll, out, 2), 2);
  // Either crossing may come first, so only the distance from the centre is checked, and the
  // second record must mirror the first.
  EXPECT_FLOAT_EQ(std::fabs(out[0].point[0]), 1);
  EXPECT_FLOAT_EQ(out[1].point[0], -out[0].point[0]);
  // For a unit circle at the origin the outward normal equals the point itself.
  EXPECT_FLOAT_EQ(out[0].normal[0], out[0].point[0]);
  EXPECT_FLOAT_EQ(out[0].depth, 1);  // the nearest feature is the line at distance 0
  EXPECT_EQ(bcCollideLineCircle2D(&across, &b, nullptr, 0, nullptr, kAll, out, 1), 1);
  // Both ends are 0.54 from the centre, so the segment never meets the rim and a hollow circle
  // reports nothing.
  EXPECT_EQ(bcCollideLineCircle2D(&inside, &b, nullptr, 0, nullptr, kAll, out, 2), 0);
  // A solid circle reports the segment's point nearest the centre, (0, 0.2), with the normal
  // running from the centre through it.
  ASSERT_EQ(bcCollideLineCircle2D(&inside, &b, nullptr, 0, nullptr, kAll | BCOLLFLAG_SOLID, out, 2), 1);
  EXPECT_FLOAT_EQ(out[0].point[0], 0);
  EXPECT_FLOAT_EQ(out[0].point[1], 0.2f);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
}

TEST(LineCircle2D, MovingSegmentReachesTheRim) {
  const _TBCollisionCircle2D b{0, 0, 1};
  const _TBCollisionLine2D a{-0.5f, 3, 0.5f, 3};
  const float m[2] = {0, -4};
  _TBCollision out[4];
  Clear(out, 4);
  const int n = bcCollideLineCircle2D(&a, &b, m, 0, nullptr, kAll, out, 4);
  ASSERT_GE(n, 1);
  // The middle reaches y = 1 after 2 of 4. The ends at x = -0.5 and 0.5 would meet the rim only at
  // y = 0.866, after about 2.13 of 4, so the middle must win.
  EXPECT_NEAR(out[0].time, 0.5f, 1e-5);  // the segment's middle meets the top of the circle
  EXPECT_NEAR(out[0].point[0], 0, 1e-5);
  EXPECT_NEAR(out[0].point[1], 1, 1e-5);
  EXPECT_NEAR(out[0].normal[1], 1, 1e-5);
}

TEST(CircleLine2D, RestAndMoving) {
  const _TBCollisionLine2D b{-2, 0, 2, 0};
  const _TBCollisionCircle2D onIt{0, 0.5f, 1}, past{3.5f, 0.5f, 1}, above{0, 3, 1};
  _TBCollision out[2];
  Clear(out, 2);
  ASSERT_EQ(bcCollideCircleLine2D(&onIt, &b, nullptr, 0, nullptr, kAll, out, 2), 1);
  EXPECT_FLOAT_EQ(out[0].depth, 0.5f);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);
  // The infinite line is just 0.5 from this centre, so a hit here would mean that the segment's
  // end was ignored.
  EXPECT_EQ(bcCollideCircleLine2D(&past, &b, nullptr, 0, nullptr, kAll, out, 2), 0);  // the end is 1.58 away
  const float m[2] = {0, -4};
  // The centre falls from y = 3 and touches when it is one radius above the segment, at y = 1,
  // after 2 of 4.
  ASSERT_EQ(bcCollideCircleLine2D(&above, &b, m, 0, nullptr, kAll, out, 1), 1);
  EXPECT_NEAR(out[0].time, 0.5f, 1e-5);
  EXPECT_NEAR(out[0].point[1], 0, 1e-5);
  EXPECT_NEAR(out[0].normal[1], 1, 1e-5);
  EXPECT_NEAR(out[0].positionA[1], 1, 1e-5);
  // With every contact asked for, the crossings of the rim come with normals from the segment.
  ASSERT_EQ(bcCollideCircleLine2D(&onIt, &b, nullptr, 0, nullptr, kAll | BCOLLFLAG_ALLCONTACTS, out, 2), 2);
  EXPECT_FLOAT_EQ(out[0].normal[1], 1);
  EXPECT_FLOAT_EQ(out[1].normal[1], 1);
  EXPECT_FLOAT_EQ(out[0].point[1], 0);
}

TEST(Body2D, WorldGeometryIsPlacedByOffsetTurnAndPosition) {
  _TBCollisionCircle2D circle{1, 0, 0.5f};
  _TBCollisionLine2D line{0, 0, 1, 0};
  _TBCollisionGeometry2D members[2] = {{BGEOM2D_CIRCLE, &circle, nullptr}, {BGEOM2D_LINE, &line, nullptr}};
  // The members form a ring through link, the last pointing back to the first, and the compound
  // enters it at the first.
  members[0].link = &members[1];
  members[1].link = &members[0];
  // One offset for each member in ring order: the circle is lifted by 1 and the line stays put.
  float offsets[2][2] = {{0, 1}, {0, 0}};
  // For a compound the shape field holds the offsets and link holds the first member.
  _TBCollisionGeometry2D compound{BGEOM2D_COMPOUND, offsets, &members[0]};
  _TBBody2DPlacement placement{{2, 0}, {1, 0}};  // P - Q = (1, 0)
  _TBBody2D body{&placement};

  _UBGeometry2DType world = bBody2DCreateWorldCollisionGeometry(&compound);
  ASSERT_NE(world.members, nullptr);
  auto* wc = static_cast<_TBCollisionCircle2D*>(world.members[0].shape);
  auto* wl = static_cast<_TBCollisionLine2D*>(world.members[1].shape);
  EXPECT_FLOAT_EQ(wc->radius, 0.5f);
  // The source changes after the world copy exists. Init must carry the new radius into the same
  // storage, because wc still points there.
  circle.radius = 0.75f;
  bBody2DInitWorldCollisionGeometry(&compound, world);
  EXPECT_FLOAT_EQ(wc->radius, 0.75f);

  const float position[2] = {10, 20};
  // Each point gets its member's offset and P - Q first, is then turned about the origin, and is
  // moved by position last. Turning before adding P - Q would put the circle elsewhere.
  bBody2DSetWorldCollisionGeometry(&body, &compound, world, position, kPi / 2, nullptr);
  // Circle: (1, 0) + (0, 1) + (1, 0) = (2, 1), a quarter turn gives (-1, 2), then + (10, 20).
  EXPECT_NEAR(wc->x, 9, 1e-5);
  EXPECT_NEAR(wc->y, 22, 1e-5);
  // Line: (0, 0) + (1, 0) -> (0, 1); (1, 0) + (1, 0) -> (0, 2).
  EXPECT_NEAR(wl->x0, 10, 1e-5);
  EXPECT_NEAR(wl->y0, 21, 1e-5);
  EXPECT_NEAR(wl->y1, 22, 1e-5);

  _TBCollisionGeometry2D nothing{BGEOM2D_NOTHING, nullptr, nullptr};
  EXPECT_EQ(bBody2DCreateWorldCollisionGeometry(&nothing).shape, nullptr);
  // The caller owns the created copies. The shapes go first because their pointers are read out of
  // the members array, which is freed last.
  bkHeapFree(world.members[0].shape);
  bkHeapFree(world.members[1].shape);
  bkHeapFree(world.members);
}

TEST(Body2D, PointListsKeepTheirCountAndRadius) {
  // The points follow the header in one object, and the header's pointer is filled in once their
  // address is known.
  struct {
    _TBCollisionRadiusPointList2D header;
    float points[2][2];
  } local{{2, nullptr, 0.25f, 9, {3, 4}}, {{1, 0}, {0, 1}}};
  local.header.points = local.points;
  _TBCollisionGeometry2D g{BGEOM2D_RADIUSLIST, &local.header, nullptr};
  _UBGeometry2DType world = bBody2DCreateWorldCollisionGeometry(&g);
  auto* w = static_cast<_TBCollisionRadiusPointList2D*>(world.shape);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->count, 2);
  EXPECT_FLOAT_EQ(w->radius, 0.25f);
  // The words after the radius must be copied too, not only the count, radius and points.
  EXPECT_FLOAT_EQ(w->more[1], 4);
  const float offset[2] = {1, 1};
  // With no body, no position and no turn, only the offset acts: (1, 0) becomes (2, 1) and (0, 1)
  // becomes (1, 2).
  bBody2DSetWorldCollisionGeometry(nullptr, &g, world, nullptr, 0, offset);
  EXPECT_FLOAT_EQ(w->points[0][0], 2);
  EXPECT_FLOAT_EQ(w->points[1][1], 2);
  bkHeapFree(w);
}

}  // namespace
