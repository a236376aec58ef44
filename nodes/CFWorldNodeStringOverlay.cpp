/*
 * Draws a string as textured quads, working from a private copy of the text held in the same block
 * as its glyph records. A frame runs in a fixed order: refresh the text, lay it out if a flag or a
 * size change asks for it, compute corners and colours, let the glyph callback move them, then
 * batch the quads by texture. Setters and resource changes mostly just raise bits in stringFlags,
 * and the next draw does the work. The layout and corner passes both walk the text and must agree
 * on which characters own a record. The corner array and the last bound texture are shared between
 * overlays, so corners are valid just within one draw.
 */
#include "nodes/CFWorldNodeStringOverlay.h"

#include <cmath>
#include <cstring>

#include "display/font.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFResourceClient.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/stringtable.h"
#include "nodes/CECStringOverlayClasses.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/effect_drawing.h"
#include "nodes/fOverlayClients.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

// Scratch space that ComputeGlyphs refills for each overlay drawn. LayoutText caps the record
// count at FSTRING_MAXGLYPHS, which is what keeps writes here in range.
_TFGlyphPosColour glyphPositions[FSTRING_MAXGLYPHS];

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr unsigned short kLineFeed = 0x000A;
constexpr unsigned short kSpace = 0x0020;
// A glyph the font lacks along with code 27: it takes its advance and draws nothing.
constexpr uint8_t kNoGlyph = 0x08;
// The text a callback may write into the locked cache, in UTF-16 units.
constexpr int kCacheUnits = 16 * 1024 / 2;

// CHAR_RECORD is the one kind that owns a glyph record. The passes find a character's record by
// counting these, so a change in classification has to reach LayoutText and ComputeGlyphs alike.
enum ECharKind { CHAR_NONE, CHAR_BREAK, CHAR_WORD, CHAR_RECORD, CHAR_PUSH, CHAR_POP };

// Clamps rather than wraps: a tint can take 200 to 200 * 255 / 128 = 398, which becomes 255.
uint8_t byteOf(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Tests the bound before reading, so text[bound] is not touched when no terminator turns up.
int lengthOf(const unsigned short* text, int bound) {
  int n = 0;
  while (n < bound && text[n]) ++n;
  return n;
}

// Link parameters p0-p3: the link's bytes 4-7, as the file holds them.
uint8_t param(const _TBStringTableLink* l, int k) { return static_cast<uint8_t>(l->crc >> (24 - 8 * k)); }

// Falls back to 1 for a null or empty texture so that callers can divide by the result.
float texelWidth(const _TBTexture* t) { return t && t->width > 0 ? float(t->width) : 1.0f; }
float texelHeight(const _TBTexture* t) { return t && t->height > 0 ? float(t->height) : 1.0f; }

void setVertex(_TBPrimVertex& v, float x, float y, const uint8_t* rgb, uint8_t a, float u, float t) {
  v = {x, y, 0.0f, 0.0f, 0.0f, 1.0f, rgb[0], rgb[1], rgb[2], a, u, t};
}

// Glyph corners are stored row by row, but a quad's vertices go round its edge, hence corner 3
// before corner 2. The texture coordinates follow the same order.
void quad(_TBPrimVertex* out, const _TFGlyphPosColour& g, float dx, float dy, const uint8_t* rgb, uint8_t a,
          const TFGlyphRecord& r) {
  setVertex(out[0], g.x[0] + dx, g.y[0] + dy, rgb, a, r.uLeft, r.vTop);
  setVertex(out[1], g.x[1] + dx, g.y[1] + dy, rgb, a, r.uRight, r.vTop);
  setVertex(out[2], g.x[3] + dx, g.y[3] + dy, rgb, a, r.uRight, r.vBottom);
  setVertex(out[3], g.x[2] + dx, g.y[2] + dy, rgb, a, r.uLeft, r.vBottom);
}

float modeTime60ths(CFWorldNode* node) {
  CFMode_World* world = node->World();
  return world ? world->timeInMode : 0.0f;
}

// The downcast is unchecked, so this callback may be installed just on nodes of the circular
// class, as its factory does.
void circularCallback(CFWorldNodeStringOverlay* o, void*, _TFGlyphPosColour* g, int n) {
  static_cast<CFWorldNodeCircularStringOverlay*>(o)->PostProcessGlyphs(g, n);
}
void scrollingCallback(CFWorldNodeStringOverlay* o, void*, _TFGlyphPosColour* g, int n) {
  static_cast<CFWorldNodeScrollingStringOverlay*>(o)->PostProcessGlyphs(g, n);
}

// d brought into 0..period; a period of 0 or less leaves the axis where it is (false).
bool wrapInto(float* d, float period) {
  // Written as a negated comparison so that a NaN period is refused too.
  if (!(period > 0.0f) || !std::isfinite(*d)) return false;
  *d = std::fmod(*d, period);
  // fmod keeps the sign of its first argument: -130 with period 100 gives -30, and this step makes
  // it 70.
  if (*d < 0.0f) *d += period;
  return true;
}

// Scales alpha by a share of 0 to 1: 200 at 0.25 gives 50. A NaN share fails the first test and
// hides the glyph.
uint8_t faded(uint8_t alpha, float share) {
  if (!(share > 0.0f)) return 0;
  return share >= 1.0f ? alpha : static_cast<uint8_t>(float(alpha) * share);
}
}  // namespace

