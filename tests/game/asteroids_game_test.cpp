// The asteroids game played by its controller: the schedule's launches by
// lane on the scaled clock, four slots a kind, the laser's reach and damage,
// the kind-5 blast, the station's health and the shield hits, friendly items
// scoring, the three ends; and a set-up it cannot play (no item table, turret
// or camera, a scheduled kind without a template or a lane outside the
// field): logged once with the node's name, the game over and lost at its
// first update. Also the overlay set's screens, result rows and prompt, and a
// world minigame with no world to load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/CFCamera.h"
#include "framework/CFSystem.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/entityclasses/managers/CECAsteroidsClasses.h"
#include "game/entityclasses/props/CECMinigamePropClasses.h"
#include "game/minigames/CAsteroidsController.h"
#include "game/minigames/CAsteroidsTurret.h"
#include "game/minigames/CMiniGameOverlaySet.h"
#include "game/minigames/CMiniGame_WorldMiniGame.h"
#include "game/script/fWorldTables.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "tests/game/minigame_game_test.h"
#include "tools/world_writer_minigames.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct AsteroidsGame : MiniGameTest {
  void SetUp() override {
    MiniGameTest::SetUp();
    items = {{0, "Rock", 0, 0}, {5, "Bomb", 0, 0}, {6, "Craft", 1, 10}};
  }
  void TearDown() override {
    for (CFWorldNodeCamera* n : cameras) delete n->camera, n->camera = nullptr;
    MiniGameTest::TearDown();
  }
  template <class Node>
  Node* parseTable(Node* t, const char* name, const tools::WorldDataTableRecord& r) {
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).dataTable(r).integer(kMarker);
    script(w.text());
    LogOf([&] { place(t, name, [&] { t->ParseNode(world); }); });
    fixUp(t);
    return t;
  }
  /// The controller of this schedule, with the item table of `items`, a turret and a camera unless told not to.
  CAsteroidsController* make(const std::vector<tools::WorldAsteroidScheduleRow>& schedule, bool withTable = true,
                             bool withTurret = true, bool withCamera = true) {
    for (const auto& row : items) plain(row.templateNode.c_str());
    CFWorldNode* table =
        withTable ? parseTable(bkNew(0x100D) CFWorldNodeDataTable(), "Items",
                               tools::minigameTable(items, tools::asteroidItemRecord))
                  : nullptr;
    auto* c = static_cast<CAsteroidsController*>(NodeFactory_CAsteroidsController());
    parseTable(c, "Asteroids", tools::minigameTable(schedule, tools::asteroidScheduleRecord));
    s = fAsteroidsControllerSettings(classFor(c, FENTCLASS_ASTEROIDSCONTROLLER));
    s->itemTableNode.node = table;
    if (withTurret) {
      turret = static_cast<CAsteroidsTurret*>(NodeFactory_CAsteroidsTurret());
      attach(turret, "Turret");
      classFor(turret, FENTCLASS_ASTEROIDSTURRET);
      s->turretNode.node = turret;
    }
    if (withCamera) {
      camera = bkNew(0x100D) CFWorldNodeCamera();
      camera->camera = camera->CreateCamera();
      cameras.push_back(camera);
      attach(camera, "View");
      s->cameraNode.node = camera;
    }
    return c;
  }
  /// Frames of play until `seconds` have passed on the real clock, or the game is over.
  std::string play(CAsteroidsController* c, float seconds) {
    return LogOf([&] {
      for (int i = 0; i < int(std::lround(seconds / kFrame)) && !c->m_boGameOver; ++i) c->Update();
    });
  }
  std::vector<tools::WorldAsteroidItemRow> items;
  TECAsteroidsControllerParameters* s = nullptr;
  CAsteroidsTurret* turret = nullptr;
  CFWorldNodeCamera* camera = nullptr;
  std::vector<CFWorldNodeCamera*> cameras;
};

int launched(const CAsteroidsController* c, int kind) {
  int n = 0;
  for (const TAsteroidsItem& item : c->m_axItems[kind]) n += item.live;
  return n;
}
}  // namespace

