// The chain a tethered enemy pulls on: the span from its anchor to the node,
// taut only after its stretch frames beyond its length and slack again at
// once, a sag that keeps about the chain's length and stays above the floor,
// straight once stretched, one ribbon of two vertices a point, and the taut
// query answering only for a chain.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/CFTransform.h"
#include "game/effects/CChainEffect.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/effects_fixture.h"
#include "tools/world_writer_arcs.h"

namespace {
struct ChainEffectTest : EffectsWorldTest {
  void SetUp() override {
    EffectsWorldTest::SetUp();
    fxUseNodeFactory("CChainEffect", NodeFactory_CChainEffect);
    const float from[4] = {0.0f, 300.0f, -1500.0f, 1.0f}, to[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    placeCamera(from, to);
  }
  /// A chain of 200 in 20 points from "Post" at the origin, taut after 5 frames; the chain starts at x.
  CChainEffect* chainAt(float x, int stretchFrames = 5) {
    TECChainEffectParameters v = tools::chainDefaults();
    v.chainLength = 200.0f;
    v.stretchFrames = stretchFrames;
    v.pointCount = 20;
    v.anchor.crc = tools::worldNameCrc("Post");
    v.floorHeight = -100.0f;
    v.thickness = 10.0f;
    v.ribbonStyle = 1;
    EXPECT_TRUE(load({tools::placedNode("node", "Post", 0.0f, 0.0f, 0.0f), tools::chainNode("Chain", v, x, 0.0f, 0.0f)}));
    return as<CChainEffect>("Chain");
  }
  static void moveTo(CChainEffect* c, float x) { c->currentTransform->position[0] = x; }
  static float pathLength(const CChainEffect* c) {
    float total = 0.0f;
    for (int i = 1; i < c->pointsPlaced; ++i) {
      float d2 = 0.0f;
      for (int k = 0; k < 3; ++k) d2 += (c->points[i][k] - c->points[i - 1][k]) * (c->points[i][k] - c->points[i - 1][k]);
      total += std::sqrt(d2);
    }
    return total;
  }
};
}  // namespace

TEST_F(ChainEffectTest, TautOnlyAfterItsStretchFramesBeyondItsLengthAndSlackAgainAtOnce) {
  CChainEffect* c = chainAt(150.0f);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->drawLayers[FRENDERPASS_FOREGROUND], 82);
  c->Update();
  EXPECT_EQ(c->taut, 0);
  moveTo(c, 200.0f);  // exactly the length: not beyond it
  c->Update();
  EXPECT_EQ(c->taut, 0);
  moveTo(c, 230.0f);
  for (int f = 1; f <= 4; ++f) {
    c->Update();
    EXPECT_EQ(c->taut, 0) << f;
  }
  c->Update();
  EXPECT_EQ(c->taut, 1);
  EXPECT_EQ(gChainEffectTaut(c), 1);
  moveTo(c, 190.0f);
  c->Update();
  EXPECT_EQ(c->taut, 0);
  EXPECT_EQ(c->stretchedFrames, 0);
}

TEST_F(ChainEffectTest, NoStretchFramesMakeItTautOnTheFirstFrameBeyond) {
  CChainEffect* c = chainAt(199.0f, 0);
  ASSERT_NE(c, nullptr);
  c->Update();
  EXPECT_EQ(c->taut, 0);
  moveTo(c, 201.0f);
  c->Update();
  EXPECT_EQ(c->taut, 1);
}

TEST_F(ChainEffectTest, ASlackChainSagsAboutItsLengthAboveTheFloorAndAStretchedOneIsStraight) {
  CChainEffect* c = chainAt(150.0f);
  ASSERT_NE(c, nullptr);
  c->Update();
  ASSERT_EQ(c->pointsPlaced, 20);
  EXPECT_FLOAT_EQ(c->points[0][0], 0.0f);
  EXPECT_FLOAT_EQ(c->points[19][0], 150.0f);
  EXPECT_LT(c->points[10][1], -60.0f) << "it hangs";
  EXPECT_GE(pathLength(c), 200.0f);
  EXPECT_LT(pathLength(c), 230.0f);
  for (int i = 0; i < 20; ++i) EXPECT_GE(c->points[i][1], -90.0f) << "floor 100 below, links 10 thick: " << i;
  moveTo(c, 40.0f);  // a short span would hang 98 deep: its middle lies on the floor instead
  c->Update();
  EXPECT_FLOAT_EQ(c->points[10][1], -90.0f);
  EXPECT_FLOAT_EQ(c->points[19][1], 0.0f) << "the ends stay where they are fixed";
  moveTo(c, 260.0f);
  c->Update();
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(c->points[i][1], 0.0f, 1e-4f) << i;
  EXPECT_NEAR(pathLength(c), 260.0f, 1e-2f);
}

TEST_F(ChainEffectTest, DrawnAsOneRibbonOfTwoVerticesAPoint) {
  CChainEffect* c = chainAt(150.0f);
  ASSERT_NE(c, nullptr);
  c->Update();
  const auto drawn = draws([&] { c->Render_Foreground(nullptr); });
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].size(), 40u);
}

TEST_F(ChainEffectTest, OnlyAChainAnswersTheTautQuery) {
  ASSERT_TRUE(load({tools::placedNode("node", "Post", 0.0f, 0.0f, 0.0f)}));
  EXPECT_EQ(gChainEffectTaut(as("Post")), 0);
  EXPECT_EQ(gChainEffectTaut(nullptr), 0);
  EXPECT_EQ(CChainEffect::From(as("Post")), nullptr);
}
