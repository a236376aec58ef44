// The game's boot into "hitlevel": the player, dropped over a reactive crate,
// butt-bounces onto it; the hard bounce costs the crate one of its five hits,
// and a floating text of the level's hit strings, "4 hits left", rises from
// above the crate, growing, and is gone 2 s later. Golden frames while it
// rises; a second run gives the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/name_crc.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 482;
// Captures: the landing is near 388; the text lives 2 s (120 captures).
constexpr int kRising = 447, kHigher = 487, kGone = 537;

// Pale pixels of a half frame (the grey player, the orange floor and the crate have none; the fading text does)
// and the mean row they lie on.
int textPixels(const std::vector<uint8_t>& rgba, int width, double* meanRow = nullptr) {
  int count = 0;
  double rows = 0.0;
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    if (rgba[i] > 150 && rgba[i + 1] > 150 && rgba[i + 2] > 150) {
      ++count;
      rows += double(i / 4 / size_t(width));
    }
  if (meanRow) *meanRow = count ? rows / count : 0.0;
  return count;
}

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hit_input.txt", "level=hitlevel --capture-every 1"), 0)
      << game.text("log.txt");
}
}  // namespace

TEST(HitLevel, AButtBounceOnTheReactiveCrateRaisesItsHitText) {
  DemoRun game("hit_level");
  game.shared = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"hitlevel\" running: 1 sectors, 12 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("CMessageManager: the level's hit texts are the children of \"Floating Hit Strings\""),
            std::string::npos);
  const size_t bounce = log.find("CPropMainCharacter: \"ButtBounce\" at (40.0, ");
  ASSERT_NE(bounce, std::string::npos) << log;
  char hit[96];
  std::snprintf(hit, sizeof hit, "CPropReactiveObject: 0x%08X hit by kind 2 for 1.00 (stage 0, 5.00 left)\n",
                tools::nameCrc("hitcrate"));
  const size_t at = log.find(hit, bounce);
  ASSERT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find("hit by", at + std::strlen(hit)), std::string::npos) << "one hit";

  const int w = 320, h = 240;
  const std::vector<uint8_t> rising = halfFrame(game, kRising), higher = halfFrame(game, kHigher),
                             gone = halfFrame(game, kGone);
  ASSERT_FALSE(rising.empty() || higher.empty() || gone.empty());
  double risingRow = 0.0, higherRow = 0.0;
  EXPECT_GT(textPixels(rising, w, &risingRow), 40);
  EXPECT_GT(textPixels(higher, w, &higherRow), 40);
  EXPECT_LT(higherRow, risingRow - 5.0) << "the text rises";
  EXPECT_EQ(textPixels(gone, w), 0) << "its time is over";
  expectMatchesGolden("hit_text_rising.png", w, h, rising);
  expectMatchesGolden("hit_text_higher.png", w, h, higher);
}

TEST(HitLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("hit_level_one"), two("hit_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runLevel(one);
  runLevel(two);
  for (int capture : {kRising, kHigher}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
