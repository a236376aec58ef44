// What each pickup type gives the player, what it counts and when it is left
// in the world.
#include "game/core/CGameProgress.h"
#include "game/props/CPickup.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

struct PlayerPickupTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    g_globalData.m_pxGameProgress = &progress;
  }
  void TearDown() override {
    g_globalData.m_pxGameProgress = nullptr;
    PlayerWorldTest::TearDown();
  }
  CGameProgress progress;
};

TEST_F(PlayerPickupTest, EachTypeGivesItsEffectCountsAndIsCollected) {
  loadWorld(kRemote);
  start();
  struct Row {
    int type, amount;
    float health, fuel;
    float healthAfter, fuelAfter;
    int taken;
    int zAfter;  // the level's Z count
  };
  const Row rows[] = {
      {0, 1, 5.0f, 47.0f, 5.0f, 60.0f, 1, 0},   // fuel to the next step above, then one step more
      {0, 1, 5.0f, 50.0f, 5.0f, 70.0f, 1, 0},
      {0, 1, 5.0f, 95.0f, 5.0f, 100.0f, 1, 0},  // capped
      {0, 1, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},  // full, still taken
      {1, 5, 5.0f, 100.0f, 5.0f, 100.0f, 1, 5},
      {2, 2, 5.0f, 100.0f, 5.0f, 100.0f, 0, 0},  // full health: left in the world
      {2, 2, 2.0f, 100.0f, 4.0f, 100.0f, 1, 0},
      {2, 4, 3.0f, 100.0f, 5.0f, 100.0f, 1, 0},  // capped at the maximum
      {3, 1, 5.0f, 100.0f, 5.0f, 100.0f, 0, 0},
      {3, 1, 1.0f, 100.0f, 5.0f, 100.0f, 1, 0},
      {4, 1, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},
      {5, 3, 5.0f, 100.0f, 5.0f, 100.0f, 1, 3},  // the second kind of Z counts towards the Z count too
      {6, 1, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},
      {7, 1, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},
      {8, 1, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},
      {9, 1, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},  // growl outside the giant form: counted, no effect
      {10, 2, 5.0f, 100.0f, 5.0f, 100.0f, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " from health " << r.health << " fuel " << r.fuel);
    progress.InitLevelProgress();
    for (int32_t& c : progress.m_anLevelPickupCount) c = 0;
    snivvet->health = r.health;
    snivvet->fuel = r.fuel;
    CountingPickup pickup;
    pickup.type = r.type;
    pickup.value = int8_t(r.amount);
    pickup.collecting = 1;
    EXPECT_EQ(snivvet->ProcessPickup(&pickup), r.taken);
    EXPECT_EQ(pickup.collecting, 0);
    EXPECT_EQ(pickup.collections, r.taken);
    EXPECT_EQ(snivvet->health, r.healthAfter);
    EXPECT_EQ(snivvet->fuel, r.fuelAfter);
    EXPECT_EQ(progress.m_anLevelPickupCount[r.type], r.taken * r.amount);
    EXPECT_EQ(progress.m_anLevelPickupCount[PICKUPTYPE_COLLECTIBLE], r.type == 1 ? r.amount : r.zAfter);
  }
  // The same health pickup is taken once the player is hurt.
  CountingPickup health;
  health.type = 2;
  health.value = 1;
  snivvet->health = 5.0f;
  EXPECT_EQ(snivvet->ProcessPickup(&health), 0);
  snivvet->health = 3.0f;
  EXPECT_EQ(snivvet->ProcessPickup(&health), 1);
  EXPECT_EQ(health.collections, 1);
}

TEST_F(PlayerPickupTest, ATypeOrAmountOutOfRangeIsRefusedAndLogged) {
  loadWorld(kRemote);
  start();
  struct Row {
    int type, amount;
  };
  for (const Row r : {Row{-1, 1}, Row{11, 1}, Row{1000, 1}, Row{1, -3}}) {
    SCOPED_TRACE(testing::Message() << r.type << " " << r.amount);
    for (int32_t& c : progress.m_anLevelPickupCount) c = 0;
    CountingPickup pickup;
    pickup.type = r.type;
    pickup.value = int8_t(r.amount);
    int taken = -1;
    const std::string out = LogOf([&] { taken = snivvet->ProcessPickup(&pickup); });
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(pickup.collections, 0);
    for (int32_t c : progress.m_anLevelPickupCount) EXPECT_EQ(c, 0);
    EXPECT_NE(out.find("CPropMainCharacter::ProcessPickup: ERROR - pickup type"), std::string::npos) << out;
  }
}
}  // namespace
}  // namespace player_world
