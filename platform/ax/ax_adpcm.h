// One step of the console's 4-bit ADPCM: a nibble, the frame's scale and the
// predictor's coefficient pair applied to the last two samples.
#pragma once
#include <cstdint>

/// A nibble's share of the step, apart from the history; nibble is -8..7, scale
/// the frame header's low four bits. Independent of the samples before it.
inline int32_t axAdpcmNibblePart(int nibble, int scale) { return nibble * (1 << scale) * 2048 + 1024; }

/// The decoded sample (clamped to 16 bits) from a nibble's share and the history.
inline int16_t axAdpcmStep(int32_t part, int c1, int c2, int h1, int h2) {
  const int64_t v = (int64_t(part) + int64_t(c2) * h2 + int64_t(c1) * h1) >> 11;
  // A branch rather than a clamp: it is rarely taken, and the decoder's chain
  // from one sample to the next then need not wait for the comparison.
  if (__builtin_expect(v < -32768 || v > 32767, 0)) return v < 0 ? -32768 : 32767;
  return static_cast<int16_t>(v);
}

/// The decoded sample (clamped to 16 bits); nibble is -8..7, scale the frame header's low four bits.
inline int16_t axAdpcmSample(int nibble, int scale, int c1, int c2, int h1, int h2) {
  return axAdpcmStep(axAdpcmNibblePart(nibble, scale), c1, c2, h1, h2);
}
