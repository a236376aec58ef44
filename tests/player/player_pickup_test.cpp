// What each pickup type gives the player, what it counts and when it is left
// in the world.
#include <cstring>
#include <memory>

#include "game/core/CGameProgress.h"
#include "game/core/CSFXManager.h"
#include "game/core/CStringCRC.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "game/player/FlyingProfiles.h"
#include "game/props/CPickup.h"
#include "world/fNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "nodes/CFWorldNodeEffect.h"
#include "tests/effects/registered_factory.h"
#include "tests/support/player_props.h"
#include "tests/support/player_world.h"
#include "tools/world_writer_decals.h"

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

struct PickupEffectTest : PlayerPickupTest {
  void SetUp() override {
    PlayerPickupTest::SetUp();
    fxUseNodeFactory("CQLDefaultParticleSystem", NodeFactory_CQLDefaultParticleSystem);
    CStringCRC::BuildCRCTable(CStringCRC::s_strings, g_globalData.m_aunFixedNameCRCs);
  }
  void TearDown() override {
    if (gameWorld) gameWorld->m_pxSFXManager = nullptr;
    PlayerPickupTest::TearDown();
  }
  CSFXManager sfx{nullptr};
};

// A fuel pickup restarts the fuel effect on the pickup, half its height above its origin, turned as it is;
// the step comes from the flying profile.
TEST_F(PickupEffectTest, AFuelPickupStartsTheFuelEffectAtThePickupAndStepsByTheProfile) {
  TECQLDefaultParticleSystemParameters fx = tools::qlParticleSystemDefaults();
  fx.base.maxParticles = 8;
  loadWorld(kRemote, MAINCHARACTER_ON_FOOT, playerPad(), {tools::qlParticleSystemNode("FuelFx", fx)});
  start();
  CFWorldNode* effect = node("FuelFx");
  ASSERT_NE(effect, nullptr);
  snivvet->MainCharacterSettings()->pickupEffect.node = effect;
  UtilSwitchOffEffectRecursive(effect, 0, 0, 0);
  effect->nodeFlags |= 0x02000000u;
  std::unique_ptr<CFWorldNodeAdvanced> placed(static_cast<CFWorldNodeAdvanced*>(NodeFactory_CFWorldNodeAdvanced()));
  placed->currentTransform = new CFTransform(FTRANSFORM_HAS_ROTATION);
  const float at[3] = {100.0f, 20.0f, -300.0f};
  std::memcpy(placed->currentTransform->position, at, sizeof at);
  placed->boundsMin[1] = -10.0f;
  placed->boundsMax[1] = 30.0f;  // 40 high: the effect starts 20 above the origin
  const float turn[4] = {0.0f, 0.70710678f, 0.0f, 0.70710678f};
  std::memcpy(placed->currentTransform->rotation, turn, sizeof turn);
  CountingPickup pickup;
  pickup.type = 0;
  pickup.value = 1;
  pickup.node = placed.get();
  float profile[FLYING_PROFILE_WORDS] = {};
  profile[FLY_FUEL_STEP] = 20.0f;
  snivvet->flight.profile = profile;
  snivvet->fuel = 47.0f;
  EXPECT_EQ(snivvet->ProcessPickup(&pickup), 1);
  EXPECT_FLOAT_EQ(snivvet->fuel, 65.0f);  // 20 × (2 + 1) + 100 / 20
  EXPECT_EQ(effect->nodeFlags & 0x02000000u, 0u);
  ASSERT_NE(effect->currentTransform, nullptr);
  EXPECT_FLOAT_EQ(effect->currentTransform->position[0], 100.0f);
  EXPECT_FLOAT_EQ(effect->currentTransform->position[1], 40.0f);
  EXPECT_FLOAT_EQ(effect->currentTransform->position[2], -300.0f);
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(effect->currentTransform->rotation[k], turn[k]);
  auto* on = dynamic_cast<CFWorldNodeEffect*>(effect);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->effectFlags & (FEFFECT_FINISHED | FEFFECT_SWITCHINGOFF), 0u);
  snivvet->flight.profile = defFlyingProfiles[0];
}

// Health and full health say so with "s_ge_z_pickup.wav"; one left in the world, or another type, is silent.
TEST_F(PickupEffectTest, HealthPickupsTakenPlayThePickupSound) {
  loadWorld(kRemote);
  start();
  gameWorld->m_pxSFXManager = &sfx;
  const uint32_t sound = g_globalData.m_aunFixedNameCRCs[CStringCRC::S_GE_Z_PICKUP];
  ASSERT_EQ(sound, bkStringLwrCRC("s_ge_z_pickup.wav", 0));
  struct Case {
    int type;
    float health;
    uint32_t heard;
  };
  for (const Case& c : {Case{2, 3.0f, sound}, Case{3, 1.0f, sound}, Case{2, 5.0f, 0u}, Case{1, 3.0f, 0u}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " at health " << c.health);
    sfx.m_unLastAdvancedSound = 0;
    snivvet->health = c.health;
    CountingPickup pickup;
    pickup.type = c.type;
    pickup.value = 1;
    snivvet->ProcessPickup(&pickup);
    EXPECT_EQ(sfx.m_unLastAdvancedSound, c.heard);
  }
}

// The pickup the stretch arms were fetching is taken by the player: the arms let go of it, so that leaving the
// state does not collect it a second time; a pickup the arms are not fetching leaves the fetch alone.
TEST_F(PlayerPickupTest, AFetchedPickupTakenIsCollectedOnce) {
  loadWorld(kRemote);
  start();
  CountingPickup fetched, other;
  fetched.type = other.type = 1;
  fetched.value = other.value = 1;
  for (CountingPickup* taken : {&other, &fetched}) {
    SCOPED_TRACE(taken == &fetched ? "the fetched one" : "another one");
    enter(&snivvet->states.StretchArms);
    snivvet->states.StretchArms.pickup = &fetched;
    snivvet->stretchArmsTarget = &fetched;
    fetched.collections = other.collections = 0;
    ASSERT_EQ(snivvet->ProcessPickup(taken), 1);
    EXPECT_EQ(snivvet->states.StretchArms.pickup, taken == &fetched ? nullptr : &fetched);
    EXPECT_EQ(snivvet->stretchArmsTarget, taken == &fetched ? nullptr : &fetched);
    snivvet->states.StretchArms.LoseFocus();
    EXPECT_EQ(fetched.collections, 1);
  }
}
}  // namespace
}  // namespace player_world
