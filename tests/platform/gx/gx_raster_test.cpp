// The rasteriser against golden images and against counts worked out by hand:
// coverage and the fill rule, interpolation, texturing, depth compare,
// culling, alpha compare, and the recording of calls.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/support/golden.h"
#include "tests/platform/gx/gx_fixture.h"

namespace {

using RasterTest = GxTest;

// One colour at all three vertices leaves coverage as the thing the image checks. The two probes
// hold without the image file: (28, 28) lies close to the centroid (28, 28.67), and (2, 2) lies
// left of and above all three vertices.
TEST_F(RasterTest, FlatTriangleMatchesGolden) {
  draw(GX_TRIANGLES, {{8, 8, 0, 200, 40, 40, 255, 0, 0}, {56, 20, 0, 200, 40, 40, 255, 0, 0},
                      {20, 58, 0, 200, 40, 40, 255, 0, 0}});
  expectMatchesGolden("gx_flat.png", kArea, kArea, area());
  EXPECT_EQ(at(28, 28).r, 200);
  EXPECT_EQ(at(2, 2).r, 0);
}

// Vertices far off screen are clipped; one that is not a number gets through clipping
// and must not reach the fixed-point edges (they overflowed).
TEST_F(RasterTest, APositionThatIsNotANumberDrawsNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  draw(GX_TRIANGLES, {{8, 8, 0, 200, 40, 40, 255, 0, 0}, {nan, 20, 0, 200, 40, 40, 255, 0, 0},
                      {20, 58, 0, 200, 40, 40, 255, 0, 0}});
  // With the middle vertex at x 56 this pixel would be well inside: at y 20.5 the left edge is at
  // x 11 and the top edge passes above. Red 0 therefore shows that the triangle was dropped, not
  // that the probe missed it.
  EXPECT_EQ(at(14, 20).r, 0);
  // Infinity and 1e30 take the same route as the bad vertex above. Nothing is compared after these
  // draws; what counts is that they return.
  for (const float far : {std::numeric_limits<float>::infinity(), 1e30f})
    draw(GX_TRIANGLES, {{8, 8, 0, 200, 40, 40, 255, 0, 0}, {far, 20, 0, 200, 40, 40, 255, 0, 0},
                        {20, 58, 0, 200, 40, 40, 255, 0, 0}});
}

// Each corner carries one pure channel, so a channel read back from a pixel is the barycentric
// weight of its vertex times 255.
TEST_F(RasterTest, GouraudTriangleMatchesGoldenAndInterpolates) {
  draw(GX_TRIANGLES, {{0, 0, 0, 255, 0, 0, 255, 0, 0}, {64, 0, 0, 0, 255, 0, 255, 0, 0},
                      {0, 64, 0, 0, 0, 255, 255, 0, 0}});
  expectMatchesGolden("gx_gouraud.png", kArea, kArea, area());
  // At the pixel centre (16.5, 16.5) the barycentric weights are (0.484375, 0.2578125, 0.2578125).
  const GXColor c = at(16, 16);
  // The legs are 64 long, so the weights of green and blue at 16.5 are 16.5 / 64 = 0.2578125 and
  // red gets the rest. That gives about 123.5, 65.7 and 65.7; the tolerance of 1 leaves the
  // rounding to a byte open.
  EXPECT_NEAR(c.r, 255 * 0.484375, 1.0);
  EXPECT_NEAR(c.g, 255 * 0.2578125, 1.0);
  EXPECT_NEAR(c.b, 255 * 0.2578125, 1.0);
}

// Two triangles sharing a diagonal, drawn additively with 1 each: the fill rule
// must give every pixel of the square exactly one hit.
TEST_F(RasterTest, SharedEdgesCoverEachPixelOnce) {
  // Source and destination both weigh one, so a pixel's value counts how often it was drawn: 0 for
  // a gap, 2 for a double hit on the diagonal.
  GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_COPY);
  hostGxFillEfb(GXColor{0, 0, 0, 0}, 0xFFFFFF);
  // The corners are off the pixel grid on purpose. Centre 3.5 is right of 3.25 and 41.5 is left of
  // 41.75, so both columns count. Centre 5.5 lies exactly on the top edge and counts too, while y
  // 37 ends the square after centre 36.5.
  const float x0 = 3.25f, y0 = 5.5f, x1 = 41.75f, y1 = 37.0f;
  const uint8_t one = 1;
  draw(GX_TRIANGLES, {{x0, y0, 0, one, one, one, 255, 0, 0}, {x1, y0, 0, one, one, one, 255, 0, 0},
                      {x1, y1, 0, one, one, one, 255, 0, 0}, {x0, y0, 0, one, one, one, 255, 0, 0},
                      {x1, y1, 0, one, one, one, 255, 0, 0}, {x0, y1, 0, one, one, one, 255, 0, 0}});
  int covered = 0;
  for (int y = 0; y < kArea; ++y)
    for (int x = 0; x < kArea; ++x) {
      const int v = at(x, y).r;
      // A double hit ends the test at once, whereas the comparison below goes on after a failure
      // and so shows the whole pattern of wrong pixels.
      ASSERT_LE(v, 1) << x << "," << y;
      covered += v;
      // A pixel is inside when its centre is inside (centres on the left and top edges count).
      const bool inside = x + 0.5f >= x0 && x + 0.5f < x1 && y + 0.5f >= y0 && y + 0.5f < y1;
      EXPECT_EQ(v, inside ? 1 : 0) << x << "," << y;
    }
  // The sum is 1248. It repeats the per-pixel check as one figure worked out without the inside
  // test used in the loop.
  EXPECT_EQ(covered, 39 * 32);  // columns 3-41, rows 5-36
}

