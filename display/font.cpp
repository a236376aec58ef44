/*
 * Loads fonts from packages, lays text out as textured quads and draws them, and prints with the
 * console's ROM font as well. The full path runs from bPrintFont to bPrintFontVerts, where
 * buildGlyphs fills the shared globalGlyphs, splitLines cuts that into lines, and the vertices are
 * then placed. The lite path puts one run of characters straight into vertices, without lines or
 * alignment. Drawing and measuring through the bd functions share vbText, so each call overwrites
 * the vertices of the one before. The ROM font programs the graphics hardware directly and must
 * put stage 0 back afterwards.
 */
#include "display/font.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/actor_hooks.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "platform/gx/gx.h"
#include "platform/os/os_romfont.h"

void* bROMFont = nullptr;
const void* bROMLastTexture = nullptr;

namespace {

using namespace fontrec;
constexpr unsigned short kUnicodeSpace = 0x20, kUnicodeBreak = 0x1E;

bool isUnicode(int32_t type) { return type == BFONTTYPE_UNICODE || type == BFONTTYPE_UNICODE2; }

_TBFont* refuse(unsigned int crc, const char* why) {
  bkPrintf("bLoadFontByCRC: ERROR - font 0x%08X %s\n", crc, why);
  return nullptr;
}

// Checks every offset before it allocates. The texture is a resource of its own, so each failure
// after it has been decoded must delete it too.
_TBFont* decodeFont(const uint8_t* data, int size, uint32_t packageWord, unsigned int crc) {
  // A negative size counts as 0; cast directly it would become a huge length.
  const BEReader in(data, static_cast<size_t>(size > 0 ? size : 0));
  BEReader r = in;
  if (!r.seek(kType)) return refuse(crc, "is shorter than its header");
  const int32_t type = r.s32();
  r.seek(kHeight);
  const float height = r.f32();
  r.seek(kTextureOffset);
  const uint32_t textureAt = r.u32();
  if (!r.ok()) return refuse(crc, "is shorter than its header");
  if (!std::isfinite(height) || height < 0.0f) return refuse(crc, "has a bad glyph height");
  const bool unicode = isUnicode(type);
  int32_t count = 0;
  if (unicode) {
    r.seek(kGlyphCount);
    count = r.s32();
    // Each list entry takes 8 bytes and the texture must start behind the list: 100 glyphs need
    // 800 bytes between kGlyphList and the texture.
    if (!r.ok() || count < 0 || !in.fitsArray(kGlyphList, static_cast<size_t>(count), 8) ||
        textureAt < kGlyphList + 8u * static_cast<uint32_t>(count))
      return refuse(crc, "has a glyph list outside its data");
  } else {
    if (textureAt < kTable + 8) return refuse(crc, "has no glyph table");
    // The 8-bit table stores no count, so it follows from the room before the texture: 768 bytes
    // make 96 entries.
    count = static_cast<int32_t>((textureAt - kTable) / 8);
  }
  if (textureAt >= in.size()) return refuse(crc, "has its texture outside its data");
  _TBTexture* texture = bDecodeTexture(data + textureAt, static_cast<int>(in.size() - textureAt), 0, crc);
  if (!texture) return refuse(crc, "has a bad texture");

  // The record and its glyph table share one block, the table directly behind the record, so one
  // free releases both.
  const size_t tableBytes = static_cast<size_t>(count) * (unicode ? sizeof(_TBFontGlyphW) : sizeof(_TBFontGlyph8));
  auto* block = static_cast<uint8_t*>(bkMalloc(sizeof(_TBFont) + tableBytes, BHEAPTAG_MALLOC_DISPLAY));
  if (!block) {
    bDeleteTextureResource(&texture->info);
    return refuse(crc, "does not fit in memory");
  }
  auto* font = reinterpret_cast<_TBFont*>(block);
  std::memset(font, 0, sizeof *font);
  font->info.package = packageWord;
  font->info.type = EBRESTYPE_FONT;
  font->info.crc = crc;
  font->type = type;
  font->glyphHeight = height;
  font->texture = texture;
  font->glyphCount = count;
  if (unicode) {
    font->glyphs = reinterpret_cast<_TBFontGlyphW*>(block + sizeof(_TBFont));
    r.seek(kGlyphList);
    for (int32_t i = 0; i < count; ++i) {
      _TBFontGlyphW& g = font->glyphs[i];
      g.code = r.u16();
      g.x = r.s16();
      g.y = r.s16();
      g.width = r.u8();
      g.height = r.u8();
      // bFindGlyphW searches by halving, which needs strictly rising codes; an equal code is
      // refused as well.
      if (i && g.code <= font->glyphs[i - 1].code) {
        bkHeapFree(block);
        bDeleteTextureResource(&texture->info);
        return refuse(crc, "has a glyph list out of order");
      }
    }
  } else {
    font->table = reinterpret_cast<_TBFontGlyph8*>(block + sizeof(_TBFont));
    r.seek(kTable);
    for (int32_t i = 0; i < count; ++i) {
      _TBFontGlyph8& g = font->table[i];
      g.x = r.s16();
      g.y = r.s16();
      g.width = r.s16();
      g.height = r.s16();
      // Width 0 marks an absent character for glyphOf, and negative widths are folded into that.
      if (g.width < 0) g.width = 0;
    }
  }
  return font;
}

// A glyph's rectangle in the texture.
struct GlyphRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// The rectangle of a character: the table or list entry, else the code-27 glyph, else nothing.
GlyphRect glyphOf(const _TBFont* font, unsigned short ch, bool unicode) {
  // Stays all zero when even the fallback is missing; the character then still takes a quad, but
  // one without width.
  GlyphRect out;
  if (unicode) {
    const _TBFontGlyphW* g = bFindGlyphW(font, ch);
    if (!g) g = bFindGlyphW(font, BFONT_FIRSTCODE);
    if (g) out = {float(g->x), float(g->y), float(g->width), float(g->height)};
    return out;
  }
  if (!font->table || font->glyphCount < 1) return out;
  // The table starts at code 27, so "A" (65) is entry 38. Lower codes give a negative index and
  // end up with entry 0, as do codes past the table and entries of width 0.
  const int index = static_cast<int>(ch) - BFONT_FIRSTCODE;
  const _TBFontGlyph8* g = &font->table[0];
  if (index >= 0 && index < font->glyphCount && font->table[index].width != 0) g = &font->table[index];
  out = {float(g->x), float(g->y), float(g->width), float(g->height)};
  return out;
}

// The size 1 without a texture keeps the divisions by it valid.
float textureWidth(const _TBFont* font) { return font->texture ? float(font->texture->width) : 1.0f; }
float textureHeight(const _TBFont* font) { return font->texture ? float(font->texture->height) : 1.0f; }

void setVertex(_TBPrimVertex& v, float x, float y, float u, float t, int r, int g, int b, int a) {
  v = {x, y, 0.0f, 0.0f, 0.0f, 1.0f, uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a), u, t};
}

