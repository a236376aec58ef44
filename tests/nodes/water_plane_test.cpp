// The water plane: a grid at rest, heights from compressed and stretched
// neighbours, the clamp, and the strips it draws.
#include <cmath>

#include "nodes/CFWorldNodeWaterPlane.h"
#include "simple_effects_fixture.h"
#include "world/fNodeFactories.h"

namespace effects {
namespace {

struct WaterPlaneTest : EffectsTest {
  CFWorldNodeWaterPlane* plane() {
    tools::WorldNode n = effectNode("Water", "CFWorldNodeWaterPlane", tools::WorldClassRecord{}, 0.0f, -200.0f, 0.0f);
    EXPECT_TRUE(load({n}));
    return as<CFWorldNodeWaterPlane>("Water");
  }
};

TEST_F(WaterPlaneTest, AtRestEveryShadeIsTheMiddleOneInFortyNineStrips) {
  CFWorldNodeWaterPlane* w = plane();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->cells, nullptr);
  EXPECT_EQ(w->Cell(3, 4).position[0], 405.0f);
  EXPECT_EQ(w->Cell(3, 4).position[2], 305.0f);
  EXPECT_EQ(w->boundsMax[0], 5000.0f);
  EXPECT_EQ(w->boundsMin[1], -0.5f);
  const auto strips = draws([&] { w->Render_Foreground(nullptr); });
  ASSERT_EQ(strips.size(), 49u);
  for (const auto& strip : strips) {
    ASSERT_EQ(strip.size(), 100u);
    for (const _TBPrimVertex& v : strip) {
      EXPECT_EQ(v.r, 64);
      EXPECT_EQ(v.g, 64);
      EXPECT_EQ(v.b, 128);
      EXPECT_EQ(v.a, 127);
    }
  }
  EXPECT_FLOAT_EQ(strips[2][7].u, 0.6f);  // point (3, 3): the second vertex of row 3 in the strip of columns 2, 3
  EXPECT_FLOAT_EQ(strips[2][7].v, 0.6f);
}

TEST_F(WaterPlaneTest, ACompressedNeighbourRaisesAPointAStretchedOneLowersIt) {
  CFWorldNodeWaterPlane* w = plane();
  ASSERT_NE(w, nullptr);
  w->Cell(10, 11).position[0] -= 4.0f;  // 4 nearer (10, 10), 4 farther from (10, 12)
  w->Update();
  EXPECT_NEAR(w->Cell(10, 10).position[1], 2.0f, 1e-2f);
  EXPECT_NEAR(w->Cell(10, 12).position[1], -2.0f, 1e-2f);
  EXPECT_NEAR(w->Cell(30, 30).position[1], 0.0f, 1e-2f);  // far from it, at rest
  // A shifted row: the shading follows the heights against the point up and to the left.
  const auto strips = draws([&] { w->Render_Foreground(nullptr); });
  ASSERT_EQ(strips.size(), 49u);
  const _TBPrimVertex& raised = strips[10][2 * 10];  // point (10, 10)
  EXPECT_GT(raised.b, 128);
  EXPECT_EQ(raised.r, raised.b / 2);
}

TEST_F(WaterPlaneTest, HeightsClampAt128EitherWay) {
  CFWorldNodeWaterPlane* w = plane();
  ASSERT_NE(w, nullptr);
  // Every neighbour of (20, 20) on it: each spring compressed by its whole rest length.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc) {
      w->Cell(20 + dr, 20 + dc).position[0] = w->Cell(20, 20).position[0];
      w->Cell(20 + dr, 20 + dc).position[2] = w->Cell(20, 20).position[2];
    }
  // Every neighbour of (40, 40) far away.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if (dr || dc) w->Cell(40 + dr, 40 + dc).position[0] += 10000.0f * float(dc ? dc : 1);
  w->Update();
  EXPECT_EQ(w->Cell(20, 20).position[1], 128.0f);
  EXPECT_EQ(w->Cell(40, 40).position[1], -128.0f);
}

TEST_F(WaterPlaneTest, TheFactoryMakesAFinishedEffectAndResetPutsItBackAtRest) {
  CFWorldNodeWaterPlane* w = plane();
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 5; ++i) w->Update();
  EXPECT_EQ(w->Cell(7, 0).position[0], 0.0f);  // column 0 pinned
  w->Reset();
  EXPECT_EQ(w->Cell(7, 0).position[0], 5.0f);
  EXPECT_EQ(w->Cell(7, 0).velocity[0], 0.0f);
  CFWorldNode* made = fFindRegisteredNodeFactory(bkStringCRC("CFWorldNodeWaterPlane", 0))();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->type, FNODETYPE_EFFECT);
  EXPECT_EQ(static_cast<CFWorldNodeEffect*>(made)->effectFlags, unsigned(FEFFECT_FINISHED));
  EXPECT_TRUE(made->pollingFlags & FPOLL_FOREGROUND);
  EXPECT_TRUE(made->pollingFlags & FPOLL_TESTVISIBILITY);
  delete made;
}

}  // namespace
}  // namespace effects
