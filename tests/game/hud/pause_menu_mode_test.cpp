// The pause menu's mode: its polls and opening rules, the panel's fade-in,
// the music and speech it holds and gives back, the core's table, the quit
// question and its answers, the controller-removed screen, and the pages it
// builds on a pause world of the test's making.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CLoadSaveManager.h"
#include "tests/game/hud/pause_mode_fixture.h"
#include "world/CFActionListEntry.h"

namespace {

TEST_F(PauseModeTest, PollsPrioritiesAndTheWorldItRuns) {
  EXPECT_EQ(menu->pollPriority[FMODESTACKFOCUS_INPUT], -10);
  EXPECT_EQ(menu->pollPriority[FMODESTACKFOCUS_UPDATE], -10);
  EXPECT_EQ(menu->pollPriority[FMODESTACKFOCUS_RENDER], 70);
  EXPECT_EQ(menu->pollPriority[FMODESTACKFOCUS_PRERENDER], 20);
  EXPECT_EQ(menu->pollPriority[FMODESTACKFOCUS_POSTRENDER], 100);
  for (int t : {FMODESTACKFOCUS_INPUT, FMODESTACKFOCUS_UPDATE, FMODESTACKFOCUS_RENDER})
    EXPECT_EQ(menu->behaviour[t], FMODEBEHAVIOUR_ALWAYS);
  const uint32_t input = fModeFocusBit(FMODESTACKFOCUS_INPUT), upd = fModeFocusBit(FMODESTACKFOCUS_UPDATE),
                 render = fModeFocusBit(FMODESTACKFOCUS_RENDER);
  EXPECT_EQ(menu->pollFlags & (input | upd | render), input | upd);
  EXPECT_EQ(menu->opaqueFlags & (input | upd | render), 0u);
  EXPECT_EQ(menu->visibleListCapacity, 100);
  EXPECT_STREQ(menu->worldName, "Pause Menu World");
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_NONE);
  EXPECT_EQ(menu->m_eNextPage, PAUSEMENU_NONE);
  EXPECT_EQ(menu->m_nWibbleSlot, -1);
  EXPECT_EQ(menu->m_fPanelFade, 1.0f);
  EXPECT_EQ(menu->m_nLastCloseFrame, -10);
}

// Opened twice: refused. Opened within a frame of the last close (the quit question does this): the panel stays
// at full strength; later: it fades in at 2 a second. Open, the menu takes Input and Update and is drawn.
TEST_F(PauseModeTest, ASecondOpeningIsRefusedAndThePanelFadesInOnlyAfterAFrame) {
  ASSERT_EQ(menu->Activate(1), 1);
  EXPECT_EQ(menu->Activate(1), 0);
  EXPECT_EQ(menu->m_fPanelFade, 0.0f) << "the first opening, long after the last close";
  const uint32_t iu = fModeFocusBit(FMODESTACKFOCUS_INPUT) | fModeFocusBit(FMODESTACKFOCUS_UPDATE);
  EXPECT_EQ(menu->opaqueFlags & iu, iu);
  EXPECT_NE(menu->pollFlags & fModeFocusBit(FMODESTACKFOCUS_RENDER), 0u);
  for (int frame = 0; frame < 15; ++frame) update();
  EXPECT_NEAR(menu->m_fPanelFade, 0.5f, 1e-4f);
  for (int frame = 0; frame < 20; ++frame) update();
  EXPECT_EQ(menu->m_fPanelFade, 1.0f) << "clamped";

  EXPECT_EQ(menu->Deactivate(0), 1);
  EXPECT_EQ(menu->Deactivate(0), 0) << "closed already";
  EXPECT_EQ(menu->opaqueFlags & iu, 0u);
  g_globalData.m_unFrameCounter = 101;
  menu->Activate(1);
  EXPECT_EQ(menu->m_fPanelFade, 1.0f);
  menu->Deactivate(0);
  g_globalData.m_unFrameCounter = 103;
  menu->Activate(1);
  EXPECT_EQ(menu->m_fPanelFade, 0.0f);
  menu->Deactivate(0);
}

