// Our encoder (and a reference decoder) for the console's 4-bit ADPCM: 8-byte
// frames of a header byte (predictor << 4 | scale) and 14 four-bit samples;
// each sample is ((nibble << scale) << 11 + 1024 + c1 × h1 + c2 × h2) >> 11,
// clamped to 16 bits, with eight predictor pairs (c1, c2) in 5.11 fixed point
// and h1, h2 the last two decoded samples.
//
// The encoder fits second-order predictors to every frame, clusters them into
// the eight pairs of the sound, then encodes each frame with the pair and
// scale that give the least squared error after decoding (closed loop).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools {

constexpr size_t kAdpcmFrameSamples = 14;
constexpr size_t kAdpcmFrameBytes = 8;
constexpr size_t kAdpcmRecordSize = 96;

struct AdpcmInfo {
  int16_t coefficients[16] = {};
  uint16_t predScale = 0;  // header of the first frame
  uint32_t startOffset = 2, endOffset = 2, loopOffset = 2;  // nibbles from the start of the data
  uint16_t loopPredScale = 0;
  int16_t loopHistory1 = 0, loopHistory2 = 0;  // decoder history just before the loop start
};

struct AdpcmEncoded {
  std::vector<uint8_t> data;
  AdpcmInfo info;
};

/// The nibble address of sample i, past the headers of its frame and the earlier ones.
inline uint32_t adpcmNibbleOfSample(size_t i) {
  return static_cast<uint32_t>(i / kAdpcmFrameSamples * 16 + 2 + i % kAdpcmFrameSamples);
}
/// Bytes that count samples take: whole frames.
inline size_t adpcmBytes(size_t count) {
  return (count + kAdpcmFrameSamples - 1) / kAdpcmFrameSamples * kAdpcmFrameBytes;
}

/// Encodes count mono samples; loopStart is the sample a loop goes back to (its context is recorded).
AdpcmEncoded encodeAdpcm(const int16_t* pcm, size_t count, size_t loopStart = 0);
/// Decodes count samples from the start of data (history 0); reads past size give silence.
std::vector<int16_t> decodeAdpcm(const uint8_t* data, size_t size, const int16_t coefficients[16], size_t count);
/// The 96-byte big-endian record the engine keeps with an ADPCM sample.
std::vector<uint8_t> adpcmRecord(const AdpcmInfo& info, uint32_t frames, uint32_t rate, bool loop);

}  // namespace tools
