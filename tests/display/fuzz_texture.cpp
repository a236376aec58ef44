// Fuzz target for "TEXR" decoding and use. The first byte picks the mode:
//   even: the input is the data of a "TEXR" entry;
//   odd: the input patches a valid texture of a format picked by the second
//      byte (3-byte records: offset, xor).
// A texture that loads is bound and uploaded (the host decodes its pixels),
// stepped through its frames, locked and deleted. The same bytes are loaded
// as a splash screen too.
#include <cstdint>
#include <cstring>
#include <vector>

#include "display/gcDisplay.h"
#include "display/splash.h"
#include "display/texture.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"
#include "platform/vi/vi_host.h"
#include "tests/display/fuzz_display_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/texr_writer.h"

namespace {

std::vector<uint8_t> templateTexture(int format) {
  tools::TexrSpec recipe;
  recipe.format = format;
  recipe.mipLevels = 3;
  recipe.durations = {3, 5};
  for (int f = 0; f < 2; ++f) {
    tools::TexrImage im;
    im.width = 16;
    im.height = 12;
    for (int i = 0; i < im.width * im.height; ++i)
      im.rgba.insert(im.rgba.end(), {uint8_t(i * 7), uint8_t(i * 13 + f), uint8_t(i * 3), uint8_t(i)});
    recipe.frames.push_back(im);
  }
  return tools::writeTexture(recipe);
}

std::vector<fuzz::Bytes> templateTextures() {
  std::vector<fuzz::Bytes> out;
  for (int format : {15, 16, 17, 18, 19, 20, 21, 22, 23, 29, 30}) out.push_back(templateTexture(format));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, templateTextures());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzStartDisplayOnce();
  // Encoded once: the writer's palette search costs more than an input.
  static const std::vector<fuzz::Bytes> templates = templateTextures();
  const fuzz::Bytes texr = fuzz::fileFrom(data, size, templates);
  tools::PackageSpec recipe;
  recipe.id = 7;
  recipe.filenames = false;
  recipe.entries = {{"t", {}, {tools::fourCC("TEXR")}, texr}, {"s", {}, {tools::fourCC("SPLA")}, texr}};
  std::vector<uint8_t> image = tools::writePackage(recipe);
  _TBPackageIndex* package =
      bFixupPackage("t", BFIXUP_NOTOWNED, image.data(), static_cast<unsigned>(image.size()));
  if (!package) return 0;
  if (_TBTexture* t = bLoadTextureByCRC(package, tools::nameCrc("t"))) {
    bdSetTexture(0, t);
    for (int f = -3; f < 4; ++f) {
      bdSetTextureFrame(t, f);
      bdSetTextureFrameByTime(t, f * 7);
    }
    int pitch = 0;
    if (unsigned char* p = bdLockTexture(t, t->frameCount - 1, nullptr, nullptr, &pitch, nullptr, nullptr))
      std::memset(p, 0x5A, static_cast<size_t>(pitch));
    bdUnlockTexture(t, 0, BTEXUNLOCK_PIXELS);
    bdSetTexture(0, nullptr);
    bDeleteTextureResource(&t->info);
  }
  if (_TBSplash* s = bLoadSplashByCRC(package, tools::nameCrc("s"))) bDeleteSplash(s);
  bClosePackage(package, 1);
  fuzz::dropLog();
  return 0;
}
