/*
 * Counts ticks on the steady clock from static initialisation, or returns a settable fake value;
 * both live in atomics, so no lock is taken.
 */
#include "platform/os/os_time.h"

#include <atomic>
#include <chrono>

namespace {
const auto hostStart = std::chrono::steady_clock::now();
std::atomic<bool> fakeOn{false};
std::atomic<OSTime> fakeNow{0};
}  // namespace

OSTime OSGetTime() {
  if (fakeOn.load(std::memory_order_acquire)) return fakeNow.load(std::memory_order_acquire);
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - hostStart).count();
  // 60.75 ticks per microsecond: ns * 243 / 4000, split to avoid overflow.
  return (ns / 4000) * 243 + (ns % 4000) * 243 / 4000;
}

// The low 32 bits wrap about every 70.7 seconds (2^32 / 60,750,000).
OSTick OSGetTick() { return static_cast<OSTick>(OSGetTime()); }

// The start value goes in before the flag, so a reader that sees the flag set also sees this
// start.
void hostClockUseFake(bool on, OSTime start) {
  fakeNow.store(start, std::memory_order_release);
  fakeOn.store(on, std::memory_order_release);
}

void hostClockAdvance(OSTime ticks) { fakeNow.fetch_add(ticks, std::memory_order_acq_rel); }

bool hostClockIsFake() { return fakeOn.load(std::memory_order_acquire); }
