// The load and save flow: its states through the pause pages (a recording
// table stands in for the pause menu), the borrowed "TransWorld" block held
// and given back, a taken block's package lowered and reloaded, the records
// a load reads or refuses, the empty record of a declined retry, the fade
// put back, the flow's end without any block to borrow, and a load that
// fails on the flash memory retried through the engine's save menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <stdlib.h>

#include "framework/CFMode.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFReservedBlocks.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/SaveMenuSetup.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/file.h"
#include "platform/nand/nand.h"
#include "save/gamesave.h"
#include "save/savemenu.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"
#include "tools/progress_writer.h"
#include "tools/savefile_writer.h"

namespace {
CGlobalData& g = g_globalData;

// What the flow asked of the pause menu, in order.
struct Menu {
  std::vector<std::string> calls;
  TPauseReport callback = nullptr;
  void* user = nullptr;
  int page = PAUSEPAGE_NONE;
  int nextPage = PAUSEPAGE_NONE;
  bool refuse = false;
  int audioPauses = 0;
} gMenu;

int open(CFMode*, int page, TPauseReport callback, void* user) {
  gMenu.calls.push_back("open " + std::to_string(page));
  if (gMenu.refuse) return 0;
  gMenu.page = page;
  gMenu.callback = callback;
  gMenu.user = user;
  return 1;
}
void next(CFMode*, int page, TPauseReport, void*) { gMenu.nextPage = page; }
void close(CFMode*) { gMenu.calls.push_back("close"); }
void text(CFMode*, const char* entry) { gMenu.calls.push_back(std::string("text ") + entry); }
void startOn(CFMode*, int index) { gMenu.calls.push_back("start on " + std::to_string(index)); }
void audio(CFMode*, int, int) { ++gMenu.audioPauses; }
int running(const CFMode*) { return 1; }

struct LoadSaveFlow : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    gMenu = Menu{};
    handler = bkNew(0x100D) CFPackageHandler();
    fePackageHandler = handler;
    group.flags = FRESERVED_INUSE;
    group.nameCRC = bkStringCRC("TransWorld", 0);
    group.count = 2;
    group.blockSize = GAMESAVESLOT_SIZE;
    group.blocks = blocks;
    group.owners = owners;
    group.lent = 0;
    blocks[0] = storage[0].bytes;
    blocks[1] = storage[1].bytes;
    handler->groups = &group;
    handler->groupCount = 1;
    menu = bkNew(0x100D) CFMode("Pause Menu");
    g.m_pxPauseMenu = menu;
    g_pauseMenuHooks = TPauseMenuHooks{};
    g_pauseMenuHooks.openWithCallback = open;
    g_pauseMenuHooks.requestNextPage = next;
    g_pauseMenuHooks.closeScreen = close;
    g_pauseMenuHooks.setScreenText = text;
    g_pauseMenuHooks.startOnItem = startOn;
    g_pauseMenuHooks.pauseAudio = audio;
    g_pauseMenuHooks.worldRunning = running;
    g.m_pxScreenFade = bkNew(0x100D) CGameMode_ScreenFade();
    g.m_pxGameProgress = bkNew(0x100D) CGameProgress();
    g.m_pxGameProgress->InitGameProgress();
    g.m_pxGameProgress->InitLevelProgress();
    g.m_pxGameOptions = &options;
    options = g_defaultGameOptions;
    // A load checks that the save's level is on the disc (the demo disc, the default root).
    bkSetFileSearchPath(0, 1, "PACKAGES_REV");
  }
  void TearDown() override {
    bkSetFileSearchPath(0, 0);
    g_pauseMenuHooks = TPauseMenuHooks{};
    g.m_pxPauseMenu = nullptr;
    menu->Release();
    g.m_pxScreenFade->Release();
    g.m_pxScreenFade = nullptr;
    delete g.m_pxGameProgress;
    g.m_pxGameProgress = nullptr;
    g.m_pxGameOptions = nullptr;
    g.m_unGameFlags = 0;
    first.fUnlink();
    handler->groups = nullptr;
    handler->groupCount = 0;
    fePackageHandler = nullptr;
    delete handler;
    WorldHeapTest::TearDown();
  }
  // The page's answer, as the page would give it.
  void answer(int32_t value) {
    ASSERT_NE(gMenu.callback, nullptr);
    int32_t data[2] = {value, 0};
    gMenu.callback("page", data, gMenu.user);
  }
  std::vector<int> run(const std::vector<int32_t>& answers) {
    std::vector<int> states{flow.m_nState};
    flow.Update();
    states.push_back(flow.m_nState);
    for (int32_t a : answers) {
      answer(a);
      if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
      flow.Update();
      if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
    }
    for (int i = 0; i < 3 && flow.m_nState != LOADSAVE_IDLE; ++i) {
      flow.Update();
      if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
    }
    return states;
  }
  FP_CBitBlock& bits() { return g.m_pxGameProgress->m_xBonusBits; }

  CFPackageHandler* handler = nullptr;
  CFReservedBlocks group{};
  void* blocks[2] = {};
  CFPackage* owners[2] = {};
  CGameSaveSlot storage[2]{};
  CFPackage first{};
  CFMode* menu = nullptr;
  TGameOptions options{};
  CLoadSaveManager flow;
};

