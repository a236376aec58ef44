// The 3-2-1-Go countdown page: its steps by the clock, their reports (none for
// the first), sounds by game type and language, the opener's list run once on
// the last step, texts from the level's table in a driving start, and a
// countdown interrupted by the main page going on where it stopped.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/CFSoundContext.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_World.h"
#include "game/hud/pausemenu/CPauseMenuScreen_321Go.h"
#include "kernel/crc.h"
#include "kernel/resource.h"
#include "kernel/stringtable.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/pause_mode_fixture.h"
#include "tests/game/string_table_package.h"
#include "world/CFActionListEntry.h"

namespace {

struct RecordingSounds : CFSoundContext {
  RecordingSounds() : CFSoundContext("test sounds") {}
  int PlaySound(unsigned int nameCrc, int, unsigned int) override {
    played.push_back(nameCrc);
    return 0;
  }
  std::vector<unsigned> played;
};

int g_runs = 0;
int countRun(CFFunctionActionParms*) { return ++g_runs; }

struct CountdownTest : PauseModeTest {
  void SetUp() override {
    PauseModeTest::SetUp();
    level = bkNew(0x100D) CGameMode_World();
    level->soundContext = &sounds;
    g_globalData.m_pxCurrentWorld = level;
    tools::StringTableSpec strings;
    for (const char* name : {"THREE", "TWO", "ONE", "GO", "DRIVING_START_THREE", "DRIVING_START_TWO",
                             "DRIVING_START_ONE", "DRIVING_START_GO"}) {
      const std::string text(name);
      strings.entries.push_back({name, {}, std::u16string(text.begin(), text.end()), {}, {}, 0, {}});
    }
    package = gPackStringTables({{"resident", strings}});
    ASSERT_NE(package, nullptr);
    table = gStringTableResource(package, "resident");
    g_globalData.m_pxResidentStringTable = table;

    CFWorldSector* sector = bkNew(0x100D) CFWorldSector("321Go Screen", nullptr, menu);
    sectors.push_back(sector);
    menu->sectorTable = sectors.data();
    menu->sectorCount = int32_t(sectors.size());
    text = bkNew(0x100D) CFWorldNodeStringOverlay();
    text->InitialiseProperties();
    auto* set = GAME_NEW CFWorldNodeOverlay(0);
    set->InitialiseProperties();
    set->nameCrc = bkStringLwrCRC("321Go Screen Overlay Set", 0);
    set->entityClass = fCreateEntityClass(&f321GoOverlayDescriptor);
    auto* p = static_cast<TEC321GoOverlayParameters*>(fPauseMenuClassSettings(set->entityClass, FENTCLASS_321GOOVERLAY));
    p->text.node = text;
    const char* ids[4] = {"THREE", "TWO", "ONE", "GO"};
    for (int i = 0; i < 4; ++i) p->words[2 * i + 1] = bkStringCRC(ids[i], 0);
    sector->AttachSiblingNode(set, nullptr);
    nodes.push_back(text);
    menu->BalanceBinarySearchTree();
    action.verbRow = &row;
    CFSystem::deltaTSeconds = 0.25f;
  }
  void TearDown() override {
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    LogOf([&] { menu->Deactivate(0); });
    level->soundContext = nullptr;
    level->m_pxLevelStringTable = nullptr;
    g_globalData.m_pxCurrentWorld = nullptr;
    LogOf([&] { level->Release(); });
    g_globalData.m_pxResidentStringTable = nullptr;
    bDeleteStringTable(table->table);
    table->table = nullptr;
    table->Release();
    bClosePackage(package, 1);
    bLanguage = BLANGUAGE_UK;
    PauseModeTest::TearDown();
  }
  void start() {
    menu->m_pfnScreenCallback = nullptr;
    LogOf([&] { menu->StartCountdown(&action); });
    menu->m_pfnScreenCallback = record;
    menu->m_pxCallbackUser = this;
  }
  unsigned crc(const char* name) const { return bkStringCRC(name, 0); }

