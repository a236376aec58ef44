// The blow: its build-up, full strength and dying down, a new press while it
// dies, the slow walk while blowing, and which props the gust reaches.
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PuffTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    CFSystem::deltaT60ths = 1.0f;
  }
  /// Blowing from the ground in level kind 1, the props given in the world.
  void startPuff(const std::vector<tools::WorldNode>& props = {}) {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 1, true, props);
    start();
    if (!snivvet->animSystem) snivvet->animSystem = GAME_NEW CPropCharacterAnimSystem(snivvet);
    ground(true);
    snivvet->inputWord = INPUT_SPECIAL_HELD;
    enter(&snivvet->states.Puff);
  }
  void frame(uint32_t in) {
    snivvet->inputWord = in;
    snivvet->stateSystem.pendingState = nullptr;
    puff().Input();
    puff().Update();
  }
  CMainCharacterStatePuff& puff() { return snivvet->states.Puff; }
  const char* pending() const {
    return snivvet->stateSystem.pendingState ? snivvet->stateSystem.pendingState->name : "";
  }
};

/// A crate of that size whose body moves, so that a push shows in its velocity.
tools::WorldNode lightCrate(const std::string& name, float x, float z, float size) {
  tools::WorldSimBodyClass c;
  c.size[0] = c.size[1] = c.size[2] = size;
  c.dynamic = 1;
  tools::WorldNode n = players::bodyNode(name, c, x, 0.0f, z);
  const tools::WorldNode scenic = fadingPillar(name, x, 0.0f, z, size, size, size);
  n.entityClass = scenic.entityClass;
  n.className = scenic.className;
  return n;
}

TEST(PuffReach, TheConeAndTheFarPartOfTheGust) {
  struct Row {
    float l[3];
    float r;
    float factor;
  };
  const Row rows[] = {
      {{0.0f, 0.0f, 150.0f}, 10.0f, 1.0f},    // on the axis in the cone
      {{0.0f, 0.0f, -100.0f}, 10.0f, 0.0f},   // behind
      {{0.0f, 0.0f, 0.0f}, 10.0f, 0.0f},      // at the mouth: no cone yet
      {{0.0f, 0.0f, 350.0f}, 10.0f, 1.0f},    // the far part, near the axis
      {{0.0f, 0.0f, 511.0f}, 10.0f, 0.0f},    // the far part, beyond 200 + r
      {{135.0f, 0.0f, 180.0f}, 10.0f, 0.5f},  // half way between 50 + r and 200 + r at the cone's full width
      {{0.0f, 135.0f, 180.0f}, 10.0f, 0.5f},
      {{0.0f, 0.0f, 435.0f}, 10.0f, 0.5f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.l[0] << " " << r.l[1] << " " << r.l[2]);
    EXPECT_NEAR(CMainCharacterStatePuff::ReachFactor(r.l, r.r), r.factor, 1e-5f);
  }
}

TEST_F(PuffTest, ATapBuildsAShortGustThatRunsBackTwiceAsFastThenMove) {
  startPuff();
  for (int i = 0; i < 6; ++i) frame(INPUT_SPECIAL_HELD);
  EXPECT_NEAR(puff().strength, 50.0f, 1e-3f);
  EXPECT_EQ(puff().phase, CMainCharacterStatePuff::BUILDING);
  int frames = 0;
  while (!*pending() && frames < 10) {
    frame(0);
    ++frames;
  }
  EXPECT_EQ(puff().phase, CMainCharacterStatePuff::DYING);
  EXPECT_LE(frames, 4);  // 50 at 1000 a second: three frames, or four for the rounding
  EXPECT_GE(frames, 3);
  EXPECT_STREQ(pending(), "Move");
  EXPECT_EQ(puff().strength, 0.0f);
}

TEST_F(PuffTest, PressingWhileItDiesDownBuildsUpFromTheStrengthLeft) {
  startPuff();
  for (int i = 0; i < 30; ++i) frame(INPUT_SPECIAL_HELD);
  frame(0);
  const float left = puff().strength;
  EXPECT_NEAR(left, 250.0f - 1000.0f / 60.0f, 1e-2f);
  frame(INPUT_SPECIAL_HELD);
  EXPECT_EQ(puff().phase, CMainCharacterStatePuff::BUILDING);
  EXPECT_NEAR(puff().strength, left + 500.0f / 60.0f, 1e-2f);
}

