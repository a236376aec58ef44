// The world's sound-effect manager over the engine's sound layer: a name that
// is not loaded plays nothing and is logged once, a loaded one plays and its
// handle, its play id or its name stops it, the list is cleared, finished sounds are dropped (and a
// channel that has gone on to another sound is left alone), the paused flag
// holds and frees the held sounds, a followed transform moves its sound, a
// volume change reaches its channel and the reverb reaches the engine.
#include "game/core/CSFXManager.h"

#include <gtest/gtest.h>

#include "framework/CFTransform.h"
#include "kernel/resource.h"
#include "platform/os/os_time.h"
#include "sound/reverb.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/log_capture.h"

namespace {

constexpr unsigned kBeep = 0x1234, kMissing = 0x9999;

struct SFXManager : SoundTest {
  CSFXManager* sfx = nullptr;
  _TBSample* beep = nullptr;  // 0.1 s
  void SetUp() override {
    SoundTest::SetUp();
    hostClockUseFake(true, 1000);
    bInitResourceTree();
    beep = pcm(3200);
    ASSERT_NE(beep, nullptr);
    bAddGlobalResource(&beep->resource, nullptr, EBRESTYPE_SAMPLE, 0);
    sfx = new CSFXManager(nullptr);
  }
  void TearDown() override {
    delete sfx;
    bDeleteGlobalResource(&beep->resource);
    hostClockUseFake(false);
    SoundTest::TearDown();
  }
  /// Channels with a voice (the status call lets go of the voice of a sound that has ended).
  static int busyChannels() {
    int n = 0;
    for (int i = 0; i < noofSampleChannels; ++i) n += bsGetChannelStatus(i) != 0 && bSoundChannel[i].voice;
    return n;
  }
  static int channelOf(const _TBSample* sample) {
    for (int i = 0; i < noofSampleChannels; ++i)
      if (bsGetChannelStatus(i) != 0 && bSoundChannel[i].sample == sample) return i;
    return -1;
  }
  /// Frames of 1/60 s: the clock, the audio and the manager's refresh.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      hostClockAdvance(OS_TIMER_CLOCK / 60);
      hostAxMixFrames(4);
      sfx->RefreshSoundList();
    }
  }
};

