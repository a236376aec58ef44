// The dispatcher: the table's shape, the solid flag, the constant kinds, the
// time clamp, the triangle references, and the depth sort.
#include <gtest/gtest.h>

#include <cstring>

#include "collision/pair_table.h"
#include "tests/collision/stub_tests.h"

using namespace collisiontest;

namespace {

// Checks how bcCollide picks a function from bColFuncList by the types of the two shapes, and what
// it does around the call: adding the solid flag, clearing started, clamping times and wiping
// triangle references. Where a test needs to see or shape the inner call, it names a table cell
// and a replacement function in a TestSwap, and reads or sets the shared stub. The other tests
// inspect the tables or run the real cells. The depth sort is called directly, since it works on
// plain records.
struct Dispatch : StubFixture {};

TEST_F(Dispatch, TableHasTheShapeOfTheVocabulary) {
  EXPECT_EQ(bColTableDuplicates, 0);
  for (int a = 0; a < BCOLLTYPE_COUNT; ++a)
    for (int b = 0; b < BCOLL_TABLE_COLUMNS; ++b) {
      const TBCollisionTest t = bColFuncList[a][b];
      SCOPED_TRACE(testing::Message() << "cell " << a << ", " << b);
      // The order of these branches is the rule of precedence. The never row wins over everything,
      // even the columns that are empty elsewhere; the always row comes next and yields only to
      // never. Only after those two do plane, compound and user types leave a cell empty.
      if (a == BCOLLTYPE_NEVER) EXPECT_EQ(t, &bcCollideFalse);
      else if (a == BCOLLTYPE_ALWAYS) EXPECT_EQ(t, b == BCOLLTYPE_NEVER ? &bcCollideFalse : &bcCollideTrue);
      else if (a == BCOLLTYPE_PLANE || a == BCOLLTYPE_COMPOUND || a == BCOLLTYPE_USER || b == BCOLLTYPE_COMPOUND ||
               b == BCOLLTYPE_USER || b >= BCOLLTYPE_COUNT)
        EXPECT_EQ(t, nullptr);
      else if (b == BCOLLTYPE_NEVER) EXPECT_EQ(t, &bcCollideFalse);
      else if (b == BCOLLTYPE_ALWAYS) EXPECT_EQ(t, &bcCollideTrue);
      else EXPECT_NE(t, nullptr);
    }
  // Both codes of a triangle list reach the same tests.
  for (int t = 0; t < BCOLLTYPE_COUNT; ++t) {
    EXPECT_EQ(bColFuncList[t][BCOLLTYPE_TRILIST], bColFuncList[t][BCOLLTYPE_TRILIST2]);
    EXPECT_EQ(bColFuncList[BCOLLTYPE_TRILIST][t], bColFuncList[BCOLLTYPE_TRILIST2][t]);
  }
  // The lists' rows and the cone-as-cylinder cells are real tests.
  EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[BCOLLTYPE_SPHERELIST][BCOLLTYPE_BOX]));
  EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[BCOLLTYPE_CONE][BCOLLTYPE_CAPSULE]));
  EXPECT_FALSE(bcCollisionTestIsPending(&bcCollideTrue));
}

TEST_F(Dispatch, ElementTablesFollowTheirExceptions) {
  // The two triangle list codes part ways in the element tables: the first one's slot holds the
  // triangle against plane test, the second one's the real list test.
  EXPECT_EQ(bColTriPrimFuncList[BCOLLTYPE_TRILIST], bColFuncList[BCOLLTYPE_TRIANGLE][BCOLLTYPE_PLANE]);
  EXPECT_EQ(bColTriPrimFuncList[BCOLLTYPE_TRILIST2], bColFuncList[BCOLLTYPE_TRIANGLE][BCOLLTYPE_TRILIST2]);
  EXPECT_EQ(bColSpherePrimFuncList[BCOLLTYPE_TRILIST], bColFuncList[BCOLLTYPE_SPHERE][BCOLLTYPE_PLANE]);
  EXPECT_EQ(bColPrimSphereFuncList[BCOLLTYPE_PLANE], nullptr);
  // A plane has an entry against a triangle though it has none against a sphere.
  EXPECT_NE(bColPrimTriFuncList[BCOLLTYPE_PLANE], nullptr);
  for (int t : {int(BCOLLTYPE_COMPOUND), int(BCOLLTYPE_USER), int(BCOLLTYPE_NEVER), int(BCOLLTYPE_ALWAYS), 25}) {
    EXPECT_EQ(bColPrimTriFuncList[t], nullptr);
    EXPECT_EQ(bColSpherePrimFuncList[t], nullptr);
  }
}

