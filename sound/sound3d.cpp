/*
 * Turns world positions into the level, pan and frequency of sound channels. Once per frame
 * bsUpdate can bring the listener into line with the view, then recomputes the playing positional
 * channels: CalculatePositionalVolumes yields attenuation, pan and a distance ratio, and
 * bApplyChannelPitch turns that ratio into a frequency. bsSetChannelRange and
 * bsSetChannelPitchShift use the same two steps for one channel between frames. All of them work
 * on the shared channel table, listener and view matrices, so a new view must be set before
 * bsUpdate to count in that frame.
 */
#include "sound/sound3d.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/maths/matrix.h"
#include "sound/sample.h"
#include "sound/sound.h"

int bAutoListener = 1;
float bSoundListenerPosition[4] = {0, 0, 0, 1};
float bSoundListenerOrientation[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
float bSoundListenerMatrix[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

// Twelve entries double the factor: entry 12 is 0.5, entry 24 is 1.0 and entry 36 is 2.0.
const float pitchShiftLookups[49] = {
    0.25f,       0.26486577f, 0.28061550f, 0.29730178f, 0.31498027f, 0.33370996f, 0.35355339f, 0.37457678f,
    0.39685026f, 0.42044820f, 0.44544938f, 0.47193715f, 0.5f,        0.52973155f, 0.56123100f, 0.59460356f,
    0.62996054f, 0.66741993f, 0.70710678f, 0.74915354f, 0.79370053f, 0.84089642f, 0.89089872f, 0.94387431f,
    1.0f,        1.05946309f, 1.12246205f, 1.18920712f, 1.25992105f, 1.33483985f, 1.41421356f, 1.49830708f,
    1.58740105f, 1.68179283f, 1.78179744f, 1.88774863f, 2.0f,        2.11892619f, 2.24492410f, 2.37841423f,
    2.51984210f, 2.66967971f, 2.82842712f, 2.99661415f, 3.17480210f, 3.36358566f, 3.56359487f, 3.77549725f,
    4.0f};

namespace {
// The display's current view, held here until views exist.
float viewWorldToView[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// Inverse of viewWorldToView, kept in step by bsSetSoundView. Its row 3 is the view's position in
// the world, which bsUpdate copies to the listener.
float viewCamera[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

bool validChannel(int channel) { return channel >= 0 && channel < noofSampleChannels; }

// Reads p[3] as the weight of the translation row, so the caller must set it to 1 first. The
// output must not overlap p.
void xformToView(const float* p, float* out) {
  for (int j = 0; j < 3; ++j) {
    out[j] = p[0] * viewWorldToView[0][j] + p[1] * viewWorldToView[1][j] + p[2] * viewWorldToView[2][j] +
             p[3] * viewWorldToView[3][j];
  }
}

float* channelPosition(TBSoundChannel& c) { return c.trackedPosition ? c.trackedPosition : c.position; }
}  // namespace

void bsSetSoundView(const float worldToView[4][4]) {
  std::memcpy(viewWorldToView, worldToView, sizeof viewWorldToView);
  bmVanillaMatInverseNonSingular(viewCamera, viewWorldToView);
}

const float (*bsGetSoundView())[4] { return viewWorldToView; }

// Distance is measured from the listener, pan from the view. With near 10, far 50 and a distance
// of 20, the ratio is 10 / 40 = 0.25 and the attenuation 255 - 63 = 192.
float CalculatePositionalVolumes(float* position, int* attenuation, int* pan, float nearRange, float farRange) {
  float dx = position[0] - bSoundListenerPosition[0];
  float dy = position[1] - bSoundListenerPosition[1];
  float dz = position[2] - bSoundListenerPosition[2];
  float d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Beyond the far range (or no distance at all, NaN): silent.
  if (!(d <= farRange)) {
    *attenuation = 0;
    *pan = 0;
    return 0.0f;
  }
  // Equal ranges would make the divisor of the ratio zero.
  float farUsed = nearRange == farRange ? farRange + 0.1f : farRange;
  // Writes into the caller's array: all four floats must be writable.
  position[3] = 1.0f;
  float view[3];
  xformToView(position, view);
  float length = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
  float lateral = length < 1.17549435e-38f ? 0.0f : view[0] / length;
  // Within a quarter of the far range the pan shrinks towards the centre, so a sound passing
  // through the listener does not jump from side to side. With far 40, a distance of 5 halves it.
  if (d < 0.25f * farUsed) lateral *= d / (0.25f * farUsed);
  *pan = std::clamp(static_cast<int>(255.0f * lateral), -255, 255);
  float ratio = (d < nearRange ? 0.0f : d - nearRange) / (farUsed - nearRange);
  // The negated test also catches NaN, which must not reach the integer conversion below.
  if (!(ratio >= 0.0f)) ratio = 0.0f;  // far below near
  ratio = std::min(ratio, 1.0f);
  *attenuation = 255 - static_cast<int>(255.0f * ratio);
  return ratio;
}

// The cast truncates towards zero, so a negative shift blends with the entry below and a positive
// one with the entry above. 1.5 mixes entries 25 and 26 equally, giving about 1.091. At exactly
// ±24 no neighbour is read, which keeps the index inside the table.
float bPitchShiftFactor(float total) {
  if (!(total == total)) total = 0.0f;
  total = std::clamp(total, -24.0f, 24.0f);
  int i = static_cast<int>(total);
  float factor = pitchShiftLookups[i + 24];
  if (total >= 0.0f && i < 24) {
    float f = total - static_cast<float>(i);
    factor = factor * (1.0f - f) + pitchShiftLookups[i + 25] * f;
  } else if (total < 0.0f && i > -24) {
    float f = static_cast<float>(i) - total;
    factor = factor * (1.0f - f) + pitchShiftLookups[i + 23] * f;
  }
  return factor;
}

// The ratio scales only the distance shift: with a distance shift of -12, no plain shift and a
// ratio of 0.5, a 32000 Hz base drops 6 semitones to 22627 Hz.
int bApplyChannelPitch(int channel, float ratio) {
  if (!validChannel(channel)) return 0;
  TBSoundChannel& c = bSoundChannel[channel];
  float total = c.pitchShift + ratio * c.distancePitchShift;
  int base = c.baseFrequency ? c.baseFrequency : (c.sample ? c.sample->rate : 0);
  // Up to four times a base near the top of an int would not fit: saturate.
  const float shifted = static_cast<float>(base) * bPitchShiftFactor(total);
  // The bounds are the largest floats that still fit an int32_t.
  c.frequency = static_cast<int32_t>(std::clamp(shifted, -2147483520.0f, 2147483520.0f));
  bSetChannelFrequency(channel, c.frequency);
  return c.frequency;
}

void bsSetListener(float (*matrix)[4]) {
  if (!matrix) {
    bAutoListener = 1;
    return;
  }
  bAutoListener = 0;
  std::memcpy(bSoundListenerMatrix, matrix, sizeof bSoundListenerMatrix);
  std::memcpy(bSoundListenerOrientation, matrix, sizeof bSoundListenerOrientation);
  float inverse[4][4];
  bmVanillaMatInverseNonSingular(inverse, bSoundListenerMatrix);
  // Row 3 of the inverse is the listener's place in the world: a matrix that only translates by
  // (-5, 0, 0) puts it at (5, 0, 0).
  std::memcpy(bSoundListenerPosition, inverse[3], sizeof bSoundListenerPosition);
  bSoundListenerOrientation[3][0] = bSoundListenerOrientation[3][1] = bSoundListenerOrientation[3][2] = 0.0f;
  bSoundListenerOrientation[3][3] = 1.0f;
}

void bsUpdate() {
  if (bAutoListener) {
    std::memcpy(bSoundListenerMatrix, viewWorldToView, sizeof bSoundListenerMatrix);
    std::memcpy(bSoundListenerOrientation, viewCamera, sizeof bSoundListenerOrientation);
    std::memcpy(bSoundListenerPosition, viewCamera[3], sizeof bSoundListenerPosition);
  }
  for (int i = 0; i < noofSampleChannels; ++i) {
    TBSoundChannel& c = bSoundChannel[i];
    if (!(c.statusFlags & BSCHANNEL_POSITIONAL)) continue;
    // The state is refreshed first, so that the test below does not act on a stale one.
    bUpdateSoundChannelStatus(i);
    if (c.state != 1) continue;
    float* position = c.position;
    // A callback writes into the channel's own position and takes precedence over a tracked
    // pointer.
    if (c.positionCallback) c.positionCallback(c.position, 0, c.callbackContext);
    else position = channelPosition(c);
    int attenuation = 0, pan = 0;
    float ratio = CalculatePositionalVolumes(position, &attenuation, &pan, c.nearRange, c.farRange);
    c.attenuation = static_cast<uint16_t>(attenuation);
    // A channel played without panning stays at the centre as it moves.
    c.pan = static_cast<int16_t>((c.statusFlags & BSCHANNEL_NOPAN) ? 0 : pan);
    c.volume = static_cast<uint16_t>((c.requestedVolume * attenuation) >> 8);
    bApplyChannelPitch(i, ratio);
    // Patch channels get their new volume stored but not applied here; their pitch has been
    // applied above.
    if (!(c.statusFlags & BSCHANNEL_PATCH)) bUpdateChannelVolume(i);
  }
}

void bsSetChannelRange(int channel, float nearRange, float farRange) {
  if (!validChannel(channel)) return;
  TBSoundChannel& c = bSoundChannel[channel];
  c.nearRange = nearRange;
  c.farRange = farRange;
  // Positional channels pick up the stored ranges in the next bsUpdate.
  if (c.statusFlags & BSCHANNEL_POSITIONAL) return;
  int attenuation = 0, pan = 0;
  float ratio = CalculatePositionalVolumes(c.position, &attenuation, &pan, nearRange, farRange);
  bApplyChannelPitch(channel, ratio);
  c.attenuation = static_cast<uint16_t>(attenuation);
  c.volume = static_cast<uint16_t>((c.requestedVolume * attenuation) >> 8);
  c.pan = static_cast<int16_t>((c.statusFlags & BSCHANNEL_NOPAN) ? 0 : pan);
  bUpdateChannelVolume(channel);
}

void bsSetChannelPitchShift(int channel, float pitchShift, float distancePitchShift) {
  if (!validChannel(channel)) return;
  TBSoundChannel& c = bSoundChannel[channel];
  c.pitchShift = pitchShift;
  c.distancePitchShift = distancePitchShift;
  int attenuation = 0, pan = 0;
  // Only the ratio is wanted here; volume and pan stay as they are.
  float ratio = CalculatePositionalVolumes(channelPosition(c), &attenuation, &pan, c.nearRange, c.farRange);
  bApplyChannelPitch(channel, ratio);
}