TEST_F(LoadSaveFlow, SavesAndLoadsRunThroughTheirPages) {
  struct Case {
    const char* what;
    int32_t request;
    std::vector<int32_t> answers;
    std::vector<int> states;
    bool savingSet;
  };
  const Case cases[] = {
      {"a save", LOADSAVE_SAVE, {1, 0}, {0, 6, 7, 18, 24, 25}, true},
      {"a failed save given up", LOADSAVE_SAVE, {1, 1, 2}, {0, 6, 7, 18, 22, 24, 25}, false},
      {"a failed save tried again", LOADSAVE_SAVE, {1, 1, 1, 0}, {0, 6, 7, 18, 22, 7, 18, 24, 25}, true},
      {"a save declined", LOADSAVE_SAVE, {2}, {0, 6, 24, 25}, false},
      {"a load declined", LOADSAVE_LOAD, {2}, {2, 13, 24, 25}, false},
      {"a detect with none", LOADSAVE_DETECT, {3}, {1, 3, 24, 25}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.m_unGameFlags = 0;
    flow = CLoadSaveManager();
    flow.Begin(c.request, LOADSAVEMODE_SAVEPOINT);
    EXPECT_EQ(run(c.answers), c.states);
    EXPECT_EQ((g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) != 0, c.savingSet);
    EXPECT_NE(g.m_unGameFlags & LOADSAVE_FLOWENDFLAG, 0u);
    EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_NONE);
    EXPECT_EQ(group.lent, 0u);  // the block is back
  }
}

TEST_F(LoadSaveFlow, TheSaveQuestionOpensWithItsTextAndTheSavePageAfterClosingIt) {
  flow.Begin(LOADSAVE_SAVE, LOADSAVEMODE_SAVEPOINT);
  flow.Update();
  EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_HELD);
  EXPECT_EQ(flow.m_pBuffer, storage[0].bytes);
  // Held, the block is no package's to take.
  EXPECT_EQ(group.fFreeBlock(), 1);
  answer(1);
  flow.Update();
  EXPECT_EQ(gMenu.calls, (std::vector<std::string>{"open 17", "text MENU_SAVE_QUESTION", "close", "open 6"}));
  EXPECT_EQ(gMenu.nextPage, PAUSEPAGE_NONE) << "an opened page is not asked for again";
}

TEST_F(LoadSaveFlow, ARefusedOpeningLeavesTheNextPageRequestExceptForDetectAndLoad) {
  gMenu.refuse = true;
  flow.Begin(LOADSAVE_SAVE, LOADSAVEMODE_SAVEPOINT);
  flow.Update();
  EXPECT_EQ(gMenu.nextPage, PAUSEPAGE_QUESTION);
  EXPECT_EQ(gMenu.calls, std::vector<std::string>{"open 17"});  // no text without a page
  gMenu.nextPage = PAUSEPAGE_NONE;
  flow.m_nState = LOADSAVE_DETECT;
  flow.Update();
  EXPECT_EQ(gMenu.nextPage, PAUSEPAGE_NONE);
  EXPECT_EQ(flow.m_nState, LOADSAVE_DETECTING);
}

TEST_F(LoadSaveFlow, ADetectResetsTheUnlockFlagsKeepingTheCountRight) {
  for (unsigned int bit : {138u, 140u, 141u, 143u, 144u, 145u, 3u}) bits().Set(bit);
  const uint32_t before = bits().m_unSetCount;
  flow.Begin(LOADSAVE_DETECT, LOADSAVEMODE_BOOT);
  run({3});
  for (unsigned int bit : {138u, 140u, 141u, 143u, 144u, 145u}) EXPECT_FALSE(bits().Test(bit)) << bit;
  EXPECT_TRUE(bits().Test(142));
  EXPECT_TRUE(bits().Test(3));
  EXPECT_EQ(bits().m_unSetCount, before - 6 + 1);
  const uint32_t set = bits().m_unSetCount;
  bits().Recount();
  EXPECT_EQ(bits().m_unSetCount, set);
}

