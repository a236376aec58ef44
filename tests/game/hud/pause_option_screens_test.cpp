// The option sub-pages (audio, video, controller) and the objectives page:
// bars repeat while held and stop at their ends, switches toggle once per
// press, every change reaches the engine at once, closing answers the options
// page (16 in the front end), and the objective's prompt waits a second when
// the level opened it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "display/gcDisplay.h"
#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CMusicHandler.h"
#include "game/hud/pausemenu/CPauseMenuOptionScreens.h"
#include "game/hud/pausemenu/CPauseMenuProgressScreens.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "sound/sound.h"
#include "tests/game/hud/pause_mode_fixture.h"

namespace {

struct RecordingSounds : CFSoundContext {
  RecordingSounds() : CFSoundContext("test sounds") {}
  int PlaySound(unsigned int nameCrc, int volume, unsigned int) override {
    played.push_back({nameCrc, volume});
    return 0;
  }
  int count(const char* name) const {
    int n = 0;
    for (const auto& p : played) n += p.first == bkStringCRC(name, 0);
    return n;
  }
  std::vector<std::pair<unsigned, int>> played;
};

struct PauseOptionsTest : PauseModeTest {
  void SetUp() override {
    PauseModeTest::SetUp();
    options = g_defaultGameOptions;
    g_globalData.m_pxGameOptions = &options;
    g_globalData.m_pxMusicHandler = &music;
    menu->soundContext = &menuSounds;
    level = bkNew(0x100D) CGameMode_World();
    level->soundContext = &levelSounds;
    g_globalData.m_pxCurrentWorld = level;
  }
  void TearDown() override {
    LogOf([&] { menu->Deactivate(0); });
    menu->soundContext = nullptr;
    level->soundContext = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    LogOf([&] { level->Release(); });
    g_globalData.m_pxGameOptions = nullptr;
    g_globalData.m_pxMusicHandler = nullptr;
    g_globalData.m_pxFullFrontEnd = nullptr;
    g_globalData.m_pxGameProgress = nullptr;
    PauseModeTest::TearDown();
  }
  int open(int page) {
    int opened = 0;
    LogOf([&] { opened = g_pauseMenuHooks.openWithCallback(menu, page, record, this); });
    return opened;
  }
  int pageUpdate() {
    int result = -1;
    LogOf([&] { result = menu->m_pxCurrentScreen->Update(); });
    return result;
  }
  // Right (or left) on the d-pad: `edge` 2 a first press, 1 a repeat.
  void horizontal(int direction, int edge) {
    pressOnly({});
    channels[PAUSECHANNEL_PADX].edge = edge;
    channels[PAUSECHANNEL_PADX].value = direction;
  }
  CPauseMenuOptionScreen* screen() const { return static_cast<CPauseMenuOptionScreen*>(menu->m_pxCurrentScreen); }
  void highlight(int item) { CPauseMenuOptionScreen::OptionsMenuCallback(MENUCALLBACK_MOVED, unsigned(item), screen()); }

