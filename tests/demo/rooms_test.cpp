// The demo world's rooms: the camera tour walks from the porch through its
// door into the gallery. The log names the rooms in view each time that set
// changes (the garden gate opens as the camera comes within its close
// distance), the room the camera enters, and the flip colour of the world's
// display turning to the gallery's own over its change time of a second.
// The garden gate's fill is drawn through its own render-state block, an
// effect block adding its colour (blend mode 7) without depth writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

std::vector<std::string> linesWith(const std::string& log, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
  return out;
}

TEST(DemoRooms, TheTourPassesThroughTheDoorIntoTheGallery) {
  const DemoRun demo("world_rooms");
  ASSERT_EQ(demo.run(220, "tests/demo/demo_input.txt", "world=demoworld"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  std::vector<std::string> rooms;
  std::vector<std::string> flips;
  for (const std::string& line : linesWith(log, "Demo rooms: ")) {
    if (line.rfind("flip colour ", 0) == 0) {
      flips.push_back(line.substr(12));
    } else {
      rooms.push_back(line);
    }
  }
  EXPECT_EQ(rooms, (std::vector<std::string>{
                       "the camera is in the Porch",
                       "in view Porch, Gallery (camera at z 2)",
                       "in view Porch, Gallery, Garden (camera at z 22)",
                       "the camera is in the Gallery",
                       "in view Gallery, Garden (camera at z 42)",
                   }))
      << log;
  // Black in the porch; in the gallery a steady change to its own colour, reached after about a second.
  ASSERT_GE(flips.size(), 30u) << log;
  EXPECT_EQ(flips.front(), "0 0 0");
  EXPECT_EQ(flips.back(), "0 90 160");
  int previous = -1;
  for (const std::string& f : flips) {
    int r = 0, g = 0, b = 0;
    std::istringstream(f) >> r >> g >> b;
    EXPECT_GE(b, previous) << f;
    previous = b;
  }
  EXPECT_LE(flips.size(), 62u);
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
  // From the gallery the gate's fill covers the middle of the view.
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(demo.frame(kDemoStart + 70, &width, &height, rgba));
  constexpr int kLeft = 176, kTop = 104, kWidth = 288, kHeight = 272;
  ASSERT_GE(width, kLeft + kWidth);
  ASSERT_GE(height, kTop + kHeight);
  expectMatchesGolden("demo_gate_fill.png", kWidth, kHeight, cropRgba(rgba, width, kLeft, kTop, kWidth, kHeight));
}

}  // namespace
