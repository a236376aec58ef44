/*
 * Drives input channels with made-up remote readings and checks what each channel reports frame by
 * frame. A test sets a reading with hold(), lets frame() carry it through the input system, and
 * then looks at the value, edge, counters and times of the channel. Channels live in maps, and
 * maps hang in one global list that can be narrowed to a single exclusive map. The last tests
 * replace real input with a random monkey that presses keys itself. A changed reading shows in a
 * channel after the next frame(), so the order of hold() and frame() matters throughout.
 */
#include <cstring>

#include "input/channelMap.h"
#include "input/randomMonkey.h"
#include "input_fixture.h"
#include "kernel/heap.h"

namespace {

// Both ports start as a remote with nunchuk, so that buttons and stick can be read on either. The
// settle delay is set to 0 and the readings are set before start(), so that a test can count
// frames from its first one.
struct Channels : InputFixture {
  void SetUp() override {
    InputFixture::SetUp();
    bRvlPadChangeSettleDelay = 0;
    hostWpadSetReading(0, remote(HostRemoteKind::nunchuk));
    hostWpadSetReading(1, remote(HostRemoteKind::nunchuk));
    start();
  }
  // Replaces the whole reading of the port. Buttons left out of the call are released and a stick
  // left out is centred, so hold(0, 0) lets go of everything on port 0.
  void hold(int port, uint32_t buttons, float stickX = 0.0f, float stickY = 0.0f) {
    HostRemoteReading r = remote(HostRemoteKind::nunchuk, buttons);
    r.stickX = stickX;
    r.stickY = stickY;
    hostWpadSetReading(port, r);
  }
  // Without a map each call makes a new one with room for 4 channels, so two calls give channels
  // in two separate maps, which the exclusive map test relies on. A max of 0 stands for the full
  // 32760. The checks do not stop the test, because a fatal gtest assertion cannot be used in a
  // function that returns a value.
  _TBIInputChannel* channel(int type, uint32_t flags, uint32_t code, int max = 0, _TBIChannelMap* map = nullptr) {
    if (!map) map = biCreateMap(4);
    _TBIInputChannel* ch = biCreateChannel(map, "test", type, flags, max, 0, 0);
    EXPECT_NE(ch, nullptr);
    EXPECT_EQ(biBindInput(ch, static_cast<int>(code), 0), 1);
    return ch;
  }
  static constexpr uint32_t kA0 = 0x145;  // key 325 (A), port 0
};

TEST_F(Channels, DigitalEdgesPressCountsAndHeldTime) {
  _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, 0, kA0);
  frame();
  EXPECT_EQ(ch->value, 0);
  hold(0, KPAD_BUTTON_A);
  for (int i = 1; i <= 5; ++i) {
    frame();
    EXPECT_EQ(ch->value, 32760) << i;
    // An edge of 2 marks the first frame of a press. pressCount goes on rising while the button
    // stays down, so it counts held frames, not separate presses.
    EXPECT_EQ(ch->edge, i == 1 ? 2 : 0) << i;
    EXPECT_EQ(ch->pressCount, i);
    EXPECT_EQ(ch->releasedFrames, 0);
  }
  // The frame of the press itself counts towards the held time: five frames of 1/60 s give 5/60.
  EXPECT_FLOAT_EQ(ch->heldTime, 5.0f / 60.0f);
  hold(0, 0);
  frame();
  EXPECT_EQ(ch->value, 0);
  EXPECT_EQ(ch->pressCount, 0);
  EXPECT_FLOAT_EQ(ch->lastHeldTime, 5.0f / 60.0f);
  frame();
  EXPECT_FLOAT_EQ(ch->lastHeldTime, 5.0f / 60.0f);  // kept until the next press ends
  EXPECT_EQ(ch->releasedFrames, 2);
  EXPECT_FLOAT_EQ(ch->idleTime, 2.0f / 60.0f);
  EXPECT_FLOAT_EQ(ch->map->idleTime, 2.0f / 60.0f);
}

