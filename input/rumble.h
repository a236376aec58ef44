// Rumble: a strength 0-65535 becomes an on/off pulse pattern of the remote's
// motor, and up to eight timed effects per remote sum into that strength.
#pragma once
#include <cstdint>

constexpr int BI_FF_RUMBLE_STRENGTH = 9;  // biFFSetParm parameter: one int, 0-65535
constexpr int BI_RUMBLE_SLOTS = 8;

// Effect waveforms.
constexpr int BI_RUMBLE_CONSTANT = 0;
constexpr int BI_RUMBLE_SINE = 1;
constexpr int BI_RUMBLE_SQUARE = 2;
constexpr int BI_RUMBLE_TRIANGLE = 3;
constexpr int BI_RUMBLE_RANDOM = 4;

struct _TBIRumbleEffect {
  uint64_t duration;  // ticks
  uint64_t delay;     // ticks still to wait; 0 once started
  int32_t strength;   // peak, 0 = free slot
  int32_t attack;     // thousandths of the duration ramping up
  int32_t decay;      // thousandths of the duration ramping down at the end
  int32_t waveform;   // BI_RUMBLE_*
  uint64_t start;     // effect clock when the effect started (or was queued, while delayed)
};

struct _TBIRumbleController {
  _TBIRumbleEffect effects[BI_RUMBLE_SLOTS];
  int32_t active;
};

extern _TBIRumbleController bRumbleControllers[4];
/// Effect clock, ticks; advances only while effects are processed.
extern uint64_t rumbleTimer;
/// While set, effects do not advance.
extern int32_t rumblePaused;

/// Sets a force-feedback parameter of a remote read this frame; only 9 (strength) is known. 1, or 0 when refused.
int biFFSetParm(int port, int parameter, ...);
/// The last strength biFFSetParm accepted for the port (0 before any, after start-up and outside 0-3).
int biFFLastStrength(int port);
/// The pulse driver, elapsed the frame's duration in ticks.
void bUpdateRumble(unsigned long long elapsed);
/// Runs the effects, at most fifteen passes a second.
void bProcessRumble();
/// Strength 0 and effects cleared on port 0-3, or on every port for -1; other ports are refused.
void biStopRumble(int port);
/// Starts an effect in a free slot: ms times, strength 0-32767; the slot index, or -1 when refused or full.
int biStartRumbleEffect(int port, int durationMs, int delayMs, int strength, int attack, int decay, int waveform);
/// Zeroes every effect record and the effect clock (input start-up).
void bResetRumbleControllers();
