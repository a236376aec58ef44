// Fuzz target for text world scripts with the game's classes: the input is a
// script (taken whole, or patching one of the seeds byte by byte, which turns
// its numbers into tokens that are not), read whole by a world mode as a
// level's load reads it. The seeds are small text worlds of nodes of the
// game's entity classes, each with a private record of distinct values.
#include <cstdint>
#include <string>
#include <vector>

#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/fuzz_world_run.h"
#include "tests/support/node_subsystems.h"
#include "tools/world_writer.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_sectors.h"

namespace {

// The game's tables and the world runtime, once.
void startRuntime() {
  static bool started = [] {
    bkInitCRCTable();
    StartNodeSubsystems();
    fInitGameWorldRuntime(true);
    return true;
  }();
  (void)started;
}

// Classes of props, effects, overlays, minigames, enemies and the player, each read by the runtime alone.
constexpr EFEntityClassId kClasses[] = {
    64,  334, 282, 152, 201, 54,  115, 195, 60,  192, 273, 202, 81,  341, 293, 142, 133, 289, 322, 92,  189, 350,
    167, 233, 328, 278, 146, 298, 312, 193, 68,  274, 185, 363, 87,  281, 170, 121, 325, 320, 180, 296, 161, 137,
    198, 253, 254, 356, 368, 99,  140, 75,  182, 223, 370, 129, 130, 74,  245, 323, 184, 73,  316, 290, 344, 181,
    83,  131, 94,  244, 372, 337, 279, 187, 171, 222, 236, 118, 259, 79,  102, 374, 317, 300, 132, 190, 209, 349};

// A text world of one sector holding a node of each class given.
fuzz::Bytes world(const std::vector<EFEntityClassId>& ids) {
  tools::WorldBlock block;
  block.sectorCount = 1;
  tools::WorldSectorBlock sector;
  sector.name = "World";
  for (EFEntityClassId id : ids) {
    tools::WorldNode n;
    n.keyword = "node";
    n.name = "Item" + std::to_string(id);
    n.entityClass = tools::worldEntityClassRecord(*fGameEntityClassTable().factories[id], 1, id);
    n.record.transformKind = 1;
    n.record.timer = 0.5f;
    sector.nodes.push_back(n);
  }
  tools::WorldScriptWriter w;
  w.comment("fuzz").header(tools::WorldHeader{});
  w.worldBlock(block).sectorBlock(sector);
  w.keyword("end");
  return w.text();
}

// Seeds of a few classes each, kept below the length a run gives an input.
std::vector<fuzz::Bytes> seeds() {
  std::vector<fuzz::Bytes> out;
  std::vector<EFEntityClassId> group;
  for (EFEntityClassId id : kClasses) {
    if (!fGameEntityClassTable().factories[id]) continue;
    group.push_back(id);
    if (world(group).size() > 6000 && group.size() > 1) {
      group.pop_back();
      out.push_back(world(group));
      group = {id};
    }
  }
  if (!group.empty()) out.push_back(world(group));
  return out;
}

const std::vector<fuzz::Bytes>& seedWorlds() {
  static const std::vector<fuzz::Bytes> s = seeds();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  startRuntime();
  fuzz::writeSeeds(*argc, *argv, seedWorlds());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startRuntime();
  fuzz::dropLog();
  fuzz::Bytes script = fuzz::fileFrom(data, size, seedWorlds());
  if (script.empty()) return 0;
  script[0] = '#';  // a text script, whatever the input began with
  fuzzReadWholeWorld(script);
  return 0;
}
