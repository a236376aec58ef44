// The shop from the front end: a save of 250 Zs with saving on is loaded at
// boot; the sub-menu's shop bubble leads into the shop, whose machine shows
// 250. A buys a prize: the count runs down to 150 and the prize's message
// comes up. In the gallery the first picture, owned in the save, is zoomed
// into. Leaving after the win saves over the save's slot and fades back to
// the front end, and a second run on the same flash memory finds 150 Zs in
// the shop.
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

namespace {
namespace fs = std::filesystem;
constexpr uint64_t kSecond = 60750000;  // OS ticks
constexpr uint64_t kSaveTime = 850000000ull * kSecond;

// The save in the first slot of the title's folder: 250 Zs, the first picture of gallery 1 (bonus bit 53) won.
void putSave(const DemoRun& run) {
  tools::SaveSlotFields fields;
  fields.worldName = "demolevel";
  fields.tokens = 250;
  fields.bonusBits.assign(23, 0);
  fields.bonusBits[53 / 8] |= uint8_t(1u << (53 % 8));
  const std::vector<uint8_t> file = tools::writeSaveFile(kSaveTime, u"Demo level", tools::writeSaveSlot(fields));
  const fs::path dir = run.out / "nand" / "title" / "00010000" / "54455353" / "data";
  fs::create_directories(dir);
  std::ofstream(dir / "FENNEA", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        std::streamsize(file.size()));
}

bool appearInOrder(const std::string& log, std::initializer_list<const char*> lines) {
  size_t p = 0;
  for (const char* line : lines) {
    const size_t next = log.find(line, p);
    if (next == std::string::npos) {
      ADD_FAILURE() << "missing or out of order: " << line << "\n" << log;
      return false;
    }
    p = next;
  }
  return true;
}
}  // namespace

TEST(Shop, ThePrizeMachineSellsAPrizeAndTheGalleryZoomsIntoAnOwnedPicture) {
  DemoRun game("shop");
  game.gameBoot = true;
  game.frontEnd = true;
  putSave(game);
  ASSERT_EQ(game.run(2300, "tests/demo/shop_input.txt", "bootcheck=1 --capture-every 2"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  appearInOrder(log, {"CLoadSaveManager: the save of \"demolevel\" is loaded, saving on",
                      "CPropFrontEndMenuBubble: action 10", "CGameMode_FullFrontEnd: the shop",
                      "CFMode_World: world \"Full FrontEnd Shop World\" running: 18 sectors, 32 nodes",
                      "CGameMode_Shop: prize bit", "CGameMode_Shop: gallery 1 loaded",
                      "BGAMESAVE_SAVEINPROGRESS -> BGAMESAVE_SAVEOK", "StartFade: to black over 1.0 s",
                      "CGameMode_FullFrontEnd: menu set up"});
  // The machine with the save's 250 Zs; the message of the prize drawn over the 150 left; gallery 1's first
  // picture zoomed into.
  const int w = 320, h = 240;
  const std::vector<uint8_t> machine = halfFrame(game, 962), message = halfFrame(game, 1062),
                             zoomed = halfFrame(game, 1362);
  ASSERT_FALSE(machine.empty());
  ASSERT_FALSE(message.empty());
  ASSERT_FALSE(zoomed.empty());
  expectMatchesGolden("shop_machine.png", w, h, machine);
  expectMatchesGolden("shop_prize_message.png", w, h, message);
  expectMatchesGolden("shop_zoomed_picture.png", w, h, zoomed);

  // The second run boots on the flash memory the first left: its shop shows the 150 Zs saved on leaving.
  DemoRun again("shop_again");
  again.gameBoot = true;
  again.frontEnd = true;
  again.takeNandOf(game);
  ASSERT_EQ(again.run(972, "tests/demo/shop_input.txt", "bootcheck=1 --capture-every 2"), 0) << again.text("log.txt");
  const std::string second = again.text("debugLog.txt");
  EXPECT_EQ(second.find("ERROR"), std::string::npos) << second;
  appearInOrder(second, {"CLoadSaveManager: the save of \"demolevel\" is loaded, saving on",
                         "CFMode_World: world \"Full FrontEnd Shop World\" running"});
  const std::vector<uint8_t> saved = halfFrame(again, 962);
  ASSERT_FALSE(saved.empty());
  expectMatchesGolden("shop_machine_saved.png", w, h, saved);
}
