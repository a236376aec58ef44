// The player on a platform: while the platform manager finds one under it,
// its velocity joins the player's movement at once, a rider stepping on is
// announced once, and a rider is kept upright.
#include <cstring>

#include "game/core/GameNew.h"
#include "game/props/CPlatformManager.h"
#include "game/props/CPropPlatform.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "tests/support/player_world.h"

namespace player_world {
namespace {
const char* kRemote = "frame 0\nport 0 type nunchuk\n";

/// A platform that counts the riders stepping on.
struct CountingPlatform : CPropPlatform {
  void InContactInit() override { ++steppedOn; }
  int steppedOn = 0;
};

struct PlayerPlatformTest : PlayerWorldTest {
  void SetUp() override {
    PlayerWorldTest::SetUp();
    loadWorld(kRemote);
    start();
    manager = GAME_NEW CPlatformManager();
    g_globalData.m_pxPlatformManager = manager;
    std::memset(&deck, 0, sizeof deck);
    platform = GAME_NEW CountingPlatform();
    platform->body = &deck;
    platform->m_vVelocity[0] = 2.0f;
    platform->m_vVelocity[2] = -1.0f;
    manager->list.AddEntry(platform, 1);
  }
  void TearDown() override {
    platform->body = nullptr;
    delete platform;
    delete manager;
    PlayerWorldTest::TearDown();
  }
  /// The player's controller standing on the platform's body (or on nothing).
  void standOnDeck(bool on) {
    ground(on);
    snivvet->character->groundBody = on ? &deck : nullptr;
  }
  _TBBody deck;
  CPlatformManager* manager = nullptr;
  CountingPlatform* platform = nullptr;
};

TEST_F(PlayerPlatformTest, ThePlatformsVelocityJoinsTheMovementWhileItCarries) {
  struct Step {
    bool onDeck;
    bool refusesRiders;
    int32_t riding;
    float inputX, inputZ;  // units per second
    int steppedOn;
  };
  const Step steps[] = {
      {true, false, 1, 120.0f, -60.0f, 1},
      {true, false, 1, 120.0f, -60.0f, 1},  // still on: not announced again
      {false, false, 0, 0.0f, 0.0f, 1},
      {true, false, 1, 120.0f, -60.0f, 2},
      {true, true, 0, 0.0f, 0.0f, 2},
  };
  snivvet->stickMagnitude = 0.0f;
  for (const Step& s : steps) {
    standOnDeck(s.onDeck);
    platform->m_uPlatformFlags = s.refusesRiders ? PLATFORM_NO_RIDERS : 0u;
    snivvet->CommonMovement();
    EXPECT_EQ(snivvet->onPlatform, s.riding);
    EXPECT_NEAR(snivvet->character->rawInputVelocity[0], s.inputX, 1e-3f);
    EXPECT_NEAR(snivvet->character->rawInputVelocity[2], s.inputZ, 1e-3f);
    // A rider's body takes the movement at once: eased in, it would lag the deck and slide on it.
    if (s.riding) {
      EXPECT_NEAR((*snivvet->bodyHandle)->velocity[0], s.inputX, 1e-3f);
      EXPECT_NEAR((*snivvet->bodyHandle)->velocity[2], s.inputZ, 1e-3f);
    }
    EXPECT_EQ(platform->steppedOn, s.steppedOn);
  }
  // Without a manager nothing carries the player.
  standOnDeck(true);
  platform->m_uPlatformFlags = 0;
  delete manager;
  manager = nullptr;
  snivvet->CommonMovement();
  EXPECT_EQ(snivvet->onPlatform, 0);
  EXPECT_NEAR(snivvet->character->rawInputVelocity[0], 0.0f, 1e-3f);
}
// The deck sliding under the sphere spins it, and the spin would tip the player over: a rider keeps only its
// yaw and loses the spin; off the platform nothing of it is touched.
TEST_F(PlayerPlatformTest, ARiderIsKeptUpright) {
  snivvet->stickMagnitude = 0.0f;
  CFTransform* next = snivvet->nextTransform ? snivvet->nextTransform : snivvet->currentTransform;
  ASSERT_NE(next, nullptr);
  _TBBody* sphere = *snivvet->bodyHandle;
  ASSERT_NE(sphere, nullptr);
  for (bool onDeck : {false, true}) {
    SCOPED_TRACE(onDeck);
    float tipped[4];
    bmVanillaEulerToQuatZXY(tipped, 0.6f, 1.2f, -0.3f);  // pitched, turned and rolled
    std::memcpy(next->rotation, tipped, sizeof tipped);
    float spin[4] = {3.0f, 1.0f, -2.0f, 1.0f};
    bcBodySetAngularVelocity(sphere, spin, BBODYAXES_WORLD);
    standOnDeck(onDeck);
    snivvet->CommonMovement();
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bmVanillaQuatToEulerZXY(next->rotation, &x, &y, &z);
    EXPECT_NEAR(y, 1.2f, 1e-4f);
    EXPECT_NEAR(x, onDeck ? 0.0f : 0.6f, 1e-4f);
    EXPECT_NEAR(z, onDeck ? 0.0f : -0.3f, 1e-4f);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(sphere->angularVelocity[k], onDeck ? 0.0f : spin[k]) << k;
  }
}
}  // namespace
}  // namespace player_world
