// The console's built-in (ROM) font: our own bitmap font, one Latin sheet of
// 4-bit intensity cells (characters 32-126 and 160-255 of ISO 8859-1, "?" for
// the rest), rasterised from DejaVu Sans by tools/fontbuild and kept as a
// table in os_romfont.cpp, so the host needs no font library at run time.
#pragma once
#include <cstdint>

enum { OS_FONT_ENCODE_ANSI = 0, OS_FONT_ENCODE_SJIS = 1 };

/// The font data at the start of the buffer OSInitFont fills (the sheet follows it).
struct OSFontHeader {
  uint16_t fontType;
  uint16_t firstChar, lastChar, invalChar;
  uint16_t ascent, descent, width, leading;
  uint16_t cellWidth, cellHeight;
  uint32_t sheetSize;
  uint16_t sheetFormat;  // GX_TF_I4
  uint16_t sheetColumns, sheetRows;
  uint16_t sheetWidth, sheetHeight;
  uint8_t widths[256];   // advance of each character, pixels
  uint32_t sheetOffset;  // bytes from the header to the sheet image
};

/// The encoding of the ROM font (OS_FONT_ENCODE_ANSI here).
uint16_t OSGetFontEncode();
/// Bytes OSInitFont needs for the encoding's font.
uint32_t OSGetFontBufferSize(uint16_t encoding);
/// Builds the font into the buffer (at least OSGetFontBufferSize bytes, 32-aligned); 1 done, 0 too small.
int OSInitFont(OSFontHeader* font, uint32_t bufferSize);
/// The sheet, cell position (texels) and width of the character with code c; returns the sheet image.
const void* OSGetFontTexture(const OSFontHeader* font, unsigned char c, int32_t* x, int32_t* y, int32_t* width);
