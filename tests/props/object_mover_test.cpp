// The object mover: the objects it drives and how it counts them, operation,
// the crank and its turns, spring-back and run-down after release, the power
// of its friction, completion with its effects and list, the puff, and the
// save words.
#include <gtest/gtest.h>

#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/CGlobalData.h"
#include "game/cameras/CCameraManager.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/script/actions/fActionVerbs.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "nodes/CFWorldNodeCamera.h"
#include "tests/props/mover_fixture.h"
#include "tools/world_writer_nodes.h"
#include "world/fSaveStream.h"

using movers::MoverTest;

namespace {
// An object that rises 100 along y. The tests that need it at its end raise the 0.01 speed scale
// to 0.5 and give it five frames.
TECMotionControlledObjectParameters rising() {
  TECMotionControlledObjectParameters p = movers::motionDefaults();
  p.m_bTranslates = 1;
  p.m_vTranslationOffset[1] = 100.0f;
  p.m_fTranslationSpeedScale = 0.01f;
  p.m_fTranslationSmoothing = 1.0f;
  return p;
}
// A null name leaves the slot's crc at 0, which is an empty slot, so a gap such as slots 1 and 3
// can be built. The movement scale of 1 hands the mover's speed on unchanged: OperateEx(1) shows
// up as a speed of 1 on the object.
TECObjectMoverParameters driving(const char* a, const char* b = nullptr, const char* c = nullptr) {
  TECObjectMoverParameters m = movers::moverDefaults();
  m.m_pControlObject1.crc = a ? movers::crcOf(a) : 0;
  m.m_pControlObject2.crc = b ? movers::crcOf(b) : 0;
  m.m_pControlObject3.crc = c ? movers::crcOf(c) : 0;
  m.m_fMovementScale = 1.0f;
  m.m_uTurnSoundCRC = movers::crcOf("clack");
  return m;
}
}  // namespace

TEST_F(MoverTest, SlotsOneAndThreeCountTwoAndDriveTheFirstTwoOnly) {
  loadNodes({movers::gateNode("A", rising()), movers::gateNode("C", rising(), 100.0f),
             movers::crankNode("Crank", driving("A", nullptr, "C"))});
  EXPECT_NE(log.find("CPropObjectMover: WARNING - node"), std::string::npos) << log;
  CPropObjectMover* crank = this->crank("Crank");
  ASSERT_NE(crank, nullptr);
  EXPECT_EQ(crank->GetType(), QMVPROPTYPE_OBJECTMOVER);
  // The count is of filled slots, not the last one used: 1 and 3 give 2, and the drive then goes
  // over slots 1 and 2, of which 2 is empty.
  EXPECT_EQ(crank->m_nControlObjectCount, 2);
  EXPECT_EQ(crank->m_uTurnSound, movers::crcOf("clack"));
  crank->OperateEx(1.0f);
  crank->Update();
  EXPECT_EQ(gate("A")->m_fMovementSpeed, 1.0f);
  EXPECT_EQ(gate("C")->m_fMovementSpeed, 0.0f);  // slot 3 lies past the count
}

TEST_F(MoverTest, AMoverThatDrivesNothingIsNeverAtItsEnd) {
  TECObjectMoverParameters grouped = driving(nullptr);
  grouped.m_pControlGroup.crc = movers::crcOf("Nobody");
  tools::WorldNode group;
  group.keyword = "group";
  group.name = "Nobody";
  tools::WorldGroupRecord none;
  none.capacity = 1;
  group.own.advanced(tools::WorldAdvancedRecord{}).group(none);
  loadNodes({movers::crankNode("Idle", driving(nullptr)), movers::crankNode("Grouped", grouped)}, {group});
  for (const char* name : {"Idle", "Grouped"}) {
    SCOPED_TRACE(name);
    CPropObjectMover* m = crank(name);
    ASSERT_NE(m, nullptr);
    m->Update();
    // A test of "all" over no objects would hold by default for the end as well as for the start.
    // Here only the start may hold, so a mover with nothing to drive does not pass for finished.
    EXPECT_EQ(m->m_bAllAtEnd, 0);
    EXPECT_EQ(m->m_bAllAtStart, 1);
    // Only a named group, even an empty one, makes it all locked.
    EXPECT_EQ(m->AreAllControlObjectsLocked(), std::string(name) == "Grouped" ? 1 : 0);
  }
}

