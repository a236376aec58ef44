// The bonus-items and game-status pages: rows laid out top-down skipping a
// group's missing items, locked bonuses drawn with the lock and not
// switched, the page buttons wrapping between groups 10 and 0 and storing
// the switches left, group 2's three-place character ring, the standard
// icons by group, and the status page's level name and totals.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "framework/CFResourceClient.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameProgress.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "game/hud/frontend/CPropFrontEndMenuBubble.h"
#include "game/hud/pausemenu/CPauseMenuProgressScreens.h"
#include "game/hud/pausemenu/CPauseMenuScreen_BonusItems.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "tests/game/hud/pause_mode_fixture.h"
#include "tests/game/string_table_package.h"
#include "tools/stringtable_writer.h"

namespace {

using Bonus = CPauseMenuScreen_BonusItems;

// Stands in for the menu's sound context and counts only the move sound, so a test can tell a
// switch that happened from one that was refused. Other sounds fall through uncounted.
struct MoveSounds : CFSoundContext {
  MoveSounds() : CFSoundContext("test sounds") {}
  int PlaySound(unsigned int nameCrc, int, unsigned int) override {
    // The comparison yields 0 or 1, so a sound of another name adds nothing.
    moves += nameCrc == bkStringCRC("s_move.wav", 0);
    return 0;
  }
  int moves = 0;
};

// Gives each test fresh progress, a counting sound context and a resident string table whose texts
// carry their group number, so a wrong lookup shows in the text. Tests build their page through
// open() or buildPage() and read the results back from the overlay nodes.
struct PauseBonusTest : PauseModeTest {
  void SetUp() override {
    PauseModeTest::SetUp();
    progress->InitGameProgress();
    menu->soundContext = &sounds;
    // Comes last because its assertions return only from loadTable itself. A fatal failure there
    // still keeps the test body from running, while TearDown does run.
    loadTable();
  }
  void TearDown() override {
    // The menu closes first, while the sounds and the strings it may use are still in place; only
    // then are the shared pointers cleared.
    LogOf([&] { menu->Deactivate(0); });
    menu->soundContext = nullptr;
    g_globalData.m_pxOverlayManager = nullptr;
    g_globalData.m_pxResidentStringTable = nullptr;
    // Null when the package could not be built, in which case there is nothing to undo. Otherwise
    // the string table goes before the package it was loaded from, and the resource's pointer is
    // cleared before the resource is released.
    if (table) {
      bDeleteStringTable(table->table);
      table->table = nullptr;
      table->Release();
      bClosePackage(package, 1);
    }
    PauseModeTest::TearDown();
  }
  // Packs the strings in memory and loads them back as the resident table. Entry names count from
  // 1 and groups from 0, so group 4 reads LEVEL_5, whose text is "level 4", and
  // MENU_BONUS_CHARACTER1 holds "CHARACTER 0".
  void loadTable() {
    tools::StringTableSpec strings;
    auto add = [&](const std::string& name, const std::string& text) {
      // Widens the text byte by byte, which holds for the plain ASCII used here.
      strings.entries.push_back({name, {}, std::u16string(text.begin(), text.end()), {}, {}, 0, {}});
    };
    add("LEVEL_1", "level 0");
    for (int g = 1; g <= 10; ++g) add("LEVEL_" + std::to_string(g + 1), "level " + std::to_string(g));
    add("MENU_BONUS_NORMAL", "normal");
    for (const char* row : {"CHARACTER", "EFFECT", "SKIN"})
      for (int g = 0; g <= 10; ++g)
        add("MENU_BONUS_" + std::string(row) + std::to_string(g + 1), std::string(row) + " " + std::to_string(g));
    package = gPackStringTables({{"resident", strings}});
    ASSERT_NE(package, nullptr);
    table = new ("test", 0, 0x1001) CFStringTableResource(0u, "resident");
    // Looks the table up by the CRC of the name it was packed under; the two spellings of
    // "resident" must stay the same.
    table->table = bLoadStringTableByCRC(package, bkStringCRC("resident", 0));
    ASSERT_NE(table->table, nullptr);
    g_globalData.m_pxResidentStringTable = table;
  }
  template <class T>
  T* add(CFWorldSector* sector, const char* name) {
    // The node is named by the CRC of its lower-cased name and attached to the sector. Callers
    // balance the menu's search tree once their last node is in.
    T* node = bkNew(0x100D) T();
    node->InitialiseProperties();
    node->nameCrc = bkStringLwrCRC(name, 0);
    sector->AttachSiblingNode(node, nullptr);
    return node;
  }
  // A bare overlay for nodes of which only position, scale and flags matter: highlights, arrows
  // and the totals' set.
  struct Plain : CFWorldNodeOverlay {
    Plain() : CFWorldNodeOverlay(0) {}
  };
  // The page's sector: its list of the three labels, the icons, highlights, arrows and texts.
  void buildPage() {
    list = listPage("Bonus Item Menu", "Bonus Items Overlay Set", 3);
    // listPage has just added the page's sector at the end of the list, so the last one is the one
    // to fill.
    CFWorldSector* sector = sectors.back();
    static constexpr const char* kRows[3][4] = {
        {"Bonus Item Character String", "Character Standard Texture", "Character Bonus Texture",
         "Character Highlight Texture"},
        {"Bonus Item Effect String", "Effect Standard Texture", "Effect Bonus Texture", "Effect Highlight Texture"},
        {"Bonus Item Vehicle String", "Skin Standard Texture", "Skin Bonus Texture", "Skin Highlight Texture"},
    };
    // Column 0 of the name table becomes the label, columns 1 and 2 the texture icons 0 and 1, and
    // column 3 the highlight in icons[2]. The highlight is a Plain, so it must not be cast to a
    // texture overlay.
    for (int r = 0; r < 3; ++r) {
      rows[r].label = add<CFWorldNodeStringOverlay>(sector, kRows[r][0]);
      for (int k = 1; k < 3; ++k) rows[r].icons[k - 1] = add<CFWorldNodeTextureOverlay>(sector, kRows[r][k]);
      rows[r].icons[2] = add<Plain>(sector, kRows[r][3]);
    }
    extra = add<CFWorldNodeTextureOverlay>(sector, "Character Extra Texture");
    arrows[0] = add<Plain>(sector, "Arrow Left Texture");
    arrows[1] = add<Plain>(sector, "Arrow Right Texture");
    description = add<CFWorldNodeStringOverlay>(sector, "Bonus Description String");
    levelName = add<CFWorldNodeStringOverlay>(sector, "Bonus Item Level String");
    menu->BalanceBinarySearchTree();
  }
  // Builds a new set of nodes on every call, opens the page with the recording callback and then
  // moves it to the group. A test that opens twice must close the menu and drop the old sectors in
  // between. Returns null when no page opened.
  Bonus* open(int group) {
    buildPage();
    LogOf([&] { g_pauseMenuHooks.openWithCallback(menu, PAUSEMENU_BONUSITEMS, record, this); });
    auto* page = static_cast<Bonus*>(menu->m_pxCurrentScreen);
    if (page) LogOf([&] { page->SetLevel(group); });
    return page;
  }
  // The cast is unchecked, so this may be used only while the bonus page is the current screen.
  Bonus* page() const { return static_cast<Bonus*>(menu->m_pxCurrentScreen); }
  // Pushes the pad right for one update of the page. Edge 2 acts as a fresh press and edge 1 as a
  // held one; the other channels are cleared first so nothing else acts in that update.
  void right(int edge = 2) {
    pressOnly({});
    channels[PAUSECHANNEL_PADX].edge = edge;
    channels[PAUSECHANNEL_PADX].value = 1;
    LogOf([&] { page()->Update(); });
  }
  // Goes through the menu's own input rather than the page's Update, as the page and back buttons
  // are handled on that way.
  void input(int channel) {
    pressOnly({channel});
    LogOf([&] { menu->Input(0); });
  }
  static std::pair<float, float> at(const CFWorldNodeOverlay* o) {
    return {o->properties[FOVERLAY_X].value, o->properties[FOVERLAY_Y].value};
  }
  // Both flags are needed: a node shown but disabled counts as hidden here.
  static bool shown(const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) && (n->nodeFlags & FNODE_ENABLED); }
  // The record at index NOOF_MAJORLEVELS is the working copy that presses change. A group's own
  // record takes the switches over when the page leaves that group.
  TBONUSSELECTION& working() { return progress->m_axBonusSelection[NOOF_MAJORLEVELS]; }

