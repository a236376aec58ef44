// The motion-controlled object: its three channels driven by a mover's speed,
// the stages of its animation, endless rotation, locking with its list, the
// movement sound, placement by velocity, the save words and an object
// without a body.
#include <gtest/gtest.h>

#include "game/core/CGameManagers.h"
#include "game/script/conditions/fConditionVerbs.h"
#include "tests/props/mover_fixture.h"
#include "world/fSaveStream.h"

using movers::MoverTest;

namespace {
// The gate slides 100 units along Y and nothing else moves. With smoothing at 1 a new speed counts
// in full on the same call, so each UpdateMovement at speed 1 moves the 0 to 1 translation by
// exactly scale: 0.2 is 20 units a call and five calls from end to end.
TECMotionControlledObjectParameters sliding(float scale = 0.2f) {
  TECMotionControlledObjectParameters p = movers::motionDefaults();
  p.m_bTranslates = 1;
  p.m_vTranslationOffset[1] = 100.0f;
  p.m_fTranslationSpeedScale = scale;
  p.m_fTranslationSmoothing = 1.0f;
  return p;
}
}  // namespace

TEST_F(MoverTest, EachChannelFollowsTheSpeedStopsAtItsEndsAndTurnsBackAtOnce) {
  TECMotionControlledObjectParameters turning = movers::motionDefaults();
  turning.m_bRotates = 1;
  turning.m_bEndlessRotation = 1;
  turning.m_vRotationAngles[1] = 90.0f;
  turning.m_fRotationSpeedScale = 0.3f;
  turning.m_fRotationSmoothing = 1.0f;
  turning.m_bLockAtEnd = 1;
  TECMotionControlledObjectParameters staged = movers::motionDefaults();
  staged.m_bAnimates = 1;
  staged.m_uMotionAnimCRC = movers::crcOf("lift");
  staged.m_fAnimSpeedScale = 2.0f;  // 0.4 a frame at speed 1
  staged.m_nAnimStageCount = 3;
  loadNodes({movers::gateNode("Gate", sliding()), movers::gateNode("Wheel", turning, 200.0f),
             movers::gateNode("Lift", staged, 400.0f)});
  CPropMotionControlledObject* gate = this->gate("Gate");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->GetType(), QMVPROPTYPE_MOTIONCONTROLLEDOBJECT);
  EXPECT_FLOAT_EQ(gate->m_vEndPosition[1], gate->m_vStartPosition[1] + 100.0f);
  EXPECT_TRUE(gate->IsAtStart());
  // Five steps of 0.2 cover the whole range. The sixth call pushes against the end, so the exact
  // comparison with 1 below holds only if the value is clamped there.
  for (int f = 0; f < 6; ++f) {
    gate->SetMovement(1.0f);
    gate->UpdateMovement();
  }
  EXPECT_EQ(gate->m_fTranslation, 1.0f);
  EXPECT_TRUE(gate->IsAtEnd());
  EXPECT_FALSE(gate->m_uMotionFlags & MOTION_TRANSLATING);  // stopped at its end
  EXPECT_FLOAT_EQ(gate->nextTransform->position[1], gate->m_vEndPosition[1]);
  // The speed turns: the channel leaves its end the same frame.
  gate->SetMovement(-1.0f);
  gate->UpdateMovement();
  EXPECT_FLOAT_EQ(gate->m_fTranslation, 0.8f);
  EXPECT_TRUE(gate->m_uMotionFlags & MOTION_BACKWARDS);

  // An endless rotation wraps and is never at its end, so it never locks.
  CPropMotionControlledObject* wheel = this->gate("Wheel");
  // At 0.3 a frame, ten frames go round about three times: 0.3, 0.6, 0.9, then 1.2 comes back as
  // 0.2. Locking at the end is switched on for this object, so it stays unlocked only because the
  // wrapped value never counts as an end.
  for (int f = 0; f < 10; ++f) {
    wheel->SetMovement(1.0f);
    wheel->UpdateMovement();
    EXPECT_FALSE(wheel->IsAtEnd());
    EXPECT_FALSE(wheel->IsLocked());
    EXPECT_TRUE(wheel->m_fRotation >= 0.0f && wheel->m_fRotation <= 1.0f);
  }

  // Three stages: the animation passes through three times, then back down to stage 0.
  CPropMotionControlledObject* lift = this->gate("Lift");
  // Starting lastStage at -1 makes stage 0 count as seen. The frame counter sits behind the && and
  // so grows only while the end is not reached, which leaves it equal to the number of updates
  // made; the 50 keeps a lift that never arrives from hanging the test.
  int stagesSeen = 0, lastStage = -1, frames = 0;
  while (!lift->IsAtEnd() && frames++ < 50) {
    lift->SetMovement(1.0f);
    lift->UpdateMovement();
    if (lift->m_nAnimStage != lastStage) ++stagesSeen, lastStage = lift->m_nAnimStage;
  }
  EXPECT_EQ(stagesSeen, 3);
  EXPECT_EQ(lift->m_nAnimStage, 2);
  EXPECT_EQ(lift->m_fAnimPosition, 1.0f);
  // Three passes take 7.5 frames, so the eighth finishes them. That count needs the excess of one
  // pass to run on into the next, as 1.2 becomes 0.2 of stage 1; starting each pass afresh at 0
  // would take three frames a pass and nine in all.
  EXPECT_EQ(frames, 8);  // 0.4 a frame: 2.5 frames a pass
  frames = 0;
  while (!lift->IsAtStart() && frames++ < 50) {
    lift->SetMovement(-1.0f);
    lift->UpdateMovement();
  }
  EXPECT_EQ(lift->m_nAnimStage, 0);
  EXPECT_EQ(lift->m_fAnimPosition, 0.0f);
  EXPECT_EQ(frames, 8);
}

