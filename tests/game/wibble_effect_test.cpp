// The screen wobble: its stack of three slots, the ramps in, hold and back
// with their flag rules, the fade of a wobble begun from none, the grid's edge
// and focus weights, and what one Render sends to the display.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "display/displayeffect.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "framework/CFSystem.h"
#include "game/core/CWibbleEffect.h"
#include "platform/gx/gx_record.h"
#include "tests/display/display_fixture.h"

namespace {
using D = CWibbleEffectData;

// The fourteen values go in the array order of the D indices: the first group drives the wave that
// moves points up, the second the one that moves them sideways, then colour, alpha, edge and
// focus. Every value that the tests ramp differs from its resting value, so a skipped ramp shows.
CWibbleEffectData setting(float xAmplitude, float alpha, float edge = 0.25f, float focus = 0.0f) {
  CWibbleEffectData d{{2.0f, 0.03f, xAmplitude, 0.0f, 1.0f, 0.02f, 3.0f, 0.0f, 100.0f, 90.0f, 80.0f, alpha, edge, focus}};
  return d;
}
}  // namespace

// The display is opened before the effect is built, because the constructor sizes its screen copy
// from it. A frame time of one sixtieth makes each Update advance a ramp by exactly 1, so
// durations can be counted in calls.
struct WibbleTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    CFSystem::deltaT60ths = 1.0f;
    wibble = new CWibbleEffect();
  }
  void TearDown() override {
    // The effect goes before the display it draws to. A test that has already deleted it must
    // leave the pointer null, as the construction test does, since only then is this delete
    // harmless.
    delete wibble;
    DisplayTest::TearDown();
  }
  CWibbleEffect* wibble = nullptr;
};

TEST_F(WibbleTest, ConstructionCopiesTheScreenAtTheTargetsSizeAndSharesTheRecord) {
  EXPECT_EQ(wibble->m_nCurrentSlot, -1);
  EXPECT_EQ(std::memcmp(&wibble->m_xCurrent, &CWibbleEffect::s_xNoWibbleData, sizeof(CWibbleEffectData)), 0);
  ASSERT_NE(wibble->m_pxVertexBuffer, nullptr);
  // Five more than the 661 vertices one Render draws.
  EXPECT_EQ(wibble->m_pxVertexBuffer->count, 666);
  ASSERT_NE(wibble->m_xScreenTexture.target, nullptr);
  EXPECT_EQ(wibble->m_xScreenTexture.width, wibble->m_xScreenTexture.textureWidth);
  EXPECT_EQ(wibble->m_xScreenTexture.height, wibble->m_xScreenTexture.textureHeight);
  EXPECT_EQ(bEffectUserScreenAsTextureInfo, &wibble->m_xScreenTexture);
  for (const TWibbleSlot& s : wibble->m_axSlots) EXPECT_EQ(s.m_xStart.m_af[D::ALPHA], 127.0f);
  delete wibble;
  wibble = nullptr;
  EXPECT_EQ(bEffectUserScreenAsTextureInfo, nullptr) << "no pointer to a deleted record stays shared";
}

