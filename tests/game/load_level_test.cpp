// Making a played world by its name: the band, a minigame or a level, the
// world history, the level's objectives and player-settled flag cleared; a
// name that is no plain world name makes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/CFModeStack.h"
#include "game/core/CGameMode_FennBand.h"
#include "game/core/CGameMode_MiniGame.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "tests/support/log_capture.h"
#include "tests/world/world_fixture.h"

namespace {
// Runs CGlobalData::LoadLevel on hand-made globals: a mode stack, the game progress, the save
// manager and a current world. SetUp first marks what a load has to clear, so a cleared state can
// be told from one never set, and a refused name must leave those marks standing. The new mode is
// only queued on the stack, as no frame runs here, so the tests inspect the queue.
constexpr int kBlocks[] = {0, 16};
// Bits 0 and 62 are the ends of the range a load clears, 5 lies inside it and 63 is just past it.
constexpr unsigned int kBits[] = {0, 5, 62, 63};

struct LoadLevel : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    stack = new CFModeStack();
    feModeStack = stack;
    g.m_pxGameProgress = bkNew(0x100D) CGameProgress();
    g.m_pxGameProgress->InitGameProgress();
    g.m_pxLoadSaveManager = bkNew(0x100D) CLoadSaveManager();
    g.m_pxLoadSaveManager->m_boPlayerSettled = 1;
    for (int b : kBlocks)
      for (unsigned int bit : kBits) g.m_pxGameProgress->m_axObjectives[b].Set(bit);
    for (int i = 0; i < NOOF_OBJECTIVEGROUPS; ++i)
      g.m_pxGameProgress->m_anObjectiveCount[i] = g.m_pxGameProgress->m_anObjectivesAchieved[i] = 3;
    before = bkNew(0x100D) CGameMode_World(0, "Level");
    g.m_pxCurrentWorld = before;
  }
  void TearDown() override {
    // The stack is never updated, so pushed modes are still in its queue and are released here
    // before it is deleted.
    for (int i = 0; i < stack->queueCount; ++i) stack->actionQueue[i].mode->Release();
    stack->queueCount = 0;
    delete stack;
    feModeStack = nullptr;
    // Both pointers go before the world they may name is released. A newly made world went with
    // the queue above.
    g.m_pxCurrentWorld = g.m_pxPreviousWorld = nullptr;
    before->Release();
    delete g.m_pxGameProgress;
    delete g.m_pxLoadSaveManager;
    g.m_pxGameProgress = nullptr;
    g.m_pxLoadSaveManager = nullptr;
    g.m_pxBandMode = nullptr;
    WorldHeapTest::TearDown();
  }
  CGlobalData& g = g_globalData;
  CFModeStack* stack = nullptr;
  CGameMode_World* before = nullptr;
};
}  // namespace

TEST_F(LoadLevel, TheNameChoosesTheModeAndTheLevelsStateIsCleared) {
  struct Case {
    const char* name;
    const char* mode;
    bool miniGame, band;
  };
  // Neither "mini" alone nor "Minigame Hall" makes a minigame, while "mini-Junk World 1" does; the
  // first two become ordinary levels.
  for (const Case& c : {Case{"mini", "Level", false, false}, Case{"mini-Junk World 1", "CGameMode_MiniGame", true, false},
                        Case{"Minigame Hall", "Level", false, false},
                        Case{"FennBand World", "FennBand World", false, true}}) {
    SCOPED_TRACE(c.name);
    // Every case needs the marks and an empty queue again, so the fixture is rebuilt in the loop.
    // The framework's own TearDown then ends the last one.
    TearDown();
    SetUp();
    CGameMode_WorldBase* mode = g.LoadLevel(c.name, 1, 1);
    ASSERT_NE(mode, nullptr);
    EXPECT_STREQ(mode->className, c.mode);
    EXPECT_STREQ(mode->worldName, c.name);
    EXPECT_EQ(g.m_pxPreviousWorld, before);
    if (c.band) {
      EXPECT_EQ(g.m_pxBandMode, mode);
      // The band is no current world: the old one stays current and is also noted as the previous
      // one.
      EXPECT_EQ(g.m_pxCurrentWorld, before);
    } else {
      auto* world = dynamic_cast<CGameMode_World*>(mode);
      ASSERT_NE(world, nullptr);
      EXPECT_EQ(g.m_pxCurrentWorld, world);
      EXPECT_EQ(world->m_boMiniGameWorld, c.miniGame ? 1 : 0);
      EXPECT_EQ(world->m_boDeferred, 1);
      if (c.miniGame) {
        EXPECT_EQ(static_cast<CGameMode_MiniGame*>(world)->m_unMiniGameFlags, uint32_t{MINIGAME_RETURNTOFRONTEND});
      }
    }
    // Fatal on failure, because the lines below read the queue's first action.
    ASSERT_EQ(stack->queueCount, 1);
    EXPECT_EQ(stack->actionQueue[0].code, FMODESTACKACTION_PUSH);
    EXPECT_EQ(stack->actionQueue[0].mode, mode);
    // Bits 0 to 62 go with their counts; bit 63 is not the level's.
    for (int b : kBlocks) {
      const FP_CBitBlock& block = g.m_pxGameProgress->m_axObjectives[b];
      for (unsigned int bit : kBits) EXPECT_EQ(block.Test(bit), bit == 63) << b << "/" << bit;
      // Four bits were set and three cleared, so the stored count must have come down from 4 to 1
      // along with them.
      EXPECT_EQ(block.m_unSetCount, 1u) << b;
    }
    for (int i = 0; i < NOOF_OBJECTIVEGROUPS; ++i) {
      EXPECT_EQ(g.m_pxGameProgress->m_anObjectiveCount[i], 0);
      EXPECT_EQ(g.m_pxGameProgress->m_anObjectivesAchieved[i], 0);
    }
    EXPECT_EQ(g.m_pxLoadSaveManager->m_boPlayerSettled, 0);
  }
}

TEST_F(LoadLevel, ANameThatIsNoPlainWorldNameMakesNothing) {
  // Covers parent folders, leading slashes of both kinds, a drive colon, a wildcard and null. No
  // rebuild is needed between names, since a refusal changes nothing.
  for (const char* name : {"..\\x", "levels/../x", "/demolevel", "\\demolevel", "C:demolevel", "demo*level",
                           static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(name ? name : "(null)");
    LogCapture log;
    EXPECT_EQ(g.LoadLevel(name, 0, 0), nullptr);
    EXPECT_NE(log.Text().find("CGlobalData::LoadLevel: ERROR - world \""), std::string::npos) << log.Text();
    EXPECT_EQ(stack->queueCount, 0);
    EXPECT_EQ(g.m_pxCurrentWorld, before);
    // Still null, so the name is refused before the world history moves on.
    EXPECT_EQ(g.m_pxPreviousWorld, nullptr);
    EXPECT_TRUE(g.m_pxGameProgress->m_axObjectives[0].Test(0));
    EXPECT_EQ(g.m_pxLoadSaveManager->m_boPlayerSettled, 1);
  }
}