// The music and speech come back on closing only when the opening found them playing; the world's sounds are
// held while it is open.
TEST_F(PauseModeTest, OnlyStreamsNotPausedBeforeTheOpeningAreResumed) {
  CSFXManager sounds(nullptr);
  CGameMode_World* level = bkNew(0x100D) CGameMode_World();
  g_globalData.m_pxCurrentWorld = level;
  for (int musicBefore = 0; musicBefore < 2; ++musicBefore) {
    SCOPED_TRACE(musicBefore ? "the music was paused" : "the music played");
    if (musicBefore) streams.PauseStreamGroup("music");
    menu->Activate(1);
    EXPECT_TRUE(paused("music"));
    EXPECT_TRUE(paused("__speech__"));
    EXPECT_EQ(level->m_pxSFXManager->m_boPaused, 1);
    menu->Deactivate(0);
    EXPECT_EQ(paused("music"), musicBefore == 1);
    EXPECT_FALSE(paused("__speech__"));
    EXPECT_EQ(level->m_pxSFXManager->m_boPaused, 0);
    streams.UnpauseStreamGroup("music");
    g_globalData.m_unFrameCounter += 10;
  }
  g_globalData.m_pxCurrentWorld = nullptr;
  LogOf([&] { level->Release(); });
}

// The core reaches the mode only through its table.
TEST_F(PauseModeTest, TheCoresTableOpensPagesAndAnswersForTheMode) {
  EXPECT_FALSE(gPauseMenuIsOpen(menu));
  EXPECT_EQ(gPauseMenuCurrentPage(menu), PAUSEMENU_NONE);
  EXPECT_EQ(gPauseMenuController(menu), &controller);
  listPage("Variable Menu", "Variable Menu Set", 5);
  listPage("Question Menu", "Question Menu Set", 2);
  LogOf([&] { EXPECT_EQ(gPauseMenuOpen(menu, PAUSEPAGE_MAIN), 1); });
  EXPECT_TRUE(gPauseMenuIsOpen(menu));
  EXPECT_EQ(gPauseMenuCurrentPage(menu), PAUSEMENU_MAIN);
  EXPECT_NE(menu->m_pxCurrentScreen, nullptr);
  EXPECT_TRUE(gPauseMenuHoldsPlay(menu));
  LogOf([&] { EXPECT_EQ(gPauseMenuOpen(menu, PAUSEPAGE_MAIN), 0) << "open already"; });
  LogOf([&] { gPauseMenuSetupPage(menu, PAUSEMENU_QUESTION); });
  EXPECT_EQ(gPauseMenuCurrentPage(menu), PAUSEMENU_QUESTION);
  menu->m_eCurrentPage = PAUSEMENU_COUNTDOWN;
  EXPECT_FALSE(gPauseMenuHoldsPlay(menu)) << "play goes on under the countdown";
  EXPECT_FALSE(gPauseMenuQueueObjectives(menu));
  menu->m_boQuitQuestionUp = 1;
  EXPECT_TRUE(gPauseMenuQueueObjectives(menu));
  EXPECT_EQ(menu->m_boQueuedObjectives, 1);
  menu->m_boQuitFadeRunning = 1;
  EXPECT_TRUE(gPauseMenuQuitting(menu));
  gPauseMenuAbandon(menu);
  EXPECT_FALSE(gPauseMenuIsOpen(menu));
  EXPECT_FALSE(gPauseMenuQuitting(menu));
}

// The world counts as running only in its two running states: loading, parsing or a failed parse do not.
TEST_F(PauseModeTest, TheWorldRunsOnlyInItsRunningStates) {
  const struct {
    EFWorldState state;
    bool running;
  } cases[] = {{FWORLDSTATE_WAITINGFORSCRIPT, false}, {FWORLDSTATE_PARSINGSCRIPT, false},
               {FWORLDSTATE_RUNNINGWITHERRORS, true}, {FWORLDSTATE_PARSEFAILED, false},
               {FWORLDSTATE_RUNNING, true},           {FWORLDSTATE_WAITINGFORPACKAGES, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.state));
    menu->state = c.state;
    EXPECT_EQ(gPauseMenuWorldRunning(menu), c.running);
  }
  EXPECT_FALSE(gPauseMenuWorldRunning(nullptr));
}

// The countdown: opened on its page when the menu is closed, play going on beneath it; open or not, the list is
// the one the countdown runs, and only that list is forgotten when its owner goes.
TEST_F(PauseModeTest, TheCountdownTakesItsListOpenOrNot) {
  CFActionListEntry first, second;
  LogOf([&] { gPauseMenuStartCountdown(menu, &first); });
  EXPECT_EQ(menu->m_pxCompletionActions, &first);
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_COUNTDOWN);
  EXPECT_FALSE(gPauseMenuHoldsPlay(menu));
  menu->Activate(1);  // open on another page
  menu->m_eCurrentPage = PAUSEMENU_MAIN;
  LogOf([&] { gPauseMenuStartCountdown(menu, &second); });
  EXPECT_EQ(menu->m_pxCompletionActions, &second);
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_MAIN);
  gPauseMenuForgetCountdown(menu, &first);
  EXPECT_EQ(menu->m_pxCompletionActions, &second);
  gPauseMenuForgetCountdown(menu, &second);
  EXPECT_EQ(menu->m_pxCompletionActions, nullptr);
  menu->Deactivate(0);
}

