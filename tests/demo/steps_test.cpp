// The game's boot into "steplevel": the player walks from the boards
// (surface 0) onto the tiles (surface 1). Its walk clip's events put its feet
// down; each footfall is logged with its footstep, which is the boards' on the
// boards and the tiles' on the tiles, and leaves a footprint. The glider, a
// game object, glides over the tiles onto the step with its ground shadow
// below it. The footfalls are heard: each is a knock in the mixed sound, low
// on the boards and high on the tiles, in the order the log gives them.
// Golden frames: the glider's shadow on the tiles, then on the step, with the
// footprints left on the tiles.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 492;
constexpr int kOnTiles = 452, kOnStep = 552;  // captures: loop frame + 64
constexpr unsigned kBoardsStep = 0x329B8A92u;    // "footstep_boards"
constexpr unsigned kTilesStep = 0x98E44BEAu;     // "footstep_tiles"
constexpr float kTilesFrom = 3700.0f;            // the boards lie beyond this z, the tiles before it

struct Footfall {
  int foot;
  float at[3];
  int footprints;
  unsigned sound;
};

std::vector<Footfall> footfalls(const std::string& log) {
  std::vector<Footfall> all;
  const std::string line = "FootDown: 0xCDE4B742 foot ";
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
    Footfall f{};
    if (std::sscanf(log.c_str() + at + line.size(), "%d at (%f, %f, %f): %d footprint, footstep 0x%X", &f.foot,
                    &f.at[0], &f.at[1], &f.at[2], &f.footprints, &f.sound) == 6)
      all.push_back(f);
  }
  return all;
}

// The knocks heard, in order: 'b' for a low one (the boards' 220 Hz), 't' for a high one (the tiles' 1320 Hz).
// A knock begins where a window rises above a quarter of the loudest after a quiet one.
std::string knocks(const demotest::HeardSound& sound) {
  const int loudest = sound.loudest();
  std::string heard;
  for (size_t w = 1; w < sound.peaks.size(); ++w) {
    if (loudest == 0 || sound.peaks[w] < loudest / 4 || sound.peaks[w - 1] >= loudest / 16) continue;
    heard += sound.crossings(w) > 50 ? 't' : 'b';  // 17 or 105
  }
  return heard;
}
}  // namespace

TEST(StepLevel, FootfallsSoundByTheirSurfaceAndTheShadowClimbsTheStep) {
  DemoRun game("step_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/steps_input.txt", "level=steplevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"steplevel\" running: 1 sectors, 18 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;

  int boards = 0, tiles = 0, lastFoot = -1;
  std::string stepped;
  for (const Footfall& f : footfalls(log)) {
    stepped += f.sound == kTilesStep ? 't' : 'b';
    SCOPED_TRACE(f.at[2]);
    EXPECT_NE(f.foot, lastFoot);  // left and right by turns
    lastFoot = f.foot;
    EXPECT_EQ(f.footprints, 1);
    EXPECT_NEAR(f.at[0], 40.0f, 1.0f);  // the way straight ahead
    if (f.at[2] > kTilesFrom) {
      EXPECT_EQ(f.sound, kBoardsStep);
      ++boards;
    } else {
      EXPECT_EQ(f.sound, kTilesStep);
      ++tiles;
    }
  }
  EXPECT_GE(boards, 2) << log;
  EXPECT_GE(tiles, 3) << log;

  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  EXPECT_EQ(knocks(sound), stepped);

  const int w = 320, h = 240;
  const std::vector<uint8_t> onTiles = halfFrame(game, kOnTiles), onStep = halfFrame(game, kOnStep);
  ASSERT_FALSE(onTiles.empty() || onStep.empty());
  expectMatchesGolden("steps_shadow_on_tiles.png", w, h, onTiles);
  expectMatchesGolden("steps_shadow_on_step.png", w, h, onStep);
}
