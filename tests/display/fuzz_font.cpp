// Fuzz target for "FONT" decoding and printing. The first byte picks the mode:
//   0: the input is the data of a "FONT" entry;
//   1: the input patches a valid font, 8-bit or Unicode by the second byte's
//      low bit (3-byte records: offset, xor).
// A font that loads prints a fixed text lite and formatted (wrapped, justified)
// and is measured and deleted.
#include <cstdint>
#include <vector>

#include "display/font.h"
#include "display/gcDisplay.h"
#include "display/view.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "platform/vi/vi_host.h"
#include "tests/display/fuzz_display_setup.h"
#include "tools/font_writer.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"

namespace {

std::vector<uint8_t> templateFont(int type) {
  std::vector<tools::FontGlyphImage> glyphs;
  for (uint16_t c : {uint16_t(27), uint16_t(' '), uint16_t('A'), uint16_t('b'), uint16_t('~')}) {
    tools::FontGlyphImage g;
    g.code = c;
    g.image.width = 3 + c % 5;
    g.image.height = 6;
    g.image.rgba.assign(size_t(g.image.width) * 6 * 4, 200);
    glyphs.push_back(g);
  }
  return tools::writeFontFromImages(type, 6.0f, glyphs, 22);
}

void startOnce() {
  static bool projected = false;
  fuzzStartDisplayOnce();
  if (!projected) bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  projected = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  startOnce();
  std::vector<uint8_t> font;
  if (data[0] == 0) {
    font.assign(data + 1, data + size);
  } else {
    font = templateFont(size > 1 && (data[1] & 1) ? 1 : 0);
    for (size_t i = 2; i + 2 < size; i += 3) {
      const size_t at = (size_t(data[i]) << 8 | data[i + 1]) % font.size();
      font[at] ^= data[i + 2];
    }
  }
  tools::PackageSpec recipe;
  recipe.id = 9;
  recipe.filenames = false;
  recipe.entries = {{"f", {}, {tools::fourCC("FONT")}, font}};
  std::vector<uint8_t> image = tools::writePackage(recipe);
  _TBPackageIndex* package = bFixupPackage("f", BFIXUP_NOTOWNED, image.data(), static_cast<unsigned>(image.size()));
  if (!package) return 0;
  if (_TBFont* f = bLoadFontByCRC(package, tools::nameCrc("f"))) {
    static const unsigned short text[] = {'A', ' ', 'b', 0x200B, 24, 25, 0x1E, 0x4E00, '~', ' ', 'A', 3, 300};
    const int count = sizeof text / sizeof text[0];
    bdPrintFontLite(f, text, count, -300, 200, 128, 128, 128, 128, nullptr, nullptr);
    const _TBFontFormatting box = {-300, 100, 20, 200, 5, 2, 1, 1.0f};
    bdPrintFont(f, text, count, &box, 128, 128, 128, 128, nullptr, nullptr);
    float w = 0, h = 0;
    bdFontExtent(f, text, count, &w, &h, nullptr, nullptr);
    bDeleteFont(f);
  }
  bClosePackage(package, 1);
  return 0;
}