// Both stamps take a new number from the common counter. RefreshText compares them with the
// resources' own values and refetches on a difference.
CFWorldNodeStringOverlay::CFWorldNodeStringOverlay() : CFWorldNodeOverlay(2) {
  stringTableStamp = TFValidationHandle::lastHandle++;
  fontStamp = TFValidationHandle::lastHandle++;
}

CFWorldNodeStringOverlay::~CFWorldNodeStringOverlay() { freeBlock(); }

// textBuffer points into the glyphData block, so one free covers both and the two pointers must be
// cleared together. The capacity survives, which lets a caller allocate again at the same size.
void CFWorldNodeStringOverlay::freeBlock() {
  bkHeapFree(glyphData);
  glyphData = nullptr;
  textBuffer = nullptr;
  recordCount = 0;
}

// Records come first and the text follows: capacity 10 gives 10 records, then 11 units with the
// terminator. The old text is lost and the records start uninitialised, so a layout must fill them
// before use. On failure both pointers stay null, which the users of the block test for.
void CFWorldNodeStringOverlay::AllocateGlyphData() {
  freeBlock();
  if (capacity <= 0) return;
  const size_t bytes = sizeof(TFGlyphRecord) * size_t(capacity) + sizeof(unsigned short) * (size_t(capacity) + 1);
  glyphData = bkMalloc(unsigned(bytes), kObjectTag);
  if (!glyphData) return;
  textBuffer = reinterpret_cast<unsigned short*>(records() + capacity);
  textBuffer[0] = 0;
}

// Each read consumes the next value of the node's text, so the order of these statements is the
// file's field order and must not change.
void CFWorldNodeStringOverlay::ParseNode(CFMode_World* world) {
  CFWorldNodeOverlay::ParseNode(world);
  CFWorldFileParser* p = world;
  for (uint8_t& c : colour) c = p->fGetNextIntOf<uint8_t>();
  blendMode = p->fGetNextIntOf<int16_t>();
  horizontalAlign = p->fGetNextInt();
  verticalAlign = p->fGetNextInt();
  // The three flags are read in separate statements because the operands of a single | expression
  // have no guaranteed evaluation order.
  const uint32_t wrap = (p->fGetNextInt() & 1) ? FSTRING_WORDWRAP : 0u;
  const uint32_t keep = (p->fGetNextInt() & 1) ? FSTRING_KEEPCAPACITY : 0u;
  const uint32_t shadow = (p->fGetNextInt() & 1) ? FSTRING_DROPSHADOW : 0u;
  stringFlags = (stringFlags & ~(FSTRING_WORDWRAP | FSTRING_KEEPCAPACITY | FSTRING_DROPSHADOW)) | wrap | keep | shadow;
  lineSpacing = p->fGetNextFloat();
  // Read even when the keep flag is off, so that the following fields stay in step. The range
  // check keeps the value inside int16_t.
  int32_t parsedCapacity = p->fGetNextInt();
  if (parsedCapacity < 0 || parsedCapacity > FSTRING_MAXCAPACITY) {
    bkPrintf("CFWorldNodeStringOverlay::ParseNode: WARNING - capacity %d outside 0-%d, cut\n", parsedCapacity,
             FSTRING_MAXCAPACITY);
    parsedCapacity = parsedCapacity < 0 ? 0 : FSTRING_MAXCAPACITY;
  }
  // Without the keep flag the capacity starts at 0, which means the first text decides it.
  capacity = keep ? static_cast<int16_t>(parsedCapacity) : 0;
  shadowOffset = p->fGetNextFloat();
  scaleX = p->fGetNextFloat();
  scaleY = p->fGetNextFloat();
  characterSpacing = p->fGetNextFloat();
  fontName = fTokenCrc(p, "CFWorldNodeStringOverlay", "font", true);
  fontDeploy = p->fGetNextIntOf<uint8_t>();
  stringTableName = fTokenCrc(p, "CFWorldNodeStringOverlay", "string table", true);
  stringTableDeploy = p->fGetNextIntOf<uint8_t>();
  stringId = fTokenCrc(p, "CFWorldNodeStringOverlay", "string id", false);
  if (capacity) AllocateGlyphData();
  // The factor is 1/128, so a colour byte of 128 becomes a property value of 1.0.
  for (int i = 0; i < 4; ++i) fePropertyInit(&properties[FOVERLAY_RED + i], colour[i] * 0.0078125f, FPROPERTY_COMPOSE);
  for (uint8_t& c : shadowColour) c = p->fGetNextIntOf<uint8_t>();
}

void CFWorldNodeStringOverlay::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                       unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  // A client already held, for example from InitialiseFromStructure, is kept; registering over it
  // would lose the pointer that has to be released.
  if (!font && fontName)
    font = static_cast<CFResource*>(fShareOrRegisterClient(
        world, packageA, packageB, fontName, FRESCLIENT_FONT, static_cast<EFDeployLocation>(fontDeploy),
        [](uint32_t name) -> CFResourceClient* { return bkNew(kObjectTag) CFResource(0, name, FRESCLIENT_FONT); }));
  if (!stringTable && stringTableName)
    stringTable = static_cast<CFStringTableResource*>(fShareOrRegisterClient(
        world, packageA, packageB, stringTableName, FRESCLIENT_STRINGTABLE,
        static_cast<EFDeployLocation>(stringTableDeploy),
        [](uint32_t name) -> CFResourceClient* { return bkNew(kObjectTag) CFStringTableResource(0, name); }));
}

