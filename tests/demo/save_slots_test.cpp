// The boot-time load of a save written by the slot writer: the boot check,
// the detection finding it and the load page's slot list with the save's
// description and date; A loads it. A save whose header is broken lists as
// damaged; one whose data is broken is refused by the save menu when chosen,
// and backing out of its message asks "MENU_LOAD_RETRY".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/progress_writer.h"
#include "tools/savefile_writer.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
namespace fs = std::filesystem;
constexpr uint64_t kSecond = 60750000;  // OS ticks
constexpr uint64_t kSaveTime = 850000000ull * kSecond;

enum Damage { NONE, HEADER, DATA };
constexpr int kFrames = 372;
constexpr int kRetryAsked = 322;  // B took the damaged save's message away

// The save in the first slot of the title's folder on the run's flash memory.
void putSave(const DemoRun& run, Damage damage) {
  tools::SaveSlotFields fields;
  fields.worldName = "demolevel";
  std::vector<uint8_t> file = tools::writeSaveFile(kSaveTime, u"Demo level", tools::writeSaveSlot(fields));
  if (damage == HEADER) file[0x20] ^= 0x40;                     // in the description: the header CRC fails
  if (damage == DATA) file[tools::kSaveHeaderSize + 100] ^= 1;  // the data CRC fails
  const fs::path dir = run.out / "nand" / "title" / "00010000" / "54455353" / "data";
  fs::create_directories(dir);
  std::ofstream(dir / "FENNEA", std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                        std::streamsize(file.size()));
}
}  // namespace

TEST(SaveSlots, TheBootLoadsASaveAndListsDamagedOnes) {
  struct Shot {
    int capture;
    const char* golden;
  };
  struct Case {
    Damage damage;
    const char* input;
    std::vector<Shot> shots;
    bool loads;
  };
  const Case cases[] = {
      {NONE, "tests/demo/save_slots_input.txt", {{242, "save_slot_list.png"}}, true},
      {HEADER, "tests/demo/save_look_input.txt", {{242, "save_slot_corrupt.png"}}, false},
      {DATA,
       "tests/demo/save_damaged_input.txt",
       {{287, "save_damaged_message.png"}, {kRetryAsked, "save_load_retry.png"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + std::string(" damage ") + std::to_string(int(c.damage)));
    DemoRun game("save_slots" + std::to_string(int(c.damage)));
    game.gameBoot = true;
    putSave(game, c.damage);
    ASSERT_EQ(game.run(kFrames, c.input, "bootcheck=1"), 0) << game.text("log.txt");
    const std::string log = game.text("debugLog.txt");
    const size_t loaded = log.find("CLoadSaveManager: the save of \"demolevel\" is loaded, saving on\n");
    EXPECT_EQ(loaded != std::string::npos, c.loads) << log;
    if (c.loads) {
      EXPECT_NE(log.find("CGlobalData::LoadLevel: \"demolevel\"", loaded), std::string::npos) << log;
    }
    // Backing out of the load page without a load asks whether to try again.
    EXPECT_EQ(log.find("CLoadSaveManager: the load failed: \"MENU_LOAD_RETRY\" asked\n") != std::string::npos,
              c.damage == DATA)
        << log;
    for (const Shot& s : c.shots) {
      const std::vector<uint8_t> picture = halfFrame(game, s.capture);
      ASSERT_FALSE(picture.empty());
      expectMatchesGolden(s.golden, 320, 240, picture);
    }
  }
}
