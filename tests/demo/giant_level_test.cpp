// The game's boot into "giantlevel": the player is the giant form. The
// parked helicopter takes off (Idle, Takeoff, Approach, Hover), the flying one
// approaches and hovers, the vehicle starts on its route, the crowd waiting
// within the giant's reach runs from it to its refuge, and the tram riding
// its spline manager passes its three triggers in order, each logged
// (splinelog=1). The giant walks ahead for a second, over the growl pickup.
// Then its attacks, driven by its overlay clips' animation events: three
// swings of the remote give the three punches of a combo (each swing in the
// window the punch before opens), A fires the eye laser (its clip switches the
// beam on and off), the shaken nunchuk winds up the growl into a roar that
// spends the charge, and a stomp lands; its shockwave blows up the vehicle
// (a hit the helicopters do not take). Golden frames: the machines rising
// over the yard, the giant at the yard's far end with a helicopter hovering by
// it, the crowd running, the laser's beam, the roar's wave and the stomp's shockwave,
// each under the HUD: the giant form's bars (laser charge, stomp, growl charge)
// and the seed locator's overlay, on for the sleepy seed out of the giant's
// reach, its glow pulsing.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 1412;
constexpr int kRising = 232, kFleeing = 252, kWalked = 342;  // captured every 2nd: the level's frames follow the boot's
constexpr int kLaser = 672, kRoar = 1072, kShockwave = 1392;

/// Where each line is found in the log, in order from `from`; npos for one missing (and all after it).
std::vector<size_t> inOrder(const std::string& log, size_t from, const std::vector<std::string>& lines) {
  std::vector<size_t> at;
  for (const std::string& l : lines) {
    from = from == std::string::npos ? from : log.find(l, from);
    at.push_back(from);
  }
  return at;
}

/// The states one machine went through, in order, from its log lines.
std::vector<std::string> statesOf(const std::string& log, const char* cls, const std::string& name) {
  std::vector<std::string> out;
  const std::string head = std::string(cls) + ": ";
  char crc[16];
  std::snprintf(crc, sizeof crc, "0x%08X ", tools::worldNameCrc(name));
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(head + crc, 0) != 0) continue;
    const size_t arrow = line.find(" -> ");
    if (arrow != std::string::npos) out.push_back(line.substr(arrow + 4));
  }
  return out;
}
}  // namespace