// Which body types of B make the dispatcher add the solid flag.
TEST_F(Dispatch, SolidFlagComesFromTheSecondShape) {
  // Two cells cover three body types: the full and the hollow sphere share the sphere column, so
  // only the flag tells the function which one it was given.
  TestSwap cell(bColFuncList[BCOLLTYPE_POINT][BCOLLTYPE_SPHERE], recordingTest);
  TestSwap listCell(bColFuncList[BCOLLTYPE_POINT][BCOLLTYPE_SPHERELIST], recordingTest);
  _TBCollision out[2];
  const struct {
    EBBodyType b;
    bool solid;
  } cases[] = {{BBODYTYPE_SPHERE, true}, {BBODYTYPE_SPHERE_HOLLOW, false}, {BBODYTYPE_SPHERELIST, true}};
  for (const auto& c : cases) {
    stub.calls.clear();
    bcCollide(BBODYTYPE_POINT, nullptr, c.b, nullptr, nullptr, nullptr, nullptr, 0x6, out, 2);
    ASSERT_EQ(stub.calls.size(), 1u);
    EXPECT_EQ((stub.calls[0].flags & BCOLLFLAG_SOLID) != 0, c.solid) << c.b;
    // The caller's own flags must arrive unchanged beside the added one.
    EXPECT_EQ(stub.calls[0].flags & ~BCOLLFLAG_SOLID, 0x6);
  }
}

TEST_F(Dispatch, NeverAndAlwaysKinds) {
  _TBCollision out[1];
  for (int t = 0; t < BBODYTYPE_COUNT; ++t) {
    if (t == BBODYTYPE_COMPOUND || t == BBODYTYPE_USER) continue;
    // The fill makes stale bytes nonzero, so the zeros expected further down can only come from
    // the call.
    std::memset(out, 0x55, sizeof out);
    EXPECT_EQ(bcCollide(BBODYTYPE_NEVER, nullptr, EBBodyType(t), nullptr, nullptr, nullptr, nullptr, 0x1F, out, 1), 0);
    EXPECT_EQ(bcCollide(EBBodyType(t), nullptr, BBODYTYPE_NEVER, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 1), 0);
    const int always =
        bcCollide(BBODYTYPE_ALWAYS, nullptr, EBBodyType(t), nullptr, nullptr, nullptr, nullptr, 0x1F, out, 1);
    // Never wins when the two constant kinds meet, as in the table.
    EXPECT_EQ(always, t == BBODYTYPE_NEVER ? 0 : 1) << t;
  }
  std::memset(out, 0x55, sizeof out);
  ASSERT_EQ(bcCollide(BBODYTYPE_ALWAYS, nullptr, BBODYTYPE_SPHERE, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 1), 1);
  EXPECT_EQ(out[0].time, 0.0f);
  EXPECT_EQ(out[0].depth, 0.0f);
  // Positions carry a fourth component of 1, and the 16 bytes compared take it in.
  const float origin[4] = {0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(out[0].point, origin, 16), 0);
  EXPECT_EQ(std::memcmp(out[0].positionA, origin, 16), 0);
  EXPECT_EQ(std::memcmp(out[0].normal, defaultNormal, 16), 0);
  EXPECT_EQ(out[0].started, 0u);  // cleared by the dispatcher, not written by the test
}

TEST_F(Dispatch, EmptyCellsLeaveTheOutputAlone) {
  _TBCollision out[2];
  std::memset(out, 0x55, sizeof out);
  _TBCollision before[2];
  std::memcpy(before, out, sizeof out);
  EXPECT_EQ(bcCollide(BBODYTYPE_PLANE, nullptr, BBODYTYPE_SPHERE, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 2), 0);
  EXPECT_EQ(bcCollide(BBODYTYPE_COMPOUND, nullptr, BBODYTYPE_SPHERE, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 2), 0);
  EXPECT_EQ(bcCollide(BBODYTYPE_SPHERE, nullptr, BBODYTYPE_USER, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 2), 0);
  EXPECT_EQ(bcCollide(EBBodyType(30), nullptr, BBODYTYPE_SPHERE, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 2), 0);
  // Not even started may be cleared, so the cell has to be looked up before the records are
  // touched.
  EXPECT_EQ(std::memcmp(out, before, sizeof out), 0);
}