TEST_F(RasterTest, StripsFansAndQuadsCoverTheSameSquare) {
  struct Case {
    GXPrimitive prim;
    std::vector<V> vs;
  };
  const V a{10, 10, 0, 255, 255, 255, 255, 0, 0}, b{50, 10, 0, 255, 255, 255, 255, 0, 0},
      c{50, 50, 0, 255, 255, 255, 255, 0, 0}, d{10, 50, 0, 255, 255, 255, 255, 0, 0};
  // A strip takes its vertices in zigzag order, hence a, b, d, c: the first triangle is a b d, and
  // the second has its winding swapped to d b c. A fan makes a b c and a c d from the corners in
  // order around the square, the order the quad takes too.
  const Case cases[] = {{GX_TRIANGLESTRIP, {a, b, d, c}}, {GX_TRIANGLEFAN, {a, b, c, d}}, {GX_QUADS, {a, b, c, d}}};
  for (const Case& k : cases) {
    // Clearing per primitive keeps the square left by the previous one from hiding a missing
    // triangle.
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // A triangle assembled with the wrong winding is culled and leaves half of the square black,
    // so the count below checks vertex order as well as coverage.
    GXSetCullMode(GX_CULL_BACK);  // every triangle of each must face the front
    draw(k.prim, k.vs);
    int n = 0;
    for (int y = 0; y < kArea; ++y)
      for (int x = 0; x < kArea; ++x) n += at(x, y).r == 255;
    // Centres 10.5 to 49.5 lie inside in both directions, which makes 40 columns by 40 rows.
    EXPECT_EQ(n, 40 * 40) << "primitive 0x" << std::hex << k.prim;
  }
}

