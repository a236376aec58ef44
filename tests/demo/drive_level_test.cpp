// The game's boot into "drivelevel": the input script starts the countdown,
// holds the throttle through it (a wheel-spinning start), tilts the remote
// through the course's bend, fires a nitro and brakes after the lap line. The
// checkpoint boxes credit checkpoints 1 to 3 and the lap in order, the clock
// gaining their bonuses; the rival in the automatic mode keeps near the
// player. Golden frames of the start line, the start's skid, the boost and the
// rival beside the car; a second run gives the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/name_crc.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1400;
// Captures (every 10th frame): at the line in the countdown, the wheel-spinning start, the nitro's flames, the
// rival beside the car at the line.
constexpr int kStartLine = 380, kSkid = 470, kBoost = 730, kAlongside = 430;

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/drive_input.txt", "level=drivelevel --capture-every 10"), 0)
      << game.text("log.txt");
}

struct OpponentLine {
  float speed, gap;
};
std::vector<OpponentLine> opponentLines(const std::string& log, uint32_t crc) {
  char head[64];
  std::snprintf(head, sizeof head, "CPropDrivingOpponent: 0x%08X at ", crc);
  std::vector<OpponentLine> lines;
  for (size_t p = log.find(head); p != std::string::npos; p = log.find(head, p + 1)) {
    OpponentLine l{};
    if (std::sscanf(log.c_str() + p + std::string(head).size(), "%f a 60th, gap %f", &l.speed, &l.gap) == 2)
      lines.push_back(l);
  }
  return lines;
}
}  // namespace

TEST(DriveLevel, TheCarDrivesALapThroughTheCheckpointsBesideItsRival) {
  DemoRun game("drive_level");
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"drivelevel\" running: 1 sectors, 23 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const size_t start = log.find("CMainCharacterStateDrive: the race starts at speed ");
  ASSERT_NE(start, std::string::npos) << log;
  float atStart = 0.0f;
  ASSERT_EQ(std::sscanf(log.c_str() + start, "CMainCharacterStateDrive: the race starts at speed %f", &atStart), 1);
  EXPECT_GT(atStart, 35.0f) << "the throttle held through the countdown spins the wheels";
  // In order, once each on the first lap, each bonus on the clock.
  size_t at = start;
  float clock = 0.0f;
  for (const char* line : {"CDrivingCheckpointTimer: checkpoint 1 credited, 5 s added, clock ",
                           "CDrivingCheckpointTimer: checkpoint 2 credited, 5 s added, clock ",
                           "CDrivingCheckpointTimer: checkpoint 3 credited, 5 s added, clock ",
                           "CDrivingCheckpointTimer: lap 2 credited, 10 s added, clock "}) {
    SCOPED_TRACE(line);
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << log;
    float now = 0.0f;
    ASSERT_EQ(std::sscanf(log.c_str() + next + std::string(line).size(), "%f", &now), 1);
    EXPECT_GT(now, 50.0f) << "the clock runs from 60 s and takes the bonuses";
    if (clock > 0.0f) {
      EXPECT_LT(now, clock + 10.0f) << "it counts down between checkpoints";
    }
    clock = now;
    at = next;
  }
  EXPECT_GT(clock, 70.0f) << "the lap line's 10 s";
  EXPECT_EQ(log.find("\"Death\""), std::string::npos) << "never out of time or long in the air";

  const uint32_t rival = tools::nameCrc("rival");
  EXPECT_LT(start, log.find("CPropDrivingOpponent: 0x742843F9 races"));
  const std::vector<OpponentLine> speeds = opponentLines(log, rival);
  ASSERT_GE(speeds.size(), 15u) << log;
  for (const OpponentLine& l : speeds) {
    // The automatic speed by the gap: 10 at 4000 or more, 40 level with the player.
    EXPECT_GE(l.speed, 10.0f);
    EXPECT_LE(l.speed, 40.0f);
    EXPECT_LT(l.gap, 2000.0f) << "it keeps near the car";
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> line = halfFrame(game, kStartLine), skid = halfFrame(game, kSkid),
                             boost = halfFrame(game, kBoost), alongside = halfFrame(game, kAlongside);
  ASSERT_FALSE(line.empty() || skid.empty() || boost.empty() || alongside.empty());
  expectMatchesGolden("drive_start_line.png", w, h, line);
  expectMatchesGolden("drive_start_skid.png", w, h, skid);
  expectMatchesGolden("drive_boost.png", w, h, boost);
  expectMatchesGolden("drive_rival_alongside.png", w, h, alongside);
}

TEST(DriveLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("drive_level_one"), two("drive_level_two");
  runLevel(one);
  runLevel(two);
  for (int capture : {kStartLine, kSkid, kBoost, kAlongside}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
