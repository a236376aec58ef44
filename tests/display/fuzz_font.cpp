// Fuzz target for "FONT" decoding and printing. The first byte picks the mode:
//   even: the input is the data of a "FONT" entry;
//   odd: the input patches a valid font, 8-bit or Unicode by the second byte's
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
#include "tests/support/fuzz_input.h"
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
  // A small view: the same draws and raster stages over a few pixels rather than a screenful.
  if (!projected) bdSetViewport(0, 0, 32, 24), bdSetProjectionMode(BDPROJECTION_ORTHO, 1);
  projected = true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, {templateFont(0), templateFont(1)});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::dropLog();
  if (size < 1) return 0;
  startOnce();
  static const std::vector<fuzz::Bytes> templates = {templateFont(0), templateFont(1)};
  const fuzz::Bytes font = fuzz::fileFrom(data, size, templates);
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
