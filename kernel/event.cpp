/*
 * Keeps named events in a circular list, each with its own circular list of callback clients, and
 * raises an event by calling its clients one after another on the calling thread. Events are found
 * by the CRC of their lower-cased name and are reference counted, so creating an existing one adds
 * a reference and deleting drops one. An event must exist before a callback can be attached to it.
 * Each raise registers itself in a per-thread chain, which the deleting code uses to keep the walk
 * off freed memory.
 */
#include "kernel/event.h"

#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/thread.h"

#include <cstring>

int bInsideEventCallback = 0;

namespace {
_TBEvent eventList;  // sentinel of the circular event list
bool eventListReady = false;
OSMutex eventMutex;

// A raise in progress on this thread. A callback may delete clients (its own
// among them) or the event itself; the walk is moved off what is freed.
struct EventWalk {
  _TBEvent* event;
  _TBEventClient* current;
  EventWalk* outer;
};
thread_local EventWalk* activeWalks = nullptr;

// Links the sentinel to itself, which is what an empty list looks like. Lookups made before
// bInitEvents then end at once instead of following a null pointer.
void ensureList() {
  if (eventListReady) return;
  eventList.next = eventList.prev = &eventList;
  eventListReady = true;
}

void lockEvents() { bkWaitMutex(&eventMutex); }
void unlockEvents() { bkReleaseMutex(&eventMutex); }

// A walk standing on this client steps back to its predecessor, so its next advance lands on the
// right one. With clients A, B, C and B deleting itself, the walk moves to A and then on to C; if
// A goes, it moves to the list head and then to B. This must happen before the client is unlinked
// and freed.
void freeClient(_TBEventClient* client) {
  for (EventWalk* walk = activeWalks; walk; walk = walk->outer)
    if (walk->current == client) walk->current = client->prev;
  client->prev->next = client->next;
  client->next->prev = client->prev;
  bkHeapFree(client);
}

void freeAllClients(_TBEvent* event) {
  while (event->clients.next != &event->clients) freeClient(event->clients.next);
}

// Only CRCs are compared, never the stored names, so "Door" and "DOOR" are the same event.
_TBEvent* findEvent(const char* name) {
  ensureList();
  const unsigned int crc = bkStringLwrCRC(name, 0);
  for (_TBEvent* e = eventList.next; e != &eventList; e = e->next)
    if (e->crc == crc) return e;
  return nullptr;
}
}  // namespace

void bInitEvents() {
  bInsideEventCallback = 0;
  eventList.next = eventList.prev = &eventList;
  eventListReady = true;
  bkCreateMutex(&eventMutex);
}

// "_DiskError" loses a reference of its own before the sweep over all events: with a count of 2 it
// drops to 1 here and is freed by the sweep. The mutex goes last because bkDeleteEvent takes it.
void bShutdownEvents() {
  bkDeleteEvent("_DiskError");
  bInsideEventCallback = 0;
  bkDeleteEvent(nullptr);
  bkDeleteMutex(&eventMutex);
}

_TBEvent* bkFindEvent(const char* name) { return name ? findEvent(name) : nullptr; }

int bkCreateEvent(const char* name) {
  if (!name) return 0;
  lockEvents();
  if (_TBEvent* existing = findEvent(name)) {
    ++existing->refCount;
    unlockEvents();
    return 1;
  }
  auto* event = static_cast<_TBEvent*>(bkHeapAllocEx(sizeof(_TBEvent), "File", 0, BHEAPTAG_MALLOC_USER, "Event", 0));
  if (!event) {
    unlockEvents();
    return 0;
  }
  std::memset(event, 0, sizeof *event);
  // A longer name is cut to the field; the event is still found by the CRC
  // of the name it was created with.
  std::strncpy(event->name, name, sizeof event->name - 1);
  event->crc = bkStringLwrCRC(name, 0);
  event->clients.next = event->clients.prev = &event->clients;
  // The list head is itself a client record inside the event, so linking and unlinking need no
  // special case for an empty list.
  event->clients.event = event;
  event->refCount = 1;
  event->prev = eventList.prev;
  event->next = &eventList;
  eventList.prev->next = event;
  eventList.prev = event;
  unlockEvents();
  return 1;
}

