// The game controller's rumble: envelopes mixed into one strength per port,
// and the camera wobble's rumble on each player's controller.
#include <gtest/gtest.h>

#include <functional>

#include "framework/CFSystem.h"
#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLCameraContext.h"
#include "game/core/CQLController.h"
#include "tests/input/input_fixture.h"

namespace {

// Made with new and never deleted here: the controller destroys queued envelopes when they end or
// when it drops them. The default 10 s outlasts the few 1/60 s frames a test runs, so such an
// envelope stays queued until something stops it.
CControllerRumble* envelope(float amplitude, float duration = 10.0f, int motorMask = 1) {
  CControllerRumble* r = new CControllerRumble();
  r->amplitude = amplitude;
  r->duration = duration;
  r->motorMask = motorMask;
  return r;
}

struct Rumble : InputFixture {
  CQLController controller;

  void SetUp() override {
    InputFixture::SetUp();
    bRvlPadChangeSettleDelay = 0;
    hostWpadSetReading(0, remote());
    start();
    controller.pad = 0;
    controller.rumbleEnabled = 1;
    // A fixed step, so that a duration of 1/60 s in the table below is exactly one update.
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
  }
  /// One frame: the devices read (a port takes rumble only then), then the controller.
  int update() {
    frame();
    controller.Update();
    return biFFLastStrength(0);
  }
};

TEST_F(Rumble, MixOfEnvelopes) {
  struct Case {
    const char* name;
    std::function<void(CQLController&)> queue;
    int first, second;  // strengths sent on the first and second frame
    int left;           // envelopes left
  };
  // A running envelope of amplitude 1 yields 0.35 from CurrentAmplitude and reaches the port as
  // 0.7 of full scale: 0.7 × 65535 = 45874.5, sent as 45874. Two would make 1.4 and are held at
  // 65535. An envelope that is too weak or has another motor's mask sends 0 but still stays in the
  // list.
  const Case cases[] = {
      {"two constant envelopes of amplitude 1: full",
       [](CQLController& c) {
         c.AddRumble(envelope(1));
         c.AddRumble(envelope(1));
       },
       0, 65535, 2},
      {"one: 0.7 of full", [](CQLController& c) { c.AddRumble(envelope(1)); }, 0, 45874, 1},
      {"amplitude 0.25 is below the floor", [](CQLController& c) { c.AddRumble(envelope(0.25f)); }, 0, 0, 1},
      {"motor mask 2 never counts", [](CQLController& c) { c.AddRumble(envelope(1, 10, 2)); }, 0, 0, 1},
      {"an envelope ends after its duration",
       [](CQLController& c) { c.AddRumble(envelope(1, 1.0f / 60.0f)); }, 0, 45874, 0},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    cs.queue(controller);
    EXPECT_EQ(update(), cs.first);  // the first frame of an envelope contributes nothing
    EXPECT_EQ(update(), cs.second);
    // A third frame, because the one-frame envelope still sounds on the second and is gone from
    // the list only after this one.
    update();
    EXPECT_EQ(controller.rumbles.count, cs.left);
    // Empties the list, since all cases share one controller.
    controller.StopRumble();
  }
}

TEST(RumbleEnvelope, ShapeOverTime) {
  struct Case {
    float attack, release;
    int waveform;
    float t, strength;  // strength ÷ (0.35 × amplitude)
  };
  // Attack and release are fractions of the 2 s duration. Attack 0.5 ramps up over 1 s, so t 0.25
  // gives 0.25; release 0.25 fades over the last 0.5 s, so t 1.75 gives 0.25 / 0.5 = 0.5. Waveform
  // 2 is silent in the first half of each second and full in the second half; waveform 3 climbs
  // with the fraction of the second, 0.25 at t 1.25.
  const Case cases[] = {
      {0.5f, 0, 0, 0.25f, 0.25f}, {0.5f, 0, 0, 0.5f, 0.5f},  {0.5f, 0, 0, 1.0f, 1.0f},  {0.5f, 0, 0, 1.5f, 1.0f},
      {0, 0.25f, 0, 1.0f, 1.0f},  {0, 0.25f, 0, 1.75f, 0.5f}, {0, 0.25f, 0, 1.9f, 0.2f}, {0, 0.25f, 0, 2.1f, 0.0f},
      {0, 0, 2, 0.0f, 0.0f},      {0, 0, 2, 0.49f, 0.0f},     {0, 0, 2, 0.5f, 1.0f},     {0, 0, 2, 0.99f, 1.0f},
      {0, 0, 2, 1.0f, 0.0f},      {0, 0, 3, 1.25f, 0.25f},    {0, 0, 1, 0.5f, 1.0f},     {0, 0, 9, 0.3f, 1.0f},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << cs.attack << " " << cs.release << " " << cs.waveform << " t " << cs.t);
    CControllerRumble r;
    r.state = 1;
    r.amplitude = 1.0f;
    r.duration = 2.0f;
    r.attack = cs.attack;
    r.release = cs.release;
    r.waveform = cs.waveform;
    r.motorMask = 1;
    r.delay = 0.5f;
    // The shape starts once the delay has passed, so t counts from there.
    r.time = cs.t + r.delay;
    EXPECT_NEAR(r.CurrentAmplitude(1), cs.strength * 0.35f, 1e-5f);
    EXPECT_EQ(r.CurrentAmplitude(2), 0.0f);
    // An envelope that has not been started is silent whatever its time.
    r.state = 0;
    EXPECT_EQ(r.CurrentAmplitude(1), 0.0f);
  }
}

