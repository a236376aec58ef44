// Writer of "SUBT" package entries (timed subtitles), big-endian: a 32-byte
// resource header left zero, the item count at 0x20, 20-byte items (start and
// duration in milliseconds as floats, colour bytes, two data offsets), then
// each item's text as a zero-terminated big-endian 16-bit string that the
// first data reference points at.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct SubtitleItemSpec {
  float startMs = 0, durationMs = 0;
  uint8_t colour[4] = {0, 0, 0, 0};  // alpha 0: the run's colour
  std::u16string text;               // empty: no data reference
};

/// The entry's bytes.
std::vector<uint8_t> writeSubtitles(const std::vector<SubtitleItemSpec>& items);

}  // namespace tools