// Rows fire once the scaled clock passes their time, down their lane; a fifth rock while four fly is dropped,
// not retried; the slots past the first are copies of the kind's template.
TEST_F(AsteroidsGame, TheScheduleLaunchesByLaneIntoFourSlotsAKind) {
  CAsteroidsController* c = make({{0.5f, 0, 0}, {0.5f, 0, 1}, {0.5f, 0, 2}, {0.5f, 0, 3}, {0.5f, 0, 4}, {1.0f, 5, 2}});
  s->itemSpeed = 0.0f;  // they hang where they start
  s->timeScale = 2.0f;
  std::string log = play(c, 0.2f);
  EXPECT_EQ(launched(c, 0), 0) << log;
  log = play(c, 0.1f);  // 0.3 s real is 0.6 s of game time
  EXPECT_EQ(launched(c, 0), 4) << log;
  EXPECT_NE(log.find("Asteroids: no free slot of kind 0"), std::string::npos) << log;
  for (int slot = 0; slot < ASTEROIDS_SLOTSPERKIND; ++slot) {
    const TAsteroidsItem& item = c->m_axItems[0][slot];
    EXPECT_FLOAT_EQ(item.position[1], s->spawnDistance);
    EXPECT_FLOAT_EQ(item.position[2], ASTEROIDS_LANE_WIDTH * float(slot));
    EXPECT_EQ(item.hitPoints, 6);
    ASSERT_NE(item.node, nullptr);
  }
  EXPECT_EQ(c->m_axItems[0][0].node->nameCrc, bkStringLwrCRC("Rock", 0));
  EXPECT_NE(c->m_axItems[0][1].node, c->m_axItems[0][0].node);
  play(c, 0.25f);
  EXPECT_EQ(launched(c, 5), 1);
  EXPECT_EQ(c->m_axItems[5][0].hitPoints, 1);
}

// Each laser hit takes the laser damage; an item off the line by the laser radius or more is missed; a kind-5
// asteroid's end takes every item within the blast radius with it.
TEST_F(AsteroidsGame, TheLaserWearsItemsDownAndTheBlastClearsItsNeighbours) {
  CAsteroidsController* c = make({{0.0f, 0, 0}, {0.0f, 5, 1}, {0.0f, 0, 3}});
  s->itemSpeed = 0.0f;
  s->laserDamage = 4;
  s->blastRadius = 600.0f;
  play(c, kFrame);
  ASSERT_TRUE(c->m_boSetUp);
  const float toLane1 = std::atan2(ASTEROIDS_LANE_WIDTH, s->spawnDistance);
  std::string log = LogOf([&] { EXPECT_EQ(c->FireLaser(0.0f), 1); });
  EXPECT_EQ(c->m_axItems[0][0].hitPoints, 2);
  EXPECT_EQ(c->m_nDestroyed, 0);
  c->Update();
  log = LogOf([&] { EXPECT_EQ(c->FireLaser(toLane1), 1); });
  // The bomb on lane 1 goes; lane 0 (250 away) goes with it, lane 3 (500 away) does too, within 600.
  EXPECT_EQ(c->m_nDestroyed, 3) << log;
  EXPECT_TRUE(c->EventRaised(ASTEROIDS_DESTROYED));
  EXPECT_EQ(c->LiveItems(), 0);
}

TEST_F(AsteroidsGame, AsteroidsCostHealthAndTheStationsFallEndsTheGameLost) {
  CAsteroidsController* c = make({{0.0f, 0, 0}, {0.1f, 0, 1}, {0.2f, 0, 2}, {0.3f, 6, 0}});
  s->itemSpeed = 4000.0f;  // half a second to the station
  const std::string log = play(c, 2.0f);
  EXPECT_NE(log.find("Asteroids: kind 0 hit the station: health 2"), std::string::npos) << log;
  EXPECT_NE(log.find("Asteroids: kind 0 hit the station: health 0"), std::string::npos) << log;
  EXPECT_EQ(c->m_nShieldHits, 3);
  EXPECT_TRUE(c->m_boGameOver);
  EXPECT_FALSE(c->m_boWon);
  EXPECT_NE(log.find("game over: lost"), std::string::npos) << log;
  // The results: score, craft home, health left.
  const std::string results = LogOf([&] { c->FillScreen(MINIGAMECALLBACK_RESULTS); });
  EXPECT_EQ(results,
            "MiniGame: result ASTEROIDS_SCORE 0\nMiniGame: result ASTEROIDS_CRAFT 0\n"
            "MiniGame: result ASTEROIDS_HEALTH 0\n");
}

