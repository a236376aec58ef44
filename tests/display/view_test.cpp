// Views and projections: matrices checked against points computed by hand,
// the projection-mode stack, viewports, visibility tests and the camera.
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "display/view.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "tests/display/display_fixture.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Starts each test with the camera at the origin looking along +z. bdSetupView follows the view
// change so that the matrices in bViewInfo match it.
struct Views : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    bdSetViewIdentity();
    bdSetupView();
  }
  // p × m for four floats.
  static void mul(const float p[4], const float m[4][4], float out[4]) {
    // Points are row vectors here, so a matrix keeps its translation in row 3.
    for (int j = 0; j < 4; ++j) out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + p[3] * m[3][j];
  }
};

TEST_F(Views, OrthographicAndSpriteOriginsMeetAtTheTopLeftCorner) {
  bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  // Orthographic coordinates have their origin in the middle with y upwards, so the top left of
  // 640 by 480 is (-320, 240).
  const float corner[4] = {-320, 240, 0, 1};
  float clip[4];
  mul(corner, bViewInfo.ortho, clip);
  EXPECT_FLOAT_EQ(clip[0] / clip[3], -1.0f);
  EXPECT_FLOAT_EQ(clip[1] / clip[3], 1.0f);

  // The sprite matrix reaches the hardware transposed (column vectors).
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  // Sprite coordinates start at the top left corner itself, so (0, 0) must reach the same clip
  // position as the corner above.
  const float origin[4] = {0, 0, 0, 1};
  float s[4] = {0, 0, 0, 0};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) s[i] += spriteHardwareProjectionMatrix[i][j] * origin[j];
  EXPECT_FLOAT_EQ(s[0] / s[3], -1.0f);
  EXPECT_FLOAT_EQ(s[1] / s[3], 1.0f);
}

TEST_F(Views, AViewportOffTheDestinationBecomesOnePixel) {
  // Each rectangle just misses the 640 by 480 destination: two start exactly on its right or
  // bottom edge, and two end at 0, as with -100 + 100 and -50 + 50. Touching an edge is not
  // overlapping.
  const _TBViewRect cases[] = {{640, 0, 100, 100}, {0, 480, 100, 100}, {-100, 0, 100, 100}, {10, -50, 20, 50}};
  for (const _TBViewRect& c : cases) {
    bdSetViewport(c.x, c.y, c.width, c.height);
    _TBViewRect vp;
    bdGetViewport(&vp, nullptr);
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.width, 1);
    EXPECT_EQ(vp.height, 1);
  }
  bdSetViewport(-10, 20, 100, 100);  // partly on: kept as given
  _TBViewRect vp;
  bdGetViewport(&vp, nullptr);
  EXPECT_EQ(vp.x, -10);
  EXPECT_EQ(vp.width, 100);
}

TEST_F(Views, AClipRectangleOutsideTheViewportChangesNothing) {
  bdSetViewport(100, 100, 200, 200);
  _TBViewRect before;
  bdGetViewport(nullptr, &before);
  hostGxRecord(true);
  // This covers 0 to 50 while the viewport covers 100 to 300 on both axes, so nothing is left to
  // clip to and the old rectangle stays.
  bdSetClipRectangle(0, 0, 50, 50);
  EXPECT_EQ(hostGxCountCalls("GXSetScissor("), 0);
  _TBViewRect after;
  bdGetViewport(nullptr, &after);
  EXPECT_EQ(after.x, before.x);
  EXPECT_EQ(after.width, before.width);
  // Across, 50 to 150 loses its part left of 100, which leaves x 100 and width 50.
  bdSetClipRectangle(50, 150, 100, 100);  // cut to the viewport's left edge
  ASSERT_EQ(hostGxCountCalls("GXSetScissor("), 1);
  EXPECT_EQ(hostGxRecordedCalls().size() > 0, true);
  bdGetViewport(nullptr, &after);
  EXPECT_EQ(after.x, 100);
  EXPECT_EQ(after.width, 50);
}