// An 8 × 8 RGBA8 texture in the tiled layout: 4 × 4 blocks of 64 bytes, alpha
// and red pairs first, then green and blue pairs.
std::vector<uint8_t> checkerRGBA8() {
  std::vector<uint8_t> out(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // The checks are 2 × 2 texels: (0, 0) is dark, (2, 0) light and (2, 2) dark again. The two
      // colours differ in all three channels, so swapped channels show up in the golden images.
      const bool light = ((x / 2) + (y / 2)) & 1;
      const uint8_t r = light ? 240 : 30, g = light ? 200 : 60, b = light ? 40 : 160;
      // Blocks run row by row, two to a row, and so do the texels inside a block. Texel (5, 6) is
      // in block 3 with i = 9: the block starts at byte 192, alpha goes to 210, red to 211, green
      // to 242 and blue to 243.
      const int block = (y / 4) * 2 + (x / 4), i = (y % 4) * 4 + (x % 4);
      uint8_t* blk = out.data() + block * 64;
      blk[2 * i] = 255;
      blk[2 * i + 1] = r;
      blk[32 + 2 * i] = g;
      blk[32 + 2 * i + 1] = b;
    }
  return out;
}

TEST_F(RasterTest, TexturedQuadMatchesGolden) {
  const std::vector<uint8_t> tex = checkerRGBA8();
  GXTexObj obj;
  GXInitTexObj(&obj, tex.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  // Nearest filtering for both directions keeps the texel borders hard in the image, so a shift of
  // a texel edge is visible.
  GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  // Coordinates up to 2 repeat the 8 texels twice in each direction, which exercises the wrapping.
  // The third corner has red 128 instead of 255, so the image also shows that the texture is
  // multiplied by the interpolated vertex colour.
  draw(GX_QUADS, {{4, 4, 0, 255, 255, 255, 255, 0, 0}, {60, 8, 0, 255, 255, 255, 255, 2, 0},
                  {56, 60, 0, 128, 255, 255, 255, 2, 2}, {8, 56, 0, 255, 255, 255, 255, 0, 2}});
  expectMatchesGolden("gx_textured.png", kArea, kArea, area());
}

// A quad leaning away from the viewer under a perspective projection: texture
// coordinates must follow depth, not the screen.
TEST_F(RasterTest, PerspectiveTexturingMatchesGolden) {
  const std::vector<uint8_t> tex = checkerRGBA8();
  GXTexObj obj;
  GXInitTexObj(&obj, tex.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
  // 90° frustum, near 1, far 100 (depth -1 at near to 0 at far).
  const float n = 1, f = 100;
  // This row gives clip z = (-z - 100) / 99 and the last row gives w = -z. At z = -1 that is -1
  // over 1, and at z = -100 it is 0 over 100.
  Mtx44 p = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}};
  GXSetProjection(p, GX_PERSPECTIVE);
  // From here on positions are in view space, not pixels. The near edge at z -1.5 projects to x
  // ±0.667 and the far edge at z -8 to ±0.125. Interpolating the texture coordinates straight
  // across the screen would bend the checks along the quad's diagonal.
  draw(GX_QUADS, {{-1, -1, -1.5f, 255, 255, 255, 255, 0, 4}, {-1, 1, -8, 255, 255, 255, 255, 0, 0},
                  {1, 1, -8, 255, 255, 255, 255, 4, 0}, {1, -1, -1.5f, 255, 255, 255, 255, 4, 4}});
  expectMatchesGolden("gx_perspective.png", kArea, kArea, area());
}

