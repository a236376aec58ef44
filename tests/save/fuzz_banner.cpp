// Fuzz target for save banners: the banner and icon pictures come from textures on the disc. A
// texture our writer made (banner and icon sizes, one or several frames) or patched
// (tests/support/fuzz_input.h) is loaded and copied into a banner as the first save does.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "display/texture.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "platform/nand/nand.h"
#include "save/gamesave.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/texr_writer.h"

namespace {

fuzz::Bytes texture(int width, int height, int frames, int format) {
  tools::TexrSpec recipe;
  recipe.format = format;
  for (int f = 0; f < frames; ++f) {
    tools::TexrImage im;
    im.width = width;
    im.height = height;
    for (int i = 0; i < width * height; ++i)
      im.rgba.insert(im.rgba.end(), {uint8_t(i), uint8_t(i * 3 + f), uint8_t(i * 5), 255});
    recipe.frames.push_back(im);
  }
  return tools::writeTexture(recipe);
}

std::vector<fuzz::Bytes> seeds() {
  return {texture(192, 64, 1, 16), texture(48, 48, 3, 16), texture(8, 4, 1, 15), texture(48, 48, 9, 23)};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzzStartDisplayOnce();
  fuzz::dropLog();
  tools::PackageSpec recipe;
  recipe.id = 7;
  recipe.filenames = false;
  recipe.entries = {{"t", {}, {tools::fourCC("TEXR")}, fuzz::fileFrom(data, size, templates)}};
  fuzz::Bytes image = tools::writePackage(recipe);
  _TBPackageIndex* package = bFixupPackage("t", BFIXUP_NOTOWNED, image.data(), unsigned(image.size()));
  if (!package) return 0;
  if (_TBTexture* t = bLoadTextureByCRC(package, tools::nameCrc("t"))) {
    auto* banner = static_cast<NANDBanner*>(bkMalloc(sizeof(NANDBanner), 0x2001));
    const int length = nandPrepareBanner(banner, t, t, "Tessary", "Save data");
    if (length < int(0x60A0 + 0x1200) || length > int(sizeof(NANDBanner))) std::abort();  // one to eight icons
    bkHeapFree(banner);
    bDeleteTextureResource(&t->info);
  }
  bClosePackage(package, 1);
  return 0;
}
