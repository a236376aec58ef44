/*
 * Lays out a font as a head, a glyph table and an embedded texture. writeFont sizes the table from
 * the glyphs, allocates the whole zeroed buffer once and then fills it in place.
 * writeFontFromImages sits on top: it places the pictures on a sheet, copies their pixels, has
 * writeTexture encode the sheet and passes the rectangles and texture to writeFont. An empty
 * vector means failure at each stage.
 */
#include "tools/font_writer.h"

#include <algorithm>
#include <cstring>

#include "kernel/bereader.h"

namespace tools {

namespace {

// Returns false for use in a comma expression; the vector functions put their empty result after
// it.
bool fail(std::string* error, const char* why) {
  if (error) *error = why;
  return false;
}

void put32(std::vector<uint8_t>& out, uint32_t at, uint32_t v) { bePut32(out.data() + at, v); }
void put16(std::vector<uint8_t>& out, uint32_t at, uint16_t v) {
  out[at] = static_cast<uint8_t>(v >> 8);
  out[at + 1] = static_cast<uint8_t>(v);
}

}  // namespace

std::vector<uint8_t> writeFont(const FontSpec& recipe, std::string* error) {
  if (recipe.texture.empty()) return fail(error, "font without a texture"), std::vector<uint8_t>{};
  const bool unicode = recipe.type == BFONTTYPE_UNICODE || recipe.type == BFONTTYPE_UNICODE2;
  std::vector<FontGlyphRect> glyphs = recipe.glyphs;
  uint32_t tableBytes = 0;
  if (unicode) {
    // Sorts a copy, so the recipe is untouched. Sorting also puts equal codes side by side, where
    // the next loop finds them.
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
    for (size_t i = 0; i < glyphs.size(); ++i) {
      if (i && glyphs[i].code == glyphs[i - 1].code) return fail(error, "two glyphs of one code"), std::vector<uint8_t>{};
      // The Unicode list stores width and height in one byte each; the 8-bit table has 16 bits for
      // them.
      if (glyphs[i].width < 0 || glyphs[i].width > 255 || glyphs[i].height < 0 || glyphs[i].height > 255)
        return fail(error, "Unicode glyphs are at most 255 texels"), std::vector<uint8_t>{};
    }
    tableBytes = fontrec::kGlyphList - fontrec::kTable + 8 * static_cast<uint32_t>(glyphs.size());
  } else {
    int last = BFONT_FIRSTCODE;
    for (const FontGlyphRect& g : glyphs) {
      if (g.code < BFONT_FIRSTCODE || g.code > 255) return fail(error, "8-bit codes run 27 to 255"), std::vector<uint8_t>{};
      last = std::max<int>(last, g.code);
    }
    // The table runs without gaps from code 27 to the highest one used: if that is 90, it has 64
    // entries, 512 bytes. Without glyphs it still has one entry.
    tableBytes = 8 * static_cast<uint32_t>(last - BFONT_FIRSTCODE + 1);
  }
  // Rounds up so that the texture starts on a 32-byte boundary: a table ending at 560 puts it at
  // 576.
  const uint32_t textureAt = (fontrec::kTable + tableBytes + 31) & ~31u;
  std::vector<uint8_t> out(textureAt + recipe.texture.size(), 0);
  put32(out, fontrec::kType, static_cast<uint32_t>(recipe.type));
  uint32_t h;
  std::memcpy(&h, &recipe.glyphHeight, 4);
  put32(out, fontrec::kHeight, h);
  put32(out, fontrec::kTextureOffset, textureAt);
  if (unicode) {
    put32(out, fontrec::kGlyphCount, static_cast<uint32_t>(glyphs.size()));
    uint32_t at = fontrec::kGlyphList;
    for (const FontGlyphRect& g : glyphs) {
      put16(out, at, g.code);
      put16(out, at + 2, static_cast<uint16_t>(g.x));
      put16(out, at + 4, static_cast<uint16_t>(g.y));
      out[at + 6] = static_cast<uint8_t>(g.width);
      out[at + 7] = static_cast<uint8_t>(g.height);
      at += 8;
    }
  } else {
    for (const FontGlyphRect& g : glyphs) {
      // The code itself selects the slot, so order does not matter here and codes without a glyph
      // keep a zero rectangle.
      const uint32_t at = fontrec::kTable + 8u * (g.code - BFONT_FIRSTCODE);
      put16(out, at, static_cast<uint16_t>(g.x));
      put16(out, at + 2, static_cast<uint16_t>(g.y));
      put16(out, at + 4, static_cast<uint16_t>(g.width));
      put16(out, at + 6, static_cast<uint16_t>(g.height));
    }
  }
  std::memcpy(out.data() + textureAt, recipe.texture.data(), recipe.texture.size());
  return out;
}

std::vector<uint8_t> writeFontFromImages(int type, float glyphHeight, const std::vector<FontGlyphImage>& glyphs,
                                         int textureFormat, std::string* error) {
  constexpr int kSheetWidth = 256;
  FontSpec recipe;
  recipe.type = type;
  recipe.glyphHeight = glyphHeight;
  // Shelf packing: glyphs left to right, a new row when one does not fit.
  int x = 1, y = 1, rowHeight = 0;
  for (const FontGlyphImage& g : glyphs) {
    const int w = g.image.width, h = g.image.height;
    // The width limit leaves a texel on both sides, so a glyph fits a fresh row. The size check
    // keeps the row copies below inside the picture.
    if (w < 0 || h < 0 || w + 2 > kSheetWidth || g.image.rgba.size() != size_t(w) * h * 4)
      return fail(error, "bad glyph picture"), std::vector<uint8_t>{};
    // Three glyphs 100 wide: the first two start at 1 and 102; the third would start at 203 and
    // end past 256, so it opens a new row.
    if (x + w + 1 > kSheetWidth) {
      x = 1;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    recipe.glyphs.push_back({g.code, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                           static_cast<int16_t>(h)});
    x += w + 1;
    rowHeight = std::max(rowHeight, h);
  }
  // The height is the first power of two from 8 up that holds the last row and a texel below it:
  // 70 needed gives 128.
  int sheetHeight = 8;
  while (sheetHeight < y + rowHeight + 1) sheetHeight *= 2;
  // This limit also means that the 16-bit y values of an accepted sheet have not wrapped.
  if (sheetHeight > 1024) return fail(error, "glyphs do not fit a 256 x 1024 sheet"), std::vector<uint8_t>{};
  TexrImage sheet;
  sheet.width = kSheetWidth;
  sheet.height = sheetHeight;
  sheet.rgba.assign(size_t(kSheetWidth) * sheetHeight * 4, 0);
  // recipe.glyphs has one rectangle per picture in the same order, so one index serves both.
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const TexrImage& im = glyphs[i].image;
    const FontGlyphRect& r = recipe.glyphs[i];
    for (int row = 0; row < im.height; ++row)
      std::memcpy(&sheet.rgba[(size_t(r.y + row) * kSheetWidth + r.x) * 4], &im.rgba[size_t(row) * im.width * 4],
                  size_t(im.width) * 4);
  }
  TexrSpec tex;
  tex.format = textureFormat;
  tex.frames.push_back(std::move(sheet));
  recipe.texture = writeTexture(tex, error);
  // writeTexture was given error, so no reason is set here.
  if (recipe.texture.empty()) return {};
  return writeFont(recipe, error);
}

}  // namespace tools