// Depth compare: a square at depth 0.5, then one of three squares nearer, level or farther.
TEST_F(RasterTest, DepthCompareFunctions) {
  struct Case {
    GXCompare func;
    bool nearer, level, farther;
  };
  // The booleans say whether the second square replaces the first when its depth is 0.25, 0.5 and
  // 0.75, in that order.
  const Case cases[] = {
      {GX_NEVER, false, false, false},  {GX_LESS, true, false, false},   {GX_EQUAL, false, true, false},
      {GX_LEQUAL, true, true, false},   {GX_GREATER, false, false, true}, {GX_NEQUAL, true, false, true},
      {GX_GEQUAL, false, true, true},   {GX_ALWAYS, true, true, true},
  };
  auto square = [](float z, uint8_t r) {
    draw(GX_QUADS, {{16, 16, z, r, 0, 0, 255, 0, 0}, {48, 16, z, r, 0, 0, 255, 0, 0},
                    {48, 48, z, r, 0, 0, 255, 0, 0}, {16, 48, z, r, 0, 0, 255, 0, 0}});
  };
  for (const Case& c : cases) {
    const float depths[3] = {0.25f, 0.5f, 0.75f};
    const bool expect[3] = {c.nearer, c.level, c.farther};
    for (int k = 0; k < 3; ++k) {
      hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
      // The first square must land whatever the cleared depth is, so it is drawn with an
      // always-true compare and writes depth 0.5 for the second one to meet.
      GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
      square(0.5f, 100);
      GXSetZMode(GX_TRUE, c.func, GX_TRUE);
      square(depths[k], 200);
      EXPECT_EQ(at(32, 32).r, expect[k] ? 200 : 100) << "func " << c.func << " case " << k;
      // Depth is kept in 24 bits, so 1.0 is 16777215 and a winning square at 0.25 should leave
      // about 4194304. A losing one must leave the value of 0.5, which shows that a rejected pixel
      // writes neither colour nor depth.
      const double want = (expect[k] ? depths[k] : 0.5) * 16777215.0;
      EXPECT_NEAR(static_cast<double>(hostGxEfbDepth(32, 32)), want, 1.0);
    }
  }
}

TEST_F(RasterTest, DepthWithoutUpdateKeepsTheBuffer) {
  // Depth 0.3 passes against the cleared far value, so the colour is written while the last
  // argument holds back the depth write. Both halves are checked, because an untouched depth alone
  // could also mean that nothing was drawn.
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
  draw(GX_TRIANGLES, {{0, 0, 0.3f, 9, 9, 9, 255, 0, 0}, {64, 0, 0.3f, 9, 9, 9, 255, 0, 0}, {0, 64, 0.3f, 9, 9, 9, 255, 0, 0}});
  EXPECT_EQ(at(5, 5).r, 9);
  EXPECT_EQ(hostGxEfbDepth(5, 5), 0xFFFFFFu);
}

TEST_F(RasterTest, CullModes) {
  // Clockwise on the screen (y down) faces the front.
  const std::vector<V> clockwise = {{4, 4, 0, 255, 0, 0, 255, 0, 0}, {28, 4, 0, 255, 0, 0, 255, 0, 0},
                                    {4, 28, 0, 255, 0, 0, 255, 0, 0}};
  // The two triangles do not overlap and use different channels, so one picture answers for both
  // facings: red at (8, 8) for the front and green at (40, 40) for the back.
  const std::vector<V> anticlockwise = {{36, 36, 0, 0, 255, 0, 255, 0, 0}, {36, 60, 0, 0, 255, 0, 255, 0, 0},
                                        {60, 36, 0, 0, 255, 0, 255, 0, 0}};
  struct Case {
    GXCullMode mode;
    bool front, back;
  };
  // The mode names the side that is thrown away, so GX_CULL_BACK keeps the clockwise triangle.
  const Case cases[] = {{GX_CULL_NONE, true, true}, {GX_CULL_BACK, true, false}, {GX_CULL_FRONT, false, true},
                        {GX_CULL_ALL, false, false}};
  for (const Case& c : cases) {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    GXSetCullMode(c.mode);
    draw(GX_TRIANGLES, clockwise);
    draw(GX_TRIANGLES, anticlockwise);
    EXPECT_EQ(at(8, 8).r == 255, c.front) << "mode " << c.mode;
    EXPECT_EQ(at(40, 40).g == 255, c.back) << "mode " << c.mode;
  }
}