  TGameOptions options{};
  CMusicHandler music;
  RecordingSounds menuSounds, levelSounds;
  CGameMode_World* level = nullptr;
};

// Held right the music bar climbs 10 per repeat and 250 goes to 255; each new level is heard on the level's
// sounds next frame; left stops at 0. Every step reaches the stream group or the global sample volume at once.
TEST_F(PauseOptionsTest, VolumeBarsStepByTenAndStopAtTheirEnds) {
  listPage("Audio Options Menu", "Audio Options Menu Set", 3);
  options.m_nMusicVolume = 230;
  ASSERT_EQ(open(PAUSEMENU_AUDIOOPTIONS), 1);
  ASSERT_NE(screen(), nullptr);
  const int expected[] = {240, 250, 255, 255};
  for (int i = 0; i < 4; ++i) {
    horizontal(1, i == 0 ? 2 : 1);
    EXPECT_EQ(pageUpdate(), PAUSEMENU_AUDIOOPTIONS);
    EXPECT_EQ(options.m_nMusicVolume, expected[i]) << i;
    EXPECT_EQ(streams.FindGroup(bkStringCRC("music", 0))->volume, expected[i]);
  }
  pressOnly({});
  pageUpdate();
  ASSERT_GE(levelSounds.count("s_slider.wav"), 3);
  EXPECT_EQ(levelSounds.played.back().second, 255) << "heard at the new level";
  EXPECT_EQ(levelSounds.count("s_slider.wav"), 3) << "no sound when the level did not change";

  highlight(1);
  options.m_nEffectsVolume = 15;
  for (int i = 0; i < 2; ++i) {
    horizontal(-1, 1);
    pageUpdate();
  }
  EXPECT_EQ(options.m_nEffectsVolume, 0);
  pressOnly({});
  pageUpdate();
  EXPECT_EQ(bGlobalSampleVolume, 255) << "the slider sound plays with the effects at full volume";
  pressOnly({PAUSECHANNEL_BACK});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(pageUpdate(), PAUSEMENU_OPTIONS) << "closing in a level: the options page";
  EXPECT_EQ(bGlobalSampleVolume, 0) << "closing puts the effects back at their option";
}

// The offset moves by one and stops at 50 and -50, reaching the video origin at once; only x changes.
TEST_F(PauseOptionsTest, TheScreenOffsetStopsAtFiftyEitherWay) {
  listPage("Video Options Menu", "Video Options Menu Set", 3);
  ASSERT_EQ(open(PAUSEMENU_VIDEOOPTIONS), 1);
  gApplyScreenOffsetOption(&options, 0);
  const int origin = bDisplayInfo.renderMode.viXOrigin;
  const int originY = bDisplayInfo.renderMode.viYOrigin;
  for (int i = 0; i < 60; ++i) {
    horizontal(1, 1);
    pageUpdate();
  }
  EXPECT_EQ(options.m_nScreenOffsetX, 50);
  EXPECT_EQ(int(bDisplayInfo.renderMode.viXOrigin), origin + 50);
  for (int i = 0; i < 120; ++i) {
    horizontal(-1, 1);
    pageUpdate();
  }
  EXPECT_EQ(options.m_nScreenOffsetX, -50);
  EXPECT_EQ(int(bDisplayInfo.renderMode.viXOrigin), origin - 50);
  EXPECT_EQ(options.m_nScreenOffsetY, 0);
  EXPECT_EQ(int(bDisplayInfo.renderMode.viYOrigin), originY);
  gApplyScreenOffsetOption(&options, 999);
  EXPECT_EQ(options.m_nScreenOffsetX, 50) << "a wild value is clamped before the display sees it";
  gApplyScreenOffsetOption(&options, 0);
}

// A switch toggles on the first frame of a press only, however long it is held, with the move sound; the
// stick counts only when its horizontal part dominates.
TEST_F(PauseOptionsTest, SwitchesToggleOncePerPress) {
  struct Case {
    int page;
    const char* sector;
    const char* set;
    int item;
    uint32_t bit;
  };
  const Case cases[] = {
      {PAUSEMENU_VIDEOOPTIONS, "Video Options Menu", "Video Options Menu Set", 1, GAMEOPTION_HUDVARIABLE26},
      {PAUSEMENU_VIDEOOPTIONS, "Video Options Menu", "Video Options Menu Set", 2, GAMEOPTION_INFOTEXTTIME},
      {PAUSEMENU_CONTROLLEROPTIONS, "Controller Options Menu", "Controller Options Menu Set", 0, GAMEOPTION_INVERTX},
      {PAUSEMENU_CONTROLLEROPTIONS, "Controller Options Menu", "Controller Options Menu Set", 1, GAMEOPTION_INVERTY},
  };
  listPage("Video Options Menu", "Video Options Menu Set", 3);
  listPage("Controller Options Menu", "Controller Options Menu Set", 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const uint32_t before = options.m_unFlags;
    ASSERT_EQ(open(c.page), 1);
    highlight(c.item);
    menuSounds.played.clear();
    horizontal(1, 2);
    pageUpdate();
    for (int i = 0; i < 5; ++i) {
      horizontal(1, 1);  // held: repeats only
      pageUpdate();
    }
    EXPECT_EQ(options.m_unFlags, before ^ c.bit);
    EXPECT_EQ(menuSounds.count("s_move.wav"), 1);
    // The stick pushed as far up as right moves nothing.
    pressOnly({});
    channels[PAUSECHANNEL_STICKX].edge = 2;
    channels[PAUSECHANNEL_STICKX].value = 100;
    channels[PAUSECHANNEL_STICKY].value = 100;
    pageUpdate();
    EXPECT_EQ(options.m_unFlags, before ^ c.bit);
    channels[PAUSECHANNEL_STICKY].value = 10;
    pageUpdate();
    EXPECT_EQ(options.m_unFlags, before) << "a dominant stick toggles it back";
    LogOf([&] { menu->Deactivate(0); });
    g_globalData.m_unFrameCounter += 10;
  }
}

// Pause on an option page closes the whole menu in a level; in the front end it does nothing there, closing
// answers 16 and the options-changed flag is set once.
TEST_F(PauseOptionsTest, PauseClosesTheMenuInALevelAndTheFrontEndHearsOfChanges) {
  listPage("Controller Options Menu", "Controller Options Menu Set", 2);
  ASSERT_EQ(open(PAUSEMENU_CONTROLLEROPTIONS), 1);
  pressOnly({PAUSECHANNEL_PAUSE});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(menu->m_boActive, 0);
  EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);

