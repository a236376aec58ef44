// Patches: grid and strip sizes, surface points against the Bernstein and
// uniform B-spline bases worked out here, clamped cubic B-splines as Bezier
// patches, colour packing, other types, deleting, and raised levels.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/patch.h"
#include "display/view.h"
#include "kernel/heap.h"
#include "platform/gx/gx_record.h"
#include "tests/display/display_fixture.h"

namespace {

struct Patches : DisplayTest {
  std::vector<_TBPrimVertex> controls;
  _TBPatch patch{};

  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    bPatchSubDivisionsU = bPatchSubDivisionsV = 16;
    bPatchForceRecalc = 0;
  }
  void TearDown() override {
    bdDeletePatch(&patch);
    bPatchSubDivisionsU = bPatchSubDivisionsV = 16;
    DisplayTest::TearDown();
  }
  // A wavy surface of countU × countV control points with colours and texture coordinates.
  void make(uint32_t type, uint32_t countU, uint32_t countV, uint32_t degree, uint32_t clamping) {
    controls.clear();
    for (uint32_t r = 0; r < countV; ++r)
      for (uint32_t c = 0; c < countU; ++c) {
        _TBPrimVertex v{};
        v.x = float(c);
        v.y = float(r) * 0.75f;
        v.z = std::sin(float(c) * 0.9f) + std::cos(float(r) * 1.3f);
        v.nz = 1;
        v.r = uint8_t(40 * c);
        v.g = uint8_t(50 * r);
        v.b = 200;
        v.a = 255;
        v.u = float(c) / 3;
        v.v = float(r) / 3;
        controls.push_back(v);
      }
    patch = _TBPatch{};
    patch.type = type;
    patch.flags = BPATCHFLAG_NOTOWNED | BPATCHFLAG_DIRTY;
    patch.countU = countU;
    patch.countV = countV;
    patch.vertexType = BVERTTYPE_SINGLE;
    patch.controls = controls.data();
    patch.degree = degree;
    patch.clamping = clamping;
    ASSERT_EQ(bAllocatePatchMemory(&patch), 1);
  }
  const _TBPrimVertex& control(uint32_t row, uint32_t col) const { return controls[row * patch.countU + col]; }
  // Vertex counts of the strips drawn.
  std::vector<int> draw() {
    hostGxRecord(true);
    bdDrawPatch(&patch);
    std::vector<int> counts;
    for (const std::string& c : hostGxRecordedCalls()) {
      unsigned type = 0, n = 0;
      int fmt = 0;
      if (std::sscanf(c.c_str(), "GXBegin(0x%x, %d, %u)", &type, &fmt, &n) == 3) counts.push_back(int(n));
    }
    hostGxRecord(false);
    return counts;
  }
  static double bernstein(int i, double t) {
    const double c[4] = {1, 3, 3, 1};
    return c[i] * std::pow(t, i) * std::pow(1 - t, 3 - i);
  }
  static double uniformBSpline(int i, double t) {
    switch (i) {
      case 0: return (1 - t) * (1 - t) * (1 - t) / 6;
      case 1: return (3 * t * t * t - 6 * t * t + 4) / 6;
      case 2: return (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6;
      default: return t * t * t / 6;
    }
  }
};

TEST_F(Patches, ACubicBezierMakesA17By17GridAndOneStripOf576) {
  make(BPATCHTYPE_BEZIER, 4, 4, 3, 0);
  EXPECT_EQ(draw(), (std::vector<int>{576}));
  EXPECT_EQ(patch.stripCount, 576u);
  EXPECT_EQ(patch.flags & BPATCHFLAG_DIRTY, 0u);
  const _TBPrimVertex* g = patch.grid;
  const int w = 17;
  for (auto [row, col] : {std::pair{0, 0}, {0, 3}, {3, 0}, {3, 3}}) {
    const _TBPrimVertex& c = control(row, col);
    const _TBPrimVertex& v = g[(row / 3 * 16) * w + col / 3 * 16];
    EXPECT_FLOAT_EQ(v.x, c.x) << row << col;
    EXPECT_FLOAT_EQ(v.y, c.y) << row << col;
    EXPECT_NEAR(v.z, c.z, 1e-5) << row << col;
    EXPECT_EQ(v.r, c.r);
    EXPECT_NEAR(v.nz, 1.0f, 1e-6);
  }
  // Drawn again unchanged: no re-tessellation is needed, the same strip is drawn.
  EXPECT_EQ(draw(), (std::vector<int>{576}));
}

TEST_F(Patches, ASevenByFourBezierHasTwoSubPatchesOnOneGrid) {
  make(BPATCHTYPE_BEZIER, 7, 4, 3, 0);
  EXPECT_EQ(draw(), (std::vector<int>{576, 576}));
  const int w = 33;
  for (int row = 0; row <= 16; ++row)
    for (int col = 0; col <= 32; ++col) {
      const int s = col < 16 ? 0 : 1;
      const double u = (col - 16.0 * s) / 16, v = row / 16.0;
      double z = 0, x = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const double b = bernstein(i, v) * bernstein(j, u);
          z += b * control(i, 3 * s + j).z;
          x += b * control(i, 3 * s + j).x;
        }
      const _TBPrimVertex& g = patch.grid[row * w + col];
      ASSERT_NEAR(g.z, z, 2e-4) << row << " " << col;
      ASSERT_NEAR(g.x, x, 2e-4) << row << " " << col;
    }
}