  struct Row {
    CFWorldNodeStringOverlay* label;
    CFWorldNodeOverlay* icons[3];  // standard, bonus, highlight
  } rows[3] = {};
  CPauseOverlayMenu* list = nullptr;
  CFWorldNodeOverlay* extra = nullptr;
  CFWorldNodeOverlay* arrows[2] = {};
  CFWorldNodeStringOverlay* description = nullptr;
  CFWorldNodeStringOverlay* levelName = nullptr;
  // The menu holds a pointer to this member, which is why TearDown takes it away again.
  MoveSounds sounds;
  _TBPackageIndex* package = nullptr;
  CFStringTableResource* table = nullptr;
};

// Rows go top-down into the display slots, a group's missing items left out (hidden and disabled); each shown
// row's label and icons stand at its slot's positions, its highlight on the standard icon.
TEST_F(PauseBonusTest, RowsFillTheSlotsTopDownSkippingMissingItems) {
  struct Case {
    int group;
    int slot[3];  // character, effect, vehicle; -1 hidden
  };
  // Group 8 has no effect, so its vehicle moves up into slot 1 and stands at y 8 instead of -64.
  // Group 10 has only the vehicle, which takes slot 0.
  const Case cases[] = {{0, {0, 1, 2}}, {1, {0, 1, -1}}, {3, {0, -1, -1}}, {8, {0, -1, 1}}, {10, {-1, -1, 0}}};
  // The three position tables are indexed by slot, not by row. The lowest slot's label stands at x
  // -64, the other two at -68.
  const float kLabel[3][2] = {{-68, 80}, {-68, 8}, {-64, -64}};
  const float kStandard[3][2] = {{-16, 80}, {-16, 8}, {-16, -64}};
  const float kBonus[3][2] = {{80, 80}, {80, 8}, {80, -64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    Bonus* p = open(c.group);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_eLevel, c.group);
    for (int r = 0; r < 3; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(p->m_anRowSlot[r], c.slot[r]);
      EXPECT_EQ(shown(rows[r].label), c.slot[r] >= 0);
      EXPECT_EQ(shown(rows[r].icons[1]), c.slot[r] >= 0);
      EXPECT_EQ((list->members[r]->nodeFlags & FNODE_ENABLED) != 0, c.slot[r] >= 0);
      // A hidden row has no slot, so there is no position to compare.
      if (c.slot[r] < 0) continue;
      const int s = c.slot[r];
      EXPECT_EQ(at(rows[r].label), std::make_pair(kLabel[s][0], kLabel[s][1]));
      EXPECT_EQ(at(rows[r].icons[0]), std::make_pair(kStandard[s][0], kStandard[s][1]));
      EXPECT_EQ(at(rows[r].icons[1]), std::make_pair(kBonus[s][0], kBonus[s][1]));
      EXPECT_EQ(at(rows[r].icons[2]), at(rows[r].icons[0])) << "the highlight on the standard icon";
    }
    // The selection counts rows, not slots: for group 10 it is 2, although the vehicle stands in
    // slot 0.
    EXPECT_EQ(list->m_nSelectedIndex, c.slot[0] >= 0 ? 0 : 2) << "the first shown row is current";
    EXPECT_EQ(narrow(levelName->textBuffer), "level " + std::to_string(c.group));
    LogOf([&] { menu->Deactivate(0); });
    // The old sectors go before the next open(), so that the next page is made of its own nodes
    // alone.
    for (CFWorldSector* s : sectors) s->Release();
    sectors.clear();
    g_globalData.m_unFrameCounter += 10;
  }
}

