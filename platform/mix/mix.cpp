/*
 * Keeps a table of channels, indexed by voice number, and turns their levels into six linear gains
 * on the voice. Setters just store a clamped value and mark the channel; MIXUpdateSettings later
 * computes the gains of the marked ones. Setting up and releasing a channel write the gains at
 * once. The table and the sound mode are touched with interrupts off, because the audio callback
 * shares them.
 */
#include "platform/mix/mix.h"

#include <algorithm>
#include <cmath>

#include "platform/ax/ax.h"
#include "platform/os/os_system.h"

namespace {

// A null voice means the channel is free; changed marks values not yet turned into gains.
struct Channel {
  AXVoice* voice = nullptr;
  uint32_t mode = 0;
  int input = MIX_LEVEL_SILENT, auxA = MIX_LEVEL_SILENT, auxB = MIX_LEVEL_SILENT, fader = 0, pan = 64;
  bool changed = false;
};

Channel channels[AX_MAX_VOICES];
uint32_t soundMode = MIX_SOUND_MODE_STEREO;

// Restores the level it found, so early returns are covered and a guard taken with interrupts
// already off leaves them off.
struct InterruptGuard {
  BOOL level = OSDisableInterrupts();
  ~InterruptGuard() { OSRestoreInterrupts(level); }
};

int clampLevel(int level) { return std::clamp(level, MIX_LEVEL_SILENT, MIX_LEVEL_MAX); }

Channel* channelOf(AXVoice* voice) {
  if (!voice || voice->index >= AX_MAX_VOICES) return nullptr;
  return &channels[voice->index];
}

void apply(Channel& c) {
  AXVoice* v = c.voice;
  if (!v) return;
  float left, right;
  if (soundMode == MIX_SOUND_MODE_MONO) {
    left = right = 0.70710678f;
  } else {
    // Pan 0 to 127 maps to a quarter turn, so the squares of the two sides add up to 1. Pan 64
    // gives about 0.703 left and 0.711 right.
    float angle = static_cast<float>(c.pan) / 127.0f * 1.57079633f;
    left = std::cos(angle);
    right = std::sin(angle);
  }
  // Levels in decibels add where gains would multiply. Input -100 and fader -60 make -160, a gain
  // of about 0.158; an aux level of -60 sends at -220 post-fader, about 0.079, but at -160
  // pre-fader.
  float main = hostMixLevelToGain(c.input + c.fader);
  float sendA = hostMixLevelToGain(c.input + c.auxA + ((c.mode & MIX_MODE_AUXA_PREFADER) ? 0 : c.fader));
  float sendB = hostMixLevelToGain(c.input + c.auxB + ((c.mode & MIX_MODE_AUXB_PREFADER) ? 0 : c.fader));
  // Silence has to be forced: a silent input with the fader at +60 would sum to -844, which is a
  // small gain but not zero.
  if (c.input <= MIX_LEVEL_SILENT) main = sendA = sendB = 0.0f;
  if (c.auxA <= MIX_LEVEL_SILENT) sendA = 0.0f;
  if (c.auxB <= MIX_LEVEL_SILENT) sendB = 0.0f;
  v->gain[AX_BUS_MAIN_L] = main * left;
  v->gain[AX_BUS_MAIN_R] = main * right;
  v->gain[AX_BUS_AUXA_L] = sendA * left;
  v->gain[AX_BUS_AUXA_R] = sendA * right;
  v->gain[AX_BUS_AUXB_L] = sendB * left;
  v->gain[AX_BUS_AUXB_R] = sendB * right;
  c.changed = false;
}

}  // namespace

float hostMixLevelToGain(int level) {
  if (level <= MIX_LEVEL_SILENT) return 0.0f;
  // The cap is +120, about 3.98 times, which a send adding three levels of +60 would otherwise
  // pass.
  return std::pow(10.0f, static_cast<float>(std::min(level, 2 * MIX_LEVEL_MAX)) / 200.0f);
}

void MIXInit() {
  InterruptGuard guard;
  for (Channel& c : channels) c = Channel{};
  soundMode = MIX_SOUND_MODE_STEREO;
}

// The voices keep the gains they have, and the sound mode stays.
void MIXQuit() {
  InterruptGuard guard;
  for (Channel& c : channels) c = Channel{};
}

void MIXInitChannel(AXVoice* voice, uint32_t mode, int input, int auxA, int auxB, int, int pan, int, int fader) {
  InterruptGuard guard;
  Channel* c = channelOf(voice);
  if (!c) return;
  c->voice = voice;
  c->mode = mode;
  c->input = clampLevel(input);
  c->auxA = clampLevel(auxA);
  c->auxB = clampLevel(auxB);
  c->fader = clampLevel(fader);
  c->pan = std::clamp(pan, 0, 127);
  apply(*c);
  voice->snapGain = true;
}

void MIXReleaseChannel(AXVoice* voice) {
  InterruptGuard guard;
  Channel* c = channelOf(voice);
  if (!c) return;
  *c = Channel{};
  for (float& g : voice->gain) g = 0.0f;
}

namespace {
template <typename F>
void change(AXVoice* voice, F f) {
  InterruptGuard guard;
  Channel* c = channelOf(voice);
  // Changes to a voice that was not set up with MIXInitChannel, or was released since, are
  // dropped.
  if (!c || c->voice != voice) return;
  f(*c);
  c->changed = true;
}
}  // namespace

void MIXSetInput(AXVoice* voice, int input) {
  change(voice, [&](Channel& c) { c.input = clampLevel(input); });
}
void MIXSetPan(AXVoice* voice, int pan) {
  change(voice, [&](Channel& c) { c.pan = std::clamp(pan, 0, 127); });
}
void MIXSetAuxA(AXVoice* voice, int level) {
  change(voice, [&](Channel& c) { c.auxA = clampLevel(level); });
}
void MIXSetAuxB(AXVoice* voice, int level) {
  change(voice, [&](Channel& c) { c.auxB = clampLevel(level); });
}
void MIXSetFader(AXVoice* voice, int fader) {
  change(voice, [&](Channel& c) { c.fader = clampLevel(fader); });
}

void MIXSetSoundMode(uint32_t mode) {
  InterruptGuard guard;
  soundMode = mode <= uint32_t(MIX_SOUND_MODE_DPL2) ? mode : uint32_t(MIX_SOUND_MODE_STEREO);
  // The mode enters into every gain, so each channel in use is marked for recomputing.
  for (Channel& c : channels) c.changed = c.voice != nullptr;
}

uint32_t MIXGetSoundMode() {
  InterruptGuard guard;
  return soundMode;
}

void MIXUpdateSettings() {
  InterruptGuard guard;
  for (Channel& c : channels) {
    if (c.changed) apply(c);
  }
}
