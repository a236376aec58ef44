// Render states: what reaches the hardware and when, stacks and locks, the
// 0-127 conversions, blocks, and the blend-mode table drawn against a golden image.
#include <gtest/gtest.h>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"
#include "tests/support/golden.h"

namespace {

// Checks the layer that keeps the current render states and passes changes on to GX. A set returns
// 0 when it goes through, 1 when the value is already held and 2 when the state is locked;
// invalidating a state makes the next set go through even if the value is the same. The tests
// judge this from return codes, recorded GX calls and the fields of bRenderState, which pushes,
// locks, blocks and saved states all share. The last test draws real pixels to check the blend
// modes.
struct RenderStateTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
  }
  static std::vector<std::string> callsOf(void (*fn)()) {
    hostGxRecord(true);
    fn();
    hostGxRecord(false);
    return hostGxRecordedCalls();
  }
};

TEST_F(RenderStateTest, RedundantSetIssuesNothingUntilInvalidated) {
  hostGxRecord(true);
  // Depth writes are already on after start-up, so this set is redundant.
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0), 1u);
  EXPECT_TRUE(hostGxRecordedCalls().empty());
  bInvalidateRenderState(BDRENDERSTATE_DEPTHWRITE);
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0), 0u);
  hostGxRecord(false);
  ASSERT_EQ(hostGxRecordedCalls().size(), 1u);
  // GXSetZMode takes test, compare and write together, so changing one of these states sends the
  // held values of the other two as well.
  EXPECT_EQ(hostGxRecordedCalls()[0], "GXSetZMode(1, 1, 1)");  // test on, less, writes on
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0), 1u);  // the invalid flag is used up
}

TEST_F(RenderStateTest, InvalidateAllForcesEveryState) {
  bInvalidateAllRenderStates();
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_CULL, 0, 0), 0u);
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_FOG, 0, 0), 0u);
  // Invalid flags are kept per state and cleared by the set that uses them, so the same cull value
  // is redundant again.
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_CULL, 0, 0), 1u);
}

TEST_F(RenderStateTest, LockedStateStillStacks) {
  bdLockRenderState(BDRENDERSTATE_BLENDMODE);
  hostGxRecord(true);
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_BLENDMODE, 3, 0), 2u);
  // A lock stops the value and the hardware call but not the stack. The push still saves the held
  // 0 and raises the depth, so it needs its pop like any other push.
  EXPECT_EQ(bdPushRenderState(BDRENDERSTATE_BLENDMODE, 5, 0), 2u);
  EXPECT_EQ(bRenderState.depth[BDRENDERSTATE_BLENDMODE], 1);
  EXPECT_EQ(bRenderState.stack[BDRENDERSTATE_BLENDMODE][0].value, 0u);
  EXPECT_EQ(bdPopRenderState(BDRENDERSTATE_BLENDMODE), 2u);
  EXPECT_EQ(bRenderState.depth[BDRENDERSTATE_BLENDMODE], 0);
  hostGxRecord(false);
  EXPECT_TRUE(hostGxRecordedCalls().empty());
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), 0u);
  bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
  // Going through with 0 shows that the 3 set under the lock was dropped, not kept for later;
  // otherwise it would be redundant here.
  EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_BLENDMODE, 3, 0), 0u);
}

TEST_F(RenderStateTest, SixteenPushesKeepFifteen) {
  // Each push saves the value held before it, so push v saves v - 1 and the fifteen slots end up
  // with 0 to 14. The sixteenth finds no slot for 15, yet still applies 16 and raises the depth.
  for (unsigned int v = 1; v <= 16; ++v) EXPECT_EQ(bdPushRenderState(BDRENDERSTATE_BLENDMODE, v, 0), 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), 16u);
  // The first pop finds the sixteenth push unsaved: it applies nothing.
  EXPECT_EQ(bdPopRenderState(BDRENDERSTATE_BLENDMODE), 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), 16u);
  // Fifteen more pops bring back 14 down to 0. The value 15 was not saved and does not return.
  for (int expected = 14; expected >= 0; --expected) {
    bdPopRenderState(BDRENDERSTATE_BLENDMODE);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), static_cast<unsigned int>(expected));
  }
  EXPECT_EQ(bRenderState.depth[BDRENDERSTATE_BLENDMODE], 0);
  // A pop without a push leaves the depth negative and does nothing.
  EXPECT_EQ(bdPopRenderState(BDRENDERSTATE_BLENDMODE), 0u);
  EXPECT_EQ(bRenderState.depth[BDRENDERSTATE_BLENDMODE], -1);
}