TEST_F(PauseBonusTest, StandardCharacterIconsGoByGroup) {
  // The run 23, 24, 25 starts over at group 8, so this is not the group modulo 3: that would give
  // group 8 icon 25, not 23.
  const int expected[11] = {23, 24, 25, 23, 24, 25, 23, 24, 23, 24, 25};
  for (int g = 0; g < 11; ++g) EXPECT_EQ(Bonus::StandardCharacterIcon(g), expected[g]) << g;
  // A group past the last one falls back to the first icon.
  EXPECT_EQ(Bonus::StandardCharacterIcon(11), 23);
  Bonus* p = open(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_anStandardIcon[0], 24);
  EXPECT_EQ(p->m_anStandardIcon[1], Bonus::kStandardEffectIcon);
  EXPECT_EQ(p->m_anStandardIcon[2], Bonus::kStandardVehicleIcon);
}

// A locked bonus draws the lock and its switch stays, silently; unlocked, a press switches it once (holding does
// nothing more) and the highlight goes to the bonus icon. A saved icon beyond the 29 draws the lock.
TEST_F(PauseBonusTest, ALockedBonusShowsTheLockAndDoesNotSwitch) {
  Bonus* p = open(0);
  ASSERT_NE(p, nullptr);
  // Fresh progress has no bonus bit set, so all three rows start locked.
  for (int r = 0; r < 3; ++r) EXPECT_EQ(p->m_anBonusIcon[r], Bonus::kLockIcon) << r;
  right();
  EXPECT_EQ(working().anChoice[0], 0);
  EXPECT_EQ(sounds.moves, 0);

  progress->m_xBonusBits.Set(1);
  // Setting the group again makes the page work its icons out from the changed bits.
  LogOf([&] { p->SetLevel(0); });
  EXPECT_EQ(p->m_anBonusIcon[0], 0) << "the record's own icon once unlocked";
  right();
  // Three held updates after the one press: if holding switched too, four switches would bring the
  // choice back to 0 and the next check would fail.
  for (int i = 0; i < 3; ++i) right(1);
  EXPECT_EQ(working().anChoice[0], 1);
  EXPECT_EQ(sounds.moves, 1);
  EXPECT_EQ(at(rows[0].icons[2]), std::make_pair(80.0f, 80.0f));
  EXPECT_EQ(narrow(description->textBuffer), "CHARACTER 0");

  // The valid icons run from 0 to 28. 57 lies above them and the -3 below lies under them, so both
  // ends of the range are tried.
  progress->m_axBonusSelection[0].anIcon[0] = 57;
  LogOf([&] { p->SetLevel(0); });
  EXPECT_EQ(p->m_anBonusIcon[0], Bonus::kLockIcon);
  EXPECT_EQ(Bonus::ShownBonusIcon(progress->m_axBonusSelection[0], 0), Bonus::kLockIcon);
  progress->m_axBonusSelection[0].anIcon[0] = -3;
  EXPECT_EQ(Bonus::ShownBonusIcon(progress->m_axBonusSelection[0], 0), Bonus::kLockIcon);
}

