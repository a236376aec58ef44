// Movie: the opening movie of the demo disc plays full screen with its
// subtitles before the demo's first frame. The subtitle set comes from the
// media package through the resource registry; its text is drawn in the disc's
// font ("demofont" in the media package) or, on a disc without one, in the ROM
// font laid out as a Unicode font over the ROM font's sheet.
#include <cstring>

#include "demo/DemoMode.h"
#include "display/font.h"
#include "display/movie.h"
#include "display/subtitle.h"
#include "display/texture.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "platform/os/os_romfont.h"

namespace {

constexpr unsigned short kTag = 0x100D;
constexpr int kSubtitleGroup = 0x0D;
constexpr int kMaxText = 128;

// The ROM font as a Unicode font of the printable Latin characters: one block for the font, its glyph
// list and a texture record over the ROM font's sheet (which stays the ROM font's).
struct RomFont {
  _TBFont font;
  _TBTexture sheet;
  _TBFontGlyphW glyphs[95];
};

RomFont* makeRomFont() {
  if (!bdLoadROMFont()) return nullptr;
  const auto* header = static_cast<const OSFontHeader*>(bROMFont);
  auto* rom = static_cast<RomFont*>(bkMalloc(sizeof(RomFont), kTag));
  if (!rom) return nullptr;
  std::memset(rom, 0, sizeof *rom);
  const void* image = nullptr;
  for (int c = 32; c <= 126; ++c) {
    int32_t x = 0, y = 0, width = 0;
    image = OSGetFontTexture(header, static_cast<unsigned char>(c), &x, &y, &width);
    _TBFontGlyphW& g = rom->glyphs[c - 32];
    g.code = static_cast<uint16_t>(c);
    g.x = static_cast<int16_t>(x);
    g.y = static_cast<int16_t>(y);
    g.width = static_cast<uint8_t>(width);
    g.height = static_cast<uint8_t>(header->cellHeight);
  }
  _TBTexture& t = rom->sheet;
  t.info.package = BPACKAGE_IMAGE;  // the pixels are the ROM font's
  t.width = header->sheetWidth;
  t.height = header->sheetHeight;
  t.format = BTEXFMT_I4;
  t.mipCount = 1;
  t.frameCount = 1;
  t.pixelsPerFrame = t.width * t.height;
  t.pixels = static_cast<uint8_t*>(const_cast<void*>(image));
  t.uploadNeeded = 1;
  rom->font.type = BFONTTYPE_UNICODE;
  rom->font.glyphHeight = header->cellHeight;
  rom->font.texture = &t;
  rom->font.glyphCount = 95;
  rom->font.glyphs = rom->glyphs;
  return rom;
}

// Turns an item's first data reference (big-endian UTF-16 inside the set's bytes) into the text to show.
int subtitleText(int, _TBSubtitleParams* params, void* context) {
  static unsigned short text[kMaxText];
  const _TBSubtitle* set = static_cast<const _TBSubtitle*>(context);
  const uint8_t* p = params->data[0];
  const uint8_t* end = set->bytes + set->size;
  if (!p) return 0;
  int n = 0;
  for (; n < kMaxText - 1 && end - p >= 2 && (p[0] || p[1]); p += 2) text[n++] = static_cast<unsigned short>(p[0] << 8 | p[1]);
  text[n] = 0;
  params->text = text;
  return 1;
}

void movieStart() {
  _TBPackageIndex* media = bkOpenPackage("media");
  _TBSubtitle* set = nullptr;
  if (media)
    set = reinterpret_cast<_TBSubtitle*>(
        bLoadResourceByCRC(media, bkStringLwrCRC("movie.uk", 0), EBRESTYPE_SUBTITLE, kSubtitleGroup));
  _TBFont* discFont = media ? bLoadFontByCRC(media, bkStringLwrCRC("demofont", 0)) : nullptr;
  RomFont* rom = discFont ? nullptr : makeRomFont();
  if (set) bStartSubtitles(set, discFont ? discFont : rom ? &rom->font : nullptr, subtitleText, set);
  // The movie plays through without reading the remotes, so the input script keeps its frames for the demo.
  char path[] = "MOVIES\\demo.thp";
  const int result = bdVideoPlayStream(path, BVIDEOFLAG_PLAY | BVIDEOFLAG_NOSKIP | BVIDEOFLAG_NOINPUT, nullptr,
                                       nullptr, 255, 0);
  bkPrintf("CDemoMode: movie played (%d frames, result %d)\n", bVideoFrameCount, result);
  bStopSubtitles();
  if (discFont) bDeleteFont(discFont);
  if (rom) {
    bdSetTexture(0, nullptr);
    bkHeapFree(rom);
  }
  if (set) bDeleteResource(set);
  if (media) bkClosePackage(media);
}

}  // namespace

extern const DemoSection demoMovieSection = {"movie", movieStart, nullptr, nullptr, nullptr};
