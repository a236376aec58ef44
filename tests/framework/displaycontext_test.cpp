// Display context: timed changes along their curves (checked against the
// curves computed here), the applied fields, and what fSetupDisplay does to
// the display: viewport, fog, clears and the translucent overlay quad.
#include "framework/CFDisplayContext.h"

#include <cmath>
#include <string>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "platform/gx/gx_host.h"
#include "tests/display/display_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lends the global feSystem a system owned by the fixture, from which contexts take their size.
// Both globals are cleared in TearDown because they would otherwise dangle: the contexts are
// locals of the test bodies and already gone by then, and the system dies with the fixture.
struct DisplayContextTest : DisplayTest {
  CFSystem system;
  void SetUp() override {
    DisplayTest::SetUp();
    bkInitCRCTable();
    feSystem = &system;
  }
  void TearDown() override {
    feSystem = nullptr;
    feCurrentDisplayContext = nullptr;
    DisplayTest::TearDown();
  }
};

TEST_F(DisplayContextTest, ALinearFlipColourReachesHalfWayAtHalfTime) {
  CFDisplayContext c("CFDisplayContext");
  EXPECT_EQ(c.flipColour[3], 127);
  // The duration is in the units passed to fUpdate, so 60 updates of 1.0 complete the change.
  c.SetFlipColour(255, 0, 0, 127, FCHANGE_LINEAR, 60);
  for (int i = 0; i < 30; ++i) c.fUpdate(1.0f);
  EXPECT_EQ(c.flipColour[0], 127);  // 255 × 0.5, truncated
  EXPECT_EQ(c.flipColourChange.state, FCHANGE_LINEAR);
  for (int i = 0; i < 30; ++i) c.fUpdate(1.0f);
  EXPECT_EQ(c.flipColour[0], 255);
  EXPECT_EQ(c.flipColour[3], 127);
  // The state falls back to none on the update that reaches the duration, with the target applied
  // exactly.
  EXPECT_EQ(c.flipColourChange.state, FCHANGE_NONE);
}

TEST_F(DisplayContextTest, ImmediateChangesApplyAtOnceAndNoneDoesNothing) {
  // A timed change with a duration of 0 acts like an immediate one, while type none is ignored
  // whatever its duration, so red keeps its initial 0.
  const struct {
    EFChangeType type;
    float duration;
    int red;
  } cases[] = {{FCHANGE_IMMEDIATE, 60, 200}, {FCHANGE_LINEAR, 0, 200}, {FCHANGE_NONE, 60, 0}};
  for (const auto& k : cases) {
    CFDisplayContext c("CFDisplayContext");
    c.SetFlipColour(200, 10, 20, 127, k.type, k.duration);
    EXPECT_EQ(c.flipColour[0], k.red) << k.type;
    EXPECT_EQ(c.flipColourChange.state, FCHANGE_NONE);
  }
}

TEST_F(DisplayContextTest, CurvesFollowTheirWeights) {
  // Each weight runs from 0 to 1 as the elapsed share p does. At half time ease in gives 0.293,
  // ease out 0.707 and ease in and out 0.5.
  const struct {
    EFChangeType type;
    double (*weight)(double);
  } curves[] = {
      {FCHANGE_EASEIN, [](double p) { return 1 - std::cos(p * kPi / 2); }},
      {FCHANGE_EASEOUT, [](double p) { return std::sin(p * kPi / 2); }},
      {FCHANGE_EASEINOUT, [](double p) { return (1 - std::cos(p * kPi)) / 2; }},
  };
  for (const auto& k : curves) {
    CFDisplayContext c("CFDisplayContext");
    // Starts from black at once, so that the expected value is simply the target times the weight.
    c.SetFogColour(0, 0, 0, FCHANGE_IMMEDIATE, 0);
    c.SetFogColour(200, 100, 0, k.type, 40);
    // Stops one step short of 40, where the change would end and no longer be on its curve.
    for (int step = 1; step < 40; ++step) {
      c.fUpdate(1.0f);
      const double w = k.weight(step / 40.0);
      EXPECT_NEAR(c.fogColourChange.current[0], 200 * w, 1e-3) << k.type << " " << step;
      // The running value stays a float and only the applied colour is truncated, so rounding does
      // not build up. Ease in at step 20 runs at 58.58 and applies 58.
      EXPECT_EQ(c.fogColour[0], static_cast<int>(c.fogColourChange.current[0]));
    }
  }
  // Ease out passes half way well before half time.
  CFDisplayContext c("CFDisplayContext");
  c.SetFlipColour(255, 255, 255, 127, FCHANGE_EASEOUT, 60);
  for (int i = 0; i < 30; ++i) c.fUpdate(1.0f);
  EXPECT_EQ(c.flipColour[0], 180);  // 255 × sin(π/4) = 180.3
}

