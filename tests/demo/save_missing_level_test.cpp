// A save naming a level the disc does not hold: the boot's load and the front end's Load both refuse it with a
// line naming the level, say so on the load's message page, and leave the front end usable: the story's
// continue locked, its new story still entering the demo level.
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
using demotest::inOrder;

namespace {
namespace fs = std::filesystem;
constexpr uint64_t kSaveTime = 850000000ull * 60750000ull;

// The save in the first slot of the title's folder: 250 Zs in the level "nosuchlevel".
void putSave(const DemoRun& run) {
  tools::SaveSlotFields fields;
  fields.worldName = "nosuchlevel";
  fields.savedLevel = 3;
  fields.tokens = 250;
  const std::vector<uint8_t> file = tools::writeSaveFile(kSaveTime, u"Lost level", tools::writeSaveSlot(fields));
  const fs::path dir = run.out / "nand" / "title" / "00010000" / "54455353" / "data";
  fs::create_directories(dir);
  std::ofstream(dir / "FENNEA", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        std::streamsize(file.size()));
}
}  // namespace

TEST(SaveOfAMissingLevel, IsRefusedAtTheBootAndAtTheFrontEndsLoad) {
  DemoRun game("save_missing_level");
  game.gameBoot = true;
  game.frontEnd = true;
  putSave(game);
  ASSERT_EQ(game.run(2250, "tests/demo/save_missing_level_input.txt", "bootcheck=1 --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  const char* refused = "CGameProgress: ERROR - save slot's level \"nosuchlevel\" is not on the disc, not loaded\n";
  const char* notApplied = "CLoadSaveManager: the loaded save is not valid: not applied\n";
  const char* retry = "CLoadSaveManager: the load failed: \"MENU_LOAD_RETRY\" asked\n";
  EXPECT_TRUE(inOrder(log, {refused, notApplied, retry, "CGameMode_FullFrontEnd: menu set up",
                            "CPropFrontEndMenuBubble: action 3", refused, notApplied, retry,
                            "CPropFrontEndMenuBubble: action 0", "CGroupFrontEndMenu: menu 0x73436C6F opens",
                            "CGroupFrontEndMenu: menu 0x73436C6F Rotating", "CGroupFrontEndMenu: menu 0x73436C6F Idle",
                            "CGroupFrontEndMenu: menu 0x73436C6F Rotating", "CPropFrontEndMenuBubble: action 5",
                            "CGlobalData::LoadLevel: \"demolevel\""}))
      << log;
  EXPECT_EQ(log.find("is loaded, saving"), std::string::npos) << log;
  EXPECT_EQ(log.find("CPropFrontEndMenuBubble: action 9"), std::string::npos) << log;  // the continue stays locked
  EXPECT_EQ(game.text("log.txt").find("AddressSanitizer"), std::string::npos);
  // The front end's load says it cannot be loaded, over the Load bubble.
  const std::vector<uint8_t> message = demotest::halfFrame(game, 1100);
  ASSERT_FALSE(message.empty());
  expectMatchesGolden("save_missing_level_message.png", 320, 240, message);
}