TEST_F(Views, AHorizontalFieldOfViewGivesTheVerticalOneByTheAspectRatio) {
  bdSetFOV(static_cast<float>(70 * kDeg), 0);
  // The tangents of the half angles scale with the aspect ratio, not the angles: tan 35° is 0.700,
  // divided by 4/3 it is 0.525, whose arctangent is 27.7°, giving 55.4° in full. Dividing 70 by
  // 4/3 would give 52.5.
  const double expected = 2 * std::atan(std::tan(35 * kDeg) / (4.0 / 3.0));
  EXPECT_NEAR(bViewInfo.vFov, expected, 1e-5);
  EXPECT_NEAR(bViewInfo.vFov / kDeg, 55.4, 0.05);
  EXPECT_NEAR(bdCalcVerticalFOV(static_cast<float>(70 * kDeg), 640, 480), expected, 1e-5);
  // A size of zero by zero must give the 4:3 answer rather than divide by zero.
  EXPECT_NEAR(bdCalcVerticalFOV(static_cast<float>(70 * kDeg), 0, 0), expected, 1e-5);
}

TEST_F(Views, SixteenPushesAndPopsRestoreTheFirstFifteenSavedModes) {
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  const int start = genericViewInfo.depth;
  ASSERT_EQ(start, 0);
  // Neighbouring pushes get different modes, so restoring from the wrong slot shows up.
  auto modeOfPush = [](int k) { return static_cast<unsigned int>(k % 3); };
  // Push k saves the mode set by push k - 1 and then sets its own. The sixteenth finds no free
  // slot, yet it still changes the mode and raises the depth, which keeps pushes and pops paired.
  for (int k = 0; k < 16; ++k) {
    bdPushProjectionMode(modeOfPush(k));
    EXPECT_EQ(bViewInfo.projectionMode, modeOfPush(k));
  }
  bdPopProjectionMode();  // the sixteenth was not saved: only the depth falls
  EXPECT_EQ(bViewInfo.projectionMode, modeOfPush(15));
  for (int depth = 14; depth >= 0; --depth) {
    bdPopProjectionMode();
    // Slot d holds the mode from before push d. The first pop of this loop reads slot 14 and gives
    // the mode of push 13, which is 1; slot 0 gives the perspective mode set at the start. The
    // mode of push 14 is the one that was lost.
    const unsigned int before = depth == 0 ? 1u : modeOfPush(depth - 1);
    EXPECT_EQ(bViewInfo.projectionMode, before) << "depth " << depth;
  }
  EXPECT_EQ(genericViewInfo.depth, 0);
}

TEST_F(Views, APointWithClipWZeroUsesOneAsItsReciprocal) {
  const float onCameraPlane[4] = {5, 7, 0, 1};  // view depth 0: clip w is 0
  float out[4];
  bdProjectVertices(out, onCameraPlane, 1);
  // The fourth output is the reciprocal of clip w. Dividing by 0 would make x and y infinite, so 1
  // stands in for it.
  EXPECT_EQ(out[3], 1.0f);
  EXPECT_TRUE(std::isfinite(out[0]) && std::isfinite(out[1]));
}

TEST_F(Views, PointsProjectToTheViewportAndBack) {
  const float ahead[4] = {0, 0, 100, 1};
  float out[4];
  bdProjectVertices(out, ahead, 1);
  EXPECT_NEAR(out[0], 0, 1e-3);
  EXPECT_NEAR(out[1], 0, 1e-3);
  // Half a field of view to the right lands on the viewport's right edge.
  const float right[4] = {static_cast<float>(100 * std::tan(35 * kDeg)), 0, 100, 1};
  // Projected x and y are measured from the viewport's centre, so the right edge is 320 and not
  // 640. The point lies 70.02 to the right at depth 100.
  bdProjectVertices(out, right, 1);
  EXPECT_NEAR(out[0], 320, 0.05);
  int all = 0, any = 0;
  const float points[8] = {0, 0, 100, 1, 0, 0, 20000, 1};
  float projected[8];
  // The flags of the points are combined by AND into all and by OR into any. The first point is in
  // view and the second is beyond the far plane, so they share no flag but BDCLIP_FAR still
  // appears in any.
  bdProjectClipVertices(projected, points, 2, &all, &any);
  EXPECT_EQ(all, 0);
  EXPECT_EQ(any, BDCLIP_FAR);

  float world[4];
  // Without an offset the point lands on the near plane, and projecting it must return the same
  // screen position.
  bdScreenToWorldPoint(30, -40, world);
  EXPECT_NEAR(world[2], bViewInfo.nearClip, 1e-3);
  bdProjectVertices(out, world, 1);
  EXPECT_NEAR(out[0], 30, 1e-2);
  EXPECT_NEAR(out[1], -40, 1e-2);
  float further[4];
  // The offset of 90 is measured along the view depth, so the slanted ray through (30, -40) still
  // ends at depth 100, starting from a near plane at 10.
  bdScreenToWorldPointOffset(30, -40, 90, further, BSCREENTOWORLD_DEPTH);
  EXPECT_NEAR(further[2], 100, 1e-2);
  // Through the centre the ray runs straight ahead, so a distance of 90 along it adds the same 90
  // to the depth.
  bdScreenToWorldPointOffset(0, 0, 90, further, BSCREENTOWORLD_DISTANCE);
  EXPECT_NEAR(further[2], 100, 1e-2);
}

