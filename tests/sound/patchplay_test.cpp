/*
 * Drives the sound patch player from play request to freed slot, with a hand-fed clock in place of
 * real time. A play call only returns an ID; the part gets its slot and channel in a following
 * bUpdateSoundPatches, whose argument is the current time in milliseconds, so times must not go
 * backwards within a test. The tests then read the shared tables, bPlayingParts and bSoundChannel,
 * to see what the update did. Others skip the player and call the part set-up, envelope and pitch
 * functions on structures built by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "kernel/crc.h"
#include "sound/sound3d.h"
#include "tests/sound/patch_fixture.h"

extern unsigned int bHoldRand;

namespace {

struct PatchPlay : PatchTest {};

TEST_F(PatchPlay, PartsStartOnPatchOwnedChannelsAndFinish) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("short", 1, 0, 300));
  ASSERT_NE(load(recipe, {"s"}, false), nullptr);
  unsigned int id = bsPlaySoundPatch(patch("short"), 200, 0, 0, 0, nullptr, nullptr);
  // The part's time counts from this update, not from the play call: with a length of 300 it ends
  // at 1300.
  EXPECT_EQ(bUpdateSoundPatches(1000), 1);
  _TBSoundPartInstance* p = instanceOf(id);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->state, BSPATCH_PLAYING);
  ASSERT_GE(p->channel, 0);
  EXPECT_TRUE(bSoundChannel[p->channel].statusFlags & BSCHANNEL_PATCH);
  // 200 * 200 / 255 is 156 after truncation.
  EXPECT_EQ(bSoundChannel[p->channel].volume, 200 * 200 / 255);  // plain kind: play volume × envelope volume
  bUpdateSoundPatches(1200);
  EXPECT_EQ(p->state, BSPATCH_PLAYING);
  bUpdateSoundPatches(1300);  // progress reaches 1: finishing
  EXPECT_EQ(p->state, BSPATCH_FINISHING);
  // Kept aside because the next update frees the slot, and the channel must still be checked
  // afterwards.
  int channel = p->channel;
  bUpdateSoundPatches(1316);
  EXPECT_EQ(p->state, BSPATCH_FREE);
  EXPECT_EQ(bNumPlayingParts, 0);
  EXPECT_FALSE(bSoundChannel[channel].statusFlags & BSCHANNEL_PATCH);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 0);
  EXPECT_EQ(patch("short")->playCount, 0);
}

TEST_F(PatchPlay, VolumeVariationDownStaysBetweenBaseAndTenBelow) {
  tools::BankSpec recipe;
  tools::PatchSpec p = parts("v", 1);
  p.parts[0].volumeVariation = 10;
  p.parts[0].volumeDirection = 2;
  recipe.patches.push_back(p);
  ASSERT_NE(load(recipe), nullptr);
  std::srand(7);
  int low = 1000, high = -1;
  for (int i = 0; i < 200; ++i) {
    _TBSoundPartInstance inst{};
    // Set by hand because no play call filled this instance in; a zero here would leave no volume
    // to vary.
    inst.playVolume = 255;
    bInitPartInstance(&inst, &patch("v")->parts[0]);
    low = std::min(low, inst.baseVolume);
    high = std::max(high, inst.baseVolume);
  }
  // Both ends must turn up exactly. The variation allows 11 values, 245 to 255, and 200 draws make
  // missing either end very unlikely.
  EXPECT_EQ(high, 255);
  EXPECT_EQ(low, 245);
}

TEST_F(PatchPlay, FlaggedCurvesRunAboutHalfTheTime) {
  _TBSoundPart part{};
  part.volume = 256;
  part.baseFrequency = 32000;
  std::srand(3);
  int running = 0;
  part.flags = 0x2;
  for (int i = 0; i < 1000; ++i) {
    _TBSoundPartInstance inst{};
    bInitPartInstance(&inst, &part);
    running += (inst.enableBits & 0x2) != 0;
    EXPECT_EQ(inst.enableBits & 0x7C, 0x7Cu);  // the unflagged ones always run
  }
  // For a fair coin, 1000 tosses have a standard deviation of about 16, so these limits lie some
  // six deviations from 500.
  EXPECT_GT(running, 400);
  EXPECT_LT(running, 600);
}

TEST_F(PatchPlay, SquareOscillatorFlipsEveryQuarterSecondAtTwoHertz) {
  // Two cycles a second make a period of 500 ms, and the wave flips each 250 ms from its start at
  // 100: at 350, 600 and 850. The depth of 0.1 gives 0.1 * 255 = 25.5, cut to 25. An oscillator
  // needs no curve points, hence the null.
  _TBSoundEnvelope env{2.0f, 0.1f, nullptr, 100.0f, uint16_t(BSENV_OSCILLATOR | 1), 0};
  _TBSoundPart part{};
  part.envelope[2] = &env;
  _TBSoundPartInstance inst{};
  inst.part = &part;
  // Sets bits 1 to 6, so no envelope is held back by its enable bit.
  inst.enableBits = 0x7E;
  inst.basePan = 0;
  EXPECT_EQ(bEvaluateSoundEnvelope(&inst, 50.0f, 2), 0);  // before its start
  struct Case {
    float time;
    int pan;
  } cases[] = {{100, 25}, {349, 25}, {351, -25}, {599, -25}, {601, 25}, {851, -25}};
  for (const Case& c : cases) EXPECT_EQ(bEvaluateSoundEnvelope(&inst, c.time, 2), c.pan) << c.time;
  // User parameters scale the depth.
  inst.user.flags = bsUserOscDepthFlag(2);
  inst.user.oscDepthScale[2] = 2.0f;
  // The scale applies before the cut to an integer: 0.2 * 255 is 51, where doubling the cut 25
  // would give 50.
  EXPECT_EQ(bEvaluateSoundEnvelope(&inst, 100.0f, 2), 51);
}

TEST_F(PatchPlay, CurveAndPitchEnvelopes) {
  TBSoundCurvePoint points[3] = {{0, 0}, {0.5f, 255}, {1, 255}};
  _TBSoundEnvelope volume{0, 0, points, 0, BSENV_CURVE, 3};
  TBSoundCurvePoint pitchPoints[2] = {{0, 1}, {1, 1}};
  _TBSoundEnvelope pitch{0, 0, pitchPoints, 0, BSENV_CURVE, 2};
  _TBSoundPart part{};
  part.envelope[0] = &volume;
  part.envelope[1] = &pitch;
  part.pitchRange = 12;
  _TBSoundPartInstance inst{};
  inst.part = &part;
  inst.enableBits = 0x7E;
  inst.baseVolume = 200;
  inst.baseFrequency = 10000;
  inst.progress = 0.25f;
  // Progress 0.25 is halfway from 0 to 255 on the first stretch, so half of the base volume 200 is
  // left.
  EXPECT_EQ(bEvaluateSoundEnvelope(&inst, 0, 0), 100);
  // A curve value of 1 takes the whole pitch range of 12 semitones, one octave, which doubles
  // 10000.
  EXPECT_EQ(bEvaluateSoundEnvelope(&inst, 0, 1), 20000);
  inst.progress = 1.0f;  // past the last pair: no curve value
  EXPECT_EQ(bEvaluateSoundEnvelope(&inst, 0, 0), 200);
}

TEST_F(PatchPlay, CullingTakesTheLongestPlayingOfTheLowestPriority) {
  tools::BankSpec recipe;
  // The length of 100000 keeps parts from ending by themselves before 2100, so a slot can only be
  // freed by culling.
  recipe.patches.push_back(parts("five", 1, 5, 100000));
  recipe.patches.push_back(parts("four", 1, 4, 100000));
  ASSERT_NE(load(recipe), nullptr);
  // 9 channels held by plain samples, 47 by parts of priority 5 started one after another.
  for (int i = 0; i < 9; ++i) ASSERT_GE(bsPlaySample(samples[0], 100, 0, 0, 0), 0);
  unsigned int first = 0;
  for (int i = 0; i < 47; ++i) {
    unsigned int id = bsPlaySoundPatch(patch("five"), 200, 0, 0, 0, nullptr, nullptr);
    if (!first) first = id;
    // One update for each play, a millisecond apart, gives the parts different start times and
    // makes the first the longest playing.
    bUpdateSoundPatches(unsigned(1000 + i));
  }
  ASSERT_EQ(bNumPlayingParts, 47);
  unsigned int four = bsPlaySoundPatch(patch("four"), 200, 0, 0, 0, nullptr, nullptr);
  bUpdateSoundPatches(2000);
  EXPECT_EQ(instanceOf(four), nullptr);  // lower priority: not started
  // Read before the next update, which frees this slot; after it instanceOf(first) is null.
  int oldestChannel = instanceOf(first)->channel;
  unsigned int five = bsPlaySoundPatch(patch("five"), 200, 0, 0, 0, nullptr, nullptr);
  bUpdateSoundPatches(2100);
  ASSERT_NE(instanceOf(five), nullptr);
  EXPECT_EQ(instanceOf(five)->channel, oldestChannel);
  EXPECT_EQ(instanceOf(first), nullptr);
}

TEST_F(PatchPlay, PlayModeOneRefusesTheSamePart) {
  tools::BankSpec recipe;
  tools::PatchSpec p = parts("once", 1);
  p.playMode = 1;
  recipe.patches.push_back(p);
  ASSERT_NE(load(recipe), nullptr);
  unsigned int a = bsPlaySoundPatch(patch("once"), 200, 0, 0, 0, nullptr, nullptr);
  bUpdateSoundPatches(10);
  // The play call itself is not what refuses. The first part, 1000 ms long, is still playing at
  // 20, so the update starts no second one.
  unsigned int b = bsPlaySoundPatch(patch("once"), 200, 0, 0, 0, nullptr, nullptr);
  bUpdateSoundPatches(20);
  EXPECT_NE(instanceOf(a), nullptr);
  EXPECT_EQ(instanceOf(b), nullptr);
}

TEST_F(PatchPlay, PositionalPartAppliesItsEnvelopeOnceAndKeepsItsPan) {
  tools::BankSpec recipe;
  tools::PatchSpec p = parts("pos", 1);
  tools::EnvelopeSpec pan;
  pan.flags = 0x1000;
  pan.points = {{0, 40}, {1, 40}};
  p.parts[0].envelope[2] = pan;
  p.parts[0].volume = 128;  // half: the envelope volume is 127 of 255
  recipe.patches.push_back(p);
  ASSERT_NE(load(recipe), nullptr);
  // Four units out of a range of 10 is beyond the quarter of the range where pan narrows, so the
  // pan is fully right, 255.
  float at[4] = {4, 0, 0, 1};
  unsigned int id = bsPlayPositionalSoundPatch(patch("pos"), at, 255, 0, 0, 0, 10, nullptr);
  bUpdateSoundPatches(100);
  _TBSoundPartInstance* inst = instanceOf(id);
  ASSERT_NE(inst, nullptr);
  ASSERT_GE(inst->channel, 0);
  TBSoundChannel& c = bSoundChannel[inst->channel];
  int positionalPan = inst->positionalPan;
  EXPECT_EQ(positionalPan, 255);
  // Repeated updates of a sound that does not move. Were the envelope applied to its own last
  // result, the volume would halve with each pass.
  for (unsigned t = 116; t < 300; t += 16) bUpdateSoundPatches(t);
  EXPECT_EQ(c.volume, (inst->currentVolume * (255 * c.attenuation)) >> 16);
  EXPECT_EQ(c.pan, std::min(255, positionalPan + 40));
  // On the right the clamp at 255 would hide a pan that grows by 40 a pass. On the left it would
  // show: the pan must stay at -215.
  float left[4] = {-4, 0, 0, 1};
  unsigned int id2 = bsPlayPositionalSoundPatch(patch("pos"), left, 255, 0, 0, 0, 10, nullptr);
  bUpdateSoundPatches(316);
  for (unsigned t = 332; t < 500; t += 16) bUpdateSoundPatches(t);
  EXPECT_EQ(bSoundChannel[instanceOf(id2)->channel].pan, -255 + 40);  // not drifting toward the clamp
}

TEST_F(PatchPlay, SequenceEventsFireAfterTheStepStarts) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("hit", 1, 0, 50));
  tools::PatchSpec seq;
  seq.name = "seq";
  seq.sequence = true;
  tools::TrackSpec track;
  track.steps.push_back({{{0, 0, {"hit"}}}, 0, 0});
  track.steps.push_back({{{0, 0, {"hit"}}}, 0, 0});
  seq.tracks.push_back(track);
  recipe.patches.push_back(seq);
  ASSERT_NE(load(recipe, {"s"}, false), nullptr);
  unsigned int id = bsPlaySoundPatch(patch("seq"), 255, 0, 0, 0, nullptr, nullptr);
  bUpdateSoundPatches(1000);  // new: step times start at -0.001, the track is not started yet
  EXPECT_EQ(bNumPlayingParts, 0);
  bUpdateSoundPatches(1016);  // the track starts
  bUpdateSoundPatches(1032);  // the event at step time 0 fires
  EXPECT_EQ(bNumPlayingParts, 1);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 2);
  _TBSoundPartInstance* part = instanceOf(id);
  ASSERT_NE(part, nullptr);  // the parts carry the sequence's ID
  // Time enough for both 50 ms steps to play and for the sequence to end and give back its play
  // count.
  for (unsigned t = 1048; t < 1400; t += 16) bUpdateSoundPatches(t);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 0);
  EXPECT_EQ(bNumPlayingSequences, 0);
  EXPECT_EQ(patch("seq")->playCount, 0);
}

TEST_F(PatchPlay, SilentChoicesAndEmptyWeightsPlayNothingButCount) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("hit", 1, 0, 50));
  tools::PatchSpec seq;
  seq.name = "seq";
  seq.sequence = true;
  tools::TrackSpec track;
  // Two choices with silence weight -2: the weights sum to 0.
  track.steps.push_back({{{0, -2, {"hit", "hit"}}}, 0, 0});
  // Silence weighs 30000 against 1 for each of the two hits, so a hit has about 1 chance in 15000.
  track.steps.push_back({{{0, 30000, {"hit", "hit"}}}, 0, 0});
  seq.tracks.push_back(track);
  recipe.patches.push_back(seq);
  ASSERT_NE(load(recipe, {"s"}, false), nullptr);
  // A fixed random state makes the choice the same in each run.
  bHoldRand = 12345;
  unsigned int id = bsPlaySoundPatch(patch("seq"), 255, 0, 0, 0, nullptr, nullptr);
  for (unsigned t = 0; t < 200; t += 16) bUpdateSoundPatches(t);
  EXPECT_EQ(bNumPlayingParts, 0);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 0);  // both steps handled: the sequence finished
}

TEST_F(PatchPlay, ASequenceInItsDelayIsPlaying) {
  tools::BankSpec recipe;
  recipe.patches.push_back(parts("hit", 1, 0, 50));
  tools::PatchSpec seq;
  seq.name = "seq";
  seq.sequence = true;
  tools::TrackSpec track;
  // Both delay values are 5000 and the updates stop at 992, so the step is still waiting at the
  // checks.
  track.steps.push_back({{{0, 0, {"hit"}}}, 5000, 5000});
  seq.tracks.push_back(track);
  recipe.patches.push_back(seq);
  ASSERT_NE(load(recipe), nullptr);
  unsigned int id = bsPlaySoundPatch(patch("seq"), 255, 0, 0, 0, nullptr, nullptr);
  for (unsigned t = 0; t < 1000; t += 16) bUpdateSoundPatches(t);
  EXPECT_EQ(bNumPlayingParts, 0);
  EXPECT_EQ(bsGetSoundPatchIDStatus(id), 2);
}

TEST_F(PatchPlay, AnOutOfRangePitchFromABankSaturates) {
  _TBSoundPart part{};
  part.volume = 256;
  part.baseFrequency = 0xFFFFFFFFu;
  part.pitch = 32767;  // over 270 octaves up
  _TBSoundPartInstance inst{};
  bInitPartInstance(&inst, &part);
  // This is 2^31 - 128, the largest float below 2^31, so the value still fits a signed 32-bit
  // integer.
  EXPECT_EQ(inst.baseFrequency, 2147483520);
}

TEST_F(PatchPlay, ShiftPitch) {
  EXPECT_FLOAT_EQ(bSoundPatchShiftPitch(1000, 12), 2000);
  // The shift is limited to two octaves down: 1000 / 4 is 250, where a full three octaves would
  // give 125.
  EXPECT_FLOAT_EQ(bSoundPatchShiftPitch(1000, -36), 250);
}

}  // namespace
