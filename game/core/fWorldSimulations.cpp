/*
 * Walks the sectors and, within each, the circular ring of simulation nodes, passing the caller's
 * data through to each visit.
 */
#include "game/core/fWorldSimulations.h"

#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

void fForEachLiveSimulationNode(CFMode_World* world, int shownOnly, void (*visit)(CFWorldNode* node, void* data),
                                void* data) {
  constexpr uint32_t kLive = FSECTOR_ENABLED | FSECTOR_VISIBLE;
  for (int s = 0; s < world->sectorCount; ++s) {
    CFWorldSector* sector = world->sectorTable[s];
    // Both flags are required; a sector with just one is skipped.
    if (!sector || !sector->IsLoaded() || (sector->sectorFlags & kLive) != kLive) continue;
    CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATION];
    if (!head) continue;
    CFWorldNode* node = head;
    do {
      // Taken before the visit, so the walk does not depend on the node's link afterwards.
      CFWorldNode* next = node->nextOfType;
      if (!shownOnly || (node->nodeFlags & FNODE_SHOWN)) visit(node, data);
      node = next;
    } while (node != head);
  }
}