TEST_F(RenderStateTest, AlphaReferenceIsDoubled) {
  // The reference runs from 0 to 127 and is doubled, then limited to 255: 64 gives 128, 127 gives
  // 254, and 200 would give 400, so 255. Both comparisons of GXSetAlphaCompare get the same
  // function and reference, which makes the pair act as one test.
  const struct {
    unsigned int ref;
    const char* call;
  } cases[] = {{64, "GXSetAlphaCompare(6, 128, 0, 6, 128)"},
               {127, "GXSetAlphaCompare(6, 254, 0, 6, 254)"},
               {200, "GXSetAlphaCompare(6, 255, 0, 6, 255)"}};
  for (const auto& c : cases) {
    hostGxRecord(true);
    EXPECT_EQ(bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_GREATEREQUAL, c.ref), 0u);
    hostGxRecord(false);
    ASSERT_EQ(hostGxRecordedCalls().size(), 1u);
    EXPECT_EQ(hostGxRecordedCalls()[0], c.call);
  }
}

TEST_F(RenderStateTest, RestoringTheSameStatesIssuesNothing) {
  _TBSavedRenderStates saved;
  bdSaveRenderStates(&saved);
  bInvalidateAllRenderStates();
  hostGxRecord(true);
  // Everything is marked invalid, yet nothing is sent: the restore compares saved values with held
  // ones. It therefore cannot be used to resend unchanged states after an invalidate.
  bdRestoreRenderStates(&saved);
  hostGxRecord(false);
  EXPECT_TRUE(hostGxRecordedCalls().empty());
  // A changed state comes back.
  bdSetRenderState(BDRENDERSTATE_CULL, 2, 0);
  hostGxRecord(true);
  bdRestoreRenderStates(&saved);
  hostGxRecord(false);
  EXPECT_EQ(hostGxCountCalls("GXSetCullMode(0)"), 1);
}

TEST_F(RenderStateTest, GlobalAlpha) {
  hostGxRecord(true);
  bSetGlobalAlpha(126);
  hostGxRecord(false);
  EXPECT_EQ(hostGxRecordedCalls().at(0), "GXSetTevColor(2, 0 0 0 252)");
  EXPECT_TRUE(bRenderState.shaderFeatures & 1);
  // At 127, the top of the range, the feature bit goes off; 126 is sent as 2 × 126 = 252 with the
  // bit on.
  bSetGlobalAlpha(127);
  EXPECT_FALSE(bRenderState.shaderFeatures & 1);
}

TEST_F(RenderStateTest, ColourWriteMasks) {
  struct Case {
    unsigned int mask;
    int colour, alpha;  // -1: no update switch expected
    bool tevStage;      // shader-feature bit 2
  };
  // Mask 1 turns everything on. Otherwise 2, 4 and 8 are the colour channels and 16 is alpha, so
  // 30 is all of them, 14 colour alone and 16 alpha alone. GX switches colour only as a whole, so
  // 6, two channels of three, needs the shader feature instead.
  const Case cases[] = {{1, 1, 1, false}, {30, 1, 1, false}, {0, 0, 0, false}, {16, 0, 1, false},
                        {14, 1, 0, false}, {6, -1, -1, true}};
  for (const Case& c : cases) {
    hostGxRecord(true);
    // Without this, a mask equal to the one held would issue nothing and the counts would be 0.
    bInvalidateRenderState(BDRENDERSTATE_COLOURWRITE);
    bdSetRenderState(BDRENDERSTATE_COLOURWRITE, c.mask, 0);
    hostGxRecord(false);
    if (c.colour >= 0) {
      EXPECT_EQ(hostGxCountCalls(c.colour ? "GXSetColorUpdate(1)" : "GXSetColorUpdate(0)"), 1) << c.mask;
      EXPECT_EQ(hostGxCountCalls(c.alpha ? "GXSetAlphaUpdate(1)" : "GXSetAlphaUpdate(0)"), 1) << c.mask;
    } else {
      EXPECT_EQ(hostGxCountCalls("GXSetColorUpdate("), 0) << c.mask;
    }
    EXPECT_EQ((bRenderState.shaderFeatures & 4) != 0, c.tevStage) << c.mask;
  }
}

