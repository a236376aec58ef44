// The pause pages that are not lists of their own making: the cutscene's page
// (its skip ends the cutscene), the licence pages' fades in their order, and
// the level's controller help, whose present flags are counted and never used
// as indices, with its captions, back prompt corner and page turns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/entityclasses/pausemenu/CECControllerHelpOverlayRef.h"
#include "game/entityclasses/sectors/CECNormalSector.h"
#include "game/hud/pausemenu/CPauseMenuHelpScreens.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/pause_mode_fixture.h"
#include "tests/game/string_table_package.h"

namespace {

struct PauseScreensTest : PauseModeTest {
  void SetUp() override {
    PauseModeTest::SetUp();
    fade = bkNew(0x100D) CGameMode_ScreenFade();
    g_globalData.m_pxScreenFade = fade;
  }
  void TearDown() override {
    LogOf([&] { menu->Deactivate(0); });
    if (level) {
      g_globalData.m_pxCurrentWorld = nullptr;
      CFWorldSector* global = level->globalSector;
      level->globalSector = nullptr;
      global->Release();
      LogOf([&] { level->Release(); });
    }
    if (table) {
      g_globalData.m_pxResidentStringTable = nullptr;
      bDeleteStringTable(table->table);
      table->table = nullptr;
      table->Release();
      bClosePackage(package, 1);
    }
    g_globalData.m_pxScreenFade = nullptr;
    LogOf([&] { fade->Release(); });
    PauseModeTest::TearDown();
  }
  CFWorldSector* pageSector(const char* name) {
    CFWorldSector* sector = bkNew(0x100D) CFWorldSector(name, nullptr, menu);
    sectors.push_back(sector);
    menu->sectorTable = sectors.data();
    menu->sectorCount = int32_t(sectors.size());
    return sector;
  }
  template <class T>
  T* add(CFWorldSector* sector, const char* name, T* node) {
    node->InitialiseProperties();
    node->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(node, nullptr);
    menu->BalanceBinarySearchTree();
    return node;  // the sector's: its release deletes it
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
  // A level whose world sector names a help node of the controller-help class; its record returned.
  TECControllerHelpOverlayRefParameters* levelWithHelp() {
    level = bkNew(0x100D) CGameMode_World();
    level->globalSector = bkNew(0x100D) CFWorldSector("World", fCreateEntityClass(&fWorldSectorDescriptor), level);
    g_globalData.m_pxCurrentWorld = level;
    auto* help = bkNew(0x100D) HudPlainNode();
    help->entityClass = fCreateEntityClass(&fControllerHelpOverlayRefDescriptor);
    nodes.push_back(help);
    level->WorldSettings()->controllerHelpNode.node = help;
    return fControllerHelpSettings(help->entityClass);
  }
  // The resident table with the named entries, each text its own name.
  void residentTable(std::initializer_list<const char*> names) {
    tools::StringTableSpec strings;
    for (const char* name : names) {
      const std::string text(name);
      strings.entries.push_back({name, {}, std::u16string(text.begin(), text.end()), {}, {}, 0, {}});
    }
    package = gPackStringTables({{"resident", strings}});
    ASSERT_NE(package, nullptr);
    table = gStringTableResource(package, "resident");
    ASSERT_NE(table->table, nullptr);
    g_globalData.m_pxResidentStringTable = table;
  }

  CGameMode_ScreenFade* fade = nullptr;
  CGameMode_World* level = nullptr;
  CFStringTableResource* table = nullptr;
  _TBPackageIndex* package = nullptr;
};

// Skip ends the cutscene and, without a level to show help, closes the menu; back closes it too. Both report
// the opening and the choice as the main page does.
TEST_F(PauseScreensTest, TheCutscenePageSkipsTheCutsceneOrGoesBackToIt) {
  CPauseOverlayMenu* list = listPage("Cutscene Menu", "Cutscene Menu Set", 2);
  CGameMode_ResidentData* resident = nullptr;
  LogOf([&] { resident = bkNew(0x100D) CGameMode_ResidentData(); });
  g_globalData.m_pxResidentData = resident;
  struct Case {
    const char* name;
    int item;
    bool ended;
  };
  CFWorldNode scene{FNODETYPE_CAMERA, 0};  // a cutscene's node: a null one starts nothing
  for (const Case& c : {Case{"skip", 0, true}, Case{"back", 1, false}}) {
    SCOPED_TRACE(c.name);
    reports.clear();
    resident->m_pxCutsceneManager->StartFullCutscene(&scene, 1, 1, 0);
    ASSERT_EQ(open(PAUSEMENU_CUTSCENE), 1);
    ASSERT_NE(menu->m_pxCurrentScreen, nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].data, (std::vector<int32_t>{PAUSEMENU_CUTSCENE, 0, 0, 1}));
    EXPECT_EQ(pageUpdate(), PAUSEMENU_CUTSCENE) << "nothing chosen: the page stays";
    if (c.item == 1) {
      pressOnly({PAUSECHANNEL_PADY});
      channels[PAUSECHANNEL_PADY].value = -1;
      LogOf([&] { list->Update(); });
    }
    pressOnly({PAUSECHANNEL_CHOOSE});
    LogOf([&] { list->Update(); });
    pressOnly({});
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].data, (std::vector<int32_t>{PAUSEMENU_CUTSCENE, c.item, 2, 1}));
    update();
    EXPECT_EQ(menu->m_boActive, 0) << "no level to show help: the menu closes";
    EXPECT_EQ(resident->m_pxCutsceneManager->Busy(), !c.ended);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].data, (std::vector<int32_t>{PAUSEMENU_CUTSCENE, c.item, 1, 1}));
    resident->m_pxCutsceneManager->EndCutscene();
    g_globalData.m_unFrameCounter += 10;
  }
  g_globalData.m_pxResidentData = nullptr;
  LogOf([&] { resident->Release(); });
}

