/*
 * Works out a rumble's strength at its present time as the product of waveform, attack ramp,
 * release ramp, amplitude and a fixed scale of 0.35.
 */
#include "game/core/CControllerRumble.h"

#include <cmath>

#include "kernel/random.h"

float CControllerRumble::CurrentAmplitude(int mask) {
  const float t = time - delay;
  if (!(motorMask & mask) || state == 0 || t > duration) return 0.0f;
  float a = 1.0f;
  if (duration * attack != 0.0f) a = std::fmin(t / (duration * attack), 1.0f);
  float r = 1.0f;
  // With duration 2 and release 0.25 the last 0.5 seconds fade: t = 1.75 gives 0.25 / 0.5 = 0.5.
  if (duration * release != 0.0f) r = std::fmin((duration - t) / (duration * release), 1.0f);
  float w = 1.0f;
  switch (waveform) {
    case 1: w = std::fabs(std::sin(3.14159265f * t)); break;
    case 2: w = static_cast<float>(static_cast<int>(2.0f * t) % 2); break;
    case 3: w = t - static_cast<float>(static_cast<int>(t)); break;
    case 4: w = static_cast<float>(bkRandomDraw()) * (1.0f / 32767.0f); break;
    default: break;
  }
  return w * r * a * 0.35f * amplitude;
}
