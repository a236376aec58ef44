// The plotting helpers against a camera whose axes the test sets: sprite,
// rectangle and turned-quad corners, decals, ribbons (ring buffers, texture
// coordinates, an object matrix), colour variation, and how many random
// numbers each draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/view.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "kernel/maths/matrix.h"
#include "kernel/random.h"
#include "tests/support/effects_fixture.h"

namespace {
using V = std::vector<float>;

V pos(const _TBPrimVertex& v) { return {v.x, v.y, v.z}; }
V uv(const _TBPrimVertex& v) { return {v.u, v.v}; }
void expectNear(const V& got, const V& want, float tolerance = 2e-3f) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], tolerance) << k;
}

struct PlottingTest : ::testing::Test {
  void SetUp() override {
    saved = bViewInfo;
    // The camera's right, up and view axes are the world's x, y and z; the eye at (0, 0, 1000).
    std::memset(bViewInfo.cameraOrientation, 0, sizeof bViewInfo.cameraOrientation);
    for (int k = 0; k < 4; ++k) bViewInfo.cameraOrientation[k][k] = 1.0f;
    const float eye[4] = {0.0f, 0.0f, 1000.0f, 1.0f};
    std::memcpy(bViewInfo.position, eye, sizeof eye);
    bmVanillaMatTranslate(bViewInfo.objectMatrix, 0.0f, 0.0f, 0.0f);
    bViewInfo.objectIsIdentity = 1;
    bHoldRand = 12345;
    std::memset(out, 0x5A, sizeof out);
  }
  void TearDown() override { bViewInfo = saved; }
  _TBViewInfo saved;
  _TBPrimVertex out[32];
  const float p[3] = {10.0f, 20.0f, 30.0f};
};
}  // namespace