TEST_F(RasterTest, AlphaCompare) {
  struct Case {
    GXCompare c0;
    uint8_t r0;
    GXAlphaOp op;
    GXCompare c1;
    uint8_t r1;
    bool drawn;  // for a fragment alpha of 100
  };
  // The last four rows need both comparisons to be evaluated. With alpha 100, 100 ≥ 100 and 100 ≤
  // 100 both hold, so XOR rejects the pixel and XNOR keeps it; 100 > 128 fails, so OR depends on
  // the second comparison.
  const Case cases[] = {
      {GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0, false}, {GX_LESS, 128, GX_AOP_AND, GX_ALWAYS, 0, true},
      {GX_EQUAL, 100, GX_AOP_AND, GX_ALWAYS, 0, true},    {GX_NEQUAL, 100, GX_AOP_AND, GX_ALWAYS, 0, false},
      {GX_GREATER, 128, GX_AOP_OR, GX_LESS, 50, false},   {GX_GREATER, 128, GX_AOP_OR, GX_GREATER, 50, true},
      {GX_GEQUAL, 100, GX_AOP_XOR, GX_LEQUAL, 100, false}, {GX_GEQUAL, 100, GX_AOP_XNOR, GX_LEQUAL, 100, true},
  };
  for (const Case& c : cases) {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    GXSetAlphaCompare(c.c0, c.r0, c.op, c.c1, c.r1);
    // All three vertices have alpha 100, so every fragment carries the value the table was written
    // for. Blending is off from the set-up, which means alpha decides whether the white is written
    // but not how bright it is.
    draw(GX_TRIANGLES, {{0, 0, 0, 255, 255, 255, 100, 0, 0}, {64, 0, 0, 255, 255, 255, 100, 0, 0},
                        {0, 64, 0, 255, 255, 255, 100, 0, 0}});
    EXPECT_EQ(at(10, 10).r == 255, c.drawn) << c.c0 << " " << int(c.r0) << " " << c.op << " " << c.c1;
  }
}

TEST_F(RasterTest, AlphaTestedTrianglesMatchGolden) {
  // The quad is 56 wide from x 4. At centre 31.5 alpha is about 125 and fails, at 32.5 it is about
  // 130 and passes, so column 32 is the first one drawn.
  GXSetAlphaCompare(GX_GEQUAL, 128, GX_AOP_AND, GX_ALWAYS, 0);
  // Alpha runs 0 to 255 across: only the right half passes.
  draw(GX_QUADS, {{4, 8, 0, 40, 220, 90, 0, 0, 0}, {60, 8, 0, 40, 220, 90, 255, 0, 0},
                  {60, 56, 0, 220, 90, 40, 255, 0, 0}, {4, 56, 0, 220, 90, 40, 0, 0, 0}});
  expectMatchesGolden("gx_alphatest.png", kArea, kArea, area());
}

TEST_F(RasterTest, NearPlaneClipsWithoutCrashing) {
  const float n = 1, f = 100;
  Mtx44 p = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -n / (f - n), -f * n / (f - n)}, {0, 0, -1, 0}};
  GXSetProjection(p, GX_PERSPECTIVE);
  // One corner behind the camera, one far off to the side.
  draw(GX_TRIANGLES, {{0, 0, 5, 255, 0, 0, 255, 0, 0}, {1e6f, 0, -2, 255, 0, 0, 255, 0, 0},
                      {0, 1, -2, 255, 0, 0, 255, 0, 0}});
  // The picture is not examined; reaching this line is the result.
  SUCCEED();
}

TEST_F(RasterTest, RecordingListsCallsWithArguments) {
  // Recording is off while the fixture sets its state, so those calls are not in the list.
  hostGxRecord(true);
  GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
  hostGxRecord(false);
  // This call comes after recording was switched off and must not appear, which the count of two
  // checks.
  GXSetCullMode(GX_CULL_NONE);
  const auto& calls = hostGxRecordedCalls();
  // The size is asserted, not just expected, because the lines below index the list.
  ASSERT_EQ(calls.size(), 2u);
  // Arguments are listed as the numbers of their enumerators, so this text also pins the values of
  // the GX constants.
  EXPECT_EQ(calls[0], "GXSetZMode(1, 1, 1)");
  EXPECT_EQ(calls[1], "GXSetBlendMode(1, 4, 5, 5)");
}

}  // namespace

