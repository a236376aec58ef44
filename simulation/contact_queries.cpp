// Whether a body touches another body or a simulation system: its recent-
// contact slots first, the pair table only when every slot is taken.
#include "simulation/simulation_contacts.h"

namespace {

// An empty slot sets *complete: the body's partners then all fit in its slots, so finding no match
// there is final and the pair table need not be read.
template <typename Match>
_TBSimulationContact* fromSlots(_TBSimulation* s, _TBBody* body, Match match, bool* complete) {
  *complete = false;
  for (const _TBBodyContactSlot& slot : body->contactSlots) {
    if (slot.other && match(slot.other)) return &s->contacts[slot.contact];
    if (!slot.other) *complete = true;
  }
  return nullptr;
}

}  // namespace

_TBSimulationContact* bSimIsBodyInContactWithBody(_TBSimulation* s, _TBBody* a, _TBBody* b) {
  bool complete;
  if (_TBSimulationContact* c = fromSlots(s, a, [&](_TBBody* o) { return o == b; }, &complete)) return c;
  if (complete) return nullptr;
  // b may have a free slot where a has none: a crowded floor is settled by its crate's slots.
  if (_TBSimulationContact* c = fromSlots(s, b, [&](_TBBody* o) { return o == a; }, &complete)) return c;
  if (complete || !s->pairTable) return nullptr;
  // The search below compares in one order only, dynamic body first and, of two dynamic ones, the
  // lower address, so pairs must be stored that way to be found.
  if (!(a->flags & BBODYFLAG_DYNAMIC) || ((b->flags & BBODYFLAG_DYNAMIC) && b < a)) {
    _TBBody* t = a;
    a = b;
    b = t;
  }
  for (int i = 0; i <= s->lastContact; ++i)
    if (s->pairTable[2 * i] == a && s->pairTable[2 * i + 1] == b) return &s->contacts[i];
  return nullptr;
}

_TBSimulationContact* bSimIsBodyInContactWithSystem(_TBSimulation* s, _TBBody* body, _TBSimulationSystem* system) {
  bool complete;
  if (_TBSimulationContact* c = fromSlots(s, body, [&](_TBBody* o) { return o->system == system; }, &complete))
    return c;
  if (complete || !s->pairTable) return nullptr;
  for (int i = 0; i <= s->lastContact; ++i) {
    _TBBody* a = s->pairTable[2 * i];
    _TBBody* b = s->pairTable[2 * i + 1];
    // Removal clears just the first entry of a pair, so b can be stale unless a is set.
    if (!a) continue;
    if ((a == body && b->system == system) || (b == body && a->system == system)) return &s->contacts[i];
  }
  return nullptr;
}
