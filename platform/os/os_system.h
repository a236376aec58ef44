// OS start-up, interrupt level, the system console, and panic.
//
// Host model of "interrupt level": a single interrupt lock. Code that disables
// interrupts holds it, and the host runs every callback that the console would
// run from an interrupt (disc completions, reset and power buttons, audio
// frames) under it with interrupts marked disabled on that thread, so both
// sides exclude each other as they do on the console.
#pragma once
#include <string>

typedef int BOOL;

/// OS start-up: the time base, the calendar clock and the reset/power buttons. Safe to call twice.
void OSInit();

/// Disables interrupts on the calling thread; returns whether they were enabled.
BOOL OSDisableInterrupts();
/// Restores the level that OSDisableInterrupts returned.
BOOL OSRestoreInterrupts(BOOL level);
/// Enables interrupts; returns whether they were enabled.
BOOL OSEnableInterrupts();

namespace os_detail {
// Set while the calling thread has interrupts disabled (holds the interrupt lock).
extern thread_local constinit bool interruptsOff;
}  // namespace os_detail

/// True when interrupts are enabled on the calling thread (the kernel's lock wrappers lock only then).
inline bool OSInterruptsEnabled() { return !os_detail::interruptsOff; }

/// Writes printf-style text to the system console (stdout on the host).
void OSReport(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Stops the program with a message naming the source file and line; never returns.
[[noreturn]] void OSPanic(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));

// --- host controls ---
/// Runs fn(context) as the console would run an interrupt handler (interrupt lock held).
void hostOsRunAtInterruptLevel(void (*fn)(void*), void* context);
/// Sends system-console text to a buffer instead of stdout (tests); off sends it to stdout again.
/// Returns whether it was capturing before, so a nested capture can put that back.
bool hostOsCaptureReport(bool on);
/// The captured system-console text so far, emptying the buffer.
std::string hostOsTakeReport();
/// Drops the captured text and keeps the buffer's room, so that a caller dropping it again and again
/// (a fuzz target's every input) allocates nothing once the room suffices.
void hostOsDropReport();
/// The process exit status the final panic uses (1 until the program ends in order).
void hostOsSetEndStatus(int status);