namespace {

// Many overlapping blended, depth-tested, textured triangles over many tiles of
// the screen: the picture must not depend on how many threads draw it.
TEST_F(RasterTest, ThreadsGiveTheSamePicture) {
  constexpr int kSide = 320;
  GXSetViewport(0, 0, kSide, kSide, 0, 1);
  GXSetScissor(0, 0, kSide, kSide);
  // This maps pixels 0 to 320 onto -1 to 1 in x and, turned over, onto 1 to -1 in y, so y still
  // runs down. Depth 0 becomes -1 and depth 1 becomes 0.
  Mtx44 p = {{2.0f / kSide, 0, 0, -1}, {0, -2.0f / kSide, 0, 1}, {0, 0, 1, -1}, {0, 0, 0, 1}};
  GXSetProjection(p, GX_ORTHOGRAPHIC);
  const std::vector<uint8_t> tex = checkerRGBA8();
  GXTexObj obj;
  GXInitTexObj(&obj, tex.data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
  GXLoadTexObj(&obj, GX_TEXMAP0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
  GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
  GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
  auto drawScene = [] {
    hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
    // The generator starts afresh in each call, so every thread count gets the same 1500
    // triangles.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
      // Unsigned arithmetic wraps modulo 2^32, which is well defined. The low bits of such a
      // generator repeat after short periods, so the shift by 8 drops them before the remainder is
      // taken.
      seed = seed * 1664525u + 1013904223u;
      return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
    };
    for (int i = 0; i < 1500; ++i) {
      std::vector<V> tri;
      const int cx = next(kSide), cy = next(kSide);
      // A braced list is evaluated from left to right, so the calls to next happen in a fixed
      // order and the scene is the same with every compiler. Vertices lie from 60 below to 59
      // above the centre, so some triangles run over the edge of the area.
      for (int k = 0; k < 3; ++k)
        tri.push_back({static_cast<float>(cx + next(120) - 60), static_cast<float>(cy + next(120) - 60),
                       next(1000) / 1000.0f,
                       static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)),
                       static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)), next(40) / 10.0f,
                       next(40) / 10.0f});
      draw(GX_TRIANGLES, tri);
    }
    return hostGxReadEfb(0, 0, kSide, kSide);
  };
  // One thread gives the reference. Blending depends on the order of drawing, so a tile that took
  // its triangles in another order would be likely to differ in some byte.
  hostGxSetThreads(1);
  const std::vector<uint8_t> one = drawScene();
  hostGxSetThreads(4);
  const std::vector<uint8_t> four = drawScene();
  hostGxSetThreads(7);
  const std::vector<uint8_t> seven = drawScene();
  // The vectors are compared inside EXPECT_TRUE so that a failure does not try to print two
  // pictures of 409600 bytes.
  EXPECT_TRUE(one == four);
  EXPECT_TRUE(one == seven);
  // Three blank pictures would be equal too. More than half of the 102400 pixels must have a
  // nonzero first byte for the comparison to mean something.
  int lit = 0;
  for (size_t i = 0; i < one.size(); i += 4) lit += one[i] != 0;
  EXPECT_GT(lit, kSide * kSide / 2);
}

