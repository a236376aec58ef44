// The save-slot pause pages: what the engine's slot and message reports put
// on their overlays (texts from the save-text table by name and slot index,
// the damaged and empty slots, the description cut at its field, the
// question lines' highlight), the save menu's categories holding or freeing
// the slot list, and the answer a page that cannot be built still gives its
// opener.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "framework/CFStringTableResource.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseMenuSaveScreens.h"
#include "game/hud/pausemenu/CPauseOverlayMenu.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "save/savemenu.h"
#include "tests/game/hud/hud_fixture.h"
#include "tests/game/string_table_package.h"
#include "tools/manifest.h"
#include "tools/name_crc.h"

namespace {
struct Answer {
  std::string name;
  int32_t value;
};
std::vector<Answer> gAnswers;
void recordAnswer(const char* name, int32_t* data, void*) { gAnswers.push_back({name, data ? data[0] : -1}); }

struct SaveSlotScreens : HudTest {
  void SetUp() override {
    HudTest::SetUp();
    gAnswers.clear();
    LogOf([&] { menu = GAME_NEW CGameMode_PauseMenu(); });
    menu->m_pfnScreenCallback = recordAnswer;
    tools::StringTableSpec strings;
    auto add = [&](const std::string& name, const std::string& text) {
      strings.entries.push_back({name, {}, std::u16string(text.begin(), text.end()), {}, {}, 0, {}});
    };
    for (const char* name : {"SAVE_SLOT_1", "SAVE_SLOT_2", "SAVE_SLOT_3", "SAVE_SLOT_DISPLAY_1", "SAVE_SLOT_DISPLAY_2",
                             "SAVE_SLOT_DISPLAY_3", "SAVE_EMPTY_1", "SAVE_EMPTY_2", "SAVE_EMPTY_3", "SAVE_CREATE",
                             "SAVE_CORRUPT", "MCARD_BTN_LOAD", "MCARD_BTN_SAVE", "MCARD_BTN_CANCEL"})
      add(name, name);
    package = gPackStringTables({{"savetext", strings}});
    ASSERT_NE(package, nullptr);
    table = new ("test", 0, 0x1001) CFStringTableResource(0u, "savetext");
    table->table = bLoadStringTableByCRC(package, bkStringCRC("savetext", 0));
    ASSERT_NE(table->table, nullptr);
    g_globalData.m_pxSaveTextStringTable = table;
  }
  void TearDown() override {
    for (CFWorldNode* n : texts) n->Delete();
    g_globalData.m_pxSaveTextStringTable = nullptr;
    bDeleteStringTable(table->table);
    table->table = nullptr;
    table->Release();
    bClosePackage(package, 1);
    LogOf([&] { menu->Release(); });
    HudTest::TearDown();
  }
  CFWorldNodeStringOverlay* text() {
    auto* t = bkNew(0x100D) CFWorldNodeStringOverlay();
    t->InitialiseProperties();
    texts.push_back(t);
    return t;
  }
  // The page's overlays, made here (the test's pause world has no "LoadSave Menu").
  void wire(CPauseMenuSaveSlotScreen& s) {
    for (auto*& line : s.m_apxLines) line = text();
    for (auto*& slot : s.m_apxSlots) slot = text();
    s.m_pxDateTime = text();
    s.m_pxDescription = text();
    for (auto*& hint : s.m_apxHints) hint = text();
    s.m_pxPanel = text();
  }
  static bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }
  static bool enabled(const CFWorldNode* n) { return (n->nodeFlags & FNODE_ENABLED) != 0; }

  CGameMode_PauseMenu* menu = nullptr;
  _TBPackageIndex* package = nullptr;
  CFStringTableResource* table = nullptr;
  std::vector<CFWorldNode*> texts;
};

TEST_F(SaveSlotScreens, APageThatCannotBeBuiltStillAnswers) {
  {
    std::string log = LogOf([&] { CPauseMenuScreen_LoadSaveGame page(menu, 0); });
    EXPECT_NE(log.find("\"LoadSave Menu\" has no slot list or no controller"), std::string::npos) << log;
  }
  LogOf([&] { CPauseMenuScreen_DetectSave page(menu); });
  LogOf([&] { CPauseMenuScreen_Bootcheck page(menu, 1); });
  ASSERT_EQ(gAnswers.size(), 3u);
  EXPECT_EQ(gAnswers[0].name, "LoadSave");
  EXPECT_EQ(gAnswers[0].value, 1);  // failed: the flow asks to retry
  EXPECT_EQ(gAnswers[1].name, "Detect Save");
  EXPECT_EQ(gAnswers[1].value, 3);  // none
  EXPECT_EQ(gAnswers[2].name, "pausemenu");
  EXPECT_EQ(gAnswers[2].value, 1);  // the check is over
}

