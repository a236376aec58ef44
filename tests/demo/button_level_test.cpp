// The game's boot into "buttonlevel": the player walks up to the push button
// and punches it. The button plays its press, shows its lamp and drives the
// spawn button beside it, which presses too and shows the hidden crate that
// stands on it. Golden frames: the buttons up with no lamp and no crate, then
// both pressed with the lamp and the crate shown. A second run walks on to the
// save point and punches it: the story game's in-game save is asked for, and
// the save question shows over the level. A third run on a full flash memory
// answers yes: the save menu says there is no room, backing out of it asks
// whether to try again, and "no" lets the level go on; nothing is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/world_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kBefore = 242, kAfter = 372, kQuestion = 372;  // captures: every 2nd, loop frame + 64
}  // namespace

TEST(ButtonLevel, APunchPressesTheButtonWhichSpawnsTheCrate) {
  DemoRun game("button_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/button_input.txt", "level=buttonlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"buttonlevel\" running: 1 sectors, 17 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // The punch, then the push button, then the spawn button it drives, each once.
  size_t at = log.find("CPropMainCharacter: \"Attack\" at (");
  ASSERT_NE(at, std::string::npos) << log;
  for (const char* name : {"Button", "SpawnButton"}) {
    char line[96];
    std::snprintf(line, sizeof line, "CPropInteractiveButton: 0x%08X activated\n", tools::worldNameCrc(name));
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << line << log;
    EXPECT_EQ(log.find(line, next + 1), std::string::npos) << line;
    at = next;
  }
  EXPECT_EQ(log.find("deactivated"), std::string::npos) << log;
  EXPECT_EQ(log.find("in-game save requested"), std::string::npos) << log;  // the save point is out of reach

  const int w = 320, h = 240;
  const std::vector<uint8_t> before = halfFrame(game, kBefore), after = halfFrame(game, kAfter);
  ASSERT_FALSE(before.empty() || after.empty());
  EXPECT_NE(before, after);
  expectMatchesGolden("button_up.png", w, h, before);
  expectMatchesGolden("button_pressed.png", w, h, after);
}

TEST(ButtonLevel, APunchOnTheSavePointAsksForASave) {
  DemoRun game("button_save");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/button_save_input.txt", "level=buttonlevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const std::string save = "CLoadSaveManager: in-game save requested (request kind 1, buffer state 1)\n";
  const size_t asked = log.find(save);
  ASSERT_NE(asked, std::string::npos) << log;
  EXPECT_EQ(log.find("in-game save requested", asked + save.size()), std::string::npos) << log;
  // The game ends with the save's buffer held: the manager gives it back, so the heap is clean at the end.
  EXPECT_EQ(log.find(" bytes ["), std::string::npos) << log;
  const std::vector<uint8_t> question = halfFrame(game, kQuestion);
  ASSERT_FALSE(question.empty());
  expectMatchesGolden("button_save_question.png", 320, 240, question);
}

TEST(ButtonLevel, ASaveOnAFullFlashMemoryShowsTheMediaFullMessageAndAsksToRetry) {
  DemoRun game("button_save_full");
  game.gameBoot = true;
  ASSERT_EQ(game.run(600, "tests/demo/button_save_full_input.txt",
                     "level=buttonlevel --capture-every 2 --nand-room 0 0"),
            0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const std::string checking = "-> BGAMESAVE_CHECKINGMEDIA";
  const size_t asked = log.find("CLoadSaveManager: in-game save requested (request kind 1, buffer state 1)\n");
  const size_t full = log.find("BGAMESAVE_CHECKINGMEDIA -> BGAMESAVE_MEDIAFULL", asked);
  const size_t retry = log.find("CLoadSaveManager: the save failed: \"MENU_SAVE_RETRY\" asked\n", full);
  ASSERT_NE(asked, std::string::npos) << log;
  ASSERT_NE(full, std::string::npos) << log;
  ASSERT_NE(retry, std::string::npos) << log;
  // The question stands until it is answered: no save page is made again behind it, and "no" ends the save.
  EXPECT_EQ(log.find(checking, retry), std::string::npos) << log;
  // The save menu's message over the level, then the retry question (B at 460).
  const std::vector<uint8_t> message = halfFrame(game, 452), question = halfFrame(game, 492);
  ASSERT_FALSE(message.empty());
  ASSERT_FALSE(question.empty());
  expectMatchesGolden("button_save_media_full.png", 320, 240, message);
  expectMatchesGolden("button_save_retry.png", 320, 240, question);
  // Nothing reached the flash memory.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(game.out / "nand"))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}
