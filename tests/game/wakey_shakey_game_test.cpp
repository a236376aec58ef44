// The wakey shakey game played by its controller: the button templates
// cloned to the four windows, every level's target window showing the target
// button and the others their row's kinds, the target answered or missed
// within the reaction time, the time-out and levels-done ends with their
// lists, the results; and a set-up it cannot play (no levels, no windows, a
// missing template): logged once with the node's name, lost at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/CFSystem.h"
#include "game/entityclasses/managers/CECWakeyShakeyClasses.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "nodes/CFWorldNodeGroup.h"
#include "tests/game/minigame_game_test.h"
#include "tools/world_writer_minigames.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kNone = -1;

struct WakeyShakeyGame : MiniGameTest {
  void SetUp() override {
    MiniGameTest::SetUp();
  }
  void TearDown() override {
    if (windows) windows->members = nullptr;  // the fixture's array, not the heap's
    MiniGameTest::TearDown();
  }
  /// The controller of these levels, with four windows and the three templates unless told otherwise.
  CWakeyShakeyControllerRevolution* make(const std::vector<tools::WorldWakeyShakeyLevelRow>& levels,
                                         int windowCount = WAKEYSHAKEY_WINDOWS, int templates = 3) {
    auto* c = static_cast<CWakeyShakeyControllerRevolution*>(NodeFactory_CWakeyShakeyControllerRevolution());
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).dataTable(tools::minigameTable(levels, tools::wakeyShakeyLevelRecord))
        .integer(kMarker);
    script(w.text());
    LogOf([&] { place(c, "Wakey", [&] { c->ParseNode(world); }); });
    fixUp(c);
    classes.push_back(fCreateEntityClass(fGameEntityClassTable().factories[FENTCLASS_WAKEYSHAKEYMANAGERREVOLUTION]));
    classed.push_back(c);
    c->entityClass = classes.back();
    s = fWakeyShakeySettings(c->entityClass);
    const char* names[] = {"Snooze", "Alarm", "Target"};
    for (int k = 0; k < templates; ++k) s->buttonKindNode[k].node = plain(names[k]);
    windows = attach(bkNew(0x100D) CFWorldNodeGroup(), "Windows");
    for (int i = 0; i < WAKEYSHAKEY_WINDOWS; ++i) windowNodes[i] = plain(("Window" + std::to_string(i)).c_str());
    windows->members = windowNodes;
    windows->memberCount = windows->memberCapacity = windowCount;
    s->windowsNode.node = windows;
    return c;
  }
  /// Frames with no answer until `seconds` have passed, or the game is over.
  std::string wait(CWakeyShakeyControllerRevolution* c, float seconds) {
    return LogOf([&] {
      for (int i = 0; i < int(seconds / kFrame + 0.5f) && !c->m_boGameOver; ++i) frame(c, kNone);
    });
  }
  void frame(CWakeyShakeyControllerRevolution* c, int answer) {
    if (!c->m_boSetUp && !c->m_boSetupFailed) c->Setup();
    c->CMiniGameController::Update();
    c->Step(answer, kFrame);
  }
  bool shown(const CFWorldNode* n) const { return n && (n->nodeFlags & FNODE_SHOWN) != 0; }
  TECWakeyShakeyManagerRevolutionParameters* s = nullptr;
  CFWorldNodeGroup* windows = nullptr;
  CFWorldNode* windowNodes[WAKEYSHAKEY_WINDOWS] = {};
};
}  // namespace

// The templates serve window 1 and three copies each the others; every level, the target window shows the
// target button and the rest their row's kinds.
TEST_F(WakeyShakeyGame, TheButtonsAreClonedToTheWindowsAndTheTargetShowsAtOne) {
  CWakeyShakeyControllerRevolution* c = make({{{0, 1, 0, 1}, 1.0f}});
  wait(c, kFrame);
  ASSERT_TRUE(c->m_boSetUp);
  EXPECT_EQ(c->m_unNoofLevels, 1u);
  EXPECT_EQ(c->m_unCountedKinds, 2u);
  EXPECT_EQ(c->m_apxButtons[2][0], s->buttonKindNode[2].node);
  for (int w = 1; w < WAKEYSHAKEY_WINDOWS; ++w) {
    ASSERT_NE(c->m_apxButtons[0][w], nullptr);
    EXPECT_NE(c->m_apxButtons[0][w], c->m_apxButtons[0][0]);
  }
  ASSERT_GE(c->m_nTarget, 0);
  const int rowKinds[] = {0, 1, 0, 1};
  for (int w = 0; w < WAKEYSHAKEY_WINDOWS; ++w)
    for (int k = 0; k < WAKEYSHAKEY_BUTTONKINDS; ++k)
      EXPECT_EQ(shown(c->m_apxButtons[k][w]), k == (w == c->m_nTarget ? 2 : rowKinds[w])) << w << " " << k;
}

