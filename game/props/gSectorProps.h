// The props of a world's sectors, sector by sector: what hold states and the
// like tell every prop of the sectors in play.
#pragma once
#include <cstdint>

#include "game/props/CPropBase.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

/// Calls tell(CPropBase*) on every prop of each sector whose flags have a bit of sectorFlags (FSECTOR_ENABLED,
/// FSECTOR_VISIBLE); the next prop is taken before tell runs.
template <class Tell>
void gForEachSectorProp(CFMode_World* world, uint32_t sectorFlags, Tell tell) {
  for (int s = 0; s < world->sectorCount; ++s) {
    CFWorldSector* sector = world->sectorTable[s];
    if (!sector || !(sector->sectorFlags & sectorFlags)) continue;
    CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATIONOBJECT];
    if (!head) continue;
    CFWorldNode* node = head;
    do {
      CFWorldNode* next = node->nextOfType;
      if (CPropBase* prop = gPropBaseOf(node)) tell(prop);
      node = next;
    } while (node != head);
  }
}
