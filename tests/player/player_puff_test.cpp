// The blow: its build-up, full strength and dying down, a new press while it
// dies, the slow walk while blowing, and which props the gust reaches.
#include <cmath>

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
}  // namespace
}  // namespace player_world