// New clients go to the tail, so callbacks run in the order they were attached. One attached
// during a raise of the same event is still reached by that raise, as the walk reads the links
// live. The client holds no reference on the event and is freed along with it.
_TBEventClient* bkTrapEventCallback(const char* name, TBEventCallback callback, void* context) {
  if (!name) return nullptr;
  _TBEvent* event = findEvent(name);
  if (!event) return nullptr;
  auto* client = static_cast<_TBEventClient*>(
      bkHeapAllocEx(sizeof(_TBEventClient), "File", 0, BHEAPTAG_MALLOC_USER, "Event Client (Callback)", 0));
  if (!client) return nullptr;
  client->kind = 0;
  client->event = event;
  client->callback = callback;
  client->context = context;
  client->next = &event->clients;
  client->prev = event->clients.prev;
  event->clients.prev->next = client;
  event->clients.prev = client;
  return client;
}

// Returns 1 when the event exists, even with no clients, and 0 for a null or unknown name. With
// lock 0 the mutex is not taken here.
int bkGenerateEvent(const char* name, const char* string, void* data, int lock) {
  if (!name) return 0;
  if (lock) lockEvents();
  _TBEvent* event = findEvent(name);
  if (!event) {
    if (lock) unlockEvents();
    return 0;
  }
  // Lives on this stack frame and links to any raise already running on the thread, so a nested
  // raise leaves the outer one visible to deletions. It has to be unlinked before returning.
  EventWalk walk{event, event->clients.next, activeWalks};
  activeWalks = &walk;
  while (walk.event && walk.current != &event->clients) {
    _TBEventClient* client = walk.current;
    bInsideEventCallback = 1;
    if (client->callback) client->callback(const_cast<char*>(name), const_cast<char*>(string), data, client->context);
    bInsideEventCallback = 0;
    if (!walk.event) break;  // the callback deleted the event
    // Advances from walk.current, not from client, which the callback may have freed.
    walk.current = walk.current->next;
  }
  activeWalks = walk.outer;
  if (lock) unlockEvents();
  return 1;
}

void bkDeleteEventClient(_TBEventClient* client) {
  if (!client) return;
  lockEvents();
  freeClient(client);
  unlockEvents();
}

void bkDeleteEventTraps(const char* name) {
  if (!name) return;
  lockEvents();
  if (_TBEvent* event = findEvent(name)) freeAllClients(event);
  unlockEvents();
}

// Frees the event only on its last reference: after three creates, two deletes merely count down
// and the third removes it. Clearing the event in active walks tells bkGenerateEvent to stop
// without touching the freed list head.
void DeleteEvent(_TBEvent* event) {
  if (event->refCount > 1) {
    --event->refCount;
    return;
  }
  freeAllClients(event);
  for (EventWalk* walk = activeWalks; walk; walk = walk->outer)
    if (walk->event == event) walk->event = nullptr;
  event->prev->next = event->next;
  event->next->prev = event->prev;
  bkHeapFree(event);
}

// Returns 1 when the name was found, even if only a reference was dropped. A null name applies the
// delete once to each event in the list.
int bkDeleteEvent(const char* name) {
  lockEvents();
  ensureList();
  int found = 0;
  if (!name) {
    for (_TBEvent* e = eventList.next; e != &eventList;) {
      // Fetched first, since DeleteEvent may free e.
      _TBEvent* next = e->next;
      DeleteEvent(e);
      e = next;
    }
    found = 1;
  } else if (_TBEvent* event = findEvent(name)) {
    DeleteEvent(event);
    found = 1;
  }
  unlockEvents();
  return found;
}