TEST_F(Views, BoxesAreInsideStraddlingOrOutside) {
  const float half = static_cast<float>(100 * std::tan(35 * kDeg));  // the left plane at depth 100
  EXPECT_EQ(bdTestBBVisibility(bIdentityMatrix, -10, 10, -10, 10, 90, 110), 1);
  // The left plane is at x = -70.02 for depth 100, and this box spans -100.02 to -40.02. The
  // answers are 1 for inside, 2 for straddling and 0 for outside.
  EXPECT_EQ(bdTestBBVisibility(bIdentityMatrix, -half - 30, -half + 30, -10, 10, 99, 101), 2);
  EXPECT_EQ(bdTestBBVisibility(bIdentityMatrix, -10, 10, -10, 10, 20000, 20100), 0);
  EXPECT_EQ(bdTestBBVisibility(bIdentityMatrix, -10, 10, -10, 10, -200, -100), 0);
  // The matrix places the box: moved right out of view.
  float moved[4][4];
  bmVanillaMatTranslate(moved, 5000, 0, 0);
  const float mn[3] = {-10, -10, 90}, mx[3] = {10, 10, 110};
  EXPECT_EQ(bdTestBBVisibility(moved, mn, mx), 0);

  float centre[3] = {0, 0, 100};
  EXPECT_EQ(bdTestSphereVisibility(centre, 5), 1);
  float behind[3] = {0, 0, -100};
  EXPECT_EQ(bdTestSphereVisibility(behind, 5), 0);
  float beside[3] = {-half - 10, 0, 100};
  // The centre is 10 beyond the plane sideways, which is 10 × cos 35° = 8.2 at right angles to it.
  // A radius of 20 reaches back into view and 5 does not; a sphere that straddles still gives 1,
  // unlike a box.
  EXPECT_EQ(bdTestSphereVisibility(beside, 20), 1);
  EXPECT_EQ(bdTestSphereVisibility(beside, 5), 0);
}

// The box test as plain code: the product, then each corner's terms summed x, y, z, position, then the planes.
int plainBoxTest(const float a[4][4], const float vp[4][4], const float* mn, const float* mx) {
  // Answers are compared exactly near the planes, where one rounding can flip them, so the order
  // of the sums here matters and must not be rearranged.
  float m[4][4];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[i][k] * vp[k][j];
      m[i][j] = s;
    }
  // One bit for each of six planes: all starts with the six set and keeps those that every corner
  // fails, any gathers those that some corner fails.
  int all = 63, any = 0;
  for (int c = 0; c < 8; ++c) {
    // The bits of c choose the corner: c = 5 takes the largest x, the smallest y and the largest
    // z.
    const float x = c & 1 ? mx[0] : mn[0], y = c & 2 ? mx[1] : mn[1], z = c & 4 ? mx[2] : mn[2];
    float q[4];
    for (int j = 0; j < 4; ++j) q[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
    // A corner exactly on a plane counts as outside. Clip z runs from -w at the near plane to 0 at
    // the far one. Comparisons with NaN are false, so a NaN coordinate sets no flag; rewriting one
    // as a negated opposite would change that.
    const int flags = (q[0] <= -q[3]) | (q[0] >= q[3]) << 1 | (q[1] <= -q[3]) << 2 | (q[1] >= q[3]) << 3 |
                      (q[2] + q[3] <= 0.0f) << 4 | (q[2] >= 0.0f) << 5;
    all &= flags;
    any |= flags;
  }
  // A box is outside when a single plane has all eight corners beyond it. One that misses the view
  // but fails different planes at different corners still gives 2.
  return all ? 0 : any ? 2 : 1;
}

