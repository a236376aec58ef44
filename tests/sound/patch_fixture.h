// Sound brought up with the resource registry, samples registered under one
// package, and banks loaded from a package image made with our writers.
#pragma once
#include <string>
#include <vector>

#include "kernel/package.h"
#include "kernel/resource.h"
#include "sound/soundbank.h"
#include "sound/soundpatch.h"
#include "tests/sound/sound_fixture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"
#include "tools/sbnk_writer.h"

// Each test calls load once, before patch. A second call would replace image while the first
// package still points into it.
struct PatchTest : SoundTest {
  // The package reads from these bytes without owning them, so they must outlive it.
  std::vector<uint8_t> image;
  _TBPackageIndex* package = nullptr;
  _TBSoundBank* bank = nullptr;

  void SetUp() override {
    SoundTest::SetUp();
    bInitResourceTree();
  }
  void TearDown() override {
    // The order matters: playing parts stop before their bank is deleted, and the samples leave
    // the registry before the base class tears sound down.
    bsStopSoundPatch(0);
    if (bank) bDeleteSoundBank(bank);
    for (_TBSample* s : samples) bDeleteGlobalResource(&s->resource);
    if (package) bClosePackage(package, 1);
    SoundTest::TearDown();
  }
  /// Packs the bank (and named looping or one-shot 16-bit samples) and loads it.
  _TBSoundBank* load(const tools::BankSpec& recipe, const std::vector<std::string>& sampleNames = {"s"},
                     bool looping = true) {
    tools::PackageSpec pkg;
    pkg.id = 9;
    for (const std::string& name : sampleNames) {
      tools::SampleSpec s;
      s.flags = looping ? uint32_t(BSPLAY_LOOP) : 0u;
      s.pcm.assign(32000, 1000);
      pkg.entries.push_back({name, std::nullopt, {tools::fourCC("SAMP")}, tools::writeSample(s)});
    }
    std::string error;
    pkg.entries.push_back({"bank", std::nullopt, {tools::fourCC("SBNK")}, tools::writeSoundBank(recipe, &error)});
    EXPECT_TRUE(error.empty()) << error;
    image = tools::writePackage(pkg, &error);
    package = bFixupPackage("bank", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
    if (!package) return nullptr;
    for (const std::string& name : sampleNames) {
      // Samples are registered before the bank loads, as its parts refer to them by name. One that
      // fails to load is skipped.
      _TBSample* s = bLoadSampleByCRC(package, tools::nameCrc(name));
      if (!s) continue;
      samples.push_back(s);
      bAddGlobalResource(&s->resource, package, EBRESTYPE_SAMPLE, 0);
    }
    bank = bLoadSoundBankByCRC(package, tools::nameCrc("bank"));
    return bank;
  }
  // Works only after load has opened a package, since the search is limited to that package's id.
  _TBSoundPatch* patch(const std::string& name) {
    return reinterpret_cast<_TBSoundPatch*>(
        bkFindResourceByCRC(EBRESTYPE_SOUNDPATCH, tools::nameCrc(name), package->id, BRESGROUP_ANY, 0));
  }
  // The parts all play the sample named s, so load must be given that name, as it is by default.
  static tools::PatchSpec parts(const std::string& name, int count, uint16_t priority = 0, float length = 1000) {
    tools::PatchSpec p;
    p.name = name;
    p.priority = priority;
    for (int i = 0; i < count; ++i) {
      tools::PartSpec part;
      part.sample = "s";
      part.length = length;
      p.parts.push_back(part);
    }
    return p;
  }
  static _TBSoundPartInstance* instanceOf(unsigned int id) {
    // A free slot may still hold an old id, so the state is checked too. Where several parts share
    // an id, the first slot wins. The result points into the live table, and a later update can
    // free that slot.
    for (_TBSoundPartInstance& p : bPlayingParts)
      if (p.id == id && p.state != BSPATCH_FREE) return &p;
    return nullptr;
  }
};
