// One voice's samples: fetching and decoding at the current address (PCM8,
// PCM16 big-endian, ADPCM), the loop and end addresses, and linear
// sample-rate conversion.
#include <algorithm>
#include <cstdint>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "platform/ax/ax_adpcm.h"
#include "platform/ax/ax_local.h"

namespace {

uint8_t readByte(const ax::State& s, uint64_t address) { return address < s.memorySize ? s.memory[address] : 0; }

uint32_t join(uint16_t hi, uint16_t lo) { return uint32_t(hi) << 16 | lo; }

void setCurrent(AXVoiceAddr& a, uint32_t address) {
  a.currentAddressHi = static_cast<uint16_t>(address >> 16);
  a.currentAddressLo = static_cast<uint16_t>(address);
}

float decodeAdpcm(const ax::State& s, AXVoiceParams& pb, uint32_t& current) {
  AXVoiceAdpcm& d = pb.adpcm;
  if ((current & 15) < 2) {  // a frame header: take its predictor and scale
    d.predScale = readByte(s, (current >> 4) * 8ull);
    current = (current & ~15u) + 2;
  }
  uint8_t byte = readByte(s, current >> 1);
  int nibble = (current & 1) ? (byte & 15) : (byte >> 4);
  if (nibble >= 8) nibble -= 16;
  const int predictor = (d.predScale >> 4) & 7;
  const int16_t value = axAdpcmSample(nibble, d.predScale & 15, int16_t(d.coefficients[predictor * 2]),
                                      int16_t(d.coefficients[predictor * 2 + 1]), int16_t(d.history1),
                                      int16_t(d.history2));
  d.history2 = d.history1;
  d.history1 = static_cast<uint16_t>(value);
  return static_cast<float>(value);
}

// The sample at the current address, then the address moves on (or loops, or the voice stops).
float fetch(const ax::State& s, AXVoice* v) {
  AXVoiceParams& pb = v->pb;
  AXVoiceAddr& a = pb.addr;
  uint32_t current = join(a.currentAddressHi, a.currentAddressLo);
  uint32_t end = join(a.endAddressHi, a.endAddressLo);
  float out = 0.0f;
  switch (a.format) {
    case AX_PB_FORMAT_PCM16: {
      uint64_t at = uint64_t(current) * 2;
      out = static_cast<float>(static_cast<int16_t>(readByte(s, at) << 8 | readByte(s, at + 1)));
      break;
    }
    case AX_PB_FORMAT_PCM8:
      out = static_cast<float>(static_cast<int8_t>(readByte(s, current)) * 256);
      break;
    case AX_PB_FORMAT_ADPCM:
      out = decodeAdpcm(s, pb, current);
      break;
    default:
      break;
  }
  if (current < end) {
    setCurrent(a, current + 1);
    return out;
  }
  uint32_t loop = join(a.loopAddressHi, a.loopAddressLo);
  setCurrent(a, loop);
  if (!a.loopFlag) {
    pb.state = AX_PB_STATE_STOP;
  } else if (a.format == AX_PB_FORMAT_ADPCM) {
    // The loop may start inside a frame: its header still holds the scale.
    if ((loop & 15) >= 2) pb.adpcm.predScale = readByte(s, (loop >> 4) * 8ull);
    if (pb.hasAdpcmLoop && pb.type != AX_PB_TYPE_STREAM) {
      pb.adpcm.history1 = pb.adpcmLoop.history1;
      pb.adpcm.history2 = pb.adpcmLoop.history2;
    }
  }
  return out;
}

// Each nibble's share of a frame's steps (axAdpcmNibblePart) by its place in
// the frame, 0-15; places 0 and 1 hold the header, whose shares are not used.
void frameParts(const uint8_t bytes[8], int scale, int32_t part[16]) {
#if defined(__x86_64__)
  const __m128i raw = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes));
  const __m128i low4 = _mm_set1_epi8(15), eight = _mm_set1_epi8(8);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(raw, 4), low4), low = _mm_and_si128(raw, low4);
  // In place order, high nibble first, each made signed: (n ^ 8) - 8.
  const __m128i nibbles = _mm_sub_epi8(_mm_xor_si128(_mm_unpacklo_epi8(high, low), eight), eight);
  const __m128i halves[2] = {_mm_srai_epi16(_mm_unpacklo_epi8(nibbles, nibbles), 8),
                             _mm_srai_epi16(_mm_unpackhi_epi8(nibbles, nibbles), 8)};
  const __m128i shift = _mm_cvtsi32_si128(scale + 11), round = _mm_set1_epi32(1024);
  __m128i* out = reinterpret_cast<__m128i*>(part);
  for (int h = 0; h < 2; ++h) {
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(halves[h], halves[h]), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(halves[h], halves[h]), 16);
    _mm_store_si128(out + 2 * h, _mm_add_epi32(_mm_sll_epi32(lo, shift), round));
    _mm_store_si128(out + 2 * h + 1, _mm_add_epi32(_mm_sll_epi32(hi, shift), round));
  }
#else
  for (int at = 0; at < 16; ++at)
    part[at] = axAdpcmNibblePart(int8_t(uint8_t(bytes[at >> 1] << ((at & 1) * 4))) >> 4, scale);
#endif
}

