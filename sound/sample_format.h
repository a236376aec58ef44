// The stored "SAMP" sample as the package holds it (big-endian): where its
// header's fields and its ADPCM decoder record lie, offsets from the start of
// the entry. The loader (sound/sample.cpp) reads this layout and the writer in
// tools/ writes it.
#pragma once
#include <cstdint>

namespace samp {
constexpr uint32_t kFrames = 0x00, kRate = 0x04, kBits = 0x08, kChannels = 0x0A, kFlags = 0x0C, kGroup = 0x10,
                   kAdpcm = 0x14, kRecord = 0x20, kPcmData = 0x20, kAdpcmData = 0x80;
// Offsets inside the ADPCM record.
constexpr uint32_t kRecStart = 0x10, kRecEnd = 0x14, kRecLoop = 0x18, kRecState = 0x1C, kRecLoopContext = 0x44;
}  // namespace samp
