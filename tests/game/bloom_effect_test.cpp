// The bloom: its requests' fade-in, hold and fade-out (and those held for
// ever), the queue of five with those above an ended one moving down, the
// newest blended over the one below, untrusted values cut to range, the
// display's bloom switched while one shows; and the pass over a frame: what
// is brighter than the threshold glows beyond its edges, the rest of the
// frame (the top left it works in too) is left as it was.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "display/displayeffect.h"
#include "display/renderstate.h"
#include "framework/CFSystem.h"
#include "game/core/CBloomEffect.h"
#include "platform/gx/gx_host.h"
#include "platform/gx/gx_record.h"
#include "tests/display/display_fixture.h"

namespace {

CBloomRequest request(float fadeIn, float hold, float fadeOut, uint32_t threshold = 200, float intensity = 1.0f) {
  return CBloomRequest{{0.0f, fadeIn, hold, fadeOut}, {threshold, threshold, threshold}, {256, 224}, {16, 16}, 3,
                       intensity};
}

}  // namespace

struct BloomTest : DisplayTest {
  void SetUp() override {
    DisplayTest::SetUp();
    open(640, 480, BDISPLAYFLAG_NTSC);
    CFSystem::deltaTSeconds = 0.25f;
    bInitDisplayEffects();
    bloom = new CBloomEffect();
  }
  void TearDown() override {
    delete bloom;
    bInitDisplayEffects();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    DisplayTest::TearDown();
  }
  /// Adds a request as the newest.
  void add(const CBloomRequest& r) {
    CBloomRequest* slot = bloom->TakeRequest();
    ASSERT_NE(slot, nullptr);
    *slot = r;
  }
  CBloomEffect* bloom = nullptr;
};

// A request's strength after each quarter second, and whether it is still queued.
TEST_F(BloomTest, ARequestFadesInHoldsAndFadesOutOrShowsForEver) {
  struct Case {
    const char* name;
    float fadeIn, hold, fadeOut;
    float weights[8];  // after 1 … 8 updates of 0.25 s; -1: ended and gone
  } const cases[] = {
      {"in 1, hold 0.5, out 0.5", 1.0f, 0.5f, 0.5f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 0.5f, -1.0f}},
      {"at once, hold 0.5, out 1", 0.0f, 0.5f, 1.0f, {1.0f, 1.0f, 0.75f, 0.5f, 0.25f, -1.0f, -1.0f, -1.0f}},
      {"no fade-out: gone after the hold", 0.5f, 0.25f, 0.0f, {0.5f, 1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f}},
      {"held for ever (negative)", 0.5f, -1.0f, 1.0f, {0.5f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
      {"held for ever (largest float)", 0.0f, FLT_MAX, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bloom->ClearRequests();
    add(request(c.fadeIn, c.hold, c.fadeOut, 200, 2.0f));
    for (int i = 0; i < 8; ++i) {
      bloom->Update();
      SCOPED_TRACE(i);
      if (c.weights[i] < 0.0f) {
        EXPECT_EQ(bloom->m_nNewest, -1);
        EXPECT_EQ(bloom->m_xCurrent.m_fIntensity, 0.0f);
        EXPECT_EQ(bEffectBloom.enabled, 0);
        continue;
      }
      ASSERT_EQ(bloom->m_nNewest, 0);
      EXPECT_FLOAT_EQ(CBloomEffect::Weight(bloom->m_axRequests[0]), c.weights[i]);
      EXPECT_FLOAT_EQ(bloom->m_xCurrent.m_fIntensity, 2.0f * c.weights[i]);
      EXPECT_EQ(bloom->m_xCurrent.m_afColour[0], 200.0f) << "a lone request fades in strength only";
      EXPECT_EQ(bEffectBloom.enabled, c.weights[i] > 0.0f ? 1 : 0);
    }
  }
  // Fading out from now: no fade-in, held for the age it has.
  bloom->ClearRequests();
  add(request(0.0f, -1.0f, 0.0f));
  for (int i = 0; i < 4; ++i) bloom->Update();
  CBloomRequest& r = bloom->m_axRequests[0];
  r.m_afTimes[1] = 0.0f;
  r.m_afTimes[2] = r.m_afTimes[0];
  r.m_afTimes[3] = 0.5f;
  bloom->Update();
  EXPECT_FLOAT_EQ(CBloomEffect::Weight(r), 0.5f);
  bloom->Update();
  EXPECT_EQ(bloom->m_nNewest, -1);
}

TEST_F(BloomTest, FiveRequestsAtMostAndThoseAboveAnEndedOneMoveDown) {
  for (int i = 0; i < CBloomEffect::kRequests; ++i) add(request(0.0f, i == 1 ? 0.0f : -1.0f, 0.0f, uint32_t(10 * i)));
  EXPECT_EQ(bloom->TakeRequest(), nullptr) << "a sixth is refused";
  EXPECT_EQ(bloom->m_nNewest, 4);
  bloom->Update();
  ASSERT_EQ(bloom->m_nNewest, 3);
  const uint32_t thresholds[4] = {0, 20, 30, 40};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bloom->m_axRequests[i].m_aunColour[0], thresholds[i]) << i;
  EXPECT_NE(bloom->TakeRequest(), nullptr) << "its slot is free again";
  bloom->ClearRequests();
  EXPECT_EQ(bloom->m_nNewest, -1);
  EXPECT_EQ(bloom->TakeRequest(), &bloom->m_axRequests[0]) << "cleared: the first slot is taken again";
}

// The newest over the one below by its own weight: threshold and strength move from the lower one's to its own.
TEST_F(BloomTest, TheNewestBlendsOverTheOneBelow) {
  add(request(0.0f, -1.0f, 0.0f, 100, 1.0f));
  CBloomRequest top = request(1.0f, -1.0f, 0.0f, 200, 3.0f);
  top.m_aunSize[0] = 320;
  top.m_unMode = 2;
  add(top);
  bloom->Update();  // the top at a quarter
  const CBloomSettings& s = bloom->m_xCurrent;
  EXPECT_FLOAT_EQ(s.m_afColour[0], 125.0f);
  EXPECT_FLOAT_EQ(s.m_fIntensity, 1.5f);
  EXPECT_EQ(s.m_anSize[0], 320) << "the sizes and passes are the newest's";
  EXPECT_EQ(s.m_nPasses, 2);
  EXPECT_EQ(bEffectBloom.red, 125);
  EXPECT_EQ(bEffectBloom.targetWidth, 320);
  bloom->m_boEnabled = 0;
  bloom->Update();
  EXPECT_EQ(s.m_fIntensity, 0.0f) << "switched off, none shows";
  EXPECT_EQ(bEffectBloom.enabled, 0);
}

// Values from the level's settings or the scripts are cut to what the pass can draw.
TEST_F(BloomTest, ValuesOutOfRangeAreCut) {
  struct Case {
    float intensity;
    uint32_t colour, steps, passes;
    float wantIntensity;
    float wantColour;
    int wantSteps, wantPasses;
  } const cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), 100, 16, 3, 0.0f, 0.0f, 16, 3},
      {-2.0f, 100, 16, 3, 0.0f, 0.0f, 16, 3},
      {1e9f, 1000, 100000, 255, CBloomEffect::kMaxIntensity, 255.0f, CBloomEffect::kMaxSteps,
       CBloomEffect::kMaxPasses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intensity);
    bloom->ClearRequests();
    CBloomRequest r = request(0.0f, -1.0f, 0.0f, c.colour, c.intensity);
    r.m_aunSteps[0] = c.steps;
    r.m_unMode = c.passes;
    add(r);
    bloom->Update();
    EXPECT_EQ(bloom->m_xCurrent.m_fIntensity, c.wantIntensity);
    if (c.wantIntensity == 0.0f) continue;
    EXPECT_EQ(bloom->m_xCurrent.m_afColour[0], c.wantColour);
    EXPECT_EQ(bloom->m_xCurrent.m_anSteps[0], c.wantSteps);
    EXPECT_EQ(bloom->m_xCurrent.m_nPasses, c.wantPasses);
  }
}

