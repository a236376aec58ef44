// Text: the ROM font, with the frame count so that the capture shows time passing.
#include <cstdio>

#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "display/font.h"
#include "display/view.h"

namespace {
void print(const char* text, int x, int y, int r, int g, int b) {
  unsigned short wide[64];
  int n = 0;
  for (; text[n] && n < 63; ++n) wide[n] = static_cast<unsigned char>(text[n]);
  wide[n] = 0;
  bdPrintROMFont(wide, n, x, y, r, g, b, 128, 0, nullptr);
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
}
}  // namespace

extern const DemoSection demoTextSection = {"text", nullptr, nullptr, textRender, nullptr};