TEST_F(DisplayContextTest, FogRangeChangesStartFromTheAppliedRange) {
  CFDisplayContext c("CFDisplayContext");
  EXPECT_FLOAT_EQ(c.fogNear, 10.0f);
  EXPECT_FLOAT_EQ(c.fogFar, 10000.0f);
  c.SetFogDistance(110, 2000, FCHANGE_LINEAR, 4);
  // A quarter of the way: near is 10 + 100 / 4 = 35 and far is 10000 - 8000 / 4 = 8000.
  c.fUpdate(1.0f);
  EXPECT_FLOAT_EQ(c.fogNear, 35.0f);
  EXPECT_FLOAT_EQ(c.fogFar, 8000.0f);
  // Steps far past the 3 units left; the range must stop at its target and not run beyond it.
  c.fUpdate(10.0f);
  EXPECT_FLOAT_EQ(c.fogNear, 110.0f);
  EXPECT_EQ(c.fogRangeChange.state, FCHANGE_NONE);
}

TEST_F(DisplayContextTest, ANegativeViewportFollowsTheSystemsSize) {
  CFDisplayContext c("CFDisplayContext");
  EXPECT_EQ(c.viewport[2], 640);
  EXPECT_EQ(c.viewport[3], 448);
  system.width = 320;
  system.height = 240;
  // The new system size reaches the applied viewport through an update, even with no change
  // running.
  c.fUpdate(1.0f);
  EXPECT_EQ(c.viewport[2], 320);
  EXPECT_EQ(c.viewport[3], 240);
  c.SetViewport(10, 20, 100, 50, FCHANGE_LINEAR, 2);
  c.fUpdate(1.0f);
  EXPECT_EQ(c.viewport[0], 5);
  // Half way from 320 to 100. Starting from a stored -1 would give about 49 instead.
  EXPECT_EQ(c.viewport[2], 210);  // from the applied 320
  c.fUpdate(1.0f);
  EXPECT_EQ(c.viewport[2], 100);
  // An immediate change resolves the negative size on the spot, without waiting for fUpdate.
  c.SetViewport(0, 0, -1, -1, FCHANGE_IMMEDIATE, 0);
  EXPECT_EQ(c.viewport[2], 320);
}

TEST_F(DisplayContextTest, SetupAppliesViewportAndFog) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  CFDisplayContext c("CFDisplayContext");
  c.SetViewport(16, 8, 200, 100, FCHANGE_IMMEDIATE, 0);
  c.SetFogDistance(50, 450, FCHANGE_IMMEDIATE, 0);
  c.SetFogColour(30, 60, 90, FCHANGE_IMMEDIATE, 0);
  // Viewport and fog are each applied only if their flag is set, so the values above would have no
  // effect on the display without this.
  c.flags = FDISPLAY_VIEWPORT | FDISPLAY_FOG;
  c.fSetupDisplay();
  EXPECT_EQ(feCurrentDisplayContext, &c);
  _TBViewRect vp;
  bdGetViewport(&vp, nullptr);
  EXPECT_EQ(vp.x, 16);
  EXPECT_EQ(vp.width, 200);
  EXPECT_FLOAT_EQ(bRenderState.fogStart, 50.0f);
  EXPECT_FLOAT_EQ(bRenderState.fogEnd, 450.0f);
  EXPECT_EQ(bRenderState.fogColour[1], 60);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_FOG, nullptr), 1u);
  // Without the fog flag, setup does not just leave the old fog in place: it turns the state off
  // and moves the range out to a million units.
  c.flags = 0;
  c.fSetupDisplay();
  EXPECT_FLOAT_EQ(bRenderState.fogStart, 1000000.0f);
  EXPECT_FLOAT_EQ(bRenderState.fogEnd, 1100000.0f);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_FOG, nullptr), 0u);
}