TEST_F(WibbleTest, AFourthStartOverwritesTheThirdSlotAndADisabledObjectRefuses) {
  // The arguments are hold time, ramp in, ramp back, target and flags. The X amplitude carries the
  // loop index, so each slot can be recognised later by its target.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(wibble->StartWibble(-1.0f, 10.0f, 0.0f, setting(float(i), 127), 0), i);
  EXPECT_EQ(wibble->StartWibble(-1.0f, 10.0f, 0.0f, setting(9.0f, 127), 0), 2);
  EXPECT_EQ(wibble->m_nCurrentSlot, 2);
  EXPECT_EQ(wibble->m_axSlots[2].m_xTarget.m_af[D::X_AMPLITUDE], 9.0f);
  EXPECT_EQ(wibble->m_axSlots[1].m_xTarget.m_af[D::X_AMPLITUDE], 1.0f);
  wibble->m_boOn = 0;
  // While switched off, a start returns -1 and leaves the slots alone. Callers must therefore
  // expect -1 where a slot number would be.
  EXPECT_EQ(wibble->StartWibble(-1.0f, 10.0f, 0.0f, setting(5.0f, 127), 0), -1);
  wibble->RetargetWibble(2, 5.0f, setting(5.0f, 127));
  EXPECT_EQ(wibble->m_axSlots[2].m_xTarget.m_af[D::X_AMPLITUDE], 9.0f) << "nor retargets";
  wibble->m_boOn = 1;
  for (int bad : {-1, 3, 7}) {
    // The top slot is compared byte for byte, as it is the one a clamped index would hit.
    const TWibbleSlot before = wibble->m_axSlots[2];
    wibble->RetargetWibble(bad, 5.0f, setting(5.0f, 127));
    EXPECT_EQ(std::memcmp(&before, &wibble->m_axSlots[2], sizeof before), 0) << bad;
  }
  wibble->EndWibble(5, 3.0f);
  EXPECT_EQ(wibble->m_nCurrentSlot, 2) << "a slot beyond the stack ends nothing";
  // The back time of 3 is ignored here: the stack is empty and the current values are at rest
  // without an Update in between.
  wibble->EndWibble(-1, 3.0f);
  EXPECT_EQ(wibble->m_nCurrentSlot, -1) << "a negative slot stops every wobble at once";
  EXPECT_EQ(std::memcmp(&wibble->m_xCurrent, &CWibbleEffect::s_xNoWibbleData, sizeof(CWibbleEffectData)), 0);
}

// One row per flag rule: what the first update of a ramp-in of 30 sets, and what ramping back keeps.
TEST_F(WibbleTest, TheFlagsDecideWhatJumpsAndWhatRamps) {
  // Each expected value is start plus a thirtieth of the way to the target, unless a flag makes it
  // jump or stay. Red starts at 127 and heads for 100, so one step gives 126.1; frequency and
  // alpha start at 0.
  struct Case {
    const char* label;
    uint32_t flags;
    float xFrequency, alpha, red;  // after the first of 30 sixtieths
  };
  const Case cases[] = {
      {"all ramp", 0, 2.0f / 30.0f, 127.0f / 30.0f, 127.0f + (100.0f - 127.0f) / 30.0f},
      {"pause menu", 0xC0000000u, 2.0f, 127.0f, 127.0f + (100.0f - 127.0f) / 30.0f},
      {"jump from zero", 0x20000000u, 2.0f, 127.0f / 30.0f, 127.0f + (100.0f - 127.0f) / 30.0f},
      {"colour kept", 0x10000000u, 2.0f / 30.0f, 127.0f / 30.0f, 127.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The previous row leaves its wobble one step into the way back. Without this reset the next
    // start would take slot 1 and ramp from leftover values.
    wibble->EndWibble(-1, 0.0f);
    ASSERT_EQ(wibble->StartWibble(5.0f, 30.0f, 10.0f, setting(6.0f, 127), c.flags), 0);
    wibble->Update();
    // This points into the live array, so the checks after the loop read the values of the 36th
    // update, not of the first.
    const float* now = wibble->m_xCurrent.m_af;
    EXPECT_NEAR(now[D::X_FREQUENCY], c.xFrequency, 1e-5f);
    EXPECT_NEAR(now[D::ALPHA], c.alpha, 1e-4f);
    EXPECT_NEAR(now[D::RED], c.red, 1e-4f);
    EXPECT_NEAR(now[D::X_AMPLITUDE], 6.0f / 30.0f, 1e-5f) << "amplitudes always ramp";
    // One update has already run, so 35 more make 36: 30 in, 5 held and 1 of the 10 back. The
    // amplitude is then 6 * 0.9 = 5.4.
    for (int i = 1; i < 36; ++i) wibble->Update();  // in, held, then one sixtieth back
    EXPECT_NEAR(now[D::X_AMPLITUDE], 6.0f * 0.9f, 1e-4f);
    const bool jumps = c.xFrequency == 2.0f;  // they jumped in as well
    EXPECT_NEAR(now[D::X_FREQUENCY], jumps ? 2.0f : 2.0f * 0.9f, 1e-5f) << "ramping back keeps a jumped value";
  }
}

TEST_F(WibbleTest, AWobbleBegunFromNoneFadesItsAlphaOutIn13FramesThenPops) {
  ASSERT_EQ(wibble->StartWibble(1.0f, 0.0f, 0.0f, setting(4.0f, 127), 0), 0);
  wibble->Update();  // a zero ramp in is over at the next update
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::ALPHA], 127.0f);
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::X_AMPLITUDE], 4.0f);
  wibble->Update();  // held for one, then back at once: the start's waves, the alpha kept for the fade
  ASSERT_EQ(wibble->m_axSlots[0].m_boFadingOut, 1);
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::ALPHA], 127.0f);
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::X_AMPLITUDE], 0.0f);
  // 16 rows of 21 points, each with an x and a y offset; the shape must match the member for the
  // copy and the comparison.
  float grid[16][21][2];
  std::memcpy(grid, wibble->m_afOffsets, sizeof grid);
  int frames = 0;
  // The limit of 20 ends the loop if the slot is never popped, so a broken fade fails the count
  // instead of hanging.
  while (wibble->m_nCurrentSlot == 0 && frames < 20) {
    wibble->Update();
    ++frames;
  }
  EXPECT_EQ(frames, 13);
  EXPECT_EQ(wibble->m_nCurrentSlot, -1);
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::ALPHA], 0.0f);
  EXPECT_EQ(std::memcmp(grid, wibble->m_afOffsets, sizeof grid), 0) << "the grid stays as last computed";
}

