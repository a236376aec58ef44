// The point, sphere and triangle rows of the dispatch table hold real tests.
#include <gtest/gtest.h>

#include "collision/collision.h"

namespace {

// A cell is picked by A's type, then B's; three rows of 14 shapes make 42 cells, and the message
// names the pair that fails.
TEST(PrimitiveRows, PointSphereAndTriangleCellsAreFilled) {
  const int shapes[] = {BCOLLTYPE_POINT,    BCOLLTYPE_LINE,      BCOLLTYPE_TRIANGLE, BCOLLTYPE_PLANE,
                        BCOLLTYPE_MESH,     BCOLLTYPE_AACYLINDER, BCOLLTYPE_CYLINDER, BCOLLTYPE_AABOX,
                        BCOLLTYPE_BOX,      BCOLLTYPE_SPHERE,    BCOLLTYPE_AACAPSULE, BCOLLTYPE_CAPSULE,
                        BCOLLTYPE_AACONE,   BCOLLTYPE_CONE};
  // Asks whether a cell is still pending instead of comparing it with null, since a placeholder
  // would pass a null check.
  for (int a : {int(BCOLLTYPE_POINT), int(BCOLLTYPE_SPHERE), int(BCOLLTYPE_TRIANGLE)})
    for (int b : shapes) EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[a][b])) << a << " against " << b;
  // The walkers' per-triangle tests.
  for (int t : {int(BCOLLTYPE_POINT), int(BCOLLTYPE_SPHERE), int(BCOLLTYPE_TRIANGLE), int(BCOLLTYPE_PLANE)})
    EXPECT_FALSE(bcCollisionTestIsPending(bColPrimTriFuncList[t])) << t;
  // The bounds tables are checked for null only, and the plane, included above, is not among these
  // types.
  for (int t : {int(BCOLLTYPE_POINT), int(BCOLLTYPE_SPHERE), int(BCOLLTYPE_TRIANGLE)}) {
    EXPECT_NE(bColPrimBoundsList[t], nullptr) << t;
    EXPECT_NE(bColPrimStaticBoundsList[t], nullptr) << t;
  }
}

}  // namespace
