// The game's boot into "glowlevel": a security camera sweeping over a floor
// with two lamp posts while snow follows it, drifting, spinning and walking
// its frame sheet, and a glow on each post, masked by its alpha discs (one
// spinning, one pulsing as its discs grow). Golden frames a sixth of a
// second apart: the view has turned, the flakes have moved and changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kFirst = 312, kLater = 372;  // captured numbers: the boot's frames come first

// The shared blocks of the effects whose nodes are not built, each named as the level loads.
void expectTheGlobalClassesRead(const std::string& log) {
  for (const char* name : {"Flash Effect", "Swipe Effect", "Screen Blur Effect", "Teleport Effect", "Twister Effect",
                           "LightningSkyEffect", "FireEffect", "Revolution Graphical Effect",
                           "Revolution Refraction Effect", "Revolution Bump Effect", "Revolution Bump Effect NBT"})
    EXPECT_NE(log.find("CFMode_World: global class \"" + std::string(name) + "\" read\n"), std::string::npos)
        << name;
  EXPECT_EQ(log.find("\" refused\n"), std::string::npos) << log;
}
}  // namespace

TEST(GlowLevel, SnowFollowsTheSweepingCameraAndTheLampsGlow) {
  DemoRun game("glow_level");
  game.shared = true;
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/glow_input.txt", "level=glowlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"glowlevel\" running: 1 sectors, 9 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  expectTheGlobalClassesRead(log);

  const int w = 320, h = 240;
  const std::vector<uint8_t> first = halfFrame(game, kFirst), later = halfFrame(game, kLater);
  ASSERT_FALSE(first.empty() || later.empty());
  EXPECT_NE(first, later);
  expectMatchesGolden("glow_snow.png", w, h, first);
  expectMatchesGolden("glow_snow_turned.png", w, h, later);
}

// Two runs give the same frames.
TEST(GlowLevel, TwoRunsGiveTheSameFrames) {
  std::vector<uint8_t> frames[2];
  for (int i = 0; i < 2; ++i) {
    DemoRun game("glow_level_again" + std::to_string(i));
    game.shared = i == 0;  // the other test's run; the second is made afresh
    game.gameBoot = true;
    ASSERT_EQ(game.run(kFrames, "tests/demo/glow_input.txt", "level=glowlevel --capture-every 2"), 0);
    frames[i] = halfFrame(game, kLater);
    ASSERT_FALSE(frames[i].empty());
  }
  EXPECT_EQ(frames[0], frames[1]);
}

// The same script converted to tagged binary loads the same blocks and draws the same picture.
TEST(GlowLevel, TheBinaryCopyReadsTheSameBlocksAndDrawsTheSame) {
  DemoRun game("glow_level_binary");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/glow_input.txt", "level=glowbinary --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"glowbinary\" running: 1 sectors, 9 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  expectTheGlobalClassesRead(log);
  const std::vector<uint8_t> later = halfFrame(game, kLater);
  ASSERT_FALSE(later.empty());
  expectMatchesGolden("glow_snow_turned.png", 320, 240, later);
}