// In the front end each icon draws the front end's bonus icon texture of its number: the group's standard
// icons, an unlocked bonus its own, a locked one the lock; group 2's extra character too.
TEST_F(PauseBonusTest, TheIconsDrawTheFrontEndsBonusIconTextures) {
  auto* fe = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  CFTextureResource* const* icons = fe->m_apxBonusIconTextures;
  // Each icon gets a texture object of its own, so comparing pointers is enough to tell which
  // number was drawn.
  for (int i = 0; i < CGameMode_FullFrontEnd::kBonusIcons; ++i)
    fe->m_apxBonusIconTextures[i] = new ("test", 0, 0x1001) CFTextureResource(0u, 0x100u + unsigned(i));
  progress->m_xBonusBits.Set(1);  // group 0's bonus character
  progress->m_xBonusBits.Set(18);  // group 2's extra character
  Bonus* p = open(0);
  ASSERT_NE(p, nullptr);
  // Valid for the standard, bonus and extra icons only, as the highlight is not a texture overlay.
  auto texture = [](const CFWorldNodeOverlay* o) {
    return static_cast<const CFWorldNodeTextureOverlay*>(o)->textureClient;
  };
  EXPECT_EQ(texture(rows[0].icons[0]), icons[23]);
  EXPECT_EQ(texture(rows[0].icons[1]), icons[0]);
  EXPECT_EQ(texture(rows[1].icons[0]), icons[Bonus::kStandardEffectIcon]);
  EXPECT_EQ(texture(rows[1].icons[1]), icons[Bonus::kLockIcon]);
  EXPECT_EQ(texture(rows[2].icons[0]), icons[Bonus::kStandardVehicleIcon]);
  EXPECT_EQ(texture(rows[2].icons[1]), icons[Bonus::kLockIcon]);
  LogOf([&] { p->SetLevel(2); });
  EXPECT_EQ(texture(rows[0].icons[0]), icons[25]);
  // Only the extra character of group 2 is unlocked; its bonus character hangs on bit 7, which is
  // not set, and so shows the lock.
  EXPECT_EQ(texture(rows[0].icons[1]), icons[Bonus::kLockIcon]);
  EXPECT_EQ(texture(extra), icons[9]);

  // The overlays' references go back before the front end releases its icons.
  auto drop = [](CFWorldNodeOverlay* o) {
    static_cast<CFWorldNodeTextureOverlay*>(o)->SetTexture(static_cast<CFTextureResource*>(nullptr));
  };
  for (const Row& r : rows)
    for (int k = 0; k < 2; ++k) drop(r.icons[k]);
  drop(extra);
  LogOf([&] { menu->Deactivate(0); });
  // The front end goes last, after the overlays have let go of its textures and the menu is
  // closed.
  LogOf([&] { fe->Release(); });
}

