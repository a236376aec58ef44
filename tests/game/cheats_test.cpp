// Code words and bonus items: each code's unlock over one table of cases, the
// two costumes of group 2 that exclude each other, the seed code, the extras
// counted once, the message shown only when its entry exists and the pause
// menu opens, and the bonus-selection defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/CFStringTableResource.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameProgress.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/CGlobalData.h"
#include "game/core/CStringCRC.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "tests/game/pause_menu_recorder.h"
#include "tests/game/string_table_package.h"
#include "tests/world/world_fixture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/stringtable_writer.h"

namespace {
constexpr int kMessagePage = 18;

// A fresh progress, the code words' CRCs, a resident string table of the test's making and a pause menu.
struct Cheats : WorldHeapTest {
  Cheats() { withNodeSubsystems = false; }
  void SetUp() override {
    WorldHeapTest::SetUp();
    CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
    progress = new ("test", 0, 0x1001) CGameProgress();
    progress->InitGameProgress();
    progress->InitLevelProgress();
    g_globalData.m_pxPauseMenu = &menu;
  }
  void TearDown() override {
    g_globalData.m_pxPauseMenu = nullptr;
    g_globalData.m_pxResidentStringTable = nullptr;
    if (table) {
      bDeleteStringTable(table->table);
      table->table = nullptr;
      table->Release();
      bClosePackage(package, 1);
    }
    delete progress;
    WorldHeapTest::TearDown();
  }
  // The costume text with `costumeVariants` entries after it, the no-code text with three, and the band texts.
  void loadTable(int costumeVariants, bool bandTexts) {
    tools::StringTableSpec strings;
    auto add = [&](const std::string& name, const std::string& text) {
      strings.entries.push_back({name, {}, std::u16string(text.begin(), text.end()), {}, {}, 0, {}});
    };
    add("BONUS_UNLOCK_COSTUME_05_NOCODE", "nocode 0");
    for (int v = 1; v <= 3; ++v) add("NOCODE_TEXT_" + std::to_string(v), "nocode " + std::to_string(v));
    if (bandTexts) {
      add("BONUS_UNLOCK_BAND_01", "band A");
      add("BONUS_UNLOCK_BAND_02", "band B");
    }
    // Last, so that a variant beyond the count finds nothing.
    add("BONUS_UNLOCK_COSTUME_01", "costume 0");
    for (int v = 1; v <= costumeVariants; ++v) add("COSTUME_TEXT_" + std::to_string(v), "costume " + std::to_string(v));
    package = gPackStringTables({{"resident", strings}});
    ASSERT_NE(package, nullptr);
    table = new ("test", 0, 0x1001) CFStringTableResource(0u, "resident");
    table->table = bLoadStringTableByCRC(package, bkStringCRC("resident", 0));
    ASSERT_NE(table->table, nullptr);
    g_globalData.m_pxResidentStringTable = table;
  }
  static unsigned int code(int n) { return g_globalData.m_aunFixedNameCRCs[CStringCRC::CODE_WORD_FIRST + n - 1]; }
  // Enters code n with the menu closed; whether the message page was shown.
  bool enter(int n) {
    menu.m_boOpen = 0;
    const int shown = menu.m_nPagesSetUp;
    progress->ProcessCheat(code(n));
    return menu.m_nPagesSetUp != shown && menu.m_nPage == kMessagePage;
  }
  CGameProgress* progress = nullptr;
  PauseMenuRecorder menu;
  _TBPackageIndex* package = nullptr;
  CFStringTableResource* table = nullptr;
};

TEST_F(Cheats, EachCodeAppliesItsUnlockSetsItsBitOnceAndShowsItsMessage) {
  loadTable(145, true);
  struct Case {
    int code, bit, group, choice;  // group -1: no choice
  };
  const Case cases[] = {
      {1, 0, 6, 0},    {2, 1, 0, 0},    {3, 2, 3, 0},    {4, 3, 8, 0},     {5, 17, 1, 0},   {6, 4, 4, 0},
      {7, 5, 7, 0},    {8, 6, 9, 0},    {9, 7, 2, 0},    {10, 18, 2, 3},   {11, 8, 5, 0},   {12, 9, 0, 2},
      {13, 12, 9, 2},  {14, 11, 4, 2},  {15, 10, 8, 2},  {16, 19, 10, 2},  {17, 20, 5, 1},  {18, 13, 0, 1},
      {19, 14, 1, 1},  {20, 15, 6, 1},  {21, 16, 4, 1},  {22, 138, -1, 0}, {23, 143, -1, 0}, {24, 144, -1, 0},
      {25, 139, -1, 0}, {26, 140, -1, 0}, {27, 141, -1, 0}, {28, 142, -1, 0}, {29, 145, -1, 0}, {30, 146, -1, 0},
      {31, 147, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const unsigned int before = progress->m_xBonusBits.m_unSetCount;
    EXPECT_FALSE(progress->m_xBonusBits.Test(unsigned(c.bit)));
    EXPECT_TRUE(enter(c.code));
    EXPECT_TRUE(progress->m_xBonusBits.Test(unsigned(c.bit)));
    if (c.group >= 0) {
      EXPECT_EQ(progress->m_axBonusSelection[c.group].anChoice[c.choice], 1);
      EXPECT_EQ(progress->m_xBonusBits.m_unSetCount, before + 1);
    }
    const unsigned int after = progress->m_xBonusBits.m_unSetCount;
    EXPECT_TRUE(enter(c.code)) << "a code may be entered again";
    EXPECT_EQ(progress->m_xBonusBits.m_unSetCount, after) << "its bits are counted once";
  }
  for (int level = 0; level < NOOF_LEVELREFERENCES; ++level) EXPECT_EQ(progress->m_anCommittedLevelState[level], 1);
  EXPECT_EQ(progress->m_nTokens, 30000);
  EXPECT_EQ(progress->m_nSavedTokens, 30000);
  EXPECT_EQ(progress->m_bNoDamageCheat, 1);
  EXPECT_EQ(progress->m_bFlightCheat, 1);
  EXPECT_EQ(progress->m_bTimerCheat, 1);
  EXPECT_EQ(progress->m_bSeedTrackerOn, 1);
  for (unsigned int bit = 39; bit <= 90; ++bit) EXPECT_TRUE(progress->m_xBonusBits.Test(bit)) << bit;
  for (unsigned int bit = 148; bit <= 165; ++bit) EXPECT_TRUE(progress->m_xBonusBits.Test(bit)) << bit;
  // Every code's bit, the extras and the band items, nothing else.
  EXPECT_EQ(progress->m_xBonusBits.m_unSetCount, 31u + 52u + 18u);
  EXPECT_EQ(progress->m_xBonusBits.m_unBitCount, 184u);
}

TEST_F(Cheats, TheTwoCostumesOfGroupTwoExcludeEachOther) {
  enter(9);
  enter(10);
  EXPECT_EQ(progress->m_axBonusSelection[2].anChoice[3], 1);
  EXPECT_EQ(progress->m_axBonusSelection[2].anChoice[0], 0);
  enter(9);
  EXPECT_EQ(progress->m_axBonusSelection[2].anChoice[0], 1);
  EXPECT_EQ(progress->m_axBonusSelection[2].anChoice[3], 0);
}

TEST_F(Cheats, TheSeedCodeFillsBothCountsAndTakesEverySeedAway) {
  progress->m_nSeedCountA = 3;
  progress->m_nSeedCountB = 1;
  enter(29);
  EXPECT_EQ(progress->m_nSeedCountA, 27);
  EXPECT_EQ(progress->m_nSeedCountB, 27);
  for (int type : {PICKUPTYPE_SEEDA, PICKUPTYPE_SEEDB}) {
    const FP_CBitBlock& current = progress->m_axLevelPickups[type];
    EXPECT_EQ(current.m_unSetCount, 0u);
    for (unsigned int i = 0; i < current.m_unBitCount; ++i) EXPECT_FALSE(current.Test(i));
    for (int level = 0; level < NOOF_LEVELREFERENCES; ++level) {
      const FP_CBitBlock& block = progress->m_axPickups[type][level];
      EXPECT_GT(block.m_unBitCount, 0u);
      EXPECT_EQ(block.m_unSetCount, 0u) << "type " << type << " level " << level;
      for (unsigned int i = 0; i < block.m_unBitCount; ++i) EXPECT_FALSE(block.Test(i));
    }
  }
  EXPECT_EQ(progress->m_axPickups[PICKUPTYPE_TOKEN][3].m_unSetCount, unsigned(g_anPickupMaximums[PICKUPTYPE_TOKEN]))
      << "other pickups stay";
}

TEST_F(Cheats, TheMessageNeedsItsEntryAndAnOpeningPauseMenu) {
  // The costume text has variants up to 143 only: the token code's shows, the extras code's does not.
  loadTable(143, false);
  EXPECT_TRUE(enter(23));
  EXPECT_FALSE(enter(24));
  EXPECT_TRUE(progress->m_xBonusBits.Test(144)) << "the bit and effect stay without a message";
  EXPECT_TRUE(progress->m_xBonusBits.Test(90));
  // The band texts are found by the CRC of their names: missing here.
  EXPECT_FALSE(enter(30));
  EXPECT_TRUE(progress->m_xBonusBits.Test(146));
  EXPECT_TRUE(progress->m_xBonusBits.Test(155));

  // A pause menu already open refuses: nothing is shown.
  menu.m_boOpen = 1;
  menu.m_nPage = 3;
  const int pages = menu.m_nPagesSetUp;
  progress->ProcessCheat(code(25));
  EXPECT_EQ(menu.m_nPagesSetUp, pages);
  EXPECT_EQ(menu.m_nPage, 3);
  EXPECT_EQ(progress->m_bNoDamageCheat, 1);
  EXPECT_TRUE(progress->m_xBonusBits.Test(139));

  // No pause menu at all.
  g_globalData.m_pxPauseMenu = nullptr;
  progress->ProcessCheat(code(27));
  EXPECT_EQ(progress->m_bTimerCheat, 1);
}

namespace {
std::vector<CGroupFrontEndMenu*> g_relocked;
}  // namespace

// The all-levels code has the front end's menu on show take its locks again at once; without a front end or a
// menu on show, and for any other code, no menu is told.
TEST_F(Cheats, AllLevelsRelocksTheFrontEndsMenuOnShow) {
  loadTable(145, true);
  const TFrontEndHooks saved = g_frontEndHooks;
  g_frontEndHooks.updateLockedStatus = [](CGroupFrontEndMenu* group) { g_relocked.push_back(group); };
  auto* frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  auto* group = reinterpret_cast<CGroupFrontEndMenu*>(&menu);  // only passed on
  struct Case {
    bool frontEnd, group;
    int code;
    size_t told;
  };
  for (const Case& c : {Case{false, false, 22, 0}, Case{true, false, 22, 0}, Case{true, true, 23, 0},
                        Case{true, true, 22, 1}}) {
    g_relocked.clear();
    frontEnd->m_pxCurrentMenuGroup = c.group ? group : nullptr;
    g_globalData.m_pxFullFrontEnd = c.frontEnd ? frontEnd : nullptr;
    enter(c.code);
    ASSERT_EQ(g_relocked.size(), c.told) << c.code;
    if (c.told) {
      EXPECT_EQ(g_relocked[0], group);
    }
  }
  for (int32_t state : progress->m_anCommittedLevelState) EXPECT_EQ(state, 1);
  g_globalData.m_pxFullFrontEnd = nullptr;
  frontEnd->m_pxCurrentMenuGroup = nullptr;
  frontEnd->Release();
  g_frontEndHooks = saved;
}

namespace {
std::vector<std::pair<CFWorldNode*, int>> g_locks;
}  // namespace

// The extras code unlocks the fourteen minigame options of the front end's menu on show at once: each takes
// its lock from its unlock bit (39 + its place), all set now; without a front end or a menu on show, none.
TEST_F(Cheats, ExtrasUnlockTheFrontEndsMinigameOptions) {
  loadTable(145, true);
  const TFrontEndHooks saved = g_frontEndHooks;
  g_frontEndHooks.setLocked = [](CFWorldNode* node, int locked) { g_locks.push_back({node, locked}); };
  CGameProgress* const kept = g_globalData.m_pxGameProgress;
  g_globalData.m_pxGameProgress = progress;  // the front end reads the game's progress
  auto* frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  int stands[CGameMode_FullFrontEnd::kMinigameOptions];  // the options' places, only passed on
  CFWorldNode* options[CGameMode_FullFrontEnd::kMinigameOptions];
  for (int k = 0; k < CGameMode_FullFrontEnd::kMinigameOptions; ++k)
    frontEnd->m_apxMinigameOptions[k] = options[k] = reinterpret_cast<CFWorldNode*>(&stands[k]);
  auto* group = reinterpret_cast<CGroupFrontEndMenu*>(&menu);  // only tested for presence
  struct Case {
    bool frontEnd, group;
    int code;
    size_t told;
  };
  for (const Case& c : {Case{false, false, 24, 0}, Case{true, false, 24, 0}, Case{true, true, 22, 0},
                        Case{true, true, 24, 14}}) {
    g_locks.clear();
    frontEnd->m_pxCurrentMenuGroup = c.group ? group : nullptr;
    g_globalData.m_pxFullFrontEnd = c.frontEnd ? frontEnd : nullptr;
    enter(c.code);
    ASSERT_EQ(g_locks.size(), c.told) << c.code;
    for (size_t k = 0; k < g_locks.size(); ++k) {
      EXPECT_EQ(g_locks[k].first, options[k]);
      EXPECT_EQ(g_locks[k].second, 0) << k;
    }
  }
  for (int bit = 39; bit <= 90; ++bit) EXPECT_TRUE(progress->m_xBonusBits.Test(unsigned(bit))) << bit;
  g_globalData.m_pxFullFrontEnd = nullptr;
  frontEnd->m_pxCurrentMenuGroup = nullptr;
  for (CFWorldNode*& option : frontEnd->m_apxMinigameOptions) option = nullptr;
  frontEnd->Release();
  g_globalData.m_pxGameProgress = kept;
  g_frontEndHooks = saved;
}

TEST_F(Cheats, BandTextsAreFoundByTheirNamesCRCs) {
  loadTable(145, true);
  EXPECT_TRUE(enter(30));
  EXPECT_TRUE(enter(31));
}

TEST_F(Cheats, AnUnknownWordChangesNothing) {
  loadTable(145, true);
  progress->m_nTokens = 12;
  const unsigned int bits = progress->m_xBonusBits.m_unSetCount;
  const int pages = menu.m_nPagesSetUp;
  for (unsigned int crc : {bkStringCRC("NOTACODE", 0), 0u, bkStringCRC("costume", 0)}) progress->ProcessCheat(crc);
  EXPECT_EQ(progress->m_xBonusBits.m_unSetCount, bits);
  EXPECT_EQ(menu.m_nPagesSetUp, pages);
  EXPECT_EQ(menu.m_boOpen, 0);
  EXPECT_EQ(progress->m_nTokens, 12);
  for (int g = 0; g < NOOF_MAJORLEVELS; ++g)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(progress->m_axBonusSelection[g].anChoice[c], 0);
}

TEST_F(Cheats, BonusSelectionDefaults) {
  progress->m_axBonusSelection[11].anNeededBit[0] = 77;
  progress->m_axBonusSelection[4].anChoice[2] = 1;
  progress->InitBonusItemSelection();
  const TBONUSSELECTION& last = progress->m_axBonusSelection[10];
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_EQ(last.anNeededBit[slot], BONUSBIT_NONE) << slot;
    EXPECT_EQ(last.anIcon[slot], BONUSICON_NONE) << slot;
  }
  EXPECT_EQ(last.anNeededBit[3], 19);
  EXPECT_EQ(last.anIcon[3], 16);
  EXPECT_EQ(progress->m_axBonusSelection[0].anNeededBit[2], 13);
  EXPECT_EQ(progress->m_axBonusSelection[2].anNeededBit[1], 18);
  EXPECT_EQ(progress->m_axBonusSelection[5].anIcon[2], 20);
  EXPECT_EQ(progress->m_axBonusSelection[4].anChoice[2], 0);
  EXPECT_EQ(progress->m_axBonusSelection[11].anNeededBit[0], 77) << "the screen's copy is left alone";
  // Every needed bit is a bonus-variant bit or none.
  for (int g = 0; g < NOOF_MAJORLEVELS; ++g)
    for (int slot = 0; slot < 4; ++slot) {
      const int bit = progress->m_axBonusSelection[g].anNeededBit[slot];
      EXPECT_TRUE((bit >= 0 && bit <= 20) || bit == BONUSBIT_NONE) << g << " " << slot;
    }
}
}  // namespace
