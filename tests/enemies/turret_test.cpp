// The turret: hits only while armed; one shot, the pack delay and packing;
// the shots of arming itself; the on-target angle; a target overhead; the
// tracking rate kept within 0 to 1; turning to face the target, from
// behind too; stop requests by stage; the script's arming, with no shots
// too; its save record.
#include <cmath>
#include <set>
#include <vector>

#include "game/script/actions/fActionVerbs.h"
#include "kernel/maths/quaternion.h"
#include "tests/enemies/turret_fixture.h"
#include "world/fSaveStream.h"

namespace turrets {
namespace {

void yaw(float* q, float angle) { bmVanillaQuatYRotation(q, angle); }

/// The node's facing in XZ, normalised.
std::array<float, 2> facing(const CPropTurret* t) {
  float d[4];
  bmVanillaQuatToDirection(d, t->currentTransform->rotation, nullptr);
  const float l = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  return {d[0] / l, d[2] / l};
}

TEST_F(TurretTest, APackedTurretIgnoresHitsAndAnArmedOnePassesThemOn) {
  loadTurrets({turretNode("T")});
  CPropTurret* t = turret("T");
  ASSERT_NE(t, nullptr);
  frames(t, 1);
  EXPECT_EQ(hit(t, 5.0f), 0);
  frames(t, 2);
  EXPECT_FALSE(t->IsDestroyed());
  EXPECT_EQ(t->Arm(1), 1);
  EXPECT_EQ(hit(t, 5.0f), 1);
  frames(t, 3);
  EXPECT_TRUE(t->IsDestroyed());
  EXPECT_FALSE(t->IsArmed());  // disarmed when destroyed
  EXPECT_EQ(t->Arm(1), 0);     // and never armed again
}

TEST_F(TurretTest, OneShotFiresOnceWaitsThePackDelayAndPacks) {
  loadTurrets({turretNode("T", [](TECTurretParameters& p) { p.closeDelay = 1.0f; })});
  CPropTurret* t = turret("T");
  EXPECT_EQ(t->m_nStage, TURRET_STAGE_UNPACK);
  ASSERT_EQ(t->Arm(1), 1);
  EXPECT_EQ(t->Arm(4), 0);  // armed already: the shots stay
  EXPECT_EQ(t->m_nShotsLeft, 1);
  std::string log = LogOf([&] { frames(t, 4); });  // unpack, unpacked, aim and fire, shot done
  EXPECT_EQ(count(log, "fires"), 1) << log;
  EXPECT_EQ(t->m_nStage, TURRET_STAGE_WAITING_TO_PACK);
  EXPECT_FLOAT_EQ(t->m_fCooldown, 1.0f);
  log = LogOf([&] { frames(t, 55); });
  EXPECT_EQ(t->m_nStage, TURRET_STAGE_WAITING_TO_PACK);
  log += LogOf([&] { frames(t, 10); });
  EXPECT_FALSE(t->IsArmed());
  EXPECT_EQ(count(log, "fires"), 0);
  EXPECT_EQ(count(log, "packed"), 1);
}

TEST_F(TurretTest, ArmingItselfGivesTwoOrThreeShotsNeverFour) {
  loadTurrets({turretNode("T", [](TECTurretParameters& p) { p.autoRepeat = 1; })});
  CPropTurret* t = turret("T");
  std::set<int> shots;
  for (unsigned seed = 0; seed < 200; ++seed) {
    t->m_uTurretFlags &= ~TURRET_ARMED;
    t->m_fCooldown = 0.0f;
    bHoldRand = seed * 2654435761u;
    LogOf([&] { frames(t, 1); });
    ASSERT_TRUE(t->IsArmed());
    shots.insert(t->m_nShotsLeft);
  }
  EXPECT_EQ(shots, (std::set<int>{2, 3}));
  // Not while the re-arm delay runs, nor with the target out of range.
  t->m_uTurretFlags &= ~TURRET_ARMED;
  t->m_fCooldown = 0.5f;
  frames(t, 10);
  EXPECT_FALSE(t->IsArmed());
  t->m_fCooldown = 0.0f;
  target()->currentTransform->position[2] = -6000.0f;
  frames(t, 10);
  EXPECT_FALSE(t->IsArmed());
}

TEST_F(TurretTest, OnTargetOnlyWithinTheFixedAngle) {
  loadTurrets({turretNode("T", [](TECTurretParameters& p) { p.turnRate = 0.0f; })});
  CPropTurret* t = turret("T");
  struct Case {
    float angle;
    int onTarget;
  } cases[] = {{0.0f, 1}, {0.026f, 1}, {-0.026f, 1}, {0.027f, 0}, {1.5f, 0}, {3.1f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    yaw(t->m_qCurrentAim, c.angle);
    EXPECT_EQ(t->TrackTarget(0), c.onTarget);
  }
  EXPECT_EQ(t->TrackTarget(1), 1);
}

TEST_F(TurretTest, ATargetStraightOverheadLeavesTheAimAsItWas) {
  loadTurrets({turretNode("T")});
  CPropTurret* t = turret("T");
  ASSERT_EQ(t->TrackTarget(1), 1);
  target()->currentTransform->position[1] = 500.0f;
  target()->currentTransform->position[2] = 0.0f;
  float before[4];
  yaw(before, 0.7f);
  for (int k = 0; k < 4; ++k) t->m_qCurrentAim[k] = before[k];
  for (int snap : {0, 1}) {
    EXPECT_EQ(t->TrackTarget(snap), 0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(t->m_qCurrentAim[k], before[k]);
      EXPECT_FALSE(std::isnan(t->currentTransform->rotation[k]));
    }
  }
}

TEST_F(TurretTest, TheTrackingRateIsKeptWithinZeroToOne) {
  struct Case {
    float rate, kept;
  } cases[] = {{-0.5f, 0.0f}, {0.025f, 0.025f}, {1.0f, 1.0f}, {1.5f, 1.0f}};
  std::vector<tools::WorldNode> nodes;
  for (int i = 0; i < 4; ++i)
    nodes.push_back(turretNode("T" + std::to_string(i), [&](TECTurretParameters& p) { p.turnRate = cases[i].rate; },
                               float(i) * 100.0f));
  loadTurrets(nodes, {}, 1000.0f, 0.0f);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].rate);
    CPropTurret* t = turret(("T" + std::to_string(i)).c_str());
    EXPECT_FLOAT_EQ(t->m_fTrackingRate, cases[i].kept);
    // A whole rate turns onto the target in one step.
    if (cases[i].kept == 1.0f) {
      EXPECT_EQ(t->TrackTarget(0), 1);
    }
  }
}

