/*
 * Builds sample entries in memory, decodes them with bDecodeSample and checks the resulting
 * _TBSample, its block in audio memory and the channels and voices that play it. Intact entries go
 * through the fixture's sample() or pcm(), which put the result into samples, and TearDown deletes
 * what that list holds. Tests that patch or cut the bytes call bDecodeSample themselves, so they
 * must push the sample into the list by hand. A sample deleted inside a test has to leave the list
 * first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "kernel/bereader.h"
#include "tests/sound/sound_fixture.h"
#include "tools/adpcm_codec.h"

namespace {

struct Samples : SoundTest {};

TEST_F(Samples, BlockSizesFromTheFrameCount) {
  struct Case {
    bool adpcm;
    int bits, channels;
    size_t frames;
    // length counts bytes of data and blockSize rounds it up to a multiple of 32: 10 stereo frames
    // of 16 bits are 40 bytes in a block of 64.
    int length, blockSize, format;
  } cases[] = {
      {false, 16, 1, 1000, 2000, 2016, BSAMPLE_FORMAT_PCM16},
      {false, 8, 1, 1000, 1000, 1024, BSAMPLE_FORMAT_PCM8},
      {false, 16, 2, 10, 40, 64, BSAMPLE_FORMAT_PCM16},
      {true, 16, 1, 14, 8, 32, BSAMPLE_FORMAT_ADPCM},
      {true, 16, 1, 15, 9, 32, BSAMPLE_FORMAT_ADPCM},
      {true, 16, 1, 1000, (1000 + 2 * 71 + 6) / 2, 576, BSAMPLE_FORMAT_ADPCM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    tools::SampleSpec recipe;
    recipe.adpcm = c.adpcm;
    recipe.bits = c.bits;
    recipe.channels = c.channels;
    recipe.rate = 22050;
    recipe.pcm.assign(c.frames * size_t(c.channels), 100);
    _TBSample* s = sample(recipe, 0xABCD);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length, c.length);
    EXPECT_EQ(s->blockSize, c.blockSize);
    EXPECT_EQ(s->block->size, uint32_t(c.blockSize));
    EXPECT_EQ(s->format, c.format);
    EXPECT_EQ(s->rate, 22050);
    EXPECT_EQ(s->ready, 1);
    EXPECT_EQ(s->resource.type, EBRESTYPE_SAMPLE);
    EXPECT_EQ(s->resource.crc, 0xABCDu);
    EXPECT_EQ(s->adpcm != nullptr, c.adpcm);
  }
}

TEST_F(Samples, ChannelCountZeroPlaysAsMono) {
  tools::SampleSpec recipe;
  recipe.pcm.assign(64, 0);
  std::vector<uint8_t> entry = tools::writeSample(recipe);
  // Patched into the finished bytes, so the rest of the entry still describes a mono sample.
  bePut16(entry.data() + tools::samp::kChannels, 0);
  _TBSample* s = bDecodeSample(entry.data(), int(entry.size()), 2, 1);
  ASSERT_NE(s, nullptr);
  samples.push_back(s);
  EXPECT_EQ(s->channels, 1);
  // 64 frames of one 16-bit channel; multiplying by the stored 0 would give a length of 0.
  EXPECT_EQ(s->length, 128);
}

TEST_F(Samples, GroupAndDefaultFlagsComeFromTheEntry) {
  tools::SampleSpec recipe;
  recipe.pcm.assign(64, 0);
  // Wider than 16 bits on purpose: the resource keeps the low half, 0x2345.
  recipe.group = 0x12345;
  recipe.flags = BSPLAY_LOOP | BSPLAY_NOSENDS;
  _TBSample* s = sample(recipe);
  EXPECT_EQ(s->resource.group, 0x2345);
  EXPECT_EQ(s->defaultFlags, BSPLAY_LOOP | BSPLAY_NOSENDS);
}

TEST_F(Samples, DeletingStopsEveryChannelPlayingIt) {
  _TBSample* s = pcm(2000, BSPLAY_LOOP);
  _TBSample* other = pcm(2000, BSPLAY_LOOP);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(bsPlaySample(s, 255, 0, 0, 0), i);
  ASSERT_EQ(bsPlaySample(other, 255, 0, 0, 0), 3);
  // TearDown would otherwise pass the same pointer to bDeleteSample a second time.
  samples.erase(std::find(samples.begin(), samples.end(), s));
  bDeleteSample(s);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(bSoundChannel[i].state, 0);
    EXPECT_EQ(bSoundChannel[i].voice, nullptr);
    EXPECT_EQ(bSoundChannel[i].sample, nullptr);
  }
  // Channel 3 plays the other sample, so the deletion has to pick channels by sample, not silence
  // them all.
  EXPECT_EQ(bsGetChannelStatus(3), 1);
}

TEST_F(Samples, UploadCopiesOnlyTheEntrysBytes) {
  // 10 frames of 16 bits: 20 bytes of data in a 32-byte block, entry cut right after them.
  tools::SampleSpec recipe;
  // Both bytes of the value are equal, so the count below holds in either byte order.
  recipe.pcm.assign(10, int16_t(0x0101));
  std::vector<uint8_t> entry = tools::writeSample(recipe);
  entry.resize(tools::samp::kPcmData + 20);
  _TBSample* s = bDecodeSample(entry.data(), int(entry.size()), 2, 1);
  ASSERT_NE(s, nullptr);
  samples.push_back(s);
  const uint8_t* data = bARAMPointer(s->block->address, 32);
  EXPECT_EQ(std::count(data, data + 20, 0x01), 20);
  // The rest of the block must be zeros, not whatever lies in memory behind the cut entry.
  EXPECT_EQ(std::count(data + 20, data + 32, 0), 12);
}

TEST_F(Samples, BadEntriesAreRefused) {
  tools::SampleSpec recipe;
  recipe.pcm.assign(100, 0);
  std::vector<uint8_t> good = tools::writeSample(recipe);
  struct Case {
    const char* what;
    // 0 keeps the full length.
    size_t keep;  // bytes of the entry kept
    // The frame count of 200 asks for 400 bytes where 100 values of 16 bits were written.
    uint32_t at, value;  // a u32 patched in (at 0xFFFF: none)
  } cases[] = {
      {"short header", 0x1F, 0xFFFF, 0},
      {"more frames than data", 0, tools::samp::kFrames, 200},
      {"frames beyond audio memory", 0, tools::samp::kFrames, 0xFFFFFFFF},
      {"12 bits per sample", 0, tools::samp::kBits, 0x000C0001},
      {"ADPCM without its record", 0x40, tools::samp::kAdpcm, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> entry = good;
    // Patching comes before the cut, while the offset is still inside the vector.
    if (c.at != 0xFFFF) bePut32(entry.data() + c.at, c.value);
    if (c.keep) entry.resize(c.keep);
    EXPECT_EQ(bDecodeSample(entry.data(), int(entry.size()), 2, 1), nullptr);
  }
  // A block allocated before a failed check and not given back would show here.
  EXPECT_EQ(aramHeap.used, 0);
}

TEST_F(Samples, AdpcmOffsetsAreKeptInsideTheBlock) {
  tools::SampleSpec recipe;
  recipe.adpcm = true;
  recipe.pcm.assign(30, 500);
  std::vector<uint8_t> entry = tools::writeSample(recipe);
  uint8_t* record = entry.data() + tools::samp::kRecord;
  bePut32(record + tools::samp::kRecStart, 0x7FFFFFF0);
  bePut32(record + tools::samp::kRecEnd, 0xFFFFFFFF);
  bePut32(record + tools::samp::kRecLoop, 0x80000000);
  _TBSample* s = bDecodeSample(entry.data(), int(entry.size()), 2, 1);
  ASSERT_NE(s, nullptr);
  samples.push_back(s);
  // ADPCM offsets count nibbles, two to a byte: a block of 32 bytes ends at nibble 63.
  uint32_t last = 2 * uint32_t(s->blockSize) - 1;
  EXPECT_EQ(s->adpcm->endOffset, last);
  EXPECT_LE(s->adpcm->startOffset, last);
  EXPECT_LE(s->adpcm->loopOffset, last);
  // It still plays, inside its own block.
  int ch = bsPlaySample(s, 255, 0, 0, BSPLAY_LOOP);
  ASSERT_GE(ch, 0);
  hostAxMixFrames(3);
  uint32_t at = axVoiceCurrentAddress(bSoundChannel[ch].voice);
  // The voice's address counts nibbles as well, hence twice the block's byte address.
  EXPECT_GE(at, 2 * s->block->address);
  EXPECT_LE(at, 2 * s->block->address + last);
}

TEST_F(Samples, OutOfAudioMemoryLeavesASampleThatNeverPlays) {
  // Leaves at most 64 bytes, far less than the 2000 that 1000 frames need.
  _TARAMBlock* hog = bARAMHeapAlloc(aramHeap.size - 64, 0);
  ASSERT_NE(hog, nullptr);
  _TBSample* s = pcm(1000);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->block, nullptr);
  EXPECT_EQ(s->ready, 0);
  EXPECT_EQ(bsPlaySample(s, 255, 0, 0, 0), -1);
  bARAMHeapFree(hog);
}

TEST_F(Samples, AdpcmRecordFieldsReachTheVoice) {
  tools::SampleSpec recipe;
  recipe.adpcm = true;
  recipe.flags = BSPLAY_LOOP;
  recipe.loopStart = 20;
  for (int i = 0; i < 60; ++i) recipe.pcm.push_back(int16_t(i * 300));
  _TBSample* s = sample(recipe);
  // Encoding the same samples again with the same loop start gives the expected history and
  // coefficients without reading them back from the entry.
  tools::AdpcmEncoded enc = tools::encodeAdpcm(recipe.pcm.data(), recipe.pcm.size(), 20);
  // Each group of 16 nibbles starts with two of header, so sample 20, the seventh of the second
  // group, is nibble 16 + 2 + 6 = 24.
  EXPECT_EQ(s->adpcm->loopOffset, tools::adpcmNibbleOfSample(20));
  EXPECT_EQ(s->adpcm->endOffset, tools::adpcmNibbleOfSample(59));
  int ch = bsPlaySample(s, 255, 0, 0, 0);  // the default flags loop
  ASSERT_GE(ch, 0);
  const AXVoiceParams& pb = bSoundChannel[ch].voice->pb;
  EXPECT_EQ(pb.hasAdpcmLoop, 1);
  EXPECT_EQ(pb.adpcmLoop.history1, uint16_t(enc.info.loopHistory1));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(int16_t(pb.adpcm.coefficients[i]), enc.info.coefficients[i]);
}

}  // namespace