void CFWorldNodeStringOverlay::UnregisterResourceClients() {
  if (font) font->Release();
  if (stringTable) stringTable->Release();
  font = nullptr;
  stringTable = nullptr;
  // The entry belongs to the table just released, so the pointer must go with it. The copied text
  // stays in textBuffer, but without a font nothing is drawn.
  stringEntry = nullptr;
  CFWorldNode::UnregisterResourceClients();
}

void CFWorldNodeStringOverlay::InitialiseFromStructure(void* init) {
  if (!init) return;
  CFResourceClient** clients = static_cast<CFResourceClient**>(init);
  // The new client is obtained before the old one is released, in case both are the same object. A
  // null result leaves the current client in place.
  auto take = [&](CFResourceClient* c) { return fShareOrReplicateClient(c, World()); };
  if (CFResourceClient* f = take(clients[0])) {
    if (font) font->Release();
    font = static_cast<CFResource*>(f);
  }
  if (CFResourceClient* t = take(clients[1])) {
    if (stringTable) stringTable->Release();
    stringTable = static_cast<CFStringTableResource*>(t);
  }
  stringFlags |= FSTRING_LAYOUT | FSTRING_FETCH;
}

// Sizes the block before the first draw without copying the text; that is left to RefreshText.
// With capacity 0 and a 12-unit entry it allocates for 12 here. With capacity 20 and a 35-unit
// entry it frees the block and records 35, and the pending fetch allocates.
void CFWorldNodeStringOverlay::GlobalPackageLoaded() {
  if (!stringId || !stringTable || !stringTable->IsLoaded()) return;
  stringEntry = stringTable->FindStringTableEntryByCRC(stringId, stringIndex);
  if (!stringEntry || !stringEntry->text) return;
  const int length = lengthOf(stringEntry->text, FSTRING_MAXCAPACITY);
  if (capacity == 0) capacity = static_cast<int16_t>(length);
  if (length > capacity) {
    capacity = static_cast<int16_t>(length);
    freeBlock();
    stringFlags |= FSTRING_LAYOUT;
  } else if (!glyphData) {
    AllocateGlyphData();
  }
}

// Reuses the block when the text fits. With capacity 10 and 25 units the block is replaced by one
// for 25; the capacity does not shrink for shorter text. Null leaves just a terminator, which
// RefreshText reports as nothing to draw.
void CFWorldNodeStringOverlay::SetString(const unsigned short* text) {
  const int length = text ? lengthOf(text, FSTRING_MAXCAPACITY) : 0;
  if (length > capacity) {
    freeBlock();
    capacity = 0;
  }
  if (!glyphData && (length || capacity)) {
    if (capacity == 0) capacity = static_cast<int16_t>(length);
    AllocateGlyphData();
  }
  if (textBuffer) {
    if (length) std::memcpy(textBuffer, text, sizeof(unsigned short) * size_t(length));
    textBuffer[length] = 0;
  }
  // Dropping the id and the fetch bit stops RefreshText from copying a table entry over this text.
  stringId = 0;
  stringFlags = (stringFlags & ~FSTRING_FETCH) | FSTRING_LAYOUT;
}

void CFWorldNodeStringOverlay::SetString(unsigned int id, unsigned short index) {
  if (id == 0) {
    SetString(static_cast<const unsigned short*>(nullptr));
    return;
  }
  // Setting the same string again each frame costs no new fetch or layout.
  if (id == stringId && index == stringIndex) return;
  stringId = id;
  stringIndex = index;
  stringFlags |= FSTRING_LAYOUT | FSTRING_FETCH;
}

void CFWorldNodeStringOverlay::SetString(CFStringTableResource* table, unsigned int id, unsigned short index) {
  if (table != stringTable) {
    if (stringTable) stringTable->Release();
    stringTable = table;
    if (table) table->AddRef();
    stringEntry = nullptr;
    // Raised here because the id overload returns early when the id and index are unchanged,
    // though the text now comes from another table.
    stringFlags |= FSTRING_LAYOUT | FSTRING_FETCH;
  }
  SetString(id, index);
}

void CFWorldNodeStringOverlay::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNodeOverlay::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeStringOverlay*>(copyNode);
  copy->fontName = fontName;
  copy->fontDeploy = fontDeploy;
  copy->stringTableName = stringTableName;
  copy->stringTableDeploy = stringTableDeploy;
  copy->stringId = stringId;
  copy->stringIndex = stringIndex;
  copy->textCallback = textCallback;
  copy->textCallbackData = textCallbackData;
  copy->blendMode = blendMode;
  copy->horizontalAlign = horizontalAlign;
  copy->verticalAlign = verticalAlign;
  copy->stringFlags = stringFlags | FSTRING_LAYOUT | FSTRING_FETCH;
  copy->lineSpacing = lineSpacing;
  copy->characterSpacing = characterSpacing;
  copy->capacity = capacity;
  copy->textOriginX = textOriginX;
  copy->textOriginY = textOriginY;
  copy->shadowOffset = shadowOffset;
  std::memcpy(copy->shadowColour, shadowColour, sizeof shadowColour);
  copy->scaleX = scaleX;
  copy->scaleY = scaleY;
  copy->stringTableStamp = TFValidationHandle::lastHandle++;
  copy->fontStamp = TFValidationHandle::lastHandle++;
  // The copied capacity survives the free, so SetString below allocates at the source's size when
  // the text fits it.
  copy->freeBlock();
  const unsigned short* text = textBuffer && textBuffer[0] ? textBuffer : nullptr;
  if (stringId && stringTable) {
    _TBStringTableString* e = stringTable->FindStringTableEntryByCRC(stringId, stringIndex);
    text = e ? e->text : nullptr;
  }
  if (stringId || text) copy->SetString(text);
}

