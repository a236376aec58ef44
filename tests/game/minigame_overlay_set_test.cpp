// The minigame overlay set's results texts and its delayed item: a value
// row shows its number plainly, or with the percent flag in the "PERCENT"
// format of the value text's own string table (a plain "%" when the table
// has none); -1 hides the value; and when the delayed item appears, at
// once, the conversation subtitle's HUD overlay (variable 26) goes.
#include <gtest/gtest.h>

#include <string>

#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/minigames/CMiniGameOverlaySet.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud_call_log.h"
#include "tests/game/minigame_game_test.h"
#include "tests/game/string_table_package.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

// Each char becomes one UTF-16 unit, so this is right for ASCII text only.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct MiniGameOverlaySetTexts : MiniGameTest {
  void SetUp() override {
    MiniGameTest::SetUp();
    HudCallLog::install();
    resident = bkNew(0x100D) CGameMode_ResidentData();
    resident->m_pxOverlayManager = overlays = g_hudHooks.create();
    g_globalData.m_pxResidentData = resident;
    tools::StringTableSpec french, bare;
    french.entries.push_back({"PERCENT", {}, u16(" %"), {}, {}, 0, {}});
    // This table exists but has no PERCENT entry, a different case from a value text with no table
    // at all.
    bare.entries.push_back({"OTHER", {}, u16("x"), {}, {}, 0, {}});
    package = gPackStringTables({{"french", french}, {"plain", bare}});
    ASSERT_NE(package, nullptr);
    tables[0] = gStringTableResource(package, "french");
    tables[1] = gStringTableResource(package, "plain");
    set = attach(static_cast<CMiniGameOverlaySet*>(NodeFactory_CMiniGameOverlaySet()), "Overlay Set");
    p = fMiniGameOverlaySetSettings(classFor(set, FENTCLASS_MINIGAMEOVERLAYSET));
    for (int i = 0; i < 3; ++i) {
      values[i] = attach(bkNew(0x100D) CFWorldNodeStringOverlay(), ("Value" + std::to_string(i)).c_str());
      values[i]->InitialiseProperties();
      p->rowValues[i].node = values[i];
    }
    prompt = plain("Prompt");
    p->delayedItem.node = prompt;
    // Half a second is 30 steps of kFrame, the count the delay test is built on.
    p->delay = 0.5f;
  }
  void TearDown() override {
    // The value nodes outlive this loop, so they let go of their tables before the tables are
    // deleted below.
    for (CFWorldNodeStringOverlay* v : values) v->stringTable = nullptr;
    for (CFStringTableResource* t : tables) {
      // The table is deleted by hand and the pointer cleared before Release, so the resource is
      // never left pointing at a deleted table. The package is closed only after both resources
      // have gone.
      bDeleteStringTable(t->table);
      t->table = nullptr;
      t->Release();
    }
    bClosePackage(package, 1);
    // The global pointer is cleared before the resident data is released, and the overlay manager
    // is detached from it before the hooks destroy the manager.
    g_globalData.m_pxResidentData = nullptr;
    resident->m_pxOverlayManager = nullptr;
    g_hudHooks.destroy(overlays);
    resident->Release();
    HudCallLog::uninstall();
    MiniGameTest::TearDown();
  }
  // A null buffer reads as an empty string, which lets the hidden case compare with "" whether or
  // not a buffer exists. Each unit is narrowed to a char, enough for the ASCII results expected
  // here.
  static std::string textOf(const CFWorldNodeStringOverlay* v) {
    std::string out;
    for (const unsigned short* c = v->textBuffer; c && *c; ++c) out += char(*c);
    return out;
  }
  static bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; }

  CGameMode_ResidentData* resident = nullptr;
  COverlayManager* overlays = nullptr;
  _TBPackageIndex* package = nullptr;
  CFStringTableResource* tables[2] = {};
  CMiniGameOverlaySet* set = nullptr;
  TECMiniGameOverlaySetParameters* p = nullptr;
  CFWorldNodeStringOverlay* values[3] = {};
  CFWorldNode* prompt = nullptr;
};
}  // namespace

TEST_F(MiniGameOverlaySetTexts, ValuesShowPlainOrInTheirTablesPercentFormat) {
  struct Case {
    const char* what;
    int tableIndex;  // -1: the value text has no table
    int value, percent;
    const char* text;  // null: the value hidden
  };
  for (const Case c : {Case{"a plain number", 0, 42, 0, "42"},
                       Case{"a percentage in a table with its format", 0, 75, 1, "75 %"},
                       Case{"a percentage in a table without one", 1, 30, 1, "30%"},
                       Case{"a percentage with no table", -1, 100, 1, "100%"},
                       Case{"no value", 0, -1, 1, nullptr}}) {
    SCOPED_TRACE(c.what);
    // Showing the screen again for each case makes the next AddResultsItem fill the first row,
    // which is why values[0] can be checked every time.
    set->ShowItemsForScreen(MINIGAMESCREEN_RESULTS);
    values[0]->stringTable = c.tableIndex < 0 ? nullptr : tables[c.tableIndex];
    // The text of the case before is cleared; otherwise the "100%" of the fourth case could still
    // be in the buffer when the last one expects none.
    values[0]->SetString(static_cast<const unsigned short*>(nullptr));
    // The item is accepted even for -1: only its value is hidden, and the percent flag of 1 does
    // not change that.
    ASSERT_TRUE(set->AddResultsItem(0x1234u, c.value, c.percent));
    EXPECT_EQ(shown(values[0]), c.text != nullptr);
    EXPECT_EQ(textOf(values[0]), c.text ? c.text : "");
  }
}

TEST_F(MiniGameOverlaySetTexts, TheDelayedItemTakesTheSubtitlesPlaceAtOnce) {
  set->ShowItemsForScreen(MINIGAMESCREEN_RESULTS);
  // The clock is moved by hand because CountPromptDelay takes no time step. After 29 frames about
  // 0.483 s have passed, just short of the 0.5 s delay.
  for (int i = 0; i < 29; ++i) {
    CFSystem::timeRunningSeconds += kFrame;
    set->CountPromptDelay();
  }
  EXPECT_FALSE(shown(prompt));
  EXPECT_EQ(HudCallLog::hidden[26], 0);
  CFSystem::timeRunningSeconds += kFrame;
  set->CountPromptDelay();
  EXPECT_TRUE(shown(prompt));
  EXPECT_EQ(HudCallLog::hidden[26], 1);
  EXPECT_EQ(HudCallLog::hiddenAtOnce[26], 1);
  // A screen change hides it again and starts the delay over.
  HudCallLog::hidden[26] = 0;
  set->ShowItemsForScreen(MINIGAMESCREEN_INTRO);
  EXPECT_FALSE(shown(prompt));
  // This is the 31st frame, about 0.517 s after the first screen was shown. A delay still running
  // from then would bring the prompt back here.
  CFSystem::timeRunningSeconds += kFrame;
  set->CountPromptDelay();
  EXPECT_FALSE(shown(prompt));
  EXPECT_EQ(HudCallLog::hidden[26], 0);
}