// Next from group 10 shows group 0 and previous from 0 shows 10, each storing the working copy's switches
// into the group left; back stores them too and reports 1 after the 0 of the opening.
TEST_F(PauseBonusTest, PagingWrapsAndStoresTheSwitchesLeft) {
  progress->m_xBonusBits.Set(19);  // group 10's vehicle
  Bonus* p = open(10);
  ASSERT_NE(p, nullptr);
  // The vehicle is group 10's only row and therefore already selected, so the press lands on
  // choice 2 without moving down first.
  right();
  EXPECT_EQ(working().anChoice[2], 1);
  EXPECT_EQ(progress->m_axBonusSelection[10].anChoice[2], 0) << "not stored before it leaves";
  input(PAUSECHANNEL_NEXT);
  EXPECT_EQ(p->m_eLevel, 0);
  EXPECT_EQ(progress->m_axBonusSelection[10].anChoice[2], 1);
  EXPECT_FLOAT_EQ(arrows[1]->properties[FOVERLAY_XSCALE].value, 1.3f);
  EXPECT_EQ(p->m_boArrowActive, 1);
  input(PAUSECHANNEL_PREVIOUS);
  EXPECT_EQ(p->m_eLevel, 10);
  // The working copy has been filled again from group 10's record, where paging away had stored
  // the 1.
  EXPECT_EQ(working().anChoice[2], 1);
  // Pressing right a second time turns the switch back to 0, so the stored value must change from
  // 1 to 0 for the check after leaving to pass.
  right();
  input(PAUSECHANNEL_BACK);
  EXPECT_EQ(progress->m_axBonusSelection[10].anChoice[2], 0);
  EXPECT_EQ(menu->m_boActive, 0);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].name, "Bonus Items");
  EXPECT_EQ(reports[0].data, std::vector<int32_t>{0});
  EXPECT_EQ(reports[1].data, std::vector<int32_t>{1});
}

// Group 2's character moves round standard, extra, bonus, passing a locked place; with both locked it stays.
TEST_F(PauseBonusTest, GroupTwosRingSkipsLockedPlaces) {
  struct Case {
    bool bonus, extra;
    int choice, extraChoice, highlightX;
  };
  // The highlight's x tells the place: -32 standard, 56 extra, 140 bonus. With only the bonus
  // unlocked, one press passes the locked extra and lands on 140; with both unlocked it stops at
  // the extra, setting choice 3 and leaving choice 0 at 0.
  const Case cases[] = {{true, false, 1, 0, 140}, {false, true, 0, 1, 56}, {true, true, 0, 1, 56}, {false, false, 0, 0, -32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlightX);
    // Clears the bits and choices left by the previous case, which would otherwise unlock places
    // in this one.
    progress->InitGameProgress();
    if (c.bonus) progress->m_xBonusBits.Set(7);
    if (c.extra) progress->m_xBonusBits.Set(18);
    sounds.moves = 0;
    Bonus* p = open(2);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(shown(extra));
    // With three icons in the row, the standard and bonus icons move outwards from their usual x
    // of -16 and 80 to make room for the extra one.
    EXPECT_EQ(at(extra), std::make_pair(56.0f, 80.0f));
    EXPECT_EQ(at(rows[0].icons[0]), std::make_pair(-32.0f, 80.0f));
    EXPECT_EQ(at(rows[0].icons[1]), std::make_pair(140.0f, 80.0f));
    EXPECT_EQ(p->m_nExtraIcon, c.extra ? 9 : Bonus::kLockIcon);
    right();
    EXPECT_EQ(working().anChoice[0], c.choice);
    EXPECT_EQ(working().anChoice[3], c.extraChoice);
    EXPECT_EQ(at(rows[0].icons[2]).first, float(c.highlightX));
    EXPECT_EQ(sounds.moves, c.bonus || c.extra ? 1 : 0);
    LogOf([&] { menu->Deactivate(0); });
    for (CFWorldSector* s : sectors) s->Release();
    sectors.clear();
    g_globalData.m_unFrameCounter += 10;
  }
}