// The tessellator's steps one by one: the second sub-patch of a 7 × 4 Bezier patch and its strip block come
// out as the whole tessellation made them; a sub-patch past the control points is refused.
TEST_F(Patches, TheSubPatchStepsRebuildTheirPartOfTheTessellation) {
  make(BPATCHTYPE_BEZIER, 7, 4, 3, 0);
  draw();
  const size_t gridCount = 33 * 17;
  const std::vector<_TBPrimVertex> grid(patch.grid, patch.grid + gridCount);
  const std::vector<_TBPrimVertex> strips(patch.strips, patch.strips + 2 * patch.stripCount);
  float D[12][4][4];
  ASSERT_EQ(bBezierPatchCalculateForwardDifferenceMatrices(&patch, D, 3, 0), 1);
  EXPECT_FLOAT_EQ(D[0][0][0], control(0, 3).x);  // channel x at the sub-patch's first control point
  EXPECT_FLOAT_EQ(D[11][0][0], float(control(0, 3).a));

  std::memset(static_cast<void*>(patch.grid), 0, gridCount * sizeof(_TBPrimVertex));
  std::memset(static_cast<void*>(patch.strips), 0, 2 * patch.stripCount * sizeof(_TBPrimVertex));
  ASSERT_EQ(bBezierPatchTessellateCubicSubPatch(&patch, 3, 0), 1);
  ASSERT_EQ(bGenerateSubPatchStrips(&patch, 3, 0), 1);
  for (int row = 0; row <= 16; ++row)
    for (int col = 16; col <= 32; ++col) ASSERT_FLOAT_EQ(patch.grid[row * 33 + col].z, grid[row * 33 + col].z);
  for (uint32_t i = patch.stripCount; i < 2 * patch.stripCount; ++i) ASSERT_FLOAT_EQ(patch.strips[i].z, strips[i].z);

  EXPECT_EQ(bBezierPatchTessellateCubicSubPatch(&patch, 6, 0), 0);
  EXPECT_EQ(bGenerateSubPatchStrips(&patch, 6, 0), 0);
}

TEST_F(Patches, AClampedCubicBSplineIsTheBezierPatch) {
  make(BPATCHTYPE_BEZIER, 4, 4, 3, 0);
  draw();
  const std::vector<_TBPrimVertex> bezier(patch.strips, patch.strips + patch.stripCount);
  bdDeletePatch(&patch);
  make(BPATCHTYPE_BSPLINE, 4, 4, 3, 15);
  draw();
  ASSERT_EQ(patch.stripCount, bezier.size());
  EXPECT_EQ(std::memcmp(bezier.data(), patch.strips, bezier.size() * sizeof(_TBPrimVertex)), 0);
  // The general evaluator agrees with it (degree 3, clamped at the start only uses the basis).
  const float mid = patch.grid[8 * 17 + 8].z;
  bdDeletePatch(&patch);
  make(BPATCHTYPE_BSPLINE, 4, 4, 3, 15);
  patch.clamping = 15 | 16;  // not the Bezier shortcut: evaluated point by point
  draw();
  EXPECT_NEAR(patch.grid[8 * 17 + 8].z, mid, 1e-4);
}