TEST_F(RenderStateTest, BlocksApplyTheirPairsAndStageEnables) {
  TBRenderStateBlock block;
  bdInitRenderStateBlock(&block);
  EXPECT_EQ(block.pairs[BDRENDERSTATE_BLENDING].value, 1u);
  EXPECT_EQ(block.pairs[BDRENDERSTATE_TEXTURESTAGE].value, 7u);
  // For this state the value names a stage and the last argument is its enable, so only stage 3 is
  // turned off.
  bdSetRenderStateBlockState(&block, BDRENDERSTATE_TEXTURESTAGE, 3, 0);
  EXPECT_EQ(block.stageEnable[3], 0u);
  bdLockRenderState(BDRENDERSTATE_CULL);
  bdSetRenderStateBlockState(&block, BDRENDERSTATE_CULL, 1, 0);
  bdSetRenderStateBlock(&block);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), 1u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_CULL, nullptr), 0u);  // locked: skipped
  EXPECT_EQ(bRenderState.stageEnable[3], 0);
  EXPECT_EQ(bRenderState.stageEnable[2], 1);
  bdUnlockRenderState(BDRENDERSTATE_CULL);
}

TEST_F(RenderStateTest, DefaultsMatchTheInitialTable) {
  // The array is indexed by state id, so its order must follow the ids. A state added at the end
  // without a value here would be expected to start at 0.
  const unsigned int values[BDRENDERSTATE_COUNT] = {0, 2, 3, 0, 0, 1, 0, 3, 0, 255, 0, 1, 0, 7, 0, 7, 1};
  for (unsigned int id = 0; id < BDRENDERSTATE_COUNT; ++id)
    EXPECT_EQ(bdGetRenderState(id, nullptr), values[id]) << "state " << id;
  for (int s = 0; s < BMAX_TEXTURE_STAGES; ++s) EXPECT_EQ(bRenderState.stageEnable[s], 1);
  EXPECT_FLOAT_EQ(bRenderState.fogStart, 8000.0f);
}

// Each entry of the blend-mode table: a quad of (200, 100, 50) at alpha 64 over
// a background of (60, 120, 180) at alpha 200, in tiles of 16 × 16 pixels.
TEST_F(RenderStateTest, BlendModesMatchGolden) {
  constexpr int kTile = 16;
  // Depth must not reject any quad, since only the blending is under test.
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdPushProjectionMode(BDPROJECTION_ORTHO);
  hostGxFillEfb(GXColor{60, 120, 180, 200}, 0xFFFFFF);
  for (int e = 0; e < 12; ++e) {
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, static_cast<unsigned int>(e), 0);
    // Orthographic space: origin at the display centre, y up; tile e at the top left.
    const float x0 = static_cast<float>(e * kTile) - 320.0f + 2, x1 = x0 + kTile - 4;
    // The quad is 12 pixels wide and high, leaving a 2-pixel border of background in its tile. For
    // e = 1, x runs from 16 - 320 + 2 = -302 to -290, and y from 226 to 238.
    const float y1 = 240.0f - 2, y0 = y1 - (kTile - 4);
    _TBPrimVertex quad[4] = {
        {x0, y0, 0, 0, 0, 1, 200, 100, 50, 64, 0, 0}, {x0, y1, 0, 0, 0, 1, 200, 100, 50, 64, 0, 1},
        {x1, y0, 0, 0, 0, 1, 200, 100, 50, 64, 1, 0}, {x1, y1, 0, 0, 0, 1, 200, 100, 50, 64, 1, 1}};
    bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
  }
  bdPopProjectionMode();
  const std::vector<uint8_t> tiles = hostGxReadEfb(0, 0, 12 * kTile, kTile);
  expectMatchesGolden("display_blendmodes.png", 12 * kTile, kTile, tiles);
  // Independent checks of three entries, at the middle of their tiles (RGBA6: 6 bits a channel).
  auto mid = [&](int e) { return hostGxEfbPixel(e * kTile + kTile / 2, kTile / 2); };
  // Six bits are widened to eight by repeating the top bits: 200 becomes 50, then 50 × 4 + 3 =
  // 203. In the same way 180 becomes 45, then 45 × 4 + 2 = 182.
  EXPECT_EQ(mid(4).r, 203);  // replace: 200 kept to 6 bits
  EXPECT_EQ(mid(9).b, 182);  // keep the destination: 180 to 6 bits
  EXPECT_EQ(mid(7).r, 255);  // additive: 200 + 60 saturates
  EXPECT_EQ(mid(8).b, 130);  // subtractive: 180 - 50
}

}  // namespace
