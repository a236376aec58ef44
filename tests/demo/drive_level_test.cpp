// The game's boot into "drivelevel": the input script starts the countdown
// with a press of 2, holds the throttle through it (a wheel-spinning start),
// tilts the remote through the course's bend and, on the straight past the
// lap line, fires a nitro, which speeds the car up (in the bend the hard
// turn's cost holds the speed near 40, boost or none). The checkpoint boxes
// credit checkpoints 1 to 3 and the lap in order, the clock gaining their
// bonuses; the rival in the automatic mode keeps a little ahead of the
// player, in view. Golden frames of the start line, the start's skid with its
// tread marks, the rival alongside and the boost on the straight; a second run
// gives the same frames. A second script brakes in the bend: the rear wheels
// lay two dark marks behind the car, under its hot-rod smoke.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/name_crc.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
// The nitro's 5 s run out just before the end.
constexpr int kFrames = 1492;
// Captures (every 2nd frame): at the line in the countdown, the wheel-spinning start and its marks, the rival
// beside the car in the bend, the boost on the straight.
constexpr int kStartLine = 392, kSkid = 482, kBoost = 1242, kAlongside = 712;

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/drive_input.txt", "level=drivelevel --capture-every 2"), 0)
      << game.text("log.txt");
}

// The braking run: B held from script frame 560 (capture 624); captures before the brake and after a second of it.
constexpr int kBrakeFrames = 692, kBeforeBrake = 632, kBraking = 692;

/// Dark pixels (the tread's ribs) in the ground of a half frame, above the black rows at its foot.
int darkGround(const std::vector<uint8_t>& rgba, int width) {
  int count = 0;
  for (int y = 150; y < 231; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      if (p[0] + p[1] + p[2] < 200) ++count;
    }
  return count;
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
  game.shared = true;
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("WARNING"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"drivelevel\" running: 1 sectors, 24 nodes, 380 classes, 0 errors"),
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
  const size_t lap = at;
  // On the straight the nitro adds speed, 5 s of it.
  const size_t nitro = log.find("CMainCharacterStateDrive: nitro at speed ", lap);
  ASSERT_NE(nitro, std::string::npos) << log;
  const size_t over = log.find("CMainCharacterStateDrive: boost over at speed ", nitro);
  ASSERT_NE(over, std::string::npos) << log;
  float before = 0.0f, after = 0.0f;
  ASSERT_EQ(std::sscanf(log.c_str() + nitro, "CMainCharacterStateDrive: nitro at speed %f", &before), 1);
  ASSERT_EQ(std::sscanf(log.c_str() + over, "CMainCharacterStateDrive: boost over at speed %f", &after), 1);
  EXPECT_GT(after, before + 20.0f);
  EXPECT_GT(after, 54.5f) << "past the car's top speed";
  EXPECT_EQ(log.find("\"Death\""), std::string::npos) << "never out of time or long in the air";

  const uint32_t rival = tools::nameCrc("rival");
  EXPECT_LT(start, log.find("CPropDrivingOpponent: 0x742843F9 races"));
  const std::vector<OpponentLine> speeds = opponentLines(log.substr(0, lap), rival);
  ASSERT_GE(speeds.size(), 10u) << log;
  for (const OpponentLine& l : speeds) {
    // The automatic speed by the gap: 10 at 4000 or more, 36 level with the player.
    EXPECT_GE(l.speed, 10.0f);
    EXPECT_LE(l.speed, 36.0f);
    EXPECT_LT(l.gap, 1500.0f) << "it keeps near the car round the lap";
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

TEST(DriveLevel, BrakingInTheBendLaysSkidMarksUnderTheSmoke) {
  DemoRun game("drive_brake");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kBrakeFrames, "tests/demo/drive_brake_input.txt", "level=drivelevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CMainCharacterStateDrive: the race starts at speed "), std::string::npos) << log;
  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBeforeBrake), braking = halfFrame(game, kBraking);
  ASSERT_FALSE(before.empty() || braking.empty());
  // The start's marks lie far behind by then; a second of the brake lays new ones in view.
  EXPECT_LT(darkGround(before, w), 50);
  EXPECT_GT(darkGround(braking, w), 600);
  expectMatchesGolden("drive_brake_skid.png", w, h, braking);
}

TEST(DriveLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("drive_level_one"), two("drive_level_two");
  one.shared = true;  // the other test's run; the second is made afresh
  runLevel(one);
  runLevel(two);
  for (int capture : {kStartLine, kSkid, kBoost, kAlongside}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
