// The game's boot into "actionlevel": the starter's list names two audio
// packages (the package handler's wants logged), fades the demo's music in at
// 0.2 s and stops it at 4.3 s (heard in the run's sound), plays the wave on
// one figure by "PlayAnimAdvanced" and the walk in the other's animation tree
// by "PlayAnimTreeAnim" at 0.5 s, rumbles the player's remote at 1 s
// (rumblelog=1 logs port 0's strength), fades the screen to black from 1.5 s
// and back from 2 s, and switches the fountain's subtree off at 2.6 s and on
// at 3.8 s (effectlog=1 logs its live particles at each switch). Golden
// frames: the figures posed, mid-fade, the fountain off and on again; a
// second run gives the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/demo/heard_sound.h"
#include "tools/name_crc.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 492;
// Captures: the level's time t is capture 217 + 60 t.
constexpr int kStill = 242, kPosed = 282, kMidFade = 322, kBlack = 337, kBack = 367, kOff = 432, kOn = 492;
// The sound's 1/60 s windows run this many ahead of the captures.
constexpr int kAudioLead = 66;

std::vector<int> strengths(const std::string& log) {
  std::vector<int> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    int port = -1, s = 0;
    if (std::sscanf(line.c_str(), "CQLController: rumble strength of port %d: %d", &port, &s) == 2) {
      EXPECT_EQ(port, 0);
      out.push_back(s);
    }
  }
  return out;
}

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/hud_input.txt",
                     "level=actionlevel rumblelog=1 effectlog=1 --capture-every 1"),
            0)
      << game.text("log.txt");
}
}  // namespace

TEST(ActionLevel, MusicAnimationsRumbleFadeAndTheFountainsSwitchesRunFromTheStartersList) {
  DemoRun game("action_level");
  game.shared = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  const size_t running =
      log.find("CFMode_World: world \"actionlevel\" running: 1 sectors, 14 nodes, 380 classes, 0 errors");
  ASSERT_NE(running, std::string::npos) << log;

  // The two packages, in their order, each wanted once.
  const size_t first = log.find("CFMode_World: audio package \"s_generic\" wanted in slot 0\n", running);
  const size_t second = log.find("CFMode_World: audio package \"s_front_end\" wanted in slot 1\n", running);
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_LT(first, second);
  int wants = 0;
  for (size_t at = log.find("CFMode_World: audio package"); at != std::string::npos;
       at = log.find("CFMode_World: audio package", at + 1))
    ++wants;
  EXPECT_EQ(wants, 2);

  // The rumble: amplitude held to 1.0 rises, falls and ends; once.
  const std::vector<int> s = strengths(log);
  ASSERT_GE(s.size(), 3u) << log;
  EXPECT_GT(s.front(), 0);
  EXPECT_EQ(s.back(), 0);
  int peak = 0;
  for (int v : s) peak = std::max(peak, v);
  EXPECT_GT(peak, 30000);
  EXPECT_LE(peak, 65535);
  int ends = 0;
  for (int v : s) ends += v == 0;
  EXPECT_EQ(ends, 1) << "one rumble";

  // The screen fade: to black, then from black, half a second each, after the rumble began.
  const size_t rumble = log.find("CQLController: rumble strength of port 0:", running);
  const size_t toBlack = log.find("CGameMode_ScreenFade::StartFade: to black over 0.5 s\n", running);
  const size_t fromBlack = log.find("CGameMode_ScreenFade::StartFade: from black over 0.5 s\n", running);
  ASSERT_NE(toBlack, std::string::npos) << log;
  ASSERT_NE(fromBlack, std::string::npos) << log;
  EXPECT_LT(rumble, toBlack);
  EXPECT_LT(toBlack, fromBlack);

  // Switched off with drops in the air, on again once every drop has died.
  char off[96], on[96];
  const unsigned fountain = tools::nameCrc("fountain");
  std::snprintf(off, sizeof off, "Switch Off Effect Recursive: 0x%08X, ", fountain);
  std::snprintf(on, sizeof on, "Switch On Effect Recursive: 0x%08X, 0 particles alive\n", fountain);
  const size_t offAt = log.find(off, fromBlack);
  ASSERT_NE(offAt, std::string::npos) << log;
  int alive = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + offAt + std::strlen(off), "%d particles alive", &alive), 1);
  EXPECT_GT(alive, 10);
  EXPECT_NE(log.find(on, offAt), std::string::npos) << log;

  // The music: from its start (its first note, 261.63 Hz) loud until it is stopped 4.1 s later, then nothing.
  demotest::HeardSound sound;
  ASSERT_TRUE(sound.read(game));
  size_t start = 0;
  while (start < sound.peaks.size() && sound.peaks[start] == 0) ++start;
  const size_t expectedStart = size_t(217 + 12 + kAudioLead);
  ASSERT_LT(start + 260, sound.peaks.size());
  EXPECT_NEAR(double(start), double(expectedStart), 3.0);
  EXPECT_NEAR(sound.crossings(start + 10), 21, 4);
  for (size_t w = start + 30; w < start + 240; ++w) EXPECT_GT(sound.peaks[w], 1000) << w;
  for (size_t w = start + 250; w < sound.peaks.size(); ++w) EXPECT_EQ(sound.peaks[w], 0) << w;

  const int w = 320, h = 240;
  const std::vector<uint8_t> still = halfFrame(game, kStill), posed = halfFrame(game, kPosed),
                             mid = halfFrame(game, kMidFade), black = halfFrame(game, kBlack),
                             back = halfFrame(game, kBack), fountOff = halfFrame(game, kOff),
                             fountOn = halfFrame(game, kOn);
  ASSERT_FALSE(still.empty() || posed.empty() || mid.empty() || black.empty() || back.empty() ||
               fountOff.empty() || fountOn.empty());
  EXPECT_NE(still, posed) << "the figures take their clips";
  const long full = demotest::brightness(back), half = demotest::brightness(mid);
  EXPECT_EQ(demotest::brightness(black), 0);
  EXPECT_GT(half, full / 4);
  EXPECT_LT(half, full * 3 / 4);
  EXPECT_NE(fountOff, fountOn);
  expectMatchesGolden("action_posed.png", w, h, posed);
  expectMatchesGolden("action_mid_fade.png", w, h, mid);
  expectMatchesGolden("action_fountain_off.png", w, h, fountOff);
  expectMatchesGolden("action_fountain_on.png", w, h, fountOn);
}

TEST(ActionLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("action_level_one"), two("action_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runLevel(one);
  runLevel(two);
  for (int capture : {kPosed, kMidFade, kOff, kOn}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
