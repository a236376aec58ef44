// The player's hits by kind, its health and the blinking of its flash.
#include <cmath>
#include <limits>

#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

TEST_F(PlayerWorldTest, HitsByKindHealthAndFlash) {
  loadWorld(kRemote);
  start();
  struct Row {
    const char* what;
    EQMVHitType kind;
    float health, flash, damage;
    float healthAfter;
    const char* pending;  // the state requested, "" none
    bool recoil;
    float flashAfter;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {"damage", QMVHIT_DAMAGE, 5.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f},
      {"sprint impact damages", QMVHIT_SPRINT, 5.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f},
      {"none while flashing", QMVHIT_DAMAGE, 5.0f, 0.5f, 1.0f, 5.0f, "", false, 0.5f},
      {"health above the maximum lowered first", QMVHIT_DAMAGE, 7.0f, 0.0f, 1.0f, 4.0f, "Hit", true, 2.0f},
      {"kind 19 recoils without loss", EQMVHitType(19), 5.0f, 0.0f, 0.0f, 5.0f, "Hit", true, 0.0f},
      {"a kill requests Death and no Hit", QMVHIT_DAMAGE, 1.0f, 0.0f, 1.0f, 0.0f, "Death", false, 0.0f},
      {"no damage, no reaction", QMVHIT_DAMAGE, 5.0f, 0.0f, 0.0f, 5.0f, "", false, 2.0f},
      {"other kinds do nothing", QMVHIT_CONTACT, 5.0f, 0.0f, 1.0f, 5.0f, "", false, 0.0f},
      {"non-finite damage is ignored", QMVHIT_DAMAGE, 5.0f, 0.0f, nan, 5.0f, "", false, 0.0f},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    snivvet->health = r.health;
    snivvet->flashTime = r.flash;
    snivvet->recoilActive = 0;
    snivvet->stateSystem.pendingState = nullptr;
    EXPECT_EQ(snivvet->Hit(r.kind, nullptr, nullptr, nullptr, r.damage), 0);
    EXPECT_EQ(snivvet->health, r.healthAfter);
    const Util_CState* pending = snivvet->stateSystem.pendingState;
    EXPECT_STREQ(pending ? pending->name : "", r.pending);
    EXPECT_EQ(snivvet->recoilActive, r.recoil ? 1 : 0);
    EXPECT_EQ(snivvet->flashTime, r.flashAfter);
  }
}

TEST_F(PlayerWorldTest, BlinkingHidesAtTwentySevenHundredthsAndAHideRequestHoldsUntilShown) {
  loadWorld(kRemote);
  auto shown = [&] { return (snivvet->nodeFlags & FNODE_SHOWN) != 0; };
  snivvet->flashMode = 1;
  for (float time : {0.27f, 0.32f, 0.0f}) {
    SCOPED_TRACE(time);
    snivvet->flashTime = time;
    snivvet->UpdateFlashState();
    EXPECT_EQ(shown(), time != 0.27f);
  }
  snivvet->hideRequest = 1;
  for (int f = 0; f < 3; ++f) {
    snivvet->UpdateFlashState();
    EXPECT_FALSE(shown());
  }
  snivvet->hideRequest = -1;
  snivvet->UpdateFlashState();
  EXPECT_TRUE(shown());
  EXPECT_EQ(snivvet->hideRequest, 0);
}
}  // namespace
}  // namespace player_world
