// The game's boot into "turretlevel": the starter arms "Guns", a roulette
// group of three turrets. Its marker hops twice and lands on the turret the
// group chose, which unpacks, turns round from its placed facing to the
// player and fires a shot that hits it. The player walks in among the
// turrets and punches the open one, which breaks into its wreck with a burst
// of sparks; its list resets the group and arms it again, and the next cycle
// hops between the two left only and lands on one of them, which unpacks and
// fires at the player in turn. Golden frames of the marker on the chosen
// turret, that turret unpacking, its wreck bursting and the next turret
// unpacking; two runs agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 432;
// Captures: the marker lands near 244 and the chosen turret unpacks from 260; the punch breaks it near 355;
// the next cycle's turret unpacks from 420.
constexpr int kLanded = 264, kUnpacking = 280, kBroken = 384, kRearmed = 444;
const char* const kTurrets[3] = {"TA", "TB", "TC"};

void runLevel(DemoRun& game) {
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/turret_input.txt", "level=turretlevel --capture-every 4 projectilelog=1"), 0)
      << game.text("log.txt");
}

std::string hex(unsigned crc) {
  char s[16];
  std::snprintf(s, sizeof s, "0x%08X", crc);
  return s;
}

/// The turret indices of the group's marker lines from `at` up to `end`, and the one it lands on (or -1).
std::vector<int> hops(const std::string& log, const std::string& group, size_t at, size_t end, int* landed) {
  std::vector<int> out;
  *landed = -1;
  const std::string hop = "CTurretGroup: " + group + " marker hops to turret ",
                    land = "CTurretGroup: " + group + " marker lands on turret ";
  for (size_t p = log.find("CTurretGroup: ", at); p != std::string::npos && p < end;
       p = log.find("CTurretGroup: ", p + 1)) {
    if (log.compare(p, hop.size(), hop) == 0) out.push_back(std::atoi(log.c_str() + p + hop.size()));
    if (log.compare(p, land.size(), land) == 0) {
      *landed = std::atoi(log.c_str() + p + land.size());
      break;
    }
  }
  return out;
}
}  // namespace

TEST(TurretLevel, TheGroupsTurretFiresAtThePlayerIsPunchedToWreckageAndTheResetGroupArmsAnother) {
  DemoRun game("turret_level");
  runLevel(game);
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
  ASSERT_NE(log.find("CFMode_World: world \"turretlevel\" running: 1 sectors, 17 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  const std::string group = hex(tools::worldNameCrc("Guns")), player = hex(tools::worldNameCrc("Player"));

  // The first cycle: armed by the starter, two hops, the landing on the turret that is then armed and fires.
  const size_t active = log.find("CTurretGroup: " + group + " active\n");
  ASSERT_NE(active, std::string::npos) << log;
  int first = -1;
  EXPECT_EQ(hops(log, group, active, log.size(), &first).size(), 2u) << log;
  ASSERT_TRUE(first >= 0 && first < 3) << log;
  const std::string chosen = hex(tools::worldNameCrc(kTurrets[first]));
  const std::string hitLine = "CPropReactiveObject: " + chosen + " hit by kind 0 for 1.00 (stage 0, 1.00 left)\n";
  // In this order: armed, its shot, the shot hitting the player, the punch, the wreck, the group reset and armed
  // again.
  const std::string steps[] = {"CPropTurret: " + chosen + " armed for 1 shots\n",
                               "CPropTurret: " + chosen + " fires (1 left)\n",
                               " hits " + player + " with kind 1 for 1.00\n",
                               hitLine,
                               "CPropReactiveObject: " + chosen + " destroyed after 1 stages\n",
                               "CPropDestructionObject: " + chosen + " destruction done\n",
                               "CTurretGroup: " + group + " reset\n",
                               "CTurretGroup: " + group + " active\n"};
  size_t at = active;
  for (const std::string& step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  // One hit breaks it; the packed turrets, out of the simulation, take none.
  const size_t hit = log.find(hitLine);
  EXPECT_EQ(log.find("CPropReactiveObject: ", hit + 1), log.find("CPropReactiveObject: " + chosen + " destroyed", hit));
  EXPECT_EQ(log.find("destroyed after", at), std::string::npos) << "one turret is destroyed";

  // The second cycle hops among the two left and lands on one of them, which unpacks and fires.
  int second = -1;
  const std::vector<int> again = hops(log, group, at, log.size(), &second);
  EXPECT_EQ(again.size(), 2u) << log;
  for (int k : again) EXPECT_NE(k, first) << "no hop onto the wreck";
  ASSERT_TRUE(second >= 0 && second < 3 && second != first) << log;
  const std::string next = hex(tools::worldNameCrc(kTurrets[second]));
  const size_t armed = log.find("CPropTurret: " + next + " armed for 1 shots\n", at);
  ASSERT_NE(armed, std::string::npos) << log;
  EXPECT_NE(log.find("CPropTurret: " + next + " fires (1 left)\n", armed), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> landed = halfFrame(game, kLanded), unpacking = halfFrame(game, kUnpacking),
                             broken = halfFrame(game, kBroken), rearmed = halfFrame(game, kRearmed);
  ASSERT_FALSE(landed.empty() || unpacking.empty() || broken.empty() || rearmed.empty());
  EXPECT_NE(landed, unpacking);
  expectMatchesGolden("turret_marker_landed.png", w, h, landed);
  expectMatchesGolden("turret_unpacking.png", w, h, unpacking);
  expectMatchesGolden("turret_wreck_bursts.png", w, h, broken);
  expectMatchesGolden("turret_next_unpacking.png", w, h, rearmed);
}

TEST(TurretLevel, TwoRunsGiveTheSameFrames) {
  DemoRun one("turret_level_one"), two("turret_level_two");
  runLevel(one);
  runLevel(two);
  for (int capture : {kUnpacking, kBroken, kRearmed}) {
    SCOPED_TRACE(capture);
    const std::vector<uint8_t> a = halfFrame(one, capture), b = halfFrame(two, capture);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
  }
}
