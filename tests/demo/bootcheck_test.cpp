// The boot check of a full flash memory (--nand-room 0 0, with bootcheck=1):
// the boot-check page shows its title and the save menu's message until B,
// then the save detection finds nothing and the boot goes on to the level,
// nothing written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kLogoFrames = 64;
constexpr int kMessage = 166 + kLogoFrames;  // the message up (from capture 197), B not yet pressed
constexpr int kLoopFrames = 520;
}  // namespace

TEST(BootCheck, AFullFlashMemoryIsToldThenTheBootGoesOn) {
  DemoRun game("bootcheck");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kLoopFrames, "tests/demo/bootcheck_input.txt", "--capture-every 1 --nand-room 0 0 bootcheck=1"),
            0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const size_t full = log.find("STATUS CHANGE: BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_MEDIAFULL");
  const size_t detect = log.find("gPushMode: \"LoadSave\"");
  const size_t level = log.find("CGlobalData::LoadLevel: \"demolevel\"");
  ASSERT_NE(full, std::string::npos) << log;
  ASSERT_NE(detect, std::string::npos) << log;
  ASSERT_NE(level, std::string::npos) << log;
  EXPECT_LT(full, detect);
  EXPECT_LT(detect, level);

  const std::vector<uint8_t> message = halfFrame(game, kMessage);
  ASSERT_FALSE(message.empty());
  expectMatchesGolden("bootcheck_full.png", 320, 240, message);

  // Nothing was saved: the title's folder holds no save file.
  for (const auto& e : std::filesystem::recursive_directory_iterator(game.out / "nand"))
    EXPECT_EQ(e.path().filename().string().rfind("FENNE", 0), std::string::npos) << e.path();
}