TEST_F(Channels, AutoRepeatAfterAThirdThenEveryTwentieth) {
  for (int type : {BI_CHANNEL_DIGITAL, BI_CHANNEL_AXIS_HOLD}) {
    SCOPED_TRACE(type);
    // From the second round on, A is still held from the round before. The release and the idle
    // frame make the next press a new one, with an edge of 2.
    hold(0, 0);
    _TBIInputChannel* ch = channel(type, BI_CHANNEL_AUTOREPEAT, kA0);
    frame();
    hold(0, KPAD_BUTTON_A);
    std::vector<int> edges, values;
    for (int i = 0; i < 30; ++i) {
      frame();  // 1/60 s: the delay is 20 frames, the period 3
      edges.push_back(ch->edge);
      values.push_back(ch->value);
    }
    for (int i = 0; i < 30; ++i) {
      const bool first = i == 0;
      // The repeats fall on frames 20, 23, 26 and 29. They carry edge 1, so a caller can tell them
      // from the real press. A digital channel drops to 0 between them, while the axis hold type
      // keeps its full value throughout.
      const bool repeat = i >= 20 && (i - 20) % 3 == 0;
      EXPECT_EQ(edges[i], first ? 2 : repeat ? 1 : 0) << "frame " << i;
      const int expected = (type == BI_CHANNEL_AXIS_HOLD || first || repeat) ? 32760 : 0;
      EXPECT_EQ(values[i], expected) << "frame " << i;
    }
    // The channel is stored inside its map, so ch is dead after this call and the next round makes
    // its own.
    biDeleteMap(ch->map);
  }
}

TEST_F(Channels, AutoRepeatInMilliseconds) {
  _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, BI_CHANNEL_AUTOREPEAT, kA0);
  biSetAutoRepeatMS(ch, 100, 10);
  // The times are kept in timer ticks, 60750 to the millisecond. 100 ms become 6075000 ticks, and
  // the default delay of a third of a second is 20250000. A frame of 1/60 s is 1012500 ticks, so
  // the defaults come to exactly 20 and 3 frames.
  EXPECT_EQ(ch->autoRepeatDelay, 60750u * 100u);
  EXPECT_EQ(ch->autoRepeatPeriod, 60750u * 10u);
  _TBIInputChannel* fresh = biCreateChannel(ch->map, "defaults", BI_CHANNEL_DIGITAL, 0, 0, 0, 0);
  EXPECT_EQ(fresh->autoRepeatDelay, 60750000u / 3u);
  EXPECT_EQ(fresh->autoRepeatPeriod, 60750000u / 20u);
}

TEST_F(Channels, PulseLastsOneFrame) {
  _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, BI_CHANNEL_PULSE, kA0);
  hold(0, KPAD_BUTTON_A);
  for (int i = 0; i < 10; ++i) {
    frame();
    EXPECT_EQ(ch->value, i == 0 ? 32760 : 0) << i;
    EXPECT_EQ(ch->edge, i == 0 ? 2 : 0) << i;
  }
  // One released frame is enough to arm the pulse again. Without it the button would count as
  // still held and the value would stay 0.
  hold(0, 0);
  frame();
  hold(0, KPAD_BUTTON_A);
  frame();
  EXPECT_EQ(ch->value, 32760);
}

TEST_F(Channels, ForceDebounceWhileHeld) {
  struct Case {
    uint32_t flags;
    bool readsAgain;  // a plain channel reports the held value again
  } cases[] = {{BI_CHANNEL_PULSE, false}, {BI_CHANNEL_AUTOREPEAT, false}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    hold(0, 0);
    _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, c.flags, kA0);
    frame();
    hold(0, KPAD_BUTTON_A);
    frames(3);
    // Debouncing clears the value at once but leaves pressCount at 2, not 0, and edge stays 0 in
    // the frames that follow. The rest of the hold is therefore not taken for a new press.
    biForceDebounce(ch);
    EXPECT_EQ(ch->value, 0);
    EXPECT_EQ(ch->pressCount, 2);
    // 40 frames go well past the 20 frames after which a held auto-repeat channel would fire, so
    // this also shows that debouncing silences the repeats until the button is released.
    for (int i = 0; i < 40; ++i) {
      frame();
      EXPECT_EQ(ch->value, c.readsAgain ? 32760 : 0) << i;
      EXPECT_EQ(ch->edge, 0) << i;
    }
    hold(0, 0);
    frame();
    hold(0, KPAD_BUTTON_A);
    frame();
    EXPECT_EQ(ch->value, 32760);
    EXPECT_EQ(ch->edge, 2);
    biDeleteMap(ch->map);
  }
}

