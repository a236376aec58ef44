/*
 * Turns timed effects into motor commands in two stages. bProcessRumble sums a port's running
 * effects and passes the total through biFFSetParm, which stores it as a pulse period in padInfo;
 * bUpdateRumble then switches the motor from that period. Effects are timed by rumbleTimer, not by
 * the real clock, so they stand still while it does. biFFSetParm needs the port's readFlag, so the
 * remotes have to be read first.
 */
#include "input/rumble.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "input/input.h"
#include "input/inputRandom.h"
#include "kernel/maths/angle.h"
#include "kernel/timer.h"

// active must equal the number of slots with nonzero strength; a port at 0 is skipped.
_TBIRumbleController bRumbleControllers[4];
uint64_t rumbleTimer = 0;
int32_t rumblePaused = 0;

namespace {
uint64_t lastPass = 0;
bool firstPass = true;
int lastStrengthSent[BI_PORTS] = {};

bool validPort(int port) { return port >= 0 && port < BI_PORTS; }

void setStrength(int port, int strength) {
  _TBIPadState& pad = padInfo[port];
  if (strength == 0) {
    pad.pulsePeriod = 0;
  } else {
    const uint64_t unit = bTimerFrequency / 786420u;
    // The 1 added keeps a nonzero strength off 0, which means off: 65535 gives exactly 1,
    // continuous. Strength 1 gives about a twelfth of a second, as 786420 is 12 times 65535.
    pad.pulsePeriod = static_cast<uint64_t>(65535 - strength) * unit + 1;
  }
}

int effectValue(const _TBIRumbleEffect& e, int p) {
  int v = e.strength;
  // With strength 20000 and attack 200, p = 50 gives 5000. Attack wins where the two ramps
  // overlap.
  if (e.attack > 0 && p < e.attack)
    v = p * e.strength / e.attack;
  else if (e.decay > 0 && p > 1000 - e.decay)
    v = (1000 - p) * e.strength / e.decay;
  const uint64_t freq = bTimerFrequency ? bTimerFrequency : 1;
  // Five cycles a second, taken from the shared clock, so equal waveforms run in step on different
  // ports.
  const float phase = 5.0f * (static_cast<float>(rumbleTimer % freq) / static_cast<float>(freq));
  const float f = phase - std::floor(phase);
  switch (e.waveform) {
    case BI_RUMBLE_SINE:
      return static_cast<int>(static_cast<float>(v) * std::fabs(bmVanillaSinApprox(3.14159265f * f)));
    case BI_RUMBLE_SQUARE: return f <= 0.5f ? 0 : v;
    case BI_RUMBLE_TRIANGLE:
      return f <= 0.5f ? static_cast<int>(static_cast<float>(v) * 2.0f * f)
                       : static_cast<int>(static_cast<float>(v) * 2.0f * (1.0f - f));
    case BI_RUMBLE_RANDOM: return v * biRandomDraw() / 32767;
    default: return v;
  }
}

}  // namespace

int biFFSetParm(int port, int parameter, ...) {
  if (!validPort(port) || !padInfo[port].readFlag || parameter != BI_FF_RUMBLE_STRENGTH) return 0;
  va_list args;
  va_start(args, parameter);
  int strength = va_arg(args, int);
  va_end(args);
  if (strength < 0) strength = 0;
  if (strength > 65535) strength = 65535;
  setStrength(port, strength);
  lastStrengthSent[port] = strength;
  return 1;
}

int biFFLastStrength(int port) { return validPort(port) ? lastStrengthSent[port] : 0; }

void bUpdateRumble(unsigned long long elapsed) {
  for (int port = 0; port < BI_PORTS; ++port) {
    _TBIPadState& pad = padInfo[port];
    if (pad.pulsePeriod == 0) {
      if (pad.motorOn) WPADControlMotor(port, WPAD_MOTOR_STOP);
      pad.pulseElapsed = 0;
      pad.motorOn = 0;
    } else if (pad.pulsePeriod == 1) {
      if (!pad.motorOn) {
        WPADControlMotor(port, WPAD_MOTOR_RUMBLE);
        pad.pulseElapsed = 0;
        pad.motorOn = 1;
      }
    } else {
      pad.pulseElapsed += elapsed;
      if (pad.motorOn) {
        // The on phase is a quarter of the off phase, so strength changes how fast the pulses
        // come. A phase ends on the first call past its length; one shorter than a frame lasts one
        // call.
        if (pad.pulseElapsed > pad.pulsePeriod / 4) {
          pad.pulseElapsed = 0;
          pad.motorOn = 0;
          WPADControlMotor(port, WPAD_MOTOR_STOP);
        }
      } else if (pad.pulseElapsed > pad.pulsePeriod) {
        pad.pulseElapsed = 0;
        pad.motorOn = 1;
        WPADControlMotor(port, WPAD_MOTOR_RUMBLE);
      }
    }
  }
}