TEST_F(Dispatch, TimesAreClampedUnlessStoppingAtTheStart) {
  TestSwap cell(bColFuncList[BCOLLTYPE_POINT][BCOLLTYPE_POINT], recordingTest);
  const struct {
    float raw;
    int flags;
    // A time is clamped to 0 to 1 only when the flags hold 0x1 without 0x800: 1.3 becomes 1 under
    // 0x1 but stays 1.3 under 0x801 and under 0x2.
    float expected;
  } cases[] = {{1.3f, 0x1, 1.0f}, {-0.2f, 0x1, 0.0f}, {0.4f, 0x1, 0.4f},
               {1.3f, 0x801, 1.3f}, {-0.2f, 0x801, -0.2f}, {1.3f, 0x2, 1.3f}};
  for (const auto& c : cases) {
    stub.recordsPerCall = 1;
    stub.time = c.raw;
    _TBCollision out[1];
    ASSERT_EQ(bcCollide(BBODYTYPE_POINT, nullptr, BBODYTYPE_POINT, nullptr, nullptr, nullptr, nullptr, c.flags, out, 1), 1);
    EXPECT_EQ(out[0].time, c.expected) << c.raw << " flags " << c.flags;
  }
}

// A test that writes triangle references on both sides.
int referencingTest(const void*, const void*, const float*, const float*, const float*, int, _TBCollision* out, int max) {
  for (int i = 0; i < max; ++i) {
    for (_TBCollisionTriangleRef* r : {&out[i].a, &out[i].b}) {
      // Any address that is not null will do, because the mesh is compared with null and never
      // read.
      r->mesh = reinterpret_cast<const _TBCollisionMesh*>(out);
      r->triangle = 9;
      r->part = 4;
      r->userWord = 77;
    }
  }
  return max;
}

TEST_F(Dispatch, TriangleReferencesSurviveOnlyForMeshes) {
  TestSwap cell(bColFuncList[BCOLLTYPE_MESH][BCOLLTYPE_TRILIST], referencingTest);
  _TBCollision out[3];
  // Every record starts out marked, so the loop below shows that started is cleared in all three
  // and not just in the first.
  for (auto& r : out) r.started = 0x55;
  ASSERT_EQ(bcCollide(BBODYTYPE_MESH, nullptr, BBODYTYPE_TRIANGLELIST, nullptr, nullptr, nullptr, nullptr, 0x40, out, 3),
            3);
  for (const _TBCollision& r : out) {
    EXPECT_EQ(r.started, 0u);
    EXPECT_NE(r.a.mesh, nullptr);
    EXPECT_EQ(r.a.triangle, 9);
    EXPECT_EQ(r.a.userWord, 77u);
    // Side B is a triangle list, not a mesh, so its whole reference is wiped although the function
    // filled both sides alike.
    EXPECT_EQ(r.b.mesh, nullptr);
    EXPECT_EQ(r.b.triangle, 0);
    EXPECT_EQ(r.b.userWord, 0u);
    EXPECT_EQ(r.b.part, 0);  // the feature code goes too
    EXPECT_EQ(r.a.part, 4);
  }
}

TEST_F(Dispatch, OrderCollisionsIsAStableSelectionSort) {
  _TBCollision r[4] = {};
  const float depths[4] = {1, 3, 3, 2};
  for (int i = 0; i < 4; ++i) {
    r[i].depth = depths[i];
    // The original index travels with the record, which lets the equal depths at 1 and 2 be told
    // apart after sorting.
    r[i].a.triangle = uint16_t(i);
  }
  // A last argument of 1 puts the deepest first and 0 the shallowest: 1, 3, 3, 2 becomes 3, 3, 2,
  // 1, taken from places 1, 2, 3, 0.
  bcOrderCollisions(r, 4, 1);
  const float want[4] = {3, 3, 2, 1};
  const uint16_t from[4] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(r[i].depth, want[i]);
    EXPECT_EQ(r[i].a.triangle, from[i]) << i;
  }
  bcOrderCollisions(r, 4, 0);
  EXPECT_EQ(r[0].depth, 1);
  EXPECT_EQ(r[3].depth, 3);
  bcOrderCollisions(r, 0, 1);
  bcOrderCollisions(nullptr, 1, 1);  // nothing to do, nothing read
}

TEST_F(Dispatch, PendingCellsFindNothing) {
  // A cell no family fills yet answers 0 (logging once), without touching the records' fields.
  for (int a = 0; a < BCOLLTYPE_COUNT; ++a)
    for (int b = 0; b < BCOLLTYPE_COUNT; ++b)
      if (bcCollisionTestIsPending(bColFuncList[a][b])) {
        _TBCollision out[1];
        // A marker value, so that a write to the record would show.
        out[0].depth = 5.0f;
        EXPECT_EQ(bColFuncList[a][b](nullptr, nullptr, nullptr, nullptr, nullptr, 0x1F, out, 1), 0);
        EXPECT_EQ(out[0].depth, 5.0f);
        // One pending cell stands for all of them, so the search ends at the first.
        return;
      }
}

}  // namespace
