// The game's boot into "gooplevel": drops form across a trigger box's top
// over the yard, fall and land on its floor (each landing logged,
// liquidlog=1); each landing replays the drip's one copy of the game's
// particle system "Splash" there and stamps a stain into the advanced decal
// system "Stains" (live counts logged every second, particlelog=1). The
// player walks into the gloop stream poured across its way, is hit on the
// stream's axis and thrown back. Log lines in order, golden frames of the
// player at the stream with the drops splashing beside it and of the
// stained floor later, and two runs give the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/name_crc.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 342;
constexpr int kAtTheStream = 312, kStained = 392;  // captures: every 2nd; the level runs from about 217
}  // namespace

TEST(GoopLevel, DropsSplashAndStainTheFloorAndTheGloopHitsThePlayer) {
  DemoRun game("goop_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/goop_input.txt",
                     "level=gooplevel liquidlog=1 particlelog=1 --capture-every 2"),
            0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;  // the splash is copied, the stains are a decal system
  const size_t running =
      log.find("CFMode_World: world \"gooplevel\" running: 1 sectors, 13 nodes, 380 classes, 0 errors");
  ASSERT_NE(running, std::string::npos) << log;

  // The landings, on the yard's plane under the ceiling; the splash copy's particles and the stains laid.
  const unsigned splash = tools::nameCrc("splash"), stains = tools::nameCrc("stains");
  int landings = 0, copyLines = 0;
  std::vector<int> laid;
  std::istringstream in(log.substr(running));
  for (std::string line; std::getline(in, line);) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    unsigned crc = 0;
    int n = 0, total = 0;
    if (std::sscanf(line.c_str(), "CFxDrip: landed at %f %f %f", &x, &y, &z) == 3) {
      SCOPED_TRACE(line);
      EXPECT_EQ(y, 0.0f);
      EXPECT_GE(x, -460.0f);
      EXPECT_LE(x, -60.0f);
      EXPECT_GE(z, 3450.0f);
      EXPECT_LE(z, 3750.0f);
      ++landings;
    } else if (std::sscanf(line.c_str(), "CQLDefaultParticleSystem: 0x%x: %d particles alive", &crc, &n) == 2) {
      EXPECT_NE(crc, splash) << "the template stays off; its copy splashes";
      if (n > 0) ++copyLines;
    } else if (std::sscanf(line.c_str(), "CDecalSystemAdvanced: 0x%x: %d decals live, %d laid", &crc, &n, &total) ==
               3) {
      EXPECT_EQ(crc, stains);
      laid.push_back(total);
    }
  }
  EXPECT_GE(landings, 8) << log;
  EXPECT_GE(copyLines, 1) << log;
  ASSERT_GE(laid.size(), 2u) << log;
  for (size_t s = 1; s < laid.size(); ++s) EXPECT_GT(laid[s], laid[s - 1]) << "stains laid all the time";

  // The player walks into the stream: hit on the stream's axis, level with it, then thrown into its hit state.
  const size_t walks = log.find("CPropMainCharacter: \"Move\" at (40.0, 0.0, 4000.0)", running);
  ASSERT_NE(walks, std::string::npos) << log;
  const std::string hit = "CFxGloopStream: hit the player at 40.0 100.0 3600.0\n";
  const size_t firstHit = log.find(hit, walks);
  ASSERT_NE(firstHit, std::string::npos) << log;
  EXPECT_NE(log.find("CPropMainCharacter: \"Hit\" at (", firstHit), std::string::npos) << log;
  int hits = 0;
  for (size_t at = log.find("CFxGloopStream: hit the player at", running); at != std::string::npos;
       at = log.find("CFxGloopStream: hit the player at", at + 1), ++hits)
    EXPECT_EQ(log.compare(at, hit.size(), hit), 0) << "every hit on the stream's axis";
  EXPECT_GE(hits, 1);

  const int w = 320, h = 240;
  const std::vector<uint8_t> atStream = halfFrame(game, kAtTheStream), stained = halfFrame(game, kStained);
  ASSERT_FALSE(atStream.empty() || stained.empty());
  EXPECT_NE(atStream, stained);
  expectMatchesGolden("goop_at_the_stream.png", w, h, atStream);
  expectMatchesGolden("goop_stained.png", w, h, stained);
}

TEST(GoopLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("goop_level_again" + std::to_string(i));
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/goop_input.txt", "level=gooplevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kStained);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}
