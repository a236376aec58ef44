// The props of a world's sectors, sector by sector: what hold states and the
// like tell every prop of the sectors in play.
#pragma once
#include <cstdint>
#include <vector>

#include "game/props/CPropBase.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

/// Picks of no node that close a sector's array: a walk may look this many picks ahead of the one it tells.
constexpr int kSectorPropsLookAhead = 8;

/// The props of the sector's simulation-object ring (gPropBaseOf), in ring order, each with the ring node after
/// it; picked again from the ring when a node joined or left the sector since. A node's class and class name
/// are set before it joins a sector (a copy's in the call that attaches it) and kept while it is in one, so the
/// picks made at the first walk after a change stand until the next. The array is the sector's and ends with
/// kSectorPropsLookAhead picks of no node.
const std::vector<TFRingPick>& gSectorProps(CFWorldSector* sector);

/// Tells the props from pick up to the array's closing picks while the sector's ring stamp stays, calling
/// ahead(pick) first (a walk's chance to ask for what it reads of the props ahead); the node after the one
/// told when the stamp changed (the walk goes on along the ring from there), else null. Out of line, so that
/// the few values of the walk stay in registers across the calls.
template <class Tell, class Ahead>
[[gnu::noinline]] CFWorldNode* gTellSectorProps(const TFRingPick* pick, const uint32_t& ringStamp, Tell& tell,
                                                Ahead& ahead) {
  const uint32_t stamp = ringStamp;
  for (; pick->node; ++pick) {
    CFWorldNode* after = pick->after;
    ahead(pick);
    tell(static_cast<CPropBase*>(pick->node));
    // A node joined or left meanwhile (the array may be picked again).
    if (ringStamp != stamp) return after;
  }
  return nullptr;
}

/// Walks the props of each sector whose flags have a bit of sectorFlags (FSECTOR_ENABLED, FSECTOR_VISIBLE), in
/// ring order: walkPicks(const TFRingPick*, const uint32_t& ringStamp) tells the sector's picks as
/// gTellSectorProps does and returns what it returns; after a node joined or left, tell(CPropBase*) is called on
/// the rest of the ring, the next node taken before tell runs.
template <class Tell, class WalkPicks>
void gWalkSectorProps(CFMode_World* world, uint32_t sectorFlags, Tell& tell, WalkPicks walkPicks) {
  for (int s = 0; s < world->sectorCount; ++s) {
    CFWorldSector* sector = world->sectorTable[s];
    if (!sector || !(sector->sectorFlags & sectorFlags)) continue;
    CFWorldNode* head = sector->typeRings[FNODETYPE_SIMULATIONOBJECT];
    if (!head) continue;
    CFWorldNode* rest = walkPicks(gSectorProps(sector).data(), sector->ringStamp);
    for (CFWorldNode* node = rest; node && node != head;) {
      CFWorldNode* after = node->nextOfType;
      if (CPropBase* prop = gPropBaseOf(node)) tell(prop);
      node = after;
    }
  }
}

/// Calls tell(CPropBase*) on every prop of each sector whose flags have a bit of sectorFlags (FSECTOR_ENABLED,
/// FSECTOR_VISIBLE), in ring order; the next node is taken before tell runs. While no node joins or leaves,
/// ahead(const TFRingPick*) is called before each tell with its pick: the picks up to kSectorPropsLookAhead
/// further on may be read (a pick of no node ends the sector's).
template <class Tell, class Ahead>
void gForEachSectorProp(CFMode_World* world, uint32_t sectorFlags, Tell tell, Ahead ahead) {
  gWalkSectorProps(world, sectorFlags, tell, [&](const TFRingPick* pick, const uint32_t& ringStamp) {
    return gTellSectorProps(pick, ringStamp, tell, ahead);
  });
}

template <class Tell>
void gForEachSectorProp(CFMode_World* world, uint32_t sectorFlags, Tell tell) {
  // Nothing asked for ahead: the picks are an array, so the loads of the props ahead already overlap, and a
  // prefetch of each made the walk slower, the props in order or shuffled.
  gForEachSectorProp(world, sectorFlags, tell, [](const TFRingPick*) {});
}
