// What the world-script fuzz targets do with a whole script: a world mode
// reads it (header, blocks, node lists), balances it, fixes it up, evaluates
// its conditions for a few frames (its sectors loaded, unloaded and loaded
// again) and frees it.
#pragma once
#include <cstdint>
#include <vector>

#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

inline void fuzzReadWholeWorld(const std::vector<uint8_t>& script) {
  CFMode_World* world = bkNew(0x100D) CFMode_World();
  world->SetWorld("fuzz", "", nullptr);
  world->parseBudget = 1e9f;
  world->state = FWORLDSTATE_PARSINGSCRIPT;
  if (world->ParseFETHeader(script.data(), script.size())) {
    while (!world->ParseFETData()) {
    }
    if (world->state != FWORLDSTATE_PARSEFAILED) {
      world->BalanceBinarySearchTree();
      while (!world->FixupSectors()) {
      }
      // The sectors load on the first frame, unload on the third and load again on the last.
      for (int frame = 0; frame < 4; ++frame)
        for (int i = 0; i < world->sectorCount; ++i)
          if (CFWorldSector* sector = world->sectorTable[i]) {
            sector->ValidatePollFlags();
            if (frame == 0 || frame == 3) sector->Load(nullptr);
            if (frame == 2) sector->Unload();
            sector->fEvalConditions(1);
            sector->PostUpdateNodes();
            sector->EndUpdate();
          }
    }
  }
  world->Free();
  world->Release();
}
