// Sounds: the chime rings once a second, panned from side to side; the first
// time after a second, when its upload into audio memory has surely ended.
#include "demo/DemoCommon.h"
#include "demo/DemoMedia.h"
#include "demo/DemoMode.h"
#include "sound/sample.h"
#include "sound/sound.h"

namespace {
void chimeUpdate(float) {
  _TBSample* chime = demoSample("chime");
  if (chime && demoFrame % 60 == 0) bsPlaySample(chime, 200, (demoFrame / 60) % 2 ? 120 : -120, 0, 0);
}
}  // namespace

extern const DemoSection demoChimeSection = {"chime", nullptr, chimeUpdate, nullptr, nullptr};
