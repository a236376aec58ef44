// The pause menu's backdrop: two bands half a texture apart running opposite
// ways, their alpha following the pause panel, corners waving; without a
// texture the clock stands; every instance drawn moves the one shared clock.
#include <gtest/gtest.h>

#include <cmath>

#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/hud/pausemenu/COverlayPauseMenuTextureBox.h"
#include "tests/game/hud/pause_mode_fixture.h"

namespace {

using Box = COverlayPauseMenuTextureBox;

struct PauseBackdropTest : PauseModeTest {
  COverlayPauseMenuTextureBox* box(bool textured) {
    auto* b = static_cast<Box*>(NodeFactory_COverlayPauseMenuTextureBox());
    b->InitialiseProperties();
    b->entityClass = fCreateEntityClass(&fPauseMenuTextureBoxDescriptor);
    if (textured) {
      if (!bands) bands = bkNew(0x100D) CFTextureResource(0, "bands");
      b->Settings()->texture.client = bands;
    }
    nodes.push_back(b);
    return b;
  }
  void TearDown() override {
    for (CFWorldNode* n : nodes)
      if (auto* b = static_cast<Box*>(n); b->Settings()) b->Settings()->texture.client = nullptr;
    if (bands) bands->Release();
    PauseModeTest::TearDown();
  }
  CFTextureResource* bands = nullptr;
};

TEST_F(PauseBackdropTest, TheBandsStartHalfATextureApartAndRunOppositeWays) {
  const TECPauseMenuTextureBoxParameters& p = *box(false)->Settings();
  EXPECT_FLOAT_EQ(p.scrollSpeed, 0.15f);
  Box::ms_fU = 0.25f;
  Box::ms_fTime = 0.0f;
  _TBPrimVertex band0[4], band1[4];
  Box::PlotBand(p, 0, 320.0f, 240.0f, 1.0f, band0);
  Box::PlotBand(p, 1, 320.0f, 240.0f, 1.0f, band1);
  // Band 1 runs left to right from u0 + 0.5; band 0 is mirrored, right to left from u0.
  EXPECT_FLOAT_EQ(band1[0].u, 0.75f);
  EXPECT_FLOAT_EQ(band1[1].u, 1.75f);
  EXPECT_FLOAT_EQ(band0[0].u, 1.25f);
  EXPECT_FLOAT_EQ(band0[1].u, 0.25f);
  EXPECT_FLOAT_EQ(band0[2].u, band0[0].u);
  EXPECT_FLOAT_EQ(band0[0].v, 0.0f);
  EXPECT_FLOAT_EQ(band0[3].v, 1.0f);
  // Corners: the view's half size, 15 beyond it, waving by 15 at phases 2.5 apart (2 between the bands).
  for (int k = 0; k < 4; ++k) {
    const float wave0 = 15.0f * std::sin(2.5f * float(k)), wave1 = 15.0f * std::sin(2.0f + 2.5f * float(k));
    const float sign = k < 2 ? 1.0f : -1.0f;
    EXPECT_FLOAT_EQ(band0[k].y, sign * (255.0f + wave0)) << k;
    EXPECT_FLOAT_EQ(band1[k].y, sign * (255.0f + wave1)) << k;
    EXPECT_FLOAT_EQ(band0[k].x, (k & 1) ? 320.0f : -320.0f);
  }
  EXPECT_EQ(band0[0].r, 40);
  EXPECT_EQ(band1[0].g, 125);
}

TEST_F(PauseBackdropTest, TheBandsAlphaFollowsThePanelFade) {
  const TECPauseMenuTextureBoxParameters& p = *box(false)->Settings();
  const float fades[] = {0.0f, 0.5f, 1.0f};
  const int alphas[] = {0, 31, 63};
  for (int i = 0; i < 3; ++i) {
    _TBPrimVertex band[4];
    Box::PlotBand(p, i & 1, 320.0f, 240.0f, fades[i], band);
    for (const _TBPrimVertex& v : band) EXPECT_EQ(v.a, alphas[i]) << fades[i];
  }
}

// Without a texture nothing moves; with one, each instance drawn advances the shared time and scroll once, the
// scroll kept below 1; a new instance starts them again.
TEST_F(PauseBackdropTest, InstancesShareOneClockThatStandsWithoutATexture) {
  Box* plain = box(false);
  Box* first = box(true);
  Box* second = box(true);
  EXPECT_FLOAT_EQ(Box::ms_fTime, 0.0f);
  CFSystem::deltaTSeconds = 0.5f;
  plain->Render();
  EXPECT_FLOAT_EQ(Box::ms_fTime, 0.0f) << "no texture: the clock stands";
  EXPECT_FLOAT_EQ(Box::ms_fU, 0.0f);
  first->Render();
  second->Render();
  EXPECT_FLOAT_EQ(Box::ms_fTime, 1.0f);
  EXPECT_FLOAT_EQ(Box::ms_fU, 0.15f);
  first->Settings()->scrollSpeed = 2.0f;
  first->Render();
  EXPECT_FLOAT_EQ(Box::ms_fU, 0.15f) << "1.15 wraps to 0.15";
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  box(false);
  EXPECT_FLOAT_EQ(Box::ms_fTime, 0.0f);
  EXPECT_FLOAT_EQ(Box::ms_fU, 0.0f);
}

}  // namespace