TEST_F(MoverTest, LockingAtTheEndRunsTheLockedListToItsEnd) {
  TECMotionControlledObjectParameters p = sliding(0.5f);
  p.m_bLockAtEnd = 1;
  tools::WorldNode flag;
  flag.name = "Flag";
  loadNodes({movers::gateNode("Gate", p)}, {flag});
  CPropMotionControlledObject* gate = this->gate("Gate");
  // The action list is hung on the loaded object's motion class by hand, before the first
  // movement, so that it is in place when the gate locks.
  gate->m_pMotionClass->m_pLockedActions = flagList("Flag", {3, 4});
  // The script's test of the lock, on the gate and on a node that is none.
  auto locked = [](CFWorldNode* n) {
    CFIsMotionControlledObjectLocked test;
    test.parameters.node.node = n;
    return IsMotionControlledObjectLocked(&test);
  };
  EXPECT_EQ(locked(gate), 0);
  // At 0.5 a frame the end is reached on the second frame and the third is spare. Leaving the loop
  // as soon as the lock is on means the last speed the gate took is 1, which the checks after the
  // lock rely on.
  for (int f = 0; f < 3 && !gate->IsLocked(); ++f) {
    gate->SetMovement(1.0f);
    gate->Update();
  }
  ASSERT_TRUE(gate->IsLocked());
  EXPECT_EQ(locked(gate), 1);
  EXPECT_EQ(locked(node("Flag")), 0);
  EXPECT_EQ(gate->m_bLockedActionsPending, 0);
  // 0x18 is bits 3 and 4 (8 + 16), one for each entry given to flagList. Both must be set, since a
  // list that stopped after its first action would leave only 0x08.
  EXPECT_EQ(node("Flag")->nodeFlags & 0x18u, 0x18u);
  // Locked: speeds are no longer taken.
  gate->SetMovement(-1.0f);
  gate->Update();
  // Had the speed of -1 been taken, this frame would have brought the translation down to 0.5. The
  // stored speed also keeps its value from before the lock.
  EXPECT_EQ(gate->m_fTranslation, 1.0f);
  EXPECT_EQ(gate->m_fMovementSpeed, 1.0f);
}