// Glyph codes are kept on two scales: the character itself in a Unicode font, the character less
// 27 in an 8-bit one. Each test must compare with the constant of the right scale.
bool isWrapSpace(const _TBFontGlyph& g, bool unicode) {
  return unicode ? g.code == kUnicodeSpace : g.code == BFONTCODE_SPACE;
}
bool isBreak(const _TBFontGlyph& g, bool unicode) {
  return unicode ? g.code == kUnicodeBreak : g.code == BFONTCODE_LINEBREAK;
}

// The glyph records of text in globalGlyphs; their number.
int buildGlyphs(const _TBFont* font, const unsigned short* text, int count) {
  // Shared scratch memory. bPrintFontVerts has already checked that it exists and limited count to
  // BMAX_PRINT_CHARS.
  auto* glyphs = static_cast<_TBFontGlyph*>(globalGlyphs);
  const bool unicode = isUnicode(font->type);
  const float tw = textureWidth(font), th = textureHeight(font);
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned short ch = text[i];
    // These leave no record, so the number returned can be smaller than count.
    if (ch == BFONT_ZEROWIDTHSPACE) continue;
    const GlyphRect r = glyphOf(font, ch, unicode);
    _TBFontGlyph& g = glyphs[n++];
    g.texture = font->texture;
    g.advance = r.width;
    g.height = font->glyphHeight;
    // Both edges are moved by half a texel: a glyph at x 10, 8 wide, in a 256 texture runs from
    // 10.5 / 256 to 18.5 / 256.
    const float uL = (r.x + 0.5f) / tw, uR = uL + r.width / tw;
    const float vT = (r.y + 0.5f) / th, vB = vT + r.height / th;
    // Corners are stored top left, bottom left, bottom right, top right; bPrintFontVerts picks
    // them by these indices.
    g.u[0] = uL, g.v[0] = vT;
    g.u[1] = uL, g.v[1] = vB;
    g.u[2] = uR, g.v[2] = vB;
    g.u[3] = uR, g.v[3] = vT;
    g.code = unicode ? ch : static_cast<int32_t>(ch) - BFONT_FIRSTCODE;
    g.reserved = 0;
  }
  return n;
}