// A friendly craft home scores its points; with the schedule done and the field clear the game ends won 2 s on.
TEST_F(AsteroidsGame, FriendlyCraftScoreAndTheEndOfTheScheduleWinsTwoSecondsLater) {
  CAsteroidsController* c = make({{0.0f, 6, 0}, {0.0f, 6, 1}});
  s->itemSpeed = 4000.0f;
  std::string log = play(c, 1.0f);
  EXPECT_EQ(c->m_nScore, 20) << log;
  EXPECT_EQ(c->m_anCraftHome[0], 2);
  EXPECT_EQ(c->m_fStationHealth, 3.0f);
  EXPECT_FALSE(c->m_boGameOver);
  log = play(c, 1.6f);
  EXPECT_TRUE(c->m_boGameOver) << log;
  EXPECT_TRUE(c->m_boWon);
  EXPECT_NEAR(c->m_fClock, 2.5f, 0.1f);
}

// An empty schedule ends only when the time runs out.
TEST_F(AsteroidsGame, AnEmptyScheduleEndsWhenTheTimeRunsOut) {
  CAsteroidsController* c = make({});
  s->gameDuration = 3.0f;
  play(c, 2.9f);
  EXPECT_FALSE(c->m_boGameOver);
  play(c, 0.2f);
  EXPECT_TRUE(c->m_boGameOver);
  EXPECT_TRUE(c->m_boWon);
}

TEST_F(AsteroidsGame, ASetUpItCannotPlayIsLoggedOnceAndLostAtOnce) {
  struct TCase {
    const char* what;
    std::vector<tools::WorldAsteroidScheduleRow> schedule;
    bool table, turret, camera;
    std::vector<tools::WorldAsteroidItemRow> items;
  };
  const std::vector<tools::WorldAsteroidItemRow> rock = {{0, "Rock", 0, 0}};
  const TCase cases[] = {
      {"no item table, or one with no rows", {}, false, true, true, rock},
      {"no item table, or one with no rows", {}, true, true, true, {}},
      {"no turret", {}, true, false, true, rock},
      {"no camera", {}, true, true, false, rock},
      {"a scheduled item of a kind without a template", {{0.0f, 3, 0}}, true, true, true, rock},
      {"a scheduled item of a kind without a template", {{0.0f, 12, 0}}, true, true, true, rock},
      {"a scheduled item on a lane outside the field", {{0.0f, 0, 8}}, true, true, true, rock},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    items = t.items;
    CAsteroidsController* c = make(t.schedule, t.table, t.turret, t.camera);
    const std::string log = play(c, 0.5f);
    const std::string line = "MiniGame: ERROR - node 0x" + [&] {
      char hex[9];
      std::snprintf(hex, sizeof hex, "%08X", c->nameCrc);
      return std::string(hex);
    }() + ": " + t.what + ": the game ends lost\n";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR", log.find(line) + line.size()), std::string::npos) << "logged once\n" << log;
    EXPECT_TRUE(c->m_boGameOver);
    EXPECT_FALSE(c->m_boWon);
    EXPECT_EQ(c->LiveItems(), 0);
    turret = nullptr;
    camera = nullptr;
  }
}

TEST_F(AsteroidsGame, TheTurretAimsWithinItsLimitAfterThePointer) {
  make({});
  const float limit = 70.0f * 3.14159265f / 180.0f;
  EXPECT_NEAR(turret->AimFor(0.0f), 0.0f, 1e-6f);
  EXPECT_NEAR(turret->AimFor(0.5f), 0.5f * limit, 1e-5f);
  EXPECT_NEAR(turret->AimFor(-3.0f), -limit, 1e-5f);
}

