// The catchable runner: its class and the world's scale, its speed and easing
// by the chaser's distance (and equal near and far distances), the catch test
// in XZ that keeps its answer while held, the jump that lands on its end
// point's spline time whatever the height, an end point at -1.0, an
// unresolved one and a jump of no time, the script verbs, and hits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/core/CGameMode_World.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/script/actions/fNPCActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/enemies/npc_fixture.h"
#include "tests/support/log_capture.h"

int IsDumrelCatchable(CFFunctionActionParms* parms);
int DumrelJumpStart(CFFunctionActionParms* parms);
int HoldDumrel(CFFunctionActionParms* parms);
int HoldCharacter(CFFunctionActionParms* parms);

namespace {
using npcs::NPCWorldTest;

struct DumrelTest : NPCWorldTest {
  CPropSplineDumrelNPC* chased(const std::function<void(TECDumrelSplineNPCParameters&)>& edit = {}) {
    chaser = namedNode(0xC4A5E500u, 0.0f, 0.0f, 5000.0f);
    CPropSplineDumrelNPC* n = runner(chaser, [&](TECDumrelSplineNPCParameters& p) {
      p.catchable = 1;
      if (edit) edit(p);
    });
    n->m_pxPursuer = chaser;  // the test's node is not in the world's name index
    return n;
  }
  CFWorldNode* chaser = nullptr;
};

TEST_F(DumrelTest, TheClassIsScaledByTheWorldAndStartsOnItsSpline) {
  CFEntityClass* c = fCreateEntityClass(&fDumrelSplineNPCDescriptor);
  const TECDumrelSplineNPCParameters* p = fDumrelSplineNPCSettings(c);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->catchable, 0);
  EXPECT_FLOAT_EQ(p->catchRange, 5.0f);
  EXPECT_FLOAT_EQ(p->nearDistance, 40.0f);
  EXPECT_FLOAT_EQ(p->farDistance, 70.0f);
  EXPECT_FLOAT_EQ(p->slowSpeed, 5.0f);
  EXPECT_FLOAT_EQ(p->fastSpeed, 30.0f);
  EXPECT_EQ(p->startsRunning, 1);
  fDestroyEntityClass(c);

  game->storedValue = 2.0f;
  CPropSplineDumrelNPC* n = chased();
  EXPECT_FLOAT_EQ(n->nearDistance, 80.0f);
  EXPECT_FLOAT_EQ(n->farDistance, 140.0f);
  EXPECT_FLOAT_EQ(n->farSpeed, 10.0f);
  EXPECT_FLOAT_EQ(n->nearSpeed, 60.0f);
  EXPECT_FLOAT_EQ(n->catchRangeSquared, 100.0f);
  EXPECT_EQ(n->stateSystem.currentState, &n->Move);
  EXPECT_EQ(n->enabled, 1);
  EXPECT_EQ(n->GetType(), QMVPROPTYPE_NPC);
  EXPECT_TRUE(line->nodeFlags & FNODE_ENABLED);
}

// Far: the far speed with "run"; near: eases a quarter of the way a frame to the near speed; between: f of the
// squared distances.
TEST_F(DumrelTest, TheSpeedFollowsTheChasersDistance) {
  CPropSplineDumrelNPC* n = chased();
  frame(n);
  EXPECT_FLOAT_EQ(n->Move.currentSpeed, 0.25f * 5.0f);
  EXPECT_FLOAT_EQ(line->speed, n->Move.currentSpeed);
  placeAt(chaser, 20.0f, 300.0f, 0.0f);  // 20 away in XZ
  float expected = n->Move.currentSpeed;
  for (int i = 0; i < 5; ++i) {
    frame(n);
    expected = 0.75f * expected + 0.25f * 30.0f;
    EXPECT_FLOAT_EQ(n->Move.currentSpeed, expected);
  }
  placeAt(chaser, 0.0f, 0.0f, 55.0f);
  const float f = (4900.0f - 3025.0f) / (4900.0f - 1600.0f);
  EXPECT_FLOAT_EQ(n->Move.PreSplineUpdate(3025.0f), 5.0f + 25.0f * f);
  EXPECT_FLOAT_EQ(n->Move.PreSplineUpdate(4900.01f), 5.0f);
  EXPECT_FLOAT_EQ(n->Move.PreSplineUpdate(1599.0f), 30.0f);
  EXPECT_FLOAT_EQ(n->Move.PreSplineUpdate(-1.0f), 5.0f) << "no chaser";
}

// Equal distances leave no band to divide by: at that distance the near speed rules.
TEST_F(DumrelTest, EqualNearAndFarDistancesGiveTheNearSpeed) {
  CPropSplineDumrelNPC* n = chased([](TECDumrelSplineNPCParameters& p) { p.nearDistance = p.farDistance = 50.0f; });
  frame(n);
  const float at = n->Move.PreSplineUpdate(2500.0f);
  EXPECT_TRUE(std::isfinite(at));
  EXPECT_FLOAT_EQ(at, 30.0f);
  EXPECT_FLOAT_EQ(n->Move.PreSplineUpdate(2500.5f), 5.0f);
}

