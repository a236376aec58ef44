// 3-D sound: positional channels attenuated by distance and panned by their
// direction in the view, the listener, and the per-frame update of tracking
// channels; the semitone pitch rule shared with the sound patches.
//
// Until the display's views exist, "the current view" is the matrix held
// here (bsSetSoundView), identity at start-up.
#pragma once

/// 1: the listener follows the view; 0: fixed by bsSetListener.
extern int bAutoListener;
extern float bSoundListenerPosition[4];
extern float bSoundListenerOrientation[4][4];
/// World-to-listener matrix.
extern float bSoundListenerMatrix[4][4];
/// Entry k: the frequency factor of k - 24 semitones.
extern const float pitchShiftLookups[49];

/// Stand-in for the display's current view: sets its world-to-view matrix (row vectors, translation row).
void bsSetSoundView(const float worldToView[4][4]);
/// The current view's world-to-view matrix.
const float (*bsGetSoundView())[4];

/// NULL: the listener follows the view; else a fixed listener from a world-to-listener matrix.
void bsSetListener(float (*matrix)[4]);
/// Per-frame update of tracking channels (after the modes have rendered).
void bsUpdate();
/// Sets a channel's range; a channel not updated every frame is recomputed at once.
void bsSetChannelRange(int channel, float nearRange, float farRange);
/// Sets the pitch shift and the distance pitch shift in semitones and applies the frequency.
void bsSetChannelPitchShift(int channel, float pitchShift, float distancePitchShift);
/// Attenuation 0–255 and pan -255…255 of a position; returns the distance ratio (0 beyond far).
float CalculatePositionalVolumes(float* position, int* attenuation, int* pan, float nearRange, float farRange);
/// The pitch rule: applies the frequency for the channel's shifts at a distance ratio; returns it in Hz.
int bApplyChannelPitch(int channel, float ratio);
/// The frequency factor of a shift in semitones (clamped to ±24, interpolated between whole semitones).
float bPitchShiftFactor(float semitones);