// A line is only a window into the glyph array, end excluded, so it stays valid just until the
// next layout. The caller makes sure that lineCount is below the maximum.
void closeLine(_TBFontLineInfo* lines, int& lineCount, _TBFontGlyph* glyphs, int start, int end) {
  lines[lineCount].glyphs = glyphs + start;
  lines[lineCount].count = end - start;
  ++lineCount;
}

// Returns the number of lines; glyphs left over once maxLines is reached belong to none and are
// not drawn.
int splitLines(_TBFontLineInfo* lines, int maxLines, int n, const _TBFontFormatting* f, bool unicode) {
  auto* glyphs = static_cast<_TBFontGlyph*>(globalGlyphs);
  int lineCount = 0;
  if (!f->wrap) {
    int start = 0;
    // The break itself goes into no line. Two breaks in a row give an empty line between them,
    // while one at the very end adds no further line.
    for (int j = 0; j < n && lineCount < maxLines; ++j)
      if (isBreak(glyphs[j], unicode)) {
        closeLine(lines, lineCount, glyphs, start, j);
        start = j + 1;
      }
    if (lineCount < maxLines && start < n) closeLine(lines, lineCount, glyphs, start, n);
    return lineCount;
  }
  int j = 0;
  while (j < n && lineCount < maxLines) {
    const int start = j;
    // Glyphs are added until the sum passes the box, so after an overflow the last one added is
    // the one that did not fit.
    float width = 0.0f;
    while (j < n && width <= f->width && !isBreak(glyphs[j], unicode)) width += glyphs[j++].advance;
    if (width > f->width) {
      // Looks back for the last space, ends the line before it and restarts behind it. With glyphs
      // 10 wide and a box of 35, "AB CD" overflows at C (40), so the lines become "AB" and "CD".
      int k = j - 1;
      while (k >= start && !isWrapSpace(glyphs[k], unicode)) --k;
      if (k >= start) {
        closeLine(lines, lineCount, glyphs, start, k);
        j = k + 1;
      } else {
        // A word with no space before it is cut after the glyph that overflowed. The line may
        // stick out by that glyph, but even one wider than the box is consumed, so the loop moves
        // on.
        closeLine(lines, lineCount, glyphs, start, j);
      }
    } else if (j < n) {  // a line break
      closeLine(lines, lineCount, glyphs, start, j);
      ++j;
    } else {
      closeLine(lines, lineCount, glyphs, start, j);
    }
  }
  return lineCount;
}

// Waits for the graphics processor when it may still read the buffer this frame.
void waitForBuffer(_TBVertexBuffer* buffer) {
  if (buffer->lastUsedFrame == bFlipCount) GXDrawDone();
}

// Characters whose quads fit in the buffer (4 vertices each).
int fitToBuffer(const _TBVertexBuffer* buffer, int count) {
  const int quads = buffer->count / 4;
  return count < quads ? count : quads;
}

}  // namespace

_TBFont* bLoadFontByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* data = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!data) return nullptr;
  _TBFont* font = decodeFont(data, size, package->id, crc);
  // Released whether or not decoding worked; the glyph tables are copies and do not point into
  // this data.
  bkReleaseEntry(package, data);
  return font;
}

void bDeleteFont(_TBFont* font) {
  if (!font) return;
  // The record is decoded into a block of its own even from a package image, so it is always freed;
  // the texture leaves every stage it is bound on first.
  if (font->texture) bDeleteTextureResource(&font->texture->info);
  bkHeapFree(font);
}

