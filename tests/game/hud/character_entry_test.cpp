// The code-entry page and its keyboard: the slot row's letters cycle through
// blank and the range, the word stops at the first blank, the grid takes at
// most seven letters and refuses cells past a short last row or moves while
// its cursor glides, the pad and stick map to one action a frame, back never
// submits, and confirm closes the page before the cheat check runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "game/core/CGameProgress.h"
#include "game/core/CStringCRC.h"
#include "game/hud/pausemenu/COverlayCharacterEntry.h"
#include "game/hud/pausemenu/CPauseMenuScreen_CharacterEntry.h"
#include "framework/CFStringTableResource.h"
#include "kernel/crc.h"
#include "kernel/package.h"
#include "kernel/stringtable.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "tests/game/hud/pause_mode_fixture.h"
#include "tests/game/string_table_package.h"
#include "tools/stringtable_writer.h"

namespace {

// Stands in for the menu's sound context and keeps the name CRC of each sound in the order played,
// so a test can count sounds without playing any.
struct RecordingSounds : CFSoundContext {
  RecordingSounds() : CFSoundContext("test sounds") {}
  int PlaySound(unsigned int nameCrc, int, unsigned int) override {
    played.push_back(nameCrc);
    return 0;
  }
  std::vector<unsigned> played;
};

// Builds the smallest menu the page can open in: one sector, a keyboard node under the name the
// page looks for, and eight slot texts. Tests either call PerformAction on the keyboard directly
// or go through open() and input(), which run the menu's own open and Input paths. Openings and
// closings reach the record callback and end up in reports. The slot row is the layout in force
// unless a test calls useGrid() or sets layout to 0.
struct CharacterEntryTest : PauseModeTest {
  void SetUp() override {
    PauseModeTest::SetUp();
    menu->soundContext = &sounds;
    CFWorldSector* sector = bkNew(0x100D) CFWorldSector("Character Entry Menu", nullptr, menu);
    // The menu gets a bare pointer into the vector. A push_back may move the storage, so the
    // pointer and the count are taken again after each one, as the message page test also does.
    sectors.push_back(sector);
    menu->sectorTable = sectors.data();
    menu->sectorCount = int32_t(sectors.size());
    keyboard = static_cast<COverlayCharacterEntry*>(NodeFactory_COverlayCharacterEntry());
    keyboard->nameCrc = bkStringLwrCRC("Character Entry Set", 0);
    // The name alone is not enough for the page: it also wants the keyboard's class on the node,
    // which the last test shows by taking the class away.
    keyboard->entityClass = fCreateEntityClass(&fCharacterEntryOverlaySetDescriptor);
    sector->AttachSiblingNode(keyboard, nullptr);
    // Has to follow the attach, so that the tree the name lookup uses includes the keyboard.
    menu->BalanceBinarySearchTree();
    // No fix-up pass runs here, so the slot texts are handed to the keyboard directly. They are
    // not attached to the sector and are kept in nodes instead.
    for (auto*& slot : keyboard->m_apxSlots) {
      slot = bkNew(0x100D) CFWorldNodeStringOverlay();
      slot->InitialiseProperties();
      nodes.push_back(slot);
    }
    // A blank slot holds a space, not a zero.
    for (char& letter : keyboard->m_acSlotLetters) letter = ' ';
  }
  // The menu is deactivated while its sound context is still in place. The pointer is then dropped
  // because sounds is a member of this fixture. The progress global is cleared here too, since a
  // failed ASSERT leaves a test before its own clean-up lines.
  void TearDown() override {
    LogOf([&] { menu->Deactivate(0); });
    menu->soundContext = nullptr;
    g_globalData.m_pxGameProgress = nullptr;
    PauseModeTest::TearDown();
  }
  // Sets the grid's shape without a fix-up. The row count rounds up: 10 letters in 4 columns give
  // (10 + 3) / 4 = 3 rows. The column count must be above zero.
  void useGrid(int columns, int count) {
    keyboard->Settings()->layout = 0;
    keyboard->m_nColumns = columns;
    keyboard->m_nCharacterCount = count;
    keyboard->m_nRows = (count + columns - 1) / columns;
  }
  int open() {
    int opened = 0;
    LogOf([&] { opened = g_pauseMenuHooks.openWithCallback(menu, PAUSEMENU_CHARACTERENTRY, record, this); });
    return opened;
  }
  // Runs one Input frame with the given channels pressed, all with the same value, then releases
  // them so that the next call is a new press. The value is written after pressOnly, so it is the
  // one that Input reads.
  void input(std::initializer_list<int> pressed, int value = 0) {
    pressOnly(pressed);
    for (int c : pressed) channels[c].value = value;
    LogOf([&] { menu->Input(0); });
    pressOnly({});
  }
  // Counts the move sounds since the fixture was made, so a test in mid-run compares against an
  // earlier count.
  int moves() const {
    int n = 0;
    for (unsigned s : sounds.played) n += s == bkStringCRC("s_move.wav", 0);
    return n;
  }
  COverlayCharacterEntry* keyboard = nullptr;
  RecordingSounds sounds;
};

TEST_F(CharacterEntryTest, SlotLettersCycleThroughBlankAndTheRange) {
  struct Case {
    char from;
    int up;
    char to;
  };
  // The cycle has 27 places, blank and A to Z: up from Z gives blank, and down from blank gives Z.
  const Case cases[] = {{' ', 1, 'A'}, {' ', 0, 'Z'}, {'Z', 1, ' '}, {'A', 0, ' '}, {'C', 0, 'B'}, {'C', 1, 'D'}};
  for (const Case& c : cases) {
    keyboard->m_acSlotLetters[3] = c.from;
    keyboard->m_nCursorIndex = 3;
    // The six arguments are up, down, left, right, take and drop, as the calls in these tests use
    // them.
    keyboard->PerformAction(c.up, !c.up, 0, 0, 0, 0);
    EXPECT_EQ(keyboard->m_acSlotLetters[3], c.to) << c.from << (c.up ? " up" : " down");
  }
  // Unlike the letters, the cursor does not wrap: it stays at 7 going right and at 0 going left.
  keyboard->m_nCursorIndex = 7;
  keyboard->PerformAction(0, 0, 0, 1, 0, 0);
  EXPECT_EQ(keyboard->m_nCursorIndex, 7) << "no slot past the eighth";
  keyboard->m_nCursorIndex = 0;
  keyboard->PerformAction(0, 0, 1, 0, 0, 0);
  EXPECT_EQ(keyboard->m_nCursorIndex, 0);
}

TEST_F(CharacterEntryTest, TheSlotWordStopsAtTheFirstBlank) {
  // Each row is exactly eight characters. "AB CD   " gives "AB", since letters after a gap do not
  // count, and a row without a blank gives all eight letters.
  const char* rows[] = {"AB CD   ", "        ", "TOKENS  ", "ABCDEFGH"};
  const char* words[] = {"AB", "", "TOKENS", "ABCDEFGH"};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; i < 8; ++i) keyboard->m_acSlotLetters[i] = rows[r][i];
    EXPECT_STREQ(keyboard->Word(), words[r]) << rows[r];
  }
}

