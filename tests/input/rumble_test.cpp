/*
 * Checks how a rumble strength becomes motor pulses. biFFSetParm turns a strength into the port's
 * pulsePeriod, and bUpdateRumble switches the motor on and off by it as ticks pass. Timed effects
 * sit a layer above: biStartRumbleEffect fills a slot, and bProcessRumble sums a port's slots into
 * one strength that ends up in the same pulsePeriod.
 */
#include "input/rumble.h"
#include "input_fixture.h"

namespace {

// Ports 0 to 2 hold plain remotes, accepted at once because the settling delay is 0; port 3 stays
// empty for the tests that need it.
struct Rumble : InputFixture {
  void SetUp() override {
    InputFixture::SetUp();
    bRvlPadChangeSettleDelay = 0;
    for (int p = 0; p < 3; ++p) hostWpadSetReading(p, remote());
    start();
  }
  // One frame of the kernel's service: read, effects, pulses.
  void tick(OSTime ticks = kFrame) {
    // The read comes first because a strength is refused for a port not read in this frame, and
    // the pulses come last so that they use the new period.
    frame(ticks);
    bProcessRumble();
    bUpdateRumble(static_cast<unsigned long long>(ticks));
  }
};

// The period is (65535 - strength) * 77 + 1 ticks, so full strength gives 1 and the motor starts
// once and stays on. Strength 0 is a special case with period 0, and the motor stops only at the
// next bUpdateRumble.
TEST_F(Rumble, FullStrengthIsContinuous) {
  ASSERT_EQ(biFFSetParm(0, BI_FF_RUMBLE_STRENGTH, 65535), 1);
  EXPECT_EQ(padInfo[0].pulsePeriod, 1u);
  for (int i = 0; i < 30; ++i) {
    bUpdateRumble(kFrame);
    EXPECT_TRUE(hostWpadMotorOn(0));
  }
  EXPECT_EQ(hostWpadMotorStarts(0), 1);
  biFFSetParm(0, BI_FF_RUMBLE_STRENGTH, 0);
  EXPECT_EQ(padInfo[0].pulsePeriod, 0u);
  EXPECT_TRUE(hostWpadMotorOn(0));
  bUpdateRumble(kFrame);
  EXPECT_FALSE(hostWpadMotorOn(0));
}

TEST_F(Rumble, HalfStrengthPulses) {
  ASSERT_EQ(biFFSetParm(1, BI_FF_RUMBLE_STRENGTH, 32768), 1);
  const uint64_t period = 32767ull * (60750000ull / 786420ull) + 1;
  EXPECT_EQ(period, 2523060u);
  EXPECT_EQ(padInfo[1].pulsePeriod, period);
  // Off for a full period, on for a quarter of one, in steps of 1 ms.
  const uint64_t ms = 60750;
  // The period is about 41.5 ms and its quarter about 10.4 ms. A switch is seen only at a 1 ms
  // step, so the phases measure 42 and 11 ms.
  std::vector<std::pair<bool, uint64_t>> phases;  // motor state and its length
  bool on = hostWpadMotorOn(1);
  uint64_t length = 0;
  for (int i = 0; i < 400; ++i) {
    bUpdateRumble(ms);
    length += ms;
    if (hostWpadMotorOn(1) != on) {
      phases.push_back({on, length});
      on = !on;
      length = 0;
    }
  }
  ASSERT_GE(phases.size(), 4u);
  for (size_t i = 1; i < phases.size(); ++i) {  // the first phase started mid-way
    const uint64_t expected = phases[i].first ? period / 4 : period;
    EXPECT_GT(phases[i].second, expected);
    EXPECT_LE(phases[i].second, expected + ms);
  }
}

TEST_F(Rumble, RefusedForAPortNotRead) {
  bRvlPadChangeSettleDelay = 2;
  hostWpadSetReading(3, remote());
  frame();  // port 3 settles: not read this frame
  EXPECT_EQ(biFFSetParm(3, BI_FF_RUMBLE_STRENGTH, 40000), 0);
  EXPECT_EQ(padInfo[3].pulsePeriod, 0u);
  EXPECT_EQ(biFFSetParm(0, 3, 40000), 0);  // unknown parameter
  EXPECT_EQ(biFFSetParm(4, BI_FF_RUMBLE_STRENGTH, 40000), 0);
  EXPECT_EQ(biFFSetParm(-1, BI_FF_RUMBLE_STRENGTH, 40000), 0);
}

TEST_F(Rumble, EnvelopeOfAnEffect) {
  tick();  // the first pass only starts the effect clock
  // Lasts 1000 ms with 200 ms ramps at both ends, so after 100 ms the strength is 1000 * 100 / 200
  // = 500. That scales to 1000 of 65535, a period of 64535 * 77 + 1 = 4,969,196.
  ASSERT_EQ(biStartRumbleEffect(0, 1000, 0, 1000, 200, 200, BI_RUMBLE_CONSTANT), 0);
  const OSTime tenth = OS_TIMER_CLOCK / 10;
  struct Step {
    int tenths;
    int strength;  // what the effects sum to, before the scale to 65535
  } steps[] = {{1, 500}, {2, 1000}, {5, 1000}, {8, 1000}, {9, 500}};
  int at = 0;
  for (const Step& s : steps) {
    while (at < s.tenths) {
      tick(tenth);
      ++at;
    }
    EXPECT_EQ(padInfo[0].pulsePeriod, static_cast<uint64_t>(65535 - s.strength * 65535 / 32767) * 77 + 1)
        << s.tenths;
  }
  tick(tenth);
  EXPECT_EQ(bRumbleControllers[0].active, 0);
  EXPECT_EQ(bRumbleControllers[0].effects[0].strength, 0);
}

TEST_F(Rumble, SquareWaveRestsInTheFirstHalfOfEachFifth) {
  tick();
  biStartRumbleEffect(0, 10000, 0, 20000, 0, 0, BI_RUMBLE_SQUARE);
  // Passes at 0.08 s steps land on varied phases of the 0.2 s cycle.
  for (int i = 0; i < 30; ++i) {
    tick(OS_TIMER_CLOCK * 8 / 100);
    // A timer at 0.08 s gives phase 0.4, a rest; at 0.16 s it gives 0.8, so the motor pulses.
    const double phase = static_cast<double>(rumbleTimer % OS_TIMER_CLOCK) / OS_TIMER_CLOCK * 5.0;
    const double f = phase - static_cast<int>(phase);
    const bool rest = f <= 0.5;
    EXPECT_EQ(padInfo[0].pulsePeriod == 0, rest) << "f " << f;
  }
}

TEST_F(Rumble, DelayedEffectWaits) {
  tick();
  biStartRumbleEffect(2, 500, 300, 32767, 0, 0, BI_RUMBLE_CONSTANT);
  tick(OS_TIMER_CLOCK / 10);
  EXPECT_EQ(padInfo[2].pulsePeriod, 0u);
  tick(OS_TIMER_CLOCK / 4);
  EXPECT_EQ(padInfo[2].pulsePeriod, 1u);
  EXPECT_EQ(bRumbleControllers[2].effects[0].delay, 0u);
}

TEST_F(Rumble, EffectsSumAndClamp) {
  tick();
  biStartRumbleEffect(0, 1000, 0, 20000, 0, 0, BI_RUMBLE_CONSTANT);
  // The sum of 40000 is clamped to 32767 before it is scaled.
  biStartRumbleEffect(0, 1000, 0, 20000, 0, 0, BI_RUMBLE_CONSTANT);
  tick(OS_TIMER_CLOCK / 10);
  EXPECT_EQ(padInfo[0].pulsePeriod, 1u);  // 32767 sent as 65535
}

TEST_F(Rumble, PassesAtMostFifteenASecond) {
  tick();
  biStartRumbleEffect(0, 1000, 0, 1000, 0, 0, BI_RUMBLE_CONSTANT);
  const uint64_t before = rumbleTimer;
  tick(OS_TIMER_CLOCK / 30);
  EXPECT_EQ(rumbleTimer, before);
  // The first 1/30 s was too short for a pass but is not lost: this pass adds both steps to the
  // timer.
  tick(OS_TIMER_CLOCK / 30);
  EXPECT_EQ(rumbleTimer, before + OS_TIMER_CLOCK / 30 * 2);
  rumblePaused = 1;
  tick(OS_TIMER_CLOCK);
  EXPECT_EQ(rumbleTimer, before + OS_TIMER_CLOCK / 30 * 2);
  // The flag is global and the fixture does not reset it.
  rumblePaused = 0;
}

TEST_F(Rumble, StopClearsEverything) {
  tick();
  for (int p = 0; p < 3; ++p) biStartRumbleEffect(p, 1000, 0, 30000, 0, 0, BI_RUMBLE_SINE);
  tick(OS_TIMER_CLOCK / 10);
  biStopRumble(1);
  EXPECT_EQ(padInfo[1].pulsePeriod, 0u);
  EXPECT_EQ(bRumbleControllers[1].active, 0);
  EXPECT_EQ(bRumbleControllers[0].active, 1);
  biStopRumble(-1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(padInfo[p].pulsePeriod, 0u);
    EXPECT_EQ(bRumbleControllers[p].active, 0);
    for (const _TBIRumbleEffect& e : bRumbleControllers[p].effects) EXPECT_EQ(e.strength, 0);
  }
  biStopRumble(7);  // outside the interface: ignored
  // biStopRumble clears the periods; this update is what lets the motors follow.
  bUpdateRumble(kFrame);
  for (int p = 0; p < 4; ++p) EXPECT_FALSE(hostWpadMotorOn(p));
}

TEST_F(Rumble, StartingEffectsRefusesBadRequests) {
  EXPECT_EQ(biStartRumbleEffect(4, 1000, 0, 100, 0, 0, 0), -1);
  EXPECT_EQ(biStartRumbleEffect(0, 0, 0, 100, 0, 0, 0), -1);
  EXPECT_EQ(biStartRumbleEffect(0, 1000, 0, 0, 0, 0, 0), -1);
  // The 1200 ms ramp is longer than the 1000 ms effect.
  EXPECT_EQ(biStartRumbleEffect(0, 1000, 0, 100, 1200, 0, 0), -1);
  for (int i = 0; i < BI_RUMBLE_SLOTS; ++i) EXPECT_EQ(biStartRumbleEffect(0, 1000, 0, 100, 0, 0, 0), i);
  EXPECT_EQ(biStartRumbleEffect(0, 1000, 0, 100, 0, 0, 0), -1);
  EXPECT_EQ(bRumbleControllers[0].active, BI_RUMBLE_SLOTS);
}

}  // namespace
