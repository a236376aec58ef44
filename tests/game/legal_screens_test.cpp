// The legal page's timing, frame by frame: a 1 s fade-in, at least 5 s held
// even when everything is in, held for as long as the resident package, the
// pause menu's world or a listed string table is not, a 1 s fade-out; nothing moves while the controllers are reported; and
// only a page that has run its course, outside a reset, pushes the logo
// movies.
#include <gtest/gtest.h>

#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFResourceClient.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_LegalScreens.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringTableManager.h"
#include "game/core/PauseMenuHooks.h"
#include "kernel/crc.h"
#include "tests/game/hud_call_log.h"
#include "tests/world/world_fixture.h"

namespace {
CGlobalData& g = g_globalData;
bool g_pauseWorldRunning = true;

struct LegalScreensPage : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    system.width = 640, system.height = 448;
    feSystem = &system;
    stack = new CFModeStack();
    feModeStack = stack;
    HudCallLog::install();
    savedHooks = g_pauseMenuHooks;
    g_pauseMenuHooks = TPauseMenuHooks{};
    g_pauseMenuHooks.worldRunning = [](const CFMode*) { return g_pauseWorldRunning ? 1 : 0; };
    g_pauseWorldRunning = true;
    resident = bkNew(0x100D) CGameMode_ResidentData();
    g.m_pxResidentData = resident;
    g.m_pxPauseMenu = &menu;
    g.m_pxResidentPackage = &package;
    package.state = FPACKAGESTATE_LOADED;
    page = bkNew(0x100D) CGameMode_LegalScreens();
    // The page's texture is in: it starts on its fade-in.
    page->m_boInitialised = page->m_boShown = 1;
    page->m_nState = CGameMode_LegalScreens::FADINGIN;
    page->m_fTimer = 0.0f;
  }
  void TearDown() override {
    page->Release();
    stack->fFlushNow(1, nullptr);
    delete stack;
    feModeStack = nullptr;
    feSystem = nullptr;
    g.m_pxResidentData = nullptr;
    g.m_pxPauseMenu = nullptr;
    g.m_pxResidentPackage = nullptr;
    g.m_pxStringTableManager = nullptr;
    g.m_unResetFlags = 0;
    g.m_unGameFlags = 0;
    g.m_boControllerReady = 1;
    resident->Release();
    g_pauseMenuHooks = savedHooks;
    HudCallLog::uninstall();
    WorldHeapTest::TearDown();
  }
  // Frames until the page starts to fade out (limit + 1 when it never does).
  int framesUntilFadeOut(int limit) {
    for (int n = 1; n <= limit; ++n) {
      page->Update();
      if (page->m_nState == CGameMode_LegalScreens::FADINGOUT) return n;
    }
    return limit + 1;
  }
  CFSystem system;
  CFModeStack* stack = nullptr;
  CGameMode_ResidentData* resident = nullptr;
  CFMode menu{"CGameMode_PauseMenu"};
  CFPackage package{};
  CGameMode_LegalScreens* page = nullptr;
  TPauseMenuHooks savedHooks{};
};

TEST_F(LegalScreensPage, HoldsSixSecondsWhenAllIsInThenFadesOutOverOne) {
  EXPECT_NEAR(framesUntilFadeOut(1000), 360, 1);  // 1 s in, 5 s held
  int frames = 0;
  while (!page->m_boFinished && frames < 100) {
    page->Update();
    ++frames;
  }
  EXPECT_NEAR(frames, 60, 1);
  EXPECT_EQ(page->m_nState, CGameMode_LegalScreens::DONE);
}

// Each of what the game needs, not in, holds the page past its 6 s; in again, the page goes at once.
TEST_F(LegalScreensPage, HoldsWhileTheResidentPackageThePauseWorldOrAStringTableIsNotIn) {
  const uint32_t keys[CStringTableManager::SLOTS] = {};
  CStringTableManager tables(keys);
  CFResourceClient table;
  table.flags |= FRESCLIENT_LOADED;
  ASSERT_EQ(tables.Add(&table), 1);
  g.m_pxStringTableManager = &tables;
  const struct {
    const char* what;
    void (*missing)(CFPackage&, CFResourceClient&, bool in);
  } cases[] = {
      {"the resident package",
       [](CFPackage& p, CFResourceClient&, bool in) { p.state = in ? FPACKAGESTATE_LOADED : FPACKAGESTATE_LOADING; }},
      {"the pause menu's world", [](CFPackage&, CFResourceClient&, bool in) { g_pauseWorldRunning = in; }},
      {"a listed string table",
       [](CFPackage&, CFResourceClient& t, bool in) {
         t.flags = in ? (t.flags | FRESCLIENT_LOADED) : (t.flags & ~uint32_t(FRESCLIENT_LOADED));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    page->m_nState = CGameMode_LegalScreens::FADINGIN;
    page->m_fTimer = 0.0f;
    c.missing(package, table, false);
    EXPECT_EQ(framesUntilFadeOut(1200), 1201);
    EXPECT_EQ(page->m_nState, CGameMode_LegalScreens::HOLDING);
    c.missing(package, table, true);
    EXPECT_EQ(framesUntilFadeOut(2), 1) << "in now: it goes at once";
  }
  g.m_pxStringTableManager = nullptr;
}

TEST_F(LegalScreensPage, FreezesWhileTheControllersAreReported) {
  package.state = FPACKAGESTATE_LOADING;
  EXPECT_EQ(framesUntilFadeOut(400), 401);
  package.state = FPACKAGESTATE_LOADED;
  g.m_boControllerReady = 0;
  EXPECT_EQ(framesUntilFadeOut(200), 201) << "frozen";
  g.m_boControllerReady = 1;
  EXPECT_EQ(framesUntilFadeOut(2), 1) << "in now: it goes at once";
}

TEST_F(LegalScreensPage, OnlyAFinishedPageOutsideAResetPushesTheLogos) {
  struct Case {
    const char* what;
    int finished;
    uint32_t resetFlags;
    bool pushesLogos;
  };
  const Case cases[] = {
      {"taken off by a flush", 0, 0u, false},
      {"finished during a reset", 1, 0x40000000u, false},
      {"finished", 1, 0u, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.m_unResetFlags = c.resetFlags;
    g.m_unGameFlags = 0;
    page->m_boFinished = c.finished;
    page->PostPop(nullptr);
    EXPECT_EQ(stack->FindEntry(bkStringLwrCRC("Videos", 0), 1) != nullptr, c.pushesLogos);
    EXPECT_NE(g.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS, 0u) << "the legal screens have passed";
    // A reset asked for lets the queued logos come and go without playing.
    g.m_unResetFlags = 0x80000000u;
    stack->fRunActionQueue();
    stack->fRunActionQueue();
    EXPECT_EQ(stack->Count(), 0);
  }
}
}  // namespace