TEST_F(LoadSaveFlow, AFoundSaveLoadsAndAnotherFormatIsRefusedUnapplied) {
  g.m_pxGameProgress->m_nTokens = 77;
  g.m_pxGameProgress->WriteCommonDataToSave(&storage[0], LOADSAVEMODE_FRONTENDSAVE);
  g.m_pxGameProgress->m_nTokens = 5;
  std::snprintf(g.m_pxGameProgress->m_szWorldName, 64, "%s", "level before");
  bePut32(storage[0].bytes + slot_layout::kFormat, 30);
  flow.Begin(LOADSAVE_DETECT, LOADSAVEMODE_BOOT);
  flow.Update();
  answer(2);  // a save exists
  flow.Update();
  EXPECT_EQ(flow.m_nState, LOADSAVE_LOADING);
  EXPECT_EQ(gMenu.page, PAUSEPAGE_LOADGAME);
  LogOf([&] { answer(0); });  // the record read is of format 30
  EXPECT_EQ(flow.m_nState, LOADSAVE_INVALID);
  EXPECT_EQ(g.m_pxGameProgress->m_nTokens, 5);  // nothing of it applied
  EXPECT_STREQ(g.m_pxGameProgress->m_szWorldName, "") << "no level left to continue";
  flow.Update();
  EXPECT_EQ(flow.m_nState, LOADSAVE_INVALIDSHOWN);
  EXPECT_EQ(gMenu.page, PAUSEPAGE_MESSAGE);
  answer(1);
  flow.Update();
  EXPECT_EQ(flow.m_nState, LOADSAVE_LOADING);
  EXPECT_EQ(gMenu.page, PAUSEPAGE_LOADGAME);

  bePut32(storage[0].bytes + slot_layout::kFormat, slot_layout::kFormatNumber);
  g.m_pxGameProgress->m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE] = 9;
  answer(0);
  EXPECT_EQ(flow.m_nState, LOADSAVE_FINISHING);
  EXPECT_EQ(g.m_pxGameProgress->m_nTokens, 77);
  EXPECT_EQ(g.m_pxGameProgress->m_nSavedTokens, 77);
  EXPECT_EQ(g.m_pxGameProgress->m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE], 0) << "the level's Zs start again";
  EXPECT_NE(g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE, 0u);  // the record's valid bit 0
  EXPECT_TRUE(bits().Test(142));
}