TEST_F(MoverTest, OperationAddsUpToTheLimitAndAFreeSpinnerTakesBothSigns) {
  TECObjectMoverParameters spinner = driving("A");
  spinner.m_bFreeSpinning = 1;
  spinner.m_bSpringBack = 1;
  spinner.m_fReturnAcceleration = 0.1f;
  spinner.m_fReturnMaxSpeed = 1.0f;
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Counted", driving("A")),
             movers::crankNode("Free", spinner)});
  CPropObjectMover* counted = crank("Counted");
  counted->Update();
  // State is set by hand after the update, so each Operate starts from known numbers with no
  // update in between. Here 0.5 + 0.25 = 0.75 is cut to the limit of 0.6.
  counted->m_fMovementSpeed = 0.5f;
  counted->m_bAllAtStart = 0;
  counted->Operate(0.25f, 0.6f);
  EXPECT_FLOAT_EQ(counted->m_fMovementSpeed, 0.6f);
  counted->m_fMovementSpeed = 0.8f;  // above the limit: left as it is
  counted->Operate(0.25f, 0.6f);
  EXPECT_FLOAT_EQ(counted->m_fMovementSpeed, 0.8f);
  counted->m_bAllAtStart = 1;  // from the start the speed begins at 0
  counted->m_fMovementSpeed = -0.3f;
  // The flag makes Operate drop the -0.3 first: 0 + 0.25 = 0.25, where adding to the old speed
  // would give -0.05.
  counted->Operate(0.25f, 1.0f);
  EXPECT_FLOAT_EQ(counted->m_fMovementSpeed, 0.25f);

  CPropObjectMover* free = crank("Free");
  free->Operate(-0.4f, 1.0f);
  EXPECT_FLOAT_EQ(free->m_fMovementSpeed, -0.4f);
  // The limit holds for negative speeds too: -0.4 - 0.8 = -1.2 is cut to -1. An input of 0 then
  // leaves the speed alone.
  free->Operate(-0.8f, 1.0f);
  EXPECT_FLOAT_EQ(free->m_fMovementSpeed, -1.0f);
  free->Operate(0.0f, 1.0f);
  EXPECT_FLOAT_EQ(free->m_fMovementSpeed, -1.0f);
  // Released, it never springs back and hands its negative speed on.
  free->OperateEx(-0.5f);
  free->Update();
  // The update before this line takes up the operation; these ten are released frames. With an
  // acceleration of 0.1 and a top speed of 1, a working spring would have carried -0.5 to -1 by
  // the fifth.
  for (int f = 0; f < 10; ++f) free->Update();
  EXPECT_FLOAT_EQ(free->m_fMovementSpeed, -0.5f);
  EXPECT_EQ(gate("A")->m_uMotionFlags & MOTION_BACKWARDS, MOTION_BACKWARDS);
  EXPECT_EQ(free->m_nTurnCount, 0);
}