// Skip in a level whose help record asks to be shown: the help page replaces the cutscene's page at once, as
// if opened at the level's start.
TEST_F(PauseScreensTest, SkippingTheCutsceneShowsTheLevelsHelp) {
  CPauseOverlayMenu* list = listPage("Cutscene Menu", "Cutscene Menu Set", 2);
  pageSector("Controller Help Screen");
  TECControllerHelpOverlayRefParameters* help = levelWithHelp();
  help->enabled = help->shownByLevel = 1;
  help->pages[0].present = 1;
  g_levelHooks.helpEnabled = fControllerHelpShownByLevel;
  ASSERT_EQ(open(PAUSEMENU_CUTSCENE), 1);
  pressOnly({PAUSECHANNEL_CHOOSE});
  LogOf([&] { list->Update(); });
  pressOnly({});
  update();
  g_levelHooks = TLevelHooks{};
  EXPECT_EQ(menu->m_boActive, 1);
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_CONTROLLERHELP);
  auto* page = static_cast<CPauseMenuScreen_ControllerHelp*>(menu->m_pxCurrentScreen);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_boOpenedAtLevelStart, 1);
  EXPECT_EQ(page->m_nPageCount, 1);
  EXPECT_EQ(level->m_boHelpShown, 1);
}

// Each licence set fades in from black over 1 s, holds 3 s and fades to black over 1 s; then the opener hears
// "licensescreen" and the menu closes.
TEST_F(PauseScreensTest, TheLicencePagesFadeInHoldAndFadeOutInTurn) {
  CFWorldSector* sector = pageSector("License Screens");
  CFWorldNode* console = add(sector, "Console License Set", GAME_NEW CFWorldNodeOverlay(0));
  CFWorldNode* main = add(sector, "Main License Set", GAME_NEW CFWorldNodeOverlay(0));
  console->ShowNode(0);
  main->ShowNode(0);
  ASSERT_EQ(open(PAUSEMENU_LICENSE), 1);
  ASSERT_NE(menu->m_pxCurrentScreen, nullptr);
  EXPECT_NE(console->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(fade->m_eFadeType, FADETYPE_FROMBLACK);
  CFSystem::deltaTSeconds = 0.25f;
  // The frames (of a quarter second) at which the fade changes, with the set shown after it.
  struct Step {
    int frame;
    EFadeType fade;
    CFWorldNode* shown;
  };
  std::vector<Step> steps;
  fade->m_eFadeType = FADETYPE_NONE;
  int frame = 0;
  while (menu->m_pxCurrentScreen && frame < 100) {
    ++frame;
    EXPECT_EQ(pageUpdate(), PAUSEMENU_LICENSE);
    if (fade->m_eFadeType != FADETYPE_NONE) {
      CFWorldNode* shown = (console->nodeFlags & FNODE_SHOWN) ? console : (main->nodeFlags & FNODE_SHOWN) ? main : nullptr;
      steps.push_back({frame, fade->m_eFadeType, shown});
      fade->m_eFadeType = FADETYPE_NONE;
    }
  }
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].frame, 16);  // 1 s in, 3 s held
  EXPECT_EQ(steps[0].fade, FADETYPE_TOBLACK);
  EXPECT_EQ(steps[0].shown, console);
  EXPECT_EQ(steps[1].frame, 20);  // 1 s out: the second set from black
  EXPECT_EQ(steps[1].fade, FADETYPE_FROMBLACK);
  EXPECT_EQ(steps[1].shown, main);
  EXPECT_EQ(steps[2].frame, 36);
  EXPECT_EQ(steps[2].fade, FADETYPE_TOBLACK);
  EXPECT_EQ(frame, 41) << "the last fade out, then the report";
  EXPECT_EQ(main->nodeFlags & FNODE_SHOWN, 0u);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().name, "licensescreen");
  EXPECT_EQ(menu->m_boActive, 0);
}