// A record naming a level the disc does not hold (as its level, or as the next level it was saved before) is
// refused at the load with a line naming it, nothing of it applied; the flow goes on to the load page, and a
// record of a level on the disc then loads.
TEST_F(LoadSaveFlow, ASaveOfALevelTheDiscLacksIsRefusedUnapplied) {
  struct Case {
    uint32_t offset;
    const char* line;
  };
  const Case cases[] = {
      {slot_layout::kWorldName, "CGameProgress: ERROR - save slot's level \"nosuchlevel\" is not on the disc"},
      {slot_layout::kPendingNextLevel,
       "CGameProgress: ERROR - save slot's next level \"nosuchlevel\" is not on the disc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    flow = CLoadSaveManager();
    g.m_pxGameProgress->m_nTokens = 77;
    std::snprintf(g.m_pxGameProgress->m_szWorldName, 64, "%s", "demolevel");
    g.m_pxGameProgress->WriteCommonDataToSave(&storage[0], LOADSAVEMODE_FRONTENDSAVE);
    g.m_pxGameProgress->m_nTokens = 5;
    char* name = reinterpret_cast<char*>(storage[0].bytes + c.offset);
    std::snprintf(name, slot_layout::kNameSize, "%s", "nosuchlevel");
    flow.Begin(LOADSAVE_DETECT, LOADSAVEMODE_BOOT);
    flow.Update();
    answer(2);  // a save exists
    flow.Update();
    ASSERT_EQ(flow.m_nState, LOADSAVE_LOADING);
    const std::string log = LogOf([&] { answer(0); });
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_EQ(flow.m_nState, LOADSAVE_INVALID);
    EXPECT_EQ(g.m_pxGameProgress->m_nTokens, 5);
    EXPECT_STREQ(g.m_pxGameProgress->m_szWorldName, "") << "no level left to continue";
    flow.Update();
    EXPECT_EQ(gMenu.page, PAUSEPAGE_MESSAGE);
    answer(1);
    flow.Update();
    EXPECT_EQ(flow.m_nState, LOADSAVE_LOADING);
    std::snprintf(name, slot_layout::kNameSize, "%s", c.offset == slot_layout::kWorldName ? "demolevel" : "");
    LogOf([&] { answer(0); });
    EXPECT_EQ(flow.m_nState, LOADSAVE_FINISHING);
    EXPECT_EQ(g.m_pxGameProgress->m_nTokens, 77);
    EXPECT_STREQ(g.m_pxGameProgress->m_szWorldName, "demolevel");
    for (int frame = 0; frame < 10 && flow.m_nState != LOADSAVE_IDLE; ++frame) flow.Update();  // the block back
    ASSERT_EQ(flow.m_nState, LOADSAVE_IDLE);
  }
}

TEST_F(LoadSaveFlow, ADeclinedRetryLeavesAnEmptyRecord) {
  std::memset(storage[0].bytes, 0xAB, sizeof storage[0].bytes);
  flow.Begin(LOADSAVE_LOAD, LOADSAVEMODE_FRONTENDLOAD);
  flow.Update();
  answer(1);  // yes, load
  flow.Update();
  answer(1);  // the load failed
  flow.Update();
  EXPECT_EQ(flow.m_nState, LOADSAVE_LOADRETRY);
  EXPECT_EQ(gMenu.calls.back(), "start on 0");
  answer(2);
  const uint8_t* b = storage[0].bytes;
  EXPECT_EQ(beGet32(b + slot_layout::kValid), 0u);
  EXPECT_EQ(beGet32(b + slot_layout::kFormat), 32u);
  EXPECT_EQ(beGet32(b + slot_layout::kSavedKind), 1u);
  const uint32_t wanted[5] = {180, 220, 220, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(beGet32(b + slot_layout::kOptions + 4 * i), wanted[i]) << i;
  for (uint32_t at : {slot_layout::kWorldName, slot_layout::kBonusBits, slot_layout::kStream + 100})
    EXPECT_EQ(b[at], 0) << at;
  EXPECT_EQ(flow.m_nState, LOADSAVE_FINISHING);
}

TEST_F(LoadSaveFlow, ATakenBlocksPackageIsLoweredAndTheEndWaitsForItsReload) {
  owners[0] = &first;
  owners[1] = &first;
  handler->SetPackagePriority(&first, EFPackagePriority(3), nullptr, 0);
  first.state = FPACKAGESTATE_LOADED;
  flow.Begin(LOADSAVE_SAVE, LOADSAVEMODE_LEAVINGLEVEL);
  EXPECT_EQ(flow.m_pxBorrowedPackage, &first);
  EXPECT_EQ(first.priority, 0);
  flow.Update();
  EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_REQUESTED);  // still there
  first.state = FPACKAGESTATE_UNLOADED;
  owners[0] = owners[1] = nullptr;
  flow.Update();
  EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_HELD);
  answer(2);  // no save
  flow.Update();
  EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_RETURNING);
  EXPECT_EQ(first.priority, 4);
  const int pausesBefore = gMenu.audioPauses;
  for (int i = 0; i < 3; ++i) flow.Update();
  EXPECT_EQ(flow.m_nState, LOADSAVE_FINISHING);  // the follow-up waits for the package
  EXPECT_EQ(gMenu.audioPauses, pausesBefore + 3);
  first.state = FPACKAGESTATE_LOADED;
  flow.Update();
  flow.Update();
  EXPECT_EQ(flow.m_nState, LOADSAVE_IDLE);
  EXPECT_EQ(flow.m_eLoadSaveMode, LOADSAVEMODE_IDLE);
}

TEST_F(LoadSaveFlow, TheFadeIsPutBackAsItWasAtTheRequest) {
  struct Case {
    EFadeType atStart;
    float level;
  };
  for (const Case& c : {Case{FADETYPE_TOBLACK, 1.0f}, Case{FADETYPE_NONE, 0.0f}, Case{FADETYPE_FROMBLACK, 0.0f}}) {
    SCOPED_TRACE(int(c.atStart));
    flow = CLoadSaveManager();
    g.m_pxScreenFade->m_eFadeType = c.atStart;
    g.m_pxScreenFade->m_fLevel = 0.5f;
    flow.Begin(LOADSAVE_SAVE, LOADSAVEMODE_SAVEPOINT);
    run({2});
    EXPECT_EQ(g.m_pxScreenFade->m_fLevel, c.level);
  }
}

TEST_F(LoadSaveFlow, WithoutABlockToBorrowTheFlowEndsAtOnce) {
  group.blockSize = GAMESAVESLOT_SIZE - 1;
  for (int32_t request : {LOADSAVE_SAVE, LOADSAVE_DETECT, LOADSAVE_LOAD}) {
    SCOPED_TRACE(request);
    flow = CLoadSaveManager();
    bits().Clear(142);
    flow.Begin(request, LOADSAVEMODE_SAVEPOINT);
    EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_UNAVAILABLE);
    const std::string log = LogOf([&] { flow.Update(); });
    EXPECT_NE(log.find("CLoadSaveManager: ERROR - no \"TransWorld\" block"), std::string::npos);
    flow.Update();
    EXPECT_EQ(flow.m_nState, LOADSAVE_IDLE);
    EXPECT_EQ(flow.m_nBufferState, LOADSAVEBUFFER_NONE);
    EXPECT_TRUE(gMenu.calls.empty());
    EXPECT_EQ(bits().Test(142), request == LOADSAVE_DETECT);  // a detect finds none
  }
}
}  // namespace

