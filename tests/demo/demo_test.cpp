// Smoke test of the demo mode: the built `game` runs the demo disc headless
// for a fixed number of frames with a scripted remote; one captured frame
// must match the golden image and the mixed sound must not be silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/gx/golden.h"
#include "tools/wav_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 70;  // the chime first rings on frame 60

// A picture at half size (2×2 box filter), so that the golden image stays small.
std::vector<uint8_t> halfSize(const std::vector<uint8_t>& rgba, int width, int height) {
  std::vector<uint8_t> out(size_t(width / 2) * size_t(height / 2) * 4);
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width / 2; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += rgba[(size_t(2 * y + k / 2) * size_t(width) + size_t(2 * x + k % 2)) * 4 + c];
        out[(size_t(y) * size_t(width / 2) + size_t(x)) * 4 + c] = uint8_t((sum + 2) / 4);
      }
  return out;
}

class Demo : public testing::Test {
 protected:
  void SetUp() override {
    out = fs::path(testing::TempDir()) / "demo_smoke";
    fs::remove_all(out);
    fs::create_directories(out / "frames");
    fs::create_directories(out / "nand");
  }
  // The game program lies in the build folder beside the disc.
  int runGame() {
    const fs::path game = fs::path(TESS_DISC_DIR).parent_path() / "game";
    const std::string command = game.string() + " --disc " + TESS_DISC_DIR + " --headless --frames " +
                                std::to_string(kFrames) + " --input " + TESS_SOURCE_DIR +
                                "/tests/demo/demo_input.txt --capture " + (out / "frames").string() +
                                " --nand " + (out / "nand").string() + " --audio-out " + (out / "demo.wav").string() +
                                " > " + (out / "log.txt").string() + " 2>&1";
    return std::system(command.c_str());
  }
  fs::path out;
};

TEST_F(Demo, HeadlessRunShowsTheGoldenFrameAndIsHeard) {
  ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / "media.rev")) << "the demo disc is not built";
  ASSERT_EQ(runGame(), 0);
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(hostPngRead((out / "frames" / "frame00065.png").string(), &width, &height, rgba));
  expectMatchesGolden("demo_frame65.png", width / 2, height / 2, halfSize(rgba, width, height));

  tools::WavData wav;
  std::string why;
  ASSERT_TRUE(tools::readWavFile((out / "demo.wav").string(), wav, &why)) << why;
  // The retraces run at the video's rate, a little under 60 Hz.
  EXPECT_NEAR(double(wav.frames()), double(kFrames) * wav.rate / 60.0, kFrames * wav.rate / 60.0 * 0.01);
  int peak = 0;
  for (int16_t s : wav.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 4000) << "the chime is not heard";
}

}  // namespace
