// The scrap scramble game played by its controller: a piece dealt every junk
// interval from the junk table, hanging from the crane, dropped over a bin:
// kind 0 in the good bin and kind 1 in the bad bin correct, the other way
// wrong, kind 3 correct in neither, a drop away from the bins missed; the
// countdown of one cycle ending the game; and a set-up it cannot play (no
// junk table, one with no rows, no crane, no piece): logged once with the
// node's name, lost at once; the remote is the controller node's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/entityclasses/managers/CECScrapScrambleClasses.h"
#include "game/minigames/CScrapScrambleController.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeDataTable.h"
#include "tests/game/minigame_game_test.h"
#include "tools/world_writer_minigames.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct ScrapScrambleGame : MiniGameTest {
  /// Every node gone, for the next case.
  void clear() {
    for (CFWorldNode* n : classed) n->entityClass = nullptr;
    classed.clear();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->BalanceBinarySearchTree();
  }
  CFWorldNode* at(const char* name, float x, float y) {
    CFWorldNode* n = plain(name);
    const float p[3] = {x, y, 0.0f};
    auto* t = bkNew(0x100D) CFTransform(p, 0);
    t->AddRef(FREF_STRONG);  // the node's, released with it
    n->currentTransform = n->nextTransform = t;
    return n;
  }
  /// The controller with a junk table of `rows` (none: no table), a pad from (0, 0) to (400, 0), the good bin
  /// under 100 and the bad one under 300, a reach of 50, the crane and the piece unless told otherwise.
  CScrapScrambleController* make(const std::vector<tools::WorldScrapJunkRow>& rows, bool table = true,
                                 bool crane = true, bool piece = true) {
    if (table) {
      auto* t = bkNew(0x100D) CFWorldNodeDataTable();
      tools::WorldScriptWriter w;
      w.node(tools::WorldNodeRecord{}).dataTable(tools::minigameTable(rows, tools::scrapJunkRecord)).integer(kMarker);
      script(w.text());
      LogOf([&] { place(t, "Junk", [&] { t->ParseNode(world); }); });
      fixUp(t);
    }
    if (piece) plain(SCRAPSCRAMBLE_PIECE_NAME);
    auto* c = static_cast<CScrapScrambleController*>(NodeFactory_CScrapScrambleController());
    attach(c, "Scrap");
    s = fScrapScrambleSettings(classFor(c, FENTCLASS_SCRAPSCRAMBLEMANAGER));
    s->junkTableCrc = bkStringLwrCRC("Junk", 0);
    s->padStartNode.node = at("PadStart", 0.0f, 0.0f);
    s->padEndNode.node = at("PadEnd", 400.0f, 0.0f);
    s->goodBinNode.node = at("GoodBin", 100.0f, -200.0f);
    s->badBinNode.node = at("BadBin", 300.0f, -200.0f);
    if (crane) s->craneNode.node = at("Crane", 0.0f, 0.0f);
    s->padHalfWidth = 50.0f;
    s->junkInterval = 0.5f;
    s->padSmoothing = s->craneFactor = 1.0f;  // the crane goes where it is driven at once
    s->padSpeed = 10.0f;                      // 600 units a second
    s->targetDrops = 1;
    LogOf([&] { c->PostLoadFixup(world, fFirstFixupPassNumber + 1); });
    return c;
  }
  std::string frames(CScrapScrambleController* c, int n, int steer = 0, bool drop = false) {
    return LogOf([&] {
      for (int i = 0; i < n && !c->m_boGameOver; ++i) {
        if (!c->m_boSetUp && !c->m_boSetupFailed) c->Setup();
        c->CMiniGameController::Update();
        c->Step(kFrame, steer, drop && i == 0);
        events |= c->m_unEventFlags;
      }
    });
  }
  TECScrapScrambleManagerParameters* s = nullptr;
  uint32_t events = 0;
};
}  // namespace

