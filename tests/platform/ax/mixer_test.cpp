// The audio host driven as the engine drives it: voices set up on a memory
// window, the mixer's gains applied from the frame callback, frames mixed on
// demand and captured or written to a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <sys/resource.h>

#include "platform/ax/ax.h"
#include "platform/mix/mix.h"
#include "platform/os/os_exit.h"
#include "platform/os/os_system.h"
#include "tools/adpcm_codec.h"
#include "tools/wav_file.h"

namespace {

// The frame callback that carries the mixer's settings over to the voices. A test that restarts
// the audio host registers it again after AXInit.
void applyMixer() { MIXUpdateSettings(); }

// Starts the host without a device for each test, with capture on and a zeroed 64 KB sample
// memory. The host is given a pointer into the vector, so the vector must keep its size during a
// test, and TearDown withdraws the pointer before the vector goes.
struct Mixer : ::testing::Test {
  std::vector<uint8_t> memory = std::vector<uint8_t>(1 << 16, 0);
  void SetUp() override {
    hostAxSetOutput(HOST_AUDIO_NONE);
    AXInit();
    MIXInit();
    AXRegisterCallback(applyMixer);
    hostAxSetMemory(memory.data(), uint32_t(memory.size()));
    hostAxCapture(true);
  }
  void TearDown() override {
    hostAxCapture(false);
    MIXQuit();
    AXQuit();
    hostAxSetMemory(nullptr, 0);
    hostAxSetOutput(HOST_AUDIO_FROM_OPTIONS);
  }

  // A voice at 0 dB panned hard left, so the left output is the voice's own samples.
  AXVoice* voice(uint16_t format, uint32_t current, uint32_t end, uint32_t loop, bool looping, float ratio = 1.0f) {
    AXVoice* v = AXAcquireVoice(15, nullptr, 0);
    EXPECT_NE(v, nullptr);
    MIXInitChannel(v, 0, 0, MIX_LEVEL_SILENT, MIX_LEVEL_SILENT, MIX_LEVEL_SILENT, 0, 127, 0);
    // Addresses count in the format's own unit: nibbles for ADPCM, 16-bit samples for PCM16, bytes
    // for PCM8. The end address is the last one played, not one past it. Each is split into 16-bit
    // halves: 0xFFFF00 becomes 0x00FF and 0xFF00.
    AXVoiceAddr a{};
    a.loopFlag = looping;
    a.format = format;
    a.loopAddressHi = uint16_t(loop >> 16), a.loopAddressLo = uint16_t(loop);
    a.endAddressHi = uint16_t(end >> 16), a.endAddressLo = uint16_t(end);
    a.currentAddressHi = uint16_t(current >> 16), a.currentAddressLo = uint16_t(current);
    AXSetVoiceAddr(v, &a);
    AXVoiceSrc src{};
    AXSetVoiceSrc(v, &src);
    AXSetVoiceSrcRatio(v, ratio);
    return v;
  }

  // Mixes the given number of frames and keeps the even entries of the interleaved capture, which
  // are the left channel. Voices move on as it mixes, so a second call continues where the first
  // stopped.
  std::vector<int16_t> left(int frames) {
    hostAxMixFrames(frames);
    std::vector<int16_t> all = hostAxTakeCapture(), out;
    for (size_t i = 0; i < all.size(); i += 2) out.push_back(all[i]);
    return out;
  }

  // Stores samples high byte first, whatever the byte order of the machine running the test:
  // 0x1234 becomes 0x12, 0x34. The address is in bytes, while a PCM16 voice's is in samples, half
  // of that.
  void putPcm16(uint32_t byteAddress, const std::vector<int16_t>& pcm) {
    for (size_t i = 0; i < pcm.size(); ++i) {
      memory[byteAddress + 2 * i] = uint8_t(uint16_t(pcm[i]) >> 8);
      memory[byteAddress + 2 * i + 1] = uint8_t(pcm[i]);
    }
  }
};

// Samples a sine that starts at phase 0. The amplitude must fit 16 bits, as the rounded value is
// cast without a clamp.
std::vector<int16_t> tone(size_t count, double hz, double rate, double amplitude) {
  std::vector<int16_t> out(count);
  for (size_t i = 0; i < count; ++i) out[i] = int16_t(std::lround(amplitude * std::sin(2 * M_PI * hz * double(i) / rate)));
  return out;
}

TEST_F(Mixer, AdpcmFromOurEncoderPlaysBackWithinStatedError) {
  // Two tones and a decaying burst: 0.5 s at 32 kHz.
  const size_t n = 16000;
  std::vector<int16_t> source(n);
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / 32000.0;
    source[i] = int16_t(std::lround(9000 * std::sin(2 * M_PI * 440 * t) + 6000 * std::sin(2 * M_PI * 2750 * t) +
                                    8000 * std::exp(-t * 8) * std::sin(2 * M_PI * 97 * t)));
  }
  tools::AdpcmEncoded enc = tools::encodeAdpcm(source.data(), n);
  const uint32_t base = 1024;
  std::memcpy(memory.data() + base, enc.data.data(), enc.data.size());