TEST_F(PauseScreensTest, TheLicencePageWithoutItsSetsCloses) {
  add(pageSector("License Screens"), "Console License Set", GAME_NEW CFWorldNodeOverlay(0));
  const std::string log = LogOf([&] { g_pauseMenuHooks.openWithCallback(menu, PAUSEMENU_LICENSE, record, this); });
  EXPECT_NE(log.find("CPauseMenuScreen_License: the licence sets are missing"), std::string::npos) << log;
  EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);
  EXPECT_EQ(menu->m_boActive, 0);
}

// The help page counts the present flags: pages 1 and 3 set make two pages showing the first two blocks'
// captions; the captions of a block are counted the same way; the back prompt goes to the record's corner.
TEST_F(PauseScreensTest, TheHelpPageCountsItsFlagsAndShowsTheFirstBlocks) {
  residentTable({"HELP_A", "HELP_B", "HELP_C"});
  CFWorldSector* sector = pageSector("Controller Help Screen");
  add(sector, "Help Texture Overlay Set", GAME_NEW CFWorldNodeOverlay(0));
  CFWorldNodeStringOverlay* captions[4];
  const char* captionNames[4] = {"Help String 1", "Help String 2", "Help String 3", "Help String 4"};
  for (int i = 0; i < 4; ++i) captions[i] = add(sector, captionNames[i], bkNew(0x100D) CFWorldNodeStringOverlay());
  auto* back = add(sector, "Back Text Rev", GAME_NEW CFWorldNodeOverlay(0));
  TECControllerHelpOverlayRefParameters* help = levelWithHelp();
  help->enabled = 1;
  help->pages[0].present = 1;
  help->pages[2].present = 1;
  // Block 1: captions 2 and 4 flagged, so the first two records fill; block 2: one caption.
  help->pages[0].captions[1].present = help->pages[0].captions[3].present = 1;
  help->pages[0].captions[0] = {0, 0, bkStringCRC("HELP_A", 0), {-50.0f, 20.0f, 0.0f, 1.0f}};
  help->pages[0].captions[1].stringId = bkStringCRC("HELP_B", 0);
  help->pages[0].captions[1].position[0] = 70.0f;
  help->pages[1].captions[3].present = 1;
  help->pages[1].captions[0] = {0, 0, bkStringCRC("HELP_C", 0), {10.0f, -30.0f, 0.0f, 1.0f}};
  help->backCorner = 3;

  ASSERT_EQ(open(PAUSEMENU_CONTROLLERHELP), 1);
  auto* page = static_cast<CPauseMenuScreen_ControllerHelp*>(menu->m_pxCurrentScreen);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_nPageCount, 2);
  EXPECT_EQ(page->m_nCurrentPage, 1);
  EXPECT_EQ(page->m_boFinished, 0);
  EXPECT_EQ(narrow(captions[0]->textBuffer), "HELP_A");
  EXPECT_EQ(narrow(captions[1]->textBuffer), "HELP_B");
  EXPECT_FLOAT_EQ(captions[0]->properties[FOVERLAY_X].value, -50.0f);
  EXPECT_FLOAT_EQ(captions[0]->properties[FOVERLAY_Y].value, 20.0f);
  EXPECT_FLOAT_EQ(captions[1]->properties[FOVERLAY_X].value, 70.0f);
  EXPECT_NE(captions[1]->nodeFlags & FNODE_SHOWN, 0u);
  EXPECT_EQ(captions[2]->nodeFlags & FNODE_SHOWN, 0u) << "a caption the page does not fill is hidden";
  EXPECT_FLOAT_EQ(back->properties[FOVERLAY_X].value, 100.0f);
  EXPECT_FLOAT_EQ(back->properties[FOVERLAY_Y].value, 180.0f);

  // Choose before half a second does nothing; after it the second page shows block 2's data.
  pressOnly({PAUSECHANNEL_CHOOSE});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(page->m_nCurrentPage, 1);
  pressOnly({});
  for (int i = 0; i < 31; ++i) EXPECT_EQ(pageUpdate(), PAUSEMENU_CONTROLLERHELP);
  pressOnly({PAUSECHANNEL_BACK});
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(page->m_nCurrentPage, 2);
  EXPECT_EQ(narrow(captions[0]->textBuffer), "HELP_C");
  EXPECT_FLOAT_EQ(captions[0]->properties[FOVERLAY_X].value, 10.0f);
  EXPECT_EQ(captions[1]->nodeFlags & FNODE_SHOWN, 0u);

  // The last page's press finishes it: back to the main page.
  pressOnly({});
  for (int i = 0; i < 31; ++i) pageUpdate();
  pressOnly({PAUSECHANNEL_CHOOSE});
  LogOf([&] { menu->Input(0); });
  pressOnly({});
  EXPECT_EQ(page->m_boFinished, 1);
  EXPECT_EQ(pageUpdate(), PAUSEMENU_MAIN);
}