// Seven letters at most; back drops the last; a cell past a short last row, or any move while the cursor
// glides, is refused.
TEST_F(CharacterEntryTest, TheGridTakesSevenLettersAndRefusesCellsPastTheLastRow) {
  useGrid(4, 10);  // rows of 4, 4 and 2
  // The cursor stays on the first cell, so each take adds an A. The eighth is dropped and does not
  // replace the seventh.
  for (int i = 0; i < 8; ++i) keyboard->PerformAction(0, 0, 0, 0, 1, 0);
  EXPECT_STREQ(keyboard->Word(), "AAAAAAA");
  keyboard->PerformAction(0, 0, 0, 0, 0, 1);
  EXPECT_STREQ(keyboard->Word(), "AAAAAA");
  keyboard->Clear();
  EXPECT_STREQ(keyboard->Word(), "");
  // Row and column count from zero, so (2, 1) is cell 2 * 4 + 1 = 9, the letter J. The flag is
  // cleared first so that this move is accepted; the move then starts a glide, which is why the
  // next one is refused.
  keyboard->m_boGliding = 0;
  EXPECT_EQ(keyboard->SetSelection(2, 1), 1) << "the tenth letter";
  EXPECT_EQ(keyboard->SetSelection(1, 0), 0) << "moves while the cursor glides are ignored";
  // A quarter of a second is long enough to finish the glide in one Update. The frame time is
  // shared by the whole program, so it is set back at once.
  CFSystem::deltaTSeconds = 0.25f;
  LogOf([&] { keyboard->Update(); });
  CFSystem::deltaTSeconds = 1.0f / 60.0f;
  EXPECT_EQ(keyboard->m_boGliding, 0);
  // Cell 2 * 4 + 2 = 10 equals the letter count, so it is the first one refused. The next two
  // calls leave the grid by row and by column.
  EXPECT_EQ(keyboard->SetSelection(2, 2), 0) << "past the short last row";
  EXPECT_EQ(keyboard->SetSelection(3, 0), 0);
  EXPECT_EQ(keyboard->SetSelection(0, 4), 0);
  // Taking a letter shows that the refused moves left the cursor on cell 9.
  keyboard->PerformAction(0, 0, 0, 0, 1, 0);
  EXPECT_STREQ(keyboard->Word(), "J");
}

