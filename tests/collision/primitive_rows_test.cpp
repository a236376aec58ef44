// The point, sphere and triangle rows of the dispatch table hold real tests.
#include <gtest/gtest.h>

#include "collision/collision.h"

namespace {

TEST(PrimitiveRows, PointSphereAndTriangleCellsAreFilled) {
  const int shapes[] = {BCOLLTYPE_POINT,     BCOLLTYPE_LINE,     BCOLLTYPE_TRIANGLE, BCOLLTYPE_PLANE,
                        BCOLLTYPE_AACYLINDER, BCOLLTYPE_CYLINDER, BCOLLTYPE_BOX,      BCOLLTYPE_SPHERE,
                        BCOLLTYPE_AACAPSULE, BCOLLTYPE_CAPSULE,  BCOLLTYPE_AACONE,   BCOLLTYPE_CONE};
  for (int a : {int(BCOLLTYPE_POINT), int(BCOLLTYPE_SPHERE), int(BCOLLTYPE_TRIANGLE)})
    for (int b : shapes) {
      // The sphere against a box waits for the box face and edge walks.
      if (a == BCOLLTYPE_SPHERE && b == BCOLLTYPE_BOX) continue;
      EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[a][b])) << a << " against " << b;
    }
  EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[BCOLLTYPE_POINT][BCOLLTYPE_AABOX]));
  EXPECT_FALSE(bcCollisionTestIsPending(bColFuncList[BCOLLTYPE_TRIANGLE][BCOLLTYPE_AABOX]));
  // The walkers' per-triangle tests.
  for (int t : {int(BCOLLTYPE_POINT), int(BCOLLTYPE_SPHERE), int(BCOLLTYPE_TRIANGLE), int(BCOLLTYPE_PLANE)})
    EXPECT_FALSE(bcCollisionTestIsPending(bColPrimTriFuncList[t])) << t;
  for (int t : {int(BCOLLTYPE_POINT), int(BCOLLTYPE_SPHERE), int(BCOLLTYPE_TRIANGLE)}) {
    EXPECT_NE(bColPrimBoundsList[t], nullptr) << t;
    EXPECT_NE(bColPrimStaticBoundsList[t], nullptr) << t;
  }
}

}  // namespace