// The first piece, dealt after one junk interval, hangs from the crane; driven to a place and dropped, it falls
// to the bins' line and the bin within reach swallows it.
TEST_F(ScrapScrambleGame, APieceDroppedOverABinIsCorrectOnlyInItsOwnBin) {
  struct TCase {
    int kind;
    int steerFrames;  // 10 units a frame to the right
    int correct;
    uint32_t event;
    const char* line;
  };
  const TCase cases[] = {
      {0, 10, 1, SCRAPSCRAMBLE_CORRECTBUCKET, "kind 0 into the good bin: 1 correct"},
      {1, 30, 1, SCRAPSCRAMBLE_CORRECTBUCKET, "kind 1 into the bad bin: 1 correct"},
      {1, 10, 0, SCRAPSCRAMBLE_WRONGBUCKET, "kind 1 into the good bin: wrong"},
      {0, 30, 0, SCRAPSCRAMBLE_WRONGBUCKET, "kind 0 into the bad bin: wrong"},
      {3, 10, 0, 0, "kind 3 into the good bin: wrong"},
      {0, 20, 0, 0, "missed the bins"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.line);
    std::vector<tools::WorldScrapJunkRow> rows(SCRAPSCRAMBLE_JUNKCYCLE, tools::WorldScrapJunkRow{2, 0});
    rows[0].kind = t.kind;
    CScrapScrambleController* c = make(rows);
    std::string log = frames(c, 31);
    ASSERT_TRUE(c->m_boSetUp) << log;
    ASSERT_EQ(c->m_nHanging, 0) << log;
    const TScrapPiece& piece = c->m_axPieces[0];
    EXPECT_EQ(piece.kind, t.kind);
    const TScrapJunkMeshes meshes = fScrapJunkMeshes(t.kind);
    EXPECT_GE(piece.mesh, meshes.first);
    EXPECT_LE(piece.mesh, meshes.last);
    frames(c, t.steerFrames, 1);
    events = 0;
    log = frames(c, 1, 0, true);
    log += frames(c, 30);
    EXPECT_NE(log.find(t.line), std::string::npos) << log;
    EXPECT_EQ(c->m_nNoOfCorrectDrops, t.correct);
    EXPECT_EQ(events & (SCRAPSCRAMBLE_CORRECTBUCKET | SCRAPSCRAMBLE_WRONGBUCKET), t.event);
    clear();
  }
}

// The game lasts one cycle of the junk table: 24 junk intervals. Reaching the target wins.
TEST_F(ScrapScrambleGame, TheCountdownOfOneCycleEndsTheGame) {
  CScrapScrambleController* c = make(std::vector<tools::WorldScrapJunkRow>(SCRAPSCRAMBLE_JUNKCYCLE));
  s->targetDrops = 0;
  std::string log = frames(c, 1);
  EXPECT_FLOAT_EQ(CScrapScrambleController::m_fCountdown + kFrame, SCRAPSCRAMBLE_JUNKCYCLE * 0.5f);
  log += frames(c, int(SCRAPSCRAMBLE_JUNKCYCLE * 0.5f * 60.0f));
  EXPECT_TRUE(c->m_boGameOver) << log;
  EXPECT_TRUE(c->m_boWon);
  EXPECT_NE(log.find("ScrapScramble: play over: 0 correct of 0"), std::string::npos) << log;
  // Six slots: dealing stops while all six wait.
  EXPECT_EQ(c->m_unDealt, uint32_t(SCRAPSCRAMBLE_PIECESLOTS)) << log;
}

TEST_F(ScrapScrambleGame, ASetUpItCannotPlayIsLoggedOnceAndLostAtOnce) {
  struct TCase {
    const char* what;
    int rows;
    bool table, crane, piece;
  };
  const TCase cases[] = {
      {"no junk table, or one with no rows", 24, false, true, true},
      {"no junk table, or one with no rows", 0, true, true, true},
      {"no crane", 24, true, false, true},
      {"no junk piece template", 24, true, true, false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    CScrapScrambleController* c = make(std::vector<tools::WorldScrapJunkRow>(t.rows), t.table, t.crane, t.piece);
    const std::string log = LogOf([&] {
      for (int i = 0; i < 30; ++i) c->Update();
    });
    char line[160];
    std::snprintf(line, sizeof line, "MiniGame: ERROR - node 0x%08X: %s: the game ends lost\n", c->nameCrc, t.what);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR", log.find(line) + std::strlen(line)), std::string::npos) << "logged once\n" << log;
    EXPECT_TRUE(c->m_boGameOver);
    EXPECT_FALSE(c->m_boWon);
    clear();
  }
}

// The remote read is the one of the controller node's controller; without one, the first.
TEST_F(ScrapScrambleGame, TheRemoteIsTheOneOfTheControllerNodesController) {
  CFController pad;
  pad.pad = 2;
  CFWorldNodeController node;
  EXPECT_EQ(CMiniGameController::RemotePort(&node), 0);
  node.controller = &pad;
  EXPECT_EQ(CMiniGameController::RemotePort(&node), 2);
  EXPECT_EQ(CMiniGameController::RemotePort(plain("NoController")), 0);
  EXPECT_EQ(CMiniGameController::RemotePort(nullptr), 0);
  node.controller = nullptr;
}
