// The demo world: the built `game` pushes the real world mode for the demo
// disc's two-sector world, packed as text and as tagged binary; the world
// reports itself running, its clock node runs the demo's echo action once a
// second, and its ball-right watch (a condition over the demo's own function) runs
// it at each entry of the ball into the right half, and its swing hangs from
// its joint node; its rooms, portals and camera tour are checked in
// rooms_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/wav_file.h"

namespace {

using namespace demotest;

constexpr int kFrames = 200;

TEST(DemoWorld, TheWorldLoadsAndItsClockTicks) {
  for (const char* name : {"demoworld", "demobinary"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(fs::path(TESS_DISC_DIR) / "PACKAGES_REV" / (std::string(name) + "_fetm.rev")));
    const DemoRun demo(std::string("world_") + name);
    ASSERT_EQ(demo.run(kFrames, "tests/demo/demo_input.txt", std::string("world=") + name), 0) << demo.text("log.txt");
    const std::string log = demo.text("debugLog.txt");
    const std::string running = std::string("CFMode_World: world \"") + name +
                                "\" running: 3 sectors, 126 nodes, 380 classes, 0 errors, ";
    const size_t at = log.find(running);
    ASSERT_NE(at, std::string::npos) << log;
    const int loadFrames = std::stoi(log.substr(at + running.size()));
    EXPECT_GT(loadFrames, 0);
    EXPECT_LT(loadFrames, 60);
    // One record of each level-item class, every one read whole.
    EXPECT_NE(log.find("CDemoClassCensus: sector \"Classes\": 68 classes parsed, 0 refused\n"), std::string::npos)
        << log;
    // After the first second of running, then once a second.
    std::vector<int> ticks;
    const std::string tick = "Demo echo: tick (frame ";
    for (size_t p = log.find(tick, at); p != std::string::npos; p = log.find(tick, p + 1))
      ticks.push_back(std::stoi(log.substr(p + tick.size())));
    ASSERT_GE(ticks.size(), 2u) << log;
    EXPECT_LE(ticks.size(), 3u);
    for (size_t i = 1; i < ticks.size(); ++i) {
      EXPECT_GE(ticks[i] - ticks[i - 1], 60);
      EXPECT_LE(ticks[i] - ticks[i - 1], 61);
    }
    // The walker plans round the floor's closed middle and walks from corner to corner.
    EXPECT_NE(log.find("CDemoWalker: closed the floor's middle zone\n"), std::string::npos) << log;
    const size_t found = log.find("CDemoWalker: route found after ");
    ASSERT_NE(found, std::string::npos) << log;
    EXPECT_NE(log.find("CDemoWalker: route point (0.50, 0.50)\n", found), std::string::npos);
    EXPECT_NE(log.find("CDemoWalker: reached (5.50, 5.50)\nCDemoWalker: arrived\n", found), std::string::npos) << log;
    for (size_t p = log.find("CDemoWalker: route point (", found); p != std::string::npos;
         p = log.find("CDemoWalker: route point (", p + 1)) {
      const float x = std::stof(log.substr(p + 26)), z = std::stof(log.substr(log.find(", ", p) + 2));
      EXPECT_FALSE(x > 2.0f && x < 4.0f && z > 2.0f && z < 4.0f) << x << ", " << z;  // never inside the closed zone
    }
    // The swing's box keeps its distance from the pivot as it swings; the shelf's four boxes are in two groups.
    std::vector<float> heights;
    const std::string swing = "Demo swing: frame ";
    for (size_t p = log.find(swing); p != std::string::npos; p = log.find(swing, p + 1)) {
      const std::string line = log.substr(p, log.find('\n', p) - p);
      SCOPED_TRACE(line);
      EXPECT_NEAR(std::stof(line.substr(line.find(", bob ") + 6)), 2.24f, 0.05f);
      heights.push_back(std::stof(line.substr(line.find("at height ") + 10)));
      EXPECT_NE(line.find(", held; shelf in 2 groups"), std::string::npos);
    }
    ASSERT_GE(heights.size(), 2u) << log;
    EXPECT_NE(heights[0], heights[1]);
    // The vehicle's system object finds its simulation data in either copy's sector package.
    EXPECT_NE(log.find("Demo vehicle: built with 5 bodies, 4 joints and 3 controllers"), std::string::npos) << log;
    EXPECT_NE(log.find("Resource list is clean"), std::string::npos);
    EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
  }
}

// A script reaches a node by its name: no two nodes of the demo world's script share one (letter case aside).
TEST(DemoWorld, EveryNodeHasItsOwnName) {
  std::ifstream script(std::string(TESS_SOURCE_DIR) + "/data/demo/packages/world/demoworld.txt");
  ASSERT_TRUE(script);
  const std::set<std::string> keywords = {"node",  "condition", "dummy",          "refpoint", "room",
                                          "portal", "navmesh",  "simulation",     "simulation_object",
                                          "joint", "controller", "collision_node"};
  std::map<std::string, int> lines;
  int at = 0, nodes = 0;
  for (std::string line; std::getline(script, line);) {
    ++at;
    std::istringstream words(line);
    std::string keyword, name;
    if (!(words >> keyword >> name) || !keywords.count(keyword)) continue;
    ++nodes;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    const auto [it, fresh] = lines.emplace(name, at);
    EXPECT_TRUE(fresh) << "\"" << name << "\" on lines " << it->second << " and " << at;
  }
  EXPECT_GT(nodes, 40);
  EXPECT_TRUE(lines.count("ballrightwatch"));
  EXPECT_TRUE(lines.count("ballpositionwatch"));
}

TEST(DemoWorld, TheBallRightWatchRunsTheEchoAtEachEntryIntoTheRightHalf) {
  for (const char* name : {"demoworld", "demobinary"}) {
    SCOPED_TRACE(name);
    const DemoRun demo(std::string("ballwatch_") + name);
    // Right from frame 30, left past the middle from 50, right again from 90.
    ASSERT_EQ(demo.run(160, "tests/demo/ball_watch_input.txt", std::string("world=") + name), 0)
        << demo.text("log.txt");
    const std::string log = demo.text("debugLog.txt");
    std::vector<int> entries;
    const std::string line = "Demo echo: ball right (frame ";
    for (size_t p = log.find(line); p != std::string::npos; p = log.find(line, p + 1))
      entries.push_back(std::stoi(log.substr(p + line.size())));
    ASSERT_EQ(entries.size(), 2u) << log;
    EXPECT_GE(entries[0], 30);
    EXPECT_LE(entries[0], 35);
    EXPECT_GE(entries[1], 100);
    EXPECT_LE(entries[1], 120);
  }
}

// The chime watch, a condition on its own node timer, plays the chime by "faPlaySound2D" once that timer has
// run 2.0 s: 120 frames after the world runs, and the run's sound has the chime's onset in that frame.
TEST(DemoWorld, TheChimeWatchPlaysTheChimeByVerbAtTwoSeconds) {
  const DemoRun demo("chime_demoworld");
  ASSERT_EQ(demo.run(220, "tests/demo/demo_input.txt", "world=demoworld"), 0) << demo.text("log.txt");
  const std::string log = demo.text("debugLog.txt");
  const std::string running = "CFMode_World: world \"demoworld\" running: 3 sectors, 126 nodes, 380 classes, 0 errors, ";
  const size_t at = log.find(running);
  ASSERT_NE(at, std::string::npos) << log;
  const int started = std::stoi(log.substr(at + running.size()));
  const std::string line = "Demo echo: chime (frame ";
  const size_t chimed = log.find(line);
  ASSERT_NE(chimed, std::string::npos) << log;
  EXPECT_EQ(log.find(line, chimed + 1), std::string::npos) << "the chime watch runs once";
  const int frame = std::stoi(log.substr(chimed + line.size()));
  EXPECT_EQ(frame - started, 120);

  tools::WavData wav;
  std::string why;
  ASSERT_TRUE(tools::readWavFile((demo.out / "demo.wav").string(), wav, &why)) << why;
  // The loudest sample of each sixtieth of a second; the chime's onset is a jump well above the music.
  const size_t window = wav.rate / 60;
  auto peak = [&](int w) {
    int loudest = 0;
    const size_t begin = size_t(w) * window * size_t(wav.channels);
    for (size_t i = begin; i < begin + window * size_t(wav.channels) && i < wav.samples.size(); ++i)
      loudest = std::max(loudest, std::abs(int(wav.samples[i])));
    return loudest;
  };
  const int expected = kDemoAudioStart + frame;
  int onset = -1;
  for (int w = expected - 4; w <= expected + 4 && onset < 0; ++w)
    if (peak(w) > 8000 && peak(w) > 3 * peak(w - 1) / 2) onset = w;
  ASSERT_GE(onset, 0) << "no chime near sixtieth " << expected;
  EXPECT_LE(std::abs(onset - expected), 1);
}

}  // namespace
