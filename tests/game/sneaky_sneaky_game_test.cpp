// The sneaky sneaky game played by its controller: pickups falling from the
// three shelves caught by the disguise standing under them or lost to the
// floor; the vase on the floor waking the guard, which squashes a disguise
// that moves while it looks and sleeps again when it does not; the game
// timer's end; and a set-up it cannot play (no guard, no disguise, a
// pickup missing): logged once with the node's name, lost at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/entityclasses/managers/CECSneakySneakyManager.h"
#include "game/minigames/CSneakySneakyController.h"
#include "tests/game/minigame_game_test.h"

namespace {
constexpr float kFrame = 1.0f / 60.0f;

struct SneakySneakyGame : MiniGameTest {
  /// The controller with the guard, the disguise at the origin, the three pickups and the vase unless told not to.
  CSneakySneakyController* make(bool guard = true, bool disguise = true, int pickups = SNEAKYSNEAKY_PLACES) {
    auto* c = static_cast<CSneakySneakyController*>(NodeFactory_CSneakySneakyController());
    attach(c, "Sneaky");
    s = fSneakySneakySettings(classFor(c, FENTCLASS_SNEAKYSNEAKYMANAGER));
    // The first pass resolves the class's node references (none here): the nodes are given after it.
    LogOf([&] { c->PostLoadFixup(world, fFirstFixupPassNumber); });
    if (guard) s->guardNode.node = plain("Guard");
    if (disguise) {
      CFWorldNode* d = plain("Disguise");
      auto* t = bkNew(0x100D) CFTransform(FTRANSFORM_HAS_ROTATION);
      t->AddRef(FREF_STRONG);  // the node's, released with it
      d->currentTransform = d->nextTransform = t;
      s->disguiseNode.node = d;
    }
    for (int i = 0; i < pickups; ++i) plain(("SneakyPickup" + std::to_string(i + 1)).c_str());
    s->vaseNode.node = plain("Vase");
    s->sideOffset = 100.0f;
    s->moveSmoothing = 1.0f;  // the disguise is where it is sent at once
    s->pickupTimeMinA = s->pickupTimeMaxA = 0.0f;
    s->pickupTimeMinB = s->pickupTimeMaxB = 100.0f;
    s->vaseRangeMin = s->vaseRangeMax = 100.0f;
    s->pickupFall = s->vaseFall = 0.15f;
    LogOf([&] { c->PostLoadFixup(world, fFirstFixupPassNumber + 1); });
    return c;
  }
  /// Every node gone, for the next case.
  void clear() {
    for (CFWorldNode* n : classed) n->entityClass = nullptr;
    classed.clear();
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    world->BalanceBinarySearchTree();
  }
  /// Frames standing at `where` (-1 left, 0 middle, 1 right), the events raised gathered.
  std::string frames(CSneakySneakyController* c, int n, int where = 0) {
    return LogOf([&] {
      for (int i = 0; i < n && !c->m_boGameOver; ++i) {
        if (!c->m_boSetUp && !c->m_boSetupFailed) c->Setup();
        c->CMiniGameController::Update();
        c->Step(kFrame, where);
        events |= c->m_unEventFlags;
      }
    });
  }
  TECSneakySneakyManagerParameters* s = nullptr;
  uint32_t events = 0;
};
}  // namespace

// All three fall at once: the disguise on the left catches the first; the others hit the floor.
TEST_F(SneakySneakyGame, APickupIsCaughtUnderItAndLostElsewhere) {
  CSneakySneakyController* c = make();
  const std::string log = frames(c, 90, -1);
  EXPECT_NE(log.find("SneakySneaky: pickup 1 caught on the left: 1 collected"), std::string::npos) << log;
  EXPECT_NE(log.find("SneakySneaky: pickup 2 hit the floor"), std::string::npos) << log;
  EXPECT_NE(log.find("SneakySneaky: pickup 3 hit the floor"), std::string::npos) << log;
  EXPECT_EQ(CSneakySneakyController::m_nPickupsCollected, 1);
  EXPECT_TRUE(events & SNEAKYSNEAKY_PICKUPCAUGHT);
}

// The vase on the floor wakes the guard: a disguise that keeps still is not detected after the look; one that
// moves is squashed, and the game is lost at once.
TEST_F(SneakySneakyGame, TheWokenGuardSquashesADisguiseThatMoves) {
  struct TCase {
    int moveTo;
    uint32_t event;
    bool over;
  };
  const TCase cases[] = {{0, SNEAKYSNEAKY_NOTDETECTED, false}, {1, SNEAKYSNEAKY_SQUASHED, true}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.moveTo);
    clear();
    CSneakySneakyController* c = make();
    s->pickupTimeMinA = s->pickupTimeMaxA = 100.0f;
    s->vaseRangeMin = s->vaseRangeMax = 0.0f;
    s->moveSmoothing = 0.5f;  // a move takes frames, in which the disguise is seen to move
    std::string log = frames(c, 1, 1);
    // The vase falls in a random place: the disguise stands elsewhere until it has hit the floor.
    const int away = c->m_xVase.place == 0 ? 1 : -1;
    events = 0;
    log += frames(c, 90, away);
    EXPECT_TRUE(events & SNEAKYSNEAKY_VASEHITFLOOR) << log;
    EXPECT_EQ(c->m_eGuard, SNEAKYGUARD_LOOKING) << log;
    events = 0;
    log = frames(c, 70, t.moveTo == 0 ? away : (away == 1 ? -1 : 1));
    EXPECT_TRUE(events & t.event) << log;
    EXPECT_EQ(c->m_boGameOver != 0, t.over) << log;
    if (t.over) {
      EXPECT_FALSE(c->m_boWon);
    }
  }
}

TEST_F(SneakySneakyGame, TheGameTimerEndsTheGameWonAtTheTarget) {
  CSneakySneakyController* c = make();
  s->gameTime = 1.0f;
  s->targetPickups = 0;
  const std::string log = frames(c, 70);
  EXPECT_TRUE(c->m_boGameOver) << log;
  EXPECT_TRUE(c->m_boWon);
  EXPECT_EQ(CSneakySneakyController::m_fGameTimer, 0.0f);
}

TEST_F(SneakySneakyGame, ASetUpItCannotPlayIsLoggedOnceAndLostAtOnce) {
  struct TCase {
    const char* what;
    bool guard, disguise;
    int pickups;
  };
  const TCase cases[] = {
      {"no guard", false, true, 3},
      {"no disguise", true, false, 3},
      {"a pickup missing (\"SneakyPickup1\" to \"SneakyPickup3\")", true, true, 2},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.what);
    clear();
    CSneakySneakyController* c = make(t.guard, t.disguise, t.pickups);
    const std::string log = LogOf([&] {
      for (int i = 0; i < 30; ++i) c->Update();
    });
    char line[200];
    std::snprintf(line, sizeof line, "MiniGame: ERROR - node 0x%08X: %s: the game ends lost\n", c->nameCrc, t.what);
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR", log.find(line) + std::strlen(line)), std::string::npos) << "logged once\n" << log;
    EXPECT_TRUE(c->m_boGameOver);
    EXPECT_FALSE(c->m_boWon);
  }
}