TEST_F(SaveSlotScreens, TheSlotsShowByStatusAndAMessageHidesThemUntilTheNextReport) {
  for (int save : {0, 1}) {
    SCOPED_TRACE(save);
    CPauseMenuScreen_LoadSaveGame* page = nullptr;
    LogOf([&] { page = GAME_NEW CPauseMenuScreen_LoadSaveGame(menu, save); });
    wire(*page);
    _TBSaveMenuFileStatus files[3] = {};
    files[0].status = BSAVESLOT_VALID;
    for (int k = 0; k < 32; ++k) files[0].entry.description[k] = uint16_t('a' + k % 26);  // no terminator
    files[0].entry.modified = _TBGameSaveDateTime{5, 4, 3, 2, 1, 0, 2026};
    files[1].status = BSAVESLOT_EMPTY;
    files[2].status = BSAVESLOT_CORRUPT;

    CPauseMenuSaveSlotScreen::FilesCallback(BSAVEMENUDISPLAY_AGAIN, files, 2, page);
    EXPECT_EQ(narrow(page->m_apxSlots[0]->textBuffer), "SAVE_SLOT_DISPLAY_1");
    EXPECT_EQ(narrow(page->m_apxSlots[1]->textBuffer), "SAVE_EMPTY_2");
    EXPECT_EQ(enabled(page->m_apxSlots[1]), save == 1) << "an empty slot is chosen only to save in";
    for (CFWorldNodeStringOverlay* t : {page->m_apxSlots[2], page->m_pxDescription, page->m_pxDateTime})
      EXPECT_EQ(narrow(t->textBuffer), "SAVE_CORRUPT");
    EXPECT_FALSE(enabled(page->m_apxSlots[2]));
    EXPECT_EQ(narrow(page->m_apxHints[0]->textBuffer), save ? "MCARD_BTN_SAVE" : "MCARD_BTN_LOAD");

    CPauseMenuSaveSlotScreen::FilesCallback(BSAVEMENUDISPLAY_AGAIN, files, 0, page);
    const std::string description = narrow(page->m_pxDescription->textBuffer);
    EXPECT_EQ(description.size(), 31u) << "cut at the field's end";
    EXPECT_EQ(description.substr(0, 3), "abc");
    EXPECT_EQ(narrow(page->m_pxDateTime->textBuffer), "02/01/2026 03:04:05");

    CPauseMenuSaveSlotScreen::FilesCallback(BSAVEMENUDISPLAY_AGAIN, files, 1, page);
    EXPECT_EQ(narrow(page->m_pxDescription->textBuffer), "SAVE_CREATE");
    EXPECT_FALSE(shown(page->m_pxDateTime));

    // A message: its line shown, the panel hidden, the slots rebuilt at the next report of the same slot.
    _TBStringTableString message{};
    const unsigned short words[] = {'f', 'u', 'l', 'l', 0};
    message.text = words;
    CPauseMenuSaveSlotScreen::TextCallback(BSAVEMENUTEXT_MESSAGE, &message, nullptr, 0, 0, page);
    EXPECT_EQ(narrow(page->m_apxLines[0]->textBuffer), "full");
    EXPECT_TRUE(shown(page->m_apxLines[0]));
    EXPECT_FALSE(shown(page->m_pxPanel));
    EXPECT_EQ(page->m_nLastSelection, 255);
    page->m_apxSlots[0]->SetString(nullptr);
    CPauseMenuSaveSlotScreen::FilesCallback(BSAVEMENUDISPLAY_AGAIN, files, 1, page);
    EXPECT_EQ(narrow(page->m_apxSlots[0]->textBuffer), "SAVE_SLOT_DISPLAY_1");
    EXPECT_EQ(page->m_nLastSelection, 1);
    delete page;
  }
}

