// The giant boss's eye laser beside the player's world: the sweep patterns'
// offsets in the flight window at the start, middle and end of the sweep, the
// tracks clamped past their duration and patterns of no sweep, the craft hit
// near the beam's point in its window, the player hit near the beam,
// "EnableLaser" on the running node and on a rooftop boss, and the player's
// contact with the boss.
#include <cmath>
#include <string>

#include "game/enemies/CPropGiantSnivvetBoss.h"
#include "game/script/actions/fGiantBossActionVerbs.h"
#include "tests/enemies/rooftop_fixture.h"
#include "tests/support/log_capture.h"
#include "world/CFActionListEntry.h"

namespace rooftop {
namespace {

struct GiantLaserTest : RooftopTest {
  void SetUp() override {
    RooftopTest::SetUp();
    const uint32_t crc = bkStringCRC("CPropGiantSnivvetBoss", 0);
    bool found = false;
    for (int i = 0; i < fNoofRegisteredNodeFactories; ++i)
      if (fRegisteredNodeFactories[i].classNameCrc == crc) {
        fRegisteredNodeFactories[i].factory = gBuiltNodeFactory("CPropGiantSnivvetBoss");
        found = true;
      }
    if (!found) frRegisterNodeFactory("CPropGiantSnivvetBoss", gBuiltNodeFactory("CPropGiantSnivvetBoss"));
  }
  CPropGiantSnivvetBoss* giant() {
    CPropGiantSnivvetBoss* b = make<CPropGiantSnivvetBoss, TECGiantSnivvetBossParameters>(
        fGiantSnivvetBossDescriptor, 0.0f, 3000.0f,
        [](TECGiantSnivvetBossParameters& p) { p.character.object.shadowKind = 0; });
    b->nameCrc = 0xB055B055u;
    return b;
  }
  /// The boss's laser at a share of its duration.
  static void at(CPropGiantSnivvetBoss* b, int pattern, float share) {
    b->laserEnabled = 1;
    b->currentLaser = pattern;
    b->laserDuration = 2.0f;
    b->laserTimer = share * 2.0f;
  }
  void placePlayer(float x, float y, float z) {
    for (CFTransform* t : {snivvet->currentTransform, snivvet->nextTransform})
      if (t) t->position[0] = x, t->position[1] = y, t->position[2] = z;
  }
};

TEST_F(GiantLaserTest, TheSweepsOffsetsAtTheStartMiddleAndEnd) {
  CPropGiantSnivvetBoss* b = giant();
  float W, H;
  CPropGiantSnivvetBoss::FlightExtents(snivvet, &W, &H);
  ASSERT_GT(W, 0.0f);
  ASSERT_GT(H, 0.0f);
  // Rows: pattern, then (x, y) at u = -1, 0 and 1.
  const struct {
    int pattern;
    float xy[3][2];
  } cases[] = {
      {0, {{3 * W, 0.6f * W}, {0, 0.6f * W}, {-3 * W, 0.6f * W}}},
      {1, {{-3 * W, 0.6f * W}, {0, 0.6f * W}, {3 * W, 0.6f * W}}},
      {2, {{3 * W, -0.6f * W}, {0, -0.6f * W}, {-3 * W, -0.6f * W}}},
      {3, {{-3 * W, -0.6f * W}, {0, -0.6f * W}, {3 * W, -0.6f * W}}},
      {4, {{0.7f * W, -3 * W}, {0.7f * W, 0}, {0.7f * W, 3 * W}}},
      {5, {{0.7f * W, 3 * W}, {0.7f * W, 0}, {0.7f * W, -3 * W}}},
      {6, {{-0.7f * W, -3 * W}, {-0.7f * W, 0}, {-0.7f * W, 3 * W}}},
      {7, {{-0.7f * W, 3 * W}, {-0.7f * W, 0}, {-0.7f * W, -3 * W}}},
      // Track A: point 0 (8, 5), half way p = 9.5 between (1, 2) and (2, 1), the end point 19 (7, 6).
      {8, {{-W, (5.0f / 3 - 1) * H}, {(1 - 1.5f / 4) * W, (1.5f / 3 - 1) * H}, {(1 - 7.0f / 4) * W, (6.0f / 3 - 1) * H}}},
      // Track B: point 0 (1, 0), half way between (6, 5) and (7, 4), the end point 19 (0, 1).
      {9, {{0.75f * W, -H}, {(1 - 6.5f / 4) * W, (4.5f / 3 - 1) * H}, {W, (1.0f / 3 - 1) * H}}},
  };
  for (const auto& c : cases) {
    for (int k = 0; k < 3; ++k) {
      SCOPED_TRACE(testing::Message() << "pattern " << c.pattern << " u " << (k - 1));
      at(b, c.pattern, 0.5f * float(k));
      float o[4];
      b->GetLaserScreenOffset(o, 1.0f);
      EXPECT_NEAR(o[0], c.xy[k][0], 1.0e-2f);
      EXPECT_NEAR(o[1], c.xy[k][1], 1.0e-2f);
      b->GetLaserScreenOffset(o, 2.0f);
      EXPECT_NEAR(o[0], 2.0f * c.xy[k][0], 2.0e-2f) << "scaled";
    }
  }
}

// The laser runs on past its duration: a track stays on its last point; patterns without a sweep give nothing.
TEST_F(GiantLaserTest, TracksStopAtTheirEndAndOtherPatternsHaveNoOffset) {
  CPropGiantSnivvetBoss* b = giant();
  float end[4], later[4], before[4];
  for (int pattern : {8, 9}) {
    at(b, pattern, 1.0f);
    b->GetLaserScreenOffset(end, 1.0f);
    at(b, pattern, 3.5f);
    b->GetLaserScreenOffset(later, 1.0f);
    EXPECT_FLOAT_EQ(later[0], end[0]);
    EXPECT_FLOAT_EQ(later[1], end[1]);
    at(b, pattern, -0.5f);
    b->GetLaserScreenOffset(before, 1.0f);
    at(b, pattern, 0.0f);
    b->GetLaserScreenOffset(end, 1.0f);
    EXPECT_FLOAT_EQ(before[0], end[0]);
  }
  for (int pattern : {10, 11, -1, 1000000}) {
    SCOPED_TRACE(pattern);
    at(b, pattern, 0.3f);
    float o[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    b->GetLaserScreenOffset(o, 1.0f);
    EXPECT_EQ(o[0], 0.0f);
    EXPECT_EQ(o[1], 0.0f);
  }
  at(b, 0, 0.3f);
  b->laserDuration = 0.0f;
  float o[4];
  b->GetLaserScreenOffset(o, 1.0f);
  EXPECT_EQ(o[0], 0.0f) << "no duration, no sweep";
}

// A craft within 200 of the beam's point in its window takes kind 12; the side flips with the flight turn value.
TEST_F(GiantLaserTest, ACraftNearTheBeamsPointInItsWindowIsHit) {
  CPropGiantSnivvetBoss* b = giant();
  snivvet->stateSystem.currentState = &snivvet->states.Fly;
  const struct {
    float x, direction;
    bool hit;
  } cases[] = {{0.0f, 1.0f, true}, {199.0f, 1.0f, true}, {201.0f, 1.0f, false}};
  float W, H;
  CPropGiantSnivvetBoss::FlightExtents(snivvet, &W, &H);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    at(b, 0, 0.5f);  // x 0, y 0.6 W
    b->laserTimer -= CFSystem::deltaTSeconds;  // the frame's time brings it to the middle
    snivvet->flight.direction = c.direction;
    snivvet->flight.offset.position[0] = c.x;
    snivvet->flight.offset.position[1] = 0.6f * W;
    placePlayer(0.0f, 100000.0f, 0.0f);  // far from the beam itself
    const float before = snivvet->health;
    snivvet->flashTime = 0.0f;
    b->Update();
    EXPECT_EQ(snivvet->health < before, c.hit);
  }
}

// The player nearer than 170 to the beam from the eye to its target is hit.
TEST_F(GiantLaserTest, ThePlayerNearTheBeamIsHit) {
  CPropGiantSnivvetBoss* b = giant();
  // Plain props stand in for the effect and the node aimed at.
  CPropBase* effect = make<CPropBase, TECPropBaseParameters>(fPropBaseDescriptor, 0.0f, 0.0f, nullptr, false);
  CPropBase* target = make<CPropBase, TECPropBaseParameters>(fPropBaseDescriptor, 0.0f, -3000.0f, nullptr, false);
  fGiantSnivvetBossSettings(b->CFWorldNode::entityClass)->laserEffectNode.node = effect;
  CFSetCurrentLaser set;
  set.parameters.boss.node = b;
  set.parameters.pattern = 10;
  set.parameters.duration = 5.0f;
  set.parameters.startNode.node = target;
  SetCurrentLaser(&set);
  const struct {
    float x;
    bool hit;
  } cases[] = {{169.0f, true}, {171.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    b->EnableLaser(1);
    placePlayer(c.x, 0.0f, 0.0f);  // the beam runs along z from 3000 to -3000
    const float before = snivvet->health;
    snivvet->flashTime = 0.0f;
    b->Update();
    EXPECT_EQ(snivvet->health < before, c.hit);
  }
}

// "EnableLaser" acts on the node running the list, then on its rooftop boss: switching that off ends only its
// firing.
TEST_F(GiantLaserTest, EnableLaserActsOnTheRunningNodeThenOnTheRooftopBoss) {
  CPropGiantSnivvetBoss* b = giant();
  CPropRoofTopSnivvet* r = boss();
  CFEnableLaser verb;
  verb.parameters.on = 1;
  verb.parameters.boss.node = r;
  fCurrentActionNode = b;
  EnableLaser(&verb);
  EXPECT_EQ(b->laserEnabled, 1);
  EXPECT_EQ(b->laserTimer, 0.0f);
  EXPECT_EQ(r->attack, ROOFTOP_ATTACK_LASER_ON);
  verb.parameters.on = 0;
  r->attack = ROOFTOP_ATTACK_ROARING;
  EnableLaser(&verb);
  EXPECT_EQ(b->laserEnabled, 0);
  EXPECT_EQ(r->attack, ROOFTOP_ATTACK_ROARING) << "an attack other than firing is put back";
  r->attack = ROOFTOP_ATTACK_LASER_FIRING;
  EnableLaser(&verb);
  EXPECT_EQ(r->attack, ROOFTOP_ATTACK_IDLE);
  // The rooftop boss running its own list takes its own switch.
  fCurrentActionNode = r;
  verb.parameters.on = 1;
  verb.parameters.boss.node = nullptr;
  EnableLaser(&verb);
  EXPECT_EQ(r->attack, ROOFTOP_ATTACK_LASER_ON);
  // The player outside its giant form changes nothing; in it, the giant form's laser goes live and off again.
  fCurrentActionNode = snivvet;
  EnableLaser(&verb);
  EXPECT_EQ(snivvet->states.GiantSnivvet.flags & GIANT_LASER_LIVE, 0u);
  snivvet->stateSystem.currentState = &snivvet->states.GiantSnivvet;
  EnableLaser(&verb);
  EXPECT_NE(snivvet->states.GiantSnivvet.flags & GIANT_LASER_LIVE, 0u);
  verb.parameters.on = 0;
  EnableLaser(&verb);
  EXPECT_EQ(snivvet->states.GiantSnivvet.flags & GIANT_LASER_LIVE, 0u);
  fCurrentActionNode = nullptr;
  snivvet->stateSystem.currentState = &snivvet->states.Move;
}

// Within 320 across and from 345 below to 1155 above the boss (both ends left out) the player dies, unless the
// boss's contact node is set to push or the boss is attacking; nothing until the boss's contact node is found.
TEST_F(GiantLaserTest, TouchingTheBossKillsUnlessItPushesOrAttacks) {
  CPropGiantSnivvetBoss* b = giant();
  ASSERT_EQ(gCurrentGiantSnivvetBoss(), b);
  const float* at = b->currentTransform->position;
  placePlayer(at[0], at[1], at[2]);
  const float before = snivvet->health;
  snivvet->BossContactCheck();
  EXPECT_EQ(snivvet->health, before) << "the boss's actor has no contact node yet";
  static const int kFound = 0;
  snivvet->bossContactNode = &kFound;
  const struct {
    float dx, dy;
    bool dies;
  } cases[] = {{0.0f, 0.0f, true},     {319.0f, 0.0f, true},  {320.0f, 0.0f, false}, {0.0f, -344.0f, true},
               {0.0f, -345.0f, false}, {0.0f, 1154.0f, true}, {0.0f, 1155.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    snivvet->health = 5.0f;
    snivvet->stateSystem.pendingState = nullptr;
    placePlayer(at[0] + c.dx, at[1] + c.dy, at[2]);
    snivvet->BossContactCheck();
    EXPECT_EQ(snivvet->health == 4.0f, c.dies);
    EXPECT_EQ(snivvet->stateSystem.pendingState == &snivvet->states.Death, c.dies);
    EXPECT_EQ(snivvet->bossContact, 0);
  }
  // The push node's flag: contact, no harm.
  CFWorldNode* push = make<CPropBase, TECPropBaseParameters>(fPropBaseDescriptor, 0.0f, 0.0f, nullptr, false);
  fGiantSnivvetBossSettings(b->CFWorldNode::entityClass)->reservedNode80.node = push;
  push->nodeFlags |= 0x20000000u;
  snivvet->health = 5.0f;
  snivvet->stateSystem.pendingState = nullptr;
  placePlayer(at[0], at[1], at[2]);
  snivvet->BossContactCheck();
  EXPECT_EQ(snivvet->bossContact, 1);
  EXPECT_EQ(snivvet->health, 5.0f);
  EXPECT_EQ(snivvet->stateSystem.pendingState, nullptr);
  snivvet->stateSystem.pendingState = nullptr;
}

TEST_F(GiantLaserTest, TouchingARooftopBossWhileItAttacksIsOnlyContact) {
  CPropRoofTopSnivvet* r = boss();
  ASSERT_EQ(gCurrentGiantSnivvetBoss(), r);
  static const int kFound = 0;
  snivvet->bossContactNode = &kFound;
  const float* at = r->currentTransform->position;
  placePlayer(at[0], at[1], at[2]);
  r->StartRoarAttack(40.0f, 4.0f);
  snivvet->health = 5.0f;
  snivvet->BossContactCheck();
  EXPECT_EQ(snivvet->bossContact, 1);
  EXPECT_EQ(snivvet->health, 5.0f);
  snivvet->stateSystem.pendingState = nullptr;
}

}  // namespace
}  // namespace rooftop