TEST_F(Patches, AUniformCubicBSplineLiesOnItsBasis) {
  make(BPATCHTYPE_BSPLINE, 6, 5, 3, 0);
  EXPECT_EQ(draw().size(), 6u);  // 3 × 2 spans
  const int w = 3 * 16 + 1;
  for (int row = 0; row <= 32; ++row)
    for (int col = 0; col <= 48; ++col) {
      const int su = col == 48 ? 2 : col / 16, sv = row == 32 ? 1 : row / 16;
      const double u = (col - 16.0 * su) / 16, v = (row - 16.0 * sv) / 16;
      double z = 0, y = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const double b = uniformBSpline(i, v) * uniformBSpline(j, u);
          z += b * control(sv + i, su + j).z;
          y += b * control(sv + i, su + j).y;
        }
      const _TBPrimVertex& g = patch.grid[row * w + col];
      ASSERT_NEAR(g.z, z, 2e-4) << row << " " << col;
      ASSERT_NEAR(g.y, y, 2e-4) << row << " " << col;
    }
  // The basis: a partition of unity inside the parameter range.
  double sum = 0;
  for (unsigned i = 0; i < 6; ++i) sum += splineBlendU(&patch, i, 3, 1.3f);
  EXPECT_NEAR(sum, 1.0, 1e-5);
}

TEST_F(Patches, ColoursAreTruncatedAndKeptInRange) {
  make(BPATCHTYPE_BEZIER, 4, 4, 3, 0);
  for (_TBPrimVertex& c : controls) c.r = c.g = c.b = c.a = 255;
  bPatchSubDivisionsU = bPatchSubDivisionsV = 64;
  draw();
  for (int i = 0; i < 65 * 65; ++i) {
    ASSERT_EQ(patch.grid[i].r, 255) << i;
    ASSERT_EQ(patch.grid[i].a, 255) << i;
  }
  // 255.9 on the way: colours of 255 and 0 give a blend that truncates, never rounds up to 256.
  for (_TBPrimVertex& c : controls) c.g = 0;
  controls[0].g = 255;
  patch.flags |= BPATCHFLAG_DIRTY;
  draw();
  EXPECT_EQ(patch.grid[0].g, 255);
  EXPECT_LT(patch.grid[1].g, 255);
}

TEST_F(Patches, OtherTypesAreNeitherTessellatedNorDrawn) {
  make(2, 4, 4, 3, 0);
  EXPECT_TRUE(draw().empty());
  EXPECT_EQ(patch.flags & BPATCHFLAG_DIRTY, 0u);
  // A control index past the data stops the tessellation instead of reading beyond it.
  make(BPATCHTYPE_BEZIER, 4, 4, 3, 0);
  std::vector<uint16_t> indices(16);
  for (int i = 0; i < 16; ++i) indices[i] = uint16_t(i);
  indices[5] = 16;
  patch.indices = indices.data();
  EXPECT_TRUE(draw().empty());
}

TEST_F(Patches, RaisedLevelsGetLargerBuffers) {
  make(BPATCHTYPE_BSPLINE, 6, 5, 3, 0);
  bPatchSubDivisionsU = 32;
  bPatchSubDivisionsV = 24;
  EXPECT_EQ(draw(), std::vector<int>(6, 24 * (2 * 33 + 2)));
  EXPECT_EQ(patch.allocSubU, 32);
  EXPECT_EQ(patch.allocSubV, 24);
  bPatchSubDivisionsU = 256;  // the low byte, at least 1
  EXPECT_EQ(draw(), std::vector<int>(6, 24 * (2 * 2 + 2)));
}

TEST_F(Patches, DeletingFreesTheRecordOnlyWhenItOwnsIt) {
  auto* owned = static_cast<_TBPatch*>(bkMalloc(sizeof(_TBPatch), 0x2003));
  ASSERT_NE(owned, nullptr);
  make(BPATCHTYPE_BEZIER, 4, 4, 3, 0);
  *owned = patch;
  owned->flags = 0;
  patch.grid = patch.strips = nullptr;
  int before = 0;
  const int freeBefore = bkHeapFreeSpace(&before);
  bdDeletePatch(owned);  // buffers and record
  int after = 0;
  EXPECT_GT(bkHeapFreeSpace(&after), freeBefore);
  make(BPATCHTYPE_BEZIER, 4, 4, 3, 0);
  bdDeletePatch(&patch);  // not owned: only the buffers
  EXPECT_EQ(patch.grid, nullptr);
  EXPECT_EQ(patch.strips, nullptr);
}

}  // namespace