TEST_F(PuffTest, AtFullStrengthTheCharacterWalksAtHalfSpeedAndTurnsSlowly) {
  startPuff();
  for (int i = 0; i < 61; ++i) frame(INPUT_SPECIAL_HELD);
  EXPECT_EQ(puff().phase, CMainCharacterStatePuff::FULL);
  EXPECT_EQ(puff().strength, 500.0f);
  EXPECT_FLOAT_EQ(snivvet->speedMultiplier, 0.5f);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_SLOW_TURN, 0u);
  EXPECT_NE(snivvet->movementFlags & MOVEFLAG_NO_RUN, 0u);
  EXPECT_EQ(snivvet->turnDivisor, 4.0f);
  enter(&snivvet->states.Move);
  EXPECT_FLOAT_EQ(snivvet->speedMultiplier, 1.0f);
  EXPECT_EQ(snivvet->movementFlags & (MOVEFLAG_SLOW_TURN | MOVEFLAG_NO_RUN), 0u);
}

TEST_F(PuffTest, TheGustReachesStrengthPlusRadiusAheadAndNothingBehind) {
  // Small crates on the ground (the reach counts from the player's feet, the cone from its mouth); the player
  // faces -z.
  const float half = 1.0f;
  const float r = std::sqrt(3.0f) * half;
  struct Row {
    float strength;
    float ahead;  // distance along the facing; negative: behind
    int hits;
  };
  const Row rows[] = {
      {250.0f, 250.0f + r - 1.0f, 1},  // just inside strength + r
      {250.0f, 250.0f + r + 1.0f, 0},  // just beyond
      {250.0f, -150.0f, 0},            // behind the player
      {500.0f, 480.0f, 1},              // full strength: the far part, low at its edge
      {500.0f, 500.0f + r + 1.0f, 0},  // beyond 500 + r
      {500.0f, 150.0f, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.strength << " at " << row.ahead);
    startPuff({fadingPillar("Crate", 0.0f, 0.0f, -row.ahead, 2.0f * half, 2.0f * half, 2.0f * half)});
    CFWorldNodeSimulationObject* crate = as<CFWorldNodeSimulationObject>("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(*crate->bodyHandle, nullptr);
    EXPECT_NEAR((*crate->bodyHandle)->geometry->radius, r, 1e-3f);
    puff().strength = row.strength;
    EXPECT_EQ(puff().Gust(), row.hits);
    TearDown();
    SetUp();
  }
}
TEST_F(PuffTest, TheGustPassesOverHiddenPropsSkippedGroupsAndSectorsOutOfPlay) {
  // A crate on the axis well inside the full gust, changed one way per row.
  struct Row {
    const char* what;
    void (*change)(CFWorldNodeSimulationObject*);
    int hits;
  };
  const Row rows[] = {
      {"as placed", [](CFWorldNodeSimulationObject*) {}, 1},
      {"neither enabled nor shown",
       [](CFWorldNodeSimulationObject* c) { c->nodeFlags &= ~(FNODE_ENABLED | FNODE_SHOWN); }, 0},
      {"shown only",
       [](CFWorldNodeSimulationObject* c) { c->nodeFlags = (c->nodeFlags & ~FNODE_ENABLED) | FNODE_SHOWN; }, 1},
      {"of a skipped collision group", [](CFWorldNodeSimulationObject* c) { c->collisionGroups |= 0x10000u; }, 0},
      {"in a sector not visible", [](CFWorldNodeSimulationObject* c) { c->sector->sectorFlags &= ~FSECTOR_VISIBLE; },
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    startPuff({fadingPillar("Crate", 0.0f, 0.0f, -150.0f, 2.0f, 2.0f, 2.0f)});
    CFWorldNodeSimulationObject* crate = as<CFWorldNodeSimulationObject>("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(crate->sector, nullptr);
    row.change(crate);
    puff().strength = PUFF_FULL_STRENGTH;
    EXPECT_EQ(puff().Gust(), row.hits);
    TearDown();
    SetUp();
  }
}

TEST_F(PuffTest, APropChangedBetweenFramesIsPushedAsItNowStands) {
  // Rows of crates ahead and behind (more than the gust gathers at once, many of them pushed), among them a
  // target changed in place between two gusts; the second gust pushes what the first did, give or take the
  // props the change moves in or out.
  struct Row {
    const char* what;
    float targetAhead;  // where the target starts, along the facing
    void (*change)(CFWorldNodeSimulationObject* target, CFWorldNodeSimulationObject* swap,
                   CFWorldNodeSimulationObject* big);
    bool targetAfter;  // whether the target is pushed the second time
    bool swapAfter;    // and the crate it may trade with
    bool traded = false;
  };
  auto at = [](CFWorldNodeSimulationObject* c, float x, float ahead) {
    c->currentTransform->position[0] = x;
    c->currentTransform->position[2] = -ahead;
  };
  const Row rows[] = {
      {"moved into the gust", 900.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject*, CFWorldNodeSimulationObject*) {
         t->currentTransform->position[2] = -150.0f;
       },
       true, true},
      {"moved behind the player", 150.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject*, CFWorldNodeSimulationObject*) {
         t->currentTransform->position[2] = 150.0f;
       },
       false, true},
      {"moved aside out of the cone", 150.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject*, CFWorldNodeSimulationObject*) {
         t->currentTransform->position[0] = 300.0f;
       },
       false, true},
      {"neither enabled nor shown", 150.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject*, CFWorldNodeSimulationObject*) {
         t->nodeFlags &= ~(FNODE_ENABLED | FNODE_SHOWN);
       },
       false, true},
      {"its geometry grown", 750.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject*, CFWorldNodeSimulationObject*) {
         (*t->bodyHandle)->geometry->radius += 300.0f;
       },
       true, true},
      {"its placement traded with a crate in the gust", 900.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject* s, CFWorldNodeSimulationObject*) {
         std::swap(t->currentTransform, s->currentTransform);
       },
       true, false, true},
      {"given the body of a wide crate", 750.0f,
       [](CFWorldNodeSimulationObject* t, CFWorldNodeSimulationObject*, CFWorldNodeSimulationObject* b) {
         std::swap(t->body, b->body);
       },
       true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<tools::WorldNode> crates;
    std::vector<std::string> names;
    for (int i = 0; i < 90; ++i) {
      // Five abreast, ahead from 100 to 460 and behind from 100 to 460, the target and the swap among them.
      const float x = -40.0f + 20.0f * float(i % 5), ahead = (i < 45 ? 1.0f : -1.0f) * (100.0f + 40.0f * float(i % 45 / 5));
      names.push_back(i == 37 ? "Target" : i == 12 ? "Swap" : "Crate" + std::to_string(i));
      crates.push_back(lightCrate(names.back(), x, -ahead, 2.0f));
    }
    crates.push_back(lightCrate("Wide", 0.0f, 1400.0f, 600.0f));
    names.push_back("Wide");
    startPuff(crates);
    std::vector<CFWorldNodeSimulationObject*> nodes;
    for (const std::string& n : names) {
      nodes.push_back(as<CFWorldNodeSimulationObject>(n.c_str()));
      ASSERT_NE(nodes.back(), nullptr) << n;
      ASSERT_NE(*nodes.back()->bodyHandle, nullptr) << n;
    }
    CFWorldNodeSimulationObject* target = as<CFWorldNodeSimulationObject>("Target");
    CFWorldNodeSimulationObject* swap = as<CFWorldNodeSimulationObject>("Swap");
    CFWorldNodeSimulationObject* wide = as<CFWorldNodeSimulationObject>("Wide");
    at(target, 0.0f, row.targetAhead);
    puff().strength = PUFF_FULL_STRENGTH;
    // Which crates a gust pushes, from their bodies' velocities.
    auto gust = [&](int* hits) {
      std::vector<std::array<float, 3>> before;
      for (CFWorldNodeSimulationObject* c : nodes) {
        const float* v = (*c->bodyHandle)->velocity;
        before.push_back({v[0], v[1], v[2]});
      }
      *hits = puff().Gust();
      std::vector<bool> pushed;
      for (size_t i = 0; i < nodes.size(); ++i) {
        const float* v = (*nodes[i]->bodyHandle)->velocity;
        pushed.push_back(v[0] != before[i][0] || v[1] != before[i][1] || v[2] != before[i][2]);
      }
      return pushed;
    };
    int firstHits = 0, secondHits = 0;
    const std::vector<bool> first = gust(&firstHits);
    EXPECT_GT(firstHits, 32);
    row.change(target, swap, wide);
    const std::vector<bool> second = gust(&secondHits);
    int expected = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
      const bool now = nodes[i] == target ? row.targetAfter : nodes[i] == swap ? row.swapAfter : bool(first[i]);
      EXPECT_EQ(bool(second[i]), now) << names[i];
      expected += now;
    }
    EXPECT_EQ(secondHits, expected);
    // What was traded goes back before the world goes (a trade undoes itself).
    if (row.traded) row.change(target, swap, wide);
    TearDown();
    SetUp();
  }
}
}  // namespace
}  // namespace player_world
