// The picture's place in a resized window: the console's aspect setting kept, black bars on the long
// sides, centred, and nothing for an empty window.
#include <gtest/gtest.h>

#include "platform/vi/vi_window.h"

namespace {

TEST(ViWindowTest, PictureKeepsTheTvAspect) {
  struct Case {
    int w, h;
    bool wide;
    HostViRect want;
  };
  const Case cases[] = {
      {640, 480, false, {0, 0, 640, 480}},       // the window's own shape: no bars
      {854, 480, true, {0, 0, 853, 480}},        // 480 × 16 / 9 = 853.3
      {1920, 1080, false, {240, 0, 1440, 1080}}, // a 16:9 screen, 4:3 picture: pillarbox
      {1920, 1080, true, {0, 0, 1920, 1080}},
      {640, 480, true, {0, 60, 640, 360}},       // a 4:3 window, 16:9 picture: letterbox
      {1000, 1000, false, {0, 125, 1000, 750}},
      {1000, 1000, true, {0, 218, 1000, 563}},   // 1000 × 9 / 16 = 562.5, rounded up
      {3, 1000, false, {0, 499, 3, 2}},
      {1000, 1, true, {499, 0, 2, 1}},           // 1.78 rounds to 2
      {0, 480, false, {0, 0, 0, 0}},
      {640, -1, true, {0, 0, 0, 0}},
      {2000000000, 3, false, {999999998, 0, 4, 3}},  // no overflow on a huge side
  };
  for (const Case& c : cases) {
    const HostViRect r = hostViPictureRect(c.w, c.h, c.wide);
    EXPECT_EQ(r.x, c.want.x) << c.w << "x" << c.h << (c.wide ? " 16:9" : " 4:3");
    EXPECT_EQ(r.y, c.want.y) << c.w << "x" << c.h << (c.wide ? " 16:9" : " 4:3");
    EXPECT_EQ(r.w, c.want.w) << c.w << "x" << c.h << (c.wide ? " 16:9" : " 4:3");
    EXPECT_EQ(r.h, c.want.h) << c.w << "x" << c.h << (c.wide ? " 16:9" : " 4:3");
  }
}

}  // namespace