// The target answered clears the floor; another window, or none within the reaction time, is a wrong combination
// and moves the target; with every level cleared the levels-done end is won and the results follow.
TEST_F(WakeyShakeyGame, TheTargetClearsTheFloorAndAMissOrASlowAnswerIsWrong) {
  CWakeyShakeyControllerRevolution* c = make({{{0, 0, 0, 0}, 0.5f}, {{1, 1, 1, 1}, 0.5f}});
  wait(c, kFrame);
  const int first = c->m_nTarget;
  std::string log = LogOf([&] { frame(c, (first + 1) % WAKEYSHAKEY_WINDOWS); });
  EXPECT_TRUE(c->EventRaised(WAKEYSHAKEY_WRONGCOMBINATION)) << log;
  EXPECT_NE(c->m_nTarget, first);
  EXPECT_EQ(c->m_nLevel, 0);
  log = wait(c, 0.55f);
  EXPECT_EQ(c->m_unWrong, 2u) << log;
  EXPECT_NE(log.find("WakeyShakey: wrong combination (too slow), 2 wrong"), std::string::npos) << log;
  log = LogOf([&] { frame(c, c->m_nTarget); });
  EXPECT_TRUE(c->EventRaised(WAKEYSHAKEY_FLOORCLEARED));
  EXPECT_EQ(c->m_nLevel, 1);
  log += LogOf([&] { frame(c, c->m_nTarget); });
  log += wait(c, 0.1f);
  EXPECT_NE(log.find("WakeyShakey: every level cleared"), std::string::npos) << log;
  EXPECT_TRUE(c->m_boGameOver);
  EXPECT_TRUE(c->m_boWon);
  // Two correct of the four row values other than 1.
  EXPECT_EQ(LogOf([&] { c->FillScreen(MINIGAMECALLBACK_RESULTS); }),
            "MiniGame: result WAKEY_SHAKEY_CORRECT 2\nMiniGame: result WAKEY_SHAKEY_WRONG 2\n"
            "MiniGame: result WAKEY_SHAKEY_ACCURACY 50%\n");
}

TEST_F(WakeyShakeyGame, ThePlayTimeRunningOutEndsTheGameLost) {
  CWakeyShakeyControllerRevolution* c = make({{{1, 1, 1, 1}, 10.0f}});
  s->playTime = 1.0f;
  std::string log = wait(c, 0.9f);
  EXPECT_FALSE(c->m_boGameOver) << log;
  log = wait(c, 0.2f);
  EXPECT_NE(log.find("WakeyShakey: time up"), std::string::npos) << log;
  EXPECT_TRUE(c->m_boGameOver);
  EXPECT_FALSE(c->m_boWon);
  EXPECT_EQ(c->m_fTimeRemaining, 0.0f);
  const std::string results = LogOf([&] { c->FillScreen(MINIGAMECALLBACK_RESULTS); });
  EXPECT_NE(results.find("MiniGame: result WAKEY_SHAKEY_ACCURACY 0%"), std::string::npos) << results;
}

TEST_F(WakeyShakeyGame, ASetUpItCannotPlayIsLoggedOnceAndLostAtOnce) {
  struct TCase {
    const char* what;
    std::vector<tools::WorldWakeyShakeyLevelRow> levels;
    int windows, templates;
  };
  const std::vector<tools::WorldWakeyShakeyLevelRow> one = {{{0, 0, 0, 0}, 1.0f}};
  const TCase cases[] = {
      {"no levels", {}, 4, 3},
      {"no windows group of four members", one, 3, 3},
      {"a button template missing", one, 4, 2},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    if (windows) windows->members = nullptr;
    CWakeyShakeyControllerRevolution* c = make(t.levels, t.windows, t.templates);
    const std::string log = LogOf([&] {
      for (int i = 0; i < 30; ++i) c->Update();
    });
    char line[160];
    std::snprintf(line, sizeof line, "MiniGame: ERROR - node 0x%08X: %s: the game ends lost\n", c->nameCrc, t.what);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR", log.find(line) + std::strlen(line)), std::string::npos) << "logged once\n" << log;
    EXPECT_TRUE(c->m_boGameOver);
    EXPECT_FALSE(c->m_boWon);
  }
}
