/*
 * Writes subtitle items as a 0x24-byte head, 20-byte records and then their texts, with numbers
 * and UTF-16 units big-endian and text offsets counted from the start of the buffer.
 */
#include "tools/subt_writer.h"

#include <cstring>

namespace tools {

namespace {
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
uint32_t floatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
}  // namespace

std::vector<uint8_t> writeSubtitles(const std::vector<SubtitleItemSpec>& items) {
  std::vector<uint8_t> out(0x24 + items.size() * 20, 0);
  put32(out, 0x20, uint32_t(items.size()));
  for (size_t i = 0; i < items.size(); ++i) {
    const SubtitleItemSpec& it = items[i];
    const size_t at = 0x24 + i * 20;
    put32(out, at, floatBits(it.startMs));
    put32(out, at + 4, floatBits(it.durationMs));
    for (int c = 0; c < 4; ++c) out[at + 8 + size_t(c)] = it.colour[c];
    if (!it.text.empty()) {
      // Taken before the text is appended, so it is the offset of the first character; an item
      // without text keeps 0.
      put32(out, at + 12, uint32_t(out.size()));
      for (char16_t ch : it.text) {
        out.push_back(uint8_t(ch >> 8));
        out.push_back(uint8_t(ch));
      }
      out.push_back(0);
      out.push_back(0);
    }
  }
  while (out.size() % 4) out.push_back(0);
  return out;
}

}  // namespace tools