// Progress as elapsed over duration would be 0 / 0 here, and a NaN would spread into every vertex.
// The ramp has to take its end value without dividing.
TEST_F(WibbleTest, ARampOfZeroInAFrameOfNoTimeTakesItsEnd) {
  CFSystem::deltaT60ths = 0.0f;
  wibble->StartWibble(-1.0f, 0.0f, 0.0f, setting(4.0f, 127), 0);
  wibble->Update();
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::X_AMPLITUDE], 4.0f);
  wibble->EndWibble(0, 0.0f);
  wibble->Update();
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::X_AMPLITUDE], 0.0f) << "back at its start";
  // An explicit end brings the alpha down in the same update, unlike the timed end above, where it
  // first stays at 127.
  EXPECT_EQ(wibble->m_xCurrent.m_af[D::ALPHA], 0.0f);
  for (const float f : wibble->m_xCurrent.m_af) EXPECT_FALSE(std::isnan(f));
}

// The X wave at frequency 0 moves every point up by its amplitude times the row's weight; the Y wave at
// frequency 0.25 reaches its crest on the last row, moving it sideways by the column's weight.
TEST_F(WibbleTest, EdgeAndFocusShapeTheDisplacementAcrossTheScreen) {
  struct Case {
    float edge, focus;
    float columnWeight[5];  // at 0, 0.1, 0.25, 0.45 and 0.5 of the width
    float rowWeight[4];     // at 0, 2/15, 5/15 and 7/15 of the height
  };
  const Case cases[] = {
      {0.25f, 0.0f, {0.0f, 0.4f, 1.0f, 1.0f, 1.0f}, {0.0f, 8.0f / 15.0f, 1.0f, 1.0f}},
      {0.25f, 0.1f, {0.0f, 0.4f, 1.0f, 0.5f, 0.0f}, {0.0f, 8.0f / 15.0f, 1.0f, 1.0f / 3.0f}},
  };
  const int columns[5] = {0, 2, 5, 9, 10};
  const int rows[4] = {0, 2, 5, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    wibble->EndWibble(-1, 0.0f);
    CWibbleEffectData d{{0.0f, 0.0f, 10.0f, 0.0f, 0.25f, 0.0f, 8.0f, 0.0f, 127, 127, 127, 127, c.edge, c.focus}};
    wibble->StartWibble(-1.0f, 0.0f, 0.0f, d, 0);
    wibble->Update();
    for (int k = 0; k < 5; ++k) {
      // The last row lies on the border, yet moves sideways in full: this offset is weighted by
      // column alone, and the vertical one below by row alone.
      EXPECT_NEAR(wibble->m_afOffsets[15][columns[k]][0], 8.0f * c.columnWeight[k], 0.01f) << columns[k];
    }
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(wibble->m_afOffsets[rows[k]][3][1], 10.0f * c.rowWeight[k], 0.01f);
  }
}