// Decodes ADPCM samples into dst, at most n, while the current address stays
// below the end one; the address, scale and history live in locals meanwhile.
// The sample at the end address is left to fetch, which loops or stops.
int decodeAdpcmRun(const ax::State& s, AXVoiceParams& pb, float* dst, int n) {
  AXVoiceAddr& a = pb.addr;
  AXVoiceAdpcm& d = pb.adpcm;
  const uint32_t end = join(a.endAddressHi, a.endAddressLo);
  uint32_t current = join(a.currentAddressHi, a.currentAddressLo);
  uint16_t predScale = d.predScale;
  int64_t h1 = int16_t(d.history1), h2 = int16_t(d.history2);
  int k = 0;
  while (k < n) {
    if ((current & 15) < 2) {
      predScale = readByte(s, (current >> 4) * 8ull);
      current = (current & ~15u) + 2;
    }
    if (current >= end) break;
    const int predictor = (predScale >> 4) & 7;
    const int scale = predScale & 15;
    const int c1 = int16_t(d.coefficients[predictor * 2]), c2 = int16_t(d.coefficients[predictor * 2 + 1]);
    // The rest of this frame (up to the end address or n samples) shares scale and predictor.
    const uint64_t frameEnd = std::min<uint64_t>((current | 15u) + uint64_t(1), end);
    const int run = int(std::min<uint64_t>(frameEnd - current, uint64_t(n - k)));
    // The frame's bytes once, then each nibble's share of the sum apart from
    // the history; only the step from one sample to the next stays serial.
    uint8_t bytes[8];
    const uint64_t frameByte = uint64_t(current >> 4) * 8;
    for (int b = 0; b < 8; ++b) bytes[b] = readByte(s, frameByte + uint64_t(b));
    alignas(16) int32_t frame[16];
    frameParts(bytes, scale, frame);
    const int32_t* part = frame + (current & 15);
    for (int j = 0; j < run; ++j) {
      // The step of axAdpcmStep, with the history kept wide: an unclamped
      // sum is its own 16-bit value, so the chain from one sample to the next
      // is a multiply, an add and a shift.
      int64_t v = (int64_t(part[j]) + int64_t(c2) * h2 + int64_t(c1) * h1) >> 11;
      if (__builtin_expect(v < -32768 || v > 32767, 0)) v = v < 0 ? -32768 : 32767;
      h2 = h1;
      h1 = v;
      dst[k++] = static_cast<float>(v);
    }
    current += uint32_t(run);
  }
  setCurrent(a, current);
  d.predScale = predScale;
  d.history1 = static_cast<uint16_t>(h1);
  d.history2 = static_cast<uint16_t>(h2);
  return k;
}

// Fetches n samples in turn into dst, fewer when the voice stops (the sample
// whose fetch stopped it is the last one given). Returns how many.
int fetchRun(const ax::State& s, AXVoice* v, float* dst, int n) {
  int k = 0;
  while (k < n) {
    if (v->pb.addr.format == AX_PB_FORMAT_ADPCM) k += decodeAdpcmRun(s, v->pb, dst + k, n - k);
    if (k == n) break;
    dst[k++] = fetch(s, v);
    if (v->pb.state != AX_PB_STATE_RUN) break;
  }
  return k;
}

}  // namespace

namespace ax {

// Linear interpolation between the held pair of samples at a 16.16 position.
// The samples a chunk of output reaches are fetched first (one for every whole
// step of the position), then the outputs are interpolated from them: the same
// values, in the same order, as advancing sample by sample.
void renderVoice(AXVoice* v, float* out, int count) {
  const State& s = state();
  AXVoiceSrc& src = v->pb.src;
  const uint32_t ratio =
      v->pb.srcType == AX_SRC_TYPE_NONE ? 0x10000u : std::min(join(src.ratioHi, src.ratioLo), 8u << 16);
  uint32_t frac = src.currentAddressFrac;
  if (!v->primed) {
    v->sample0 = fetch(s, v);
    v->sample1 = v->pb.state == AX_PB_STATE_RUN ? fetch(s, v) : 0.0f;
    v->primed = true;
  }
  constexpr int kChunk = 64;
  float held[2 + kChunk * 8 + 1];  // the pair, then the fetched samples
  int i = 0;
  while (i < count && v->pb.state == AX_PB_STATE_RUN) {
    const int n = std::min(kChunk, count - i);
    const int wanted = int((uint64_t(frac) + uint64_t(n) * ratio) >> 16);
    held[0] = v->sample0;
    held[1] = v->sample1;
    const int got = fetchRun(s, v, held + 2, wanted);
    // Once the voice stops, outputs end where the position would need a sample beyond the last one.
    int emitted = n;
    if (v->pb.state != AX_PB_STATE_RUN) {
      const uint64_t last = uint64_t(got) << 16;  // the first position past the samples
      if (frac >= last) emitted = 0;
      else if (ratio) emitted = int(std::min<uint64_t>(n, (last - frac + ratio - 1) / ratio));
    }
    uint64_t position = frac;
    for (int j = 0; j < emitted; ++j, position += ratio) {
      const float s0 = held[position >> 16], s1 = held[(position >> 16) + 1];
      out[i + j] = s0 + (s1 - s0) * (static_cast<float>(position & 0xFFFF) * (1.0f / 65536.0f));
    }
    frac = uint32_t((uint64_t(frac) + uint64_t(emitted) * ratio) & 0xFFFF);
    v->sample0 = held[got];
    v->sample1 = held[got + 1];
    i += emitted;
  }
  for (; i < count; ++i) out[i] = 0.0f;
  src.currentAddressFrac = static_cast<uint16_t>(frac);
}

}  // namespace ax
