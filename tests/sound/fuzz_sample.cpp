// Fuzz target for "SAMP" entries: PCM of both sizes and ADPCM, looping or not, as written by our
// writer or patched (tests/support/fuzz_input.h). A sample that decodes is played and mixed for a
// few audio frames (the ADPCM decoder reads its data), then stopped and deleted.
#include <cstdint>
#include <vector>

#include "sound/sample.h"
#include "tests/sound/fuzz_sound_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/samp_writer.h"

namespace {

std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> out;
  for (int kind = 0; kind < 4; ++kind) {
    tools::SampleSpec recipe;
    recipe.adpcm = kind >= 2;
    recipe.bits = kind == 1 ? 8 : 16;
    recipe.channels = kind == 0 ? 2 : 1;
    recipe.rate = kind == 3 ? 22050 : 32000;
    if (kind == 3) {
      recipe.flags = 0x10;
      recipe.loopStart = 100;
    }
    for (int i = 0; i < 600 * recipe.channels; ++i) recipe.pcm.push_back(int16_t(i * 97));
    out.push_back(tools::writeSample(recipe));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  fuzzStartSoundOnce();
  const fuzz::Bytes entry = fuzz::fileFrom(data, size, templates);
  _TBSample* s = bDecodeSample(entry.data(), int(entry.size()), 2, 0x1234);
  if (!s) return 0;
  bsPlaySample(s, 255, 0, 0, 0);
  hostAxMixFrames(6);
  bsStopAllChannels();
  hostAxMixFrames(1);
  bDeleteSample(s);
  return 0;
}
