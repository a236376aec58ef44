// The display brought up on a small engine heap with the fake clock and a
// headless video host; the log of each step is kept for the tests to read.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "display/gcDisplay.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "platform/gx/gx_record.h"
#include "platform/os/os_time.h"
#include "platform/vi/vi_host.h"
#include "tests/support/log_capture.h"

// The resource registry is set up as the kernel start-up does, for the display's shutdown to empty.
struct DisplayTest : ::testing::Test {
  std::string initLog;

  void SetUp() override {
    hostViReset();
    hostGxRecord(false);
    hostClockUseFake(true, 0);
    int heap = 0, display = 0;
    initLog = LogOf([&] {
      heap = bInitHeap(nullptr, 2u << 20);
      bInitResourceTree();
      display = bInitDisplay();
    });
    ASSERT_EQ(heap, 1) << initLog;
    ASSERT_EQ(display, 1) << initLog;
  }
  void TearDown() override {
    LogOf([] {
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
      bShutdownHeap();
    });
    hostGxRecord(false);
    hostClockUseFake(false);
    hostViReset();
  }
  // Opens the display and returns what it logged.
  static std::string open(int width, int height, unsigned int flags, int* result = nullptr) {
    return LogOf([&] {
      const int r = bdOpenDisplay(width, height, 32, 24, flags);
      if (result) *result = r;
    });
  }
  static std::string logOf(void (*fn)()) {
    return LogOf(fn);
  }
};