TEST_F(CharacterEntryTest, GridColumnsBelowOneCountAsOne) {
  TECCharacterEntryOverlaySetParameters* p = keyboard->Settings();
  p->layout = 0;
  // With one column the grid needs a row for each letter, so 26 rows also show that the default
  // range has 26 letters.
  for (int columns : {0, -3}) {
    p->columns = int8_t(columns);
    const std::string log = LogOf([&] { keyboard->PostLoadFixup(menu, fLastFixupPassNumber); });
    EXPECT_NE(log.find("grid columns: 1 used"), std::string::npos) << log;
    EXPECT_EQ(keyboard->m_nColumns, 1);
    EXPECT_EQ(keyboard->m_nRows, 26);
  }
  p->firstCharacter = 'A';
  // Both ends belong to the range, so an offset of 40 makes 41 letters, which the fix-up cuts to
  // 30.
  p->lastCharacter = 'A' + 40;
  p->columns = 8;
  LogOf([&] { keyboard->PostLoadFixup(menu, fLastFixupPassNumber); });
  EXPECT_EQ(keyboard->m_nCharacterCount, 30) << "a range of 41 shows 30";
}

// The pad and stick: one direction a frame with the move sound, also where nothing moves; an exact diagonal
// does nothing and is silent.
TEST_F(CharacterEntryTest, ThePadAndStickMapToOneActionAFrame) {
  ASSERT_EQ(open(), 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].name, "Character Entry");
  // The first value in a report tells an opening, 0, from a closing, 1.
  EXPECT_EQ(reports[0].data[0], 0);
  // The pad's y is up when positive, the opposite of the stick's. Up takes the first slot from
  // blank to A, and the stick then takes it back to blank.
  input({PAUSECHANNEL_PADY}, 1);
  EXPECT_EQ(keyboard->m_acSlotLetters[0], 'A');
  input({PAUSECHANNEL_STICKY}, 100);  // the stick's y is down when positive
  EXPECT_EQ(keyboard->m_acSlotLetters[0], ' ');
  keyboard->m_nCursorIndex = 7;
  const int before = moves();
  input({PAUSECHANNEL_PADX}, 1);
  EXPECT_EQ(keyboard->m_nCursorIndex, 7);
  EXPECT_EQ(moves(), before + 1) << "right on the last slot still sounds";
  // The two axes need different values, so input() does not fit here. Both are 60 in size, so
  // neither direction is the stronger one.
  pressOnly({PAUSECHANNEL_STICKX, PAUSECHANNEL_STICKY});
  channels[PAUSECHANNEL_STICKX].value = -60;
  channels[PAUSECHANNEL_STICKY].value = 60;
  LogOf([&] { menu->Input(0); });
  EXPECT_EQ(keyboard->m_nCursorIndex, 7) << "an exact diagonal does nothing";
  EXPECT_EQ(moves(), before + 1) << "and is silent";
  // A letter away from the cursor shows that clearing empties the whole row, not just the current
  // slot, besides taking the cursor from 7 to 0.
  keyboard->m_acSlotLetters[2] = 'Q';
  input({PAUSECHANNEL_CLEAR});
  EXPECT_EQ(keyboard->m_nCursorIndex, 0);
  EXPECT_EQ(keyboard->m_acSlotLetters[2], ' ');
}

// Back closes without a check; confirm reports, closes, then checks the word; the slots stay for the next
// opening.
TEST_F(CharacterEntryTest, BackLeavesAndConfirmClosesBeforeTheCheck) {
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  auto* progress = new ("test", 0, 0x1001) CGameProgress();
  progress->InitGameProgress();
  progress->InitLevelProgress();
  g_globalData.m_pxGameProgress = progress;
  // Only the six letters are copied. Slots 6 and 7 stay blank from SetUp and end the word.
  for (int i = 0; i < 6; ++i) keyboard->m_acSlotLetters[i] = "TOKENS"[i];

  ASSERT_EQ(open(), 1);
  input({PAUSECHANNEL_BACK});
  EXPECT_EQ(menu->m_boActive, 0);
  EXPECT_EQ(progress->m_nTokens, 0) << "back never checks the word";
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].data[0], 1);

  // Moves the frame counter on, so that the second opening falls in a later frame than the close.
  g_globalData.m_unFrameCounter += 10;
  ASSERT_EQ(open(), 1);
  EXPECT_EQ(keyboard->m_acSlotLetters[0], 'T') << "the slots are as they were left";
  input({PAUSECHANNEL_CHOOSE});
  EXPECT_GT(progress->m_nTokens, 0) << "the word was taken";
  EXPECT_EQ(reports.back().name, "Character Entry");
  EXPECT_EQ(reports.back().data[0], 1);
  EXPECT_EQ(menu->m_boActive, 0) << "closed before the check (its message needs the unlock text)";
  // The global is cleared before the delete, so the deactivation in TearDown does not meet a freed
  // object.
  g_globalData.m_pxGameProgress = nullptr;
  delete progress;
}

