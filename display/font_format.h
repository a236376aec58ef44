// The stored "FONT" font as the package holds it (big-endian): its types and
// where its head's fields lie, offsets from the start of the entry; the 8-bit
// table (8 bytes per code from BFONT_FIRSTCODE on) or the Unicode glyph list
// follows, then the embedded "TEXR" texture. The loader (display/font.cpp)
// reads this layout and the writer in tools/ writes it.
#pragma once
#include <cstdint>

enum { BFONTTYPE_UNICODE = 1, BFONTTYPE_UNICODE2 = 2 };  // any other type: the 8-bit table
/// The 8-bit table starts with this character code; its glyph stands in for missing ones.
constexpr int BFONT_FIRSTCODE = 27;

namespace fontrec {
constexpr uint32_t kType = 0x20, kHeight = 0x24, kTextureOffset = 0x2c, kTable = 0x30, kGlyphCount = 0x30,
                   kGlyphList = 0x40;
}  // namespace fontrec