TEST_F(TurretTest, ArmedItTurnsFromWhereItWasPlacedToFaceTheTarget) {
  for (int wake : {0, 1}) {
    SCOPED_TRACE(wake);
    loadTurrets({turretNode("T", [&](TECTurretParameters& p) {
                  p.turnRate = 0.2f;
                  p.faceTargetOnWake = int8_t(wake);
                })},
                {}, 1000.0f, 1000.0f);  // off to the right and behind
    CPropTurret* t = turret("T");
    ASSERT_EQ(t->Arm(1), 1);
    const auto start = facing(t);
    if (wake) {
      EXPECT_NEAR(start[0], 0.7071f, 1e-3f);
      EXPECT_NEAR(start[1], 0.7071f, 1e-3f);
    } else {
      EXPECT_NEAR(start[0], 0.0f, 1e-3f);  // as placed, facing -Z
      EXPECT_NEAR(start[1], -1.0f, 1e-3f);
    }
    const std::string log = LogOf([&] { frames(t, 120); });
    EXPECT_EQ(count(log, "fires"), 1);
    const auto end = facing(t);
    EXPECT_NEAR(end[0], 0.7071f, 0.02f);
    EXPECT_NEAR(end[1], 0.7071f, 0.02f);
    TearDown();
    SetUp();
  }
}

