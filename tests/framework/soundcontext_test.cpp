// The sound context: one-shot plays (a loaded sample found by name CRC, the
// flag that leaves out the reverb and delay sends, positional and tracking
// plays, names that are not loaded, logged once each) and managed sounds (start delays,
// repeats, stops during a fade-out, stops by identifier, the destructor).
#include "framework/CFSoundContext.h"

#include <string>

#include "framework/CFResourceHandler.h"
#include "input/inputRandom.h"
#include "kernel/resource.h"
#include "platform/os/os_time.h"
#include "sound/reverb.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/log_capture.h"

namespace {

// Plays sounds through a CFSoundContext and reads the outcome from the sound channels. The fixture
// makes a looping sample, adds it to the global resources, where plays find it under 0x1234, and
// turns on the global reverb and delay so that sends can be measured. One-shot plays return a
// channel or -1. Managed sounds build on this with a fake clock: they are started into the
// context's ring, moved on by its update and released when stopped.
struct SoundContextPlays : SoundTest {
  CFSoundContext context{"CFSoundContext"};
  _TBSample* beep = nullptr;
  void SetUp() override {
    SoundTest::SetUp();
    bInitResourceTree();
    beep = pcm(32000, BSPLAY_LOOP);
    ASSERT_NE(beep, nullptr);
    bAddGlobalResource(&beep->resource, nullptr, EBRESTYPE_SAMPLE, 0);
    TBGlobalReverbSetting reverb{7, 0, {0, 0}};
    bsEnableGlobalReverb(&reverb);
    bsSetGlobalReverbLevel(255);
    TBGlobalDelaySetting delay{100, 50.0f, 80, 30};
    bsEnableGlobalDelay(&delay);
  }
  void TearDown() override {
    // The sample leaves the global resources before the base TearDown runs.
    bDeleteGlobalResource(&beep->resource);
    SoundTest::TearDown();
  }
  // The channel must be a valid one with a voice, so tests assert the play's result before calling
  // this.
  static float send(int channel, int bus) { return bSoundChannel[channel].voice->gain[bus]; }
};

TEST_F(SoundContextPlays, TheNoSendsFlagPlaysDry) {
  const int wet = context.PlaySound(0x1234, 255, 0);
  // Same sample and volume as the wet play, so the flag is the only difference between the two.
  const int dry = context.PlaySound(0x1234, 255, FSOUNDCTX_NOSENDS);
  ASSERT_GE(wet, 0);
  ASSERT_GE(dry, 0);
  // The first play loops and keeps its channel, so the second has to take another.
  EXPECT_NE(wet, dry);
  hostAxMixFrames(1);
  EXPECT_GT(send(wet, AX_BUS_AUXA_L), 0.0f);
  EXPECT_GT(send(wet, AX_BUS_AUXB_L), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXA_L), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXB_L), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXA_R), 0.0f);
  EXPECT_EQ(send(dry, AX_BUS_AUXB_R), 0.0f);
}

TEST_F(SoundContextPlays, PositionalPlaysReadOnceOrTrack) {
  float position[4] = {0, 0, 5, 1};
  const int once = context.PlaySoundPositional(0x1234, 200, position, 10, 100, 0);
  const int tracked = context.PlaySoundPositional(0x1234, 200, position, 10, 100, FSOUNDCTX_TRACK);
  ASSERT_GE(once, 0);
  ASSERT_GE(tracked, 0);
  EXPECT_EQ(bSoundChannel[once].trackedPosition, nullptr);
  // The channel holds the caller's own pointer, not a copy, so the array must live as long as the
  // channel tracks it.
  EXPECT_EQ(bSoundChannel[tracked].trackedPosition, position);
  EXPECT_EQ(bSoundChannel[tracked].farRange, 100.0f);
}

TEST_F(SoundContextPlays, ANameThatIsNotLoadedPlaysNothing) {
  float position[4] = {0, 0, 0, 1};
  EXPECT_EQ(context.PlaySound(0x9999, 255, 0), -1);
  EXPECT_EQ(context.PlaySoundPositional(0x9999, 255, position, 1, 2, 0), -1);
  // A refused play must not leave a channel running.
  for (int i = 0; i < noofSampleChannels; ++i) EXPECT_EQ(bsGetChannelStatus(i), 0);
}

