/*
 * Drives CFController with scripted remote readings on a fake clock. A reading set for a port is
 * turned into channel values by biReadDevices, through the bindings of the controller's map, and
 * Update then turns two channels into a stick's strength and angle. The tests therefore create the
 * map first, then assign sticks, then feed readings and call Update. Others cover visibility,
 * refused arguments and the ring that links controllers.
 */
#include "framework/CFController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "input/channelMap.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "platform/os/os_time.h"
#include "platform/wpad/wpad_host.h"

namespace {

// Ports 0 and 2 hold a remote with nunchuk before the input system starts, and these are the ports
// the tests read. Shutdown runs in reverse: input before events, and the clock last.
struct Controller : ::testing::Test {
  void SetUp() override {
    bkInitCRCTable();
    hostClockUseFake(true, 0);
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bRvlPadChangeSettleDelay = 0;
    HostRemoteReading r;
    r.kind = HostRemoteKind::nunchuk;
    hostWpadSetReading(0, r);
    hostWpadSetReading(2, r);
    bInitInput(0);
  }
  void TearDown() override {
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    hostClockUseFake(false);
  }
  // Replaces the port's whole reading, so a call without buttons also releases the ones held
  // before. The clock moves on by the same sixtieth of a second that is passed to the read.
  void stick(int port, float x, float y, uint32_t buttons = 0) {
    HostRemoteReading r;
    r.kind = HostRemoteKind::nunchuk;
    r.stickX = x;
    r.stickY = y;
    r.buttons = buttons;
    hostWpadSetReading(port, r);
    hostClockAdvance(OS_TIMER_CLOCK / 60);
    biReadDevices(1.0f / 60.0f);
  }
};

// Stick x and y (y pushed forward reads negative on key 322, so it is bound negated).
_TFInputChannelDesc kChannels[] = {
    {"StickX", nullptr, 0, 0, 0, 0},
    {"StickY", nullptr, 0, 1000, 0, 0},
    {"Jump", nullptr, 0, 0, 300, 100},
};
// Each row holds a channel index, two key codes and a percentage. The row with channel -1 ends the
// table. A percentage of 0 leaves the input at full scale, as the Jump channel's 32760 shows
// later.
_TFInputBindingDesc kBindings[] = {
    {0, biMakeCode(BI_KEY_STICK_X, 0), 0, 0},
    {1, biMakeCode(BI_KEY_STICK_Y, 0, 0, BI_CODE_NEGATIVE), 0, 0},
    {2, biMakeCode(BI_KEY_A, 0), 0, 0},
    {-1, 0, 0, 0},
};

TEST_F(Controller, InitialState) {
  CFController c;
  EXPECT_EQ(c.enabled, 1);
  EXPECT_EQ(c.active, 1);
  EXPECT_EQ(c.sticks[0].xChannel, -1);
  EXPECT_EQ(c.sticks[1].yChannel, -1);
  // A lone controller is a ring of one, linked to itself, so the links are not null.
  EXPECT_EQ(c.previous, &c);
  EXPECT_EQ(c.next, &c);
  EXPECT_EQ(c.pad, -1);
  EXPECT_EQ(c.channelMap, nullptr);
  c.Update();  // no channels: nothing to read
}

TEST_F(Controller, MapFromTables) {
  CFController c;
  c.CreateControllerMap(-1, 3, kChannels, kBindings);
  ASSERT_EQ(c.channelCount, 3);
  // A maximum of 0 in the table selects 32760, while a given one such as 1000 is kept.
  EXPECT_EQ(c.channels[0]->max, 32760);
  EXPECT_EQ(c.channels[1]->max, 1000);
  EXPECT_EQ(c.channels[0]->type, BI_CHANNEL_AXIS_HOLD);
  EXPECT_EQ(c.channels[0]->flags & BI_CHANNEL_AUTOREPEAT, 0u);
  EXPECT_NE(c.channels[2]->flags & BI_CHANNEL_AUTOREPEAT, 0u);
  // The table's 300 is stored as clock ticks, 300 × 60750 = 18225000. Channels with a delay of 0
  // do not get the autorepeat flag.
  EXPECT_EQ(c.channels[2]->autoRepeatDelay, 60750u * 300u);
  EXPECT_EQ(c.channels[2]->autoRepeatPeriod, 60750u * 100u);
  EXPECT_EQ(c.channels[2]->bindingCount, 1);
  EXPECT_EQ(c.channels[2]->bindings[0].codes[1], 0);  // a second code of 0 binds only the first
}

TEST_F(Controller, PadAndPercentGoIntoTheCodes) {
  CFController c;
  _TFInputBindingDesc bindings[] = {{0, BI_KEY_A, BI_KEY_B, 50}, {-1, 0, 0, 0}};
  c.CreateControllerMap(2, 1, kChannels, bindings);
  ASSERT_EQ(c.channelCount, 1);
  // The percentage sits from bit 21 and the pad from bit 16, so the table can name bare keys and
  // the pad given to CreateControllerMap is merged into both codes.
  const uint32_t expectA = BI_KEY_A | 50u << 21 | 2u << 16;
  EXPECT_EQ(static_cast<uint32_t>(c.channels[0]->bindings[0].codes[0]), expectA);
  EXPECT_EQ(static_cast<uint32_t>(c.channels[0]->bindings[0].codes[1]), BI_KEY_B | 50u << 21 | 2u << 16);
  int v = 0;
  stick(2, 0.0f, 0.0f, KPAD_BUTTON_A);
  bReadInput(static_cast<int>(expectA), 0, &v);
  // 50 percent of the full 32760.
  EXPECT_EQ(v, 16380);  // halved
}

TEST_F(Controller, StickStrengthAndAngle) {
  CFController c;
  c.CreateControllerMap(-1, 3, kChannels, kBindings);
  c.SetInputStick(EFINPUTSTICK_0, 0, 1, 1.0f);
  stick(0, 0.5f, 0.0f);
  c.Update();
  EXPECT_FLOAT_EQ(c.sticks[0].strength, 0.5f);
  // Angles are measured from forward, so a push to the right is a quarter turn.
  EXPECT_NEAR(c.sticks[0].angle, 3.14159265f / 2.0f, 1e-5f);
  EXPECT_EQ(c.sticks[0].justMoved, 1);
  // A second Update on the same reading no longer counts as a new movement.
  c.Update();
  EXPECT_EQ(c.sticks[0].justMoved, 0);

  stick(0, 0.0f, 0.5f);  // pushed forward: angle 0
  c.Update();
  EXPECT_NEAR(c.sticks[0].angle, 0.0f, 1e-5f);

  // Released: strength snaps to 0, the angle stays.
  stick(0, 0.0f, 0.0f);
  c.Update();
  EXPECT_EQ(c.sticks[0].strength, 0.0f);
  EXPECT_NEAR(c.sticks[0].angle, 0.0f, 1e-5f);
}

TEST_F(Controller, SmoothingApproaches) {
  CFController c;
  c.CreateControllerMap(-1, 3, kChannels, kBindings);
  c.SetInputStick(EFINPUTSTICK_1, 0, 1, 0.5f);
  stick(0, 0.5f, 0.0f);
  float expected = 0.0f;
  for (int i = 0; i < 8; ++i) {
    c.Update();
    // Each Update mixes half of the new strength with half of the old: 0.25, 0.375, 0.4375 and so
    // on towards 0.5. After 8 steps the gap is 0.5 / 256, about 0.00195, just inside the 0.002
    // allowed below.
    expected = 0.5f * 0.5f + expected * 0.5f;
    EXPECT_NEAR(c.sticks[1].strength, expected, 1e-6f) << i;
  }
  EXPECT_NEAR(c.sticks[1].strength, 0.5f, 0.002f);
  EXPECT_EQ(c.sticks[0].strength, 0.0f);  // stick 0 unused
}

TEST_F(Controller, HiddenControllerWaitsAndIsDebounced) {
  CFController c;
  // Visibility is lost before a map exists, so the controller has to remember it and create the
  // map disabled.
  c.fLostVisibility();
  c.CreateControllerMap(-1, 3, kChannels, kBindings);
  ASSERT_NE(c.channelMap, nullptr);
  EXPECT_NE(c.channelMap->flags & BI_MAP_DISABLED, 0u);
  stick(0, 0.0f, 0.0f, KPAD_BUTTON_A);
  EXPECT_EQ(c.channels[2]->value, 0);
  c.fGainedVisibility();
  EXPECT_EQ(c.channelMap->flags & BI_MAP_DISABLED, 0u);
  stick(0, 0.0f, 0.0f, KPAD_BUTTON_A);  // still held: no new press
  EXPECT_EQ(c.channels[2]->value, 0);
  EXPECT_EQ(c.channels[2]->edge, 0);
  // Only a release seen by the enabled map rearms the button. The next press then gives the full
  // value and an edge of 2.
  stick(0, 0.0f, 0.0f, 0);
  stick(0, 0.0f, 0.0f, KPAD_BUTTON_A);
  EXPECT_EQ(c.channels[2]->value, 32760);
  EXPECT_EQ(c.channels[2]->edge, 2);

  // The map is enabled at this point, so the flag staying clear shows that fLostVisibility did not
  // touch it.
  c.enabled = 0;
  c.fGainedVisibility();  // a disabled controller's map stays as it is
  c.fLostVisibility();
  EXPECT_EQ(c.channelMap->flags & BI_MAP_DISABLED, 0u);
}

TEST_F(Controller, RefusesPastItsChannels) {
  CFController c;
  // Null tables create no channels; the count only sets how many CreateChannel will accept.
  c.CreateControllerMap(-1, 2, nullptr, nullptr);
  EXPECT_NE(c.CreateChannel("a", nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_NE(c.CreateChannel("b", nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(c.CreateChannel("c", nullptr, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(c.channelCount, 2);
  EXPECT_EQ(c.BindInput(2, BI_KEY_A, 0, 0), 0);
  EXPECT_EQ(c.BindInput(-1, BI_KEY_A, 0, 0), 0);
  // The percentage must be below 1024, since 1024 shifted by 21 would land in bit 31 of the code.
  EXPECT_EQ(c.BindInput(0, BI_KEY_A, 0, 1024), 0);
  EXPECT_EQ(c.BindInput(0, BI_KEY_A, 0, -1), 0);
  EXPECT_EQ(c.BindInput(1, BI_KEY_A, 0, 0), 1);
  // The missing channel is tolerated here, and Update then leaves the strength at 0.
  c.SetInputStick(EFINPUTSTICK_0, 0, 7, 1.0f);  // 7 was never made
  c.SetInputStick(EFINPUTSTICK_1, 300, 0, 1.0f);
  EXPECT_EQ(c.sticks[1].xChannel, -1);
  c.Update();
  EXPECT_EQ(c.sticks[0].strength, 0.0f);
  c.SetInputStick(static_cast<EFInputStickID>(5), 0, 1, 1.0f);  // ignored

  CFController none;  // without a map nothing is created
  EXPECT_EQ(none.CreateChannel("x", nullptr, 0, 0, 0, 0), nullptr);
  // A pad of 16 and a negative channel count are both refused before a map is made.
  none.CreateControllerMap(16, 2, nullptr, nullptr);
  EXPECT_EQ(none.channelMap, nullptr);
  none.CreateControllerMap(0, -3, nullptr, nullptr);
  EXPECT_EQ(none.channelMap, nullptr);
}

TEST_F(Controller, DestructionLeavesTheRingAndFreesTheMap) {
  CFController* a = static_cast<CFController*>(ClassFactory_CFController());
  CFController* b = static_cast<CFController*>(ClassFactory_CFController());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // A ring of two.
  a->next = a->previous = b;
  b->next = b->previous = a;
  b->CreateControllerMap(0, 3, kChannels, kBindings);
  ASSERT_NE(bInputMapList, nullptr);
  // The destructor must relink the neighbour, or a would keep pointers to freed memory, and it
  // must free the map, the only one in the list.
  delete b;
  EXPECT_EQ(a->next, a);
  EXPECT_EQ(a->previous, a);
  EXPECT_EQ(bInputMapList, nullptr);
  EXPECT_EQ(a->Release(), 0);
}

}  // namespace