TEST_F(Channels, AxisPairOfDirections) {
  _TBIChannelMap* map = biCreateMap(1);
  _TBIInputChannel* ch = biCreateChannel(map, "x", BI_CHANNEL_AXIS, 0, 200, 0, 0);
  // The first code pushes the axis to plus max and the second to minus max; both together cancel
  // to 0. Bindings are tried in order and the first that gives something wins, without adding up:
  // left with the stick at 0.5 stays at -200, but left and right with the stick at 0.5 fall
  // through to the stick and give 100.
  ASSERT_EQ(biBindInput(ch, biMakeCode(BI_KEY_DPAD_RIGHT, 0), biMakeCode(BI_KEY_DPAD_LEFT, 0)), 1);
  ASSERT_EQ(biBindInput(ch, biMakeCode(BI_KEY_STICK_X, 0), 0), 1);  // tried when the pair gives nothing
  struct Case {
    uint32_t buttons;
    float stick;
    int value;
  } cases[] = {
      {KPAD_BUTTON_RIGHT, 0.0f, 200},
      {KPAD_BUTTON_LEFT, 0.0f, -200},
      {0, 0.0f, 0},
      {KPAD_BUTTON_LEFT | KPAD_BUTTON_RIGHT, 0.0f, 0},
      {KPAD_BUTTON_LEFT | KPAD_BUTTON_RIGHT, 0.5f, 100},
      {KPAD_BUTTON_LEFT, 0.5f, -200},
      {0, -0.25f, -50},
  };
  for (const Case& c : cases) {
    hold(0, c.buttons, c.stick);
    frame();
    EXPECT_EQ(ch->value, c.value) << c.buttons << " " << c.stick;
  }
}

TEST_F(Channels, AxisSingleCodeScalesToMax) {
  _TBIInputChannel* ch = channel(BI_CHANNEL_AXIS, 0, biMakeCode(BI_KEY_STICK_X, 0), 100);
  // The result is raw * max / 32760, here 16380 * 100 / 32760 = 50.
  hold(0, 0, 0.5f);  // raw 16380
  frame();
  EXPECT_EQ(ch->value, 50);
  // A code 1 holding only a port counts as no second code.
  _TBIInputChannel* portOnly = biCreateChannel(ch->map, "y", BI_CHANNEL_AXIS, 0, 100, 0, 0);
  biBindInput(portOnly, biMakeCode(BI_KEY_STICK_X, 0), static_cast<int>(biMakeCode(0, 1)));
  _TBIInputChannel* negated = biCreateChannel(ch->map, "n", BI_CHANNEL_AXIS, 0, 100, 0, 0);
  biBindInput(negated, biMakeCode(BI_KEY_STICK_X, 0, 0, BI_CODE_NEGATIVE), 0);
  _TBIInputChannel* half = biCreateChannel(ch->map, "h", BI_CHANNEL_AXIS, 0, 100, 0, 0);
  biBindInput(half, biMakeCode(BI_KEY_STICK_X, 0, 0, BI_CODE_POSITIVE_HALF), 0);
  frame();
  EXPECT_EQ(portOnly->value, 50);
  EXPECT_EQ(negated->value, -50);
  EXPECT_EQ(half->value, 50);
  // With the stick on the other side the negated code turns -0.5 into 50, while the positive half
  // gives 0 for everything below the centre.
  hold(0, 0, -0.5f);
  frame();
  EXPECT_EQ(negated->value, 50);
  EXPECT_EQ(half->value, 0);
}

TEST_F(Channels, PercentAboveHundredStaysWithinMax) {
  // A code can carry a percentage, here 1023. Full stick would come to more than ten times max, so
  // the result must be clamped on both sides and not wrap round.
  _TBIInputChannel* ch = channel(BI_CHANNEL_AXIS, 0, biMakeCode(BI_KEY_STICK_X, 0, 1023), 32760);
  hold(0, 0, 1.0f);
  frame();
  EXPECT_EQ(ch->value, 32760);
  hold(0, 0, -1.0f);
  frame();
  EXPECT_EQ(ch->value, -32760);
}

