/*
 * Decodes subtitle entries into single heap blocks and plays one track at a time against a clock
 * advanced by the caller's time steps. bStartSubtitles resets the shared playback state; each
 * bVideoUpdateSubtitles call then starts an item that has come due, asks the callback for its text
 * and draws box and text while time remains. The track, font and callback context are borrowed, so
 * they must stay valid while playback is enabled.
 */
#include "display/subtitle.h"

#include <cstring>

#include "display/font.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/strings.h"

int bSubtitlesEnabled = 0;
_TBSubtitle* bSubtitles = nullptr;
// Points into the items of bSubtitles, or is null once the last item has started.
_TBSubtitleItem* bSubtitleNext = nullptr;
int bSubtitleIndex = 0;
const _TBFont* bSubtitleFont = nullptr;
TBSubtitleCallback bSubtitleCallback = nullptr;
void* bSubtitleCBContext = nullptr;
float bSubtitlesTimeElapsed = 0;
float bSubtitleItemTimeRemaining = 0;
uint8_t bSubtitleColour[4] = {127, 127, 127, 127};
_TBSubtitleParams bSubtitleParams = {};
// The top left corner, with y growing upwards: the default box spans -256 to 256 across and -64
// down to -192.
float bSubtitleRectX = -256.0f, bSubtitleRectY = -64.0f, bSubtitleRectW = 512.0f, bSubtitleRectH = 128.0f;
uint8_t bSubtitleRectColour[4] = {0, 0, 0, 96};
uint8_t bSubtitleDefaultColour[4] = {127, 127, 127, 127};
// When set, an item without a colour returns to the default; when 0 it keeps the colour of the
// item before it.
int bSubtitlePersistentColour = 1;

namespace {

constexpr unsigned short kTag = BHEAPTAG_MALLOC_DISPLAY;
constexpr uint32_t kHeaderSize = 0x24;
// Two floats, four colour bytes and two 32-bit offsets.
constexpr uint32_t kItemSize = 20;

void drawBox() {
  _TBPrimVertex quad[4] = {};
  const float x = bSubtitleRectX, y = bSubtitleRectY, w = bSubtitleRectW, h = bSubtitleRectH;
  const float pos[4][4] = {{x, y, 0, 0}, {x, y - h, 0, 1}, {x + w, y, 1, 0}, {x + w, y - h, 1, 1}};
  for (int i = 0; i < 4; ++i) {
    quad[i].x = pos[i][0];
    quad[i].y = pos[i][1];
    quad[i].z = 0.1f;
    quad[i].r = bSubtitleRectColour[0];
    quad[i].g = bSubtitleRectColour[1];
    quad[i].b = bSubtitleRectColour[2];
    quad[i].a = bSubtitleRectColour[3];
    quad[i].u = pos[i][2];
    quad[i].v = pos[i][3];
  }
  bdDrawPrimitive(BDPRIMTYPE_QUADLIST, quad, 4);
}

}  // namespace

// Makes one block of record, item array and a private copy of the entry, so a single free releases
// everything and the input may go as soon as this returns.
_TBSubtitle* bDecodeSubtitle(const uint8_t* bytes, uint32_t size) {
  BEReader r(bytes, size);
  if (!r.seek(0x20)) {
    bkPrintf("bLoadSubtitleByCRC: ERROR - entry of %u bytes is too short\n", size);
    return nullptr;
  }
  const int32_t count = r.s32();
  // Checked before the count is used for sizes: 3 items need 36 + 60 = 96 bytes. A negative count
  // is refused before it is cast.
  if (!r.ok() || count < 0 || !r.fitsArray(kHeaderSize, static_cast<size_t>(count), kItemSize)) {
    bkPrintf("bLoadSubtitleByCRC: ERROR - item count %d does not fit the entry\n", count);
    return nullptr;
  }
  const size_t total = sizeof(_TBSubtitle) + static_cast<size_t>(count) * sizeof(_TBSubtitleItem) + size;
  uint8_t* block = static_cast<uint8_t*>(bkHeapAlloc(static_cast<unsigned int>(total), "File", 0, kTag));
  if (!block) return nullptr;
  _TBSubtitle* s = reinterpret_cast<_TBSubtitle*>(block);
  s->items = reinterpret_cast<_TBSubtitleItem*>(block + sizeof(_TBSubtitle));
  s->bytes = block + sizeof(_TBSubtitle) + static_cast<size_t>(count) * sizeof(_TBSubtitleItem);
  std::memcpy(s->bytes, bytes, size);
  s->size = size;
  s->count = count;
  s->resource = _TBResourceInfo();
  for (int32_t i = 0; i < count; ++i) {
    _TBSubtitleItem& it = s->items[i];
    it.startTime = r.f32();
    it.duration = r.f32();
    for (uint8_t& c : it.colour) c = r.u8();
    // Offsets count from the start of the entry, and 0 stands for no reference.
    for (const uint8_t*& d : it.data) {
      const uint32_t offset = r.u32();
      // a reference must point inside the entry; the text it names is bounded by the callback's reading
      d = offset && offset < size ? s->bytes + offset : nullptr;
    }
  }
  return s;
}