  // ADPCM addresses count nibbles, so the byte address is doubled. The loop address, 2, lies away
  // from the data so that the check at the end can tell it from the place where decoding stopped.
  AXVoice* v = voice(AX_PB_FORMAT_ADPCM, 2 * base + enc.info.startOffset, 2 * base + enc.info.endOffset, 2, false);
  AXVoiceAdpcm d{};
  for (int i = 0; i < 16; ++i) d.coefficients[i] = uint16_t(enc.info.coefficients[i]);
  d.predScale = enc.info.predScale;
  AXSetVoiceAdpcm(v, &d);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  // 16000 samples fill exactly 100 frames; the extra frame takes the voice past its end, so that
  // its stopped state can be checked.
  std::vector<int16_t> out = left(int(n / AX_FRAME_SAMPLES) + 1);

  // The voice decodes exactly as the reference decoder does ...
  std::vector<int16_t> reference = tools::decodeAdpcm(enc.data.data(), enc.data.size(), enc.info.coefficients, n);
  for (size_t i = 0; i < n - 2; ++i) ASSERT_EQ(out[i], reference[i]) << "sample " << i;
  // ... and stays within 30 dB signal-to-noise of the source.
  double signal = 0, noise = 0;
  for (size_t i = 0; i < n - 2; ++i) {
    signal += double(source[i]) * source[i];
    noise += double(out[i] - source[i]) * (out[i] - source[i]);
  }
  // 30 dB means the noise holds less than a thousandth of the signal's energy.
  EXPECT_GT(10 * std::log10(signal / noise), 30.0);
  // A one-shot stops after its end and sits on its loop address.
  EXPECT_EQ(v->pb.state, AX_PB_STATE_STOP);
  EXPECT_EQ(axVoiceCurrentAddress(v), 2u);
}

TEST_F(Mixer, LoopingVoiceLoopsAtTheNamedSample) {
  struct Case {
    uint16_t format;
    uint32_t loopSample;
  } cases[] = {{AX_PB_FORMAT_PCM16, 100}, {AX_PB_FORMAT_PCM16, 0}, {AX_PB_FORMAT_PCM16, 199}, {AX_PB_FORMAT_PCM8, 37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format * 1000 + c.loopSample);
    std::vector<int16_t> ramp(200);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t((int(i) - 100) * 256);  // exact in 8 bits too
    const uint32_t base = 2048;
    // The same byte address, 2048, is voice address 1024 in 16-bit samples and 2048 in 8-bit ones.
    uint32_t unit = c.format == AX_PB_FORMAT_PCM16 ? 2 : 1;
    if (c.format == AX_PB_FORMAT_PCM16) putPcm16(base, ramp);
    else for (size_t i = 0; i < ramp.size(); ++i) memory[base + i] = uint8_t(uint16_t(ramp[i]) >> 8);
    uint32_t start = base / unit;
    AXVoice* v = voice(c.format, start, start + 199, start + c.loopSample, true);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    // 640 output samples: the ramp once, then 440 more from the loop. Looping from sample 100 goes
    // round more than four times; looping from 199 repeats the last sample alone.
    std::vector<int16_t> out = left(4);
    size_t expected = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], ramp[expected]) << "output sample " << i;
      // Sample 199 is itself played before the jump, as the end address is inclusive.
      expected = expected == 199 ? c.loopSample : expected + 1;
    }
    // A looping voice never ends by itself; left running, it would be mixed into the next case's
    // output.
    AXFreeVoice(v);
  }
}

