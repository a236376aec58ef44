// The verb yard from `level=verbyard`, with every action run logged: the
// player walks through the four stations and each runs its verbs in its order
// (the delayed ones where their time comes): the HUD's badge and lines tween
// and the scrap crate goes; the tally and clock are set and shown, the crates
// turned, placed and held, the tally's check asked once (it is off, so only
// then); the sounds, reverbs and the wobble; the shadows and the way out to
// the front end, once none of the last station's conditions on things the
// yard lacks holds. Golden frames after the second station (the badge grown,
// turned and reddened, the lines reading 5 and the clock) and at the last.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/crc.h"
#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
constexpr int kFrames = 700;
// Captures (every 10th): past the second station; at the last.
constexpr int kSecondStation = 330, kLastStation = 450;

struct StationRun {
  const char* node;  // the node whose list runs them
  std::vector<const char*> verbs;
};
// Every verb the yard runs, in the order the log shows them.
const StationRun kRuns[] = {
    {"Starter", {"faSetActiveCamera", "faDebugEcho"}},
    {"Watch1",
     {"faAlterToPosition", "faAlterFromPosition", "faAlterPosition", "faAlterToScale", "faAlterFromScale",
      "faAlterScale", "faAlterToOrientation", "faAlterFromOrientation", "faAlterTime", "faAlterToTime",
      "faAlterFromTime", "faAlterToColour", "faAlterFromColour", "faDeleteNode", "faDebugEcho"}},
    {"Watch2",
     {"faRandomiseNodeCounter", "faSetNodeCounterAsString", "faIncrementNodeTimer", "faSetNodeTimerAsString",
      "faRandomiseNodeTimer", "faRotateNode", "faScaleNode", "faCopyOrientation", "faPlaceNode", "faAttachNode",
      "faSetVelocity", "faEnableCollision", "faExcludeFromSimulation", "faSetGravityMultiplier",
      "ShowAndActivateNode", "faEnableActionList", "ActivateTriggerBox", "PerformNodeActionList",
      "DebugMessageEcho", "faDebugEcho", "EvaluateConditionOnce"}},
    {"TallyCheck", {"faDebugEcho"}},
    {"Watch2", {"faResetCondition", "faDetachNode"}},
    {"Watch3",
     {"faPlaySound3D", "faStartAmbientSound", "faSetReverbGeneric", "faSetReverbVariantA", "faSetReverbVariantB",
      "faSetReverbVariantC", "faSetReverbPC", "faCameraWobble", "faEnableViewport", "Remove Bloom", "HidePlayer",
      "HoldPlayer", "EnablePunch", "Revolution Controller Help", "Revolution Controller Help Animation List",
      "DamageEntity", "faTessaryEvent", "faDebugEcho", "PlaySound3DExtendedDistance"}},
    {"Watch4", {"faEnableStencilShadows", "faDisableStencilShadows", "faDebugEcho"}},
    {"Watch3", {"faStopAmbientSound"}},
    {"Watch4", {"ExitToFrontend"}},
};

std::string actionLine(const char* verb, const char* node) {
  char line[128];
  std::snprintf(line, sizeof line, "action \"%s\" of 0x%08X", verb, bkConstStringLwrCRC(node));
  return line;
}
}  // namespace

TEST(VerbYard, EachStationRunsItsVerbsAndTheLastLeavesForTheFrontEnd) {
  DemoRun game("verbyard");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/verbyard_input.txt", "level=verbyard actionlog=1 --capture-every 10"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  std::vector<std::string> steps = {"CGameMode_World::WorldActivation: \"verbyard\"",
                                    "CFMode_World: world \"verbyard\" running: 1 sectors, 26 nodes, 380 classes, 0 errors"};
  for (const StationRun& run : kRuns)
    for (const char* verb : run.verbs) steps.push_back(actionLine(verb, run.node));
  steps.push_back("CGameMode_World::PreShutdown: \"verbyard\"");
  steps.push_back("CGameMode_FullFrontEnd: new game");
  EXPECT_TRUE(inOrder(log, steps)) << log;
  // The check is asked once, in the first run of the yard, and never polled.
  const std::string check = actionLine("faDebugEcho", "TallyCheck");
  const size_t first = log.find(check), exit = log.find(actionLine("ExitToFrontend", "Watch4"));
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(log.find(check, first + 1), exit);
  const std::vector<uint8_t> second = halfFrame(game, kSecondStation), last = halfFrame(game, kLastStation);
  ASSERT_FALSE(second.empty() || last.empty());
  expectMatchesGolden("verbyard_second_station.png", 320, 240, second);
  expectMatchesGolden("verbyard_last_station.png", 320, 240, last);
}