// A missing character reports the rectangle of its fallback glyph, so a result of 1 does not prove
// that the font has the character itself. The font must not be null.
int bFontGlyphRect(const _TBFont* font, unsigned short code, float* rect) {
  const GlyphRect g = glyphOf(font, code, isUnicode(font->type));
  rect[0] = g.x, rect[1] = g.y, rect[2] = g.width, rect[3] = g.height;
  return g.width > 0.0f ? 1 : 0;
}

const _TBFontGlyphW* bFindGlyphW(const _TBFontUnicode* font, unsigned short code) {
  if (!font || !font->glyphs || font->glyphCount < 1) return nullptr;
  const _TBFontGlyphW* g = font->glyphs;
  if (code < g[0].code || code > g[font->glyphCount - 1].code) return nullptr;
  int lo = 0, hi = font->glyphCount - 1;
  // Relies on the rising order that decodeFont enforces when it loads the list.
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    if (g[mid].code == code) return &g[mid];
    if (g[mid].code < code) lo = mid + 1;
    else hi = mid - 1;
  }
  return nullptr;
}

// Returns the number of lines, not of vertices. Out needs room for four vertices per character,
// since the text is limited only by BMAX_PRINT_CHARS here and the size of out is unknown; the
// callers that write into a vertex buffer cut the text with fitToBuffer first. The line records
// point into globalGlyphs afterwards.
int bPrintFontVerts(_TBPrimVertex* out, _TBFontLineInfo* lines, int maxLines, const _TBFont* font,
                    const unsigned short* text, int count, const _TBFontFormatting* format, int red, int green,
                    int blue, int alpha, TBFontCallback callback, void* context) {
  if (!globalGlyphs) return 0;
  if (!font) {
    bkPrintf("bPrintFontVerts: *** ERROR : Invalid font pointer ***");
    return 0;
  }
  if (!out || !lines || !format || !text || count <= 0 || maxLines <= 0) return 0;
  if (count > BMAX_PRINT_CHARS) {
    bkPrintf("bPrintFontVerts: *** WARNING : String length truncated to %d chars ***\n", BMAX_PRINT_CHARS);
    count = BMAX_PRINT_CHARS;
  }
  const bool unicode = isUnicode(font->type);
  const int n = buildGlyphs(font, text, count);
  if (n == 0) return 0;
  const int lineCount = splitLines(lines, maxLines, n, format, unicode);

  float total = 0.0f;
  for (int l = 0; l < lineCount; ++l) {
    _TBFontLineInfo& line = lines[l];
    line.width = 0.0f;
    line.height = font->glyphHeight;
    for (int k = 0; k < line.count; ++k) {
      line.width += line.glyphs[k].advance;
      if (line.glyphs[k].height > line.height) line.height = line.glyphs[k].height;
    }
    total += line.height;
  }
  // Spacing counts only between lines: three lines of 20 with spacing 4 make 68.
  if (lineCount > 1) total += static_cast<float>(lineCount - 1) * format->lineSpacing;
  float offset = 0.0f;
  // The text is moved down from the top of the box, with y upwards. For a height of 100 and a
  // total of 68, centring moves it by 16 and bottom alignment by 32.
  if (format->verticalAlign == BFONTALIGN_CENTRE) offset = (format->height - total) * 0.5f;
  else if (format->verticalAlign == BFONTALIGN_BOTTOM) offset = format->height - total;
  float top = format->y - offset;

  _TBFontCallbackInfo info{};
  info.vertices = out;
  info.glyphs = static_cast<_TBFontGlyph*>(globalGlyphs);
  info.context = context;
  _TBPrimVertex* v = out;
  for (int l = 0; l < lineCount; ++l) {
    _TBFontLineInfo& line = lines[l];
    float pen = format->x;
    // Negative for a line wider than the box; a centred line then sticks out equally on both
    // sides.
    const float spare = format->width - line.width;
    if (format->horizontalAlign == BFONTALIGN_CENTRE) {
      pen += spare * 0.5f;
    } else if (format->horizontalAlign == BFONTALIGN_RIGHT) {
      pen += spare;
    } else if (format->horizontalAlign == BFONTALIGN_JUSTIFY) {
      int spaces = 0;
      for (int k = 0; k < line.count; ++k) spaces += isWrapSpace(line.glyphs[k], unicode);
      // The spare width is split evenly over the spaces: 30 over three adds 10 to each. A line
      // with fewer than two spaces stays at the left, and the last line of the text is stretched
      // like the others.
      if (spaces > 1)
        for (int k = 0; k < line.count; ++k)
          if (isWrapSpace(line.glyphs[k], unicode)) line.glyphs[k].advance += spare / static_cast<float>(spaces);
    }
    for (int k = 0; k < line.count; ++k, v += 4) {
      _TBFontGlyph& g = line.glyphs[k];
      info.quad = v;
      info.line = l;
      info.index = k;
      info.placeholder = nullptr;
      if (isBreak(g, unicode)) {
        for (int c = 0; c < 4; ++c) setVertex(v[c], pen, top, 0, 0, 0, 0, 0, 0);
      } else if (!unicode && g.code == BFONTCODE_PLACEHOLDER) {
        // Always four vertices, so the drawer's count of four per glyph holds; without a callback they
        // have no area and draw nothing.
        for (int c = 0; c < 4; ++c) setVertex(v[c], pen, top, 0, 0, red, green, blue, alpha);
        if (callback) {
          info.placeholder = &g;
          callback(BFONTCALLBACK_PLACEHOLDER, &info);
          ++info.calls;
        }
      } else {
        const float t = top - (line.height - g.height) * 0.5f, b = t - g.height;
        // The order bottom left, top left, bottom right, top right suits a triangle strip of four,
        // hence the corner indices 1, 0, 2, 3.
        setVertex(v[0], pen, b, g.u[1], g.v[1], red, green, blue, alpha);
        setVertex(v[1], pen, t, g.u[0], g.v[0], red, green, blue, alpha);
        setVertex(v[2], pen + g.advance, b, g.u[2], g.v[2], red, green, blue, alpha);
        setVertex(v[3], pen + g.advance, t, g.u[3], g.v[3], red, green, blue, alpha);
        if (callback) {
          callback(BFONTCALLBACK_GLYPH, &info);
          ++info.calls;
        }
      }
      // Read after the callback, so a width the callback gives a placeholder shifts the rest of
      // the line; the alignment was already settled before.
      pen += g.advance;
    }
    top -= line.height + format->lineSpacing;
  }
  if (callback) {
    // At this point v is just past the last vertex written. The closing call comes once per
    // layout, even when there are no lines.
    info.quad = v;
    info.placeholder = nullptr;
    callback(BFONTCALLBACK_END, &info);
  }
  return lineCount;
}