TEST_F(MoverTest, TheMovementSoundFollowsTheSpeedAndFadesOutBackwards) {
  TECMotionControlledObjectParameters p = sliding(0.01f);
  p.m_uMovementSoundCRC = movers::crcOf("grind");
  loadNodes({movers::gateNode("Gate", p)});
  CPropMotionControlledObject* gate = this->gate("Gate");
  CSFXManager* sfx = game->m_pxSFXManager;
  gate->SetMovement(1.0f);
  // The sound is already running here, before any Update: SetMovement starts it, while the volume
  // is checked only after Update.
  ASSERT_NE(gate->m_pMovementSound, 0);
  EXPECT_EQ(sfx->m_unLastAdvancedSound, movers::crcOf("grind"));
  gate->Update();
  EXPECT_FLOAT_EQ(gate->m_fSoundVolume, 1.0f);  // 10 x speed 1, held to 1
  EXPECT_EQ(sfx->m_nLastVolume, 255);
  float volume = gate->m_fSoundVolume;
  // At speed -0.5 each frame halves the volume left by the one before: 1, 0.5, 0.25, 0.125,
  // 0.0625. It never reaches 0 in these four frames, so the sound handle must still be held
  // afterwards.
  for (int f = 0; f < 4; ++f) {
    gate->SetMovement(-0.5f);
    gate->Update();
    EXPECT_FLOAT_EQ(gate->m_fSoundVolume, volume * 0.5f);
    volume = gate->m_fSoundVolume;
  }
  EXPECT_NE(gate->m_pMovementSound, 0);  // still moving
  const int stopped = sfx->m_nStoppedSounds;
  gate->SetMovement(0.0f);
  // The speed is set to 0 once and Update alone finishes the fade. When it is over the handle is
  // cleared and the manager has been told to stop exactly once, measured from the count taken just
  // before.
  for (int f = 0; f < 200 && gate->m_pMovementSound; ++f) gate->Update();
  EXPECT_EQ(gate->m_pMovementSound, 0);
  EXPECT_EQ(sfx->m_nStoppedSounds, stopped + 1);
}

TEST_F(MoverTest, ByVelocityTheBodyIsCarriedBetweenTheEndsAndPlacedAtThem) {
  TECMotionControlledObjectParameters p = sliding(0.5f);
  p.m_bMoveByVelocity = 1;
  loadNodes({movers::gateNode("Gate", p)});
  CPropMotionControlledObject* gate = this->gate("Gate");
  // Only a CFMovingTransform has the motion rows that the next line reaches through a static_cast.
  // This must be an ASSERT, because going on without the flag would read memory past a plain
  // transform.
  ASSERT_TRUE(gate->currentTransform->flags & FTRANSFORM_MOVING);
  float* velocity = static_cast<CFMovingTransform*>(gate->currentTransform)->motion[0];
  const float startY = gate->currentTransform->position[1];
  gate->SetMovement(1.0f);
  gate->UpdateMovement();
  EXPECT_FLOAT_EQ(velocity[1], gate->m_vStartPosition[1] + 50.0f - startY);  // half way, in one 60th
  EXPECT_FLOAT_EQ(gate->currentTransform->position[1], startY);               // left to the simulation
  // Nothing simulates the body between the two calls, so it still stands at its start. On reaching
  // the end the gate does not ask for another push: the velocity drops to 0 and the end position
  // is written straight into the next transform.
  gate->SetMovement(1.0f);
  gate->UpdateMovement();
  EXPECT_EQ(gate->m_fTranslation, 1.0f);
  EXPECT_EQ(velocity[1], 0.0f);
  EXPECT_EQ(gate->nextTransform->position[1], gate->m_vEndPosition[1]);
}

TEST_F(MoverTest, AfterALoadTheChannelsResumeAndTheStageStartsAtZero) {
  TECMotionControlledObjectParameters p = sliding(0.1f);
  p.m_bAnimates = 1;
  p.m_uMotionAnimCRC = movers::crcOf("lift");
  // The lift above moved 0.4 a frame at scale 2, so scale 5 is a whole pass a frame. Three frames
  // are then enough to leave stage 0, while the translation is only at 0.3 and still under way.
  p.m_fAnimSpeedScale = 5.0f;
  p.m_nAnimStageCount = 3;
  loadNodes({movers::gateNode("Gate", p)});
  CPropMotionControlledObject* gate = this->gate("Gate");
  for (int f = 0; f < 3; ++f) {
    gate->SetMovement(1.0f);
    gate->UpdateMovement();
  }
  // Without a stage above 0 here, finding stage 0 after the load would prove nothing.
  ASSERT_GT(gate->m_nAnimStage, 0);
  const uint32_t flags = gate->m_uMotionFlags;
  const float t = gate->m_fTranslation, a = gate->m_fAnimPosition;
  std::vector<uint8_t> stream(4096);
  CFSaveCursor out(stream.data(), stream.size());
  // Writing and reading both go through this global cursor. UserFunction1 writes the object's
  // words and UserFunction2 reads them back from the same buffer through a second cursor that
  // starts at the front.
  g_ppSaveDataPos = &out;
  gate->UserFunction1(nullptr);
  // Both values are spoiled between save and load, so finding the old ones again shows that they
  // came from the stream.
  gate->m_fTranslation = gate->m_fAnimPosition = 0.5f;
  CFSaveCursor in(stream.data(), stream.size());
  g_ppSaveDataPos = &in;
  gate->UserFunction2(nullptr);
  // The cursors are locals of this test, so the global must not keep pointing at them once it
  // returns.
  g_ppSaveDataPos = nullptr;
  // Reading must use up exactly as many bytes as were written, or whatever follows in a shared
  // stream would be read from the wrong offset.
  EXPECT_EQ(in.pos(), out.pos());
  EXPECT_EQ(gate->m_uMotionFlags, flags);
  EXPECT_EQ(gate->m_fTranslation, t);
  EXPECT_EQ(gate->m_fAnimPosition, a);
  EXPECT_EQ(gate->m_nAnimStage, 0);
  EXPECT_EQ(gate->m_fMovementSpeed, 0.0f);
}