TEST_F(SFXManager, AnUnknownNamePlaysNothingAndIsLoggedOnce) {
  LogCapture log;
  const int first = sfx->PlayAdvancedSound(kMissing, 255, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  const int second = sfx->PlayAdvancedSound(kMissing, 255, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  EXPECT_NE(first, 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(busyChannels(), 0);
  EXPECT_EQ(sfx->HeldSounds(), 0);
  const std::string text = log.Text();
  const std::string line = "CSFXManager: no sound 0x00009999 loaded\n";
  const size_t at = text.find(line);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;
  sfx->StopSound(first);  // a handle that holds nothing
}

TEST_F(SFXManager, APlayedSoundStopsByItsHandleAndTheListClears) {
  const int flat = sfx->PlayAdvancedSound(kBeep, 200, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  const float at[3] = {0.0f, 0.0f, 50.0f};
  const int placed = sfx->PlayPositionalRangeSound(kBeep, 200, 1, 10.0f, 1000.0f, nullptr, at, 0, 0, 7, 0, 0.0f);
  ASSERT_EQ(busyChannels(), 2);
  EXPECT_EQ(sfx->HeldSounds(), 2);
  sfx->StopSound(flat);
  EXPECT_EQ(busyChannels(), 1);
  EXPECT_EQ(sfx->HeldSounds(), 1);
  sfx->StopSound(flat);  // once is enough
  EXPECT_EQ(busyChannels(), 1);
  const int third = sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 7, 0, 0.0f);
  EXPECT_NE(third, placed);
  sfx->StopSoundByID(7);
  EXPECT_EQ(busyChannels(), 0);
  sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  sfx->StopSoundByName(kMissing);
  EXPECT_EQ(busyChannels(), 2);
  sfx->StopSoundByName(kBeep);
  EXPECT_EQ(busyChannels(), 0);
  sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  sfx->PlayAdvancedSound(kBeep, 200, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  ASSERT_EQ(busyChannels(), 2);
  sfx->ClearSoundList();
  EXPECT_EQ(busyChannels(), 0);
  EXPECT_EQ(sfx->HeldSounds(), 0);
}

TEST_F(SFXManager, FinishedSoundsAreDroppedAndTheirChannelsLeftToOthers) {
  const int once = sfx->PlayAdvancedSound(kBeep, 200, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  const int onceChannel = channelOf(beep);
  sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  for (int i = 0; i < 30; ++i) {  // half a second unrefreshed: the one-shot has ended, the loop goes on
    hostClockAdvance(OS_TIMER_CLOCK / 60);
    hostAxMixFrames(4);
  }
  ASSERT_EQ(busyChannels(), 1);
  // Another player's sound of the same sample on the channel the ended one-shot had.
  const int other = bsPlaySample(beep, 100, 0, 0, BSPLAY_FORCELOOP);
  ASSERT_EQ(other, onceChannel);
  EXPECT_EQ(sfx->HeldSounds(), 2) << "not refreshed yet";
  sfx->StopSound(once);
  EXPECT_EQ(bsGetChannelStatus(other), 1) << "the channel is not the one-shot's any more";
  bsStopChannel(other);
  const int again = sfx->PlayAdvancedSound(kBeep, 200, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  frames(30);  // refreshed: the second one-shot ends and is dropped
  EXPECT_EQ(sfx->HeldSounds(), 1) << "the loop alone";
  EXPECT_EQ(busyChannels(), 1);
  EXPECT_NE(again, once);
}

TEST_F(SFXManager, ThePausedFlagHoldsTheSoundsAndNothingStartsWhileItIsSet) {
  sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  const int channel = channelOf(beep);
  ASSERT_GE(channel, 0);
  sfx->m_boPaused = 1;
  frames(1);
  EXPECT_EQ(bsGetChannelStatus(channel), 2);
  EXPECT_EQ(sfx->HeldSounds(), 1) << "a paused sound is kept";
  sfx->PlayAdvancedSound(kBeep, 200, 0, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  EXPECT_EQ(sfx->HeldSounds(), 1);
  frames(30);
  EXPECT_EQ(sfx->HeldSounds(), 1);
  sfx->m_boPaused = 0;
  frames(1);
  EXPECT_EQ(bsGetChannelStatus(channel), 1);
}

TEST_F(SFXManager, AFollowedTransformMovesItsSound) {
  const float start[3] = {10.0f, 0.0f, 20.0f};
  CFTransform* t = new CFTransform(start, 0);
  sfx->PlayPositionalRangeSound(kBeep, 255, 1, 10.0f, 5000.0f, t, nullptr, 0, 0, 0, 0, 0.0f);
  const int channel = channelOf(beep);
  ASSERT_GE(channel, 0);
  const float* heard = bSoundChannel[channel].trackedPosition;
  ASSERT_NE(heard, nullptr);
  EXPECT_EQ(heard[2], 20.0f);
  t->position[2] = 300.0f;
  frames(1);
  EXPECT_EQ(heard[2], 300.0f);
  sfx->ClearSoundList();  // its reference goes
  t->Release(FREF_STRONG);
}

TEST_F(SFXManager, AVolumeChangeReachesItsChannelOnly) {
  const int quiet = sfx->PlayAdvancedSound(kBeep, 0, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  const int other = sfx->PlayAdvancedSound(kBeep, 90, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  ASSERT_EQ(busyChannels(), 2);
  sfx->SetSoundVolume(quiet, 180);
  int volumes = 0;
  for (int i = 0; i < noofSampleChannels; ++i)
    if (bsGetChannelStatus(i) != 0) volumes += bSoundChannel[i].requestedVolume;
  EXPECT_EQ(volumes, 180 + 90);
  sfx->SetSoundVolume(0, 255);  // no sound's handle
  sfx->StopSound(other);
  sfx->StopSound(quiet);
  EXPECT_EQ(busyChannels(), 0);
}

TEST_F(SFXManager, TheReverbReachesTheEngine) {
  LogCapture log;
  sfx->SetGlobalReverb(7, 200, 1, 2, 0);
  EXPECT_EQ(bGlobalReverbEnabled, 1);
  EXPECT_EQ(bGlobalReverbType, 7);
  sfx->SetGlobalReverb(BREVERB_TYPES, 0, 0, 0, 0);  // not a reverb
  EXPECT_EQ(bGlobalReverbType, 7);
  sfx->SetGlobalReverb(0, 0, 0, 0, 0);
  EXPECT_EQ(bGlobalReverbEnabled, 0);
  const std::string text = log.Text();
  EXPECT_NE(text.find("CSFXManager::SetGlobalReverb: type 7 (200, 1, 2)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("CSFXManager::SetGlobalReverb: off\n"), std::string::npos) << text;
}

}  // namespace

TEST_F(SFXManager, AShiftReachesItsChannelAndAStoppedHandleIsNoLongerPlaying) {
  const int loop = sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  const int channel = channelOf(beep);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(sfx->IsSoundHandlePlaying(loop), 1);
  const int before = bsGetChannelFrequency(channel);
  sfx->ShiftSoundResourceFrequency(loop, 12.0f);
  EXPECT_FLOAT_EQ(bSoundChannel[channel].pitchShift, 12.0f);
  EXPECT_NEAR(bsGetChannelFrequency(channel), 2 * before, 2);
  sfx->ShiftSoundResourceFrequency(0, -12.0f);  // no sound's handle
  EXPECT_FLOAT_EQ(bSoundChannel[channel].pitchShift, 12.0f);
  sfx->StopSound(loop);
  EXPECT_EQ(sfx->IsSoundHandlePlaying(loop), 0);
  EXPECT_EQ(sfx->IsSoundHandlePlaying(0), 0);
}

// What a name was found as is kept only while the loaded resources stay as they were.
TEST_F(SFXManager, ASoundLoadedOrDeletedAfterItsNameWasPlayedIsSeen) {
  LogCapture log;
  sfx->PlayAdvancedSound(kMissing, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  EXPECT_EQ(sfx->HeldSounds(), 0);
  _TBSample* late = pcm(3200);
  ASSERT_NE(late, nullptr);
  late->resource.crc = kMissing;
  bAddGlobalResource(&late->resource, nullptr, EBRESTYPE_SAMPLE, 0);
  const int found = sfx->PlayAdvancedSound(kMissing, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  EXPECT_EQ(sfx->HeldSounds(), 1);
  EXPECT_EQ(sfx->IsSoundHandlePlaying(found), 1);
  EXPECT_GE(channelOf(late), 0);
  sfx->StopSound(found);
  bDeleteGlobalResource(&late->resource);
  sfx->PlayAdvancedSound(kMissing, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  EXPECT_EQ(sfx->HeldSounds(), 0);
  EXPECT_EQ(busyChannels(), 0);
}

// A full list refuses a sound until one of its sounds stops; that slot is then taken, wherever it lies.
TEST_F(SFXManager, AFullListTakesASoundAgainOnceOneStops) {
  std::vector<int> handles;
  for (int i = 0; i < CSFXManager::kSounds; ++i)
    handles.push_back(sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f));
  ASSERT_EQ(sfx->HeldSounds(), CSFXManager::kSounds);
  const std::string full = "CSFXManager: 32 sounds held, 0x00001234 not played\n";
  EXPECT_NE(LogOf([&] { sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f); }).find(full),
            std::string::npos);
  for (int stopped : {5, 0, 31}) {
    SCOPED_TRACE(stopped);
    sfx->StopSound(handles[size_t(stopped)]);
    EXPECT_EQ(sfx->HeldSounds(), CSFXManager::kSounds - 1);
    std::string text = LogOf([&] {
      handles[size_t(stopped)] = sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
    });
    EXPECT_EQ(text.find(full), std::string::npos) << text;
    EXPECT_EQ(sfx->HeldSounds(), CSFXManager::kSounds);
    EXPECT_EQ(sfx->IsSoundHandlePlaying(handles[size_t(stopped)]), 1);
    text = LogOf([&] { sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f); });
    EXPECT_NE(text.find(full), std::string::npos) << text;
  }
  sfx->ClearSoundList();
  EXPECT_EQ(sfx->HeldSounds(), 0);
  sfx->PlayAdvancedSound(kBeep, 200, 1, nullptr, nullptr, 0, 0, 0, 0, 0.0f);
  EXPECT_EQ(sfx->HeldSounds(), 1);
  sfx->ClearSoundList();
}
