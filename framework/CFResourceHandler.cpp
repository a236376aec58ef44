/*
 * Keeps registered clients in one circular list and walks it for sharing, lookup and package
 * changes. RegisterClient appends a client at the tail and at once tries to load it from packages
 * already there, so a client may come before or after its package; fOfferPackage and
 * fWithdrawPackage carry later package changes to the ring. AddCallback and RemoveCallback work on
 * the same ring and pair a client reference with the callback. Link records come from a fixed
 * pool, scanned round from a cursor.
 */
#include "framework/CFResourceHandler.h"

#include <cstring>

#include "framework/CFEnvVars.h"
#include "framework/CFPackage.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

CFResourceHandler* feResourceHandler = nullptr;

namespace {
constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;     // module "feCore" with the new flag
constexpr unsigned short kMallocTag = BHEAPTAG_MALLOC_FECORE;  // module "feCore" with the malloc flag

// FRESCLIENT_NONE is 255 while the count tables have 29 entries, so an unchecked type would index
// past their end.
bool inTable(EFResourceClientType type) { return type >= 0 && type < FRESCLIENT_NUMTYPES; }

uint32_t kernelFlag(const CFResourceClient* c) { return c->flags & FRESCLIENT_KERNELRESOURCE; }

// The package CRC and spoofed CRC a deploy location asks for; false for locations that register nothing.
bool locationCrcs(EFDeployLocation location, unsigned int a, unsigned int b, unsigned int* package,
                  unsigned int* spoof) {
  // With a = 0x10 and b = 0x20, FDEPLOY_SPOOFED gives package 0x10 and spoof 0x20, while
  // FDEPLOY_SECOND gives package 0x20 and spoof 0.
  switch (location) {
    case FDEPLOY_FIRST: *package = a, *spoof = 0; return true;
    case FDEPLOY_SECOND: *package = b, *spoof = 0; return true;
    case FDEPLOY_SPOOFED: *package = a, *spoof = b; return true;
    case FDEPLOY_ANY: *package = FRESCLIENT_ANYPACKAGECRC, *spoof = 0; return true;
    default: return false;
  }
}
}  // namespace

CFResourceHandler::CFResourceHandler() : links(nullptr), linkCapacity(0), linkCursor(0) {
  std::memset(registeredCount, 0, sizeof registeredCount);
  std::memset(loadedCount, 0, sizeof loadedCount);
  std::memset(highestCount, 0, sizeof highestCount);
  int capacity = feEnvGetInt("resourcelinks", "rl", 1024);
  if (capacity < 0) capacity = 0;
  if (capacity > 0)
    links = static_cast<TFResourceLink*>(
        bkHeapCalloc(unsigned(capacity) * unsigned(sizeof(TFResourceLink)), 0, "File", 0, kMallocTag));
  // A failed allocation leaves the capacity at 0, so fAllocLink reports a full pool instead of
  // indexing a null array.
  linkCapacity = links ? capacity : 0;
}

CFResourceHandler::~CFResourceHandler() {
  if (links) bkHeapFree(links);
  links = nullptr;
  linkCapacity = 0;
}

void CFResourceHandler::fCountLoaded(EFResourceClientType type, int delta) {
  if (inTable(type)) loadedCount[type] += delta;
}

// Takes over the client passed in: on a match it is deleted and the existing one comes back with
// one more reference, so the old pointer must not be used again. The mode plays no part in the
// match, and a shared client keeps its own ownerMode.
CFResourceClient* CFResourceHandler::RegisterClient(CFResourceClient* client, CFMode* mode, int share) {
  if (!client || client->IsRegistered()) return client;
  if (share) {
    const bool wantsAny = client->packageCRC == FRESCLIENT_ANYPACKAGECRC;
    for (CFResourceClient* c = ring.next; c != &ring; c = c->next) {
      if (c->type != client->type || c->nameCRC != client->nameCRC || !(c->flags & FRESCLIENT_SHAREABLE) ||
          kernelFlag(c) != kernelFlag(client))
        continue;
      // A request for any package accepts an equal client of a particular one, but not the
      // reverse: 0xFFFFFFFF takes a client of 0x10, while 0x10 takes only 0x10. A spoofed CRC of 0
      // is just as lenient.
      if (c->packageCRC != client->packageCRC && !wantsAny) continue;
      if (c->spoofedPackageCRC != client->spoofedPackageCRC && client->spoofedPackageCRC != 0) continue;
      delete client;
      c->AddRef();
      return c;
    }
    client->flags |= FRESCLIENT_SHAREABLE;
  }
  if (inTable(client->type)) {
    const int t = client->type;
    if (++registeredCount[t] > highestCount[t]) highestCount[t] = registeredCount[t];
  }
  // fWithdrawPackage matches packageCRC against a concrete CRC before it tests this flag, so the
  // wish for any package has to be remembered apart from that field.
  if (client->packageCRC == FRESCLIENT_ANYPACKAGECRC) client->flags |= FRESCLIENT_ANYPACKAGE;
  client->prev = ring.prev;
  client->next = &ring;
  ring.prev->next = client;
  ring.prev = client;
  client->ownerMode = mode;
  client->flags |= FRESCLIENT_REGISTERED;
  client->fLoadCheck(client->packageCRC);
  return client;
}