TEST_F(PauseBonusTest, AGroupOutsideTheElevenOpensNothing) {
  Bonus* p = open(3);
  ASSERT_NE(p, nullptr);
  // The first values past either end, and one far outside.
  for (int bad : {11, -1, 1000}) {
    // Starts at -1 so that the 0 checked below can only come from the call.
    int result = -1;
    const std::string log = LogOf([&] { result = p->SetLevel(bad); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(log.find("level group " + std::to_string(bad) + " is none of 0 to 10"), std::string::npos) << log;
    EXPECT_EQ(p->m_eLevel, 3) << "the group shown stays";
  }
}

// With saving enabled the status page names the saved story's group ("LEVEL_1" + group) and shows the totals'
// HUD (79, 80, 78); back leaves with the select sound and reports 1.
TEST_F(PauseBonusTest, TheStatusPageShowsTheSavedGroupAndTheTotals) {
  CFWorldSector* sector = bkNew(0x100D) CFWorldSector("Game Status Menu", nullptr, menu);
  sectors.push_back(sector);
  // Adding a sector may move the vector's storage, so the menu's table pointer and count are set
  // again after every addition.
  menu->sectorTable = sectors.data();
  menu->sectorCount = int32_t(sectors.size());
  auto* level = add<CFWorldNodeStringOverlay>(sector, "Game Status Level");
  auto* zSet = add<Plain>(sector, "Total Z Set");
  // Hidden and disabled beforehand, so that finding it shown later proves the page switched it on.
  zSet->ShowNode(0);
  zSet->EnableNode(0);
  // The set's label names its entry; its number text names none and is left to the variable.
  auto* zLabel = add<CFWorldNodeStringOverlay>(sector, "Total Z Label");
  zLabel->ReattachNode(zSet, nullptr);
  // The index counts on from the named entry: LEVEL_1 plus 2 is LEVEL_3, whose text is "level 2".
  zLabel->stringId = bkStringCRC("LEVEL_1", 0);
  zLabel->stringIndex = 2;
  auto* zNumber = add<CFWorldNodeStringOverlay>(sector, "Total Z Number");
  zNumber->ReattachNode(zSet, nullptr);
  // Lives on the stack of this test, so the texts must give up their references to it before the
  // test ends.
  CFResource font(0u, bkStringCRC("fennfont", 0), FRESCLIENT_FONT);
  g_globalData.m_pxFontResource = &font;
  menu->BalanceBinarySearchTree();
  std::vector<COverlayVariableSet*> totals;
  // 73 is none of the page's totals and serves as the counterexample: it must still be hidden
  // after the page has opened.
  for (int v : {78, 79, 80, 73})
    totals.push_back(overlay([&](TECVariableOverlaySetParameters& p) { p.variable = v; }));
  g_globalData.m_pxOverlayManager = manager;
  // None may be showing yet, or the checks after the opening would prove nothing.
  for (COverlayVariableSet* o : totals) ASSERT_FALSE(fOverlayStateShowing(HudTest::record(o)->m_eState));

  g_globalData.m_unGameFlags |= GAMEFLAG_SAVESLOTINUSE;
  progress->m_eSavedLevelReference = 21;  // group 4
  ASSERT_EQ(LogOf([&] { g_pauseMenuHooks.openWithCallback(menu, PAUSEMENU_GAMESTATUS, record, this); }).find("ERROR"),
            std::string::npos);
  ASSERT_NE(menu->m_pxCurrentScreen, nullptr);
  EXPECT_EQ(narrow(level->textBuffer), "level 4");
  EXPECT_TRUE(shown(zSet));
  EXPECT_EQ(narrow(zLabel->textBuffer), "level 2");
  EXPECT_EQ(zLabel->font, &font) << "in the resident font";
  EXPECT_EQ(zNumber->font, &font);
  EXPECT_EQ(narrow(zNumber->textBuffer), "");
  // Done by hand while the local font still exists; the nodes outlive it and must not keep a
  // pointer to it.
  for (CFWorldNodeStringOverlay* text : {zLabel, zNumber}) {
    text->font->Release();
    text->font = nullptr;
  }
  g_globalData.m_pxFontResource = nullptr;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(fOverlayStateShowing(HudTest::record(totals[i])->m_eState)) << i;
  EXPECT_FALSE(fOverlayStateShowing(HudTest::record(totals[3])->m_eState));
  EXPECT_EQ(CPauseMenuScreen_GameStatus::SavedLevelGroup(), 4);
  progress->m_eSavedLevelReference = 0;
  EXPECT_EQ(CPauseMenuScreen_GameStatus::SavedLevelGroup(), MAJORLEVEL_NONE) << "no level and no continue world";

  pressOnly({});
  // With nothing pressed the page returns its own number, which means it stays open.
  EXPECT_EQ(menu->m_pxCurrentScreen->Update(), PAUSEMENU_GAMESTATUS);
  pressOnly({PAUSECHANNEL_BACK});
  LogOf([&] { menu->m_pxCurrentScreen->Update(); });
  EXPECT_EQ(menu->m_boActive, 0);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].name, "Game Status");
  EXPECT_EQ(reports[1].data, std::vector<int32_t>{1});
}

