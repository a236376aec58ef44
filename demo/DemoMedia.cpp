#include "demo/DemoMedia.h"

#include <cstring>

#include "demo/DemoMode.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/package.h"
#include "display/texture.h"
#include "sound/sample.h"
#include "sound/sound.h"

// The media package: the checker and ball textures and the chime.
namespace {
_TBPackageIndex* media = nullptr;
_TBTexture* checker = nullptr;
_TBTexture* ball = nullptr;
_TBSample* chime = nullptr;

void mediaStart() {
  media = bkOpenPackage("media");
  if (!media) {
    bkPrintf("CDemoMode: no media package\n");
    return;
  }
  checker = bLoadTextureByCRC(media, bkStringLwrCRC("checker", 0));
  ball = bLoadTextureByCRC(media, bkStringLwrCRC("ball", 0));
  chime = bLoadSampleByCRC(media, bkStringLwrCRC("chime", 0));
}

void mediaStop() {
  if (chime) bsStopAllChannels();
  if (checker) bDeleteTexture(checker);
  if (ball) bDeleteTexture(ball);
  if (chime) bDeleteSample(chime);
  checker = ball = nullptr;
  chime = nullptr;
  if (media) bkClosePackage(media);
  media = nullptr;
}
}  // namespace

_TBPackageIndex* demoMediaPackage() { return media; }

_TBTexture* demoTexture(const char* name) {
  if (std::strcmp(name, "checker") == 0) return checker;
  if (std::strcmp(name, "ball") == 0) return ball;
  return nullptr;
}

_TBSample* demoSample(const char* name) { return std::strcmp(name, "chime") == 0 ? chime : nullptr; }

extern const DemoSection demoMediaSection = {"media", mediaStart, nullptr, nullptr, mediaStop};
