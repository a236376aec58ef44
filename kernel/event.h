// Named events: created by name (case-insensitive, found by the name's CRC),
// any number of callback clients, raised with a parameter string and data.
#pragma once
#include "platform/os/os_thread.h"

typedef void (*TBEventCallback)(char* name, char* string, void* data, void* context);

struct _TBEvent;

struct _TBEventClient {
  _TBEventClient* next;
  _TBEventClient* prev;
  int kind;  // 0: a callback client
  _TBEvent* event;
  TBEventCallback callback;
  void* context;
};

struct _TBEvent {
  char name[32];
  unsigned int crc;  // bkStringLwrCRC(name, 0)
  _TBEvent* next;
  _TBEvent* prev;
  _TBEventClient clients;  // sentinel of the circular client list
  int refCount;            // creations not yet matched by a deletion
};

/// Set while an event callback runs.
extern int bInsideEventCallback;

/// Empties the event list and initialises the event mutex (kernel start-up).
void bInitEvents();
/// Deletes every event and the event mutex (kernel shutdown).
void bShutdownEvents();

/// Creates the event, or raises the reference count of an event of that name; 1, or 0 when out of memory.
int bkCreateEvent(const char* name);
/// Appends a callback client; NULL when the event does not exist or when out of memory.
_TBEventClient* bkTrapEventCallback(const char* name, TBEventCallback callback, void* context);
/// Calls every client in attachment order; 0 when the event does not exist, else 1. lock: hold the event mutex.
int bkGenerateEvent(const char* name, const char* string, void* data, int lock);
/// Unlinks and frees one client.
void bkDeleteEventClient(_TBEventClient* client);
/// Frees every client of the event; the event stays.
void bkDeleteEventTraps(const char* name);
/// Drops one reference of the named event (NULL: of every event); 0 when no event has the name.
int bkDeleteEvent(const char* name);
/// Drops one reference; at the last one frees the clients and the event.
void DeleteEvent(_TBEvent* event);
/// The event of that name, or NULL.
_TBEvent* bkFindEvent(const char* name);
