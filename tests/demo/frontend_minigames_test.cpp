// The front end's minigames' menu, reached from its sub-menu with a save
// loaded at boot. The save unlocks one minigame option (wakey shakey, unlock
// bit 39 + 11): the menu shows it at its front and every other option and the
// band behind their locks; chosen, it goes through the demo's transition world
// into "miniwakeyshakey", which is lost and goes back to the front end, on
// the menu it was started from. A second save also unlocks band items: the
// band's bubble then opens and leads through the band's transition world
// into "FennBand World", faded in, where only those items are offered and
// the highlighted one glows as new.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tests/support/golden.h"
#include "tools/progress_writer.h"
#include "tools/savefile_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;
using demotest::inOrder;

namespace {
namespace fs = std::filesystem;
constexpr uint64_t kSecond = 60750000;  // OS ticks
constexpr uint64_t kSaveTime = 850000000ull * kSecond;
constexpr int kShakeyOption = 39 + 11;  // "Shakey Easy Option", the twelfth of the fourteen
// The band's items of the second save: the trombone and the drums, and the second piece.
constexpr int kBandTrombone = 148, kBandDrums = 155, kBandSecondPiece = 157;
// Captured numbers (every 10 frames of the main loop).
constexpr int kMinigameFrames = 2250;
constexpr int kMinigamesMenu = 810;  // A at 712: the minigames' menu at rest, wakey shakey unlocked in front
constexpr int kBackAgain = 2240;     // A at 2000 on the results: the front end again, on the menu left
constexpr int kBandFrames = 1450;
constexpr int kBandChoice = 1310;  // the band's instrument choice: the trombone, unlocked and new, glowing

// A save in the first slot of the title's folder with the given bonus bits set.
void putSave(const DemoRun& run, std::initializer_list<int> bits) {
  tools::SaveSlotFields fields;
  fields.bonusBits.assign(23, 0);
  for (int bit : bits) fields.bonusBits[size_t(bit / 8)] |= uint8_t(1u << (bit % 8));
  const int32_t options[6] = {180, 220, 220, 0, 0, 0x08000000};
  for (int i = 0; i < 6; ++i) fields.options[i] = options[i];
  const std::vector<uint8_t> file = tools::writeSaveFile(kSaveTime, u"Demo level", tools::writeSaveSlot(fields));
  const fs::path dir = run.out / "nand" / "title" / "00010000" / "54455353" / "data";
  fs::create_directories(dir);
  std::ofstream(dir / "FENNEA", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        std::streamsize(file.size()));
}

std::string played(DemoRun& game, std::initializer_list<int> bits, const char* input, int frames) {
  game.gameBoot = true;
  game.frontEnd = true;
  putSave(game, bits);
  EXPECT_EQ(game.run(frames, input, "bootcheck=1 --capture-every 10"), 0) << game.text("log.txt");
  return game.text("debugLog.txt");
}
}  // namespace

TEST(FrontEndMinigames, AnUnlockedOptionPlaysItsMinigameAndComesBack) {
  DemoRun game("frontend_minigame");
  const std::string log = played(game, {kShakeyOption}, "tests/demo/frontend_minigame_input.txt", kMinigameFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CLoadSaveManager: the save of \"demolevel\" is loaded, saving on",
                            "CGroupFrontEndMenu: menu 0x106B2E57 opens", "CPropFrontEndMenuBubble: action 1",
                            "CGameMode_FullFrontEnd: \"miniwakeyshakey\" through \"demotrans\"",
                            "CGlobalData::LoadLevel: \"miniwakeyshakey\"",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" intro shown",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" playing",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" results shown",
                            "CGameMode_MiniGame: \"miniwakeyshakey\" finished: back to the front end",
                            "CGameMode_FullFrontEnd: menu set up", "CGameMode_FullFrontEnd: state 2"}))
      << log;
  EXPECT_NE(log.find("Resource list is clean"), std::string::npos) << log;
  const std::vector<uint8_t> menu = halfFrame(game, kMinigamesMenu), back = halfFrame(game, kBackAgain);
  ASSERT_FALSE(menu.empty() || back.empty());
  expectMatchesGolden("frontend_minigames_menu.png", 320, 240, menu);
  expectMatchesGolden("frontend_minigames_back.png", 320, 240, back);
}

TEST(FrontEndMinigames, TheBandsBubbleOpensOnceABandItemIsUnlocked) {
  DemoRun game("frontend_band");
  const std::string log =
      played(game, {kShakeyOption, kBandTrombone, kBandDrums, kBandSecondPiece}, "tests/demo/frontend_band_input.txt",
             kBandFrames);
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_TRUE(inOrder(log, {"CGroupFrontEndMenu: menu 0x106B2E57 opens", "CPropFrontEndMenuBubble: action 13",
                            "CGameMode_FullFrontEnd: \"FennBand World\" through \"FennBand Transition World\"",
                            "CGlobalData::LoadLevel: \"FennBand World\"",
                            "CFMode_World: world \"FennBand World\" running", "CGameMode_FennBand: state 1",
                            // One step right passes the six locked instruments; the one piece unlocked is chosen.
                            "CGameMode_FennBand: instrument 7, music 1, star 0", "CGameMode_FennBand: state 3"}))
      << log;
  const std::vector<uint8_t> choice = halfFrame(game, kBandChoice);
  ASSERT_FALSE(choice.empty());
  expectMatchesGolden("frontend_band_choice.png", 320, 240, choice);
}