void bPrintFont(_TBVertexBuffer* buffer, const _TBFont* font, const unsigned short* text, int count,
                const _TBFontFormatting* format, int red, int green, int blue, int alpha, TBFontCallback callback,
                void* context) {
  if (!buffer || !buffer->data) return;
  // The layout writes _TBPrimVertex records, so a buffer with another vertex layout can't be used.
  if (buffer->type != BVERTTYPE_SINGLE) {
    bkPrintf("bPrintFont: *** ERROR : Vertex buffer is not of type BVERTTYPE_SINGLE ***\n");
    return;
  }
  waitForBuffer(buffer);
  // Laying out writes four vertices a character: never more than the buffer holds.
  count = fitToBuffer(buffer, count);
  _TBFontLineInfo lines[BFONT_MAXLINES];
  // A null font gives 0 lines here, so the loop below never reads through it.
  const int lineCount = bPrintFontVerts(static_cast<_TBPrimVertex*>(buffer->data), lines, BFONT_MAXLINES, font,
                                        text, count, format, red, green, blue, alpha, callback, context);
  const _TBTexture* last = nullptr;
  // Advances in the loop header, so that a glyph skipped with continue still moves past its four
  // vertices.
  int first = 0;
  for (int l = 0; l < lineCount; ++l)
    for (int k = 0; k < lines[l].count; ++k, first += 4) {
      const _TBFontGlyph& g = lines[l].glyphs[k];
      if (g.code == BFONTCODE_LINEBREAK && !isUnicode(font->type)) continue;
      // The texture is set only when it differs from the previous glyph's, which spares a call for
      // every character.
      if (g.texture != last && bRenderState.stageEnable[0]) bdSetTexture(0, g.texture);
      last = g.texture;
      if (first + 4 <= buffer->count) bdDrawPrimitiveVB(BDPRIMTYPE_TRIANGLESTRIP, buffer, first, 4);
    }
}

