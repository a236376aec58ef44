// The demo's opening movie: played headless before the demo's first frame,
// its frames captured with the subtitles over them, and its sound in the
// run's WAV output while its frames are shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"
#include "tools/wav_file.h"

namespace {

using namespace demotest;

constexpr int kFrames = 3;  // main-loop frames after the movie

struct DemoMovie : ::testing::Test {
  static DemoRun* demo;
  static int status;
  // One run for the suite, in a folder of the process's own (the cases may run as processes side by side);
  // a run that fails fails each case.
  void SetUp() override {
    if (!demo) {
      demo = new DemoRun("demo_movie_" + std::to_string(::getpid()));
      status = demo->run(kFrames);
    }
    ASSERT_EQ(status, 0) << demo->text("log.txt");
  }
  static void TearDownTestSuite() {
    if (demo) fs::remove_all(demo->out);
    delete demo;
    demo = nullptr;
  }
};
DemoRun* DemoMovie::demo = nullptr;
int DemoMovie::status = 0;

TEST_F(DemoMovie, PlaysToItsEndBeforeTheDemosFirstFrame) {
  const std::string log = demo->text("debugLog.txt");
  const size_t played = log.find("CDemoMode: movie played (31 frames, result 0)");
  EXPECT_NE(played, std::string::npos) << log;
  EXPECT_LT(played, log.find("CDemoMode: ran")) << "the movie plays as the demo starts";
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(demo->frame(kDemoStart + kFrames - 1, &width, &height, rgba));
  EXPECT_FALSE(demo->frame(kDemoStart + kFrames, &width, &height, rgba)) << "more frames than the movie's and the demo's";
}

// Each subtitle is drawn over the movie's frames while its time lasts: the first from the movie's start,
// the second from half a second on.
TEST_F(DemoMovie, FramesShowTheMovieWithItsSubtitles) {
  struct Shot {
    int frame;
    const char* golden;
  };
  for (const Shot& s : {Shot{2, "demo_movie_first.png"}, Shot{20, "demo_movie_second.png"}}) {
    SCOPED_TRACE(s.golden);
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(demo->frame(s.frame, &width, &height, rgba));
    expectMatchesGolden(s.golden, width / 2, height / 2, halfSize(rgba, width, height));
  }
}

// The movie's sound is the chime, written as ADPCM: the run's output holds it, after the first (silent)
// transfer of the movie's audio output, close to the source and within the movie's time.
TEST_F(DemoMovie, TheWavHoldsTheMoviesSound) {
  tools::WavData wav, chime;
  std::string why;
  ASSERT_TRUE(tools::readWavFile((demo->out / "demo.wav").string(), wav, &why)) << why;
  const std::string source = (fs::path(TESS_DISC_DIR).parent_path() / "demo-sources" / "chime.wav").string();
  ASSERT_TRUE(tools::readWavFile(source, chime, &why)) << why;
  ASSERT_EQ(wav.channels, 2);
  EXPECT_NEAR(double(wav.frames()), (kDemoAudioStart + kFrames) * wav.rate / 60.0, wav.rate / 60.0);
  ASSERT_EQ(chime.rate, wav.rate);
  size_t first = 0;
  while (first < wav.frames() && wav.samples[2 * first] == 0 && wav.samples[2 * first + 1] == 0) ++first;
  ASSERT_LT(first, wav.frames()) << "the run is silent";
  first -= first % 1024;  // the sound starts with a transfer of 4096 bytes (the chime's first samples are 0)
  EXPECT_LE(first, 2048u);
  // its sound is heard within the movie's time
  const size_t movieEnd = size_t(kDemoAudioStart) * wav.rate / 60;
  const size_t n = std::min(chime.frames(), movieEnd - first);
  double error = 0, power = 0;
  for (size_t i = 0; i < n; ++i) {
    const double want = chime.samples[i * size_t(chime.channels)];
    for (int c = 0; c < 2; ++c) {
      const double d = wav.samples[2 * (first + i) + size_t(c)] - want;
      error += d * d;
    }
    power += 2 * want * want;
  }
  ASSERT_GT(power, 0.0);
  EXPECT_LT(error, power * 0.02) << "the movie's sound is not the chime";
}

}  // namespace
