// A world read whole from a script's bytes and fixed up over every pass, for
// the benchmarks that build their scenes from generated scripts.
#pragma once
#include <cstdint>
#include <vector>

#include "world/CFMode_World.h"

inline void LoadScriptWorld(CFMode_World* world, const std::vector<uint8_t>& script) {
  world->SetWorld("bench", "", nullptr);
  world->parseBudget = 1e9f;
  world->state = FWORLDSTATE_PARSINGSCRIPT;
  world->ParseFETHeader(script.data(), script.size());
  while (!world->ParseFETData()) {
  }
  world->BalanceBinarySearchTree();
  for (int pass = fFirstFixupPassNumber; pass <= fLastFixupPassNumber; ++pass)
    for (int s = 0; s < world->sectorCount; ++s) world->PostLoadFixup(pass, s);
}
