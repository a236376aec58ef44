// The game's intrusive lists: a circular, doubly linked list with a sentinel.
// An entry sits in one list at a time; adding it elsewhere moves it. The list
// owns what it holds: its destructor deletes every entry still linked.
#pragma once
#include <cstdint>

class Util_CList;

class Util_CListEntry {
 public:
  Util_CListEntry() = default;
  Util_CListEntry(const Util_CListEntry&) = delete;
  Util_CListEntry& operator=(const Util_CListEntry&) = delete;
  virtual ~Util_CListEntry();
  /// Unlinks and deletes the entry; returns the entry before it (null when it was not linked), so that a
  /// walk goes on from the returned entry's next.
  virtual Util_CListEntry* Destroy();

  /// Takes the entry out of its list; nothing when it is not linked. prev is left as it was.
  void RemoveEntry();

  Util_CListEntry* next = nullptr;
  Util_CListEntry* prev = nullptr;
  Util_CList* list = nullptr;
};

class Util_CList {
 public:
  Util_CList();
  Util_CList(const Util_CList&) = delete;
  Util_CList& operator=(const Util_CList&) = delete;
  virtual ~Util_CList();
  /// Links the entry at the tail (atTail non-zero) or the front, first taking it out of any list. In the header:
  /// the pools move entries between their lists many times a frame.
  virtual Util_CListEntry* AddEntry(Util_CListEntry* entry, int atTail) {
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

  Util_CListEntry* First() { return head.next; }
  /// The sentinel: a walk ends when it comes back here.
  Util_CListEntry* End() { return &head; }

  Util_CListEntry head;
  int32_t count = 0;
};

inline void Util_CListEntry::RemoveEntry() {
  if (!list || !next) return;
  prev->next = next;
  next->prev = prev;
  --list->count;
  next = nullptr;
  list = nullptr;
}
