// The string overlay: table text or game text laid out once into glyph
// records (wrapped, aligned, with inline images and line breaks), then per
// frame turned into corners, waved, slanted and tinted by inline effects,
// and drawn as quads with an optional drop shadow. The circular and
// scrolling subclasses post-process the corners through the glyph callback.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlay.h"

class CFResource;
class CFStringTableResource;
struct _TBFont;
struct _TBPrimVertex;
struct _TBStringTableString;
struct _TBTexture;

/// One character position of the layout; commands and line feeds have none.
struct TFGlyphRecord {
  float x, y;  // top-left relative to the text origin, y downwards
  float width, height;
  float uLeft, uRight, vTop, vBottom;
  _TBTexture* texture;
  uint8_t glyphFlags;  // FGLYPH_*
  uint8_t line;
  float wordWidth;  // on a word's first glyph: the word's summed width
};
enum : uint8_t { FGLYPH_WHITESPACE = 1, FGLYPH_IMAGE = 2, FGLYPH_BREAKAFTER = 4 };

/// A laid-out glyph: corners 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
struct _TFGlyphPosColour {
  float x[4];
  float y[4];
  uint8_t colour[4];
};

class CFWorldNodeStringOverlay;
typedef void (*TFStringTextCallback)(CFWorldNodeStringOverlay* overlay, void* data, _TBStringTableString* entry,
                                     unsigned short* text);
typedef void (*TFStringGlyphCallback)(CFWorldNodeStringOverlay* overlay, void* data, _TFGlyphPosColour* glyphs,
                                      int count);
typedef void (*TFStringVertexCallback)(CFWorldNodeStringOverlay* overlay, void* data, _TBPrimVertex* first,
                                       int count);

enum : uint32_t {
  FSTRING_KEEPCAPACITY = 0x80000000u,
  FSTRING_WORDWRAP = 0x40000000u,
  FSTRING_LINEOFFSETS = 0x20000000u,
  FSTRING_LAYOUT = 0x10000000u,
  FSTRING_FETCH = 0x08000000u,
  FSTRING_DROPSHADOW = 0x04000000u,
};

constexpr int FSTRING_MAXGLYPHS = 512;
constexpr int FSTRING_MAXLINES = 32;
constexpr int FSTRING_MAXEFFECTS = 4;
constexpr int FSTRING_MAXCAPACITY = 32767;
constexpr unsigned short FSTRING_FIRSTLINK = 0xE000;
constexpr unsigned short FSTRING_LASTLINK = 0xE100;

/// The laid-out glyphs of the overlay being drawn.
extern _TFGlyphPosColour glyphPositions[FSTRING_MAXGLYPHS];

class CFWorldNodeStringOverlay : public CFWorldNodeOverlay {
 public:
  CFWorldNodeStringOverlay();
  ~CFWorldNodeStringOverlay() override;
  CFWorldNodeStringOverlay* AsStringOverlay() override { return this; }
  void ParseNode(CFMode_World* world) override;
  void GlobalPackageLoaded() override;
  void RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) override;
  void UnregisterResourceClients() override;
  void fReplicateNodeData(CFWorldNode* copy) override;
  /// {font client, string-table client}: each shared when shareable, else replicated for this overlay.
  void InitialiseFromStructure(void* init) override;
  void Render() override;
  /// One block of capacity glyph records and capacity + 1 text units; none for capacity 0.
  virtual void AllocateGlyphData();

  /// The overlay's own text (null empties it); the string id is dropped.
  void SetString(const unsigned short* text);
  /// A table entry by name CRC and variant; id 0 empties the text.
  void SetString(unsigned int id, unsigned short index);
  void SetString(CFStringTableResource* table, unsigned int id, unsigned short index);

  /// Refresh steps: stamps, fetch, text callback; the text to draw, or null when nothing is drawn.
  const unsigned short* RefreshText();
  /// Lays the text out into the glyph records with the loaded font.
  void LayoutText(const _TBFont* font);
  /// Corners and colours of the laid-out glyphs into glyphPositions; the count.
  int ComputeGlyphs();

  /// The loaded font, or null.
  const _TBFont* LoadedFont() const;

  unsigned short* textBuffer = nullptr;
  void* glyphData = nullptr;
  CFResource* font = nullptr;
  uint32_t fontName = 0;
  CFStringTableResource* stringTable = nullptr;
  _TBStringTableString* stringEntry = nullptr;
  uint32_t stringTableName = 0;
  uint8_t shadowColour[4] = {};
  uint32_t stringId = 0;
  uint16_t stringIndex = 0;
  uint8_t fontDeploy = 0, stringTableDeploy = 0;
  TFStringGlyphCallback glyphCallback = nullptr;
  TFStringVertexCallback vertexCallback = nullptr;
  void* glyphCallbackData = nullptr;
  void* vertexCallbackData = nullptr;
  TFStringTextCallback textCallback = nullptr;
  void* textCallbackData = nullptr;
  int32_t horizontalAlign = 0;  // 0 left, 1 centre, 2 right
  int32_t verticalAlign = 0;    // 0 top, 1 centre, 2 bottom
  float lineSpacing = 0.0f;
  float characterSpacing = 0.0f;
  int16_t capacity = 0;
  int16_t blendMode = 0;
  uint32_t stringFlags = FSTRING_LAYOUT | FSTRING_FETCH;
  float textOriginX = 0.0f, textOriginY = 0.0f;
  float shadowOffset = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float textWidth = 0.0f, textHeight = 0.0f;
  uint32_t stringTableStamp, fontStamp;

 protected:
  TFGlyphRecord* records() const { return static_cast<TFGlyphRecord*>(glyphData); }
  /// The glyph count of the last layout (records used).
  int recordCount = 0;
  /// The link a character of U+E000 to U+E100 names in the fetched entry's table, or null.
  const struct _TBStringTableLink* link(unsigned short c) const;

 private:
  void freeBlock();
  void draw(int count);
  float lineOffsets[FSTRING_MAXLINES] = {};
};

/// Bends the text round a circle: the text's width spans the class's arc, turning at its speed.
class CFWorldNodeCircularStringOverlay : public CFWorldNodeStringOverlay {
 public:
  virtual void PostProcessGlyphs(_TFGlyphPosColour* glyphs, int count);
};

/// Scrolls the text through the rectangle, fading it over the class's edge width.
class CFWorldNodeScrollingStringOverlay : public CFWorldNodeStringOverlay {
 public:
  virtual void PostProcessGlyphs(_TFGlyphPosColour* glyphs, int count);
};

/// The "stringoverlay" factory and the two subclasses' (their glyph callbacks installed).
CFWorldNode* NodeFactory_CFWorldNodeStringOverlay();
CFWorldNode* NodeFactory_CFWorldNodeCircularStringOverlay();
CFWorldNode* NodeFactory_CFWorldNodeScrollingStringOverlay();