// A page whose sector or list is missing closes the menu; pages above 23 build nothing.
TEST_F(PauseModeTest, MissingSectorsCloseThePageAndUnknownPagesBuildNothing) {
  menu->Activate(1);
  const std::string log = LogOf([&] { menu->SetupPageByEnum(PAUSEMENU_MAIN, 0); });
  EXPECT_NE(log.find("no sector \"Variable Menu\""), std::string::npos) << log;
  EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);
  EXPECT_EQ(menu->m_boActive, 0);
  menu->Activate(1);
  // 16 is a screen's answer only, never a page of its own.
  const std::string none = LogOf([&] { menu->SetupPageByEnum(PAUSEMENU_BACKTOOPTIONS, 0); });
  EXPECT_NE(none.find("page 16 has no screen"), std::string::npos) << none;
  EXPECT_EQ(menu->m_boActive, 0) << "no page left open with nothing to close it";
  menu->Activate(1);
  EXPECT_EQ(LogOf([&] { menu->SetupPageByEnum(PAUSEMENU_BACKTOOPTIONS, 0); }), "") << "logged once";
  menu->Activate(1);
  LogOf([&] { menu->SetupPageByEnum(24, 0); });
  LogOf([&] { menu->SetupPageByEnum(-1, 0); });
  EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);
  EXPECT_EQ(menu->m_boActive, 1);
  menu->Deactivate(0);
}

// The main page on its sector: its reports, the quit item's question starting on "no", "no" brings the main page
// back, and the options' answer 16 returns with report-on-back.
TEST_F(PauseModeTest, TheMainPageAsksTheQuitQuestionOnNoAndComesBack) {
  CPauseOverlayMenu* mainList = listPage("Variable Menu", "Variable Menu Set", 5);
  CPauseOverlayMenu* question = listPage("Question Menu", "Question Menu Set", 2);
  LogOf([&] { gPauseMenuOpen(menu, PAUSEMENU_MAIN); });
  ASSERT_NE(menu->m_pxCurrentScreen, nullptr);
  EXPECT_NE(sectors[0]->sectorFlags & FSECTOR_ENABLED, 0u);
  EXPECT_EQ(mainList->m_nSelectedIndex, 0);
  EXPECT_EQ(mainList->m_pxController, &controller);

  // Down four times to Quit, then choose.
  for (int i = 0; i < 4; ++i) {
    pressOnly({PAUSECHANNEL_PADY});
    channels[PAUSECHANNEL_PADY].value = -1;
    LogOf([&] { mainList->Update(); });
    update();
  }
  EXPECT_EQ(mainList->m_nSelectedIndex, 4);
  pressOnly({PAUSECHANNEL_CHOOSE});
  LogOf([&] { mainList->Update(); });
  update();
  EXPECT_EQ(sectors[0]->sectorFlags & FSECTOR_ENABLED, 0u) << "the main page's sector is hidden again";
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_QUESTION);
  EXPECT_EQ(menu->m_boQuitQuestionUp, 1);
  EXPECT_EQ(menu->m_boActive, 1);
  EXPECT_EQ(menu->m_fPanelFade, 1.0f) << "closed and opened in one frame";
  EXPECT_EQ(question->m_nSelectedIndex, 1) << "the question starts on \"no\"";

  // "No": the question closes and the main page is back by the next update.
  pressOnly({PAUSECHANNEL_CHOOSE});
  LogOf([&] { question->Update(); });
  update();
  EXPECT_EQ(menu->m_boQuitQuestionUp, 0);
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_MAIN);
  EXPECT_EQ(menu->m_boActive, 1);
  EXPECT_NE(sectors[0]->sectorFlags & FSECTOR_ENABLED, 0u);
  pressOnly({});
  LogOf([&] { menu->Deactivate(0); });
}

// "Yes" with no save slot fades to black over a second, then the quit runs: the HUD's suspension is reset.
TEST_F(PauseModeTest, YesWithoutASlotFadesAndQuits) {
  listPage("Question Menu", "Question Menu Set", 2);
  CGameMode_ScreenFade* fade = bkNew(0x100D) CGameMode_ScreenFade();
  g_globalData.m_pxScreenFade = fade;
  LogOf([&] { menu->SetupPageByEnum(PAUSEMENU_QUIT, 0); });
  int32_t yes[1] = {1};
  LogOf([&] { CGameMode_PauseMenu::QuitGameCallback("Question", yes, menu); });
  EXPECT_EQ(menu->m_boQuitFadeRunning, 1);
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_TOBLACK);
  EXPECT_EQ(fade->m_pfnCallback, &CGameMode_PauseMenu::QuitFadeCallback);
  LogOf([&] { CGameMode_PauseMenu::QuitFadeCallback(SCREENFADE_COMPLETED, menu); });
  EXPECT_EQ(menu->m_boQuitFadeRunning, 0);
  EXPECT_EQ(menu->m_boQuitRequest, 1);
  EXPECT_EQ(menu->m_boQuitQuestionUp, 0);
  g_globalData.m_pxScreenFade = nullptr;
  update();
  EXPECT_EQ(menu->m_boQuitRequest, 0);
  LogOf([&] { fade->Release(); });
}

