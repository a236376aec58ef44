// The game's boot into "holdlevel": the slider, a game object without a body,
// is slid by "MoveNodeToPlane" until it is past the trigger plane and stops;
// at 3 s "SpawnNode" shows the hidden crate where it stands, and it falls;
// at 5 s "SetHoldStates 1 0 0 0" stops the physical objects' bodies (the
// falling crate mid-air, the resting box on the ground, both logged with
// their positions), and at 7 s "2 0 0 0" lets them run and stops nothing.
// Golden frames: the slider on its way, stopped at the plane, and the spawned
// crate in the air just after the hold stopped it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 672;
constexpr int kSliding = 312, kStopped = 382, kHeld = 522;  // captures: every 2nd; the spawn falls between the
                                                             // second and the third, the hold just before it

// The position a log line starting with `head` gives; false when there is none.
bool positionAfter(const std::string& log, const std::string& head, float* x, float* y, float* z) {
  const size_t at = log.find(head);
  return at != std::string::npos && std::sscanf(log.c_str() + at + head.size(), "(%f, %f, %f)", x, y, z) == 3;
}

std::string crcText(const char* name) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", tools::worldNameCrc(name));
  return text;
}
}  // namespace

TEST(HoldLevel, ASpawnedCrateFallsHeldObjectsStopAndTheSliderStopsAtThePlane) {
  DemoRun game("hold_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hold_input.txt", "level=holdlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"holdlevel\" running: 1 sectors, 11 nodes"), std::string::npos) << log;

  const std::string slider = crcText("Slider"), drop = crcText("Drop"), box = crcText("Box");
  const std::string crossed = "MoveNodeToPlane: " + slider + " past the plane at ";
  const std::string spawned = "SpawnNode: " + drop + " shown at ";
  const std::string boxStops = "CPropGameObject: " + box + " stops its bodies at ";
  const std::string dropStops = "CPropGameObject: " + drop + " stops its bodies at ";
  EXPECT_TRUE(inOrder(log, {crossed, spawned, dropStops})) << log;
  // The hold tells each body once; the release at 7 s stops nothing.
  for (const std::string& stops : {boxStops, dropStops}) {
    const size_t first = log.find(stops);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(stops, first + 1), std::string::npos) << log;
  }
  EXPECT_EQ(log.find(crossed, log.find(crossed) + 1), std::string::npos) << "the finished entry runs no more";

  float x = 0.0f, y = 0.0f, z = 0.0f;
  ASSERT_TRUE(positionAfter(log, crossed, &x, &y, &z)) << log;
  EXPECT_GE(x, 40.0f) << "past the plane at x = 40";
  EXPECT_LT(x, 40.1f) << "one frame's step past it at most";
  EXPECT_FLOAT_EQ(y, 0.0f);
  ASSERT_TRUE(positionAfter(log, spawned, &x, &y, &z)) << log;
  EXPECT_FLOAT_EQ(y, 7.5f) << "shown where it stood";
  // Two seconds at a tenth of gravity: about 2 units down when the hold stops it.
  ASSERT_TRUE(positionAfter(log, dropStops, &x, &y, &z)) << log;
  EXPECT_NEAR(y, 7.5f - 0.5f * 0.98f * 4.0f, 0.1f);
  ASSERT_TRUE(positionAfter(log, boxStops, &x, &y, &z)) << log;
  EXPECT_NEAR(y, 0.0f, 0.05f) << "at rest on the ground";

  const int w = 320, hh = 240;
  const std::vector<uint8_t> sliding = halfFrame(game, kSliding), stopped = halfFrame(game, kStopped),
                             inTheAir = halfFrame(game, kHeld);
  ASSERT_FALSE(sliding.empty() || stopped.empty() || inTheAir.empty());
  EXPECT_NE(sliding, stopped);
  EXPECT_NE(stopped, inTheAir);
  expectMatchesGolden("hold_sliding.png", w, hh, sliding);
  expectMatchesGolden("hold_stopped.png", w, hh, stopped);
  expectMatchesGolden("hold_held.png", w, hh, inTheAir);
}
