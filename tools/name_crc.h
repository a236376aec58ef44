// Name CRC for the asset tools: the engine's CRC-32 (polynomial 0x04C11DB7,
// most significant bit first, from 0, no final XOR), computed bitwise so the
// tools need no engine start-up and tests get an independent computation.
#pragma once
#include <cstdint>
#include <string_view>

namespace tools {

/// Continues crc over the bytes of text.
inline uint32_t nameCrc(std::string_view text, uint32_t crc = 0) {
  for (unsigned char c : text) {
    crc ^= uint32_t(c) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

/// A four-character code as the big-endian u32 the engine compares ("SET" is padded to "SET ").
inline uint32_t fourCC(std::string_view code) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | (i < code.size() ? uint8_t(code[i]) : uint8_t(' '));
  return v;
}

}  // namespace tools