TEST_F(MoverTest, TheCrankWrapsOnceAFrameWithATurnSoundAndUnwindsToZeroTurns) {
  TECObjectMoverParameters m = driving("A");
  m.m_bSpringBack = 1;
  m.m_fReturnAcceleration = 0.5f;
  m.m_fReturnMaxSpeed = 3.0f;
  TECMotionControlledObjectParameters slow = rising();
  slow.m_fTranslationSpeedScale = 0.001f;
  loadNodes({movers::gateNode("A", slow), movers::crankNode("Crank", m)});
  CPropObjectMover* crank = this->crank("Crank");
  // Speed 8 a frame moves the crank two turns in one frame: it wraps once.
  crank->OperateEx(8.0f);
  crank->Update();
  // The crank moves a quarter turn per unit of speed and frame: 8 gives 2.0, and taking off one
  // turn leaves 1.0. Count and sound go up with the wrap, so by one and not two. Next, speed 2
  // adds 0.5, and 1.5 wraps to 0.5.
  EXPECT_EQ(crank->m_nTurnCount, 1);
  EXPECT_FLOAT_EQ(crank->m_fCrankPosition, 1.0f);
  EXPECT_EQ(sounds.count(movers::crcOf("clack")), 1);
  crank->OperateEx(2.0f);
  crank->Update();
  EXPECT_EQ(crank->m_nTurnCount, 2);
  EXPECT_FLOAT_EQ(crank->m_fCrankPosition, 0.5f);
  EXPECT_EQ(sounds.count(movers::crcOf("clack")), 2);
  // Let go: the spring drives it back through its turns down to 0 and stops there.
  for (int f = 0; f < 60 && !(crank->m_nTurnCount == 0 && crank->m_fCrankPosition == 0.0f); ++f) crank->Update();
  EXPECT_EQ(crank->m_nTurnCount, 0);
  EXPECT_EQ(crank->m_fCrankPosition, 0.0f);
  EXPECT_LT(crank->m_fMovementSpeed, 0.0f);  // until worked again
  for (int f = 0; f < 200 && !gate("A")->IsAtStart(); ++f) crank->Update();
  crank->Update();
  // Operate throws away the old speed when this flag is set. The spring left a negative speed
  // behind, so without the flag the 0.1 below would be added to it.
  ASSERT_EQ(crank->m_bAllAtStart, 1);
  crank->Operate(0.1f, 1.0f);
  EXPECT_FLOAT_EQ(crank->m_fMovementSpeed, 0.1f);
}

TEST_F(MoverTest, SpringBackWithAndWithoutBoostAndFrictionRunsDownToZero) {
  struct Case {
    const char* name;
    float boost, friction;
    float expected;  // the speed after one released frame from 0.5
  };
  // One released frame with the spring takes off the return acceleration plus the boost: 0.5 - 0.1
  // = 0.4, or 0.5 - (0.1 + 2) = -1.6. Friction multiplies instead, by 0.5 to the power of the
  // frame time, here 1: 0.5 * 0.5 = 0.25.
  const Case cases[] = {
      {"spring", 0.0f, 0.0f, 0.5f - 0.1f},
      {"boosted", 2.0f, 0.0f, 0.5f - 2.1f},
      {"friction", 0.0f, 0.5f, 0.25f},
  };
  TECObjectMoverParameters spring = driving("A");
  spring.m_bSpringBack = 1;
  spring.m_fReturnAcceleration = 0.1f;
  spring.m_fReturnMaxSpeed = 1.0f;
  TECObjectMoverParameters rubbing = driving("A");
  rubbing.m_fFriction = 0.5f;
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Spring", spring),
             movers::crankNode("Rubbing", rubbing)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPropObjectMover* m = crank(c.friction != 0.0f ? "Rubbing" : "Spring");
    m->m_fMovementSpeed = 0.5f;
    m->m_fHoldTimer = 0.0f;
    m->m_fActiveReleaseBoost = c.boost;
    m->UpdateMovement();
    EXPECT_NEAR(m->m_fMovementSpeed, c.expected, 1e-6f);
  }
  // The boost raises the limit too: -(1 + 2).
  CPropObjectMover* boosted = crank("Spring");
  boosted->m_nTurnCount = 5;  // turns to unwind: the boost holds until the very start
  boosted->m_fActiveReleaseBoost = 2.0f;
  // The speed is still -1.6 from the boosted case. One more frame would give -1.6 - 2.1 = -3.7,
  // which the raised limit stops at -3, and the other frames keep it there.
  for (int f = 0; f < 5; ++f) boosted->UpdateMovement();
  EXPECT_FLOAT_EQ(boosted->m_fMovementSpeed, -3.0f);
  CPropObjectMover* rubbing2 = crank("Rubbing");
  // Halving alone would not get there: 0.25 halved 20 times is still about 2.4e-7. An exact 0
  // within 20 frames means that a small enough speed is set to 0.
  int frames = 0;
  while (rubbing2->m_fMovementSpeed != 0.0f && frames++ < 20) rubbing2->UpdateMovement();
  EXPECT_EQ(rubbing2->m_fMovementSpeed, 0.0f);
  EXPECT_LT(frames, 20);
}