TEST_F(MoverTest, WithoutABodyOnlyTheNodeIsPlacedAndThatIsLoggedOnce) {
  TECMotionControlledObjectParameters p = sliding(0.5f);
  p.m_bRotates = 1;
  p.m_vRotationAngles[0] = 90.0f;
  p.m_fRotationSpeedScale = 0.5f;
  p.m_fRotationSmoothing = 1.0f;
  loadNodes({}, {movers::gateNode("Ghost", p, 0.0f, false)});
  CPropMotionControlledObject* ghost = gate("Ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->body, nullptr);
  EXPECT_NE(log.find("CPropMotionControlledObject: WARNING - node"), std::string::npos) << log;
  // The first warning came with the load. Running the last fixup pass again and moving the object
  // for three frames must add no second one, and two of those frames already bring both channels
  // to their ends.
  const std::string later = LogOf([&] {
    ghost->PostLoadFixup(game, fLastFixupPassNumber);
    for (int f = 0; f < 3; ++f) {
      ghost->SetMovement(1.0f);
      ghost->UpdateMovement();
      ghost->PostUpdate();
    }
  });
  EXPECT_EQ(later.find("WARNING"), std::string::npos) << later;
  CFTransform* at = ghost->nextTransform ? ghost->nextTransform : ghost->currentTransform;
  EXPECT_FLOAT_EQ(at->position[1], ghost->m_vEndPosition[1]);
  EXPECT_NEAR(at->rotation[0], 0.7071068f, 1e-5f);  // a quarter turn about X
}

// At its package's load an animating object plays its idle animation, or without one holds its motion
// animation ready at the animation value; a class that does not animate is left alone.
TEST_F(MoverTest, AtLoadAnAnimatingObjectPlaysItsIdleOrReadiesItsMotionAnimation) {
  TECMotionControlledObjectParameters idle = sliding();
  idle.m_bAnimates = 1;
  idle.m_uIdleAnimCRC = movers::crcOf("rest");
  idle.m_uMotionAnimCRC = movers::crcOf("lift");
  // Each record is copied from the one before, so neighbouring cases differ in a single field:
  // first the idle animation is taken away, then animating is switched off with the motion
  // animation still named.
  TECMotionControlledObjectParameters motion = idle;
  motion.m_uIdleAnimCRC = 0;
  TECMotionControlledObjectParameters still = motion;
  still.m_bAnimates = 0;
  loadNodes({movers::gateNode("Idle", idle), movers::gateNode("Motion", motion, 200.0f),
             movers::gateNode("Still", still, 400.0f)});
  const struct {
    const char* name;
    uint32_t before;
    bool ready;
  } cases[] = {{"Idle", MOTION_ANIM_READY, false}, {"Motion", 0, true}, {"Still", MOTION_ANIM_READY, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPropMotionControlledObject* g = gate(c.name);
    ASSERT_NE(g, nullptr);
    // The flags are forced to the opposite of what Load should leave, except for the class that
    // does not animate. Idle must lose the ready bit, Motion must gain it, and Still must keep the
    // one it was given.
    g->m_uMotionFlags = c.before;
    EXPECT_EQ(g->Load(nullptr), 1);
    EXPECT_EQ((g->m_uMotionFlags & MOTION_ANIM_READY) != 0, c.ready);
  }
}