TEST_F(Channels, AnalogRampAndDecay) {
  _TBIChannelMap* map = biCreateMap(2);
  // The ramp is the most a value may move in one frame towards its target. The negated full stick
  // aims at -1000, so steps of 300 give -300, -600, -900 and then -1000, the last step cut short.
  _TBIInputChannel* ramp = biCreateChannel(map, "ramp", BI_CHANNEL_ANALOG, 0, 1000, 300, 0);
  biBindInput(ramp, biMakeCode(BI_KEY_STICK_X, 0, 0, BI_CODE_NEGATIVE), 0);
  // A ramp equal to max reaches 1000 in the first frame. After release the value falls by 400 a
  // frame, and 200 goes to 0, not to -200.
  _TBIInputChannel* decay = biCreateChannel(map, "decay", BI_CHANNEL_ANALOG, 0, 1000, 1000, 400);
  biBindInput(decay, biMakeCode(BI_KEY_A, 0), 0);
  hold(0, KPAD_BUTTON_A, 1.0f);
  const int rampSteps[] = {-300, -600, -900, -1000, -1000};
  for (int expected : rampSteps) {
    frame();
    EXPECT_EQ(ramp->value, expected);
  }
  EXPECT_EQ(decay->value, 1000);
  hold(0, 0, 0.0f);
  const int decaySteps[] = {600, 200, 0, 0};
  for (int expected : decaySteps) {
    frame();
    EXPECT_EQ(decay->value, expected);
  }
}

TEST_F(Channels, ChordOfTwoCodes) {
  _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, 0, kA0);
  // The second code is written straight into the binding, and count must go up to 2 with it. The
  // channel then needs both keys: A alone gives 0.
  ch->bindings[0].codes[1] = static_cast<int>(biMakeCode(BI_KEY_B, 0));
  ch->bindings[0].count = 2;
  hold(0, KPAD_BUTTON_A);
  frame();
  EXPECT_EQ(ch->value, 0);
  hold(0, KPAD_BUTTON_A | KPAD_BUTTON_B);
  frame();
  EXPECT_EQ(ch->value, 32760);
}

TEST_F(Channels, PortsZeroAndOneBinding) {
  _TBIChannelMap* map = biCreateMap(2);
  _TBIInputChannel* ch = biCreateChannel(map, "a", BI_CHANNEL_DIGITAL, 0, 0, 0, 0);
  // Port 0xE is a request for ports 0 and 1 together. One call makes two bindings, so either
  // remote can work the channel.
  ASSERT_EQ(biBindInput(ch, static_cast<int>(biMakeCode(BI_KEY_A, 0xE)), 0), 1);
  ASSERT_EQ(ch->bindingCount, 2);
  EXPECT_EQ(static_cast<uint32_t>(ch->bindings[0].codes[0]), biMakeCode(BI_KEY_A, 0));
  EXPECT_EQ(static_cast<uint32_t>(ch->bindings[1].codes[0]), biMakeCode(BI_KEY_A, 1));
  EXPECT_EQ(ch->bindings[0].codes[1], 0);
  hold(1, KPAD_BUTTON_A);
  frame();
  EXPECT_EQ(ch->value, 32760);

  _TBIInputChannel* five = biCreateChannel(map, "five", BI_CHANNEL_DIGITAL, 0, 0, 0, 0);
  // A channel has room for six bindings. With five taken, the double request fills the last slot
  // with port 0 and drops port 1, yet still returns 1. The next request finds no slot and returns
  // 0.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(biBindInput(five, static_cast<int>(biMakeCode(BI_KEY_B, 0)), 0), 1);
  EXPECT_EQ(biBindInput(five, static_cast<int>(biMakeCode(BI_KEY_A, 0xE)), 0), 1);
  EXPECT_EQ(five->bindingCount, 6);
  EXPECT_EQ(static_cast<uint32_t>(five->bindings[5].codes[0]), biMakeCode(BI_KEY_A, 0));
  EXPECT_EQ(biBindInput(five, static_cast<int>(biMakeCode(BI_KEY_B, 0)), 0), 0);
}