const _TBFont* CFWorldNodeStringOverlay::LoadedFont() const {
  return font && font->IsLoaded() && font->resource ? reinterpret_cast<const _TBFont*>(font->resource) : nullptr;
}

// U+E000 is link 0, so U+E005 is link 5, bounded by the table's own count. Without a fetched entry
// the result is null, and kindOf then skips the character.
const _TBStringTableLink* CFWorldNodeStringOverlay::link(unsigned short c) const {
  if (c < FSTRING_FIRSTLINK || c > FSTRING_LASTLINK) return nullptr;
  if (!stringEntry || !stringTable || !stringTable->table) return nullptr;
  const _TBStringTable* t = stringTable->table;
  const int n = c - FSTRING_FIRSTLINK;
  return t->links && n < t->linkCount ? &t->links[n] : nullptr;
}

namespace {
// What a character of the text is to the layout and the corner pass.
ECharKind kindOf(unsigned short c, const _TBStringTableLink* l) {
  if (c >= FSTRING_FIRSTLINK && c <= FSTRING_LASTLINK) {
    if (!l) return CHAR_NONE;
    // The kinds, as the two passes treat them: 1 is an inline image, 2 a wave, 3 a slant, 4 a
    // tint, 5 ends the innermost effect and 6 breaks the line.
    switch (l->kind) {
      case 1: return CHAR_RECORD;
      case 2: case 3: case 4: return CHAR_PUSH;
      case 5: return CHAR_POP;
      case 6: return CHAR_BREAK;
      default: return CHAR_NONE;
    }
  }
  return c == kLineFeed ? CHAR_BREAK : CHAR_RECORD;
}
}  // namespace

const unsigned short* CFWorldNodeStringOverlay::RefreshText() {
  if (!LoadedFont()) return nullptr;
  // A changed stamp means the table's contents were replaced, so both the entry pointer and the
  // copied text are stale.
  if (stringId && stringTable && stringTable->validation.value != stringTableStamp) {
    stringTableStamp = stringTable->validation.value;
    stringFlags |= FSTRING_LAYOUT | FSTRING_FETCH;
  }
  if (font->validation.value != fontStamp) {
    fontStamp = font->validation.value;
    stringFlags |= FSTRING_LAYOUT | FSTRING_FETCH;
  }
  if ((stringFlags & FSTRING_FETCH) && stringId) {
    _TBStringTableString* e = stringTable && stringTable->IsLoaded()
                                  ? stringTable->FindStringTableEntryByCRC(stringId, stringIndex)
                                  : nullptr;
    // The fetch bit is still set on this path, so the lookup is tried again at the next draw until
    // the table and entry are there.
    if (!e || !e->text) return nullptr;
    stringEntry = e;
    const int length = lengthOf(e->text, FSTRING_MAXCAPACITY);
    if (capacity == 0) capacity = static_cast<int16_t>(length);
    if (length > capacity) {
      capacity = static_cast<int16_t>(length);
      freeBlock();
    }
    if (!glyphData) AllocateGlyphData();
    // A failed allocation also leaves the fetch bit set and is retried at the next draw.
    if (!textBuffer) return nullptr;
    std::memcpy(textBuffer, e->text, sizeof(unsigned short) * size_t(length));
    textBuffer[length] = 0;
    stringFlags = (stringFlags & ~FSTRING_FETCH) | FSTRING_LAYOUT;
  }
  if (textCallback) {
    // The callback edits the text in place and must stay within capacity units; the unit at index
    // capacity is reserved for the terminator.
    if (textBuffer) {
      textCallback(this, textCallbackData, stringEntry, textBuffer);
      textBuffer[capacity] = 0;
    } else if (auto* scratch = static_cast<unsigned short*>(bLockedCache)) {
      // With no block yet, the callback writes into the locked cache and the result decides the
      // capacity. Starting empty means that a callback which writes nothing gives no text, and the
      // forced last zero ends the length count.
      scratch[0] = 0;
      textCallback(this, textCallbackData, stringEntry, scratch);
      scratch[kCacheUnits - 1] = 0;
      const int length = lengthOf(scratch, FSTRING_MAXCAPACITY);
      capacity = static_cast<int16_t>(length);
      AllocateGlyphData();
      if (textBuffer) {
        std::memcpy(textBuffer, scratch, sizeof(unsigned short) * size_t(length));
        textBuffer[length] = 0;
      }
    }
    // The callback may have changed the text, so an overlay with one is laid out again at each
    // draw.
    stringFlags |= FSTRING_LAYOUT;
  }
  if (stringTable && !stringTable->IsLoaded()) stringEntry = nullptr;
  return textBuffer && textBuffer[0] ? textBuffer : nullptr;
}