// The token code confirmed: the page closes, the Z count goes up (logged) and the menu reopens on the message
// page showing the code's unlock text, the costume text's entry as many places on as the code's bit.
TEST_F(CharacterEntryTest, AKnownWordShowsItsUnlockTextOnTheMessagePage) {
  CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  auto* progress = new ("test", 0, 0x1001) CGameProgress();
  progress->InitGameProgress();
  progress->InitLevelProgress();
  g_globalData.m_pxGameProgress = progress;
  tools::StringTableSpec strings;
  // Entry 0 carries the costume text's name and the others follow it in order, so bit 143 must
  // lead to the text "prize 143".
  for (int v = 0; v <= 143; ++v) {
    const std::string text = "prize " + std::to_string(v);
    strings.entries.push_back({v ? "PRIZE_" + std::to_string(v) : "BONUS_UNLOCK_COSTUME_01", {},
                               std::u16string(text.begin(), text.end()), {}, {}, 0, {}});
  }
  _TBPackageIndex* package = gPackStringTables({{"resident", strings}});
  ASSERT_NE(package, nullptr);
  auto* table = new ("test", 0, 0x1001) CFStringTableResource(0u, "resident");
  table->table = bLoadStringTableByCRC(package, bkStringCRC("resident", 0));
  g_globalData.m_pxResidentStringTable = table;
  CFWorldSector* message = bkNew(0x100D) CFWorldSector("Message Menu", nullptr, menu);
  sectors.push_back(message);
  menu->sectorTable = sectors.data();
  menu->sectorCount = int32_t(sectors.size());
  auto* text = bkNew(0x100D) CFWorldNodeStringOverlay();
  text->InitialiseProperties();
  text->nameCrc = bkStringLwrCRC("Message String", 0);
  message->AttachSiblingNode(text, nullptr);
  menu->BalanceBinarySearchTree();
  for (int i = 0; i < 6; ++i) keyboard->m_acSlotLetters[i] = "TOKENS"[i];

  ASSERT_EQ(open(), 1);
  // input() throws its log away, so the press is made by hand here to keep the text for the check.
  pressOnly({PAUSECHANNEL_CHOOSE});
  const std::string log = LogOf([&] { menu->Input(0); });
  EXPECT_NE(log.find("CGameProgress: code word 22 unlocks bonus bit 143; Z count 30000\n"), std::string::npos) << log;
  // Closing, checking the word and reopening on the message page all happen within that single
  // Input call.
  EXPECT_EQ(menu->m_boActive, 1);
  EXPECT_EQ(menu->m_eCurrentPage, PAUSEMENU_MESSAGE);
  EXPECT_EQ(narrow(text->textBuffer), "prize 143");

  // The menu closes while its texts still exist. The global goes next, then the table, whose
  // pointer is cleared so that the resource does not hold a deleted table when released. The
  // package it was loaded from closes last.
  LogOf([&] { menu->Deactivate(0); });
  g_globalData.m_pxResidentStringTable = nullptr;
  bDeleteStringTable(table->table);
  table->table = nullptr;
  table->Release();
  bClosePackage(package, 1);
  g_globalData.m_pxGameProgress = nullptr;
  delete progress;
}

TEST_F(CharacterEntryTest, WithoutItsSetThePageCloses) {
  CFEntityClass* own = keyboard->entityClass;
  keyboard->entityClass = nullptr;  // a node of that name but not a keyboard
  const std::string log =
      LogOf([&] { g_pauseMenuHooks.openWithCallback(menu, PAUSEMENU_CHARACTERENTRY, record, this); });
  // Put back before the checks, so that teardown meets the node as SetUp made it.
  keyboard->entityClass = own;
  EXPECT_NE(log.find("no \"Character Entry Set\""), std::string::npos) << log;
  EXPECT_EQ(menu->m_boActive, 0);
}

}  // namespace