// A white square on a dark frame: it glows out past its edges; the frame away from it, the top left the pass
// works in too, is as it was; the render states are the world's again.
TEST_F(BloomTest, ThePassMakesWhatIsBrighterThanTheThresholdGlow) {
  const int darkLevel = 40;
  auto frame = [&] {
    bdClear(darkLevel, darkLevel, darkLevel, 255, 1.0f, 0, 31);
    bClear(255, 255, 255, 255, 1.0f, 0, 15, 300, 220, 40, 40);  // from the left and bottom
  };
  // Nothing requested: no copy is made, the frame is untouched.
  hostGxRecord(true);
  frame();
  bloom->Update();
  bloom->ApplyRenderTargetBloom();
  EXPECT_EQ(hostGxCountCalls("GXCopyTex("), 0);
  add(request(0.0f, -1.0f, 0.0f, 200, 1.5f));
  bloom->Update();
  frame();
  const GXColor beforeNear = hostGxEfbPixel(295, 240);
  hostGxClearRecordedCalls();
  bloom->ApplyRenderTargetBloom();
  EXPECT_EQ(hostGxCountCalls("GXCopyTex("), 1 + 3 + 1) << "the frame, one a pass, the result";
  const GXColor centre = hostGxEfbPixel(320, 240), near = hostGxEfbPixel(295, 240);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(beforeNear.r, darkLevel);
  EXPECT_GT(near.r, darkLevel + 10) << "the glow reaches beyond the square";
  EXPECT_EQ(near.r, near.g);
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{200, 150}, std::pair{630, 470}, std::pair{10, 470}}) {
    const GXColor c = hostGxEfbPixel(x, y);
    EXPECT_NEAR(c.r, darkLevel, 1) << x << ", " << y;
  }
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), 0u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), 1u);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHCOMPARE, nullptr), unsigned(BDCOMPARE_LESSEQUAL));
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_ALPHATEST, nullptr), unsigned(BDCOMPARE_NOTEQUAL));
  hostGxRecord(false);
}
