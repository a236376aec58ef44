// Writer of "FONT" fonts: a 0x30-byte big-endian head (resource record space,
// font type, glyph height, the offset of the embedded texture), then either
// the 8-bit glyph table (8 bytes per character code from 27 on) or the
// code-sorted Unicode glyph list, then a complete "TEXR" texture holding every
// glyph image. Glyph pictures are packed into one sheet by the writer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/font_format.h"
#include "tools/texr_writer.h"

namespace tools {

/// Field offsets of the stored font, for tests that patch written ones.
namespace fontrec = ::fontrec;

/// One glyph's rectangle in the texture (texels).
struct FontGlyphRect {
  uint16_t code = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
};

/// A font whose texture the caller already has.
struct FontSpec {
  int type = 0;               // BFONTTYPE_UNICODE or _UNICODE2: the Unicode glyph list, any other value the 8-bit table
  float glyphHeight = 0;      // screen units
  std::vector<FontGlyphRect> glyphs;  // 8-bit: codes 27-255; Unicode: any codes (sorted by the writer)
  std::vector<uint8_t> texture;       // a complete "TEXR" record
};

/// Builds the font; on a bad recipe returns an empty vector and sets error.
std::vector<uint8_t> writeFont(const FontSpec& recipe, std::string* error = nullptr);

/// One glyph picture for the packer: RGBA bytes, drawn in white with coverage in alpha for text.
struct FontGlyphImage {
  uint16_t code = 0;
  TexrImage image;
};

/// Packs the pictures into one sheet (rows, one texel apart) of textureFormat and writes the font.
std::vector<uint8_t> writeFontFromImages(int type, float glyphHeight, const std::vector<FontGlyphImage>& glyphs,
                                         int textureFormat, std::string* error = nullptr);

}  // namespace tools
