// The demo world's vehicle: a system object of the world script, built from
// the world package's simulation data into the world's simulation, whose own
// action list passes the remote to its controllers; driven, steered right and
// braked by the input script; its picture at rest and in the turn, and its
// watch's log of position and gear.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"

namespace {

using namespace demotest;

struct VehicleLine {
  int frame;
  float x, y, z;
  int gear;
};

std::vector<VehicleLine> vehicleLines(const std::string& log) {
  std::vector<VehicleLine> lines;
  const std::string head = "Demo vehicle: frame ";
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    VehicleLine l{};
    if (std::sscanf(log.c_str() + p + head.size(), "%d, position (%f, %f, %f), gear %d", &l.frame, &l.x, &l.y, &l.z,
                    &l.gear) == 5)
      lines.push_back(l);
  }
  return lines;
}

const VehicleLine* at(const std::vector<VehicleLine>& lines, int frame) {
  for (const VehicleLine& l : lines)
    if (l.frame == frame) return &l;
  return nullptr;
}

// Captured frames at rest before the throttle and in the turn, and the part of the picture the vehicle's ground
// square covers.
constexpr int kStart = 60, kTurn = 250, kFrames = 460;
constexpr int kLeft = 440, kTop = 40, kWidth = 132, kHeight = 132;

TEST(DemoVehicle, TheInputScriptDrivesSteersAndBrakesTheVehicle) {
  const DemoRun demo("vehicle");
  ASSERT_EQ(demo.run(kFrames, "tests/demo/vehicle_input.txt", "world=demoworld --capture-every 10"), 0)
      << demo.text("log.txt");
  std::vector<uint8_t> pictures[2];
  int i = 0;
  for (const auto& [frame, golden] :
       {std::pair{kStart, "demo_vehicle_start.png"}, std::pair{kTurn, "demo_vehicle_turn.png"}})
    pictures[i++] = expectFrameMatchesGolden(demo, frame, golden, kLeft, kTop, kWidth, kHeight);
  EXPECT_NE(pictures[0], pictures[1]);
  const std::string log = demo.text("debugLog.txt");
  ASSERT_NE(log.find("Demo vehicle: built with 5 bodies, 4 joints and 3 controllers"), std::string::npos) << log;
  const std::vector<VehicleLine> lines = vehicleLines(log);
  ASSERT_GE(lines.size(), 20u) << log;
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(lines[k].frame, 20 * int(k + 1));
  for (const VehicleLine& l : lines) {
    // First gear while 2 is held (the input script's frames 60 to 270: the lines of 60 to 240); released, the
    // gearbox stands in reverse without power.
    EXPECT_EQ(l.gear, l.frame >= 60 && l.frame <= 240 ? 1 : 0) << l.frame;
    EXPECT_NEAR(l.y, 0.77f, 0.15f) << l.frame;  // on its wheels, the chassis's centre above its ground
  }
  const VehicleLine* rest = at(lines, 40);
  const VehicleLine* driven = at(lines, 140);
  const VehicleLine* turned = at(lines, 260);
  const VehicleLine* stopped = at(lines, 380);
  const VehicleLine* last = at(lines, 440);
  ASSERT_TRUE(rest && driven && turned && stopped && last) << log;
  EXPECT_NEAR(rest->z, 0.0f, 0.05f);
  EXPECT_LT(driven->z, rest->z - 1.0f);     // forward is -z
  EXPECT_NEAR(driven->x, 0.0f, 0.05f);      // straight on
  EXPECT_GT(turned->x, driven->x + 0.2f);   // to the right
  EXPECT_LT(turned->z, driven->z - 3.0f);
  EXPECT_FLOAT_EQ(stopped->x, last->x);     // braked to rest
  EXPECT_FLOAT_EQ(stopped->z, last->z);
}

}  // namespace