TEST_F(Channels, BindingTakesTheCurrentReading) {
  hold(0, KPAD_BUTTON_A);
  frame();
  _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, 0, kA0);
  // Binding reads the key at once, with no frame() in between. A test that needs a fresh press
  // must therefore release the key first.
  EXPECT_EQ(ch->value, 32760);
}

TEST_F(Channels, ExclusiveMapLeavesOthersAlone) {
  _TBIInputChannel* a = channel(BI_CHANNEL_DIGITAL, 0, kA0);
  _TBIInputChannel* b = channel(BI_CHANNEL_DIGITAL, 0, kA0);
  hold(0, KPAD_BUTTON_A);
  frame();
  // While an exclusive map is set, channels in other maps are frozen, not cleared: a keeps its
  // value and its pressCount of 1 although the button is up, while b follows the release.
  bExclusiveMap = b->map;
  hold(0, 0);
  frame();
  EXPECT_EQ(a->value, 32760);
  EXPECT_EQ(a->pressCount, 1);
  EXPECT_EQ(b->value, 0);
  biDeleteMap(b->map);  // deleting the exclusive map lets the others update again
  EXPECT_EQ(bExclusiveMap, nullptr);
  frame();
  EXPECT_EQ(a->value, 0);
}

TEST_F(Channels, DisablingClearsEnablingKeeps) {
  _TBIInputChannel* ch = channel(BI_CHANNEL_DIGITAL, 0, kA0);
  hold(0, KPAD_BUTTON_A);
  frames(3);
  // Disabling wipes the state at once, without waiting for a frame. Enabling reads nothing by
  // itself, so the value stays 0 until the next frame, when the button that was held all along
  // counts as a new press with an edge of 2.
  biEnableMap(ch->map, 0);
  EXPECT_EQ(ch->value, 0);
  EXPECT_EQ(ch->pressCount, 0);
  EXPECT_EQ(ch->heldTime, 0.0f);
  frames(3);
  EXPECT_EQ(ch->value, 0);  // not updated while disabled
  biEnableMap(ch->map, 1);
  EXPECT_EQ(ch->value, 0);
  frame();
  EXPECT_EQ(ch->value, 32760);
  EXPECT_EQ(ch->edge, 2);
}

