// The game camera context's shake: the engine's shake limited to 120 units and
// 3 seconds, and one rumble envelope of the same length on the controller of
// each player slot that holds a player.
#include <gtest/gtest.h>

#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLCameraContext.h"
#include "game/core/CQLController.h"
#include "tests/world/world_fixture.h"

namespace {
CQLController* g_controllers[2];
}  // namespace

struct CameraShakeTest : WorldHeapTest {
  void SetUp() override {
    WorldHeapTest::SetUp();
    g_levelHooks.controller = [](CFWorldNode* player) {
      return player == reinterpret_cast<CFWorldNode*>(g_controllers[0]) ? g_controllers[0] : g_controllers[1];
    };
  }
  void TearDown() override {
    g_levelHooks.controller = nullptr;
    g_globalData.m_apxPlayers[0] = g_globalData.m_apxPlayers[1] = nullptr;
    WorldHeapTest::TearDown();
  }
};

TEST_F(CameraShakeTest, TheShakeIsLimitedAndRumblesEachPlayersController) {
  struct Case {
    float amplitude, duration;
    float strength, rumbleDuration, release;  // of the envelope
    float shake;                              // the engine's amplitude
  };
  const Case cases[] = {
      {60.0f, 2.0f, 0.5f, 2.0f, 0.5f, 60.0f},
      {240.0f, 5.0f, 1.0f, 3.0f, 0.75f, 120.0f},
      {12.0f, 8.0f, 0.1f, 3.0f, 0.75f, 12.0f},
      {30.0f, 0.4f, 0.25f, 0.4f, 0.1f, 30.0f},
  };
  CQLController first, second;  // gone before the heap: they delete their envelopes
  g_controllers[0] = &first;
  g_controllers[1] = &second;
  g_globalData.m_apxPlayers[0] = reinterpret_cast<CFWorldNode*>(&first);  // only passed to the hook
  CQLCameraContext context;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amplitude);
    const int before = first.rumbles.count;
    context.Wobble(c.amplitude, c.duration, 3, 2.0f);
    ASSERT_EQ(first.rumbles.count, before + 1);
    EXPECT_EQ(second.rumbles.count, 0) << "an empty slot gets none";
    const auto* r = static_cast<const CControllerRumble*>(first.rumbles.head.prev);
    EXPECT_FLOAT_EQ(r->amplitude, c.strength);
    EXPECT_FLOAT_EQ(r->duration, c.rumbleDuration);
    EXPECT_FLOAT_EQ(r->release, c.release);
    EXPECT_EQ(r->attack, 0.0f);
    EXPECT_EQ(r->motorMask, 1);
    EXPECT_EQ(r->waveform, 0);
    EXPECT_EQ(r->state, 1);  // running from the start
    EXPECT_FLOAT_EQ(context.wobbleAmplitude, c.shake);
    EXPECT_FLOAT_EQ(context.wobbleDecay, c.shake / c.rumbleDuration);
    EXPECT_EQ(context.wobbleType, 3);
  }
  g_globalData.m_apxPlayers[1] = reinterpret_cast<CFWorldNode*>(&second);
  context.Wobble(10.0f, 1.0f, 3, 2.0f);
  EXPECT_EQ(second.rumbles.count, 1) << "both players rumble";
}
