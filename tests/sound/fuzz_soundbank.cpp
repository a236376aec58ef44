// Fuzz target for "SBNK" sound banks and the "SPAT" patches they hold (parts with envelopes, and
// sequences of tracks, steps and events), as written by our writer or patched
// (tests/support/fuzz_input.h). Every patch of a bank that loads is played and updated over a
// couple of seconds with the audio mixed, then the bank is deleted.
#include <cstdint>
#include <vector>

#include "kernel/package.h"
#include "sound/sample.h"
#include "sound/soundbank.h"
#include "sound/soundpatch.h"
#include "tests/sound/fuzz_sound_setup.h"
#include "tests/support/fuzz_input.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/samp_writer.h"
#include "tools/sbnk_writer.h"

namespace {

tools::PatchSpec parts(const char* name, int count) {
  tools::PatchSpec p;
  p.name = name;
  for (int i = 0; i < count; ++i) {
    tools::PartSpec part;
    part.sample = "s";
    part.length = 300;
    part.pitchVariation = 3;
    p.parts.push_back(part);
  }
  return p;
}

std::vector<fuzz::Bytes> seeds() {
  tools::BankSpec simple;
  simple.patches = {parts("one", 1), parts("two", 2)};
  tools::BankSpec shaped;
  tools::PatchSpec a = parts("a", 2);
  tools::EnvelopeSpec env;
  env.flags = 0x1000 | 0x800 | 1;
  env.oscFrequency = 2;
  env.oscDepth = 0.5f;
  env.points = {{0, 255}, {0.5f, 40}, {1, 0}};
  a.parts[0].envelope[0] = env;
  a.parts[1].envelope[1] = env;
  a.parts[1].envelope[2] = env;
  tools::PatchSpec seq;
  seq.name = "seq";
  seq.sequence = true;
  tools::TrackSpec track;
  track.startTime = 10;
  track.steps.push_back({{{5, 1, {"a", "b"}}, {40, 0, {"b"}}}, 2, 8});
  track.steps.push_back({{{0, 2, {"seq"}}}, 0, 0});
  seq.tracks = {track, track};
  shaped.patches = {a, seq, parts("b", 1)};
  return {tools::writeSoundBank(simple), tools::writeSoundBank(shaped)};
}

fuzz::Bytes sampleEntry() {
  tools::SampleSpec s;
  s.flags = 0x10;
  s.pcm.assign(320, 1000);
  return tools::writeSample(s);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seeds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<fuzz::Bytes> templates = seeds();
  fuzz::dropLog();
  static const fuzz::Bytes sample = sampleEntry();
  fuzzStartSoundOnce();
  tools::PackageSpec recipe;
  recipe.id = 9;
  recipe.entries = {{"s", {}, {tools::fourCC("SAMP")}, sample},
                    {"bank", {}, {tools::fourCC("SBNK")}, fuzz::fileFrom(data, size, templates)}};
  fuzz::Bytes image = tools::writePackage(recipe);
  _TBPackageIndex* package = bFixupPackage("bank", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
  if (!package) return 0;
  _TBSample* s = bLoadSampleByCRC(package, tools::nameCrc("s"));
  if (s) bAddGlobalResource(&s->resource, package, EBRESTYPE_SAMPLE, 0);
  if (_TBSoundBank* bank = bLoadSoundBankByCRC(package, tools::nameCrc("bank"))) {
    int counter = 0;
    for (_TBResourceInfo* r = bkWalkResourceList(EBRESTYPE_SOUNDPATCH, nullptr); r;
         r = bkWalkResourceList(EBRESTYPE_SOUNDPATCH, r))
      bsPlaySoundPatch(reinterpret_cast<_TBSoundPatch*>(r), 200, 0, 0, 0, nullptr, &counter);
    // Every update of the patches, but one audio frame every tenth (mixing is most of an input's time):
    // four frames, 20 ms, play the 10 ms sample past its end twice.
    for (unsigned int t = 1000; t < 3000; t += 50) {
      bUpdateSoundPatches(t);
      if (t % 500 == 0) hostAxMixFrames(1);
    }
    bsStopAllSoundPatches();
    bUpdateSoundPatches(3000);
    bDeleteSoundBank(bank);
  }
  if (s) {
    bsStopAllChannels();
    hostAxMixFrames(1);
    bDeleteGlobalResource(&s->resource);
    bDeleteSample(s);
  }
  bClosePackage(package, 1);
  return 0;
}