// The first pass puts the records on one endless line and sums the word widths. With word wrap, a
// second pass shifts them into lines by the offsets s and y. Without it the text stays on one
// line, and a break character merely starts a new word.
void CFWorldNodeStringOverlay::LayoutText(const _TBFont* f) {
  const float W = texelWidth(f->texture), H = texelHeight(f->texture), L = f->glyphHeight;
  const float w = width, h = height;
  // The origin is the rectangle's top-left with y upwards: anchors of 0.5 on a 200 by 100 box give
  // (-100, 50).
  textOriginX = -anchorX * w;
  textOriginY = anchorY * h;
  TFGlyphRecord* rec = records();
  // Bounded by the block and by glyphPositions; text beyond the limit is not drawn.
  const int limit = capacity < FSTRING_MAXGLYPHS ? capacity : FSTRING_MAXGLYPHS;
  int n = 0;
  float pen = 0.0f, m = 0.0f;
  bool newWord = false;
  int wordStart = 0;
  for (const unsigned short* c = textBuffer; rec && *c && n < limit; ++c) {
    const _TBStringTableLink* l = link(*c);
    const ECharKind kind = kindOf(*c, l);
    if (kind == CHAR_BREAK) newWord = true;
    if (kind != CHAR_RECORD) continue;
    TFGlyphRecord& r = rec[n];
    // Clears what an earlier layout left, which matters because the wrap pass adds to y.
    r = TFGlyphRecord{};
    r.x = pen;
    r.height = L * scaleY;
    if (l) {
      auto* image = reinterpret_cast<_TBTexture*>(l->texture);
      // An image takes the text's height and keeps its proportions: 64 by 32 texels at height 20
      // is 40 wide. A link without a texture takes a square.
      r.width = image ? texelWidth(image) * r.height / texelHeight(image) : r.height;
      r.uLeft = 0.0f, r.uRight = 1.0f, r.vTop = 0.0f, r.vBottom = 1.0f;
      r.texture = image;
      r.glyphFlags = FGLYPH_IMAGE;
    } else {
      float g[4];
      r.texture = f->texture;
      if (bFontGlyphRect(f, *c, g)) {
        r.width = g[2] * scaleX;
        // Both edges move by half a texel, so the width is unchanged: x 10 and width 8 on a
        // 256-texel texture run from 10.5/256 to 18.5/256.
        r.uLeft = (g[0] + 0.5f) / W, r.uRight = (g[0] + g[2] + 0.5f) / W;
        r.vTop = (g[1] + 0.5f) / H, r.vBottom = (g[1] + g[3] + 0.5f) / H;
      } else {
        r.width = scaleX;
        r.glyphFlags = kNoGlyph;
      }
      if (*c == kSpace) r.glyphFlags = FGLYPH_WHITESPACE | FGLYPH_BREAKAFTER;
      if (*c == BFONT_ZEROWIDTHSPACE) r.glyphFlags = FGLYPH_BREAKAFTER, r.width = 0.0f;
    }
    // The first word's sum omits an ordinary first glyph. That has no effect, since newLine
    // refuses to break before record 0.
    if (n == 0) {
      r.wordWidth = (r.glyphFlags & FGLYPH_IMAGE) ? r.width : 0.0f;
    } else if (newWord || (rec[n - 1].glyphFlags & FGLYPH_BREAKAFTER)) {
      // In "to be" the space allows a break after it, so b starts a word and its wordWidth becomes
      // the widths of b and e. A trailing space counts towards the word before it, while character
      // spacing is left out.
      wordStart = n;
      r.wordWidth = r.width;
      newWord = false;
    } else {
      rec[wordStart].wordWidth += r.width;
    }
    m = std::fmax(m, r.height);
    pen += r.width + characterSpacing;
    ++n;
  }
  recordCount = n;
  if (stringFlags & FSTRING_WORDWRAP) {
    float s = 0.0f, y = 0.0f, lineWidths[FSTRING_MAXLINES] = {};
    int line = 0, k = 0;
    m = n ? rec[0].height : 0.0f;
    textHeight = 0.0f;
    auto newLine = [&](const TFGlyphRecord& r) {
      if (k == 0) return;  // nothing to break away from
      // The space before a break should not push a centred or right-aligned line aside, so its
      // width is taken off.
      if (rec[k - 1].glyphFlags & FGLYPH_WHITESPACE) lineWidths[line] -= rec[k - 1].width;
      // r.x is still the first pass's position here: a record at 210 gives s = -210 and lands at
      // 0.
      s = -r.x;
      if (line == FSTRING_MAXLINES - 1) return;  // the last line takes the rest
      // Steps down by the tallest record of the finished line: height 20 and spacing 4 put the
      // lines at 0, 24 and 48.
      y += m + lineSpacing;
      ++line;
      textHeight += m + lineSpacing;
      m = 0.0f;
    };
    // The text is walked again because breaks have no records; k advances just on characters that
    // do.
    for (const unsigned short* c = textBuffer; *c && k < n; ++c) {
      const ECharKind kind = kindOf(*c, link(*c));
      if (kind == CHAR_BREAK) {
        newLine(rec[k]);
        continue;
      }
      if (kind != CHAR_RECORD) continue;
      TFGlyphRecord& r = rec[k];
      // wordWidth is above 0 at word starts, so a word moves down whole: in a box of 100, a word
      // of 30 starting at 80 would reach 110 and breaks. The glyph test splits a word that is
      // wider than the box.
      if (s + r.x + r.width > w || (r.wordWidth > 0.0f && s + r.x + r.wordWidth > w)) newLine(r);
      r.line = static_cast<uint8_t>(line);
      lineWidths[line] += r.width + characterSpacing;
      m = std::fmax(m, r.height);
      r.x += s;
      r.y += y;
      ++k;
    }
    textHeight += m;
    textWidth = 0.0f;
    for (int i = 0; i <= line; ++i) {
      // Computed here but added to the records later by ComputeGlyphs: a 120-wide line centred in
      // 200 gets an offset of 40.
      textWidth = std::fmax(textWidth, lineWidths[i]);
      lineOffsets[i] = horizontalAlign == 1 ? (w - lineWidths[i]) * 0.5f
                       : horizontalAlign == 2 ? w - lineWidths[i]
                                              : 0.0f;
    }
    // y points up, so a negative shift lowers the text: height 40 centred in 100 moves the origin
    // by -30.
    if (verticalAlign == 1) textOriginY += (textHeight - h) * 0.5f;
    if (verticalAlign == 2) textOriginY += textHeight - h;
    stringFlags |= FSTRING_LINEOFFSETS;
  } else {
    textWidth = pen;
    textHeight = m;
    if (horizontalAlign == 1) textOriginX += (w - textWidth) * 0.5f;
    if (horizontalAlign == 2) textOriginX += w - textWidth;
    if (verticalAlign == 1) textOriginY += (m - h) * 0.5f;
    if (verticalAlign == 2) textOriginY += m - h;
  }
  sizeChanged = 0;
  stringFlags &= ~FSTRING_LAYOUT;
}