_TBSubtitle* bLoadSubtitleByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  unsigned char* bytes = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!bytes) return nullptr;
  _TBSubtitle* s = bDecodeSubtitle(bytes, static_cast<uint32_t>(size));
  bkReleaseEntry(package, bytes);
  return s;
}

// Playback stops first because bSubtitleNext points into the block. The globals keep their old
// values, but the update returns before reading them.
void bDeleteSubtitle(_TBSubtitle* subtitle) {
  if (bSubtitlesEnabled && bSubtitles == subtitle) bStopSubtitles();
  if (subtitle) bkHeapFree(subtitle);
}

// A null track returns 0 and leaves running playback alone. An empty track starts but only moves
// the clock; without a font the box appears with no text.
int bStartSubtitles(_TBSubtitle* subtitle, const _TBFont* font, TBSubtitleCallback callback, void* context) {
  if (!subtitle) return 0;
  bSubtitles = subtitle;
  bSubtitleIndex = 0;
  bSubtitleNext = subtitle->count > 0 ? &subtitle->items[0] : nullptr;
  bSubtitleFont = font;
  bSubtitleCallback = callback;
  bSubtitleCBContext = context;
  bSubtitlesTimeElapsed = 0;
  bSubtitleItemTimeRemaining = 0;
  bSubtitleParams = _TBSubtitleParams();
  bSubtitlesEnabled = 1;
  return 1;
}

void bStopSubtitles() { bSubtitlesEnabled = 0; }

// Starts at most one item per call, so if two are due the second replaces the first on the next
// call. Drawing comes before the clock moves: an item due at 1.0 waits while 0.9 has elapsed and,
// after a step of 0.2, starts at 1.1.
int bVideoUpdateSubtitles(float dt, void*) {
  if (!bSubtitlesEnabled) return 0;
  if (bSubtitleNext && bSubtitlesTimeElapsed >= bSubtitleNext->startTime) {
    const _TBSubtitleItem& item = *bSubtitleNext;
    // The callback sees the time the item really started, not the scheduled one.
    bSubtitleParams.startTime = bSubtitlesTimeElapsed;
    bSubtitleParams.data[0] = item.data[0];
    bSubtitleParams.data[1] = item.data[1];
    // A colour with alpha 0 means that the item has none of its own.
    if (item.colour[3] != 0) std::memcpy(bSubtitleColour, item.colour, 4);
    else if (bSubtitlePersistentColour) std::memcpy(bSubtitleColour, bSubtitleDefaultColour, 4);
    // without a callback nothing is shown
    const int show = bSubtitleCallback ? bSubtitleCallback(0, &bSubtitleParams, bSubtitleCBContext) : 0;
    if (!bSubtitleCallback) bSubtitleParams.text = nullptr;
    // A callback result of 0 hides the item. The text pointer is read again on each update, so the
    // callback's string must last for the whole duration.
    bSubtitleItemTimeRemaining = show ? item.duration : 0.0f;
    ++bSubtitleIndex;
    bSubtitleNext = bSubtitles && bSubtitleIndex < bSubtitles->count ? &bSubtitles->items[bSubtitleIndex] : nullptr;
  }
  if (bSubtitleItemTimeRemaining > 0 && bSubtitleParams.text) {
    // Paired with the pop below, so the comparison setting does not leak into later drawing.
    bdPushRenderState(7, BDCOMPARE_LESS, 0);
    bdSetIdentityObjectMatrix();
    bdSetProjectionMode(0, 0);
    bdSetTexture(0, nullptr);
    drawBox();
    if (bSubtitleFont) {
      _TBFontFormatting format{bSubtitleRectX, bSubtitleRectY, bSubtitleRectW, bSubtitleRectH, BFONTALIGN_CENTRE,
                               BFONTALIGN_CENTRE, 1, 0.0f};
      bPrintFont(vbText, bSubtitleFont, bSubtitleParams.text, bkStringLength16(bSubtitleParams.text), &format,
                 bSubtitleColour[0], bSubtitleColour[1], bSubtitleColour[2], bSubtitleColour[3], nullptr, nullptr);
    }
    bdPopRenderState(7);
  }
  // Counted down after drawing, so a shown item appears at least once: a duration of 1.0 with
  // steps of 0.4 is drawn three times, then held at 0.
  if (bSubtitleItemTimeRemaining > 0) {
    bSubtitleItemTimeRemaining -= dt;
    if (bSubtitleItemTimeRemaining < 0) bSubtitleItemTimeRemaining = 0;
  }
  bSubtitlesTimeElapsed += dt;
  return 1;
}