TEST_F(MoverTest, TheFrictionPowerIsThePowTablesWithinZeroToOneAndWorkedOutOutside) {
  for (float friction : {0.0f, 0.05f, 0.5f, 0.937f, 0.999f, 1.0f})
    for (float dt : {0.5f, 1.0f, 1.7f, 2.0f}) {
      SCOPED_TRACE(friction);
      // The tables, filled in the fixture's SetUp, hold powers only at steps, hence the tolerance
      // of 1e-3: 0.937 to the power 1.7 is about 0.895. Outside their range the result must equal
      // std::pow exactly.
      EXPECT_NEAR(CPropObjectMover::FrictionPower(friction, dt), std::pow(friction, dt), 1e-3f) << dt;
    }
  // Beyond the tables' rows and columns: no read past a row, the power itself.
  for (float friction : {1.5f, 3.0f, -0.5f})
    EXPECT_EQ(CPropObjectMover::FrictionPower(friction, 1.0f), std::pow(friction, 1.0f)) << friction;
  EXPECT_EQ(CPropObjectMover::FrictionPower(1.5f, 2.5f), std::pow(1.5f, 2.5f));
}

TEST_F(MoverTest, CompletionLocksTheMoverAndAdvancesItsListUntilItFinishes) {
  TECObjectMoverParameters m = driving("A");
  m.m_bLockWhenComplete = 1;
  TECMotionControlledObjectParameters quick = rising();
  quick.m_fTranslationSpeedScale = 0.5f;
  tools::WorldNode flag;
  flag.name = "Flag";
  loadNodes({movers::gateNode("A", quick), movers::crankNode("Crank", m)}, {flag});
  CPropObjectMover* crank = this->crank("Crank");
  crank->m_pMoverClass->m_pCompletionActions = flagList("Flag", {5});
  for (int f = 0; f < 5 && !crank->m_bCompleted; ++f) {
    crank->OperateEx(1.0f);
    crank->Update();
    // The order matters: the mover first hands its speed on, then the object moves by it. The
    // mover therefore finds the object at its end in a later update than the one that sent it
    // there.
    gate("A")->Update();
  }
  ASSERT_EQ(crank->m_bCompleted, 1);
  EXPECT_EQ(crank->m_bAllAtEnd, 1);
  const float crankAt = crank->m_fCrankPosition;
  crank->Update();
  EXPECT_EQ(crank->m_bCompletionActionsDone, 1);
  EXPECT_TRUE(node("Flag")->nodeFlags & 0x20u);
  // Completed: operation is ignored and the crank stays.
  crank->OperateEx(1.0f);
  crank->Operate(1.0f, 1.0f);
  crank->Update();
  // Exact equality holds because nothing at all is added to the crank; an accepted speed of 1
  // would have moved it a quarter turn.
  EXPECT_EQ(crank->m_fCrankPosition, crankAt);
  EXPECT_EQ(crank->m_bOperated, 0);
}

TEST_F(MoverTest, OnlyThePuffOperatesAMoverOfThePuffMethod) {
  TECObjectMoverParameters puffed = driving("A");
  puffed.m_nOperationMethod = OBJECTMOVER_METHOD_PUFF;
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Mill", puffed),
             movers::crankNode("Crank", driving("A"))});
  // Only the first three values count: the length of (0.3, 0, 0.4) is 0.5, the speed expected.
  // With the fourth it would be about 1.12.
  float force[4] = {0.3f, 0.0f, 0.4f, 1.0f};
  struct Case {
    const char* mover;
    EQMVHitType kind;
    float speed;
  };
  // Method and kind of hit must both match: the puff mover takes only the blow, and the ordinary
  // crank does not take even that. Hit returns 0 in each case, so the speed is what shows that a
  // hit was used.
  const Case cases[] = {{"Mill", QMVHIT_BLOW, 0.5f}, {"Mill", QMVHIT_ATTACK, 0.0f}, {"Mill", QMVHIT_SPRINT, 0.0f},
                        {"Crank", QMVHIT_BLOW, 0.0f}};
  for (const Case& c : cases) {
    CPropObjectMover* m = crank(c.mover);
    m->m_fMovementSpeed = 0.0f;
    m->m_bAllAtStart = 0;
    EXPECT_EQ(m->Hit(c.kind, nullptr, force, nullptr, 1.0f), 0);
    EXPECT_FLOAT_EQ(m->m_fMovementSpeed, c.speed) << c.mover << " " << int(c.kind);
  }
}