// ADPCM predicts each sample from the two before it, so a jump back to the loop start needs the
// history and scale that belonged there. With those left over from the end of the data, the second
// pass would decode to other samples.
TEST_F(Mixer, AdpcmLoopResumesWithTheLoopContext) {
  const size_t n = 700, loopStart = 333;
  std::vector<int16_t> source = tone(n, 300, 32000, 12000);
  tools::AdpcmEncoded enc = tools::encodeAdpcm(source.data(), n, loopStart);
  const uint32_t base = 4096;
  std::memcpy(memory.data() + base, enc.data.data(), enc.data.size());
  AXVoice* v = voice(AX_PB_FORMAT_ADPCM, 2 * base + 2, 2 * base + enc.info.endOffset, 2 * base + enc.info.loopOffset,
                     true);
  AXVoiceAdpcm d{};
  for (int i = 0; i < 16; ++i) d.coefficients[i] = uint16_t(enc.info.coefficients[i]);
  d.predScale = enc.info.predScale;
  AXSetVoiceAdpcm(v, &d);
  AXVoiceAdpcmLoop loop{enc.info.loopPredScale, uint16_t(enc.info.loopHistory1), uint16_t(enc.info.loopHistory2)};
  AXSetVoiceAdpcmLoop(v, &loop);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  std::vector<int16_t> out = left(16);
  std::vector<int16_t> reference = tools::decodeAdpcm(enc.data.data(), enc.data.size(), enc.info.coefficients, n);
  // Guards the indexing below: 16 frames give 2560 samples, and one full pass with three loops of
  // 367 needs 1801.
  ASSERT_GE(out.size(), n + 3 * (n - loopStart));
  // Every time round, the loop decodes exactly as the first pass did.
  for (size_t k = 0; k < 3 * (n - loopStart); ++k) {
    // At k = 0 this is the first sample after the end, expected to be source sample 333; at k =
    // 367 it is sample 333 once more.
    ASSERT_EQ(out[n + k], reference[loopStart + k % (n - loopStart)]) << k;
  }
}

TEST_F(Mixer, SineAtPitchRatioTwoMeasuresTwiceItsFrequencyInTheWav) {
  std::string path = ::testing::TempDir() + "mixer_pitch.wav";
  hostAxCapture(false);
  // The fixture has already started the host without output, so it is stopped, the output is
  // changed, and it is started again.
  AXQuit();
  hostAxSetOutput(HOST_AUDIO_WAV, path);
  AXInit();
  AXRegisterCallback(applyMixer);
  ASSERT_EQ(hostAxOutput(), HOST_AUDIO_WAV);

  // With whole periods the last sample leads straight into the first, so the loop adds no jump
  // that could count as a false crossing.
  std::vector<int16_t> sine = tone(3200, 1000, 32000, 10000);  // exactly 100 periods
  putPcm16(0, sine);
  AXVoice* v = voice(AX_PB_FORMAT_PCM16, 0, 3199, 0, true, 2.0f);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  hostAxMixFrames(200);  // one second
  // The host is stopped before the file is read, so that the WAV is finished. TearDown stops it
  // again, so a second AXQuit must do no harm.
  AXQuit();

  tools::WavData wav;
  std::string error;
  ASSERT_TRUE(tools::readWavFile(path, wav, &error)) << error;
  EXPECT_EQ(wav.rate, 32000u);
  EXPECT_EQ(wav.channels, 2);
  ASSERT_EQ(wav.frames(), 32000u);
  // Rising zero crossings of the left channel over the second, past the first frame.
  int crossings = 0;
  // The first pair compared is samples 160 and 161, and a crossing is a step from below zero to
  // zero or above, so each period counts once.
  for (size_t i = 161; i < wav.frames(); ++i) crossings += wav.samples[2 * (i - 1)] < 0 && wav.samples[2 * i] >= 0;
  // Divided by the stretch actually searched, 31839 samples. One crossing more or less shifts the
  // result by about 1 Hz, well within the tolerance of 10.
  double hz = crossings * 32000.0 / double(wav.frames() - 161);
  EXPECT_NEAR(hz, 2000.0, 10.0);
  std::remove(path.c_str());
}