TEST_F(PlottingTest, SpritesQuadsAndDecalsPutTheirCornersInStripOrderAndDrawNothingRandom) {
  struct TCase {
    const char* what;
    void (*plot)(const float* p, _TBPrimVertex* out);
    V corners[4];  // from p
    V uvs[4];      // empty: not written
  };
  static const float kFlat[4][4] = {{1, 0, 0, 0}, {0, 0, 1, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}};  // 90° about X
  static const float kFloor[3] = {0.0f, 1.0f, 0.0f};
  const TCase cases[] = {
      // theta 0, s 1: P + R - U, P + B, P - B, P - R + U with B = (R - U) x F = (-1, -1, 0).
      {"square", [](const float* p, _TBPrimVertex* o) { UtilPlotFlatSprite3D(p, 1.0f, 0.0f, 0, 0, 1, 2, 3, 4, o); },
       {{1, -1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
       {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      {"square flipped", [](const float* p, _TBPrimVertex* o) { UtilPlotFlatSprite3D(p, 2.0f, 0.0f, 1, 1, 1, 2, 3, 4, o); },
       {{2, -2, 0}, {-2, -2, 0}, {2, 2, 0}, {-2, 2, 0}},
       {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      // A quarter turn: a = s, b = s.
      {"square turned", [](const float* p, _TBPrimVertex* o) { UtilPlotFlatSprite3D(p, 1.0f, 1.5707964f, 0, 0, 1, 2, 3, 4, o); },
       {{1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}},
       {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      {"positions alone", [](const float* p, _TBPrimVertex* o) { UtilPlotFlatSprite3D_Reduced(p, 1.0f, 0.0f, o); },
       {{1, -1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}},
       {}},
      // A = wR - hU, B = wR + hU.
      {"rectangle", [](const float* p, _TBPrimVertex* o) { UtilPlotFlatSprite3D(p, 3.0f, 1.0f, 0.0f, 0, 0, 1, 2, 3, 4, o); },
       {{3, -1, 0}, {3, 1, 0}, {-3, -1, 0}, {-3, 1, 0}},
       {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      {"rectangle turned", [](const float* p, _TBPrimVertex* o) { UtilPlotFlatSprite3D(p, 3.0f, 1.0f, 1.5707964f, 0, 0, 1, 2, 3, 4, o); },
       {{1, 3, 0}, {-1, 3, 0}, {1, -3, 0}, {-1, -3, 0}},
       {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      // Laid flat: the quad's corners keep the centre's height.
      {"turned quad", [](const float* p, _TBPrimVertex* o) { UtilPlotRotatedQuad3D(p, kFlat, 1.0f, 0.0f, 0, 0, 1, 2, 3, 4, o); },
       {{1, 0, -1}, {-1, 0, -1}, {1, 0, 1}, {-1, 0, 1}},
       {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
      // On a floor A = (1, 0, 0), B = A x n = (0, 0, 1).
      {"floor decal", [](const float* p, _TBPrimVertex* o) { UtilDrawDecal(p, kFloor, 2.0f, 1, 2, 3, 4, o, 0.25f, 0.5f); },
       {{2, 0, 2}, {2, 0, -2}, {-2, 0, 2}, {-2, 0, -2}},
       {{0.25f, 0}, {0.25f, 1}, {0.75f, 0}, {0.75f, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(out, 0x5A, sizeof out);
    const _TBPrimVertex untouched = out[0];
    EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { c.plot(p, out); }), 0);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      expectNear(pos(out[i]), {p[0] + c.corners[i][0], p[1] + c.corners[i][1], p[2] + c.corners[i][2]});
      EXPECT_EQ(std::memcmp(&out[i].nx, &untouched.nx, 3 * sizeof(float)), 0);  // no normal
      if (c.uvs[0].empty()) {
        EXPECT_EQ(std::memcmp(&out[i].r, &untouched.r, 4 + 2 * sizeof(float)), 0);
      } else {
        EXPECT_EQ(uv(out[i]), c.uvs[i]);
        EXPECT_EQ((V{float(out[i].r), float(out[i].g), float(out[i].b), float(out[i].a)}), (V{1, 2, 3, 4}));
      }
    }
    EXPECT_EQ(std::memcmp(&out[4], &untouched, sizeof untouched), 0);
  }
  // A tilted surface's decal lies in it: both corner vectors are square to the normal.
  const float slope[3] = {0.6f, 0.8f, 0.0f};
  UtilDrawDecal(p, slope, 1.0f, 0, 0, 0, 0, out, 0.0f, 1.0f);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR((out[i].x - p[0]) * slope[0] + (out[i].y - p[1]) * slope[1] + (out[i].z - p[2]) * slope[2], 0.0f,
                1e-5f);
}

TEST_F(PlottingTest, RibbonsWriteTwoVerticesAPointAlongARingAndFaceTheCameraInObjectSpace) {
  float points[8][4];
  for (int i = 0; i < 8; ++i) {
    points[i][0] = 100.0f * float(i), points[i][1] = 10.0f * float(i * i), points[i][2] = 0.0f, points[i][3] = 1.0f;
  }
  const float widths[8] = {5, 6, 7, 8, 9, 10, 11, 12};
  int colours[8][4];
  for (int i = 0; i < 8; ++i) colours[i][0] = i, colours[i][1] = 2 * i, colours[i][2] = 3 * i, colours[i][3] = 127;

  // One point: nothing.
  const _TBPrimVertex untouched = out[0];
  EXPECT_EQ(UtilPlotMultiStreak3D(1, points, widths, colours, out, 0, 0, 0, 1), 0);
  EXPECT_EQ(UtilPlotMultiStreak3D_Reduced(1, points, widths, colours, out, widths), 0);
  EXPECT_EQ(std::memcmp(&out[0], &untouched, sizeof untouched), 0);

  // Two points: four vertices, u 0 then 1, v 0 and 1 across; straddling each point at its width.
  int n = 0;
  EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { n = UtilPlotMultiStreak3D(2, points, widths, colours, out, 0, 0, 0, 1); }), 0);
  ASSERT_EQ(n, 4);
  const V us = {out[0].u, out[1].u, out[2].u, out[3].u}, vs = {out[0].v, out[1].v, out[2].v, out[3].v};
  EXPECT_EQ(us, (V{0, 0, 1, 1}));
  EXPECT_EQ(vs, (V{0, 1, 0, 1}));
  for (int i = 0; i < 2; ++i) {
    expectNear({(out[2 * i].x + out[2 * i + 1].x) / 2, (out[2 * i].y + out[2 * i + 1].y) / 2},
               {points[i][0], points[i][1]});
    const float dx = out[2 * i].x - points[i][0], dy = out[2 * i].y - points[i][1], dz = out[2 * i].z - points[i][2];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), widths[i], 0.02f);
    EXPECT_EQ(out[2 * i + 1].g, 2 * i);
  }

  // A ring of 8 from index 6: points 6, 7, 0, 1; the same width and colour for all; u 0, 0.5, 0.5, 1.
  ASSERT_EQ(UtilPlotMultiStreak3D(4, points, widths, colours, out, 1, 8, 6, 1), 8);
  const int used[4] = {6, 7, 0, 1};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    expectNear({(out[2 * k].x + out[2 * k + 1].x) / 2, (out[2 * k].y + out[2 * k + 1].y) / 2},
               {points[used[k]][0], points[used[k]][1]});
    EXPECT_EQ(out[2 * k].u, k == 0 ? 0.0f : k == 3 ? 1.0f : 0.5f);
    EXPECT_EQ(out[2 * k].r, 0);  // the first colour
    const float dx = out[2 * k].x - points[used[k]][0], dy = out[2 * k].y - points[used[k]][1];
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + out[2 * k].z * out[2 * k].z), widths[0], 0.02f);
  }
  // Without texture coordinates u and v stay as they were.
  std::memset(out, 0x5A, sizeof out);
  UtilPlotMultiStreak3D(3, points, widths, colours, out, 0, 0, 0, 0);
  EXPECT_EQ(std::memcmp(&out[2].u, &untouched.u, 2 * sizeof(float)), 0);

  // Under an object matrix the ribbon faces the camera in object space: the same vertices as the ribbon seen
  // from the eye point carried into object space.
  _TBPrimVertex inObject[8], moved[8];
  bmVanillaMatTranslate(bViewInfo.objectMatrix, 1000.0f, -300.0f, 0.0f);
  bViewInfo.objectIsIdentity = 0;
  ASSERT_EQ(UtilPlotMultiStreak3D(4, points, widths, colours, inObject, 0, 0, 0, 1), 8);
  bmVanillaMatTranslate(bViewInfo.objectMatrix, 0.0f, 0.0f, 0.0f);
  bViewInfo.objectIsIdentity = 1;
  bViewInfo.position[0] = -1000.0f, bViewInfo.position[1] = 300.0f;
  ASSERT_EQ(UtilPlotMultiStreak3D(4, points, widths, colours, moved, 0, 0, 0, 1), 8);
  for (int i = 0; i < 8; ++i) expectNear(pos(inObject[i]), pos(moved[i]));
  // Seen from straight above a point the side is across the ribbon: along y for a segment along x.
  float flat[2][4] = {{0, 0, 0, 1}, {100, 0, 0, 1}};
  bViewInfo.position[0] = 0.0f, bViewInfo.position[1] = 0.0f;
  UtilPlotMultiStreak3D(2, flat, widths, colours, out, 1, 0, 0, 0);
  // (the fast reciprocal root is within 0.2%)
  expectNear(pos(out[0]), {0, 5, 0}, 0.01f);
  expectNear(pos(out[1]), {0, -5, 0}, 0.01f);

  // The reduced form: one width and colour per point, end tangents scaled by their factors.
  const float factors[3] = {1.0f, 1.0f, 1.0f};
  EXPECT_EQ(UtilPlotMultiStreak3D_Reduced(4, points, widths, colours, moved, factors), 8);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(moved[2 * i].g, 2 * i);
}

TEST_F(PlottingTest, ColourVariationDrawsOncePerChannelRangeOrThriceByHue) {
  TColourVariation v{};
  v.base[0] = 120, v.base[1] = 50, v.base[2] = 7, v.base[3] = 99;
  v.ranges[0] = 20, v.ranges[1] = 0, v.ranges[2] = 5, v.ranges[3] = 0;
  int low = 127, high = 0;
  for (int i = 0; i < 2000; ++i) {
    uint8_t colour[4] = {0, 0, 0, 77};
    EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { UtilColourVariation(v, colour); }), 2);
    ASSERT_GE(colour[0], 100);
    ASSERT_LE(colour[0], 127);
    low = std::min<int>(low, colour[0]), high = std::max<int>(high, colour[0]);
    EXPECT_EQ(colour[1], 50);  // a zero range is the base
    EXPECT_GE(colour[2], 2);
    EXPECT_LE(colour[2], 11);
    EXPECT_EQ(colour[3], 77);  // alpha untouched
  }
  EXPECT_EQ(low, 100);
  EXPECT_EQ(high, 127);
  // No ranges: the base, nothing drawn.
  v.ranges[0] = v.ranges[2] = 0;
  uint8_t colour[4] = {};
  EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { UtilColourVariation(v, colour); }), 0);
  EXPECT_EQ((V{float(colour[0]), float(colour[1]), float(colour[2])}), (V{120, 50, 7}));
  // Hue, saturation and value: three draws; no ranges give the base back within the conversion's rounding.
  v.hsvMode = 1;
  EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { UtilColourVariation(v, colour); }), 3);
  EXPECT_NEAR(colour[0], 120, 1);
  EXPECT_NEAR(colour[1], 50, 1);
  EXPECT_NEAR(colour[2], 7, 1);
  v.hsvRanges[0] = v.hsvRanges[1] = v.hsvRanges[2] = 255.0f;
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(EffectsWorldTest::generatorDraws([&] { UtilColourVariation(v, colour); }), 3);
    for (int c = 0; c < 3; ++c) ASSERT_LE(colour[c], 127);
  }
  // The hue wraps by a whole turn: a red of hue 0.9895 pushed by the top draw of a range of 0.02 turns to
  // 0.0095, a red with a little green, not the red a clamp at 1 would give.
  v.base[0] = 127, v.base[1] = 0, v.base[2] = 8;
  v.hsvRanges[0] = 0.02f * 255.0f, v.hsvRanges[1] = v.hsvRanges[2] = 0.0f;
  unsigned state = 0;
  while (((state * 214013u + 2531011u) >> 16 & 0x7FFFu) != 32767u) ++state;
  bHoldRand = state;
  UtilColourVariation(v, colour);
  EXPECT_EQ(colour[0], 127);
  EXPECT_GE(colour[1], 6);
  EXPECT_LE(colour[1], 8);
  EXPECT_LE(colour[2], 1);
  EXPECT_NEAR(UtilWrapHue(0.99f + 0.02f), 0.01f, 1e-6f);
  EXPECT_NEAR(UtilWrapHue(0.01f - 0.02f), 0.99f, 1e-6f);
  EXPECT_EQ(UtilWrapHue(0.5f), 0.5f);
}
