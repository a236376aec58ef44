// The game's boot into "grouplevel": the starter pushes the game's music
// group by "faPushStreamGroup", plays the demo's music loop in it from 3 s
// and pops the group by "faPopStreamGroup" at 8 s. The pop ends the group's
// pushed level, so the loop fades out over the pop's second, heard in the
// run's sound. Had the push not made a level of its own, the pop would have
// ended the group itself and cut the music at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;

namespace {
constexpr int kFrames = 812;
// The music starts 3 s into the level; the pop comes 5 s later, in 1/60 s windows of the sound.
constexpr size_t kPopAfterStart = 300;
constexpr size_t kFade = 60;
// The level's time t is capture 217 + 60 t; the sound's 1/60 s windows run this many ahead of the captures.
constexpr size_t kAudioLead = 66;

long meanPeak(const demotest::HeardSound& sound, size_t from, size_t to) {
  long sum = 0;
  for (size_t w = from; w < to; ++w) sum += sound.peaks[w];
  return sum / long(to - from);
}
}  // namespace

TEST(GroupLevel, TheMusicGroupPushedByTheScriptFadesOutOverASecondWhenPoppedAt8s) {
  DemoRun game("group_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hud_input.txt", "level=grouplevel --capture-every 100"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  EXPECT_EQ(log.find("no music stream"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"grouplevel\" running: 1 sectors, 4 nodes"), std::string::npos) << log;

  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  size_t start = 0;
  while (start < sound.peaks.size() && sound.peaks[start] == 0) ++start;
  EXPECT_NEAR(double(start), double(217 + 180 + kAudioLead), 3.0) << "the music starts at 3 s";
  const size_t pop = start + kPopAfterStart;
  ASSERT_LT(pop + kFade + 30, sound.peaks.size()) << "the run ends before the fade has";

  // Loud from the end of its fade-in up to the pop.
  for (size_t w = start + 30; w < pop; ++w) EXPECT_GT(sound.peaks[w], 1000) << w;
  const long playing = meanPeak(sound, pop - 60, pop);
  // Falling through the second after it: each quarter quieter than the one before, still heard in the last.
  long before = playing;
  for (size_t q = 0; q < 4; ++q) {
    const long quarter = meanPeak(sound, pop + 2 + q * kFade / 4, pop + (q + 1) * kFade / 4);
    SCOPED_TRACE(q);
    EXPECT_LT(quarter, before);
    before = quarter;
  }
  EXPECT_GT(meanPeak(sound, pop + 3 * kFade / 4, pop + kFade - 5), 0) << "the fade lasts its second";
  EXPECT_LT(meanPeak(sound, pop + kFade / 4, pop + kFade / 2), playing * 3 / 4);
  // Then nothing.
  for (size_t w = pop + kFade + 3; w < sound.peaks.size(); ++w) EXPECT_EQ(sound.peaks[w], 0) << w;
}