TEST_F(DisplayContextTest, ClearsUseTheFlipColour) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  system.width = 640;
  system.height = 480;
  // Fills the frame with a known colour and depth, so that a clear can be told from an untouched
  // buffer.
  hostGxFillEfb(GXColor{255, 255, 255, 255}, 0x123456);
  CFDisplayContext c("CFDisplayContext");
  c.SetFlipColour(200, 0, 0, 127, FCHANGE_IMMEDIATE, 0);
  c.flags = FDISPLAY_CLEARDEPTH;
  c.fSetupDisplay();
  EXPECT_EQ(hostGxEfbPixel(5, 5).r, 255);  // colour untouched
  // Depth is 24 bits wide, so the far plane is 0xFFFFFF; the tolerance allows 512 steps.
  EXPECT_NEAR(static_cast<double>(hostGxEfbDepth(5, 5)), 0xFFFFFF, 0x200);  // the far plane
  // With an alpha of 127 the overlay flag does not lead to blending: red comes out near 200 and
  // the white below is gone.
  c.flags = FDISPLAY_CLEARCOLOUR | FDISPLAY_OVERLAY;  // opaque alpha: a plain clear
  c.fSetupDisplay();
  const GXColor p = hostGxEfbPixel(320, 240);
  EXPECT_NEAR(p.r, 200, 3);
  EXPECT_EQ(p.g, 0);
}

TEST_F(DisplayContextTest, ATranslucentFlipColourIsLaidOverTheFrame) {
  open(640, 480, BDISPLAYFLAG_NTSC);
  system.width = 640;
  system.height = 480;
  hostGxFillEfb(GXColor{200, 200, 200, 255}, 0x123456);
  CFDisplayContext c("CFDisplayContext");
  c.SetFlipColour(0, 0, 0, 64, FCHANGE_IMMEDIATE, 0);
  c.flags = 0x48000000u;
  // Both states are read before setup and compared afterwards, because drawing the overlay must
  // not leave its own settings behind for whatever is drawn next.
  const unsigned int blending = bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr);
  const unsigned int depthWrite = bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr);
  // Recording has to be on before setup runs, or the count of GXBegin calls below would miss the
  // quad.
  hostGxRecord(true);
  c.fSetupDisplay();
  EXPECT_EQ(hostGxCountCalls("GXBegin(0x98, 0, 4)"), 1);  // one strip of four vertices
  // The quad blends with its alpha of 64 over the grey (200 × (1 − 64/255) ≈ 150); depth is kept.
  for (const auto& at : {std::pair{0, 0}, std::pair{320, 240}, std::pair{639, 479}}) {
    const GXColor px = hostGxEfbPixel(at.first, at.second);
    EXPECT_NEAR(px.r, 150, 4) << at.first;
    EXPECT_NEAR(px.b, 150, 4) << at.first;
    // The comparison is exact: any depth written by the quad, even over a single sampled pixel,
    // would show.
    EXPECT_EQ(hostGxEfbDepth(at.first, at.second), 0x123456u);
  }
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), blending);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), depthWrite);
  // The projection mode must read perspective again once the quad is drawn.
  EXPECT_EQ(bViewInfo.projectionMode, static_cast<uint32_t>(BDPROJECTION_PERSPECTIVE));
}

}  // namespace
