// The stored "TEXR" texture as the package holds it (big-endian): its format
// values and where its head's fields lie, offsets from the start of the entry.
// The loader (display/texture.cpp) reads this layout and the writer in tools/
// writes it.
#pragma once
#include <cstdint>

// Texture formats (43 values, 0-42); the ones the stages can upload are named.
enum EBTextureFormat {
  BTEXFMT_RGBA8 = 15,
  BTEXFMT_RGB5A3 = 16,
  BTEXFMT_C8_RGB565 = 17,
  BTEXFMT_C8_RGB5A3 = 18,
  BTEXFMT_C4_RGB565 = 19,
  BTEXFMT_C4_RGB5A3 = 20,
  BTEXFMT_CMPR = 21,
  BTEXFMT_I4 = 22,
  BTEXFMT_RGB565 = 23,
  BTEXFMT_I8 = 29,
  BTEXFMT_I8_ALPHA = 30,
  BTEXFMT_COUNT = 43,
};

namespace texr {
constexpr uint32_t kWidth = 0x20, kHeight = 0x24, kFormat = 0x28, kMipCount = 0x2e, kFrameCount = 0x2f,
                   kTotalDuration = 0x30, kCurrentFrame = 0x35, kPixelsPerFrame = 0x38, kPaletteOffset = 0x6c,
                   kPixelOffset = 0x70, kDurationOffset = 0x74, kScrollU = 0x88, kScrollV = 0x8c;
/// The head a loader needs: up to the end of the last field it reads.
constexpr uint32_t kStoredHeaderSize = 0x94;
/// The head as the writer lays it out; the pixels follow it.
constexpr uint32_t kHeadSize = 0xA0;
}  // namespace texr
