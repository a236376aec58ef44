/*
 * Ends the life of list entries, unlinking each before its memory goes.
 */
#include "game/core/Util_CList.h"

Util_CListEntry::~Util_CListEntry() { RemoveEntry(); }

Util_CListEntry* Util_CListEntry::Destroy() {
  // Read first, because RemoveEntry clears list and next.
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