TEST_F(SoundContextPlays, ANameThatIsNotLoadedIsLoggedOnceHoweverOftenItIsAskedFor) {
  LogCapture log;
  float position[4] = {0, 0, 0, 1};
  // Twenty failed plays, ten through each method, share one line, so both methods use the same
  // record of names already logged.
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(context.PlaySound(0x7777, 255, 0), -1);
    EXPECT_EQ(context.PlaySoundPositional(0x7777, 255, position, 1, 2, 0), -1);
  }
  // A second missing name still gets its own line: logging is limited per name, not switched off
  // after the first.
  EXPECT_EQ(context.PlaySound(0x7778, 255, 0), -1);
  const std::string text = log.Text();
  for (const char* line : {"CFSoundContext: no sound 0x00007777 loaded\n", "CFSoundContext: no sound 0x00007778 loaded\n"}) {
    const size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << text;
    // Searches again from just past the first hit, where a repeated line would be found.
    EXPECT_EQ(text.find(line, at + 1), std::string::npos) << text;
  }
}

// Adds what managed sounds need: a fake clock, a resource handler and a context on the heap, so
// that a test can destroy it early. TearDown deletes the context before the handler, because the
// context still releases its sounds then.
struct ManagedSounds : SoundContextPlays {
  CFSoundContext* ctx = nullptr;
  void SetUp() override {
    SoundContextPlays::SetUp();
    hostClockUseFake(true, 1000);
    shortBeep = pcm(3200);
    feResourceHandler = new CFResourceHandler;
    ctx = new CFSoundContext("CFSoundContext");
  }
  void TearDown() override {
    // Null after the test that destroys the context itself, and deleting null does nothing.
    delete ctx;
    delete feResourceHandler;
    feResourceHandler = nullptr;
    hostClockUseFake(false);
    SoundContextPlays::TearDown();
  }
  /// A managed sound that plays the short sample, with delays (seconds) and repeats.
  CFSoundResource* sound(unsigned id, float minDelay = 0, float maxDelay = 0, int repeats = 0) {
    CFSoundResource* s = ctx->CreateSound(0, 0x1234, id, 200, 0);
    // Replaces the looping sample found under 0x1234 with the short one, which comes to an end and
    // so lets repeats follow.
    s->sample = shortBeep;
    s->minDelay = minDelay;
    s->maxDelay = maxDelay;
    s->repeatCount = repeats;
    return s;
  }
  /// Frames of 1/60 s: clock, audio, the context's update.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      // The update comes last, so it sees the clock and the channels as they stand after this
      // frame.
      hostClockAdvance(OS_TIMER_CLOCK / 60);
      hostAxMixFrames(4);
      ctx->fUpdate(1.0f);
    }
  }
  _TBSample* shortBeep = nullptr;  // 0.1 s, made once sound is up
};

TEST_F(ManagedSounds, ADelayNotAboveTheMinimumPlaysAtOnce) {
  for (auto [lo, hi] : {std::pair{2.0f, 1.0f}, std::pair{2.0f, 2.0f}}) {
    const unsigned int before = bHoldRand;
    CFSoundResource* s = sound(1, lo, hi);
    ctx->StartSound(s);
    EXPECT_EQ(bHoldRand, before);  // no draw
    // Not even the minimum of 2 seconds is waited for when the maximum is not above it.
    EXPECT_EQ(s->currentDelay, 0.0f);
    EXPECT_NE(s->soundFlags & FSOUND_SOUNDING, 0u);
    EXPECT_GE(s->handle, 0);
    ctx->StopSound(s);
    s->Release();  // the reference StartSound(sound) took
  }
}

