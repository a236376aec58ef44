// Sound brought up on a small audio memory with no output, and samples built
// with our "SAMP" writer.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "kernel/crc.h"
#include "kernel/event.h"
#include "platform/ax/ax.h"
#include "platform/sc/sc.h"
#include "sound/aram.h"
#include "sound/sample.h"
#include "sound/sound.h"
#include "tools/samp_writer.h"

struct SoundTest : ::testing::Test {
  std::vector<_TBSample*> samples;
  void SetUp() override {
    bkInitCRCTable();
    bInitEvents();
    hostScReset();  // the console's sound setting is stereo again
    hostAxSetOutput(HOST_AUDIO_NONE);
    aramBufferSize = 1u << 20;
    ASSERT_EQ(bInitSound(), 1);
  }
  void TearDown() override {
    for (_TBSample* s : samples) bDeleteSample(s);
    bShutdownSound();
    aramBufferSize = 16u << 20;
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
    hostScReset();
    bShutdownEvents();
  }
  /// A sample decoded from an entry the writer made; deleted at the end of the test.
  _TBSample* sample(const tools::SampleSpec& recipe, unsigned int crc = 0x1234) {
    std::vector<uint8_t> entry = tools::writeSample(recipe);
    _TBSample* s = bDecodeSample(entry.data(), int(entry.size()), 2, crc);
    if (s) samples.push_back(s);
    return s;
  }
  /// A mono 16-bit PCM sample of frames frames (a slow ramp), with default flags and group.
  _TBSample* pcm(size_t frames, uint32_t flags = 0, uint32_t group = 0, uint32_t rate = 32000) {
    tools::SampleSpec recipe;
    recipe.rate = rate;
    recipe.flags = flags;
    recipe.group = group;
    recipe.pcm.resize(frames);
    for (size_t i = 0; i < frames; ++i) recipe.pcm[i] = int16_t(i * 7);
    return sample(recipe);
  }
};
