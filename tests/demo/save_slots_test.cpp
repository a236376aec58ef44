// The boot-time load of a save written by the slot writer: the boot check,
// the detection finding it and the load page's slot list with the save's
// description and date; A loads it. A save whose header is broken lists as
// damaged and cannot be chosen; one whose data is broken is refused by the
// save menu when chosen, and backing out of its message asks whether to try
// the load again.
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

TEST(SaveSlots, Explore) {
  DemoRun game("save_slots_explore");
  game.gameBoot = true;
  putSave(game, NONE);
  ASSERT_EQ(game.run(400, "tests/demo/save_slots_input.txt", "bootcheck=1"), 0) << game.text("log.txt");
  ADD_FAILURE() << game.out;
}