// Screen 0 shows value 1 and hides 3 and 4; screen 1 the other way round; value 2 only hides on the results.
// Rows fill in order, a fourth is refused; -1 hides the value. The prompt appears once its delay has run.
TEST_F(AsteroidsGame, TheOverlaySetShowsEachScreensItemsRowsAndTheDelayedPrompt) {
  auto* set = static_cast<CMiniGameOverlaySet*>(NodeFactory_CMiniGameOverlaySet());
  attach(set, "Overlay Set");
  TECMiniGameOverlaySetParameters* p = fMiniGameOverlaySetSettings(classFor(set, FENTCLASS_MINIGAMEOVERLAYSET));
  CFWorldNode* intro = plain("Intro");
  CFWorldNode* both = plain("Both");
  CFWorldNode* result = plain("Result");
  CFWorldNode* prompt = plain("Prompt");
  p->introItem.node = intro, p->hiddenOnResults.node = both, p->resultsItems[0].node = result;
  p->delayedItem.node = prompt;
  p->delay = 0.5f;
  const auto shown = [](const CFWorldNode* n) { return (n->nodeFlags & FNODE_SHOWN) != 0; };
  set->ShowItemsForScreen(MINIGAMESCREEN_INTRO);
  EXPECT_TRUE(shown(intro));
  EXPECT_TRUE(shown(both));
  EXPECT_FALSE(shown(result));
  EXPECT_FALSE(shown(prompt));
  EXPECT_FALSE(set->PromptShown());
  for (int i = 0; i < 29; ++i) {
    CFSystem::timeRunningSeconds += kFrame;
    set->CountPromptDelay();
    set->CountPromptDelay();  // drawn twice in a frame: counted once
  }
  EXPECT_FALSE(set->PromptShown());
  CFSystem::timeRunningSeconds += kFrame;
  set->CountPromptDelay();
  EXPECT_TRUE(set->PromptShown());

  set->ShowItemsForScreen(MINIGAMESCREEN_RESULTS);
  EXPECT_FALSE(shown(intro));
  EXPECT_FALSE(shown(both));
  EXPECT_TRUE(shown(result));
  EXPECT_FALSE(set->PromptShown());
  EXPECT_TRUE(set->AddResultsItem(1, 5, 0));
  EXPECT_TRUE(set->AddResultsItem(2, -1, 0));
  EXPECT_TRUE(set->AddResultsItem(3, 50, 1));
  EXPECT_FALSE(set->AddResultsItem(4, 7, 0));
  EXPECT_EQ(set->m_nRows, 3);
  set->ShowItemsForScreen(MINIGAMESCREEN_INTRO);
  EXPECT_EQ(set->m_nRows, 0);
}

// A world minigame whose world cannot be loaded (no name, or a name that is no plain world name) finishes at
// once, so the level's minigame manager goes on.
TEST_F(AsteroidsGame, AWorldMiniGameWithoutAWorldToLoadFinishesAtOnce) {
  for (const char* name : {"", "../mini"}) {
    SCOPED_TRACE(name);
    auto* n = static_cast<CMiniGame_WorldMiniGame*>(NodeFactory_CMiniGame_WorldMiniGame());
    attach(n, "Game");
    TECWorldMiniGameParameters* p = fWorldMiniGameSettings(classFor(n, FENTCLASS_WORLDMINIGAME));
    std::snprintf(p->worldName, sizeof p->worldName, "%s", name);
    CMiniGameManager manager;
    const std::string log = LogOf([&] { n->Activate(&manager, 0); });
    EXPECT_NE(log.find("CMiniGame_WorldMiniGame: node 0x"), std::string::npos) << log;
    EXPECT_TRUE(n->m_boFinished);
    EXPECT_EQ(manager.m_pxCurrentMiniGame, nullptr);
    EXPECT_EQ(gMiniGameOf(n), n);
  }
}
