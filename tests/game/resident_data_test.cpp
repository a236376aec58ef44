// The resident-data mode: what stands still under the pause menu and during a
// reset, the cutscene bars' hold and fade, the start of the controller checks
// and the home-menu icon's alpha.
#include <gtest/gtest.h>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_PauseMenu.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "tests/world/world_fixture.h"

namespace {
struct ResidentDataTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
    resident = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_boControllerStatusPending = 1;
  }
  void TearDown() override {
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_unResetFlags = 0;
    g_globalData.m_unGameFlags = 0;
    g_globalData.m_boControllerStatusPending = 0;
    resident->Release();
    WorldHeapTest::TearDown();
  }
  CGameMode_ResidentData* resident = nullptr;
};

TEST_F(ResidentDataTest, TheBarsStandStillUnderAPausePageAndDuringAReset) {
  struct Case {
    const char* label;
    int menuOpen, page;
    uint32_t resetFlags;
    int controllerPending;
    bool runs;
  };
  const Case cases[] = {
      {"no menu shown", 0, 3, 0, 1, true},
      {"the countdown page", 1, CGameMode_PauseMenu::PAGE_COUNTDOWN, 0, 1, true},
      {"another page", 1, 3, 0, 1, false},
      {"a reset running", 0, 0, 0x40000000u, 1, false},
      {"a reset asked for", 0, 0, 0x80000000u, 1, true},
      {"the controller's status not yet in", 0, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CGameMode_PauseMenu menu;
    menu.m_boOpen = c.menuOpen;
    menu.m_nPage = c.page;
    g_globalData.m_pxPauseMenu = &menu;
    g_globalData.m_unResetFlags = c.resetFlags;
    g_globalData.m_boControllerStatusPending = c.controllerPending;
    resident->m_fBarHoldTime = 20.0f;
    resident->m_fBarTarget = 1.0f;
    resident->m_fBarLevel = 0.0f;
    const uint32_t frames = g_globalData.m_unFrameCounter;
    for (int i = 0; i < 5; ++i) resident->Update();
    EXPECT_EQ(g_globalData.m_unFrameCounter, frames + 5) << "the frame is counted whatever stands still";
    EXPECT_FLOAT_EQ(resident->m_fBarHoldTime, c.runs ? 15.0f : 20.0f);
    EXPECT_FLOAT_EQ(resident->m_fBarLevel, c.runs ? 0.5f : 0.0f);
    g_globalData.m_pxPauseMenu = nullptr;
  }
}

TEST_F(ResidentDataTest, TheBarsTargetDropsAfterTwentySixtieths) {
  resident->m_fBarTarget = 1.0f;
  for (int frame = 1; frame <= 19; ++frame) resident->Update();
  EXPECT_EQ(resident->m_fBarTarget, 1.0f);
  EXPECT_FLOAT_EQ(resident->m_fBarLevel, 1.0f);  // ten frames of 0.1 reached it
  resident->Update();
  EXPECT_EQ(resident->m_fBarTarget, 0.0f);
  EXPECT_FLOAT_EQ(resident->m_fBarLevel, 0.9f);
  for (int frame = 0; frame < 9; ++frame) resident->Update();
  EXPECT_EQ(resident->m_fBarLevel, 0.0f);  // within a step: exactly the target
}

TEST_F(ResidentDataTest, ControllerChecksBeginAfterOneAndAHalfSeconds) {
  for (uint32_t flags : {0u, uint32_t(GAMEFLAG_CONTROLLERCHECKS)}) {
    CGameMode_ResidentData* fresh = bkNew(0x100D) CGameMode_ResidentData();
    g_globalData.m_unGameFlags = flags;
    g_globalData.m_boControllerStatusPending = 0;
    int frames = 0;
    while (!g_globalData.m_boControllerStatusPending && frames < 200) {
      fresh->Update();
      ++frames;
    }
    if (flags)
      EXPECT_EQ(frames, 92) << "91 sixtieths to pass 1.5 s (90 fall a hair short), then the first check";
    else
      EXPECT_EQ(frames, 200) << "checks off: none";
    fresh->Release();
  }
}

TEST(HomeMenuIcon, RampsHoldsAndFades) {
  struct Case {
    float t;
    int alpha;
  };
  for (const Case& c : {Case{1.5f, 0}, Case{1.375f, 63}, Case{1.25f, 127}, Case{1.0f, 127}, Case{0.25f, 127},
                        Case{0.125f, 63}, Case{0.0f, 0}})
    EXPECT_EQ(CGameMode_ResidentData::HomeIconAlpha(c.t), c.alpha) << c.t;
}
}  // namespace
