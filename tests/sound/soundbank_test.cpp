/*
 * Takes sound banks from a recipe to registered patches and on to playing instances. The loading
 * tests compare the patches found after a load with their recipe, or damage a written bank and
 * expect the load to return null and register nothing. The playing tests start a patch and follow
 * the returned id through status, pause and stop calls, with bNumPlayingParts as the shared count
 * of parts in use.
 */
#include <gtest/gtest.h>

#include "kernel/bereader.h"
#include "tests/sound/patch_fixture.h"

namespace {

struct Banks : PatchTest {};

TEST_F(Banks, PatchesAreRegisteredAndLinked) {
  tools::BankSpec recipe;
  tools::PatchSpec a = parts("a", 2, 3);
  a.group = 4;
  a.parts[1].sample = "nothing";
  tools::EnvelopeSpec env;
  env.flags = 0x1000 | 0x800 | 1;
  env.oscFrequency = 2;
  env.oscDepth = 0.5f;
  env.points = {{0, 255}, {1, 0}};
  a.parts[0].envelope[0] = env;
  a.parts[0].pitchRange = 12;
  recipe.patches.push_back(a);
  tools::PatchSpec seq;
  seq.name = "seq";
  seq.sequence = true;
  tools::TrackSpec track;
  track.startTime = 10;
  // The choices name a patch placed before the sequence, one placed after it and one that is in no
  // bank. Moving "later" ahead of the sequence would void the check of choices[1].
  track.steps.push_back({{{5, 1, {"a", "later", "missing"}}}, 2, 8});
  seq.tracks.push_back(track);
  recipe.patches.push_back(seq);
  recipe.patches.push_back(parts("later", 1));
  ASSERT_NE(load(recipe), nullptr);

  EXPECT_EQ(bank->patchCount, 3u);
  _TBSoundPatch* pa = patch("a");
  ASSERT_NE(pa, nullptr);
  EXPECT_EQ(pa->resource.group, 4);
  EXPECT_EQ(pa->priority, 3);
  EXPECT_EQ(pa->count, 2u);
  EXPECT_EQ(pa->parts[0].sample, samples[0]);
  EXPECT_EQ(pa->parts[1].sample, nullptr);  // not loaded: a silent part
  const _TBSoundEnvelope* e = pa->parts[0].envelope[0];
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flags, 0x1801);
  EXPECT_EQ(e->pointCount, 2);
  EXPECT_FLOAT_EQ(e->points[1].position, 1.0f);
  EXPECT_EQ(pa->parts[0].envelope[1], nullptr);
  EXPECT_EQ(pa->parts[0].pitchRange, 12);

  _TBSoundPatch* ps = patch("seq");
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->kind, 1);
  const _TBSoundEvent& ev = ps->tracks[0].steps[0].events[0];
  EXPECT_FLOAT_EQ(ps->tracks[0].startTime, 10.0f);
  EXPECT_FLOAT_EQ(ps->tracks[0].steps[0].maxDelay, 8.0f);
  EXPECT_EQ(ev.silenceWeight, 1);
  // Unresolved names keep their place as null entries, so the count stays 3 and the indices match
  // the recipe.
  ASSERT_EQ(ev.choiceCount, 3);
  EXPECT_EQ(ev.choices[0], pa);
  EXPECT_EQ(ev.choices[1], nullptr);  // registered after the sequence
  EXPECT_EQ(ev.choices[2], nullptr);
}

