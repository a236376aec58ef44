#include "game/core/Util_CList.h"

Util_CListEntry::~Util_CListEntry() { RemoveEntry(); }

void Util_CListEntry::RemoveEntry() {
  if (!list || !next) return;
  prev->next = next;
  next->prev = prev;
  --list->count;
  next = nullptr;
  list = nullptr;
}

Util_CListEntry* Util_CListEntry::Destroy() {
  Util_CListEntry* before = list && next ? prev : nullptr;
  RemoveEntry();
  delete this;
  return before;
}

Util_CList::Util_CList() {
  head.next = &head;
  head.prev = &head;
}

Util_CList::~Util_CList() {
  while (head.next != &head) head.next->Destroy();
}

Util_CListEntry* Util_CList::AddEntry(Util_CListEntry* entry, int atTail) {
  entry->RemoveEntry();
  Util_CListEntry* after = atTail ? head.prev : &head;
  entry->prev = after;
  entry->next = after->next;
  after->next->prev = entry;
  after->next = entry;
  entry->list = this;
  ++count;
  return entry;
}