// Corners 0 to 3 and any other value; a help record missing, disabled or with no page finishes the page at
// once, which from the level's start closes the menu and fades the level in.
TEST_F(PauseScreensTest, TheHelpPagesCornersAndTheRecordsThatFinishAtOnce) {
  CFWorldSector* sector = pageSector("Controller Help Screen");
  auto* back = add(sector, "Back Text Rev", GAME_NEW CFWorldNodeOverlay(0));
  TECControllerHelpOverlayRefParameters* help = levelWithHelp();
  help->enabled = 1;
  help->pages[1].present = 1;
  const float corners[6][3] = {{0, -238.0f, -180.0f}, {1, 100.0f, -180.0f}, {2, -238.0f, 180.0f},
                               {3, 100.0f, 180.0f},   {4, 0.0f, 0.0f},      {255, 0.0f, 0.0f}};
  for (const auto& c : corners) {
    SCOPED_TRACE(c[0]);
    help->backCorner = uint8_t(c[0]);
    back->AlterToPosition(7.0f, 7.0f, 0.0f, 0, 0);
    ASSERT_EQ(open(PAUSEMENU_CONTROLLERHELP), 1);
      EXPECT_FLOAT_EQ(back->properties[FOVERLAY_X].value, c[1]);
    EXPECT_FLOAT_EQ(back->properties[FOVERLAY_Y].value, c[2]);
    LogOf([&] { menu->Deactivate(0); });
    g_globalData.m_unFrameCounter += 10;
  }
  struct Case {
    const char* name;
    int enabled, pages;
    bool record;
  };
  for (const Case& c : {Case{"no record", 1, 1, false}, Case{"disabled", 0, 1, true}, Case{"no page", 1, 0, true}}) {
    SCOPED_TRACE(c.name);
    help->enabled = uint8_t(c.enabled);
    help->pages[1].present = uint8_t(c.pages);
    CFWorldNode* node = level->WorldSettings()->controllerHelpNode.node;
    if (!c.record) level->WorldSettings()->controllerHelpNode.node = nullptr;
    ASSERT_EQ(open(PAUSEMENU_CONTROLLERHELP), 1);
    auto* page = static_cast<CPauseMenuScreen_ControllerHelp*>(menu->m_pxCurrentScreen);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_boFinished, 1);
    EXPECT_EQ(pageUpdate(), PAUSEMENU_MAIN) << "from the menu: back to the main page";
    page->m_boOpenedAtLevelStart = 1;
    fade->m_fLevel = 0.0f;
    EXPECT_EQ(pageUpdate(), PAUSEMENU_CONTROLLERHELP);
    EXPECT_EQ(menu->m_boActive, 0) << "from the level's start: the menu closes";
    EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);
    EXPECT_EQ(fade->m_fLevel, 1.0f);
    EXPECT_EQ(fade->m_eFadeType, FADETYPE_FROMBLACK);
    level->WorldSettings()->controllerHelpNode.node = node;
    g_globalData.m_unFrameCounter += 10;
  }
}

// The level opens its help by itself only when the record is enabled and asks for it.
TEST_F(PauseScreensTest, TheLevelShowsTheHelpByItselfOnlyWithBothFlags) {
  TECControllerHelpOverlayRefParameters* help = levelWithHelp();
  CFWorldNode* node = level->WorldSettings()->controllerHelpNode.node;
  for (int flags = 0; flags < 4; ++flags) {
    help->enabled = flags & 1;
    help->shownByLevel = (flags >> 1) & 1;
    EXPECT_EQ(fControllerHelpShownByLevel(node), flags == 3 ? 1 : 0) << flags;
  }
  HudPlainNode other;
  EXPECT_EQ(fControllerHelpShownByLevel(&other), 0) << "a node of another class";
  EXPECT_EQ(fControllerHelpShownByLevel(nullptr), 0);
}

}  // namespace