TEST_F(Banks, BadBanksAreRefusedWithoutRegistering) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("a", 1));
  std::vector<uint8_t> good = tools::writeSoundBank(recipe);
  struct Case {
    const char* what;
    // 0xFFFFFFF0 lies 16 below the 32-bit limit: offset plus table size wraps to a small number
    // there, so a bounds check by plain 32-bit addition would let it through.
    uint32_t at, value;
    // Nonzero cuts the entry to this many bytes, and at and value are then ignored.
    size_t keep;
  } cases[] = {
      {"short", 0, 0, 0x20},
      {"patch table outside", 0x30, 0xFFFFFFF0, 0},
      {"too many patches", 0x24, 1000, 0},
      {"part table outside", 0x40 + 0x24, 0x7FFFFFFF, 0},
      {"too many parts", 0x40 + 0x28, 0x10000000, 0},
      {"stored size beyond the entry", 0x20, 0x10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bytes = good;
    if (c.keep) bytes.resize(c.keep);
    else bePut32(bytes.data() + c.at, c.value);
    tools::PackageSpec pkg;
    pkg.id = 11;
    pkg.entries.push_back({"bad", std::nullopt, {tools::fourCC("SBNK")}, bytes});
    std::vector<uint8_t> img = tools::writePackage(pkg);
    // The package is set up over the bytes of img, which therefore has to live until bClosePackage
    // below.
    _TBPackageIndex* p = bFixupPackage("bad", BFIXUP_NOTOWNED, img.data(), uint32_t(img.size()));
    // The package around the bank is well formed, so the null expected next comes from the bank's
    // own checks.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(bLoadSoundBankByCRC(p, tools::nameCrc("bad")), nullptr);
    EXPECT_EQ(bkFindResourceByCRC(EBRESTYPE_SOUNDPATCH, tools::nameCrc("a"), p->id, BRESGROUP_ANY, 0), nullptr);
    bClosePackage(p, 1);
  }
}

TEST_F(Banks, PlayIdsAndStops) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("two", 2));
  ASSERT_NE(load(recipe), nullptr);
  EXPECT_EQ(bsPlaySoundPatch(nullptr, 255, 0, 0, 0, nullptr, nullptr), 0u);
  _TBSoundPatch* p = patch("two");
  unsigned int id = bsPlaySoundPatch(p, 255, 0, 0, 0, nullptr, nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(bNumPlayingParts, 2);
  EXPECT_EQ(p->playCount, 1);
  // This 2 is a state, not a number of parts: the one-part patch in the pause test reports 2 as
  // well. The stop below does return the number of parts it ended.
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 2);
  EXPECT_EQ(bsStopSoundPatch(id), 2);
  EXPECT_EQ(bNumPlayingParts, 0);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 0);

  // The counter never yields 0, also across the wrap.
  bSoundPartHandle = 0xFFFFFFFFu;
  EXPECT_EQ(bsPlaySoundPatch(p, 255, 0, 0, 0, nullptr, nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(bsPlaySoundPatch(p, 255, 0, 0, 0, nullptr, nullptr), 1u);
  // Two plays of a two-part patch are still running.
  EXPECT_EQ(bsStopAllSoundPatches(), 4);
}

TEST_F(Banks, PositionalBeyondFarTakesNoInstance) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("p", 1));
  ASSERT_NE(load(recipe), nullptr);
  // The point is 30 away along one axis, past the far distance of 20 passed below; the second one,
  // at 10, is within it.
  float far[4] = {0, 0, 30, 1};
  EXPECT_EQ(bsPlayPositionalSoundPatch(patch("p"), far, 255, 0, 0, 1, 20, nullptr), 0u);
  EXPECT_EQ(bNumPlayingParts, 0);
  float near[4] = {0, 0, 10, 1};
  unsigned int id = bsPlayPositionalSoundPatch(patch("p"), near, 255, 0, 0, 1, 20, nullptr);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(instanceOf(id)->info.kind, 1);
}

TEST_F(Banks, PauseAndResumeReachTheChannel) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("p", 1));
  ASSERT_NE(load(recipe), nullptr);
  unsigned int id = bsPlaySoundPatch(patch("p"), 255, 0, 0, 0, nullptr, nullptr);
  // The channel is read only after an update has run; the play call alone is not relied on to
  // assign one.
  bUpdateSoundPatches(100);
  _TBSoundPartInstance* inst = instanceOf(id);
  // Stops the test before a negative channel could index bSoundChannel.
  ASSERT_GE(inst->channel, 0);
  EXPECT_EQ(bsPauseSoundPatch(id, 1), 1);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 3);
  // Channels and patches number their states differently: paused is 2 for the channel but 3 for
  // the patch id, running is 1 and 2.
  EXPECT_EQ(bSoundChannel[inst->channel].state, 2);
  EXPECT_EQ(bsPauseSoundPatch(id, 0), 1);
  EXPECT_EQ(bSoundChannel[inst->channel].state, 1);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 2);
}

}  // namespace