void bdPrintFont(const _TBFont* font, const unsigned short* text, int count, const _TBFontFormatting* format,
                 int red, int green, int blue, int alpha, TBFontCallback callback, void* context) {
  bPrintFont(vbText, font, text, count, format, red, green, blue, alpha, callback, context);
}

// Measures by laying the text out in vbText without drawing it, so vertices still wanted from an
// earlier call are lost. The callback runs here just as it does when drawing.
int bdFontFormattedRect(float* rect, const _TBFont* font, const unsigned short* text, int count,
                        const _TBFontFormatting* format, TBFontCallback callback, void* context) {
  if (count == 0 || !vbText || !vbText->data || vbText->type != BVERTTYPE_SINGLE) return 0;
  waitForBuffer(vbText);
  count = fitToBuffer(vbText, count);
  _TBFontLineInfo lines[BFONT_MAXLINES];
  auto* v = static_cast<_TBPrimVertex*>(vbText->data);
  const int lineCount =
      bPrintFontVerts(v, lines, BFONT_MAXLINES, font, text, count, format, 0, 0, 0, 0, callback, context);
  // Starts inside out so that the first vertex replaces all four values. The result is left,
  // bottom, right, top, and rect stays untouched when there were no vertices.
  float r[4] = {FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
  int seen = 0;
  for (int l = 0; l < lineCount; ++l)
    for (int k = 0; k < 4 * lines[l].count; ++k, ++v) {
      r[0] = std::fmin(r[0], v->x);
      r[1] = std::fmin(r[1], v->y);
      r[2] = std::fmax(r[2], v->x);
      r[3] = std::fmax(r[3], v->y);
      seen = 1;
    }
  if (seen && rect) std::memcpy(rect, r, sizeof r);
  return seen;
}

void bdFontExtent(const _TBFont* font, const unsigned short* text, int count, float* width, float* height,
                  TBFontCallback callback, void* context) {
  const _TBFontFormatting format = {0.0f, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0.0f};
  float rect[4];
  // Width and height keep their old values when nothing was laid out, so callers should set them
  // beforehand.
  if (!bdFontFormattedRect(rect, font, text, count, &format, callback, context)) return;
  if (width) *width = rect[2] - rect[0];
  if (height) *height = rect[3] - rect[1];
}

namespace {

// Lays out a single run: line breaks get no special treatment, and y is the top edge of the text.
// Returns the number of quads, which is below count when zero-width spaces were skipped.
int liteVerts(_TBPrimVertex* out, const _TBFont* font, bool unicode, const unsigned short* text, int count, float x,
              float y, int red, int green, int blue, int alpha, TBFontCallback callback, void* context) {
  if (!out || !font || !text || count <= 0) return 0;
  const float tw = textureWidth(font), th = textureHeight(font), h = font->glyphHeight;
  _TBFontCallbackInfo info{};
  info.vertices = out;
  // Nothing fills these records on this path; a callback has to work from the vertices and the
  // index.
  info.glyphs = static_cast<_TBFontGlyph*>(globalGlyphs);
  info.context = context;
  int quads = 0;
  _TBPrimVertex* v = out;
  for (int i = 0; i < count; ++i) {
    if (text[i] == BFONT_ZEROWIDTHSPACE) continue;
    const GlyphRect r = glyphOf(font, text[i], unicode);
    const float uL = r.x / tw, uR = uL + r.width / tw, vT = r.y / th, vB = vT + r.height / th;
    // Corners go round the rectangle, as a quad list needs, unlike the strip order in
    // bPrintFontVerts.
    setVertex(v[0], x, y - h, uL, vB, red, green, blue, alpha);
    setVertex(v[1], x, y, uL, vT, red, green, blue, alpha);
    setVertex(v[2], x + r.width, y, uR, vT, red, green, blue, alpha);
    setVertex(v[3], x + r.width, y - h, uR, vB, red, green, blue, alpha);
    if (callback) {
      info.quad = v;
      // This is the position in the text, so skipped characters count here although they have no
      // vertices.
      info.index = i;
      callback(BFONTCALLBACK_GLYPH, &info);
      ++info.calls;
    }
    x += r.width;
    v += 4;
    ++quads;
  }
  return quads;
}

}  // namespace

int bPrintFontLiteVerts(_TBPrimVertex* out, const _TBFont* font, const unsigned short* text, int count, float x,
                        float y, int red, int green, int blue, int alpha, TBFontCallback callback, void* context) {
  return liteVerts(out, font, false, text, count, x, y, red, green, blue, alpha, callback, context);
}

int bPrintFontLiteVertsW(_TBPrimVertex* out, const _TBFontUnicode* font, const unsigned short* text, int count,
                         float x, float y, int red, int green, int blue, int alpha, TBFontCallback callback,
                         void* context) {
  return liteVerts(out, font, true, text, count, x, y, red, green, blue, alpha, callback, context);
}

int bdPrintFontLiteVerts(_TBPrimVertex* out, const _TBFont* font, const unsigned short* text, int count, float x,
                         float y, int red, int green, int blue, int alpha, TBFontCallback callback, void* context) {
  // Tested here because the type is read before liteVerts makes its own check.
  if (!font) return 0;
  // A font with a glyph list has no 8-bit table to read, whatever its Unicode type.
  return liteVerts(out, font, isUnicode(font->type), text, count, x, y, red, green, blue, alpha, callback, context);
}

void bdPrintFontLite(const _TBFont* font, const unsigned short* text, int count, float x, float y, int red,
                     int green, int blue, int alpha, TBFontCallback callback, void* context) {
  if (!font || !vbText || !vbText->data || vbText->type != BVERTTYPE_SINGLE) return;
  waitForBuffer(vbText);
  // Four vertices a character: cut the text to the buffer before laying it out.
  count = fitToBuffer(vbText, count);
  const int quads = bdPrintFontLiteVerts(static_cast<_TBPrimVertex*>(vbText->data), font, text, count, x, y, red,
                                         green, blue, alpha, callback, context);
  if (bRenderState.stageEnable[0]) bdSetTexture(0, font->texture);
  // Draws by the quads actually written, since vertices beyond them may be left from earlier text.
  if (quads > 0) bdDrawPrimitiveVB(BDPRIMTYPE_QUADLIST_ORDERED, vbText, 0, 4 * quads);
}

int bdLoadROMFont() {
  if (bROMFont) return 1;
  const uint16_t encoding = OSGetFontEncode();
  const uint32_t size = encoding == OS_FONT_ENCODE_SJIS ? 0x120F00u : 0x20120u;
  void* buffer = bkMalloc(size, BHEAPTAG_MALLOC_DISPLAY);
  if (!buffer) {
    bkPrintf("bLoadROMFont: Unable to allocate memory to load ROM font data\n");
    return 0;
  }
  // On failure the buffer is freed and bROMFont stays null, so the next print tries again.
  if (!OSInitFont(static_cast<OSFontHeader*>(buffer), size)) {
    bkPrintf("bLoadROMFont: ROM font is only available in boot ROM ver 0.8 or later.");
    bkHeapFree(buffer);
    return 0;
  }
  bROMFont = buffer;
  bROMLastTexture = nullptr;
  return 1;
}

void bdFreeROMFont() {
  if (!bROMFont) return;
  bkHeapFree(bROMFont);
  bROMFont = nullptr;
  bROMLastTexture = nullptr;
}

// Positions and size are in sixteenths of a pixel, and y is the baseline with y downwards. The
// height scales with size over cell width: an ascent of 20 in a cell 24 wide at size 384 gives
// 320, or 20 pixels.
void bDrawROMFontChar(int x, int y, int z, int red, int green, int blue, int alpha, int sheetX, int sheetY,
                      int size) {
  if (!bROMFont) return;
  const auto* f = static_cast<const OSFontHeader*>(bROMFont);
  const int cw = f->cellWidth ? f->cellWidth : 1;
  const int x0 = x, x1 = x + size;
  const int y0 = y - f->ascent * size / cw, y1 = y + f->descent * size / cw;
  const int s0 = sheetX, s1 = sheetX + f->cellWidth, t0 = sheetY, t1 = sheetY + f->cellHeight;
  const uint8_t r = uint8_t(red), g = uint8_t(green), b = uint8_t(blue), a = uint8_t(alpha);
  // Position, colour and texture coordinate must follow in this order for each vertex, and GXBegin
  // has announced exactly four of them.
  auto corner = [&](int px, int py, int s, int t) {
    GXPosition3s16(int16_t(px), int16_t(py), int16_t(z));
    GXColor4u8(r, g, b, a);
    GXTexCoord2s16(int16_t(s), int16_t(t));
  };
  GXBegin(GX_QUADS, GX_VTXFMT7, 4);
  corner(x0, y0, s0, t0);
  corner(x1, y0, s1, t0);
  corner(x1, y1, s1, t1);
  corner(x0, y1, s0, t1);
  GXEnd();
}

// Takes x and y in pixels and works in sixteenths. The result is the width of the last line only,
// because a line feed sets the pen back to 0.
int bdPrintROMFont(unsigned short* text, int count, int x, int y, int red, int green, int blue, int alpha, int size,
                   int* height) {
  bCalcTotalMatrix();
  if (bRenderState.stageEnable[0]) bSetTexture(0, nullptr, bdMainColourChannel(), 0);
  if (!bdLoadROMFont()) return 0;
  const auto* f = static_cast<const OSFontHeader*>(bROMFont);
  const int cw = f->cellWidth ? f->cellWidth : 1;
  // The character size in sixteenths; size 0 means the font's own cell width, so a cell of 24
  // gives 384.
  const int s = 16 * (size ? size : cw);
  // Stage 0's texture map may have been loaded by anything since the last print.
  bROMLastTexture = nullptr;

  GXSetNumChans(1);
  GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
  GXSetNumTevStages(1);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  // The colour is texture times vertex colour, doubled and clamped, and alpha likewise; 128 is
  // therefore already full strength.
  GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO);
  GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
  GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
  GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
  float m[4][4] = {};
  // Scales texel positions to the 0 to 1 range: 256 on a sheet 512 wide becomes 0.5.
  m[0][0] = 1.0f / static_cast<float>(f->sheetWidth ? f->sheetWidth : 1);
  m[1][1] = 1.0f / static_cast<float>(f->sheetHeight ? f->sheetHeight : 1);
  m[2][2] = m[3][3] = 1.0f;
  bdSetTextureMatrix(0, m, nullptr);
  bEnableTextureGeneration(0, BTEXGEN_TEXCOORD, 0);
  GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
  bSetupVtxDesc(BVERTTYPE_FONT, 0);

  int pen = 0, penY = 16 * y;
  // Ends at count or at the first zero, whichever comes first; null text draws nothing but still
  // passes through the clean-up below.
  for (int i = 0; i < count && text && text[i]; ++i) {
    // Only the low byte is looked up, so codes above 255 print as another character.
    const unsigned char c = static_cast<unsigned char>(text[i] & 0xFF);
    if (c == 10) {
      pen = 0;
      penY += f->leading * s / cw;
      continue;
    }
    int32_t sx = 0, sy = 0, w = 0;
    const void* sheet = OSGetFontTexture(f, c, &sx, &sy, &w);
    // Characters on the same sheet share one texture load.
    if (sheet != bROMLastTexture) {
      GXTexObj obj;
      GXInitTexObj(&obj, sheet, f->sheetWidth, f->sheetHeight, static_cast<GXTexFmt>(f->sheetFormat), GX_CLAMP,
                   GX_CLAMP, GX_FALSE);
      GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0.0f, 0.0f, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
      GXLoadTexObj(&obj, GX_TEXMAP0);
      bROMLastTexture = sheet;
    }
    bDrawROMFontChar(16 * x + pen, penY, 0, red, green, blue, alpha, sx, sy, s);
    // Advances by the scaled character width less one pixel: width 12 at size 384 in a cell of 24
    // gives 192 - 16 = 176, or 11 pixels.
    pen += s * w / cw - 16;
  }
  bDisableTextureGeneration(0);
  // The glyphs programmed stage 0 behind the texture cache, which still says
  // "no texture": put the stage back to that, or the next untextured draw
  // would come out through the font sheet at double colour.
  bForceSetTexture(0, nullptr, bdMainColourChannel());
  if (bdActorHooks.updateColourChannelStatus) bdActorHooks.updateColourChannelStatus();
  if (bdActorHooks.setNumberOfActiveStages) bdActorHooks.setNumberOfActiveStages(bRenderState.stageAfterTextures, 0);
  // The height of one line, however many were printed, rounded up to whole pixels.
  if (height) *height = (f->leading * s / cw + 15) / 16;
  return (pen + 15) / 16;
}