TEST_F(Views, BoxTestsOnFourAndEightLanesGiveThePlainAnswer) {
  // The fixed seed repeats the same boxes on each run, so a failing view and box number can be
  // found again.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float odd[] = {nan, inf, -inf, -0.0f, 0.0f, 1.0e30f};
  int seen[3] = {};
  for (int view = 0; view < 24; ++view) {
    const float eye[3] = {unit(random) * 500, unit(random) * 200, unit(random) * 500}, target[3] = {0, 0, 0};
    bdSetViewLookAt(eye, target, unit(random));
    bdSetupView();
    for (int b = 0; b < 400; ++b) {
      float m[4][4];
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = j == 3 ? 0.0f : unit(random) * 2.0f;
      for (int j = 0; j < 3; ++j) m[3][j] = unit(random) * 800.0f;
      m[3][3] = 1.0f;
      // Eight of each view's 400 boxes get one NaN, infinity, signed zero or huge entry anywhere
      // in the matrix, where the lanes must agree with plain comparisons too.
      if (b % 50 == 7) m[random() % 4][random() % 4] = odd[random() % 6];
      float mn[3], mx[3];
      const float size = b % 3 == 0 ? 400.0f : 40.0f;
      for (int k = 0; k < 3; ++k) mn[k] = unit(random) * size, mx[k] = mn[k] + std::fabs(unit(random)) * size;
      if (b % 90 == 11) mx[random() % 3] = odd[random() % 6];
      // Both lane widths are asked for by number, and the ordinary entry point is checked after
      // them.
      const int got4 = bdTestBBVisibilityLanes(4, m, mn, mx);
      const int got8 = bdTestBBVisibilityLanes(8, m, mn, mx);
      const int want = plainBoxTest(m, bViewInfo.viewProjection, mn, mx);
      ASSERT_EQ(got4, want) << "view " << view << " box " << b;
      ASSERT_EQ(got8, want) << "view " << view << " box " << b;
      ASSERT_EQ(bdTestBBVisibility(m, mn, mx), want);
      ++seen[want];
    }
  }
  // Every answer well represented.
  for (int v = 0; v < 3; ++v) EXPECT_GT(seen[v], 500) << v;
}

// The foliage's matrix: base with row 1 sheared by (a0, 1, a2, 0), each row summed as the foliage sums it.
void shearedMatrix(float out[4][4], const float base[4][4], float a0, float a2) {
  using bmgc::Row;
  const Row r0 = bmgc::Load(base[0]), r1 = bmgc::Load(base[1]), r2 = bmgc::Load(base[2]), r3 = bmgc::Load(base[3]);
  bmgc::Store(out[0], bmgc::Combine4(Row{1.0f, 0.0f, 0.0f, 0.0f}, r0, r1, r2, r3));
  // With a0 = 0.5 and a2 = -1 this row is 0.5 × r0 + r1 - r2. The other three rows keep the base's
  // values for finite input.
  bmgc::Store(out[1], bmgc::Combine4(Row{a0, 1.0f, a2, 0.0f}, r0, r1, r2, r3));
  bmgc::Store(out[2], bmgc::Combine4(Row{0.0f, 0.0f, 1.0f, 0.0f}, r0, r1, r2, r3));
  bmgc::Store(out[3], bmgc::Combine4(Row{0.0f, 0.0f, 0.0f, 1.0f}, r0, r1, r2, r3));
}