// The yes and no lines of the save menu's questions: red when highlighted, else the dim colour; and the menu's
// categories: while it works the slot list takes no input and the flow is not at its end, at the slot choice
// the list is free again and the hints show.
TEST_F(SaveSlotScreens, QuestionLinesShowTheirHighlightAndTheCategoriesHoldOrFreeTheList) {
  CPauseMenuScreen_LoadSaveGame* page = nullptr;
  LogOf([&] { page = GAME_NEW CPauseMenuScreen_LoadSaveGame(menu, 0); });
  wire(*page);
  auto colour = [](const CFWorldNodeStringOverlay* t) {
    std::string out;
    for (int i = 0; i < 4; ++i)
      out += (i ? "," : "") + std::to_string(int(t->properties[FOVERLAY_RED + i].value * 127.0f + 0.5f));
    return out;
  };
  _TBStringTableString line{};
  const unsigned short yes[] = {'y', 0};
  line.text = yes;
  struct Case {
    int line, highlight;
    const char* colour;
  };
  for (const Case& c : {Case{4, 1, "127,0,0,127"}, Case{4, 0, "127,0,68,64"}, Case{5, 1, "127,0,0,127"},
                        Case{5, 0, "127,0,68,64"}}) {
    SCOPED_TRACE(std::to_string(c.line) + (c.highlight ? " highlighted" : ""));
    CPauseMenuSaveSlotScreen::TextCallback(c.line, &line, nullptr, c.highlight, 0, page);
    EXPECT_EQ(colour(page->m_apxLines[c.line]), c.colour);
    EXPECT_TRUE(shown(page->m_apxLines[c.line]));
  }

  auto* list = bkNew(0x100D) CPauseOverlayMenu();
  texts.push_back(list);
  page->m_pxList = list;
  for (CFWorldNodeStringOverlay* hint : page->m_apxHints) hint->ShowNode(0);
  g_globalData.m_unGameFlags |= LOADSAVE_FLOWENDFLAG;
  CPauseMenuScreen_LoadSaveGame::StatusCallback(BSAVEMENUCAT_WORKING, page);
  EXPECT_EQ(list->m_boInputDisabled, 1);
  EXPECT_EQ(g_globalData.m_unGameFlags & LOADSAVE_FLOWENDFLAG, 0u);
  CPauseMenuScreen_LoadSaveGame::StatusCallback(BSAVEMENUCAT_FAILED, page);
  EXPECT_EQ(list->m_boInputDisabled, 1) << "only the slot choice frees it";
  EXPECT_NE(g_globalData.m_unGameFlags & LOADSAVE_FLOWENDFLAG, 0u);
  EXPECT_FALSE(shown(page->m_apxHints[0]));
  CPauseMenuScreen_LoadSaveGame::StatusCallback(BSAVEMENUCAT_PICKSLOT, page);
  EXPECT_EQ(list->m_boInputDisabled, 0);
  for (CFWorldNodeStringOverlay* hint : page->m_apxHints) {
    EXPECT_TRUE(shown(hint));
    EXPECT_TRUE(enabled(hint));
  }
  g_globalData.m_unGameFlags = 0;
  page->m_pxList = nullptr;
  delete page;
}

// The demo disc's save texts answer every message the save menu shows (by the id's CRC, as the menu asks), so
// none of its pages reads "NO STRING"; the ids the menu fills but never shows may stay out.
TEST(SaveTexts, TheDemoDiscHoldsEveryMessageTheSaveMenuShows) {
  tools::StringTableSpec recipe;
  std::string error;
  ASSERT_TRUE(tools::readStringSource(TESS_SOURCE_DIR "/data/demo/generated/savetext.us.txt", &recipe, &error))
      << error;
  std::set<uint32_t> ids;
  for (const tools::StringTableEntrySpec& e : recipe.entries) {
    EXPECT_FALSE(e.text.empty()) << e.name;
    ids.insert(e.crc ? *e.crc : tools::nameCrc(e.name));
  }
  const std::set<int> neverShown = {19, 29, 35, 36, 44, 45};
  for (int n = 0; n < BSAVEMENU_MESSAGES; ++n)
    EXPECT_EQ(ids.count(bDefaultSaveMessageIDs[n]) == 1, neverShown.count(n) == 0) << "message " << n;
  // The slot texts are read by the first one's name and the slot index: each three stay side by side, in order.
  for (const std::string first : {"SAVE_SLOT_", "SAVE_SLOT_DISPLAY_", "SAVE_EMPTY_"}) {
    size_t at = 0;
    while (at < recipe.entries.size() && recipe.entries[at].name != first + "1") ++at;
    ASSERT_LE(at + 3, recipe.entries.size()) << first;
    for (int i = 1; i < 3; ++i) EXPECT_EQ(recipe.entries[at + size_t(i)].name, first + std::to_string(i + 1));
  }
}
}  // namespace