// The front end's bonus bubble opens page 20 on its argument's group, the status bubble page 23; a bubble whose
// group is none of the eleven leaves the menu closed.
TEST_F(PauseBonusTest, TheFrontEndsBubblesOpenTheirPages) {
  auto* bubble = static_cast<CPropFrontEndMenuBubble*>(NodeFactory_CPropFrontEndMenuBubble());
  TECPropFrontEndMenuBubbleParameters parameters{};
  // The bubble only borrows these local parameters, so the pointer is cleared again before the
  // bubble is deleted.
  bubble->m_pxParameters = &parameters;
  buildPage();
  parameters.m_iAction = FEBUBBLE_BONUSITEMS;
  parameters.m_iBonusLevel = 7;
  LogOf([&] { bubble->PerformAction(); });
  // Must hold before page() is used, since its cast does not check which screen is current.
  ASSERT_EQ(menu->m_eCurrentPage, PAUSEMENU_BONUSITEMS);
  ASSERT_NE(page(), nullptr);
  EXPECT_EQ(page()->m_eLevel, 7);
  LogOf([&] { menu->Deactivate(0); });

  g_globalData.m_unFrameCounter += 10;
  parameters.m_iBonusLevel = 12;
  const std::string log = LogOf([&] { bubble->PerformAction(); });
  EXPECT_NE(log.find("level group 12 is none of 0 to 10"), std::string::npos) << log;
  // The page refuses group 12, and the opening is taken back altogether rather than leaving the
  // page on some other group.
  EXPECT_EQ(menu->m_boActive, 0);
  EXPECT_EQ(menu->m_pxCurrentScreen, nullptr);

  CFWorldSector* status = bkNew(0x100D) CFWorldSector("Game Status Menu", nullptr, menu);
  sectors.push_back(status);
  menu->sectorTable = sectors.data();
  menu->sectorCount = int32_t(sectors.size());
  g_globalData.m_unFrameCounter += 10;
  parameters.m_iAction = FEBUBBLE_GAMESTATUS;
  LogOf([&] { bubble->PerformAction(); });
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_GAMESTATUS);
  // Checks the real type of the screen, which the page number alone would not prove.
  EXPECT_NE(dynamic_cast<CPauseMenuScreen_GameStatus*>(menu->m_pxCurrentScreen), nullptr);
  LogOf([&] { menu->Deactivate(0); });
  bubble->m_pxParameters = nullptr;
  bubble->Delete();
}

}  // namespace