TEST_F(Views, ShearedBoxTestsGiveThePlainAnswerNextToEveryPlaneAndForOddInputs) {
  std::mt19937 random(29);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const float odd[] = {nan, inf, -inf, -0.0f, 0.0f, 1.0e30f, 1.0e-40f, 0x1p30f, 3.0e9f};
  constexpr int kBases = 48;
  // One record per base, kept through all views and frames, so a result held over from an earlier
  // view would give a wrong answer below.
  std::vector<TBShearedBoxKept> kept(kBases);
  std::vector<std::array<std::array<float, 4>, 4>> bases(kBases);
  for (int b = 0; b < kBases; ++b) {
    float(&m)[4][4] = *reinterpret_cast<float(*)[4][4]>(bases[size_t(b)].data());
    const float scale = b % 4 == 1 ? 0.01f : b % 4 == 2 ? 30.0f : 1.5f;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = j == 3 ? 0.0f : unit(random) * scale;
    for (int j = 0; j < 3; ++j) m[3][j] = unit(random) * 800.0f;
    m[3][3] = 1.0f;
    if (b % 6 == 5) m[random() % 4][random() % 4] = odd[random() % 9];
    // The three row numbers are drawn separately, so this clears one entry in each of the first
    // three columns, not necessarily a whole row.
    if (b % 11 == 3) m[random() % 3][0] = m[random() % 3][1] = m[random() % 3][2] = 0.0f;
  }
  // The counters are running totals shared with other callers, so their starting values are taken
  // off at the end.
  const uint64_t before[3] = {bdShearedBoxPaths[0], bdShearedBoxPaths[1], bdShearedBoxPaths[2]};
  int seen[3] = {}, nearPlane = 0;
  _TBViewInfo saved = bViewInfo;
  float eye[3] = {}, target[3] = {0, 0, 0}, roll = 0.0f;
  for (int view = 0; view < 30; ++view) {
    // Some views are set again to the same place, and some are a saved view copied back.
    if (view % 5 == 4) {
      // Brings back the view saved three rounds earlier, with its matrices and the rest of
      // bViewInfo, and without a call to bdSetupView. The kept records have seen two other setups
      // since.
      bViewInfo = saved;
    } else {
      // Round 3 of each five skips the new eye and roll and so sets up round 2's view again.
      if (view % 5 != 3) {
        for (float& e : eye) e = unit(random) * 600.0f;
        roll = unit(random);
      }
      bdSetViewLookAt(eye, target, roll);
      bdSetupView();
      if (view % 5 == 1) saved = bViewInfo;
    }
    // View and bases stay the same over four frames while the shear and box change, so kept rows
    // can be used again.
    for (int frame = 0; frame < 4; ++frame)
      for (int b = 0; b < kBases; ++b) {
        const float(&base)[4][4] = *reinterpret_cast<const float(*)[4][4]>(bases[size_t(b)].data());
        float a0 = unit(random) * 1.5f, a2 = unit(random) * 1.5f;
        if (frame == 2 && b % 7 == 2) a0 = odd[random() % 9];
        if (frame == 3 && b % 9 == 4) a2 = odd[random() % 9];
        float world[4][4];
        shearedMatrix(world, base, a0, a2);
        float mn[4] = {0, 0, 0, nan}, mx[4] = {0, 0, 0, nan};  // lane 3 is never read
        const float size = b % 3 == 0 ? 400.0f : b % 3 == 1 ? 40.0f : 0.5f;
        for (int k = 0; k < 3; ++k) mn[k] = unit(random) * 900.0f, mx[k] = mn[k] + std::fabs(unit(random)) * size;
        if (frame == 1 && b % 5 == 0) std::swap(mn[b % 3], mx[b % 3]);  // the wrong way round
        if (frame == 1 && b % 5 == 1) mx[b % 3] = mn[b % 3];            // flat
        if (frame == 3 && b % 13 == 6) mx[random() % 3] = odd[random() % 9];
        // Called first: it makes the view's product, which the plain test reads.
        const int got = bdTestBBVisibilitySheared(&kept[size_t(b)], base, a0, a2, world, mn, mx);
        const int want = plainBoxTest(world, bViewInfo.viewProjection, mn, mx);
        ASSERT_EQ(got, want) << "view " << view << " frame " << frame << " base " << b;
        ++seen[want];
        // Slid along one axis to where the answer changes, to the last float before and the first after.
        const int axis = (b + frame) % 3;
        // Moves the box by the given amount along the axis, leaves it in lo and hi, and returns
        // the plain answer for it.
        const auto slid = [&](float by, float* lo, float* hi) {
          std::memcpy(lo, mn, sizeof mn);
          std::memcpy(hi, mx, sizeof mx);
          lo[axis] += by, hi[axis] += by;
          return plainBoxTest(world, bViewInfo.viewProjection, lo, hi);
        };
        float lo[4], hi[4], near = 0.0f, far = (b & 1 ? 1.0f : -1.0f) * 5000.0f;
        // Skipped when the axis holds a NaN or infinity, or when a slide of 5000 ends with the
        // same answer, since the search needs two ends that differ.
        if (!std::isfinite(mn[axis] + mx[axis]) || slid(far, lo, hi) == want) continue;
        // Bisection: near always gives the first answer and far always a different one. It stops
        // when no float lies between them, or after 80 halvings.
        for (int step = 0; step < 80 && std::nextafter(near, far) != far; ++step) {
          const float mid = near + (far - near) * 0.5f;
          if (mid == near || mid == far) break;
          (slid(mid, lo, hi) == want ? near : far) = mid;
        }
        // Tries both sides of the change and one float further out on each side.
        for (float by : {near, far, std::nextafter(near, -far), std::nextafter(far, 2 * far)}) {
          // Worked out afresh for each offset, because the far side may be either of the other two
          // answers.
          const int plain = slid(by, lo, hi);
          ASSERT_EQ(bdTestBBVisibilitySheared(&kept[size_t(b)], base, a0, a2, world, lo, hi), plain)
              << "view " << view << " frame " << frame << " base " << b << " slid " << by;
          ++nearPlane;
        }
      }
  }
  for (int v = 0; v < 3; ++v) EXPECT_GT(seen[v], 150) << v;
  EXPECT_GT(nearPlane, 2000);
  // Clear boxes are answered from the kept rows, and every box next to a plane by the corners.
  const uint64_t calls = uint64_t(seen[0] + seen[1] + seen[2] + nearPlane);
  const uint64_t byCorners = bdShearedBoxPaths[0] + bdShearedBoxPaths[1] + bdShearedBoxPaths[2] - before[0] -
                             before[1] - before[2];
  // The totals cannot tell which call took which path, so this is a lower bound: the slid boxes
  // alone need this many corner tests.
  EXPECT_GE(byCorners, uint64_t(nearPlane));
  // More than a quarter of the calls must be settled without the corners; otherwise the kept rows
  // would save little while the answers stayed right.
  EXPECT_GT(calls - byCorners, calls / 4) << byCorners << " of " << calls;
}