// The quit with a slot in use saves first, through the flow's own start; with no block to borrow for the save
// the flow ends at once (logged) and the quit goes on rather than wait for ever.
TEST_F(PauseModeTest, YesWithASlotSavesThroughTheFlowsStart) {
  listPage("Question Menu", "Question Menu Set", 2);
  CLoadSaveManager saves;
  g_globalData.m_pxLoadSaveManager = &saves;
  g_globalData.m_unGameFlags = GAMEFLAG_SAVESLOTINUSE;
  LogOf([&] { menu->SetupPageByEnum(PAUSEMENU_QUIT, 0); });
  int32_t yes[1] = {1};
  const std::string log = LogOf([&] { CGameMode_PauseMenu::QuitGameCallback("Question", yes, menu); });
  EXPECT_EQ(menu->m_boQuitAfterSave, 1);
  EXPECT_NE(log.find("CLoadSaveManager: ERROR - no \"TransWorld\" block"), std::string::npos) << log;
  EXPECT_EQ(saves.m_nState, LOADSAVE_IDLE);
  EXPECT_EQ(saves.m_nBufferState, LOADSAVEBUFFER_NONE);
  EXPECT_EQ(menu->m_boQuitFadeRunning, 0);
  update();
  EXPECT_EQ(menu->m_boQuitAfterSave, 0);
  EXPECT_EQ(menu->m_boQuitFadeRunning, 1) << "the saving done, the fade starts";
  menu->m_boQuitFadeRunning = 0;
  LogOf([&] { menu->Deactivate(0); });
}

// An answer of 16 from an option page goes back to the options with report-on-back, the mode as user.
TEST_F(PauseModeTest, AnswerSixteenReturnsToTheOptionsReportingOnBack) {
  listPage("Options Menu", "Options Menu Set", 3);
  struct Sixteen : CPauseMenuScreen {
    using CPauseMenuScreen::CPauseMenuScreen;
    int Update() override { return PAUSEMENU_BACKTOOPTIONS; }
  };
  menu->Activate(1);
  menu->m_eCurrentPage = PAUSEMENU_AUDIOOPTIONS;
  LogOf([&] { menu->m_pxCurrentScreen = GAME_NEW Sixteen(menu, "Audio Options"); });
  update();
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_OPTIONS);
  EXPECT_EQ(menu->m_pxCallbackUser, menu);
  auto* options = static_cast<CPauseMenuScreen_Options*>(menu->m_pxCurrentScreen);
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(options->m_boReportOnBack, 1);
  LogOf([&] { menu->Deactivate(0); });
}

// A removed remote: the settle delay 15 and its text; Update waits after the controller check until PLUS.
TEST_F(PauseModeTest, TheControllerRemovedScreenHoldsUpdateUntilPlus) {
  auto* set = GAME_NEW CFWorldNodeOverlay(0);
  nodes.push_back(set);
  menu->m_pxControllerRemovedSet = set;
  set->ShowNode(0);
  menu->SetControllerStatus(1);
  EXPECT_EQ(bRvlPadChangeSettleDelay, 15);
  EXPECT_NE(set->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(g_globalData.m_boMenuSoundsAllowed, 0);
  menu->m_boOpenRequest = 1;
  update();
  EXPECT_EQ(menu->m_boOpenRequest, 1) << "Update stops after the controller check";
  menu->SetControllerStatus(0);
  EXPECT_EQ(menu->m_boStatusScreenUp, 1);
  update();
  EXPECT_EQ(menu->m_boStatusScreenUp, 1) << "waits for PLUS";
  pressOnly({PAUSECHANNEL_PAUSE});
  update();
  EXPECT_EQ(menu->m_boStatusScreenUp, 0);
  EXPECT_EQ(bRvlPadChangeSettleDelay, 2);
  EXPECT_EQ(set->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(g_globalData.m_boMenuSoundsAllowed, 1);
  pressOnly({});
  menu->m_boOpenRequest = 0;
  menu->m_pxControllerRemovedSet = nullptr;
  LogOf([&] { menu->Deactivate(0); });
}

}  // namespace
