/*
 * Turns 16-bit mono samples into ADPCM frames and back, and packs the decoder settings into a
 * record. The encoder settles the sound's predictor pairs first, then tries 8 pairs times 13
 * scales for each frame. Frames must be encoded in order, because the decoded tail of the chosen
 * one becomes the history of the next. Encoder and decoder share one sample formula, so the error
 * measured in the search is the one a decoder starting from zero history produces.
 */
#include "tools/adpcm_codec.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "kernel/bereader.h"

namespace tools {

namespace {

// At scale 12 the nibble term alone spans -8 << 12 = -32768 to 7 << 12 = 28672, so a larger scale
// would only give coarser steps.
constexpr int kMaxScale = 12;

// Adding 1024, half of 2048, makes the shift round to nearest. The sum needs 64 bits because two
// products of 16-bit extremes already reach 2^31. Nibble 3 at scale 4 with c1 = 2048, c2 = 0 and
// h1 = 100 gives 48 + 100 = 148.
int16_t decodeOne(int nibble, int scale, int c1, int c2, int h1, int h2) {
  int64_t v = ((int64_t(nibble) << scale) * 2048 + 1024 + int64_t(c1) * h1 + int64_t(c2) * h2) >> 11;
  return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
}

struct FrameChoice {
  double error = std::numeric_limits<double>::infinity();
  int predictor = 0, scale = 0;
  int nibbles[kAdpcmFrameSamples] = {};
  int16_t decoded[kAdpcmFrameSamples] = {};
};

// Encodes one frame with one predictor and scale; the squared error after decoding.
double tryFrame(const int16_t* x, size_t n, int c1, int c2, int h1, int h2, int scale, int* nibbles, int16_t* out) {
  double error = 0;
  double step = std::ldexp(1.0, scale);
  for (size_t i = 0; i < n; ++i) {
    double predicted = (double(c1) * h1 + double(c2) * h2 + 1024.0) / 2048.0;
    int guess = static_cast<int>(std::lround((x[i] - predicted) / step));
    int best = 0;
    double bestErr = std::numeric_limits<double>::infinity();
    int16_t bestOut = 0;
    // The guess's neighbours are decoded too, since predicted includes the rounding half that the
    // decoder's shift drops. For x = 0 with no history at scale 0, predicted is 0.5 and the guess
    // -1, yet nibble 0 decodes exactly. A guess far out of range collapses both bounds to -8 or 7,
    // so one nibble is still tried.
    for (int nib = std::clamp(guess - 1, -8, 7); nib <= std::clamp(guess + 1, -8, 7); ++nib) {
      int16_t d = decodeOne(nib, scale, c1, c2, h1, h2);
      double e = double(d - x[i]) * double(d - x[i]);
      if (e < bestErr) bestErr = e, best = nib, bestOut = d;
    }
    nibbles[i] = best;
    out[i] = bestOut;
    error += bestErr;
    // History takes the decoded value, not the source sample, so later samples see the
    // quantisation error and can correct it.
    h2 = h1;
    h1 = bestOut;
  }
  return error;
}

// Least-squares second-order predictor of one frame given the samples before it.
bool fitFrame(const int16_t* pcm, size_t start, size_t n, double& a1, double& a2, double& weight) {
  double r11 = 0, r12 = 0, r22 = 0, r1 = 0, r2 = 0;
  for (size_t i = start; i < start + n; ++i) {
    double x0 = pcm[i], x1 = i >= 1 ? pcm[i - 1] : 0, x2 = i >= 2 ? pcm[i - 2] : 0;
    r11 += x1 * x1;
    r12 += x1 * x2;
    r22 += x2 * x2;
    r1 += x0 * x1;
    r2 += x0 * x2;
    weight += x0 * x0;
  }
  double det = r11 * r22 - r12 * r12;
  // A near-zero determinant means x1 and x2 are almost proportional and the 2×2 system has no
  // stable solution, so one tap is fitted instead. A steady level past the first frame gives a1 =
  // 1, a2 = 0.
  if (std::fabs(det) > 1e-6 * (r11 * r22 + 1.0)) {
    a1 = (r1 * r22 - r2 * r12) / det;
    a2 = (r2 * r11 - r1 * r12) / det;
  } else if (r11 > 0) {
    a1 = r1 / r11;
    a2 = 0;
  } else {
    return false;
  }
  a1 = std::clamp(a1, -3.99, 3.99);
  a2 = std::clamp(a2, -3.99, 3.99);
  return true;
}

// Eight predictor pairs for the sound: slot 0 stays (0, 0); the rest start
// from common shapes and move to weighted means of the frames' own fits.
void choosePredictors(const int16_t* pcm, size_t count, int16_t coefficients[16]) {
  double pairs[8][2] = {{0, 0}, {1, 0}, {1.9, -0.92}, {1.5, -0.6}, {0.5, 0}, {1.75, -0.8}, {1.2, -0.3}, {-0.5, 0}};
  struct Fit {
    double a1, a2, w;
  };
  std::vector<Fit> fits;
  for (size_t f = 0; f * kAdpcmFrameSamples < count; ++f) {
    size_t start = f * kAdpcmFrameSamples;
    size_t n = std::min(kAdpcmFrameSamples, count - start);
    double a1 = 0, a2 = 0, w = 0;
    // The logarithm keeps loud frames from owning the clusters: energies of 1e4 and 1e8 weigh
    // about 9.2 and 18.4. A silent frame right after sound can still be fitted, and w > 0 drops
    // it.
    if (fitFrame(pcm, start, n, a1, a2, w) && w > 0) fits.push_back({a1, a2, std::log1p(w)});
  }
  for (int iteration = 0; iteration < 8; ++iteration) {
    double sum[8][3] = {};
    for (const Fit& fit : fits) {
      int best = 1;
      double bestD = std::numeric_limits<double>::infinity();
      for (int k = 1; k < 8; ++k) {
        double d = (fit.a1 - pairs[k][0]) * (fit.a1 - pairs[k][0]) + (fit.a2 - pairs[k][1]) * (fit.a2 - pairs[k][1]);
        if (d < bestD) bestD = d, best = k;
      }
      sum[best][0] += fit.a1 * fit.w;
      sum[best][1] += fit.a2 * fit.w;
      sum[best][2] += fit.w;
    }
    for (int k = 1; k < 8; ++k) {
      // A pair that no fit chose keeps its value, which also avoids dividing by zero.
      if (sum[k][2] > 0) pairs[k][0] = sum[k][0] / sum[k][2], pairs[k][1] = sum[k][1] / sum[k][2];
    }
  }
  for (int k = 0; k < 8; ++k) {
    for (int j = 0; j < 2; ++j) {
      coefficients[2 * k + j] = static_cast<int16_t>(std::clamp<long>(std::lround(pairs[k][j] * 2048.0), -32768, 32767));
    }
  }
}

}  // namespace

AdpcmEncoded encodeAdpcm(const int16_t* pcm, size_t count, size_t loopStart) {
  AdpcmEncoded out;
  AdpcmInfo& info = out.info;
  if (count == 0) return out;
  choosePredictors(pcm, count, info.coefficients);
  size_t frames = (count + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples;
  out.data.assign(frames * kAdpcmFrameBytes, 0);
  std::vector<int16_t> decoded(count);
  int h1 = 0, h2 = 0;
  for (size_t f = 0; f < frames; ++f) {
    size_t start = f * kAdpcmFrameSamples;
    size_t n = std::min(kAdpcmFrameSamples, count - start);
    FrameChoice best;
    for (int p = 0; p < 8; ++p) {
      for (int s = 0; s <= kMaxScale; ++s) {
        FrameChoice c;
        c.predictor = p;
        c.scale = s;
        c.error = tryFrame(pcm + start, n, info.coefficients[2 * p], info.coefficients[2 * p + 1], h1, h2, s,
                           c.nibbles, c.decoded);
        // Strict comparison gives ties to the lowest pair and scale, so pure silence becomes
        // all-zero frames.
        if (c.error < best.error) best = c;
      }
    }
    uint8_t* frame = out.data.data() + f * kAdpcmFrameBytes;
    frame[0] = static_cast<uint8_t>(best.predictor << 4 | best.scale);
    for (size_t i = 0; i < n; ++i) {
      uint8_t nib = static_cast<uint8_t>(best.nibbles[i] & 15);
      frame[1 + i / 2] |= (i & 1) ? nib : static_cast<uint8_t>(nib << 4);
      decoded[start + i] = best.decoded[i];
    }
    // Only the last frame can be shorter than 14 samples, and no frame follows that needs its
    // history.
    if (n >= 2) {
      h1 = best.decoded[n - 1];
      h2 = best.decoded[n - 2];
    }
  }
  info.predScale = out.data[0];
  info.startOffset = 2;
  info.endOffset = adpcmNibbleOfSample(count - 1);
  loopStart = std::min(loopStart, count - 1);
  // Loop start 20 lies in frame 1 at nibble 16 + 2 + 6 = 24, and that frame's header is byte 8.
  info.loopOffset = adpcmNibbleOfSample(loopStart);
  info.loopPredScale = out.data[loopStart / kAdpcmFrameSamples * kAdpcmFrameBytes];
  info.loopHistory1 = loopStart >= 1 ? decoded[loopStart - 1] : 0;
  info.loopHistory2 = loopStart >= 2 ? decoded[loopStart - 2] : 0;
  return out;
}

std::vector<int16_t> decodeAdpcm(const uint8_t* data, size_t size, const int16_t coefficients[16], size_t count) {
  std::vector<int16_t> out(count);
  int h1 = 0, h2 = 0, predScale = 0;
  for (size_t i = 0; i < count; ++i) {
    size_t frame = i / kAdpcmFrameSamples * kAdpcmFrameBytes;
    size_t k = i % kAdpcmFrameSamples;
    if (k == 0) predScale = frame < size ? data[frame] : 0;
    size_t at = frame + 1 + k / 2;
    uint8_t byte = at < size ? data[at] : 0;
    int nib = (k & 1) ? (byte & 15) : (byte >> 4);
    if (nib >= 8) nib -= 16;
    // Three bits keep the pair index within the 16 coefficients even when the header's top bit is
    // set.
    int p = (predScale >> 4) & 7;
    int16_t v = decodeOne(nib, predScale & 15, coefficients[2 * p], coefficients[2 * p + 1], h1, h2);
    out[i] = v;
    h2 = h1;
    h1 = v;
  }
  return out;
}

std::vector<uint8_t> adpcmRecord(const AdpcmInfo& info, uint32_t frames, uint32_t rate, bool loop) {
  std::vector<uint8_t> r(kAdpcmRecordSize, 0);
  uint8_t* p = r.data();
  bePut32(p + 0x00, frames);
  // One past the last nibble address, headers included: 15 samples end at 18 and store 19.
  bePut32(p + 0x04, info.endOffset + 1);
  bePut32(p + 0x08, rate);
  bePut16(p + 0x0C, loop ? 1 : 0);
  bePut16(p + 0x0E, 0);  // format: ADPCM
  bePut32(p + 0x10, info.startOffset);
  bePut32(p + 0x14, info.endOffset);
  bePut32(p + 0x18, info.loopOffset);
  for (int i = 0; i < 16; ++i) bePut16(p + 0x1C + 2 * i, static_cast<uint16_t>(info.coefficients[i]));
  bePut16(p + 0x3C, 0);  // gain
  bePut16(p + 0x3E, info.predScale);
  bePut16(p + 0x40, 0);  // history: a sound starts from silence
  bePut16(p + 0x42, 0);
  bePut16(p + 0x44, info.loopPredScale);
  bePut16(p + 0x46, static_cast<uint16_t>(info.loopHistory1));
  bePut16(p + 0x48, static_cast<uint16_t>(info.loopHistory2));
  return r;
}

}  // namespace tools
