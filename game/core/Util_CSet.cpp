/*
 * Moves entries between a set's two lists and runs the per-frame passes over them. An entry
 * changes list through its set pointer, and without one it stays where it is.
 */
#include "game/core/Util_CSet.h"

namespace {

Util_CListEntry* moveTo(Util_CSetEntry* entry, Util_CList& from, Util_CList& to) {
  if (entry->list != &from) return entry;
  // Read before AddEntry, which overwrites prev with the new neighbour.
  Util_CListEntry* before = entry->prev;
  to.AddEntry(entry, 1);
  return before;
}

// The next entry is read before each call, so the call may move or destroy its entry.
template <typename Call>
void walk(Util_CList& list, Call call) {
  // The call may unlink its own entry, but the one after it must stay in this list.
  for (Util_CListEntry* e = list.First(); e != list.End();) {
    Util_CListEntry* following = e->next;
    call(static_cast<Util_CSetEntry*>(e));
    e = following;
  }
}

}  // namespace

Util_CListEntry* Util_CSetEntry::Activate() { return set ? moveTo(this, set->inactive, set->active) : this; }

Util_CListEntry* Util_CSetEntry::Deactivate() { return set ? moveTo(this, set->active, set->inactive) : this; }

Util_CSet::~Util_CSet() {
  while (inactive.First() != inactive.End()) inactive.First()->Destroy();
  while (active.First() != active.End()) active.First()->Destroy();
}

void Util_CSet::Update(float dt) {
  walk(active, [dt](Util_CSetEntry* e) { e->UpdateActive(dt); });
  // Runs second, so an entry deactivated during the active pass also gets UpdateInactive in this
  // same call.
  if (updateInactive) walk(inactive, [dt](Util_CSetEntry* e) { e->UpdateInactive(dt); });
}

void Util_CSet::Draw() {
  for (Util_CListEntry* e = active.First(); e != active.End(); e = e->next) static_cast<Util_CSetEntry*>(e)->Draw();
}