  CGameMode_World* level = nullptr;
  RecordingSounds sounds;
  CFStringTableResource* table = nullptr;
  _TBPackageIndex* package = nullptr;
  CFWorldNodeStringOverlay* text = nullptr;
  TFSimpleVerbRow row{countRun, 1, nullptr, "count"};
  CFActionListEntry action;
};

// Quarter-second frames: 2 at 2 s left, 1 at 1 s, the last step at 0 (the list run once with it), closed a
// second later; a report for every step but the first.
TEST_F(CountdownTest, StepsByTheClockWithTheirReportsSoundsAndTheList) {
  g_runs = 0;
  start();
  ASSERT_NE(menu->m_pxCurrentScreen, nullptr);
  EXPECT_EQ(narrow(text->textBuffer), "THREE");
  EXPECT_EQ(sounds.played, (std::vector<unsigned>{crc("s_timer_03sec.wav")}));
  EXPECT_EQ(menu->m_boPassInputThrough, 1);
  std::vector<std::pair<int, std::string>> shown;  // frame, text at a change
  std::string last = "THREE";
  int frame = 0;
  int runsAtGo = -1;
  while (menu->m_pxCurrentScreen && frame < 40) {
    ++frame;
    update();
    if (menu->m_pxCurrentScreen && narrow(text->textBuffer) != last) {
      last = narrow(text->textBuffer);
      shown.push_back({frame, last});
      if (last == "GO") runsAtGo = g_runs;
    }
  }
  EXPECT_EQ(shown, (std::vector<std::pair<int, std::string>>{{4, "TWO"}, {8, "ONE"}, {12, "GO"}}));
  EXPECT_EQ(runsAtGo, 1) << "the list ran with the last step";
  EXPECT_EQ(g_runs, 1);
  EXPECT_EQ(menu->m_pxCompletionActions, nullptr);
  EXPECT_EQ(frame, 17) << "a second after the last step, then closed";
  EXPECT_EQ(menu->m_boActive, 0);
  EXPECT_EQ(menu->m_boPassInputThrough, 0);
  ASSERT_EQ(reports.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reports[size_t(i)].name, "321Go");
    EXPECT_EQ(reports[size_t(i)].data[0], i + 1);
  }
  EXPECT_EQ(sounds.played, (std::vector<unsigned>{crc("s_timer_03sec.wav"), crc("s_timer_02sec.wav"),
                                                  crc("s_timer_01sec.wav"), crc("s_timer_00sec.wav")}));
}

// Paused with 1.5 s left the main page takes over; coming back the countdown is at step 1 with 1.5 s, its sound
// not played again.
TEST_F(CountdownTest, APausedCountdownResumesWhereItStopped) {
  listPage("Variable Menu", "Variable Menu Set", 5);
  start();
  for (int i = 0; i < 5; ++i) update();
  ASSERT_EQ(CPauseMenuScreen_321Go::m_eCountdownState, 1);
  // Pause: the frame's countdown step, then the main page over it at 1.5 s left.
  pressOnly({PAUSECHANNEL_PAUSE});
  LogOf([&] { menu->Input(0); });
  pressOnly({});
  EXPECT_EQ(menu->m_boCountdownPending, 1);
  update();
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_MAIN);
  EXPECT_FLOAT_EQ(CPauseMenuScreen_321Go::m_fTimer, 1.5f);
  const size_t heard = sounds.played.size();
  for (int i = 0; i < 8; ++i) update();
  EXPECT_FLOAT_EQ(CPauseMenuScreen_321Go::m_fTimer, 1.5f) << "the clock stands under the main page";
  // Resume on the main page: back to the countdown as it was.
  auto* main = static_cast<CPauseMenuListScreen*>(menu->m_pxCurrentScreen);
  ASSERT_NE(main, nullptr);
  CPauseMenuListScreen::MenuCallback(MENUCALLBACK_CHOSEN, 0, main);
  update();
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_COUNTDOWN);
  EXPECT_EQ(narrow(text->textBuffer), "TWO");
  EXPECT_EQ(CPauseMenuScreen_321Go::m_eCountdownState, 1);
  EXPECT_FLOAT_EQ(CPauseMenuScreen_321Go::m_fTimer, 1.5f);
  EXPECT_EQ(sounds.played.size(), heard) << "no sound replayed on resuming";
}

// Races and driving starts hear the announcer (its sound-effect version outside English); a driving start takes
// its words from the level's table though the class names its own.
TEST_F(CountdownTest, SoundsByGameTypeAndLanguageAndDrivingTexts) {
  struct Case {
    int type;
    EBLanguageID language;
    const char* first;
  };
  for (const Case& c : {Case{0, BLANGUAGE_UK, "s_timer_03sec.wav"}, Case{2, BLANGUAGE_UK, "s_race_announcer_3.wav"},
                        Case{3, BLANGUAGE_FRENCH, "s_sfx_race_announcer_3.wav"}, Case{5, BLANGUAGE_FRENCH, "s_timer_03sec.wav"}}) {
    SCOPED_TRACE(c.type);
    EXPECT_STREQ(CPauseMenuScreen_321Go::StepSound(0, c.type, c.language == BLANGUAGE_UK), c.first);
  }
  EXPECT_STREQ(CPauseMenuScreen_321Go::StepSound(3, 2, true), "s_race_announcer_go.wav");
  EXPECT_EQ(CPauseMenuScreen_321Go::StepSound(4, 0, true), nullptr);
  level->m_eGameType = 3;
  level->m_pxLevelStringTable = table;
  bLanguage = BLANGUAGE_FRENCH;
  start();
  EXPECT_EQ(narrow(text->textBuffer), "DRIVING_START_THREE");
  EXPECT_EQ(sounds.played, (std::vector<unsigned>{crc("s_sfx_race_announcer_3.wav")}));
}

}  // namespace
