// The pause menu's code, bonus and status pages from the front end's sub-menu,
// in two runs that each load a save of 250 Zs with saving on at boot. In the
// first the code bubble opens the code page, whose slots spell TOKENS; sent,
// the word unlocks its bonus (the Z count up to 30,000 in the log) and the
// message page shows its unlock text. In the second the bonus bubble opens
// level group 0's bonus page: its friend unlocked in the save, its effect and
// vehicle drawn locked. The status bubble opens the game-status page: the
// saved level group's name and the three totals' sets, shown as a save slot
// is in use.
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
// Captured numbers (every 2 frames of the main loop). The code page's run ends on its message; the saved
// pages' run turns past the code bubble without opening it.
constexpr int kCodeFrames = 1114;
constexpr int kCodeSpelt = 1042;  // the six letters in their slots, A at 1052
constexpr int kMessage = 1112;    // the unlock text
constexpr int kSavedFrames = 1034;
constexpr int kBonus = 832;   // group 0's bonus page, B at 852
constexpr int kStatus = 1032;  // the status page

// The save in the first slot of the title's folder: level 3 (group 0), 250 Zs, every group's bonus records as
// a new game has them, and the bonus friend of group 0 (bonus bit 1) unlocked.
void putSave(const DemoRun& run) {
  tools::SaveSlotFields fields;
  fields.worldName = "demolevel";
  fields.savedLevel = 3;
  fields.tokens = 250;
  const int32_t bits[11][4] = {{1, 184, 13, 9},    {17, 184, 14, 184}, {7, 18, 184, 184},   {2, 184, 184, 184},
                               {4, 184, 16, 11},   {8, 184, 20, 184},  {0, 184, 15, 184},   {5, 184, 184, 184},
                               {3, 184, 184, 10},  {6, 184, 184, 12},  {184, 184, 184, 19}};
  const int32_t icons[11][4] = {{0, 29, 17, 12}, {4, 29, 18, 29}, {8, 9, 29, 29},  {1, 29, 29, 29},
                                {5, 29, 19, 13}, {10, 29, 20, 29}, {2, 29, 21, 29}, {6, 29, 29, 29},
                                {3, 29, 29, 14}, {7, 29, 29, 15}, {29, 29, 29, 16}};
  for (int g = 0; g < 11; ++g) {
    for (int i = 0; i < 4; ++i) fields.bonusSelection.push_back(0);
    for (int32_t bit : bits[g]) fields.bonusSelection.push_back(bit);
    for (int32_t icon : icons[g]) fields.bonusSelection.push_back(icon);
  }
  fields.bonusBits.assign(23, 0);
  fields.bonusBits[0] |= uint8_t(1u << 1);
  const int32_t options[6] = {180, 220, 220, 0, 0, 0x08000000};
  for (int i = 0; i < 6; ++i) fields.options[i] = options[i];
  const std::vector<uint8_t> file = tools::writeSaveFile(kSaveTime, u"Demo level", tools::writeSaveSlot(fields));
  const fs::path dir = run.out / "nand" / "title" / "00010000" / "54455353" / "data";
  fs::create_directories(dir);
  std::ofstream(dir / "FENNEA", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        std::streamsize(file.size()));
}

// The debug log of a boot into the front end on the save, `frames` frames walked by `input`; empty, with a
// failure, when the game failed.
std::string runOnTheSave(DemoRun& game, int frames, const std::string& input) {
  game.gameBoot = true;
  game.frontEnd = true;
  putSave(game);
  if (game.run(frames, input, "bootcheck=1 --capture-every 2") != 0) {
    ADD_FAILURE() << game.text("log.txt");
    return {};
  }
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("world \"Pause Menu World\" running: 18 sectors"), std::string::npos) << log;
  return log;
}
}  // namespace

TEST(FrontEndPages, TheCodePageSpellsAWordThatUnlocksItsBonus) {
  DemoRun game("frontend_pages_code");
  const std::string log = runOnTheSave(game, kCodeFrames, "tests/demo/frontend_pages_input.txt");
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(inOrder(log, {"CLoadSaveManager: the save of \"demolevel\" is loaded, saving on",
                            "CPropFrontEndMenuBubble: action 7",
                            "CGameProgress: code word 22 unlocks bonus bit 143; Z count 30000\n"}))
      << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> code = halfFrame(game, kCodeSpelt), message = halfFrame(game, kMessage);
  ASSERT_FALSE(code.empty() || message.empty());
  expectMatchesGolden("frontend_pages_code.png", w, h, code);
  expectMatchesGolden("frontend_pages_message.png", w, h, message);
}

TEST(FrontEndPages, TheBonusAndStatusPagesShowTheSave) {
  DemoRun game("frontend_pages_saved");
  const std::string log = runOnTheSave(game, kSavedFrames, "tests/demo/frontend_pages_saved_input.txt");
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(inOrder(log, {"CLoadSaveManager: the save of \"demolevel\" is loaded, saving on",
                            "CPropFrontEndMenuBubble: action 11", "CPropFrontEndMenuBubble: action 12"}))
      << log;
  EXPECT_EQ(log.find("CPropFrontEndMenuBubble: action 7"), std::string::npos) << log;

  const int w = 320, h = 240;
  const std::vector<uint8_t> bonus = halfFrame(game, kBonus), status = halfFrame(game, kStatus);
  ASSERT_FALSE(bonus.empty() || status.empty());
  expectMatchesGolden("frontend_pages_bonus.png", w, h, bonus);
  expectMatchesGolden("frontend_pages_status.png", w, h, status);
}