  CFMode frontEnd("FrontEnd");
  g_globalData.m_pxFullFrontEnd = &frontEnd;
  g_globalData.m_unFrameCounter += 10;
  ASSERT_EQ(open(PAUSEMENU_CONTROLLEROPTIONS), 1);
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(menu->m_boActive, 1) << "the front end's pause does nothing here";
  horizontal(1, 2);
  pageUpdate();
  pressOnly({});
  pageUpdate();
  EXPECT_NE(g_globalData.m_unGameFlags & GAMEFLAG_OPTIONCHANGED, 0u);
  g_globalData.m_unGameFlags = 0;
  for (int i = 0; i < 3; ++i) {
    horizontal(1, 2);
    pageUpdate();
  }
  EXPECT_EQ(g_globalData.m_unGameFlags & GAMEFLAG_OPTIONCHANGED, 0u) << "reported once";
  pressOnly({PAUSECHANNEL_BACK});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(pageUpdate(), PAUSEMENU_BACKTOOPTIONS);
  LogOf([&] { menu->Deactivate(0); });
  g_globalData.m_pxFullFrontEnd = nullptr;
}

TEST_F(PauseOptionsTest, AnOptionPageWithoutItsListCloses) {
  const std::string log = LogOf([&] { g_pauseMenuHooks.openWithCallback(menu, PAUSEMENU_AUDIOOPTIONS, record, this); });
  EXPECT_NE(log.find("no sector \"Audio Options Menu\""), std::string::npos) << log;
  EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);
  EXPECT_EQ(menu->m_boActive, 0);
}

// Opened by the level, the objective takes confirm only after a second, its prompt fading in; chosen from the
// main page it takes confirm at once and goes back there; pause leaves for the main page, the objective pending.
TEST_F(PauseOptionsTest, TheObjectivePageWaitsASecondWhenTheLevelOpensIt) {
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("Objective Screen", nullptr, menu);
  sectors.push_back(sector);
  menu->sectorTable = sectors.data();
  menu->sectorCount = int32_t(sectors.size());
  auto* ok = GAME_NEW CFWorldNodeOverlay(0);
  ok->InitialiseProperties();
  ok->nameCrc = bkStringLwrCRC("Objective Ok", 0);
  sector->AttachSiblingNode(ok, nullptr);
  menu->BalanceBinarySearchTree();

  ASSERT_EQ(open(PAUSEMENU_OBJECTIVES), 1);
  auto* page = static_cast<CPauseMenuScreen_Objectives*>(menu->m_pxCurrentScreen);
  ASSERT_NE(page, nullptr);
  EXPECT_FLOAT_EQ(ok->properties[FOVERLAY_ALPHA].value, 0.0f) << "the prompt hidden at once";
  CFSystem::deltaTSeconds = 0.25f;
  for (int i = 0; i < 4; ++i) {
    pressOnly({PAUSECHANNEL_CHOOSE});
    LogOf([&] { menu->Input(0); });
    EXPECT_EQ(pageUpdate(), PAUSEMENU_OBJECTIVES) << "confirm ignored in the first second";
  }
  EXPECT_EQ(page->m_boClosing, 0);
  pressOnly({});
  pageUpdate();
  EXPECT_GT(page->m_fOkTimer, 1.0f);
  EXPECT_NE(ok->properties[FOVERLAY_ALPHA].task, FPROPERTY_NOTASK) << "the prompt fades in";
  pressOnly({PAUSECHANNEL_PAUSE});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(menu->m_boObjectivesPending, 1);
  EXPECT_EQ(menu->m_eNextPage, PAUSEMENU_MAIN);
  menu->m_eNextPage = PAUSEMENU_NONE;
  LogOf([&] { menu->Deactivate(0); });

  g_globalData.m_unFrameCounter += 10;
  menu->m_boObjectivesPending = 0;
  menu->m_boObjectivesFromMenu = 1;
  ASSERT_EQ(open(PAUSEMENU_OBJECTIVES), 1);
  pressOnly({PAUSECHANNEL_CHOOSE});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(pageUpdate(), PAUSEMENU_MAIN) << "from the menu: confirm at once, back to the main page";
  EXPECT_EQ(menu->m_boObjectivesFromMenu, 0);
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
}

}  // namespace
