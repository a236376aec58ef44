// The console's mixer library: one mixer channel per voice, holding its input
// level, fader, pan and aux A/B send levels in tenths of a decibel (-904 is
// silence, +60 the most), and the output sound mode. Changes are taken up by
// MIXUpdateSettings, which the audio frame callback calls; the voice then
// ramps to its new gains across the next 5 ms frame.
//
// Pan 0 (left) … 127 (right) with a constant-power law (64 is about the
// centre); in mono every channel plays at the centre's level on both sides.
// Aux sends are post-fader unless the channel's mode says pre-fader.
#pragma once
#include <cstdint>

struct AXVoice;

enum { MIX_SOUND_MODE_MONO = 0, MIX_SOUND_MODE_STEREO = 1, MIX_SOUND_MODE_SURROUND = 2, MIX_SOUND_MODE_DPL2 = 3 };
// Channel mode bits.
enum { MIX_MODE_AUXA_PREFADER = 0x1, MIX_MODE_AUXB_PREFADER = 0x2 };
constexpr int MIX_LEVEL_SILENT = -904;
constexpr int MIX_LEVEL_MAX = 60;

/// Starts the mixer: every channel released, stereo.
void MIXInit();
void MIXQuit();
/// Sets a voice's channel up at once (the voice starts at these gains).
void MIXInitChannel(AXVoice* voice, uint32_t mode, int input, int auxA, int auxB, int auxC, int pan, int span,
                    int fader);
/// Releases a voice's channel (its gains become 0).
void MIXReleaseChannel(AXVoice* voice);
/// Input level, tenths of a dB.
void MIXSetInput(AXVoice* voice, int input);
/// Pan 0–127.
void MIXSetPan(AXVoice* voice, int pan);
/// Aux A and B send levels, tenths of a dB.
void MIXSetAuxA(AXVoice* voice, int level);
void MIXSetAuxB(AXVoice* voice, int level);
/// Fader, tenths of a dB.
void MIXSetFader(AXVoice* voice, int fader);
/// MIX_SOUND_MODE_*.
void MIXSetSoundMode(uint32_t mode);
uint32_t MIXGetSoundMode();
/// Applies every changed channel to its voice (called from the audio frame callback).
void MIXUpdateSettings();

// --- host controls ---
/// The linear gain of a level in tenths of a dB (0 at -904 and below).
float hostMixLevelToGain(int level);
