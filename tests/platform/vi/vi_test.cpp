// The video host: retrace pace of 50 and 60 Hz modes on the fake clock,
// black output, frames shown and written as PNG files, the picture placed by
// the mode's origin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gx/gx.h"
#include "platform/os/os_time.h"
#include "platform/vi/png_io.h"
#include "platform/vi/vi.h"
#include "platform/vi/vi_host.h"

namespace {

// Gives a test a freshly reset video host and a clock that does not follow real time. The clock is
// switched before VIInit, so that no real time gets into the video state, and goes back to real
// time afterwards for other tests.
struct ViTest : ::testing::Test {
  void SetUp() override {
    hostViReset();
    hostClockUseFake(true, 1000);
    VIInit();
  }
  void TearDown() override {
    hostClockUseFake(false);
    hostViReset();
  }
};

// A global counter, since the retrace callback is a plain function and is given no place to put
// its result.
uint32_t retraces = 0;
void countRetrace(uint32_t) { ++retraces; }

TEST_F(ViTest, RetracesFollowTheTvStandard) {
  struct Case {
    const GXRenderModeObj* mode;
    int hz;
  };
  const Case cases[] = {{&GXNtsc480IntDf, 60}, {&GXPal528IntDf, 50}, {&GXEurgb60Hz480IntDf, 60}};
  for (const Case& c : cases) {
    VIConfigure(c.mode);
    VIFlush();
    // Without this the first counted wait could cover just part of a period, and the total would
    // come out short.
    VIWaitForRetrace();  // line up with the retraces
    retraces = 0;
    VISetPostRetraceCallback(countRetrace);
    const OSTime start = OSGetTime();
    for (int i = 0; i < c.hz; ++i) VIWaitForRetrace();
    // As many waits as the rate has retraces make one second, which is OS_TIMER_CLOCK ticks. The
    // margin allows about one tick of rounding per retrace, so 51 ticks for the 50 Hz mode.
    EXPECT_NEAR(static_cast<double>(OSGetTime() - start), static_cast<double>(OS_TIMER_CLOCK), c.hz + 1.0) << c.hz;
    EXPECT_EQ(retraces, static_cast<uint32_t>(c.hz));
    // Unhooked before the next mode is set, so its first retraces do not reach the counter.
    VISetPostRetraceCallback(nullptr);
  }
}

// A frame buffer of one colour in YUV 4:2:2.
std::vector<uint8_t> solidFrame(int width, int lines, uint8_t y, uint8_t u, uint8_t v) {
  // Lines are padded to a multiple of 16 pixels at 2 bytes each: a width of 320 stays at 640 bytes
  // a line, while 330 would be stored as 336 pixels, 672 bytes.
  std::vector<uint8_t> fb(static_cast<size_t>((width + 15) & ~15) * 2 * lines);
  // Four bytes hold two pixels, each with its own y, which share one u and one v.
  for (size_t i = 0; i < fb.size(); i += 4) {
    fb[i] = y;
    fb[i + 1] = u;
    fb[i + 2] = y;
    fb[i + 3] = v;
  }
  return fb;
}

TEST_F(ViTest, FramesAreShownCapturedAndPlaced) {
  const std::string dir = (std::filesystem::temp_directory_path() / "tess_vi_test").string();
  // Pictures from an earlier run would spoil the check that frame 1 was not written.
  std::filesystem::remove_all(dir);
  hostViSetCapture(dir, 2);
  GXRenderModeObj mode = GXPal528IntDf;
  mode.fbWidth = 320;
  mode.xfbHeight = 200;
  mode.viWidth = 320;
  mode.viHeight = 200;
  // The picture is expected to start at column 100, so 40 of the origin's 140 lie left of the 640
  // columns shown. The vertical origin of 50 is used as it is.
  mode.viXOrigin = 40 + 100;
  mode.viYOrigin = 50;
  // Luma 235 with both chroma values at 128 is white in video range and becomes 255 in RGB.
  std::vector<uint8_t> white = solidFrame(320, 200, 235, 128, 128);
  VIConfigure(&mode);
  VISetNextFrameBuffer(white.data());
  VIFlush();  // still black: shown as nothing, not counted
  EXPECT_TRUE(hostViIsBlack());
  EXPECT_EQ(hostViShownFrames(), 0);
  for (int i = 0; i < 4; ++i) {
    VISetBlack(0);
    VISetNextFrameBuffer(white.data());
    VIFlush();
  }
  EXPECT_EQ(hostViShownFrames(), 4);
  int w = 0, h = 0;
  const std::vector<uint8_t>& pic = hostViPicture(&w, &h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 574);
  // Reads the first of three bytes per pixel, enough to tell white from black.
  auto px = [&](int x, int y) { return pic[(static_cast<size_t>(y) * w + x) * 3]; };
  EXPECT_EQ(px(100, 50), 255);   // top left of the picture
  EXPECT_EQ(px(419, 249), 255);  // bottom right
  EXPECT_EQ(px(99, 50), 0);
  EXPECT_EQ(px(420, 249), 0);
  EXPECT_EQ(px(100, 250), 0);
  // Every second frame written: frames 0 and 2.
  EXPECT_TRUE(std::filesystem::exists(dir + "/frame00000.png"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/frame00001.png"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/frame00002.png"));
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(hostPngRead(dir + "/frame00002.png", &w, &h, rgba));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 574);
  EXPECT_EQ(rgba[(static_cast<size_t>(60) * w + 200) * 4], 255);
  std::filesystem::remove_all(dir);
}

// Both write modes give back the same pixels; a folder that does not exist is a failure and leaves no file.
TEST(PngFiles, BothModesRoundTripAndAFailedWriteLeavesNothing) {
  const std::string dir = ::testing::TempDir() + "/png_modes";
  std::filesystem::create_directories(dir);
  for (int channels : {3, 4}) {
    std::vector<uint8_t> pixels(size_t(37) * 11 * size_t(channels));
    // The values wrap at 256 and shift by one every 37 bytes, so mixed-up channels or lines would
    // show: byte 37 is 259 + 1 = 260, stored as 4.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + i / 37);
    for (bool fast : {false, true}) {
      const std::string path = dir + "/p" + std::to_string(channels) + (fast ? "f.png" : "s.png");
      ASSERT_TRUE(hostPngWrite(path, 37, 11, channels, pixels.data(), fast));
      int w = 0, h = 0;
      std::vector<uint8_t> rgba;
      ASSERT_TRUE(hostPngRead(path, &w, &h, rgba));
      // The size is checked first because the loop below indexes rgba by it.
      ASSERT_EQ(w, 37);
      ASSERT_EQ(h, 11);
      for (size_t p = 0; p < size_t(37 * 11); ++p)
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(rgba[p * 4 + size_t(c)], c < channels ? pixels[p * size_t(channels) + size_t(c)] : 255)
              << "pixel " << p << " channel " << c << (fast ? " fast" : " small");
    }
  }
  const uint8_t one[3] = {1, 2, 3};
  // The writer does not create the missing folder "none".
  EXPECT_FALSE(hostPngWrite(dir + "/none/x.png", 1, 1, 3, one, true));
  EXPECT_FALSE(std::filesystem::exists(dir + "/none/x.png"));
  // A picture without width is refused as well.
  EXPECT_FALSE(hostPngWrite(dir + "/zero.png", 0, 1, 3, one));
  std::filesystem::remove_all(dir);
}

}  // namespace
