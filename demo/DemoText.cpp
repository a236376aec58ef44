// Text: the ROM font, with the frame count so that the capture shows time
// passing, and a line in the disc's own font from the media package, laid
// out in a box with word wrap as the game's menus print.
#include <cstdio>

#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/font.h"
#include "display/view.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "kernel/resource.h"

namespace {
bool fontMissing = false;  // said once in the log

// ASCII into UTF-16; the count of characters.
int widen(const char* text, unsigned short* wide, int size) {
  int n = 0;
  for (; text[n] && n < size - 1; ++n) wide[n] = static_cast<unsigned char>(text[n]);
  wide[n] = 0;
  return n;
}

void print(const char* text, int x, int y, int r, int g, int b) {
  unsigned short wide[64];
  const int n = widen(text, wide, 64);
  bdPrintROMFont(wide, n, x, y, r, g, b, 128, 0, nullptr);
}

// The media package registers its font when it loads and frees it when it goes, so it is looked up
// each frame rather than kept.
_TBFont* discFont() {
  _TBPackageIndex* media = demoMediaPackage();
  if (!media) return nullptr;
  auto* font = reinterpret_cast<_TBFont*>(
      bkFindResourceByCRC(EBRESTYPE_FONT, bkStringLwrCRC("demofont", 0), media->id, BRESGROUP_KEEP, 1));
  if (!font && !fontMissing) bkPrintf("CDemoMode: no font \"demofont\" in the media package\n");
  fontMissing = !font;
  return font;
}

void textRender() {
  demoFlatStates();
  bdSetProjectionMode(BDPROJECTION_SPRITE, 1);
  print("Tessary engine demo", 24, 24, 128, 128, 100);
  char line[48];
  std::snprintf(line, sizeof line, "frame %d", demoFrame);
  print(line, 24, 48, 100, 128, 100);
  print(demoTexture("checker") ? "textures: checker, ball" : "textures: none", 24, 392, 110, 110, 128);
  print(demoSample("chime") ? "sound: chime" : "sound: none", 24, 412, 110, 110, 128);
  if (_TBFont* font = discFont()) {
    // Display pixels from the centre, y upwards: a box under the ROM-font lines, 24 pixels in from the left.
    bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
    unsigned short wide[64];
    const int n = widen("Text in the disc font", wide, 64);
    const _TBFontFormatting box = {-296.0f, 168.0f, 592.0f, 48.0f, 0, 0, 1, 0.0f};
    bdPrintFont(font, wide, n, &box, 128, 104, 56, 128, nullptr, nullptr);
  }
}

// The ROM font's data is the user's to give back.
void textStop() { bdFreeROMFont(); }
}  // namespace

extern const DemoSection demoTextSection = {"text", nullptr, nullptr, textRender, textStop};