// A disk that fills while the sound is written (a file size limit stands for it): the writing stops at the
// first failure with one line, and the file is a valid WAV of the frames written whole.
TEST_F(Mixer, FullDiskLeavesAValidWavOfWhatWasWritten) {
  const std::string path = ::testing::TempDir() + "mixer_full.wav";
  // Two channels of 2 bytes for 160 samples: 640 bytes a frame.
  constexpr int kFrameBytes = 4 * AX_FRAME_SAMPLES;
  // 44 bytes of WAV header, 6400 for ten frames and 320 for half a frame: 6764 in all, so the
  // eleventh frame can only be written in part.
  constexpr rlim_t kRoom = 44 + 10 * kFrameBytes + kFrameBytes / 2;  // ten frames and half of the next
  hostAxCapture(false);
  AXQuit();
  hostOsCaptureReport(true);
  hostAxSetOutput(HOST_AUDIO_WAV, path);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
  // write fail with an error the host can handle, so this must come before the limit is lowered.
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  // Only the soft limit is lowered; an unprivileged process could not raise the hard one again.
  limited.rlim_cur = kRoom;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  AXInit();
  AXRegisterCallback(applyMixer);
  std::vector<int16_t> sine = tone(3200, 1000, 32000, 10000);
  putPcm16(0, sine);
  AXVoice* v = voice(AX_PB_FORMAT_PCM16, 0, 3199, 0, true);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  // Asks for 100 frames where ten fit, so the host goes on mixing long after the first failure; a
  // report for each frame would show in the line count.
  hostAxMixFrames(100);
  AXQuit();
  // The limit holds for the whole process, so it is lifted as soon as the file is closed, before
  // anything else writes.
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  const std::string report = hostOsTakeReport();
  hostOsCaptureReport(false);
  hostOsClearRunFailures();

  size_t lines = 0;
  // Counts each occurrence of the message by searching again from one character past the last
  // find.
  for (size_t p = report.find("AX: cannot write"); p != std::string::npos; p = report.find("AX: cannot write", p + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << report;
  tools::WavData wav;
  std::string error;
  ASSERT_TRUE(tools::readWavFile(path, wav, &error)) << error;
  EXPECT_EQ(wav.frames(), 10u * AX_FRAME_SAMPLES);
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::fseek(f, 0, SEEK_END);
  // 6444 bytes: the half frame that did fit under the limit has to be cut off again.
  EXPECT_EQ(std::ftell(f), 44 + 10 * kFrameBytes);  // no part of the frame that did not fit
  std::fclose(f);
  std::remove(path.c_str());
}

// The gains are the cosine and sine of the pan over a quarter turn, which keeps the total power
// level: pan 64 gives about 7027 left and 7115 right. Mono ignores the pan and gives both sides
// 10000 / √2, about 7071.
TEST_F(Mixer, PanLawAndMonoMode) {
  std::vector<int16_t> dc(400, 10000);
  putPcm16(0, dc);
  struct Case {
    uint32_t mode;
    int pan;
    double left, right;
  } cases[] = {{MIX_SOUND_MODE_STEREO, 0, 10000, 0},
               {MIX_SOUND_MODE_STEREO, 127, 0, 10000},
               {MIX_SOUND_MODE_STEREO, 64, 10000 * std::cos(64 / 127.0 * M_PI / 2), 10000 * std::sin(64 / 127.0 * M_PI / 2)},
               {MIX_SOUND_MODE_MONO, 0, 7071, 7071},
               {MIX_SOUND_MODE_MONO, 127, 7071, 7071}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pan);
    MIXSetSoundMode(c.mode);
    AXVoice* v = voice(AX_PB_FORMAT_PCM16, 0, 399, 0, true);
    MIXSetPan(v, c.pan);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    hostAxMixFrames(2);  // the first frame ramps to the new pan
    std::vector<int16_t> out = hostAxTakeCapture();
    // Only the last stereo pair is compared, when the gains have settled.
    EXPECT_NEAR(out[out.size() - 2], c.left, 2);
    EXPECT_NEAR(out[out.size() - 1], c.right, 2);
    AXFreeVoice(v);
  }
}

TEST_F(Mixer, LevelsInTenthsOfADecibel) {
  EXPECT_FLOAT_EQ(hostMixLevelToGain(0), 1.0f);
  // -60 tenths are -6 dB, and 10^(-6/20) = 0.5012. From -904 down the gain is exactly 0 and not
  // merely small.
  EXPECT_NEAR(hostMixLevelToGain(-60), 0.5012f, 1e-4);
  EXPECT_EQ(hostMixLevelToGain(-904), 0.0f);
  EXPECT_EQ(hostMixLevelToGain(-1000), 0.0f);
}

// Global because the drop callback is a plain function pointer and the count has nowhere else to
// live; the test sets it to 0 before use.
int drops = 0;
void countDrop(AXVoice*) { ++drops; }

TEST_F(Mixer, AHigherPriorityTakesTheLowestVoice) {
  drops = 0;
  std::vector<AXVoice*> got;
  // Takes every voice: number 5 at priority 14, the others at 15, so there is a single lowest one.
  for (int i = 0; i < AX_MAX_VOICES; ++i) got.push_back(AXAcquireVoice(i == 5 ? 14 : 15, countDrop, uint32_t(i)));
  for (AXVoice* v : got) ASSERT_NE(v, nullptr);
  // An equal priority does not displace a voice: the request gets null and no owner is told of a
  // loss.
  EXPECT_EQ(AXAcquireVoice(14, countDrop, 999), nullptr);
  EXPECT_EQ(drops, 0);
  // Priority 16 beats them all, but the voice at 14 is the one taken. Its callback runs once, and
  // the same voice object comes back with the new owner's context.
  AXVoice* stolen = AXAcquireVoice(16, countDrop, 1000);
  ASSERT_EQ(stolen, got[5]);
  EXPECT_EQ(drops, 1);
  EXPECT_EQ(stolen->userContext, 1000u);
}

TEST_F(Mixer, ReadsOutsideTheWindowAreSilent) {
  // Sample address 0xFFFF00 is byte 0x1FFFE00, far beyond the 64 KB window. The range holds 256
  // samples, so the 480 mixed also run past its end.
  AXVoice* v = voice(AX_PB_FORMAT_PCM16, 0xFFFF00, 0xFFFFFF, 0, false);
  AXSetVoiceState(v, AX_PB_STATE_RUN);
  for (int16_t s : left(3)) ASSERT_EQ(s, 0);
}

TEST_F(Mixer, GameFramesPaceTheMixerWithoutADevice) {
  // Two seconds of game frames owe two seconds of audio, whatever the clock says.
  struct Case {
    int rate, frames;
    uint64_t mixed;
  } cases[] = {{60, 120, 400}, {50, 100, 400}, {60, 1, 3}, {60, 3, 10}};
  // An audio frame lasts 5 ms, so a 60 Hz game frame owes 3⅓ of them. One game frame mixes 3, and
  // three mix 10 rather than 9, so the remainder must carry over.
  for (const Case& c : cases) {
    AXQuit();
    AXInit();
    hostAxSetGameFrameRate(c.rate);
    for (int i = 0; i < c.frames; ++i) hostAxGameFrame();
    EXPECT_EQ(hostAxFramesMixed(), c.mixed) << c.rate << " Hz, " << c.frames << " frames";
  }
  // Puts the rate back to 60, as the last case leaves it, whatever order the cases are in.
  hostAxSetGameFrameRate(60);
}

}  // namespace

