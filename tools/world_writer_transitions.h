// The world-script records of the transition-sector classes: "Transition
// Sector" (the shared 7 values) and the story transitions' "L7", "L4", "L3"
// and "L8 Transition Sector" (those, then their own), every value at the
// class's default unless the record sets it. Node and resource names as CRCs.
#pragma once
#include <cstdint>

#include "tools/world_writer.h"

namespace tools {

enum class WorldTransitionKind { Plain, L7, L4, L3, L8 };

/// The values every transition sector shares, in file order.
struct WorldTransitionValues {
  int32_t loadSpeechGroup = 0;
  int32_t speechGroup = 10;
  uint32_t localStringTable = 0;
  int32_t localStringTableDeploy = 4;
  uint32_t speechStringTable = 0;
  int32_t speechStringTableDeploy = 4;
  uint32_t localisedNode = 0;  // hidden in English
};

/// The story transitions' own values; each kind writes its part, in its file order.
struct WorldStoryTransitionValues {
  uint32_t reservedCrc = 0;
  uint32_t line = 0;        // the conversation's one line
  uint32_t character = 0;   // a controller node: its first channel continues
  uint32_t prompt = 0;
  uint32_t panels[3] = {};  // L7: three reveals; L4: the first two pop in
  float panelTimes[3] = {};
  uint32_t panelExtras[3] = {};
  uint32_t bar = 0;  // L4
  int32_t barReversed = 0;
  float barTime = 0.0f;
  float panelPercents[2] = {};
  uint32_t counters[2] = {};  // L3
  int32_t counterStarts[2] = {};
  float countdownTime = 0.0f;
  uint32_t reservedNode = 0;
  uint32_t camera = 0;  // L8
};

struct WorldTransitionSectorRecord {
  WorldTransitionKind kind = WorldTransitionKind::Plain;
  int32_t mode = 1;  // 1 private, 2 fills the shared instance, else a reference
  WorldTransitionValues shared;
  WorldStoryTransitionValues story;  // not for Plain
};

/// The record as an entity-class record (for a sector block's class).
WorldClassRecord transitionSectorClassRecord(const WorldTransitionSectorRecord& record);

}  // namespace tools