void bProcessRumble() {
  const uint64_t now = bkTimerRead();
  const bool wasFirst = firstPass;
  if (firstPass) {
    firstPass = false;
  } else if (bkTimerDelta(lastPass, now) < bTimerFrequency / 15) {
    return;
  }
  // The first pass has no previous one to measure from: the clock starts there.
  const uint64_t since = wasFirst ? 0 : bkTimerDelta(lastPass, now);
  // Moved on even when paused, so the paused time is never added to rumbleTimer.
  lastPass = now;
  if (rumblePaused) return;
  rumbleTimer += since;
  for (int port = 0; port < BI_PORTS; ++port) {
    _TBIRumbleController& rc = bRumbleControllers[port];
    if (rc.active <= 0) continue;
    int total = 0;
    for (_TBIRumbleEffect& e : rc.effects) {
      if (e.strength == 0) continue;
      if (e.delay > 0) {
        if (rumbleTimer - e.start < e.delay) continue;
        e.delay = 0;
        // Restarting the clock here gives a delayed effect its full duration, beginning at p = 0.
        e.start = rumbleTimer;
      }
      const double duration = e.duration ? static_cast<double>(e.duration) : 1.0;
      const int p = static_cast<int>(1000.0 * static_cast<double>(rumbleTimer - e.start) / duration);
      if (p >= 1000) {
        e.strength = 0;
        rc.active -= 1;
        continue;
      }
      total += effectValue(e, p);
    }
    // The clamp also keeps the product below within an int: 32767 * 65535 is 2147385345. A total
    // of 10000 is sent as 20000. When the last effect ends, this same pass sends 0.
    if (total > 32767) total = 32767;
    biFFSetParm(port, BI_FF_RUMBLE_STRENGTH, total * 65535 / 32767);
  }
}

void biStopRumble(int port) {
  if (port == -1) {
    for (int p = 0; p < BI_PORTS; ++p) biStopRumble(p);
    return;
  }
  if (!validPort(port)) return;
  biFFSetParm(port, BI_FF_RUMBLE_STRENGTH, 0);
  // Clears the slots and active together, even if the port refused the strength.
  std::memset(&bRumbleControllers[port], 0, sizeof bRumbleControllers[port]);
}

int biStartRumbleEffect(int port, int durationMs, int delayMs, int strength, int attack, int decay, int waveform) {
  // Strength 0 is refused because it marks a free slot.
  if (!validPort(port) || durationMs <= 0 || delayMs < 0 || strength <= 0 || attack < 0 || decay < 0 ||
      attack > 1000 || decay > 1000)
    return -1;
  if (strength > 32767) strength = 32767;
  _TBIRumbleController& rc = bRumbleControllers[port];
  for (int i = 0; i < BI_RUMBLE_SLOTS; ++i) {
    _TBIRumbleEffect& e = rc.effects[i];
    if (e.strength != 0) continue;
    const uint64_t perMs = bTimerFrequency / 1000;
    e.duration = perMs * static_cast<uint64_t>(durationMs);
    e.delay = perMs * static_cast<uint64_t>(delayMs);
    e.strength = strength;
    e.attack = attack;
    e.decay = decay;
    e.waveform = waveform;
    e.start = rumbleTimer;
    rc.active += 1;
    return i;
  }
  return -1;
}

void bResetRumbleControllers() {
  std::memset(bRumbleControllers, 0, sizeof bRumbleControllers);
  rumbleTimer = 0;
  lastPass = 0;
  // Makes the next pass add no time, since lastPass no longer holds a real reading.
  firstPass = true;
  std::memset(lastStrengthSent, 0, sizeof lastStrengthSent);
}