// Runs at each draw, since waves depend on time. i counts all characters, links included, and
// gives the wave phase; n counts records and must match LayoutText's numbering.
int CFWorldNodeStringOverlay::ComputeGlyphs() {
  const _TBStringTableLink* stack[FSTRING_MAXEFFECTS];
  int depth = 0, ignored = 0, n = 0;
  TFGlyphRecord* rec = records();
  const float t = CFSystem::timeRunning60ths;
  int i = 0;
  for (const unsigned short* c = textBuffer; rec && *c && n < recordCount; ++c, ++i) {
    const _TBStringTableLink* l = link(*c);
    const ECharKind kind = kindOf(*c, l);
    if (kind == CHAR_PUSH) {
      if (depth < FSTRING_MAXEFFECTS) stack[depth++] = l;
      else ++ignored;  // its pop goes with it
      continue;
    }
    if (kind == CHAR_POP) {
      // Pushes beyond the stack's depth are the innermost ones, so their pops are used up first.
      if (ignored) --ignored;
      else if (depth) --depth;
      continue;
    }
    if (kind != CHAR_RECORD) continue;
    TFGlyphRecord& r = rec[n];
    // Written into the record itself, so it must happen once per layout; repeating it would move
    // the line further at each draw.
    if (stringFlags & FSTRING_LINEOFFSETS) r.x += lineOffsets[r.line];
    _TFGlyphPosColour& g = glyphPositions[n++];
    g.x[0] = g.x[2] = textOriginX + r.x;
    g.x[1] = g.x[3] = textOriginX + r.x + r.width;
    g.y[0] = g.y[1] = textOriginY - r.y;
    g.y[2] = g.y[3] = textOriginY - r.y - r.height;
    // Held as int so that nested tints can pass 255 midway and be clamped once at the end.
    int rgba[4] = {colour[0], colour[1], colour[2], colour[3]};
    for (int e = 0; e < depth; ++e) {
      const _TBStringTableLink* fx = stack[e];
      const int p0 = param(fx, 0), p1 = param(fx, 1), p2 = param(fx, 2), p3 = param(fx, 3);
      if (fx->kind == 3) {
        // Moves the bottom corners alone, in tenths of a unit: a parameter of 20 shifts them by 2.
        g.x[2] += 0.1f * float(p0), g.x[3] += 0.1f * float(p0);
      } else if (fx->kind == 2 && p0 != 0) {
        // p0 slows the wave and must not be 0, p1 is the phase step per character, p2 the height
        // in tenths, and p3 selects x (bit 0) and y (bit 1). The right edge uses i + 1, the phase
        // of the next character's left edge, so neighbours bend together.
        const float aL = 0.1f * float(p2) * std::sin(bmVanillaAngularLimit(t / float(p0) + float(i * p1)));
        const float aR = 0.1f * float(p2) * std::sin(bmVanillaAngularLimit(t / float(p0) + float((i + 1) * p1)));
        if (p3 & 1) g.x[0] += aL, g.x[2] += aL, g.x[1] += aR, g.x[3] += aR;
        if (p3 & 2) g.y[0] += aL, g.y[2] += aL, g.y[1] += aR, g.y[3] += aR;
      } else if (fx->kind == 4) {
        const int p[4] = {p0, p1, p2, p3};
        // A parameter of 128 leaves a channel unchanged and 64 halves it, so 200 becomes 100;
        // nested tints multiply.
        for (int k = 0; k < 4; ++k) rgba[k] = rgba[k] * p[k] / 128;
      }
    }
    for (int k = 0; k < 4; ++k) g.colour[k] = byteOf(rgba[k]);
    // Alpha 0 makes draw skip the quad, while the advance made in the layout remains.
    if (*c == BFONT_ZEROWIDTHSPACE || (r.glyphFlags & kNoGlyph)) g.colour[3] = 0;
  }
  // The records now hold their lines' offsets.
  stringFlags &= ~FSTRING_LINEOFFSETS;
  return n;
}