TEST_F(MoverTest, ASaveMidTurnKeepsTheFlagsAndStartsStillAtCrankZero) {
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Crank", driving("A"))});
  CPropObjectMover* crank = this->crank("Crank");
  for (int f = 0; f < 3; ++f) {
    // Each frame adds 1.5 / 4 = 0.375 of a turn: 0.375, 0.75, then 1.125, which wraps to 0.125.
    // The save is thus made with a part turn and a counted turn, and both are expected back as 0.
    crank->OperateEx(1.5f);
    crank->Update();
  }
  ASSERT_GT(crank->m_fCrankPosition, 0.0f);
  crank->m_bCompletionEffectStarted = 1;
  std::vector<uint8_t> stream(4096);
  CFSaveCursor out(stream.data(), stream.size());
  // Both save calls work through this global. It points at a cursor on this test's stack, so it is
  // moved on to the reader and set to null before the cursors go.
  g_ppSaveDataPos = &out;
  crank->UserFunction1(nullptr);
  const int32_t start = crank->m_bAllAtStart, end = crank->m_bAllAtEnd;
  // 7 is no flag value, so a field that the read skips cannot pass by holding what it held before.
  crank->m_bAllAtStart = crank->m_bAllAtEnd = 7;
  crank->m_bCompletionEffectStarted = 0;
  crank->m_nControlObjectCount = 0;
  CFSaveCursor in(stream.data(), stream.size());
  g_ppSaveDataPos = &in;
  crank->UserFunction2(nullptr);
  g_ppSaveDataPos = nullptr;
  // The read must take exactly as many bytes as the write made; otherwise whatever follows in the
  // same stream would be read from the wrong place.
  EXPECT_EQ(in.pos(), out.pos());
  EXPECT_EQ(crank->m_bAllAtStart, start);
  EXPECT_EQ(crank->m_bAllAtEnd, end);
  EXPECT_EQ(crank->m_bCompletionEffectStarted, 1);
  EXPECT_EQ(crank->m_nControlObjectCount, 1);
  EXPECT_EQ(crank->m_fCrankPosition, 0.0f);
  EXPECT_EQ(crank->m_fMovementSpeed, 0.0f);
  EXPECT_EQ(crank->m_nTurnCount, 0);
  EXPECT_EQ(crank->m_bOperated, 0);
}

TEST_F(MoverTest, CompletionStartsItsEffectOnceAndDropsTheWorkingEffect) {
  TECObjectMoverParameters m = driving("A");
  m.m_bLockWhenComplete = 1;
  m.m_pWorkingEffectTemplate.crc = movers::crcOf("Spark");
  m.m_fWorkingEffectHeight = 10.0f;
  m.m_pCompletionEffectTemplate.crc = movers::crcOf("Burst");
  m.m_fCompletionEffectHeight = 30.0f;
  TECMotionControlledObjectParameters quick = rising();
  quick.m_fTranslationSpeedScale = 0.5f;
  std::vector<tools::WorldNode> effects;
  for (const char* name : {"Spark", "Burst"}) {
    tools::WorldNode e;
    e.name = name;
    e.record.transformKind = 1;
    e.record.shown = false;  // free in its pool
    effects.push_back(e);
  }
  loadNodes({movers::gateNode("A", quick), movers::crankNode("Crank", m)}, effects);
  // One pool manager with a pool of each template, the template its only instance.
  CFWorldNode* spark = node("Spark");
  CFWorldNode* burst = node("Burst");
  CFWorldNode* sparks[1] = {spark};
  CFWorldNode* bursts[1] = {burst};
  CEffectPool pools[2] = {{sparks, 1}, {bursts, 1}};
  // The destructor resets the global and empties the pool fields when the test ends, also when an
  // ASSERT returns early. Its body runs before the base's destructor, so the base does not see the
  // arrays, which live on this test's stack. Being declared after them, the manager is also
  // destroyed first.
  struct Listed : CEffectPoolManager {
    ~Listed() override {
      g_globalData.m_apxEffectPoolManagers[0] = nullptr;
      pools = nullptr;  // the test's own
      poolCount = 0;
    }
  } manager;
  manager.pools = pools;
  manager.poolCount = 2;
  g_globalData.m_apxEffectPoolManagers[0] = &manager;

  CPropObjectMover* crank = this->crank("Crank");
  // The working effect is taken up on the first update, before completion. The link goes both
  // ways: the mover holds the instance, and the instance holds the address of the mover's pointer.
  crank->Update();
  ASSERT_EQ(crank->m_pWorkingEffect, spark);
  EXPECT_EQ(spark->ptrToMe, &crank->m_pWorkingEffect);
  for (int f = 0; f < 5 && !crank->m_bCompleted; ++f) {
    crank->OperateEx(1.0f);
    crank->Update();
    gate("A")->Update();
  }
  ASSERT_EQ(crank->m_bCompleted, 1);
  crank->Update();
  EXPECT_EQ(crank->m_bCompletionEffectStarted, 1);
  EXPECT_EQ(crank->m_pWorkingEffect, nullptr);
  EXPECT_EQ(spark->ptrToMe, nullptr);  // the instance no longer clears the mover's pointer
  const CFTransform* at = burst->nextTransform ? burst->nextTransform : burst->currentTransform;
  EXPECT_FLOAT_EQ(at->position[1], crank->currentTransform->position[1] + 30.0f);
  // Started once: moved away, it stays where it was put.
  CFTransform* moved = burst->nextTransform ? burst->nextTransform : burst->currentTransform;
  moved->position[1] = -500.0f;
  crank->Update();
  EXPECT_EQ(moved->position[1], -500.0f);
}