TEST_F(TurretTest, ItComesOnTargetAndFiresWhicheverWayItTurnsRound) {
  // Placed facing -Z: a target behind it, or nearly, is more than half a turn of its quaternion away, and the
  // turn ends on the target's negative.
  const float targets[][2] = {
      {0.0f, 1000.0f}, {-300.0f, 1000.0f}, {300.0f, 1000.0f}, {1000.0f, 0.0f}, {0.0f, -1000.0f}};
  for (const auto& at : targets) {
    SCOPED_TRACE(at[0]);
    SCOPED_TRACE(at[1]);
    loadTurrets({turretNode("T", [](TECTurretParameters& p) { p.turnRate = 0.2f; })}, {}, at[0], at[1]);
    CPropTurret* t = turret("T");
    ASSERT_EQ(t->Arm(1), 1);
    const std::string log = LogOf([&] { frames(t, 120); });
    EXPECT_EQ(count(log, "fires"), 1) << log;
    // It stops turning once it fires, within about 1.5 degrees of the target.
    const auto end = facing(t);
    const float l = std::sqrt(at[0] * at[0] + at[1] * at[1]);
    EXPECT_NEAR(end[0], at[0] / l, 0.03f);
    EXPECT_NEAR(end[1], at[1] / l, 0.03f);
    TearDown();
    SetUp();
  }
}