void CFResourceHandler::UnregisterClient(CFResourceClient* client) {
  if (!client || !client->IsRegistered()) return;
  if (inTable(client->type)) --registeredCount[client->type];
  // Unloading comes first, so callbacks told about it still see a client that is registered and in
  // the ring.
  client->fUnloadNow();
  client->prev->next = client->next;
  client->next->prev = client->prev;
  client->next = client->prev = client;
  client->flags &= ~FRESCLIENT_REGISTERED;
}

// Adds no reference to the client it returns. Package and spoofed CRC must match exactly here; a
// spoofed CRC of 0 does not accept a client that has one.
CFResourceClient* CFResourceHandler::FindResourceClientEx(unsigned int nameCrc, EFResourceClientType type,
                                                          CFMode* mode, unsigned int crcA, unsigned int crcB,
                                                          EFDeployLocation location, int share,
                                                          unsigned int kernelResource) {
  unsigned int package = 0, spoof = 0;
  if (type == FRESCLIENT_NONE || !locationCrcs(location, crcA, crcB, &package, &spoof)) return nullptr;
  const uint32_t wantKernel = kernelResource ? uint32_t(FRESCLIENT_KERNELRESOURCE) : 0u;
  for (CFResourceClient* c = ring.next; c != &ring; c = c->next) {
    if (c->ownerMode == mode && kernelFlag(c) == wantKernel && c->packageCRC == package &&
        c->spoofedPackageCRC == spoof && c->nameCRC == nameCrc && ((c->flags & FRESCLIENT_SHAREABLE) || !share))
      return c;
  }
  return nullptr;
}

_TFResourceClientCallback* CFResourceHandler::AddCallback(_TFResourceClientCallback* node,
                                                          TFResourceClientCallbackFn function, void* user,
                                                          unsigned int packageCrc, unsigned int nameCrc,
                                                          EFResourceClientType type) {
  const uint32_t wantKernel = type != FRESCLIENT_CUSTOM ? uint32_t(FRESCLIENT_KERNELRESOURCE) : 0u;
  CFResourceClient* client = nullptr;
  for (CFResourceClient* c = ring.next; c != &ring; c = c->next) {
    if (!c->ownerMode && kernelFlag(c) == wantKernel && c->packageCRC == packageCrc && c->nameCRC == nameCrc &&
        (c->flags & FRESCLIENT_SHAREABLE)) {
      client = c;
      client->AddRef();
      break;
    }
  }
  if (!client) {
    if (type == FRESCLIENT_CUSTOM) {
      client = new ("File", 0, kNewTag) CFResourceClient();
      client->type = FRESCLIENT_CUSTOM;
      client->SetClientCRC(nameCrc);
      client->SetPackageCRC(packageCrc);
    } else {
      client = new ("File", 0, kNewTag) CFResource(packageCrc, nameCrc, type);
    }
    // Sharing marks the new client shareable, which the search above demands, so the next callback
    // for the same resource joins this client.
    client = RegisterClient(client, nullptr, 1);
  }
  return client->AddCallback(node, function, user);
}

void CFResourceHandler::RemoveCallback(_TFResourceClientCallback* node, bool free) {
  if (!node || !node->client) return;
  // Read before the removal, which may free the node; the release comes last because it may delete
  // the client.
  CFResourceClient* client = node->client;
  client->RemoveCallback(node, free);
  client->Release();
}

void CFResourceHandler::fOfferPackage(CFPackage* package) {
  if (!package) return;
  // Clients flagged late wait for the second pass, when all others have been offered the package.
  // A client added while the last one loads is not visited in that pass, but RegisterClient has
  // already run its own load check.
  for (int pass = 0; pass < 2; ++pass) {
    const uint32_t wantLate = pass ? uint32_t(FRESCLIENT_LATE) : 0u;
    for (CFResourceClient* c = ring.next; c != &ring;) {
      CFResourceClient* nextClient = c->next;  // loading may register further clients at the tail
      if ((c->flags & FRESCLIENT_LATE) == wantLate) c->fLoadClient(package);
      c = nextClient;
    }
  }
}

void CFResourceHandler::fWithdrawPackage(CFPackage* package) {
  if (!package) return;
  const uint32_t crc = package->nameCRC;
  for (CFResourceClient* c = ring.next; c != &ring;) {
    CFResourceClient* nextClient = c->next;
    if (c->packageCRC == crc) {
      c->spoofedIndex = nullptr;
      c->fUnloadNow();
      if (c->flags & FRESCLIENT_ANYPACKAGE) c->fLoadCheck(FRESCLIENT_ANYPACKAGECRC);
    } else if ((c->flags & FRESCLIENT_HASSPOOF) && c->spoofedPackageCRC == crc) {
      // The client's own package is still loaded here, so spoofedIndex stays; only the condition
      // that both packages are present has ended.
      c->flags &= ~FRESCLIENT_SPOOFLOADED;
      c->fUnloadNow();
    }
    c = nextClient;
  }
}

// The record still counts as free on return, until the caller sets its client. With 4 records, the
// cursor at 3 and record 3 in use, the scan wraps to record 0, returns it if free and leaves the
// cursor at 1.
TFResourceLink* CFResourceHandler::fAllocLink() {
  for (int i = 0; i < linkCapacity; ++i) {
    const int slot = (linkCursor + i) % linkCapacity;
    if (links[slot].client) continue;
    linkCursor = (slot + 1) % linkCapacity;
    return &links[slot];
  }
  bkPrintf("CFResourceHandler: ERROR - Out of resource links\n");
  return nullptr;
}