TEST_F(MoverTest, TakingUpAndLettingGoSwitchCamerasAndRunTheStartAndStopLists) {
  tools::WorldNode flag;
  flag.name = "Flag";
  TECObjectMoverParameters m = driving("A");
  m.m_bSwitchCamera = 1;
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Crank", m)}, {flag});
  CPropObjectMover* crank = this->crank("Crank");
  struct Cameras : CCameraManager {
    // The world's present manager is read before the body puts this one in its place. The
    // destructor puts the old one back before the fixture tears the world down, even after a
    // failed ASSERT.
    Cameras(CGameMode_World* w) : CCameraManager(w), world(w), held(w->m_pxCameraManager) {
      w->m_pxCameraManager = this;
    }
    ~Cameras() { world->m_pxCameraManager = held; }
    CGameMode_World* world;
    CCameraManager* held;
  } cameras(game);
  CFWorldNodeCamera* near = bkNew(0x100D) CFWorldNodeCamera();
  CFWorldNodeCamera* far = bkNew(0x100D) CFWorldNodeCamera();
  game->globalSector->AttachSiblingNode(near, nullptr);
  game->globalSector->AttachSiblingNode(far, nullptr);
  crank->m_pMoverClass->m_pStartCamera.node = near;
  crank->m_pMoverClass->m_pStopCamera.node = far;
  crank->m_pMoverClass->m_pStartActions = flagList("Flag", {6});
  crank->m_pMoverClass->m_pStopActions = flagList("Flag", {7});
  crank->PerformActivationActions(1);
  EXPECT_EQ(cameras.GetActiveCamera(), near);
  // The mask keeps the bits of the two lists, 6 for start (0x40) and 7 for stop (0x80). Only the
  // first is set now; the stop list adds its own and nothing clears the first, hence 0xC0 below.
  EXPECT_EQ(node("Flag")->nodeFlags & 0xC0u, 0x40u);
  crank->PerformActivationActions(0);
  EXPECT_EQ(cameras.GetActiveCamera(), far);
  EXPECT_EQ(node("Flag")->nodeFlags & 0xC0u, 0xC0u);
  // Without the class's switch the cameras stay.
  crank->m_pMoverClass->m_bSwitchCamera = 0;
  crank->PerformActivationActions(1);
  EXPECT_EQ(cameras.GetActiveCamera(), far);
}