TEST_F(TurretTest, AStopRequestActsByStage) {
  // Target to the side and no turning: it never comes on target unless asked to.
  struct Case {
    int stage;
    bool onTarget;
    int expectStage;     // at once
    bool stopBit;
    int framesToClosed;  // from the request
  } cases[] = {
      {TURRET_STAGE_UNPACK, false, TURRET_STAGE_UNPACK, true, 5},
      {TURRET_STAGE_UNPACKING, false, TURRET_STAGE_UNPACKING, true, 4},
      {TURRET_STAGE_AIMING, false, TURRET_STAGE_WAITING_TO_PACK, false, 2},
      {TURRET_STAGE_SHOOTING, true, TURRET_STAGE_SHOOTING, true, 4},
      {TURRET_STAGE_WAITING_TO_PACK, true, TURRET_STAGE_WAITING_TO_PACK, false, 2},
      {TURRET_STAGE_PACKING, true, TURRET_STAGE_PACKING, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    loadTurrets({turretNode("T", [](TECTurretParameters& p) { p.turnRate = 0.0f; })}, {}, c.onTarget ? 0.0f : 1000.0f,
                c.onTarget ? -1000.0f : 0.0f);
    CPropTurret* t = turret("T");
    ASSERT_EQ(t->Arm(c.stage >= TURRET_STAGE_WAITING_TO_PACK ? 1 : 3), 1);
    for (int i = 0; i < 400 && t->m_nStage != c.stage; ++i) LogOf([&] { frames(t, 1); });
    ASSERT_EQ(t->m_nStage, c.stage);
    if (c.stage == TURRET_STAGE_WAITING_TO_PACK) {
      EXPECT_FLOAT_EQ(t->m_fCooldown, 3.0f);
    }
    t->RequestStop();
    EXPECT_EQ(t->m_nStage, c.expectStage);
    EXPECT_EQ((t->m_uTurretFlags & TURRET_STOP_REQUESTED) != 0, c.stopBit);
    if (c.expectStage == TURRET_STAGE_WAITING_TO_PACK) {
      EXPECT_EQ(t->m_fCooldown, 0.0f);
    }
    const std::string log = LogOf([&] { frames(t, c.framesToClosed - 1); });
    EXPECT_TRUE(t->IsArmed());
    LogOf([&] { frames(t, 1); });
    EXPECT_FALSE(t->IsArmed());
    EXPECT_EQ(count(log, "fires"), 0);
    EXPECT_EQ(t->m_uTurretFlags & TURRET_STOP_REQUESTED, 0u);
    TearDown();
    SetUp();
  }
}

TEST_F(TurretTest, TheScriptArmsOnlyATurretNotArmedYet) {
  loadTurrets({turretNode("T")});
  CPropTurret* t = turret("T");
  CFActivateTurret verb;
  verb.parameters.node.node = t;
  verb.parameters.value = 3;
  LogOf([&] { ActivateTurret(&verb); });
  EXPECT_TRUE(t->IsArmed());
  EXPECT_EQ(t->m_nShotsLeft, 3);
  verb.parameters.value = 7;
  EXPECT_EQ(LogOf([&] { ActivateTurret(&verb); }), "");
  EXPECT_EQ(t->m_nShotsLeft, 3);
  verb.parameters.node.node = target();  // not a turret
  EXPECT_EQ(LogOf([&] { ActivateTurret(&verb); }), "");
}

TEST_F(TurretTest, ArmedWithNoShotsItShootsOnUntilToldToStop) {
  loadTurrets({turretNode("T", [](TECTurretParameters& p) { p.closeDelay = 0.5f; })});
  CPropTurret* t = turret("T");
  CFActivateTurret verb;
  verb.parameters.node.node = t;
  verb.parameters.value = 0;
  LogOf([&] { ActivateTurret(&verb); });
  ASSERT_TRUE(t->IsArmed());
  // A shot every 2 s: three in 5 s, the count below 0, never packing.
  std::string log = LogOf([&] { frames(t, 300); });
  EXPECT_EQ(count(log, "fires"), 3) << log;
  EXPECT_EQ(count(log, "packed"), 0);
  EXPECT_LT(t->m_nShotsLeft, 0);
  EXPECT_TRUE(t->IsArmed());
  // Told to stop, it packs up.
  t->RequestStop();
  log = LogOf([&] { frames(t, 200); });
  EXPECT_EQ(count(log, "packed"), 1) << log;
  EXPECT_FALSE(t->IsArmed());
}

TEST_F(TurretTest, ItsRecordComesBackAndABadStageIsRefused) {
  loadTurrets({turretNode("T")});
  CPropTurret* t = turret("T");
  LogOf([&] { t->Arm(3); frames(t, 2); });
  t->m_fFireTimer = 1.5f;
  t->m_fCooldown = 0.75f;
  std::vector<uint8_t> buffer(4096);
  CFSaveCursor out(buffer.data(), buffer.size());
  g_ppSaveDataPos = &out;
  t->UserFunction1(nullptr);
  const size_t length = out.pos();
  const uint32_t flags = t->m_uTurretFlags;
  const int32_t stage = t->m_nStage;
  t->m_uTurretFlags = 0;
  t->m_nStage = 0;
  t->m_nShotsLeft = 0;
  t->m_fFireTimer = t->m_fCooldown = 0.0f;
  CFSaveCursor in(buffer.data(), length);
  g_ppSaveDataPos = &in;
  LogOf([&] { t->UserFunction2(nullptr); });
  EXPECT_EQ(t->m_uTurretFlags, flags);
  EXPECT_EQ(t->m_nStage, stage);
  EXPECT_EQ(t->m_nShotsLeft, 3);
  EXPECT_FLOAT_EQ(t->m_fFireTimer, 1.5f);
  EXPECT_FLOAT_EQ(t->m_fCooldown, 0.75f);
  // The stage is the third word from the end.
  CFSaveCursor bad(buffer.data() + length - 12, 4);
  bad.PutInt(9);
  t->m_nStage = TURRET_STAGE_AIMING;
  t->m_nShotsLeft = 1;
  CFSaveCursor again(buffer.data(), length);
  g_ppSaveDataPos = &again;
  const std::string log = LogOf([&] { t->UserFunction2(nullptr); });
  EXPECT_NE(log.find("has stage 9"), std::string::npos) << log;
  EXPECT_EQ(t->m_nStage, TURRET_STAGE_AIMING);
  EXPECT_EQ(t->m_nShotsLeft, 1);
  g_ppSaveDataPos = nullptr;
}

}  // namespace
}  // namespace turrets
