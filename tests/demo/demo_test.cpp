// Smoke test of the demo mode: the built `game` runs the demo disc headless
// for a fixed number of frames with a scripted remote; one captured frame
// must match the golden image and the mixed sound must not be silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"
#include "tools/wav_file.h"

namespace {

using namespace demotest;

constexpr int kFrames = kDemoStart + 70;  // the chime first rings on the demo's frame 60

TEST(Demo, HeadlessRunShowsTheGoldenFrameAndIsHeard) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  const DemoRun demo("demo_smoke");
  ASSERT_EQ(demo.run(kFrames), 0) << demo.text("log.txt");
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(demo.frame(kDemoStart + 65, &width, &height, rgba));
  expectMatchesGolden("demo_frame65.png", width / 2, height / 2, halfSize(rgba, width, height));
  const std::string debugLog = demo.text("debugLog.txt");
  EXPECT_NE(debugLog.find("Resource list is clean"), std::string::npos);
  // The heap lists every block still allocated at shutdown; a clean run lists none.
  EXPECT_EQ(debugLog.find(" bytes ["), std::string::npos) << debugLog;

  tools::WavData wav;
  std::string why;
  ASSERT_TRUE(tools::readWavFile((demo.out / "demo.wav").string(), wav, &why)) << why;
  // The retraces run at the video's rate, a little under 60 Hz. Every frame the demo shows is heard, the
  // two flips of the shutdown (while the packages unload) among them, though they are not captured; the
  // opening movie's retraces come first. The last picture captured is the demo's last frame.
  const double shown = double(std::distance(fs::directory_iterator(demo.out / "frames"), fs::directory_iterator{}));
  EXPECT_EQ(shown, kDemoStart + kFrames);
  ASSERT_TRUE(demo.frame(kDemoStart + kFrames - 1, &width, &height, rgba));
  int brightest = 0;
  for (size_t i = 0; i < rgba.size(); i += 4) brightest = std::max({brightest, int(rgba[i]), int(rgba[i + 1]), int(rgba[i + 2])});
  EXPECT_GT(brightest, 0) << "the last picture captured is black";
  const double retraces = kDemoAudioStart + shown - kDemoStart + 2;
  EXPECT_NEAR(double(wav.frames()), retraces * wav.rate / 60.0, retraces * wav.rate / 60.0 * 0.01);
  int peak = 0;
  for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 4000) << "the chime is not heard";
}

// Loads run on the loader's thread and the disc's; a repeatable run must still
// give the same pictures and sound every time.
TEST(Demo, TwoHeadlessRunsAreAlike) {
  const DemoRun first("demo_first"), second("demo_second");
  ASSERT_EQ(first.run(kFrames), 0);
  ASSERT_EQ(second.run(kFrames), 0);
  for (int number : {1, kDemoStart + 30, kDemoStart + 65}) {
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint8_t> a, b;
    ASSERT_TRUE(first.frame(number, &w1, &h1, a));
    ASSERT_TRUE(second.frame(number, &w2, &h2, b));
    EXPECT_TRUE(a == b) << "frame " << number << " differs";
  }
  EXPECT_TRUE(first.text("demo.wav") == second.text("demo.wav")) << "the sound differs";
}

}  // namespace
