/*
 * Turns a transition-sector record into an entity-class record. The kind picks a table row for the
 * name, signature and count; the seven shared values are then appended, followed by the values
 * storyValues adds for that kind.
 */
#include "tools/world_writer_transitions.h"

namespace tools {

namespace {
struct KindRow {
  const char* name;
  uint32_t signature;
  int32_t valueCount;
};
// Rows are indexed by the kind's number, so they must stay in the order of WorldTransitionKind.
// Each count is the 7 shared values plus what storyValues writes: L8 adds two common and three own
// values, giving 12.
constexpr KindRow kKinds[] = {{"Transition Sector", 0x4B2836C9u, 7},
                              {"L7 Transition Sector", 0x6FE8509Fu, 20},
                              {"L4 Transition Sector", 0x94DE811Cu, 18},
                              {"L3 Transition Sector", 0xA360C014u, 17},
                              {"L8 Transition Sector", 0x24616C25u, 12}};

// The write order differs from the struct's field order; adding or dropping a value means changing
// the kind's count in kKinds.
void storyValues(WorldScriptWriter& w, WorldTransitionKind kind, const WorldStoryTransitionValues& s) {
  if (kind == WorldTransitionKind::Plain) return;
  w.hex8(s.reservedCrc).hex8(s.line);
  switch (kind) {
    case WorldTransitionKind::L7:
      for (uint32_t n : s.panels) w.hex8(n);
      for (float t : s.panelTimes) w.real(t);
      w.hex8(s.character).hex8(s.prompt);
      for (uint32_t n : s.panelExtras) w.hex8(n);
      break;
    case WorldTransitionKind::L4:
      // Only two of the three panels are used, and panelTimes and panelExtras are not written for
      // this kind.
      w.hex8(s.panels[0]).hex8(s.panels[1]).hex8(s.character).hex8(s.prompt).hex8(s.bar);
      w.integer(s.barReversed).real(s.barTime).real(s.panelPercents[0]).real(s.panelPercents[1]);
      break;
    case WorldTransitionKind::L3:
      w.hex8(s.character).hex8(s.prompt).hex8(s.counters[0]).integer(s.counterStarts[0]);
      w.hex8(s.counters[1]).integer(s.counterStarts[1]).real(s.countdownTime).hex8(s.reservedNode);
      break;
    case WorldTransitionKind::L8:
      w.hex8(s.character).hex8(s.prompt).hex8(s.camera);
      break;
    case WorldTransitionKind::Plain:
      break;
  }
}
}  // namespace

WorldClassRecord transitionSectorClassRecord(const WorldTransitionSectorRecord& r) {
  const KindRow& row = kKinds[static_cast<int>(r.kind)];
  WorldClassRecord c;
  c.name = row.name;
  c.mode = r.mode;
  c.signature = row.signature;
  c.valueCount = row.valueCount;
  const WorldTransitionValues& t = r.shared;
  c.values.integer(t.loadSpeechGroup).integer(t.speechGroup);
  c.values.hex8(t.localStringTable).integer(t.localStringTableDeploy);
  c.values.hex8(t.speechStringTable).integer(t.speechStringTableDeploy).hex8(t.localisedNode);
  storyValues(c.values, r.kind, r.story);
  return c;
}

}  // namespace tools
