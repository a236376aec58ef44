// The props of a sector's simulation-object ring as an array for the prop walks.
#include "game/props/gSectorProps.h"

const std::vector<TFRingPick>& gSectorProps(CFWorldSector* sector) {
  std::vector<TFRingPick>& picks = sector->ringPicks;
  CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATIONOBJECT];
  if (sector->ringPicksStamp == sector->ringStamp && sector->ringPicksHead == head) return picks;
  picks.clear();
  if (head) {
    CFWorldNode* node = head;
    do {
      CFWorldNode* after = node->nextOfType;
      // after is the next ring node, prop or not: in a ring of prop A, non-prop B, prop C, the
      // picks are {A, B} and {C, A}.
      if (gPropBaseOf(node)) picks.push_back({node, after});
      node = after;
    } while (node != head);
  }
  // Added for an empty ring too, so a walk meets a null node at once.
  picks.insert(picks.end(), kSectorPropsLookAhead, TFRingPick{nullptr, nullptr});
  sector->ringPicksStamp = sector->ringStamp;
  sector->ringPicksHead = head;
  return picks;
}
