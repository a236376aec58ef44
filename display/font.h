// Fonts ("FONT", resource type 3): a glyph table by character code (8-bit
// fonts) or a code-sorted glyph list (Unicode fonts) over an embedded texture,
// decoded into one native record. UTF-16 text is laid out into glyph quads on
// one line ("lite") or inside a formatting box with breaks, word wrap,
// alignment and justification, and drawn through the text vertex buffer. The
// console's ROM font prints through the host's font sheets.
#pragma once
#include <cstdint>

#include "display/font_format.h"
#include "display/primitive.h"
#include "kernel/resource.h"

struct _TBTexture;
struct _TBPackageIndex;

enum { BFONTALIGN_CENTRE = 2, BFONTALIGN_RIGHT = 3, BFONTALIGN_BOTTOM = 4, BFONTALIGN_JUSTIFY = 5 };

// Stored codes of the 8-bit table (character minus 27).
enum { BFONTCODE_SPACE = 0, BFONTCODE_LINEBREAK = -2, BFONTCODE_PLACEHOLDER = -3 };
constexpr unsigned short BFONT_ZEROWIDTHSPACE = 0x200B;
constexpr int BFONT_MAXLINES = 64;

struct _TBFontGlyph8 {
  int16_t x, y, width, height;  // texels; width 0: no glyph
};
struct _TBFontGlyphW {
  uint16_t code;
  int16_t x, y;
  uint8_t width, height;
};

/// The decoded font; the tables follow the record in the same block.
struct _TBFont {
  _TBResourceInfo info;  // info.package: the package's first word
  int32_t type;
  float glyphHeight;
  _TBTexture* texture;
  int32_t glyphCount;     // entries of the 8-bit table (codes 27 on), or of the Unicode list
  _TBFontGlyph8* table;   // 8-bit fonts
  _TBFontGlyphW* glyphs;  // Unicode fonts, ascending codes
};
typedef _TBFont _TBFontUnicode;

struct _TBFontFormatting {
  float x, y, width, height;  // box: left, top (y upwards), size
  int32_t horizontalAlign;    // BFONTALIGN_CENTRE, _RIGHT, _JUSTIFY, else left
  int32_t verticalAlign;      // BFONTALIGN_CENTRE, _BOTTOM, else top
  int32_t wrap;               // not 0: wrap at the box width
  float lineSpacing;          // extra space between lines
};

/// One laid-out glyph of globalGlyphs (56 bytes, the size the display allocates them at).
struct _TBFontGlyph {
  _TBTexture* texture;
  float advance;  // texels
  float height;
  float u[4], v[4];  // top-left, bottom-left, bottom-right, top-right
  int32_t code;      // stored code (8-bit: character - 27)
  int32_t reserved;
};
static_assert(sizeof(_TBFontGlyph) <= 56, "globalGlyphs is allocated at 56 bytes a glyph");

struct _TBFontLineInfo {
  _TBFontGlyph* glyphs;
  int32_t count;
  float width, height;
};

enum EBFontCallbackReason { BFONTCALLBACK_GLYPH = 0, BFONTCALLBACK_PLACEHOLDER = 3, BFONTCALLBACK_END = 4 };

struct _TBFontCallbackInfo {
  _TBPrimVertex* vertices;  // start of the output
  _TBPrimVertex* quad;      // the current glyph's four vertices
  _TBFontGlyph* glyphs;
  _TBFontGlyph* placeholder;
  int32_t reserved;
  int32_t line;
  int32_t index;  // in its line (lite printing: in the string)
  int32_t calls;  // callbacks so far
  void* context;
};
typedef int (*TBFontCallback)(EBFontCallbackReason reason, _TBFontCallbackInfo* info);

/// The "FONT" loader: decodes and checks the entry; null (with a log line) when it is bad.
_TBFont* bLoadFontByCRC(_TBPackageIndex* package, unsigned int crc);
/// Unbinds the font's texture from the stages and frees the decoded font (from an in-memory image too).
void bDeleteFont(_TBFont* font);
/// The glyph of code in a Unicode font, or null.
const _TBFontGlyphW* bFindGlyphW(const _TBFontUnicode* font, unsigned short code);
/// The texel rectangle (x, y, width, height) of a character, else of code 27; 0 when the font has neither.
int bFontGlyphRect(const _TBFont* font, unsigned short code, float* rect);

/// Lays text out in the box into out (4 vertices a glyph); the number of lines (at most maxLines).
int bPrintFontVerts(_TBPrimVertex* out, _TBFontLineInfo* lines, int maxLines, const _TBFont* font,
                    const unsigned short* text, int count, const _TBFontFormatting* format, int red, int green,
                    int blue, int alpha, TBFontCallback callback, void* context);
/// Lays text out into buffer and draws the glyphs that fit in it.
void bPrintFont(_TBVertexBuffer* buffer, const _TBFont* font, const unsigned short* text, int count,
                const _TBFontFormatting* format, int red, int green, int blue, int alpha, TBFontCallback callback,
                void* context);
/// bPrintFont into vbText.
void bdPrintFont(const _TBFont* font, const unsigned short* text, int count, const _TBFontFormatting* format,
                 int red, int green, int blue, int alpha, TBFontCallback callback, void* context);
/// Bounding rectangle (min x, min y, max x, max y) of the laid-out text; 1 when filled.
int bdFontFormattedRect(float* rect, const _TBFont* font, const unsigned short* text, int count,
                        const _TBFontFormatting* format, TBFontCallback callback, void* context);
/// Width and height of text on one line; the outputs not null are written only when there is text.
void bdFontExtent(const _TBFont* font, const unsigned short* text, int count, float* width, float* height,
                  TBFontCallback callback, void* context);
/// One line at (x, y) as quads into out with an 8-bit font's table; the number of quads.
int bPrintFontLiteVerts(_TBPrimVertex* out, const _TBFont* font, const unsigned short* text, int count, float x,
                        float y, int red, int green, int blue, int alpha, TBFontCallback callback, void* context);
/// As bPrintFontLiteVerts with a Unicode font's list.
int bPrintFontLiteVertsW(_TBPrimVertex* out, const _TBFontUnicode* font, const unsigned short* text, int count,
                         float x, float y, int red, int green, int blue, int alpha, TBFontCallback callback,
                         void* context);
/// The lite layout of the font's type.
int bdPrintFontLiteVerts(_TBPrimVertex* out, const _TBFont* font, const unsigned short* text, int count, float x,
                         float y, int red, int green, int blue, int alpha, TBFontCallback callback, void* context);
/// Lite printing through vbText: draws the quads written.
void bdPrintFontLite(const _TBFont* font, const unsigned short* text, int count, float x, float y, int red,
                     int green, int blue, int alpha, TBFontCallback callback, void* context);

extern void* bROMFont;
extern const void* bROMLastTexture;

/// Loads the ROM font when it is not loaded; 1 loaded, 0 on failure.
int bdLoadROMFont();
void bdFreeROMFont();
/// Prints with the ROM font at (x, y) display pixels (y downwards, sprite projection); size 0: the cell width.
/// Returns the width in pixels; the line height goes to height when given.
int bdPrintROMFont(unsigned short* text, int count, int x, int y, int red, int green, int blue, int alpha, int size,
                   int* height);
/// One ROM-font cell at (x, y) in 1/16 pixels, cell size s (1/16 pixels), from the sheet at (sheetX, sheetY).
void bDrawROMFontChar(int x, int y, int z, int red, int green, int blue, int alpha, int sheetX, int sheetY, int size);
