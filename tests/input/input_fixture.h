// Shared set-up of the input tests: the fake clock, the events, the remotes
// host driven by hand, and the input module started on top of it.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/channelMap.h"
#include "input/input.h"
#include "input/rumble.h"
#include "kernel/crc.h"
#include "kernel/event.h"
#include "kernel/timer.h"
#include "platform/os/os_time.h"
#include "platform/wpad/wpad_host.h"

struct InputFixture : ::testing::Test {
  static constexpr OSTime kFrame = OS_TIMER_CLOCK / 60;  // 1,012,500 ticks

  std::vector<std::string> padChanges;

  void SetUp() override {
    bkInitCRCTable();
    hostClockUseFake(true, 1000);
    hostWpadReset();
    hostWpadUseManual();
    bInitEvents();
    bRvlPadChangeSettleDelay = 2;
    bRvlPadGetInfoEnabled = 0;
    bRvlPadUseWPADProbe = 0;
    bSoftwareResetEnabled = 0;
    bRvlPadGetInfoDelayMs = 20000.0f;
  }

  void TearDown() override {
    bShutdownInput();
    bShutdownEvents();
    hostWpadReset();
    hostClockUseFake(false);
  }

  static void recordPadChange(char*, char* text, void*, void* context) {
    static_cast<InputFixture*>(context)->padChanges.push_back(text ? text : "");
  }

  /// Starts input and listens to "_PadChange".
  void start() {
    bInitInput(0);
    ASSERT_NE(bkTrapEventCallback("_PadChange", recordPadChange, this), nullptr);
  }

  static HostRemoteReading remote(HostRemoteKind kind = HostRemoteKind::remote, uint32_t buttons = 0) {
    HostRemoteReading r;
    r.kind = kind;
    r.buttons = buttons;
    return r;
  }

  /// One frame: the clock moves on by ticks and the devices are read.
  int frame(OSTime ticks = kFrame) {
    hostClockAdvance(ticks);
    return biReadDevices(static_cast<float>(ticks) / static_cast<float>(OS_TIMER_CLOCK));
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  static int read(uint32_t code, int mode = 0) {
    int v = -1;
    EXPECT_EQ(bReadInput(static_cast<int>(code), mode, &v), 1);
    return v;
  }
};