// Collects quads in a locked vertex buffer and sends them when the texture changes, the buffer is
// full or the glyphs end. The texture is bound in flush, so a run of hidden glyphs binds nothing.
void CFWorldNodeStringOverlay::draw(int count) {
  CFMode_World* world = World();
  if (!world) return;
  static char label[] = "3D Verts";
  // Starts from the texture the last overlay left bound, which saves a bind when this one uses the
  // same.
  const void* current = CFWorldNodeOverlaySet::lastTexture;
  bool changed = false;
  _TBPrimVertex* out = nullptr;
  int available = 0, pending = 0;
  const bool shadow = (stringFlags & FSTRING_DROPSHADOW) != 0;
  const int perGlyph = shadow ? 8 : 4;
  auto flush = [&] {
    if (!out) return;
    if (pending) {
      if (changed) {
        bdSetTexture(0, static_cast<_TBTexture*>(const_cast<void*>(current)));
        CFWorldNodeOverlaySet::lastTexture = current;
        changed = false;
      }
      if (vertexCallback) vertexCallback(this, vertexCallbackData, out, pending);
    }
    // Reached even with nothing pending, because an open lock has to be closed.
    world->UnlockAndDraw3DVertexBuffer(pending, BDPRIMTYPE_QUADLIST_ORDERED, label);
    out = nullptr;
    pending = 0;
  };
  TFGlyphRecord* rec = records();
  for (int n = 0; n < count; ++n) {
    const TFGlyphRecord& r = rec[n];
    const _TFGlyphPosColour& g = glyphPositions[n];
    if (r.texture != current) {
      // Must come before current changes, since flush binds current for the vertices already
      // collected.
      if (pending) flush();
      current = r.texture;
      changed = true;
    }
    if (g.colour[3] == 0) continue;
    if (out && pending + perGlyph > available) flush();
    if (!out) {
      out = static_cast<_TBPrimVertex*>(world->Lock3DVertexBuffer(&available, 0));
      if (!out) break;
      // 8 vertices is the most a glyph needs, with its shadow. A smaller buffer is handed back
      // with a count of 0 so that the lock does not stay open.
      if (available < 8) {
        world->UnlockAndDraw3DVertexBuffer(0, BDPRIMTYPE_QUADLIST_ORDERED, label);
        out = nullptr;
        break;
      }
    }
    // The shadow goes in first so that the glyph covers it. It is moved right and down for a
    // positive offset and takes the glyph's alpha, so both fade together.
    if (shadow) {
      quad(out + pending, g, shadowOffset, -shadowOffset, shadowColour, g.colour[3], r);
      pending += 4;
    }
    static const uint8_t kWhite[3] = {127, 127, 127};
    // Inline images ignore the text's colour and tints but follow its alpha.
    quad(out + pending, g, 0.0f, 0.0f, (r.glyphFlags & FGLYPH_IMAGE) ? kWhite : g.colour, g.colour[3], r);
    pending += 4;
  }
  flush();
}

void CFWorldNodeStringOverlay::Render() {
  const _TBFont* f = LoadedFont();
  // The refresh must come before the layout test: it can replace the block and raise the layout
  // bit.
  if (!RefreshText() || !f) return;
  const int32_t mode = overlaySet ? overlaySet->mode : 0;
  bdSetProjectionMode(mode == 0 ? 0u : 1u, 0);
  bdSetObjectMatrix(objectMatrix);
  if (!fEffectOwnRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    bdSetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 1, 0);
    fSetEffectBlendStates(blendMode);
  }
  if ((stringFlags & FSTRING_LAYOUT) || sizeChanged) LayoutText(f);
  const int count = ComputeGlyphs();
  // The callback edits the corners in place, after the layout's positions are in and before they
  // become vertices.
  if (glyphCallback) glyphCallback(this, glyphCallbackData, glyphPositions, count);
  draw(count);
}

void CFWorldNodeCircularStringOverlay::PostProcessGlyphs(_TFGlyphPosColour* glyphs, int count) {
  // Empty text spans nothing: there is no width to divide the arc by.
  if (!(textWidth > 0.0f)) return;
  const TECCircularStringOverlayParameters p = fCircularStringOverlayParameters(entityClass);
  const float pi = 3.14159265f;
  const float rotation = 2.0f * pi * p.radius * modeTime60ths(this) / 60.0f;
  // Radians per unit of text: an arc of 180 over a width of 200 makes x = 100 a quarter turn.
  // Below, x serves as the angle and y as the distance from the centre.
  const float step = (p.arcAngle * pi / 180.0f) / textWidth;
  for (int n = 0; n < count; ++n) {
    for (int k = 0; k < 4; ++k) {
      const float theta = rotation + glyphs[n].x[k] * step, r = glyphs[n].y[k];
      glyphs[n].x[k] = r * std::cos(theta);
      glyphs[n].y[k] = r * std::sin(theta);
    }
  }
}

