/*
 * Builds view volumes from a camera, from a placement with half-angle sines and cosines, or from
 * an eye and an opening, then asks which shapes they contain. Once set up, a frustum is only
 * queried. Sphere tests tell outside (0), inside (1) and touching a plane (2) apart, while box and
 * quad tests are expected to answer 1 for anything not ruled out. Most expectations are placed by
 * hand; one test compares thousands of points with a separate calculation in double precision.
 */
#include "framework/CFFrustum.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFTransform.h"
#include "kernel/maths/quaternion.h"

namespace {

CFFrustum DefaultFrustum() {
  CFFrustum f;
  // A null camera selects the built-in volume at the origin looking along +Z, with sides at 45
  // degrees and the far plane at 50000.
  f.Setup(static_cast<CFCamera*>(nullptr));
  return f;
}

TEST(Frustum, DefaultFrustumSpheres) {
  const CFFrustum f = DefaultFrustum();
  struct Case {
    const char* name;
    float centre[4];
    int want;
  };
  // With radius 1, a centre more than 1 outside a plane gives 0 and one within 1 of it gives 2.
  // For the top row the distance is 0.707 * (10 - 10.5), about -0.35, so it touches; for the left
  // row it is 0.707 * (10 - 30), about -14, so it is out.
  const Case cases[] = {
      {"ahead", {0, 0, 10, 1}, 1},
      {"behind", {0, 0, -10, 1}, 0},
      {"on the far plane", {0, 0, 50000, 1}, 2},
      {"at the eye", {0, 0, 0, 1}, 2},
      {"beyond the far plane", {0, 0, 50002, 1}, 0},
      {"off to the left", {-30, 0, 10, 1}, 0},
      {"touching the top", {0, 10.5f, 10, 1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.TestSphere(c.centre, 1.0f), c.want);
  }
  EXPECT_EQ(f.planes[0][0], 0.707f);
  // Normals point inwards and the fourth number is the least value of normal times point that is
  // still inside. For the far plane, z = 10 gives -10, which is above -50000.
  EXPECT_EQ(f.planes[4][3], -50000.0f);
}

// How far inside the camera-space volume p lies, in double precision (negative
// outside): the camera looks along its +Z axis with half-angles h and v, far plane at far.
double CameraSpaceSlack(const double* p, double h, double v, double far) {
  // Taking the absolute value folds left and right, and top and bottom, into one plane each, as
  // the volume is symmetric. The smallest slack decides, since a point must be inside every plane.
  // For p = (0, 0, 10) with h = 0.6, v = 0.45 and far = 300 the three are about 5.65, 4.35 and
  // 290, so the result is 4.35.
  const double sides[3] = {p[2] * std::sin(h) - std::fabs(p[0]) * std::cos(h),
                           p[2] * std::sin(v) - std::fabs(p[1]) * std::cos(v), far - p[2]};
  return std::min(sides[0], std::min(sides[1], sides[2]));
}

TEST(Frustum, PlacedViewAgreesWithCameraSpace) {
  const double h = 0.6, v = 0.45, far = 300;
  CFTransform placement(FTRANSFORM_HAS_ROTATION);
  placement.position[0] = 40, placement.position[1] = -5, placement.position[2] = 12;
  const float yaw = 0.8f;
  bmVanillaQuatYRotation(placement.rotation, yaw);
  CFFrustum f;
  // Both sines come first, then both cosines, each pair with the horizontal angle before the
  // vertical.
  f.SetupView(&placement, static_cast<float>(std::sin(h)), static_cast<float>(std::sin(v)),
              static_cast<float>(std::cos(h)), static_cast<float>(std::cos(v)), static_cast<float>(far));
  // The quaternion of a turn about Y by yaw maps camera-space axes to the world
  // rows of a turn by -yaw: camera (x, y, z) = (p - E) projected on those rows.
  const double c = std::cos(yaw), s = std::sin(yaw);
  const double rows[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
  unsigned seed = 99;
  int inside = 0, outside = 0;
  for (int i = 0; i < 4000; ++i) {
    float p[4] = {0, 0, 0, 1};
    for (int k = 0; k < 3; ++k) {
      // A fixed seed and unsigned wraparound give the same points on every run, so a failure can
      // be repeated.
      seed = seed * 1103515245u + 12345u;
      // Sixteen middle bits become 0 to 1 and then an offset of -350 to 350 from the eye, wide
      // enough to pass the far plane at 300.
      p[k] = placement.position[k] + static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f * 700.0f - 350.0f;
    }
    double local[3];
    for (int r = 0; r < 3; ++r) {
      local[r] = 0;
      for (int k = 0; k < 3; ++k) local[r] += (p[k] - placement.position[k]) * rows[r][k];
    }
    const double slack = CameraSpaceSlack(local, h, v, far);
    if (std::fabs(slack) < 0.01) continue;  // within a hair of a plane rounding decides
    const bool want = slack > 0;
    // With radius 0 the answer 2 would need a point right on a plane, and the slack check above
    // has skipped those.
    EXPECT_EQ(f.TestSphere(p, 0.0f), want ? 1 : 0) << p[0] << " " << p[1] << " " << p[2];
    (want ? inside : outside)++;
  }
  // Guards the sample itself: agreement would mean little if nearly all points fell on one side.
  EXPECT_GT(inside, 100);
  EXPECT_GT(outside, 100);
}

TEST(Frustum, CameraUsesItsTransformAndTheView) {
  CFTransform placement(FTRANSFORM_HAS_ROTATION);
  placement.position[2] = -100;
  CFCamera camera;
  camera.transform = &placement;
  // Setup takes the angles and the far distance from this global view, and only the placement from
  // the camera.
  bViewInfo.sinHalfH = bViewInfo.cosHalfH = bViewInfo.sinHalfV = bViewInfo.cosHalfV = 0.70710677f;
  bViewInfo.farClip = 1000;
  CFFrustum f;
  f.Setup(&camera);
  // Distances count from the eye at z = -100: the origin is 100 ahead, while z = 950 is 1050 away
  // and so past the far clip of 1000, though its own coordinate is below it.
  const float ahead[4] = {0, 0, 0, 1}, behind[4] = {0, 0, -200, 1}, far[4] = {0, 0, 950, 1};
  EXPECT_EQ(f.TestSphere(ahead, 1.0f), 1);
  EXPECT_EQ(f.TestSphere(behind, 1.0f), 0);
  EXPECT_EQ(f.TestSphere(far, 1.0f), 0);
}

TEST(Frustum, OpeningThroughAPortal) {
  // A 2 x 2 opening at z = 10, its corners in order around it, closed 100 from the eye.
  const float eye[4] = {0, 0, 0, 1};
  const float a[4] = {-1, -1, 10, 1}, b[4] = {-1, 1, 10, 1}, c[4] = {1, 1, 10, 1}, d[4] = {1, -1, 10, 1};
  CFFrustum f;
  f.Setup(eye, a, b, c, d, 100.0f);
  struct Case {
    const char* name;
    float centre[4];
    float radius;
    int want;
  };
  // The side planes run from the eye through the edges of the opening, so its half-width of 1 at z
  // = 10 has grown to 2 at z = 20. That puts x = 2 on the edge, x = 5 outside and y = -3 below.
  const Case cases[] = {
      {"through the middle", {0, 0, 20, 1}, 0.1f, 1},  {"beside the opening", {5, 0, 20, 1}, 0.1f, 0},
      {"on its edge", {2, 0, 20, 1}, 0.1f, 2},         {"beyond the far side", {0, 0, 150, 1}, 0.1f, 0},
      {"below it", {0, -3, 20, 1}, 0.1f, 0},           {"behind the eye", {0, 0, -5, 1}, 0.1f, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(f.TestSphere(k.centre, k.radius), k.want);
  }
  EXPECT_NEAR(f.planes[4][2], -1.0f, 1e-7);
  EXPECT_NEAR(f.planes[4][3], -100.0f, 1e-5);
}

TEST(Frustum, Boxes) {
  const CFFrustum f = DefaultFrustum();
  struct Case {
    const char* name;
    _TFBoundingBox box;
    float position[3];
    float yaw;
    float scale[3];
    int want;
  };
  // The box reaches as far along each axis as its own extent there: 200 long across X it stays
  // behind the eye at z = -20, but a quarter turn brings that length onto Z and it spans -120 to
  // 80. A Z scale of 100 does the same for the short box.
  const Case cases[] = {
      {"ahead", {{-1, -1, -1}, {1, 1, 1}}, {0, 0, 100}, 0, {1, 1, 1}, 1},
      {"behind", {{-1, -1, -1}, {1, 1, 1}}, {0, 0, -100}, 0, {1, 1, 1}, 0},
      {"centre behind, reaching in front", {{-1, -1, -3}, {1, 1, 1}}, {0, 0, 0}, 0, {1, 1, 1}, 1},
      {"crossing the far plane", {{-1, -1, -1}, {1, 1, 1}}, {0, 0, 50000}, 0, {1, 1, 1}, 1},
      {"long across, behind", {{-100, -0.5f, -0.5f}, {100, 0.5f, 0.5f}}, {0, 0, -20}, 0, {1, 1, 1}, 0},
      {"long, turned to reach ahead", {{-100, -0.5f, -0.5f}, {100, 0.5f, 0.5f}}, {0, 0, -20}, 1.5707964f, {1, 1, 1}, 1},
      {"short, stretched to reach ahead", {{-1, -1, -1}, {1, 1, 1}}, {0, 0, -20}, 0, {1, 1, 100}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing Z alone is enough for these rows, as no row scales another axis by itself.
    const bool scaled = c.scale[2] != 1.0f;
    CFTransform t(FTRANSFORM_HAS_ROTATION | (scaled ? FTRANSFORM_HAS_SCALE : 0u));
    for (int k = 0; k < 3; ++k) {
      t.position[k] = c.position[k];
      t.scale[k] = c.scale[k];
    }
    bmVanillaQuatYRotation(t.rotation, c.yaw);
    // The test takes a pointer to a box that is not const, so the const row is copied.
    _TFBoundingBox box = c.box;
    EXPECT_EQ(f.TestBoundingBox(&box, &t), c.want);
  }
  // An off-centre box in its own space is placed by its centre.
  CFTransform t(FTRANSFORM_HAS_ROTATION);
  _TFBoundingBox ahead = {{-1, -1, 99}, {1, 1, 101}}, behind = {{-1, -1, -101}, {1, 1, -99}};
  EXPECT_EQ(f.TestBoundingBox(&ahead, &t), 1);
  EXPECT_EQ(f.TestBoundingBox(&behind, &t), 0);
}

TEST(Frustum, Quads) {
  const CFFrustum f = DefaultFrustum();
  struct Case {
    const char* name;
    float p[4][4];
    int want;
  };
  // A quad is rejected only when all four corners lie outside the same plane. The wide one has its
  // corners out on different sides, yet its middle fills the view, so it has to count as visible.
  const Case cases[] = {
      {"inside", {{-1, -1, 10, 1}, {1, -1, 10, 1}, {1, 1, 10, 1}, {-1, 1, 10, 1}}, 1},
      {"behind the eye", {{-1, -1, -10, 1}, {1, -1, -10, 1}, {1, 1, -10, 1}, {-1, 1, -10, 1}}, 0},
      {"every corner outside, but not one plane", {{-100, -100, 10, 1}, {100, -100, 10, 1}, {100, 100, 10, 1},
                                                   {-100, 100, 10, 1}}, 1},
      {"all to the right", {{50, -1, 10, 1}, {60, -1, 10, 1}, {60, 1, 10, 1}, {50, 1, 10, 1}}, 0},
      {"straddling the far plane", {{0, 0, 49000, 1}, {0, 0, 51000, 1}, {1, 1, 51000, 1}, {1, 1, 49000, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(f.TestQuad(c.p[0], c.p[1], c.p[2], c.p[3]), c.want);
  }
}

}  // namespace