TEST_F(Rumble, DisabledTouchesNoPortAndAgesNothing) {
  controller.rumbleEnabled = 0;
  frame();
  // Written straight to the port as a marker: if the disabled controller sent anything, even zero,
  // 1234 would be gone.
  ASSERT_EQ(biFFSetParm(0, BI_FF_RUMBLE_STRENGTH, 1234), 1);
  controller.AddRumble(envelope(1));
  update();
  EXPECT_EQ(update(), 1234);
  const auto* r = static_cast<CControllerRumble*>(controller.rumbles.First());
  EXPECT_EQ(r->time, 0.0f);
  EXPECT_EQ(r->state, 0);
  // While rumble is disabled, losing visibility leaves the queue alone too.
  controller.fLostVisibility();
  EXPECT_EQ(controller.rumbles.count, 1);
}

TEST_F(Rumble, LosingVisibilityDestroysEveryEnvelopeAndSendsZero) {
  controller.AddRumble(envelope(1));
  controller.AddRumble(envelope(1));
  update();
  ASSERT_EQ(update(), 65535);
  // The port accepts a strength only after a fresh device read, and update() has already used the
  // last one; without this frame the zero would not arrive.
  frame();
  controller.fLostVisibility();
  EXPECT_EQ(controller.rumbles.count, 0);
  EXPECT_EQ(biFFLastStrength(0), 0);
}

}  // namespace

TEST_F(Rumble, AWobbleIsLimitedAndRumblesEveryPlayersController) {
  // Static, so that the hook's lambda can reach it without a capture.
  static CQLController* s_controller;
  s_controller = &controller;
  const TLevelHooks saved = g_levelHooks;
  g_levelHooks.controller = [](CFWorldNode*) { return s_controller; };
  // The hook never looks at the player: any non-null slot stands for one.
  g_globalData.m_apxPlayers[0] = reinterpret_cast<CFWorldNode*>(&controller);
  CQLCameraContext context;
  // 240 is cut to the limit of 120, so both passes expect the same values. The rumble's amplitude
  // is the share of that limit, 120 / 120 = 1, and a decay of 40 per second brings 120 to nothing
  // in 3 s, the rumble's duration.
  for (float amplitude : {240.0f, 120.0f}) {
    context.Wobble(amplitude, 10.0f, 1, 4.0f);
    EXPECT_EQ(context.wobbleAmplitude, 120.0f);
    EXPECT_EQ(context.wobbleDecay, 40.0f);  // 3 s
    ASSERT_EQ(controller.rumbles.count, 1);
    auto* r = static_cast<CControllerRumble*>(controller.rumbles.First());
    EXPECT_EQ(r->amplitude, 1.0f);
    EXPECT_EQ(r->duration, 3.0f);
    // As a fraction of 3 s, the fade takes the last 2.25 s.
    EXPECT_EQ(r->release, 0.75f);
    EXPECT_EQ(r->state, 1);
    controller.StopRumble();
  }
  context.Wobble(30.0f, 1.0f, 1, 4.0f);
  ASSERT_EQ(controller.rumbles.count, 1);
  // 30 / 120, below the limit.
  EXPECT_EQ(static_cast<CControllerRumble*>(controller.rumbles.First())->amplitude, 0.25f);
  controller.StopRumble();
  g_globalData.m_apxPlayers[0] = nullptr;
  context.Wobble(30.0f, 1.0f, 1, 4.0f);  // without players only the view shakes
  EXPECT_EQ(controller.rumbles.count, 0);
  EXPECT_EQ(context.wobbleAmplitude, 30.0f);
  // The hooks are global and would otherwise keep pointing at this test's controller.
  g_levelHooks = saved;
}
