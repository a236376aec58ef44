// The built `game` without --demo boots into the demo disc's level: after the
// legal page the least front end starts a new game, loads "demolevel" and
// holds the screen black until the level is in, then the level starts and
// fades in, and the crate's outline takes its factor from the camera; 2 s
// in, it takes its checkpoint. A level name that is no plain world name is
// refused and loads nothing.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;

namespace {
constexpr int kFrames = 900;
}  // namespace

TEST(LevelBoot, TheGameBootsIntoTheDemoLevel) {
  DemoRun game("level_boot");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/demo_input.txt", "--capture-every 1000"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  size_t p = 0;
  for (const char* line : {"CGlobalData::InitAtGameStart", "gPushMode: \"FullFrontEnd\"", "CGameMode_FullFrontEnd: new game",
                           "CGlobalData::LoadLevel: \"demolevel\"", "gPushMode: \"Level\"",
                           "CGameMode_ScreenFade::StartFade: hold black over 0.5 s",
                           // The fountains' pool, built on the first fix-up pass: the template and three copies.
                           "CEffectPoolManager: pool of 0xCC7D1DED: the template and Copy1 to Copy3",
                           "CGameMode_World::WorldActivation: \"demolevel\"",
                           "CGameMode_ScreenFade::StartFade: from black over 0.2 s",
                           // The level's checkpoint watch at 2 s reaches the checkpoint box: the snapshot of
                           // the nodes that keep a record, the box's own, the scenic crate's, the pillar's, the
                           // Z's, the gate's and the player's (its dead flag and granted moves) among them.
                           "CheckpointLevel: snapshot of 10144 bytes, 14 node records"}) {
    const size_t next = log.find(std::string(line) + "\n", p);
    ASSERT_NE(next, std::string::npos) << line << "\n" << log;
    p = next;
  }
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_EQ(log.find("CDemoMode"), std::string::npos);
  EXPECT_NE(log.find("CFMode_World: world \"demolevel\" running: 2 sectors, 63 nodes, 380 classes, 0 errors, "),
            std::string::npos)
      << log;
  // The crate is a prop base: its outline is measured against the camera on screen. The start camera
  // follows the player far away, so the outline is off; the panning camera 9 units from it shows it large,
  // at the outline's thinnest (factor 1).
  const size_t off = log.find("CPropBase: outline of node 0x6D5A2933 off at factor 4.000 (apparent size 0.001)\n");
  EXPECT_NE(off, std::string::npos) << log;
  EXPECT_NE(log.find("CPropBase: outline of node 0x6D5A2933 on at factor 1.000 (apparent size 0.421)\n", off),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos) << log;
}

// The level named on the command line could not be loaded at all: the run ends with the status of a world
// not loaded and says why last (it once ended with 0).
TEST(LevelBoot, ALevelNameThatClimbsOutOfTheDiscIsRefused) {
  DemoRun game("level_boot_refused");
  game.gameBoot = true;
  const int result = game.run(300, "tests/demo/demo_input.txt", "'level=..\\x' --capture-every 1000");
  const std::string out = game.text("log.txt");
  ASSERT_TRUE(WIFEXITED(result)) << out;
  EXPECT_EQ(WEXITSTATUS(result), 4) << out;
  const std::string last = "game: world \"..\\x\" could not be loaded: not a plain name on the disc\n";
  EXPECT_TRUE(out.ends_with(last)) << out;
  const std::string log = game.text("debugLog.txt");
  EXPECT_NE(log.find("CGameMode_FullFrontEnd: new game\n"), std::string::npos) << log;
  EXPECT_NE(log.find("CGlobalData::LoadLevel: ERROR - world \"..\\x\" refused: not a plain name on the disc\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("gPushMode: \"Level\""), std::string::npos) << log;
  EXPECT_EQ(log.find("WorldActivation"), std::string::npos) << log;
}