TEST_F(ManagedSounds, ARandomDelayWaitsItsDraw) {
  bHoldRand = 12345;
  // One step of the generator: from 12345 the upper bits, masked to 15, give 7584, and 1 + 2 *
  // 7584 / 32767 seconds is about 1463 ms.
  unsigned int x = 12345u * 214013u + 2531011u;
  const float expected = 1000.0f * (1.0f + 2.0f * float((x >> 16) & 0x7FFF) / 32767.0f);
  CFSoundResource* s = sound(1, 1, 3);
  ctx->StartSound(s);
  EXPECT_FLOAT_EQ(s->currentDelay, expected);
  EXPECT_GE(s->currentDelay, 1000.0f);
  EXPECT_LE(s->currentDelay, 3000.0f);
  EXPECT_EQ(s->soundFlags & FSOUND_SOUNDING, 0u);
  int waited = 0;
  // The limit of 400 frames is more than 6 seconds, twice the longest delay, so a sound that never
  // starts fails the test and does not hang it.
  while (!(s->soundFlags & FSOUND_SOUNDING) && waited < 400) {
    frames(1);
    ++waited;
  }
  // The start is noticed only in an update, so it may come up to a frame late; 1463 ms is reached
  // in the 88th frame.
  EXPECT_NEAR(waited * 1000.0f / 60.0f, expected, 1000.0f / 60.0f + 0.5f);
  s->Release();
}

TEST_F(ManagedSounds, RepeatTwoPlaysThreeTimes) {
  CFSoundResource* s = sound(1, 0, 0, 2);
  ctx->StartSound(s);
  int plays = 0;
  bool was = false;
  for (int i = 0; i < 120; ++i) {
    const bool now = bsGetChannelStatus(s->handle) == 1 && (s->soundFlags & FSOUND_SOUNDING);
    // Counts the change from silent to sounding, so a repeat is seen only if a frame without sound
    // lies between.
    if (now && !was) ++plays;
    was = now;
    frames(1);
  }
  EXPECT_EQ(plays, 3);
  EXPECT_EQ(s->soundFlags & FSOUND_STARTED, 0u);  // ended after the last repeat
  s->Release();
}

TEST_F(ManagedSounds, AStopDuringAFadeOutIsLeftToTheFade) {
  CFSoundResource* s = sound(1);
  // Because it loops, the sample cannot run out and only the fade can end it.
  s->sample = beep;  // one second, looping
  s->fadeOutTime = 500;
  s->AddRef();  // kept past the context's release
  ctx->StartSound(s);
  frames(2);
  const int channel = s->handle;
  ASSERT_GE(channel, 0);
  EXPECT_EQ(ctx->StopSound(s), 1);
  EXPECT_EQ(bsGetChannelStatus(channel), 1);  // still sounding
  EXPECT_EQ(s->nextSound, s);                 // but out of the context's ring
  // The context no longer updates a sound outside its ring, so the test calls Update itself. Sixty
  // frames are one second, past the fade-out of 500 ms.
  for (int i = 0; i < 60; ++i) s->Update(1.0f), frames(1);
  EXPECT_EQ(bsGetChannelStatus(channel), 0);  // the fade ended it
  // Two references are left, the one from AddRef and the one StartSound took.
  s->Release();
  s->Release();
}

TEST_F(ManagedSounds, StopSoundsByIdStopsEveryOneWithTheId) {
  // The odd one out stands second, so the search has to go on past it, and the last two matches
  // are neighbours, so unlinking one must not lose the next.
  for (unsigned id : {7u, 3u, 7u, 7u}) ctx->StartSound(0, 0x1234, id, 100, 0)->sample = shortBeep;
  EXPECT_EQ(ctx->StopSoundsByID(7), 3);
  EXPECT_EQ(ctx->StopSoundsByID(7), 0);
  // This form stops by name CRC. All four sounds shared 0x1234, but three are already gone.
  EXPECT_EQ(ctx->StopSound(0x1234u), 1);  // the one with id 3
  EXPECT_EQ(ctx->StopSound(0x1234u), 0);
  // An empty ring is a head that points to itself.
  EXPECT_EQ(ctx->playing.nextSound, &ctx->playing);
}

TEST_F(ManagedSounds, DestroyingTheContextStopsItsSounds) {
  CFSoundResource* s = sound(1);
  // The looping sample is still playing when the context goes, so its silence afterwards is the
  // destructor's doing.
  s->sample = beep;
  s->AddRef();
  ctx->StartSound(s);
  s->Release();  // StartSound's reference: the context holds one, the test one
  const int channel = s->handle;
  ASSERT_GE(channel, 0);
  delete ctx;
  // Keeps TearDown from deleting the context a second time.
  ctx = nullptr;
  EXPECT_EQ(bsGetChannelStatus(channel), 0);
  // The destructor gave back the context's reference; the test's own is what keeps s readable
  // here.
  EXPECT_EQ(s->refCount, 1);
  s->Release();
}

}  // namespace
