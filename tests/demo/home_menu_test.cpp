// The home-button menu as a player meets it: in the fountain level HOME opens
// the menu over the game (its panel, a golden frame), the fountain's hum fades
// out and stays silent while the menu shows; B closes it, and the hum comes
// back from silence in sixtieths of a second over 0.3 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 300;
constexpr int kMenuFrame = 245;  // a capture while the menu shows
constexpr size_t kFadeWindows = 18;  // 0.3 s in sixtieths

int count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}
}  // namespace

TEST(HomeMenu, HomeOpensTheMenuInSilenceAndBClosesItAsTheSoundComesBack) {
  DemoRun game("home_menu");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/home_menu_input.txt", "level=fountlevel --capture-every 5"), 0)
      << game.text("log.txt");
  const std::string log = game.text("log.txt");
  size_t p = 0;
  for (const char* line : {"CGameMode_HomeButtonMenu::InitHBM: the home-button menu is ready",
                           "CGameMode_World::WorldActivation: \"fountlevel\"",
                           "HBM Activating. Speech Unpaused Music Unpaused SFX Unpaused Synth Unpaused",
                           "HBM Deactivating. Result 0"}) {
    const size_t next = log.find(line, p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  EXPECT_EQ(count(log, "HBM Activating."), 1) << "held for three frames, HOME opens the menu once";

  const std::vector<uint8_t> menu = halfFrame(game, kMenuFrame);
  ASSERT_FALSE(menu.empty());
  expectMatchesGolden("home_menu.png", 320, 240, menu);

  // The hum: loud from the level's start, then falling to silence as the menu opens.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  const int loud = sound.loudest() * 9 / 10;
  ASSERT_GT(loud, 1000) << "the hum is not heard";
  size_t on = 0;
  while (on < sound.peaks.size() && sound.peaks[on] < loud) ++on;
  size_t silent = on;
  while (silent < sound.peaks.size() && sound.peaks[silent] > 0) ++silent;
  ASSERT_LT(silent + 40, sound.peaks.size()) << "the hum never fell silent";
  EXPECT_GE(silent - on, 20u) << "the hum before the menu";
  for (size_t k = silent - 10; k < silent; ++k)
    EXPECT_LT(sound.peaks[k], sound.peaks[k - 1]) << "window " << k << ": the fade-out falls";
  size_t back = silent;
  while (back < sound.peaks.size() && sound.peaks[back] == 0) ++back;
  EXPECT_GE(back - silent, 8u) << "silent while the menu shows";
  ASSERT_LT(back + kFadeWindows + 2, sound.peaks.size()) << "the hum never came back";
  // Back from silence in even steps: full again 0.3 s after the close, not before.
  for (size_t k = back + 1; k < back + kFadeWindows - 1; ++k)
    EXPECT_GT(sound.peaks[k], sound.peaks[k - 1]) << "window " << k << ": the fade-in rises";
  EXPECT_LT(sound.peaks[back + kFadeWindows / 2], loud * 3 / 4) << "half way, not yet full";
  EXPECT_GE(sound.peaks[back + kFadeWindows + 1], loud) << "full after 0.3 s";
}