// A load or save page that cannot be made answers "failed" as it closes; asking to retry would only meet the
// same page again, so the flow ends there: a load as declined (an empty record), a save as failed, with a
// log line each. What the pause menu held back is shown once the flow has ended.
TEST_F(LoadSaveFlow, APageThatCannotBeMadeEndsTheFlowWithoutARetry) {
  static int heldBackShown;
  heldBackShown = 0;
  g_pauseMenuHooks.showHeldBack = [](CFMode*) { ++heldBackShown; };
  struct Case {
    const char* what;
    int32_t request;
    std::vector<int> states;
    const char* line;
  };
  for (const Case& c : {Case{"load", LOADSAVE_LOAD, {2, 13, 5, 9, 24, 25}, "the load page cannot be made"},
                        Case{"save", LOADSAVE_SAVE, {0, 6, 7, 18, 24, 25}, "the save page cannot be made"}}) {
    SCOPED_TRACE(c.what);
    heldBackShown = 0;
    g.m_unGameFlags = 0;
    flow = CLoadSaveManager();
    std::memset(storage[0].bytes, 0xAB, sizeof storage[0].bytes);
    flow.Begin(c.request, LOADSAVEMODE_FRONTENDLOAD);
    std::vector<int> states{flow.m_nState};
    auto step = [&] {
      flow.Update();
      if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
    };
    step();
    answer(1);  // yes
    if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
    step();
    flow.m_boPageUnbuilt = 1;  // as the page does when it has no slot list or controller
    std::string log = LogOf([&] { answer(1); });
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
    for (int i = 0; i < 3 && flow.m_nState != LOADSAVE_IDLE; ++i) step();
    EXPECT_EQ(states, c.states);
    EXPECT_EQ(flow.m_boPageUnbuilt, 0);
    EXPECT_EQ(heldBackShown, 1);
    EXPECT_EQ(g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE, 0u);
    if (c.request == LOADSAVE_LOAD) {
      EXPECT_EQ(beGet32(storage[0].bytes + slot_layout::kFormat), 32u);
    }
  }
}

namespace {
// The load and save pages over the engine's save menu on a flash memory whose calls complete when pumped:
// opened, a page starts the menu in its mode on the flow's buffer; each frame it polls the menu with the
// frame's buttons and, once the menu ends, answers as the pages do: 1 failed, 0 done.
struct FlashSlotPage {
  bool running = false;
  _TBSaveMenuInfo info{};
  int opened = 0;
} gSlotPage;

int openOnFlash(CFMode* m, int page, TPauseReport callback, void* user) {
  open(m, page, callback, user);
  if (page != PAUSEPAGE_LOADGAME && page != PAUSEPAGE_SAVEGAME) return 1;
  ++gSlotPage.opened;
  const bool save = page == PAUSEPAGE_SAVEGAME;
  // As the save page does when it is built: the record written into the flow's buffer.
  if (CGameSaveSlot* slot = static_cast<CLoadSaveManager*>(user)->Slot(); save && slot && g.m_pxGameProgress)
    g.m_pxGameProgress->WriteCommonDataToSave(slot, LOADSAVEMODE_FRONTENDSAVE);
  SetupSaveStructure(save ? SAVESTRUCTURE_SAVE : SAVESTRUCTURE_LOAD, &gSlotPage.info);
  biSaveMenuStart(save ? BSAVEMENU_SAVE : BSAVEMENU_LOAD, &gSlotPage.info, 3);
  gSlotPage.running = true;
  return 1;
}
}  // namespace