TEST(RasterThreadsSetting, ACountIsTakenAndAnythingElseKeepsTheDefaultWithALogLine) {
  // A null setting stands for no setting at all and gives the default, which the rejected strings
  // below must fall back to.
  const int byDefault = hostGxThreadsFrom(nullptr);
  EXPECT_GE(byDefault, 1);
  EXPECT_LE(byDefault, 16);
  struct Case {
    const char* setting;
    int threads;  // 0: the default
  };
  // 500 is a count and is cut to 64 without the complaint. Zero, a negative number, trailing
  // letters, an empty string and a number too large for an integer are refused whole, so 4x does
  // not become 4.
  for (const Case& c : {Case{"1", 1}, Case{"7", 7}, Case{"500", 64}, Case{"0", 0}, Case{"-3", 0}, Case{"four", 0},
                        Case{"4x", 0}, Case{"", 0}, Case{"99999999999999999999", 0}}) {
    // Capturing separately for each case ties the log line to that one setting.
    testing::internal::CaptureStderr();
    const int threads = hostGxThreadsFrom(c.setting);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(threads, c.threads ? c.threads : byDefault) << '"' << c.setting << '"';
    // The message must appear exactly when the default was used for lack of a count, so both a
    // missing and a needless complaint fail.
    EXPECT_EQ(log.find("is not a count of threads") != std::string::npos, c.threads == 0) << '"' << c.setting << '"';
  }
}

}  // namespace

namespace {

TEST_F(RasterTest, DisplayListsDrawWhatWasRecorded) {
  const std::vector<V> quad = {{6, 6, 0, 250, 10, 10, 255, 0, 0}, {58, 10, 0, 10, 250, 10, 255, 0, 0},
                               {50, 58, 0, 10, 10, 250, 255, 0, 0}, {10, 50, 0, 250, 250, 10, 255, 0, 0}};
  // The quad drawn directly is the reference for the replay. Its four corner colours differ, so
  // vertices replayed in the wrong order would change the picture.
  draw(GX_QUADS, quad);
  const std::vector<uint8_t> direct = area();
  hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);

  // GX wants display lists on 32-byte boundaries and in multiples of 32 bytes.
  alignas(32) uint8_t list[256];
  GXBeginDisplayList(list, sizeof list);
  draw(GX_QUADS, quad);
  const uint32_t size = GXEndDisplayList();
  ASSERT_EQ(size % 32, 0u);
  // Three position floats, four colour bytes and two texture floats make 24 bytes a vertex. With 3
  // bytes of header that is 99, so a size that is a multiple of 32 must be at least 128.
  ASSERT_GT(size, 3u + 4u * 24u - 1u);  // header and four vertices of 24 bytes
  hostGxFillEfb(GXColor{0, 0, 0, 255}, 0xFFFFFF);
  EXPECT_EQ(at(32, 32).r, 0);  // recording drew nothing
  GXCallDisplayList(list, size);
  EXPECT_TRUE(area() == direct);

  // Cut short at every length: never reads past the list, draws at most the whole quad.
  for (uint32_t n = 0; n < size; ++n) {
    // The prefix is copied into a vector of exactly n bytes, so that a read past the end leaves
    // the allocation, where a memory checker can see it; in the 256-byte array it would go
    // unnoticed.
    std::vector<uint8_t> cut(list, list + n);
    GXCallDisplayList(cut.data(), n);
  }
  // A list too small to hold the recording reports 0.
  alignas(32) uint8_t tiny[32];
  // The quad needs 99 bytes and 32 are offered, so the recording runs out of room in the middle of
  // the vertices.
  GXBeginDisplayList(tiny, sizeof tiny);
  draw(GX_QUADS, quad);
  EXPECT_EQ(GXEndDisplayList(), 0u);
}

}  // namespace