TEST(GiantLevel, TheMachinesRiseTheTramPassesItsTriggersAndTheGiantPunchesFiresRoarsAndStomps) {
  DemoRun game("giant_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/giant_input.txt", "level=giantlevel splinelog=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("class not built"), std::string::npos) << log;
  const size_t running =
      log.find("CFMode_World: world \"giantlevel\" running: 1 sectors, 34 nodes, 380 classes, 0 errors");
  ASSERT_NE(running, std::string::npos) << log;
  // The giant form's bars are up from the start; the seed locator (the new game's bonus item) shows its
  // overlay once the level runs, and the seed stays out of reach.
  for (const char* bar : {"variable 18 shown", "variable 20 shown", "variable 68 shown"})
    EXPECT_LT(log.find(std::string("COverlayManager: overlay of ") + bar), running) << bar << "\n" << log;
  const size_t seedShown = log.find("COverlayManager: overlay of variable 41 shown", running);
  EXPECT_NE(seedShown, std::string::npos) << log;
  EXPECT_EQ(log.find("COverlayManager: overlay of variable 41 fading out", running), std::string::npos) << log;
  EXPECT_EQ(log.find("ProcessPickup: type 7"), std::string::npos) << log;
  EXPECT_NE(log.find("CPropMainCharacter: \"GiantSnivvet\" at (40.0, 0.0, 4000.0)", running), std::string::npos);

  // The crowd waiting within the giant's reach runs from it at once, and waits again at the refuge.
  char crowd[96];
  std::snprintf(crowd, sizeof crowd, "CFleeingCrowdWaypoint: crowd of %08x waiting -> fleeing",
                tools::worldNameCrc("Square"));
  const size_t fled = log.find(crowd, running);
  EXPECT_NE(fled, std::string::npos) << log;
  std::snprintf(crowd, sizeof crowd, "CFleeingCrowdWaypoint: crowd of %08x fleeing -> waiting",
                tools::worldNameCrc("Square"));
  EXPECT_GT(log.find(crowd, running), fled) << log;

  const std::vector<std::string> parked = statesOf(log, "CPropGiantSnivvetHelicopter", "Parked");
  const std::vector<std::string> parkedWanted = {"Idle", "Takeoff", "Approach", "Hover"};
  EXPECT_EQ(parked, parkedWanted) << log;
  const std::vector<std::string> flyer = statesOf(log, "CPropGiantSnivvetHelicopter", "Flyer");
  const std::vector<std::string> flyerWanted = {"Idle", "Approach", "Hover"};
  EXPECT_EQ(flyer, flyerWanted) << log;
  const std::vector<std::string> van = statesOf(log, "CPropGiantSnivvetVehicleEnemy", "Van");
  ASSERT_FALSE(van.empty()) << log;
  EXPECT_EQ(van.front(), "Idle And Track");

  // The tram's triggers, forwards at their distances along its 1600-unit path, in order.
  size_t at = running;
  const struct {
    const char* name;
    float distance;
  } stops[] = {{"Stop1", 400.0f}, {"Stop2", 800.0f}, {"Stop3", 1200.0f}};
  for (const auto& s : stops) {
    SCOPED_TRACE(s.name);
    char line[96];
    std::snprintf(line, sizeof line, "CSplineManager: trigger 0x%08X at %.1f fired going forward\n",
                  tools::worldNameCrc(s.name), s.distance);
    const size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << log;
    at = found + 1;
  }
  EXPECT_EQ(log.find("fired going backward"), std::string::npos);

  // The attacks, one after the other.
  const std::vector<std::string> attacks = {"CPropMainCharacter::ProcessPickup: type 9 amount 1 taken",
                                            "GiantSnivvet: punch 1 (overlay 81)",
                                            "GiantSnivvet: punch 2 (overlay 82)",
                                            "GiantSnivvet: punch 3 (overlay 83)",
                                            "GiantSnivvet: laser beam on",
                                            "GiantSnivvet: laser beam off",
                                            "GiantSnivvet: roar, growl charge 0.00",
                                            "GiantSnivvet: stomp landed, shockwave multiplier ",
                                            "GiantSnivvet: shockwave, final radius "};
  const std::vector<size_t> found = inOrder(log, running, attacks);
  for (size_t i = 0; i < attacks.size(); ++i) EXPECT_NE(found[i], std::string::npos) << attacks[i] << "\n" << log;
  EXPECT_EQ(log.find("GiantSnivvet: punch 4"), std::string::npos) << "three punches at most";
  // The shockwave blows up the vehicle; the helicopters, which it does not harm, hover on.
  const std::vector<std::string> wanted = {"Idle And Track", "Explode"};
  EXPECT_EQ(van, wanted) << log;
  if (found.back() != std::string::npos) {
    char exploded[96];
    std::snprintf(exploded, sizeof exploded, "CPropGiantSnivvetVehicleEnemy: 0x%08X Idle And Track -> Explode",
                  tools::worldNameCrc("Van"));
    EXPECT_GT(log.find(exploded), found.back()) << log;
  }

  const int w = 320, h = 240;
  const std::vector<uint8_t> rising = halfFrame(game, kRising), walked = halfFrame(game, kWalked);
  ASSERT_FALSE(rising.empty() || walked.empty());
  EXPECT_NE(rising, walked);
  expectMatchesGolden("giant_machines_rising.png", w, h, rising);
  expectMatchesGolden("giant_walked.png", w, h, walked);
  const std::vector<uint8_t> fleeing = halfFrame(game, kFleeing);
  ASSERT_FALSE(fleeing.empty());
  expectMatchesGolden("giant_crowd_fleeing.png", w, h, fleeing);
  const std::vector<uint8_t> laser = halfFrame(game, kLaser), roar = halfFrame(game, kRoar),
                             shockwave = halfFrame(game, kShockwave);
  ASSERT_FALSE(laser.empty() || roar.empty() || shockwave.empty());
  expectMatchesGolden("giant_laser.png", w, h, laser);
  expectMatchesGolden("giant_roar.png", w, h, roar);
  expectMatchesGolden("giant_shockwave.png", w, h, shockwave);
}