// A load or save whose flash-memory call fails twice: each failure backs out of the save menu, the flow asks
// to retry, "yes" opens the slot page again under the same callback, and the third try goes through.
TEST_F(LoadSaveFlow, EachFailureOnTheFlashMemoryAsksToRetryAndYesTriesThePageAgain) {
  struct Case {
    const char* what;
    int32_t request;
    HostNandOp op;
    std::vector<int> states;  // from the question's "yes" on
    const char* question;
    const char* failed;  // the save menu's status of each failure
  };
  const Case cases[] = {
      {"a read", LOADSAVE_LOAD, HOST_NAND_READ, {5, 9, 10, 5, 9, 10, 5, 9, 24, 25}, "MENU_LOAD_RETRY",
       "-> BGAMESAVE_LOADFAILED\n"},
      {"a write", LOADSAVE_SAVE, HOST_NAND_WRITE, {7, 18, 22, 7, 18, 22, 7, 18, 24, 25}, "MENU_SAVE_RETRY",
       "-> BGAMESAVE_SAVEFAILED\n"},
      {"a safe close", LOADSAVE_SAVE, HOST_NAND_SAFECLOSE, {7, 18, 22, 7, 18, 22, 7, 18, 24, 25}, "MENU_SAVE_RETRY",
       "-> BGAMESAVE_SAVEFAILED\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char dir[] = "/tmp/tess_flash_retry_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    hostNandSetRoot(dir);
    hostNandSetManual(true);
    hostNandResetControls();
    gMenu = Menu{};
    gSlotPage = FlashSlotPage{};
    g_pauseMenuHooks.openWithCallback = openOnFlash;
    g.m_unGameFlags = 0;
    flow = CLoadSaveManager();
    g.m_pxLoadSaveManager = &flow;
    const bool load = c.request == LOADSAVE_LOAD;
    std::string data;  // the title's folder, known once the save layer is up
    int failuresLeft = 2, armedOn = 0;
    std::vector<int> states;
    const std::string log = LogOf([&] {
      bGameSaveInit();
      data = std::string(dir) + nandCurrentDir;
      std::filesystem::create_directories(data);
      if (load) {
        const std::vector<uint8_t> file = tools::writeSaveFile(850000000ull * 60750000ull, u"Demo level",
                                                               tools::writeSaveSlot(tools::SaveSlotFields{}));
        std::ofstream(data + "/FENNEA", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
      }
      flow.Begin(c.request, LOADSAVEMODE_SAVEPOINT);
      flow.Update();
      answer(1);  // yes
      states.push_back(flow.m_nState);
      for (int frame = 0; frame < 600 && flow.m_nState != LOADSAVE_IDLE; ++frame) {
        flow.Update();
        if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
        const bool retry = flow.m_nState == LOADSAVE_LOADRETRY || flow.m_nState == LOADSAVE_SAVERETRY;
        if (retry && gMenu.page == PAUSEPAGE_QUESTION && !gSlotPage.running) {
          answer(1);  // yes, try again
        } else if (gSlotPage.running) {
          const int status = bCurrentGameSaveStatus;
          const bool list = status == BGAMESAVE_LOADYN || status == BGAMESAVE_SAVEYN;
          if (list && failuresLeft > 0 && armedOn != gSlotPage.opened) {
            --failuresLeft;
            armedOn = gSlotPage.opened;
            hostNandFailNext(c.op, NAND_RESULT_FATAL_ERROR);
          }
          const bool accept = list || status == BGAMESAVE_LOADOK || status == BGAMESAVE_SAVEOK;
          const bool back = status == BGAMESAVE_LOADFAILED || status == BGAMESAVE_SAVEFAILED;
          const int result = biSaveMenuPoll(accept, back, 0, 0, 0);
          hostNandPump();
          if (result == 1 || result == 2) {
            gSlotPage.running = false;
            answer(result == 2 ? 1 : 0);
          }
        }
        if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
      }
    });
    hostNandResetControls();
    hostNandPump();
    const bool written = std::filesystem::exists(data + "/FENNEA");
    std::filesystem::remove_all(dir);
    g.m_pxLoadSaveManager = nullptr;

    EXPECT_EQ(failuresLeft, 0);
    EXPECT_EQ(gSlotPage.opened, 3) << log;
    EXPECT_EQ(states, c.states) << log;
    int retries = 0;
    for (const std::string& call : gMenu.calls) retries += call == std::string("text ") + c.question;
    EXPECT_EQ(retries, 2);
    // Each failure was the flash memory's, met by the save menu, and each retry question is logged.
    auto count = [&log](const std::string& line) {
      size_t n = 0;
      for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
      return n;
    };
    EXPECT_EQ(count(c.failed), 2u) << log;
    EXPECT_EQ(count(std::string("failed: \"") + c.question + "\" asked\n"), 2u) << log;
    EXPECT_NE(g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE, 0u);
    EXPECT_TRUE(written);
    if (load) {
      EXPECT_NE(log.find("CLoadSaveManager: the save of \"demolevel\" is loaded, saving on\n"), std::string::npos)
          << log;
      EXPECT_STREQ(g.m_pxGameProgress->m_szWorldName, "demolevel");
    }
  }
}

namespace {
// One flow on the flash memory: "yes" to its question, the slot list's first slot taken and each "ok" given;
// a failure or a full medium is backed out of, and a retry question gets `retry`. The states from the
// question's answer on.
std::vector<int> runOnFlash(CLoadSaveManager& flow, int32_t request, int32_t retry,
                            const std::function<void(int32_t)>& answer) {
  gMenu = Menu{};
  gSlotPage = FlashSlotPage{};
  g_pauseMenuHooks.openWithCallback = openOnFlash;
  flow = CLoadSaveManager();
  g_globalData.m_pxLoadSaveManager = &flow;
  flow.Begin(request, LOADSAVEMODE_SAVEPOINT);
  flow.Update();
  answer(1);
  std::vector<int> states{flow.m_nState};
  for (int frame = 0; frame < 600 && flow.m_nState != LOADSAVE_IDLE; ++frame) {
    flow.Update();
    if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
    const bool retrying = flow.m_nState == LOADSAVE_LOADRETRY || flow.m_nState == LOADSAVE_SAVERETRY;
    if (retrying && gMenu.page == PAUSEPAGE_QUESTION && !gSlotPage.running) {
      answer(retry);
    } else if (gSlotPage.running) {
      const int status = bCurrentGameSaveStatus;
      const bool accept = status == BGAMESAVE_LOADYN || status == BGAMESAVE_SAVEYN || status == BGAMESAVE_LOADOK ||
                          status == BGAMESAVE_SAVEOK;
      const bool back = status == BGAMESAVE_MEDIAFULL || status == BGAMESAVE_SAVEFAILED;
      const int result = biSaveMenuPoll(accept, back, 0, 0, 0);
      hostNandPump();
      if (result == 1 || result == 2) {
        gSlotPage.running = false;
        answer(result == 2 ? 1 : 0);
      }
    }
    if (states.back() != flow.m_nState) states.push_back(flow.m_nState);
  }
  g_globalData.m_pxLoadSaveManager = nullptr;
  return states;
}
}  // namespace

// A save on a full flash memory (as --nand-room 0 0 gives it): the save menu says the medium is full, backing
// out of it asks "MENU_SAVE_RETRY", "no" ends the save with nothing written and saving left off. With room the
// same save writes its file, and a load then reads it back.
TEST_F(LoadSaveFlow, AFullFlashMemoryAsksToRetryAndNoWritesNothing) {
  char dir[] = "/tmp/tess_flash_full_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  hostNandSetRoot(dir);
  hostNandSetManual(true);
  hostNandResetControls();
  g.m_unGameFlags = 0;
  std::snprintf(g.m_pxGameProgress->m_szWorldName, 64, "%s", "demolevel");
  std::string data;
  auto reply = [this](int32_t value) { answer(value); };
  std::vector<int> full, roomy, loaded;
  bool writtenWhenFull = true;
  const std::string log = LogOf([&] {
    bGameSaveInit();
    data = std::string(dir) + nandCurrentDir;
    std::filesystem::create_directories(data);
    hostNandSetRoom(0, 0, 1000, 1000);
    full = runOnFlash(flow, LOADSAVE_SAVE, 2, reply);
    writtenWhenFull = std::filesystem::exists(data + "/FENNEA");
    EXPECT_EQ(g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE, 0u);
    hostNandResetControls();
    roomy = runOnFlash(flow, LOADSAVE_SAVE, 2, reply);
    g.m_pxGameProgress->m_szWorldName[0] = 0;
    g.m_unGameFlags = 0;
    loaded = runOnFlash(flow, LOADSAVE_LOAD, 2, reply);
  });
  hostNandResetControls();
  hostNandPump();
  const bool written = std::filesystem::exists(data + "/FENNEA");
  std::filesystem::remove_all(dir);

  EXPECT_EQ(full, (std::vector<int>{7, 18, 22, 24, 25})) << log;
  EXPECT_NE(log.find("-> BGAMESAVE_MEDIAFULL\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CLoadSaveManager: the save failed: \"MENU_SAVE_RETRY\" asked\n"), std::string::npos) << log;
  EXPECT_FALSE(writtenWhenFull);
  EXPECT_EQ(roomy, (std::vector<int>{7, 18, 24, 25})) << log;
  EXPECT_TRUE(written);
  EXPECT_EQ(loaded, (std::vector<int>{5, 9, 24, 25})) << log;
  EXPECT_STREQ(g.m_pxGameProgress->m_szWorldName, "demolevel");
  EXPECT_NE(g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE, 0u);
}

// A save before the credits ends by asking for the credits world (the resident mode pushes it); a free game's save
// with no credits due returns to the front end instead.
TEST_F(LoadSaveFlow, ASaveBeforeTheCreditsAsksForTheCreditsWorld) {
  struct Case {
    ELoadSaveMode mode;
    bool credits;
  } cases[] = {{LOADSAVEMODE_STORYCREDITS, true}, {LOADSAVEMODE_FREECREDITS, true}, {LOADSAVEMODE_SAVEPOINT, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    g.m_unGameFlags = GAMEFLAG_CREDITSBYSTORY;
    flow = CLoadSaveManager();
    flow.Begin(LOADSAVE_SAVE, c.mode);
    run({1, 0});
    EXPECT_EQ(flow.m_nState, LOADSAVE_IDLE);
    EXPECT_EQ((g.m_unGameFlags & GAMEFLAG_PUSHCREDITS) != 0, c.credits);
    EXPECT_NE(g.m_unGameFlags & GAMEFLAG_CREDITSBYSTORY, 0u);  // for the credits' ending cutscene
  }
}

namespace {
std::vector<std::pair<CFWorldNode*, int>> g_locks;
std::vector<CGroupFrontEndMenu*> g_closedAfterLoad;
}  // namespace

// A load from the front end's Load bubble ends with the minigame options locked by their unlock bits and the
// menu on show giving way to its parent; a flow of another kind leaves the front end alone.
TEST_F(LoadSaveFlow, AFrontEndLoadRelocksTheMinigameOptionsAndLeavesTheLoadMenu) {
  const TFrontEndHooks saved = g_frontEndHooks;
  g_frontEndHooks = TFrontEndHooks{};
  g_frontEndHooks.setLocked = [](CFWorldNode* node, int locked) { g_locks.emplace_back(node, locked); };
  g_frontEndHooks.closeAfterLoad = [](CGroupFrontEndMenu* group) { g_closedAfterLoad.push_back(group); };
  auto* frontEnd = new ("test", 0, 0x1001) CGameMode_FullFrontEnd(0, "FullFrontEnd");
  CFWorldNode optionA(FNODETYPE_SIMULATIONOBJECT, EFWorldNodeSubType(0));
  CFWorldNode optionB(FNODETYPE_SIMULATIONOBJECT, EFWorldNodeSubType(0));
  frontEnd->m_apxMinigameOptions[0] = &optionA;
  frontEnd->m_apxMinigameOptions[13] = &optionB;
  auto* group = reinterpret_cast<CGroupFrontEndMenu*>(&optionB);  // only passed on
  frontEnd->m_pxCurrentMenuGroup = group;
  g.m_pxFullFrontEnd = frontEnd;
  bits().Set(39);  // the first option's
  for (ELoadSaveMode mode : {LOADSAVEMODE_SAVEPOINT, LOADSAVEMODE_FRONTENDLOAD}) {
    SCOPED_TRACE(int(mode));
    g_locks.clear();
    g_closedAfterLoad.clear();
    flow = CLoadSaveManager();
    flow.Begin(LOADSAVE_LOAD, mode);
    run({2});  // no load after all
    EXPECT_EQ(flow.m_nState, LOADSAVE_IDLE);
    if (mode == LOADSAVEMODE_FRONTENDLOAD) {
      EXPECT_EQ(g_locks, (std::vector<std::pair<CFWorldNode*, int>>{{&optionA, 0}, {&optionB, 1}}));
      EXPECT_EQ(g_closedAfterLoad, std::vector<CGroupFrontEndMenu*>{group});
    } else {
      EXPECT_TRUE(g_locks.empty());
      EXPECT_TRUE(g_closedAfterLoad.empty());
    }
  }
  g.m_pxFullFrontEnd = nullptr;
  frontEnd->m_pxCurrentMenuGroup = nullptr;
  for (CFWorldNode*& option : frontEnd->m_apxMinigameOptions) option = nullptr;
  frontEnd->Release();
  g_frontEndHooks = saved;
}

namespace {
// The load's save menu is told which loads the game can use: a slot of this format, not one of another version
// (which the menu then does not report loaded) nor a buffer shorter than a slot.
TEST_F(LoadSaveFlow, TheLoadsMenuTakesOnlySlotsOfThisVersion) {
  g.m_pxGameProgress->WriteCommonDataToSave(&storage[0], LOADSAVEMODE_FRONTENDSAVE);
  _TBSaveMenuInfo info;
  SetupSaveStructure(SAVESTRUCTURE_LOAD, &info);
  ASSERT_NE(info.loadedAccepted, nullptr);
  EXPECT_EQ(info.loadedAccepted(storage[0].bytes, GAMESAVESLOT_SIZE), 1);
  EXPECT_EQ(info.loadedAccepted(storage[0].bytes, GAMESAVESLOT_SIZE - 1), 0);
  bePut32(storage[0].bytes + slot_layout::kFormat, 30);
  EXPECT_EQ(info.loadedAccepted(storage[0].bytes, GAMESAVESLOT_SIZE), 0);
  SetupSaveStructure(SAVESTRUCTURE_SAVE, &info);
  EXPECT_EQ(info.loadedAccepted, nullptr);
}
}  // namespace
