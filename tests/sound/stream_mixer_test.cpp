// A stereo stream played through the real mixer into a WAV file, paced by
// game frames: the left channel carries the tone, the right stays quiet.
#include "tests/sound/stream_test_fixture.h"
#include "tools/wav_file.h"

#include <unistd.h>

namespace streamtest {
namespace {

struct StreamToWav : StreamFixture {
  std::string wavPath;
  void SetUp() override {
    wavPath = std::filesystem::temp_directory_path() / ("tess-stream-" + std::to_string(::getpid()) + ".wav");
    bringUp(HOST_AUDIO_WAV, wavPath);
  }
  void TearDown() override {
    takeDown();
    std::filesystem::remove(wavPath);
  }
};

TEST_F(StreamToWav, TheToneIsHeardOnTheLeft) {
  ASSERT_EQ(hostAxOutput(), HOST_AUDIO_WAV);
  tools::StreamSpec recipe;
  recipe.name = "tune";
  recipe.stereo = true;
  std::vector<int16_t> left = sine(32000, 500, 12000);
  std::vector<int16_t> lr(2 * left.size(), 0);
  for (size_t i = 0; i < left.size(); ++i) lr[2 * i] = left[i];
  recipe.tracks.push_back(lr);
  streamPackage("tune", {recipe});
  _TBAudioStream* s = find("tune");
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(play(s));
  for (int i = 0; i < 60; ++i) frame();  // one second of game frames
  bsStopAudioStream(s);
  takeDown();  // closes the WAV file

  tools::WavData wav;
  std::string error;
  ASSERT_TRUE(tools::readWavFile(wavPath, wav, &error)) << error;
  ASSERT_EQ(wav.channels, 2);
  ASSERT_GE(wav.frames(), 31000u);
  // The middle half second: loudness of each side and the tone's zero crossings on the left.
  const size_t from = 8000, to = 24000;
  double l2 = 0, r2 = 0;
  int crossings = 0;
  for (size_t i = from; i < to; ++i) {
    const double l = wav.samples[2 * i], r = wav.samples[2 * i + 1];
    l2 += l * l;
    r2 += r * r;
    if (i > from && (wav.samples[2 * (i - 1)] < 0) != (l < 0)) ++crossings;
  }
  const double lRms = std::sqrt(l2 / double(to - from)), rRms = std::sqrt(r2 / double(to - from));
  EXPECT_GT(lRms, 2000.0);
  EXPECT_LT(rRms, lRms / 20);
  EXPECT_NEAR(crossings, 2 * 500 / 2, 10);  // 500 Hz over half a second
}

}  // namespace
}  // namespace streamtest