// Height is ignored; held, the answer stays what it was; a class that does not allow catching never answers.
TEST_F(DumrelTest, TheCatchTestIsHorizontalAndKeptWhileHeld) {
  CPropSplineDumrelNPC* n = chased();
  CFIsDumrelCatchable ask;
  ask.parameters.node.node = n;
  placeAt(chaser, 3.0f, 900.0f, 4.0f);  // 5 in XZ: at the range
  frame(n);
  EXPECT_EQ(IsDumrelCatchable(&ask), 1);
  placeAt(chaser, 3.0f, 0.0f, 4.01f);
  frame(n);
  EXPECT_EQ(IsDumrelCatchable(&ask), 0);
  placeAt(chaser, 1.0f, 0.0f, 1.0f);
  frame(n);
  EXPECT_EQ(IsDumrelCatchable(&ask), 1);
  CFHoldDumrel hold;
  hold.parameters.node.node = n;
  hold.parameters.flag = 1;
  HoldDumrel(&hold);
  EXPECT_EQ(n->enabled, 0);
  EXPECT_FALSE(line->nodeFlags & FNODE_ENABLED);
  placeAt(chaser, 900.0f, 0.0f, 0.0f);
  frame(n);
  EXPECT_EQ(IsDumrelCatchable(&ask), 1) << "held: the last answer stands";
  hold.parameters.flag = 0;
  HoldDumrel(&hold);
  frame(n);
  EXPECT_EQ(IsDumrelCatchable(&ask), 0);

  ask.parameters.node.node = chaser;  // no spline NPC
  EXPECT_EQ(IsDumrelCatchable(&ask), 0);
  CPropSplineDumrelNPC* uncatchable = runner(chaser, [](TECDumrelSplineNPCParameters& p) { p.catchable = 0; });
  uncatchable->m_pxPursuer = chaser;
  placeAt(chaser, 0.0f, 0.0f, 0.0f);
  frame(uncatchable);
  ask.parameters.node.node = uncatchable;
  EXPECT_EQ(IsDumrelCatchable(&ask), 0);
}

struct JumpRun {
  float launch[4];
  float launchPosition[4];
  int frames;
};

// Runs a jump, moving the runner by its velocity each frame as its body would; the velocity at launch.
JumpRun runJump(CPropSplineDumrelNPC* n, int limit) {
  JumpRun r{};
  for (int i = 0; i < limit && n->stateSystem.currentState == &n->Jump; ++i) {
    const int phase = n->Jump.phase;
    n->Update();
    float* v = n->Velocity();
    if (phase == DUMRELJUMP_LAUNCHING) {
      std::memcpy(r.launch, v, sizeof r.launch);
      std::memcpy(r.launchPosition, n->currentTransform->position, sizeof r.launchPosition);
    }
    for (int k = 0; k < 3; ++k) n->currentTransform->position[k] += v[k];
    n->PostUpdate();
    ++r.frames;
  }
  return r;
}

// Whatever the height it starts from, the throw reaches the end point's spline position after the flight time;
// it then runs on from the end point's time.
TEST_F(DumrelTest, AJumpLandsOnItsEndPointsSplineTime) {
  CPropSplineDumrelNPC* n = chased();
  frame(n);
  CRefPointSplineTrigger* mark = trigger("Mark");
  ASSERT_NE(mark, nullptr);
  ASSERT_FLOAT_EQ(mark->triggerTime, 200.0f);
  for (float height : {0.0f, -150.0f, 90.0f}) {
    SCOPED_TRACE(height);
    placeAt(n, 20.0f, height, 0.0f);
    CFDumrelJumpStart jump;
    jump.parameters.node.node = n;
    jump.parameters.other.node = mark;
    jump.parameters.value = 0.5f;
    CFWorldNode* starter = placedNode(0.0f, 0.0f, 0.0f);
    fCurrentActionNode = starter;
    DumrelJumpStart(&jump);
    fCurrentActionNode = nullptr;
    n->PostUpdate();
    ASSERT_EQ(n->stateSystem.currentState, &n->Jump);
    EXPECT_EQ(n->Jump.startNode, starter);
    EXPECT_FLOAT_EQ(line->speed, 0.0f);
    EXPECT_FALSE(line->nodeFlags & FNODE_ENABLED) << "off the spline while it flies";
    EXPECT_FLOAT_EQ(n->Jump.landingPosition[0], 200.0f);
    const JumpRun r = runJump(n, 200);
    const float T = 0.5f, g = DUMREL_JUMP_GRAVITY;
    for (int k = 0; k < 3; ++k) {
      const float reached = r.launchPosition[k] + r.launch[k] * 60.0f * T + (k == 1 ? 0.5f * g * T * T : 0.0f);
      EXPECT_NEAR(reached, n->Jump.landingPosition[k], 1e-3f) << k;
    }
    EXPECT_EQ(n->stateSystem.currentState, &n->Move);
    EXPECT_FLOAT_EQ(line->time, 200.0f);
    EXPECT_TRUE(line->nodeFlags & FNODE_ENABLED);
    EXPECT_LE(r.frames, 15 + 1 + 30 + 2 + 1) << "the turn, the launch, the flight and the landing";
  }
}