TEST_F(Channels, MapsAndChannelsRefuseBadRequests) {
  _TBIChannelMap* map = biCreateMap(1);
  ASSERT_NE(map, nullptr);
  // The channels lie directly behind the map header, so a map cannot grow and its channels go with
  // it.
  EXPECT_EQ(map->channels, reinterpret_cast<_TBIInputChannel*>(map + 1));
  // A refused type must not use up a slot: the map has room for one channel, and the valid request
  // after these two still succeeds.
  EXPECT_EQ(biCreateChannel(map, "bad", 5, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(biCreateChannel(map, "bad", BI_CHANNEL_FREE, 0, 0, 0, 0), nullptr);
  _TBIInputChannel* ch = biCreateChannel(map, "a name far longer than fifteen", BI_CHANNEL_DIGITAL, 0, 0, 0, 0);
  ASSERT_NE(ch, nullptr);
  // Names are cut to 15 characters, and the max of 0 passed above becomes 32760.
  EXPECT_STREQ(ch->name, "a name far long");
  EXPECT_EQ(ch->max, 32760);
  EXPECT_EQ(biCreateChannel(map, "full", BI_CHANNEL_DIGITAL, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(biCreateChannel(nullptr, "none", BI_CHANNEL_DIGITAL, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(biCreateMap(-1), nullptr);
  EXPECT_EQ(biCreateMap(1 << 30), nullptr);
  EXPECT_EQ(biBindInput(nullptr, 0x145, 0), 0);
  // A binding with an unused slot is not updated.
  _TBIChannelMap* empty = biCreateMap(3);
  biCreateChannel(empty, "unbound", BI_CHANNEL_DIGITAL, 0, 0, 0, 0);
  frame();
  // With no bound channel to take an idle time from, the map reports the largest float, as if it
  // had been idle for ever.
  EXPECT_FLOAT_EQ(empty->idleTime, 3.4028235e38f);
}

TEST_F(Channels, MapListOrderAndDeletion) {
  _TBIChannelMap* a = biCreateMap(1);
  _TBIChannelMap* b = biCreateMap(1);
  _TBIChannelMap* c = biCreateMap(1);
  // The list is a ring. New maps join at the end, just before the head, so the last one points
  // back to a. Deleting the head moves it on to the next map, and deleting the last map empties
  // the list. A null map is accepted.
  EXPECT_EQ(bInputMapList, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(c->next, a);
  EXPECT_EQ(a->prev, c);
  biDeleteMap(a);
  EXPECT_EQ(bInputMapList, b);
  EXPECT_EQ(c->next, b);
  biDeleteMap(c);
  biDeleteMap(b);
  EXPECT_EQ(bInputMapList, nullptr);
  biDeleteMap(nullptr);
}

TEST_F(Channels, RandomMonkeyPressesKeysOfChosenPorts) {
  _TBIInputChannel* plain = channel(BI_CHANNEL_AXIS, 0, biMakeCode(BI_KEY_STICK_X, 0));
  _TBIInputChannel* never = biCreateChannel(plain->map, "never", BI_CHANNEL_AXIS, BI_CHANNEL_NO_MONKEY, 0, 0, 0);
  biBindInput(never, biMakeCode(BI_KEY_STICK_X, 0), 0);
  _TBIInputChannel* other = channel(BI_CHANNEL_AXIS, 0, biMakeCode(BI_KEY_STICK_X, 1));
  bRandomMonkey = biCreateRandomMonkey(1, 10.0f, 0.0f, 0.0f, 0.0f, 0x1, 0);
  ASSERT_NE(bRandomMonkey, nullptr);
  // The press is set up by hand to make the outcome certain: a hold time of all ones cannot run
  // out during the test. The forced value shows in plain, but not in the channel that opts out.
  bRandomMonkey->keyValues[BI_KEY_STICK_X] = -1000;  // as if a press were running
  bRandomMonkey->presses[0].active = 1;
  bRandomMonkey->presses[0].key = BI_KEY_STICK_X;
  bRandomMonkey->presses[0].holdTicks = ~0ull;
  frame();
  EXPECT_EQ(plain->value, -1000);
  EXPECT_EQ(never->value, 0);
  EXPECT_EQ(other->value, 0);  // port 1 is not in the mask
  int v = 0;
  // With 2 as third argument, 50 percent of the forced -1000 reads as 500, without its sign. With
  // 1 the same key reads as the full 32760, however small its value.
  bReadInputValue(plain, static_cast<int>(biMakeCode(BI_KEY_STICK_X, 0, 50)), 2, &v);
  EXPECT_EQ(v, 500);
  bReadInputValue(plain, static_cast<int>(biMakeCode(BI_KEY_STICK_X, 0)), 1, &v);
  EXPECT_EQ(v, 32760);
}

TEST_F(Channels, RandomMonkeyStartsAndEndsPresses) {
  bRandomMonkey = biCreateRandomMonkey(4, 0.1f, 0.2f, 0.05f, 0.1f, 0xF, 0);
  std::vector<int> seen;
  for (int i = 0; i < 200; ++i) {
    frame();
    for (int s = 0; s < 4; ++s) {
      const _TBIRandomPress& p = bRandomMonkey->presses[s];
      // Slots between two presses are skipped, so the checks on key, value and hold time apply to
      // running presses.
      if (!p.active) continue;
      EXPECT_TRUE(bKeyValidForPlatform(p.key, 0)) << p.key;
      EXPECT_GE(p.value, -32760);
      EXPECT_LT(p.value, 32760);
      EXPECT_LE(p.holdTicks, bkMillisecondsToTimer(300.0f) + 1);
      seen.push_back(p.key);
    }
  }
  // Without this check the test would also pass if no press ever started, since the loop above
  // would have nothing to test.
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(bKeyValidForPlatform(270, 0), 0);
  EXPECT_EQ(bKeyValidForPlatform(316, 0), 0);
  EXPECT_EQ(bKeyValidForPlatform(317, 0), 1);
  EXPECT_EQ(bKeyValidForPlatform(343, 0), 0);
}

}  // namespace