// The script's locks: a locked mover ignores operation, unlocking it recomputes its movement at once with its
// hold timer cleared; a motion-controlled object takes the lock as given; other nodes are left alone.
TEST_F(MoverTest, ScriptLocksOnMoversAndTheirObjects) {
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Crank", driving("A"))});
  CPropObjectMover* m = crank("Crank");
  CPropMotionControlledObject* g = gate("A");
  ASSERT_NE(m, nullptr);
  ASSERT_NE(g, nullptr);
  CFLockObjectMover lock;
  lock.parameters.node.node = m;
  lock.parameters.flag = 1;
  LockObjectMover(&lock);
  EXPECT_EQ(m->m_bLocked, 1);
  // The script's test of the lock.
  CFIsObjectMoverLocked locked;
  locked.parameters.node.node = m;
  EXPECT_EQ(IsObjectMoverLocked(&locked), 1);
  locked.parameters.node.node = g;  // no mover
  EXPECT_EQ(IsObjectMoverLocked(&locked), 0);
  locked.parameters.node.node = m;
  m->OperateEx(0.5f);
  EXPECT_EQ(m->m_fMovementSpeed, 0.0f);
  // Set by hand, because a locked mover refuses the operation that would set them. They give the
  // unlock something to clear.
  m->m_bOperated = 1;
  m->m_fHoldTimer = 30.0f;
  lock.parameters.flag = 0;
  LockObjectMover(&lock);
  EXPECT_EQ(m->m_bLocked, 0);
  EXPECT_EQ(IsObjectMoverLocked(&locked), 0);
  EXPECT_EQ(m->m_bRecompute, 0) << "set, and taken by the update it forced";
  EXPECT_EQ(m->m_fHoldTimer, 0.0f);
  EXPECT_EQ(m->m_bOperated, 0);  // updated once
  lock.parameters.node.node = g;  // no mover
  lock.parameters.flag = 1;
  LockObjectMover(&lock);

  CFLockMotionControlledObject hold;
  hold.parameters.node.node = g;
  hold.parameters.flag = 1;
  LockMotionControlledObject(&hold);
  EXPECT_TRUE(g->IsLocked());
  hold.parameters.flag = 0;
  LockMotionControlledObject(&hold);
  EXPECT_FALSE(g->IsLocked());
  hold.parameters.node.node = m;  // no motion-controlled object
  hold.parameters.flag = 1;
  LockMotionControlledObject(&hold);
  EXPECT_FALSE(g->IsLocked());
}

// An unlock runs the mover down in its own frame even when it was worked just before the lock; an ordinary
// worked frame keeps its speed, and the forced recompute is taken once.
TEST_F(MoverTest, AnUnlockRunsTheMoverDownAtOnceEvenAfterOperation) {
  TECObjectMoverParameters rubbing = driving("A");
  rubbing.m_fFriction = 0.5f;
  // The long hold time stands in the way of friction after an operation, so a run-down right at
  // the unlock shows that the hold was cut short.
  rubbing.m_fHoldTime = 30.0f;
  loadNodes({movers::gateNode("A", rising()), movers::crankNode("Rubbing", rubbing)});
  CPropObjectMover* m = crank("Rubbing");
  ASSERT_NE(m, nullptr);
  m->OperateEx(0.5f);
  m->UpdateMovement();
  EXPECT_EQ(m->m_fMovementSpeed, 0.5f) << "worked: no run-down";
  // Worked again with no update in between, so the operated mark is still pending when the lock
  // and the unlock come.
  m->OperateEx(0.5f);
  CFLockObjectMover lock;
  lock.parameters.node.node = m;
  lock.parameters.flag = 1;
  LockObjectMover(&lock);
  EXPECT_EQ(m->m_fMovementSpeed, 0.5f) << "a lock alone moves nothing";
  lock.parameters.flag = 0;
  LockObjectMover(&lock);
  // At a frame time of 1 this is 0.5 * 0.5 = 0.25. The expected value uses FrictionPower itself
  // because a table's answer may differ slightly from std::pow.
  EXPECT_NEAR(m->m_fMovementSpeed, 0.5f * CPropObjectMover::FrictionPower(0.5f, CFSystem::deltaT60ths), 1e-6f);
  EXPECT_EQ(m->m_bRecompute, 0);
  m->OperateEx(0.5f);
  m->UpdateMovement();
  EXPECT_EQ(m->m_fMovementSpeed, 0.5f) << "the forced recompute was taken once";
}

