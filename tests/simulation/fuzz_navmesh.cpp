// Fuzz target for navigation meshes: the input as a world script holding
// "navmesh" nodes (taken whole, or patching a seed of two linked meshes in
// text or binary), read and fixed up as the world mode does; then zone
// lookups at points the input picks and one bounded route search.
#include <cstdint>
#include <vector>

#include "game/script/fWorldTables.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "simulation/nodes/CFWorldNodeNavMesh.h"
#include "simulation/nodes/navmesh_route.h"
#include "tests/support/fuzz_input.h"
#include "tests/support/navmesh_generator.h"
#include "tests/support/node_subsystems.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

// Two grid meshes that link to each other, given once as text and once as binary. Both grids are
// made twice, because a link names a zone by its number in the other grid, and that number is
// known once the other grid has been laid out.
std::vector<fuzz::Bytes> seeds() {
  navgen::Grid west;
  west.name = "West";
  west.columns = 3;
  west.rows = 2;
  west.kinds = {0, 1, 2, 2, 0, 1};
  west.heights = {0, 0, 0.25f, 0, 0, 0.5f};
  navgen::Grid east;
  east.name = "East";
  east.offset[0] = 3.0f;
  east.zoneClass = "Demo Settings";
  // Layouts of the still unlinked grids, read for their edge and zone numbers. The grids made
  // again below carry the links, so adding a link must not renumber edges or zones.
  const navgen::Layout lw = navgen::MakeGrid(west), le = navgen::MakeGrid(east);
  west.links.push_back({lw.SideEdge(2, 0, 2), le.cellZones[0][0], "East"});
  east.links.push_back({le.SideEdge(0, 0, 0), lw.cellZones[2][0], "West"});
  const tools::WorldScriptWriter w =
      navgen::WorldOf({{navgen::MakeGrid(west).node}, {navgen::MakeGrid(east).node}});
  return {w.text(), w.binary()};
}

const std::vector<fuzz::Bytes>& seedFiles() {
  static const std::vector<fuzz::Bytes> files = seeds();
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::writeSeeds(*argc, *argv, seedFiles());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs once per process, on the first input; later inputs share these tables and subsystems.
  static bool started = [] {
    bkInitCRCTable();
    StartNodeSubsystems();
    fInitGameWorldRuntime();
    return true;
  }();
  (void)started;
  fuzz::dropLog();
  const fuzz::Bytes script = fuzz::fileFrom(data, size, seedFiles());
  if (script.empty()) return 0;
  CFMode_World* world = bkNew(0x100D) CFMode_World();
  world->SetWorld("fuzz", "", nullptr);
  world->parseBudget = 1e9f;
  world->state = FWORLDSTATE_PARSINGSCRIPT;
  if (world->ParseFETHeader(script.data(), script.size())) {
    // A zero return asks for another call. The loop also ends on a failed parse, which the state
    // tells afterwards.
    while (!world->ParseFETData()) {
    }
    if (world->state != FWORLDSTATE_PARSEFAILED) {
      world->BalanceBinarySearchTree();
      while (!world->FixupSectors()) {
      }
      std::vector<CFWorldNodeNavMesh*> meshes;
      for (int s = 0; s < world->sectorCount; ++s) {
        CFWorldSector* sector = world->sectorTable[s];
        CFWorldNode* head = sector ? sector->typeRings[FNODETYPE_NAVIGATIONMESH] : nullptr;
        // The nodes of one type form a ring, so the walk stops on coming back to its head; a null
        // link ends it too.
        for (CFWorldNode* n = head; n; n = n->nextOfType == head ? nullptr : n->nextOfType)
          meshes.push_back(static_cast<CFWorldNodeNavMesh*>(n));
      }
      const uint8_t pick = size > 2 ? data[size - 1] : 0;
      for (CFWorldNodeNavMesh* m : meshes) {
        for (int i = 0; i < 8; ++i) {
          // x falls in -0.5 to 3.4 and z in 0 to 2.9. With pick 10 and i 2, 84 % 40 = 4 gives x
          // -0.1 and 52 % 30 = 22 gives z 2.2.
          const float x = float((pick + i * 37) % 40) * 0.1f - 0.5f, z = float((pick * 3 + i * 11) % 30) * 0.1f;
          _TFNavMeshZone* z0 = m->FindZoneFromLocalPosition(x, 0.0f, z, nullptr, i & 1);
          m->FindZoneFromLocalPosition(x + 0.3f, 0.1f, z, z0, 1);
          if (z0) m->DistanceFromLocalPointToZoneSquared(x * 3.0f, -z, z0, nullptr);
        }
      }
      if (!meshes.empty() && meshes[0]->routeFinder) {
        CFWorldNodeNavMesh* from = meshes[0];
        // With two meshes an even pick searches within the first mesh and an odd one goes from the
        // first to the second.
        CFWorldNodeNavMesh* to = meshes[pick % meshes.size()];
        _CFNavMeshRouteFinder* f = from->routeFinder;
        float start[4] = {0.5f, 0.0f, 0.5f, 1.0f}, goal[4] = {float(pick % 7), 0.0f, float(pick % 3), 1.0f};
        f->Reset(start, goal, nullptr, nullptr, (pick & 1) ? goal : nullptr, nullptr, from, to, nullptr);
        int result = 0;
        // Zero means the search is unfinished; one still at zero after 64 calls is dropped without
        // a route.
        for (int call = 0; call < 64 && result == 0; ++call) result = from->SearchRoute(f, 16);
        if (result == 1) {
          _TFNavMeshRoute* route = f->InitRoute(pick % 5);
          if (route) {
            f->GetRoute(route);
            route->Free();
          }
        }
      }
    }
  }
  world->Free();
  world->Release();
  return 0;
}