TEST_F(Views, TheDepthBiasComesOffBothProjectionsAgain) {
  bdSetZBias(0.25f);
  EXPECT_NEAR(bViewInfo.ortho[3][2], -1.0f + 0.25f, 1e-6);
  // Changes the perspective while the bias is on, so that removing it must give the plain value
  // for the new projection, without a leftover or a second subtraction.
  bdSetFOV(1.0f, 0);
  bdSetZBias(0);
  const float n = bViewInfo.nearClip, f = bViewInfo.farClip;
  EXPECT_NEAR(bViewInfo.persp[3][2], -f * n / (f - n), 1e-4);
  EXPECT_NEAR(bViewInfo.ortho[3][2], -1.0f, 1e-6);
  EXPECT_EQ(bViewInfo.depthBias, 0.0f);
}

TEST_F(Views, ACameraLookingAtATargetSeesItInTheMiddle) {
  const float eye[3] = {100, 50, -200}, target[3] = {10, 20, 30};
  // The roll of 0.3 turns the picture about the line of sight, so the target stays in the centre.
  bdSetViewLookAt(eye, target, 0.3f);
  bdSetupView();
  const float t[4] = {target[0], target[1], target[2], 1};
  float out[4];
  bdProjectVertices(out, t, 1);
  EXPECT_NEAR(out[0], 0, 1e-2);
  EXPECT_NEAR(out[1], 0, 1e-2);
  float view[4];
  bdXFormWorldToView(view, t, 1);
  // The target is 90, 30 and 230 away along the axes, so its view depth is √61900, about 248.8.
  const float d = std::sqrt(90.0f * 90 + 30 * 30 + 230 * 230);
  EXPECT_NEAR(view[2], d, 1e-2);
  float width = 0;
  EXPECT_NEAR(bdWorldToScreenSizeX(target, 10, &width), d, 1e-2);
  // Half the viewport's width times the size times the projection's x scale, over the depth: 320 ×
  // 10 × 1.428 / 248.8 is about 18.4 pixels.
  EXPECT_NEAR(width, 320 * 10 * bViewInfo.persp[0][0] / d, 1e-3);
  const float tooNear[3] = {eye[0], eye[1], eye[2]};
  // A marker value: at the eye itself the depth is 0, so the call returns 0 and must leave width
  // unwritten.
  width = -1;
  EXPECT_EQ(bdWorldToScreenSizeX(tooNear, 10, &width), 0.0f);
  EXPECT_EQ(width, -1);
}

TEST_F(Views, DrawingReloadsTheModelViewOnlyAfterAChange) {
  float m[4][4];
  bmVanillaMatTranslate(m, 1, 2, 3);
  bdSetObjectMatrix(m);
  hostGxRecord(true);
  bCalcTotalMatrix();
  // Nothing changed since the call before, so the matrix is not loaded again.
  bCalcTotalMatrix();
  EXPECT_EQ(hostGxCountCalls("GXLoadPosMtxImm("), 1);
  bdSetObjectMatrix(bIdentityMatrix);
  bdSetObjectMatrix(bIdentityMatrix);  // the constant again: nothing to do
  bCalcTotalMatrix();
  // The total includes the load counted above, so the two identity calls together cost one more.
  EXPECT_EQ(hostGxCountCalls("GXLoadPosMtxImm("), 2);
}

}  // namespace
