// The verb yard from `level=verbyard`, with every action run logged: the
// player walks through the five stations and each runs its verbs in its order
// (the delayed ones where their time comes): the HUD's badge and lines tween
// and the scrap crate goes; the tally and clock are set and shown, the crates
// turned, placed and held, the tally's check asked once (it is off, so only
// then); the line across the way crossed; the sounds, reverbs and the wobble; the door forced shut and let go
// (it opens only then), the tossed crates, the group and the camera; the
// shadows and the way out to the front end, once none of the last station's
// conditions on things the yard lacks holds. Golden frames after the second
// station (the badge grown, turned and reddened, the lines reading 5 and the
// clock) and after the fifth.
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
// Captures (every 10th): past the second station; past the fifth, a tossed crate falling.
constexpr int kSecondStation = 330, kFifthStation = 460;

struct StationRun {
  const char* node;  // the node whose list runs the verbs; none: the lines as they are
  std::vector<const char*> verbs;
};
// Every verb the yard runs, in the order the log shows them (and the door's line among them).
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
    {"LineWatch", {"faTessaryEvent"}},
    {"Watch3",
     {"faPlaySound3D", "faStartAmbientSound", "faSetReverbGeneric", "faSetReverbVariantA", "faSetReverbVariantB",
      "faSetReverbVariantC", "faSetReverbPC", "faCameraWobble", "faEnableViewport", "Remove Bloom", "HidePlayer",
      "HoldPlayer", "EnablePunch", "Revolution Controller Help", "Revolution Controller Help Animation List",
      "DamageEntity", "faTessaryEvent", "faDebugEcho", "PlaySound3DExtendedDistance"}},
    {"Watch5",
     {"Unlock Door", "Force Door Closed", "DoorCloseSound", "faRestartEffect", "Set Effect Intensity",
      "Set Effect Duration", "Make Effect Intermittent", "faOffsetEffect", "AnimEvent_SwitchOnEffect",
      "faEnableGroup", "faShowGroup", "ShowAndActivateGroup", "Staggered Activate", "PushCamera",
      "ShowGameObjectiveText", "ShowHUDObjective", "SetMusicSubStreamVolume", "Set Snivvet Level",
      "PlaySinglePlayerAnim", "CutsceneCameraCut", "CutsceneActorCut", "NextCutsceneConversationLine", "PlaySpeech",
      "StopSpeech", "faDebugEcho"}},
    {"Watch3", {"faStopAmbientSound"}},
    {"Watch5", {"PopCamera", "Unforce Door", "DoorOpenSound"}},
    // Forced shut as the player came, the door opens once it is let go.
    {nullptr, {"CPropSmartDoor: 0x34AB49E7 opens"}},
    {"Watch5", {"AnimEvent_SwitchOffEffect"}},
    {"Watch4", {"faEnableStencilShadows", "faDisableStencilShadows", "faDebugEcho", "ExitToFrontend"}},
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
                                    "CFMode_World: world \"verbyard\" running: 1 sectors, 33 nodes, 380 classes, 0 errors"};
  for (const StationRun& run : kRuns)
    for (const char* verb : run.verbs) steps.push_back(run.node ? actionLine(verb, run.node) : verb);
  steps.push_back("CGameMode_World::PreShutdown: \"verbyard\"");
  steps.push_back("CGameMode_FullFrontEnd: new game");
  EXPECT_TRUE(inOrder(log, steps)) << log;
  // The check is asked once, in the first run of the yard, and never polled.
  const std::string check = actionLine("faDebugEcho", "TallyCheck");
  const size_t first = log.find(check), exit = log.find(actionLine("ExitToFrontend", "Watch4"));
  ASSERT_NE(first, std::string::npos);
  EXPECT_GT(log.find(check, first + 1), exit);
  const std::vector<uint8_t> second = halfFrame(game, kSecondStation), fifth = halfFrame(game, kFifthStation);
  ASSERT_FALSE(second.empty() || fifth.empty());
  expectMatchesGolden("verbyard_second_station.png", 320, 240, second);
  expectMatchesGolden("verbyard_fifth_station.png", 320, 240, fifth);
}