// The resampler's output, checksummed, for voices of every format at ratios
// from below one to the clamp, ending, looping and stopping inside a frame,
// and a stream voice that keeps its history across the loop. The sums are
// those of the sample-by-sample resampler this one replaced, so any change of
// position, interpolation or end handling shows.
TEST_F(Mixer, ResampledVoicesGiveTheSameSamplesAsBefore) {
  const size_t n = 1000, loopStart = 421;
  std::vector<int16_t> source = tone(n, 440, 32000, 9000);
  for (size_t i = 0; i < n; i += 97) source[i] = int16_t(source[i] / 2 + 7000);  // some jumps for the scale
  tools::AdpcmEncoded enc = tools::encodeAdpcm(source.data(), n, loopStart);
  const uint32_t adpcmBase = 8192, pcmBase = 24576;
  std::memcpy(memory.data() + adpcmBase, enc.data.data(), enc.data.size());
  putPcm16(pcmBase, source);
  // The 8-bit copy holds the high bytes of the same samples and starts right after the 2000 bytes
  // of the 16-bit one.
  for (size_t i = 0; i < n; ++i) memory[pcmBase + 2 * n + i] = uint8_t(uint16_t(source[i]) >> 8);
  struct Case {
    uint16_t format;
    float ratio;
    bool looping;
    bool stream;
    uint16_t srcType;
    uint32_t expected;
  } cases[] = {
      {AX_PB_FORMAT_ADPCM, 0.3446f, true, false, AX_SRC_TYPE_LINEAR, 491892743u},
      {AX_PB_FORMAT_ADPCM, 1.0f, true, false, AX_SRC_TYPE_LINEAR, 1620560214u},
      {AX_PB_FORMAT_ADPCM, 1.378f, false, false, AX_SRC_TYPE_LINEAR, 646221595u},
      {AX_PB_FORMAT_ADPCM, 3.71f, true, true, AX_SRC_TYPE_LINEAR, 3287714928u},
      {AX_PB_FORMAT_ADPCM, 7.9f, false, false, AX_SRC_TYPE_LINEAR, 2634742666u},
      {AX_PB_FORMAT_ADPCM, 9.0f, true, false, AX_SRC_TYPE_LINEAR, 3375451056u},
      {AX_PB_FORMAT_ADPCM, 0.5f, true, false, AX_SRC_TYPE_NONE, 1620560214u},
      {AX_PB_FORMAT_PCM16, 0.77f, false, false, AX_SRC_TYPE_LINEAR, 806768729u},
      {AX_PB_FORMAT_PCM16, 2.25f, true, false, AX_SRC_TYPE_LINEAR, 2947209310u},
      {AX_PB_FORMAT_PCM8, 1.5f, true, false, AX_SRC_TYPE_LINEAR, 761143877u},
      {AX_PB_FORMAT_PCM8, 0.11f, false, false, AX_SRC_TYPE_LINEAR, 121910941u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "format " << c.format << " ratio " << c.ratio << " loop " << c.looping);
    AXVoice* v;
    if (c.format == AX_PB_FORMAT_ADPCM) {
      // Playback starts at nibble 2 of the data, not at 0.
      v = voice(c.format, 2 * adpcmBase + 2, 2 * adpcmBase + enc.info.endOffset, 2 * adpcmBase + enc.info.loopOffset,
                c.looping, c.ratio);
      AXVoiceAdpcm d{};
      for (int i = 0; i < 16; ++i) d.coefficients[i] = uint16_t(enc.info.coefficients[i]);
      d.predScale = enc.info.predScale;
      AXSetVoiceAdpcm(v, &d);
      AXVoiceAdpcmLoop loop{enc.info.loopPredScale, uint16_t(enc.info.loopHistory1), uint16_t(enc.info.loopHistory2)};
      AXSetVoiceAdpcmLoop(v, &loop);
      if (c.stream) AXSetVoiceType(v, AX_PB_TYPE_STREAM);
    } else if (c.format == AX_PB_FORMAT_PCM16) {
      v = voice(c.format, pcmBase / 2, pcmBase / 2 + uint32_t(n) - 1, pcmBase / 2 + uint32_t(loopStart), c.looping,
                c.ratio);
    } else {
      const uint32_t at = pcmBase + 2 * uint32_t(n);
      v = voice(c.format, at, at + uint32_t(n) - 1, at + uint32_t(loopStart), c.looping, c.ratio);
    }
    // With AX_SRC_TYPE_NONE the ratio must have no effect: the case at ratio 0.5 expects the same
    // sum as the linear one at 1.0.
    AXSetVoiceSrcType(v, c.srcType);
    AXSetVoiceState(v, AX_PB_STATE_RUN);
    // Each step depends on the sum so far, so samples in another order change the result as well
    // as other values do.
    uint32_t sum = 2166136261u;
    // 60 frames are 9600 samples, enough for the slowest case to reach its end: 1000 samples at
    // ratio 0.11 last about 9091. The cast to 16 bits keeps a negative sample's sign from
    // spreading into the upper half of the sum.
    for (int16_t s : left(60)) sum = (sum ^ uint16_t(s)) * 16777619u;
    EXPECT_EQ(sum, c.expected);
    AXFreeVoice(v);
  }
}