// Hidden, a simulated object leaves its simulation; shown, it comes back. A spawned node comes to the running
// list's node when asked, else stays where it is, shown, enabled and simulated.
TEST_F(MoverTest, ShownSpawnedAndHiddenObjectsJoinAndLeaveTheSimulation) {
  loadNodes({movers::gateNode("A", rising()), movers::gateNode("B", rising(), 100.0f)});
  CPropMotionControlledObject* a = gate("A");
  CPropMotionControlledObject* b = gate("B");
  ASSERT_NE(a->BodySimulation(), nullptr);
  CFShowAndActivateNode show;
  show.parameters.node.node = a;
  show.parameters.flag = 0;
  ShowAndActivateNode(&show);
  EXPECT_EQ(a->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), 0u);
  EXPECT_NE(a->simFlags & FSIMOBJ_EXCLUDED, 0u);
  show.parameters.flag = 1;
  ShowAndActivateNode(&show);
  EXPECT_EQ(a->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), FNODE_ENABLED | FNODE_SHOWN);
  EXPECT_EQ(a->simFlags & FSIMOBJ_EXCLUDED, 0u);

  // 0 goes first, while A still stands at x 0 and B at 100. After the move both are in one place,
  // and staying could no longer be told from moving.
  for (int move : {0, 1}) {
    SCOPED_TRACE(move);
    show.parameters.flag = 0;
    ShowAndActivateNode(&show);
    const float x = a->nextTransform->position[0];
    CFSpawnNode spawn;
    spawn.parameters.node.node = a;
    spawn.parameters.flag = int8_t(move);
    // Stands for the node whose list is running, which is where a spawn with the move flag goes.
    // It is a global, so it is reset right after the call.
    fCurrentActionNode = b;
    SpawnNode(&spawn);
    fCurrentActionNode = nullptr;
    EXPECT_EQ(a->nodeFlags & (FNODE_ENABLED | FNODE_SHOWN), FNODE_ENABLED | FNODE_SHOWN);
    EXPECT_EQ(a->simFlags & FSIMOBJ_EXCLUDED, 0u);
    EXPECT_FLOAT_EQ(a->nextTransform->position[0], move ? b->currentTransform->position[0] : x);
  }
}

namespace {
/// A mover that notes the animations it is asked to play.
struct PlayingMover : CPropObjectMover {
  int PlayAnimOfType(unsigned int crc, EFAnimLoopStyle loop, EFAnimIgnore, unsigned int, int, float, float,
                     float startFrame) override {
    played.push_back(crc);
    loops.push_back(int(loop));
    frames.push_back(startFrame);
    return 1;
  }
  std::vector<uint32_t> played;
  std::vector<int> loops;
  std::vector<float> frames;
};
}  // namespace

// At its package's load a mover whose class names a crank animation starts it once, from its first frame;
// one naming none plays nothing.
TEST_F(MoverTest, AtLoadTheCrankAnimationStartsFromItsFirstFrame) {
  for (uint32_t anim : {movers::crcOf("turn"), 0u}) {
    SCOPED_TRACE(anim);
    TECObjectMoverParameters p = driving("Gate");
    p.m_uCrankAnimCRC = anim;
    loadNodes({movers::gateNode("Gate", rising()), movers::crankNode("Crank", p)});
    // The registered factory would make a plain mover, so this one is made by hand and borrows the
    // loaded crank's class record, which holds the animation's crc.
    auto* m = GAME_NEW PlayingMover();
    m->CFWorldNode::entityClass = crank("Crank")->CFWorldNode::entityClass;
    m->kind = 0;  // a body object, with no transform to make a body at
    EXPECT_EQ(m->Load(nullptr), 1);
    EXPECT_EQ(m->played, anim ? std::vector<uint32_t>{anim} : std::vector<uint32_t>{});
    if (anim) {
      EXPECT_EQ(m->loops[0], int(FANIMLOOP_ONCE));
      EXPECT_EQ(m->frames[0], 0.0f);
    }
    m->CFWorldNode::entityClass = nullptr;  // never joined the class's ring
    delete m;
    // Each round loads a world of its own with the same names, so the old one is taken down and
    // the fixture set up again. The loop ends with the fixture set up, as the framework's closing
    // TearDown needs it.
    TearDown();
    SetUp();
  }
}