void CFWorldNodeScrollingStringOverlay::PostProcessGlyphs(_TFGlyphPosColour* glyphs, int count) {
  const TECScrollingStringOverlayParameters p = fScrollingStringOverlayParameters(entityClass);
  const float t = modeTime60ths(this);
  const float left = -anchorX * width, right = left + width, top = anchorY * height, bottom = top - height;
  float d = p.scrollSpeedX * t / 60.0f;
  // The travel is the text plus the box, so the text leaves fully before it returns: width 100 in
  // a box of 300 runs from -100 to 300. If wrapInto refuses the period, the text stays where it
  // was laid out.
  if (p.scrollSpeedX != 0.0f && wrapInto(&d, textWidth + width)) {
    float offset = d - textWidth;
    // Cancels the shift that alignment gave the origin, so the scroll starts from the left edge
    // whichever alignment is set.
    if (horizontalAlign == 1) offset += (textWidth - width) * 0.5f;
    if (horizontalAlign == 2) offset += textWidth - width;
    // Capped at half the box so that the two fade zones do not overlap.
    const float fx = std::fmin(p.edgeWidth, width * 0.5f);
    for (int n = 0; n < count; ++n) {
      _TFGlyphPosColour& g = glyphs[n];
      for (float& x : g.x) x += offset;
      uint8_t& a = g.colour[3];
      if (fx > 0.0f) {
        // With a fade edge, a glyph that crosses the border is already hidden: with the border at
        // 100 and an edge of 20, a right side at 95 keeps a quarter of its alpha. Without one, a
        // glyph is hidden once it lies wholly outside.
        if (g.x[1] > right || g.x[0] < left) a = 0;
        else if (g.x[1] > right - fx) a = faded(a, (right - g.x[1]) / fx);
        else if (g.x[0] < left + fx) a = faded(a, (g.x[0] - left) / fx);
      } else if (g.x[0] > right || g.x[1] < left) {
        a = 0;
      }
    }
  }
  d = p.scrollSpeedY * t / 60.0f;
  if (p.scrollSpeedY != 0.0f && wrapInto(&d, textHeight + height)) {
    // y points up, so a positive speed moves the text upwards, from -textHeight to the box's
    // height. Alpha is scaled in place, so this fade multiplies with the horizontal one.
    const float offset = d - textHeight;
    const float fy = std::fmin(p.edgeWidth, height * 0.5f);
    for (int n = 0; n < count; ++n) {
      _TFGlyphPosColour& g = glyphs[n];
      for (float& y : g.y) y += offset;
      uint8_t& a = g.colour[3];
      if (fy > 0.0f) {
        if (g.y[0] > top || g.y[2] < bottom) a = 0;
        else if (g.y[0] > top - fy) a = faded(a, (top - g.y[0]) / fy);
        else if (g.y[2] < bottom + fy) a = faded(a, (g.y[2] - bottom) / fy);
      } else if (g.y[2] > top || g.y[0] < bottom) {
        a = 0;
      }
    }
  }
}

namespace {
template <class T>
T valuesOf(CFEntityClass* c, const TFEntityClassDescriptor& d) {
  T out{};
  // The id is tested before the downcast, and the descriptor must match too, because the copy
  // relies on the parameter block having T's layout. A null or foreign class gets the descriptor's
  // default values instead.
  if (c && c->classId == d.id && static_cast<CECDescribedEntityClass*>(c)->descriptor == &d) {
    std::memcpy(&out, static_cast<CECDescribedEntityClass*>(c)->Parameters(), sizeof out);
    return out;
  }
  fInitValues(reinterpret_cast<uint8_t*>(&out), d.values);
  return out;
}
}  // namespace

CFEntityClass* EntityClassFactory_CircularStringOverlay() {
  return fCreateEntityClass(&fCircularStringOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_ScrollingStringOverlay() {
  return fCreateEntityClass(&fScrollingStringOverlayDescriptor);
}
TECCircularStringOverlayParameters fCircularStringOverlayParameters(CFEntityClass* c) {
  return valuesOf<TECCircularStringOverlayParameters>(c, fCircularStringOverlayDescriptor);
}
TECScrollingStringOverlayParameters fScrollingStringOverlayParameters(CFEntityClass* c) {
  return valuesOf<TECScrollingStringOverlayParameters>(c, fScrollingStringOverlayDescriptor);
}

CFWorldNode* NodeFactory_CFWorldNodeStringOverlay() { return bkNew(kObjectTag) CFWorldNodeStringOverlay(); }

CFWorldNode* NodeFactory_CFWorldNodeCircularStringOverlay() {
  auto* node = bkNew(kObjectTag) CFWorldNodeCircularStringOverlay();
  // The callback is what bends the text; a node built without this factory would draw it straight.
  if (node) node->glyphCallback = circularCallback;
  return node;
}

CFWorldNode* NodeFactory_CFWorldNodeScrollingStringOverlay() {
  auto* node = bkNew(kObjectTag) CFWorldNodeScrollingStringOverlay();
  if (node) node->glyphCallback = scrollingCallback;
  return node;
}
