// The driving speed-up pad beside the player: one boost for a car touching it
// frame after frame, the next only once 3 s have run down; hits of any other
// kind, or from anything but the player, give nothing and start no cooldown;
// the class's defaults; the pad's collision groups at every pass after the
// first; and a save record that is the common prop record alone.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/props/CECPropPickup.h"
#include "game/props/CPropDrivingSpeedupPad.h"
#include "simulation/collision_space.h"
#include "tests/props/platform_fixture.h"
#include "tests/support/player_world.h"
#include "world/fSaveStream.h"

namespace player_world {
namespace {
constexpr const char* kRemote = "frame 0\nport 0 type nunchuk\n";

tools::WorldNode padNode(const char* name, float x) {
  tools::WorldSimBodyClass fixed;
  fixed.dynamic = 0;
  tools::WorldNode n = players::bodyNode(name, fixed, x, 0, 2000);
  n.className = "CPropDrivingSpeedupPad";
  n.entityClass = platforms::classRecord<TECDrivingSpeedupPadParameters>(fDrivingSpeedupPadDescriptor,
                                                                          [](TECDrivingSpeedupPadParameters&) {});
  return n;
}

struct SpeedupPadTest : PlayerWorldTest {
  CPropDrivingSpeedupPad* load() {
    loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {}, 0, true, {padNode("Booster", 0.0f)});
    auto* pad = static_cast<CPropDrivingSpeedupPad*>(node("Booster"));
    EXPECT_EQ(pad->GetType(), QMVPROPTYPE_DRIVINGSPEEDUPPAD);
    return pad;
  }
  /// A hit that gives a boost leaves a fresh record (its whole length left); the old one is marked spent first.
  int hit(CPropDrivingSpeedupPad* pad, EQMVHitType kind, CPropBase* source) {
    CMainCharacterStateDrive& d = snivvet->states.Drive;
    if (d.boost) d.boost->timeLeft = -1.0f;
    const int answer = pad->Hit(kind, source, nullptr, nullptr, 0.0f);
    if (d.boost && d.boost->timeLeft == d.boost->length) ++given;
    return answer;
  }
  int boosts() const { return given; }
  int given = 0;
};
}  // namespace

TEST_F(SpeedupPadTest, ACarTouchingFrameAfterFrameGetsOneBoostThenTheNextThreeSecondsLater) {
  CPropDrivingSpeedupPad* pad = load();
  int secondAt = -1;
  for (int f = 0; f < 240; ++f) {
    const int before = boosts();
    EXPECT_EQ(hit(pad, QMVHIT_CAR, snivvet), 0);
    if (f > 0 && boosts() > before && secondAt < 0) secondAt = f;
    pad->Update();
  }
  EXPECT_EQ(boosts(), 2);
  EXPECT_GE(secondAt, 180);
  EXPECT_LE(secondAt, 181);
  // The defaults: a 1.05 s boost scaling both drive values by 1.05.
  ASSERT_NE(snivvet->states.Drive.boost, nullptr);
  EXPECT_FLOAT_EQ(snivvet->states.Drive.boost->length, 1.05f);
  EXPECT_FLOAT_EQ(snivvet->states.Drive.boost->topSpeedFactor, 1.05f);
  EXPECT_FLOAT_EQ(snivvet->states.Drive.boost->accelerationFactor, 1.05f);
}

TEST_F(SpeedupPadTest, OtherKindsAndOtherSourcesGiveNothingAndStartNoCooldown) {
  CPropDrivingSpeedupPad* pad = load();
  for (EQMVHitType kind : {QMVHIT_ATTACK, QMVHIT_BOUNCE, QMVHIT_SPRINT, QMVHIT_BLOW, QMVHIT_CONTACT, QMVHIT_DAMAGE})
    EXPECT_EQ(hit(pad, kind, snivvet), 0);
  EXPECT_EQ(hit(pad, QMVHIT_CAR, nullptr), 0);
  EXPECT_EQ(hit(pad, QMVHIT_CAR, pad), 0);
  EXPECT_EQ(boosts(), 0);
  EXPECT_EQ(pad->m_fCooldown, 0.0f);
  hit(pad, QMVHIT_CAR, snivvet);
  EXPECT_EQ(boosts(), 1);
  EXPECT_EQ(pad->m_fCooldown, SPEEDUPPAD_COOLDOWN);
}

TEST_F(SpeedupPadTest, ItsGroupsAtEveryPassAfterTheFirstAndACommonRecordOnly) {
  CPropDrivingSpeedupPad* pad = load();
  EXPECT_EQ(pad->collisionGroups, SPEEDUPPAD_COLLISION_GROUP);
  ASSERT_NE(pad->body, nullptr);
  ASSERT_NE(pad->body->collisionNode, nullptr);
  EXPECT_EQ(pad->body->collisionNode->memberGroups & 0xFFFF0000u, SPEEDUPPAD_COLLISION_GROUP);
  pad->collisionGroups = 0;
  pad->PostLoadFixup(world, fFirstFixupPassNumber);
  EXPECT_EQ(pad->collisionGroups, 0u);
  pad->PostLoadFixup(world, fLastFixupPassNumber);
  EXPECT_EQ(pad->collisionGroups, SPEEDUPPAD_COLLISION_GROUP);

  // The record is what the common prop record writes; the cooldown is not in it.
  pad->Hit(QMVHIT_CAR, snivvet, nullptr, nullptr, 0.0f);
  std::vector<uint8_t> bytes(512, 0xEE), plain(512, 0xEE);
  {
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    EXPECT_EQ(pad->UserFunction1(nullptr), 0);
    bytes.resize(c.pos());
  }
  {
    CFSaveCursor c(plain.data(), plain.size());
    g_ppSaveDataPos = &c;
    pad->SaveGraphicStatus(nullptr);
    plain.resize(c.pos());
  }
  EXPECT_EQ(bytes, plain);
  {
    CFSaveCursor c(bytes.data(), bytes.size());
    g_ppSaveDataPos = &c;
    EXPECT_EQ(pad->UserFunction2(nullptr), 0);
    EXPECT_EQ(c.pos(), bytes.size());
  }
  g_ppSaveDataPos = nullptr;
  EXPECT_EQ(pad->m_fCooldown, SPEEDUPPAD_COOLDOWN);
}
}  // namespace player_world