TEST_F(DumrelTest, AnEndPointAtMinusOneRestartsAtTheSplinesStart) {
  CPropSplineDumrelNPC* n = chased();
  frame(n);
  line->ResetSplineTime(150.0f);
  CRefPointSplineTrigger* mark = trigger("Mark");
  mark->triggerTime = -1.0f;
  n->JumpStart(chaser, mark, 0.25f);
  n->PostUpdate();
  runJump(n, 200);
  EXPECT_EQ(n->stateSystem.currentState, &n->Move);
  EXPECT_FLOAT_EQ(line->time, 0.0f);
}

// An end point that names no spline time is not read: back to Move. A flight time of 0 or less lands at once.
TEST_F(DumrelTest, AnUnresolvedEndPointOrNoFlightTimeEndTheJumpSafely) {
  CPropSplineDumrelNPC* n = chased();
  frame(n);
  n->JumpStart(chaser, chaser, 1.0f);
  n->PostUpdate();
  EXPECT_EQ(n->Jump.endPointRead, 0);
  frame(n);
  EXPECT_EQ(n->stateSystem.currentState, &n->Move);
  n->JumpStart(chaser, nullptr, 1.0f);
  n->PostUpdate();
  frame(n);
  EXPECT_EQ(n->stateSystem.currentState, &n->Move);

  for (float T : {0.0f, -2.0f}) {
    SCOPED_TRACE(T);
    n->JumpStart(chaser, trigger("Mark"), T);
    n->PostUpdate();
    const JumpRun r = runJump(n, 100);
    EXPECT_EQ(n->stateSystem.currentState, &n->Move);
    EXPECT_FLOAT_EQ(n->currentTransform->position[0], 200.0f);
    EXPECT_FLOAT_EQ(line->time, 200.0f);
    EXPECT_LE(r.frames, 15 + 2);
  }
}

TEST_F(DumrelTest, EnablingPlacesItOnAPointAndDisablingHidesIt) {
  CPropSplineDumrelNPC* n = chased([](TECDumrelSplineNPCParameters& p) { p.startsRunning = 0; });
  EXPECT_EQ(n->enabled, 0);
  EXPECT_EQ(n->stateSystem.currentState, nullptr) << "Move waits until it runs";
  frame(n);
  EXPECT_EQ(n->stateSystem.currentState, nullptr);
  n->Enable(1, trigger("Mark"));
  EXPECT_FLOAT_EQ(line->time, 200.0f);
  EXPECT_FLOAT_EQ(n->currentTransform->position[0], 200.0f);
  frame(n);
  EXPECT_EQ(n->stateSystem.currentState, &n->Move);
  n->Enable(0, nullptr);
  EXPECT_EQ(n->enabled, 0);
  EXPECT_FALSE(n->nodeFlags & FNODE_SHOWN);
  EXPECT_FALSE(line->nodeFlags & FNODE_ENABLED);
}

// Hits never reach it; HoldCharacter leaves everything alone outside the flight levels.
TEST_F(DumrelTest, HitsNeverAffectItAndHoldCharacterWaitsForFlight) {
  CPropSplineDumrelNPC* n = chased();
  for (int kind = 0; kind <= 20; ++kind) EXPECT_EQ(n->Hit(EQMVHitType(kind), nullptr, nullptr, nullptr, 9.0f), 0);
  EXPECT_EQ(n->stateSystem.currentState, &n->Move);
  EXPECT_EQ(n->enabled, 1);
  CFHoldCharacter hold;
  hold.parameters.node.node = n;
  hold.parameters.flag = 1;
  for (int32_t type : {1, 2, 3, 4}) {
    game->m_eGameType = type;
    EXPECT_EQ(HoldCharacter(&hold), 1);
  }
  EXPECT_EQ(n->enabled, 1);

  // The player's movement is switched only in a flight level.
  auto* hero = GAME_NEW CPropMainCharacter();
  hero->CFWorldNode::entityClass = fCreateEntityClass(&fMainCharacterDescriptor);
  hero->classNameCrc = fMainCharacterDescriptor.nodeClassCrc;
  hero->movementFlags |= MOVEFLAG_ENABLED;
  hold.parameters.node.node = hero;
  game->m_eGameType = 1;
  HoldCharacter(&hold);
  EXPECT_TRUE(hero->movementFlags & MOVEFLAG_ENABLED);
  game->m_eGameType = 3;
  HoldCharacter(&hold);
  EXPECT_FALSE(hero->movementFlags & MOVEFLAG_ENABLED);
  hold.parameters.flag = 0;
  HoldCharacter(&hold);
  EXPECT_TRUE(hero->movementFlags & MOVEFLAG_ENABLED);
  delete hero;
}

}  // namespace
