// One voice's samples: fetching and decoding at the current address (PCM8,
// PCM16 big-endian, ADPCM), the loop and end addresses, and linear
// sample-rate conversion.
#include <algorithm>
#include <cstdint>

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

}  // namespace

namespace ax {

void renderVoice(AXVoice* v, float* out, int count) {
  const State& s = state();
  AXVoiceSrc& src = v->pb.src;
  uint32_t ratio = v->pb.srcType == AX_SRC_TYPE_NONE ? 0x10000u : std::min(join(src.ratioHi, src.ratioLo), 8u << 16);
  uint32_t frac = src.currentAddressFrac;
  if (!v->primed) {
    v->sample0 = fetch(s, v);
    v->sample1 = v->pb.state == AX_PB_STATE_RUN ? fetch(s, v) : 0.0f;
    v->primed = true;
  }
  int i = 0;
  for (; i < count && v->pb.state == AX_PB_STATE_RUN; ++i) {
    out[i] = v->sample0 + (v->sample1 - v->sample0) * (static_cast<float>(frac) * (1.0f / 65536.0f));
    frac += ratio;
    while (frac >= 0x10000u && v->pb.state == AX_PB_STATE_RUN) {
      frac -= 0x10000u;
      v->sample0 = v->sample1;
      v->sample1 = fetch(s, v);
    }
  }
  for (; i < count; ++i) out[i] = 0.0f;
  src.currentAddressFrac = static_cast<uint16_t>(frac & 0xFFFF);
}

}  // namespace ax
