// Collects what the game prints while it lives, for tests that check log lines or keep them quiet.
// The debug log and the system console are both taken: the kernel's start-up and shut-down put the
// default log back, which prints to the console, so a capture spanning them still sees every line.
#pragma once
#include <string>

#include "kernel/debug.h"
#include "platform/os/os_system.h"

class LogCapture {
 public:
  LogCapture() : saved(bCurrentDebugStream), wasCapturing(hostOsCaptureReport(true)) {
    // What an enclosing capture had collected is dropped, so it does not show up here.
    hostOsTakeReport();
    stream.name[0] = 0;
    stream.flags = BDEBUGSTREAM_CONSOLE;
    stream.file = nullptr;
    bCurrentDebugStream = &stream;
  }
  ~LogCapture() {
    bCurrentDebugStream = saved;
    hostOsTakeReport();
    hostOsCaptureReport(wasCapturing);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// Everything printed so far.
  std::string Text() {
    text += hostOsTakeReport();
    return text;
  }

 private:
  _TBDebugStream stream;
  _TBDebugStream* saved;
  bool wasCapturing;
  std::string text;
};

/// What `run` printed.
template <class Run>
std::string LogOf(Run&& run) {
  LogCapture capture;
  run();
  return capture.Text();
}