TEST_F(WibbleTest, RenderCopiesTheScreenOnceAndDrawsOneStripBlendedOnlyBelowFullAlpha) {
  hostGxRecord(true);
  wibble->Render();
  EXPECT_EQ(hostGxCountCalls("GXCopyTex("), 0) << "no wobble, nothing drawn";
  struct Case {
    float alpha;
    unsigned int blending;
  };
  for (const Case& c : {Case{127.0f, 0}, Case{126.0f, 1}}) {
    SCOPED_TRACE(c.alpha);
    wibble->EndWibble(-1, 0.0f);
    wibble->StartWibble(-1.0f, 0.0f, 0.0f, setting(4.0f, c.alpha), 0);
    wibble->Update();
    // Cleared after the update, so the counts cover this one Render.
    hostGxClearRecordedCalls();
    wibble->Render();
    EXPECT_EQ(hostGxCountCalls("GXCopyTex("), 1);
    // Sixteen rows make 15 strips. Each has 21 * 2 vertices plus a copy at either end, so 44; 15 *
    // 44 plus the closing slot is 661.
    EXPECT_EQ(hostGxCountCalls("GXBegin(0x98, 0, 661)"), 1) << "661 slots in one triangle strip";
    EXPECT_EQ(wibble->m_xScreenTexture.flags, 7u);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), c.blending);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDMODE, nullptr), 0u);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), 1u);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHCOMPARE, nullptr), unsigned(BDCOMPARE_LESSEQUAL));
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, nullptr), unsigned(BDCOMPARE_NOTEQUAL));
    const auto* v = static_cast<const _TBPrimVertex*>(wibble->m_pxVertexBuffer->data);
    EXPECT_EQ(std::memcmp(&v[660], &v[659], sizeof v[0]), 0) << "the closing slot repeats the one before";
    EXPECT_EQ(std::memcmp(&v[44], &v[45], sizeof v[0]), 0) << "each strip opens with a copy of its first";
    EXPECT_EQ(v[45].a, uint8_t(c.alpha));
    EXPECT_EQ(v[45].r, 100);
    // Slot 0 is the opening copy, so the first real vertex is slot 1, at the left border. Slot 2
    // is the point below it, one row of 480 / 15 = 32 further down.
    EXPECT_FLOAT_EQ(v[1].x, -320.0f + wibble->m_afOffsets[0][0][0]);
    EXPECT_FLOAT_EQ(v[2].y, 240.0f - 32.0f + wibble->m_afOffsets[1][0][1]);
  }
  // A failed copy draws nothing, yet hands the depth and alpha tests back as a drawn wobble does.
  _TBRenderTarget* target = wibble->m_xScreenTexture.target;
  // With no target the copy fails. The wobble of the last row is still running, so the missing
  // draw is not due to an empty stack. The pointer is put back before the checks, for the later
  // Render and for TearDown.
  wibble->m_xScreenTexture.target = nullptr;
  hostGxClearRecordedCalls();
  wibble->Render();
  wibble->m_xScreenTexture.target = target;
  EXPECT_EQ(hostGxCountCalls("GXBegin("), 0);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), 1u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHCOMPARE, nullptr), unsigned(BDCOMPARE_LESSEQUAL));
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, nullptr), unsigned(BDCOMPARE_NOTEQUAL));
  wibble->m_boSuppressed = 1;
  hostGxClearRecordedCalls();
  wibble->Render();
  EXPECT_EQ(hostGxCountCalls("GXCopyTex("), 0) << "suppressed";
  hostGxRecord(false);
}