namespace {

TEST_F(RasterTest, LogicOperations) {
  struct Case {
    GXLogicOp op;
    int expect;  // for source 0xCC over destination 0xAA
  };
  // Together 0xCC (1100 per digit) and 0xAA (1010) hold all four pairs of source and destination
  // bits, so each operation here gives a different byte. XOR, for example, gives 0110, which is
  // 0x66.
  const Case cases[] = {{GX_LO_CLEAR, 0x00}, {GX_LO_AND, 0x88}, {GX_LO_COPY, 0xCC}, {GX_LO_NOOP, 0xAA},
                        {GX_LO_XOR, 0x66},   {GX_LO_OR, 0xEE},  {GX_LO_INVCOPY, 0x33}, {GX_LO_SET, 0xFF}};
  for (const Case& c : cases) {
    // The destination has to be put back for each case, since the operation before it has
    // overwritten the pixel.
    hostGxFillEfb(GXColor{0xAA, 0xAA, 0xAA, 255}, 0xFFFFFF);
    GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, c.op);
    draw(GX_TRIANGLES, {{0, 0, 0, 0xCC, 0xCC, 0xCC, 255, 0, 0}, {64, 0, 0, 0xCC, 0xCC, 0xCC, 255, 0, 0},
                        {0, 64, 0, 0xCC, 0xCC, 0xCC, 255, 0, 0}});
    EXPECT_EQ(at(4, 4).g, c.expect) << "op " << c.op;
  }
}

TEST_F(RasterTest, LinesAndPointsCoverTheirWidth) {
  // Widths and point sizes are given in sixths of a pixel, so 12 is two pixels and 24 further down
  // is four.
  GXSetLineWidth(12, 0);  // two pixels
  draw(GX_LINES, {{8, 20.5f, 0, 255, 255, 255, 255, 0, 0}, {40, 20.5f, 0, 255, 255, 255, 255, 0, 0}});
  int lit = 0;
  // Two pixels around y 20.5 reach from 19.5 to 21.5. Both ends hit pixel centres; the upper one
  // counts and the lower one does not, leaving rows 19 and 20.
  for (int y = 16; y < 26; ++y) lit += at(20, y).r == 255;
  EXPECT_EQ(lit, 2);
  EXPECT_EQ(at(20, 20).r, 255);
  GXSetPointSize(24, 0);  // four pixels
  draw(GX_POINTS, {{50, 50, 0, 255, 0, 0, 255, 0, 0}});
  int n = 0;
  // A point of size 4 at (50, 50) covers 48 to 52 both ways, 16 pixels. The window is wider than
  // that, so a point that is too large is counted as well.
  for (int y = 40; y < 60; ++y)
    for (int x = 40; x < 60; ++x) n += at(x, y).r == 255 && at(x, y).g == 0;
  EXPECT_EQ(n, 16);
}

TEST_F(RasterTest, UpdateMasksKeepChannels) {
  hostGxFillEfb(GXColor{10, 20, 30, 40}, 0xFFFFFF);
  // The set-up chose a format without alpha. This one stores alpha, which the checks of the alpha
  // channel need.
  GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
  GXSetColorUpdate(GX_FALSE);
  draw(GX_TRIANGLES, {{0, 0, 0, 252, 252, 252, 252, 0, 0}, {64, 0, 0, 252, 252, 252, 252, 0, 0},
                      {0, 64, 0, 252, 252, 252, 252, 0, 0}});
  EXPECT_EQ(at(4, 4).r, 10);
  // 252 becomes 63 in six bits, and widening repeats the top bits below: 63 × 4 + 3 = 255. The new
  // alpha also shows that the triangle was drawn, so the red of 10 was kept by the mask.
  EXPECT_EQ(at(4, 4).a, 255);  // 252 kept to 6 bits
  GXSetColorUpdate(GX_TRUE);
  GXSetAlphaUpdate(GX_FALSE);
  // The first triangle changed the alpha, so the buffer is filled again before the opposite mask
  // is tried.
  hostGxFillEfb(GXColor{10, 20, 30, 40}, 0xFFFFFF);
  draw(GX_TRIANGLES, {{0, 0, 0, 252, 252, 252, 252, 0, 0}, {64, 0, 0, 252, 252, 252, 252, 0, 0},
                      {0, 64, 0, 252, 252, 252, 252, 0, 0}});
  EXPECT_EQ(at(4, 4).r, 255);
  EXPECT_EQ(at(4, 4).a, 40);
}

}  // namespace
