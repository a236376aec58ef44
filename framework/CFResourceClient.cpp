/*
 * Ties named resources to the packages that bring them and reports when they come and go. Loading
 * runs from fLoadCheck through fLoadClient to Load, and a success ends in fLoaded; fUnloadNow
 * leads back through Unload. Clients that need each other are joined by two link records, one in
 * the requirer's requirements ring and one in the other's dependents ring, and the link holds a
 * reference on the requirement. A link is reported as available when both ends are loaded, and as
 * going when one of them unloads.
 */
#include "framework/CFResourceClient.h"

#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/resource.h"

uint32_t TFValidationHandle::lastHandle = 0;

const char* const fResourceClientNames[FRESCLIENT_NUMTYPES] = {
    "Texture",       "Actor",          "Sample",      "Font",          "Stringtable",  "Splash",
    "Set",           "Collisionmesh",  "Audiostream", "Lipsync",       "OrlixMesh",    "OrlixWorld",
    "SoundBank",     "SoundPatch",     "LightMatrix", "SimulationData", "Subtitle",    "Material",
    "Blender",       "Vertex Shader",  "Pixel Shader", "Data",         "AnimData",     "EntityClass",
    "SpriteBatches", "Skybox",         "DecalSystem", "Sector",        "Custom",
};

namespace {

constexpr unsigned short kNewTag = BHEAPTAG_NEW_FECORE;     // module "feCore" with the new flag
constexpr unsigned short kMallocTag = BHEAPTAG_MALLOC_FECORE;  // module "feCore" with the malloc flag

// The name is lower-cased for the CRC, so its case does not matter, and a null name gives 0.
unsigned int nameCrcOf(const char* name) { return name ? bkStringLwrCRC(name, 0) : 0; }

bool packageLoaded(const CFPackage* p) { return p && p->state == FPACKAGESTATE_LOADED; }

CFPackage* packageByCrc(unsigned int crc) {
  return fePackageHandler ? fePackageHandler->GetPackageHandleByCRC(crc) : nullptr;
}

// Inserts a record naming client after the one *ring designates and makes it the designated one.
void linkInto(TFResourceLink** ring, TFResourceLink* link, CFResourceClient* client) {
  link->client = client;
  if (!*ring) {
    link->prev = link->next = link;
  } else {
    // With A designated in a ring A, B, inserting C gives A, C, B, and C becomes the designated
    // record.
    TFResourceLink* at = *ring;
    link->prev = at;
    link->next = at->next;
    at->next->prev = link;
    at->next = link;
  }
  *ring = link;
}

// Unlinks and frees the record of the ring that names client; false when there is none.
bool unlinkFrom(TFResourceLink** ring, CFResourceClient* client) {
  TFResourceLink* start = *ring;
  if (!start) return false;
  TFResourceLink* l = start;
  do {
    if (l->client == client) {
      // The ring must not go on designating the removed record: it moves to the next one, or to
      // null when this was the last.
      if (*ring == l) *ring = (l->next == l) ? nullptr : l->next;
      l->prev->next = l->next;
      l->next->prev = l->prev;
      l->prev = l->next = nullptr;
      l->client = nullptr;
      return true;
    }
    l = l->next;
  } while (l != start);
  return false;
}

// Calls f on the client of every record of the ring; f may not change the ring.
template <typename F>
void forEachLinked(TFResourceLink* ring, F f) {
  if (!ring) return;
  TFResourceLink* l = ring;
  do {
    f(l->client);
    // Reads next after f returns; a record unlinked by f would have a null next and break the
    // walk.
    l = l->next;
  } while (l != ring);
}

}  // namespace

CFResourceClient::CFResourceClient()
    : spoofedPackageCRC(0),
      spoofedIndex(nullptr),
      packageCRC(0),
      dependents(nullptr),
      requirements(nullptr),
      requirementCount(0),
      loadedRequirementCount(0),
      refCount(1),
      flags(0),
      next(this),
      prev(this),
      ownerMode(nullptr),
      nameCRC(0),
      type(FRESCLIENT_NONE),
      callbacks(nullptr),
      ownerNode(nullptr) {
  validation.Renew();
}

CFResourceClient::~CFResourceClient() {
  const bool live = IsRegistered() && IsLoaded();
  // Takes the designated record until none is left, because each round removes records and
  // forEachLinked allows no change to the ring.
  while (dependents) {
    CFResourceClient* d = dependents->client;
    if (live && d->IsRegistered() && d->IsLoaded()) {
      d->fCallCallbacks(FRESCLIENTREASON_LINKGOING, this);
      d->RequirementNotification(this, FRESCLIENTREASON_UNLOADING);
    }
    fRemoveDependent(d);
    d->fRemoveRequirement(this);
    --refCount;  // the link's reference; this client is already going
  }
  while (requirements) {
    CFResourceClient* r = requirements->client;
    if (live && r->IsRegistered() && r->IsLoaded()) {
      fCallCallbacks(FRESCLIENTREASON_LINKGOING, r);
      RequirementNotification(r, FRESCLIENTREASON_UNLOADING);
    }
    fRemoveRequirement(r);
    // Detached before Release, which may delete r; its destructor would otherwise still find this
    // client among its dependents.
    r->fRemoveDependent(this);
    r->Release();
  }
  while (_TFResourceClientCallback* c = callbacks) {
    callbacks = c->next;
    // A record supplied by its user can outlive the client, and the null shows that it is
    // detached.
    c->client = nullptr;
    if (c->heapRecord) bkHeapFree(c);
  }
}

void CFResourceClient::fRemoveDependent(CFResourceClient* dependent) { unlinkFrom(&dependents, dependent); }

void CFResourceClient::fRemoveRequirement(CFResourceClient* requirement) {
  if (unlinkFrom(&requirements, requirement) && requirementCount > 0) --requirementCount;
}

int CFResourceClient::Load(_TBPackageIndex*) {
  validation.Renew();
  return 1;
}

// Undoes link by link what fLoaded reported. The LOADED flag is cleared last, so notified clients
// still see this one as loaded. The client's own UNLOADING callbacks are sent by fUnloadNow, not
// here.
void CFResourceClient::Unload() {
  validation.Renew();
  if (!IsLoaded()) return;
  forEachLinked(dependents, [this](CFResourceClient* d) {
    if (!d->IsLoaded()) return;
    d->fCallCallbacks(FRESCLIENTREASON_LINKGOING, this);
    d->RequirementNotification(this, FRESCLIENTREASON_UNLOADING);
  });
  forEachLinked(requirements, [this](CFResourceClient* r) {
    if (!r->IsLoaded()) return;
    fCallCallbacks(FRESCLIENTREASON_LINKGOING, r);
    RequirementNotification(r, FRESCLIENTREASON_UNLOADING);
  });
  if (feResourceHandler) feResourceHandler->fCountLoaded(type, -1);
  flags &= ~FRESCLIENT_LOADED;
}

// Answers 1 when waiting is pointless: the package is unknown, has failed, or is loaded and still
// did not yield the resource. A package still on its way gives 0.
int CFResourceClient::Missing() {
  if (IsLoaded()) return 0;
  const CFPackage* p = packageByCrc(packageCRC);
  // A package that failed to load (damaged on the disc, say) cannot bring the resource any more than an
  // absent one.
  if (!p || p->state == FPACKAGESTATE_LOADED || (p->flags & (FPACKAGE_FAILED | FPACKAGE_LOADERROR))) return 1;
  return 0;
}

CFResourceClient* CFResourceClient::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = new ("File", 0, kNewTag) CFResourceClient();
  // The name goes first: on a target already registered, SetPackageCRC may load at once and needs
  // the new name.
  target->SetClientCRC(nameCRC);
  // In a client that loaded from any package, packageCRC is by now that package's CRC, so the copy
  // is bound to it.
  target->SetPackageCRC(packageCRC);
  if (mode && feResourceHandler) target = feResourceHandler->RegisterClient(target, mode, 0);
  return target;
}

void CFResourceClient::RequirementNotification(CFResourceClient*, EFResourceClientReason reason) {
  if (reason == FRESCLIENTREASON_LOADED) ++loadedRequirementCount;
  else if (reason == FRESCLIENTREASON_UNLOADING && loadedRequirementCount > 0) --loadedRequirementCount;
}

void CFResourceClient::SetPackageName(const char* name) { SetPackageCRC(nameCrcOf(name)); }

void CFResourceClient::SetPackageCRC(unsigned int crc) {
  if (IsRegistered()) fUnloadNow();
  packageCRC = crc;
  if (crc == FRESCLIENT_ANYPACKAGECRC) flags |= FRESCLIENT_ANYPACKAGE;
  else flags &= ~FRESCLIENT_ANYPACKAGE;
  // The kept index belonged to the previous package. Looking the new one up also keeps its index when the
  // spoofed package is still to come.
  spoofedIndex = nullptr;
  if (IsRegistered()) fLoadCheck(packageCRC);
}

// The spoofed package acts as a gate: the resource still comes from the client's own package, but
// is loaded once the spoofed one is in too. A CRC of 0 removes the gate, and a registered client
// that is not loaded then tries its own package straight away.
void CFResourceClient::SetSpoofedPackageCRC(unsigned int crc) {
  if (crc == 0) {
    spoofedPackageCRC = 0;
    spoofedIndex = nullptr;
    flags &= ~(FRESCLIENT_HASSPOOF | FRESCLIENT_SPOOFLOADED);
    if (IsRegistered() && !IsLoaded()) fLoadCheck(packageCRC);
    return;
  }
  flags |= FRESCLIENT_HASSPOOF;
  if (!IsRegistered()) {
    spoofedPackageCRC = crc;
    flags &= ~FRESCLIENT_SPOOFLOADED;
    return;
  }
  const bool nowLoaded = packageLoaded(packageByCrc(crc));
  // The gate is open under the new CRC as well, so the loaded resource can stay without a reload.
  if (IsLoaded() && nowLoaded) {
    spoofedPackageCRC = crc;
    flags |= FRESCLIENT_SPOOFLOADED;
    return;
  }
  // Start over under the new pair: unload, then offer the own package (which keeps its index) and the new one.
  fUnloadNow();
  spoofedPackageCRC = crc;
  spoofedIndex = nullptr;
  flags &= ~FRESCLIENT_SPOOFLOADED;
  fLoadCheck(packageCRC);
}

void CFResourceClient::SetClientName(const char* name) { nameCRC = nameCrcOf(name); }

// Offers the client to packages that are already loaded. The result is 1 in every case, so
// IsLoaded has to be asked whether it worked. For the any-package CRC, the first package whose
// Load succeeds wins, in list order 1 to 4.
int CFResourceClient::fLoadCheck(unsigned int crc) {
  if (!fePackageHandler) return 1;
  if (crc == FRESCLIENT_ANYPACKAGECRC) {
    for (int list = 1; list <= 4; ++list) {
      CFPackage& head = fePackageHandler->lists[list];
      for (CFPackage* p = head.next; p != &head; p = p->next)
        if (packageLoaded(p) && fLoadClient(p)) return 1;
    }
    packageCRC = FRESCLIENT_ANYPACKAGECRC;
    return 1;
  }
  // The own package goes first because fLoadClient then keeps its index, which the spoofed
  // package's turn needs.
  CFPackage* own = packageByCrc(crc);
  if (packageLoaded(own)) fLoadClient(own);
  if (flags & FRESCLIENT_HASSPOOF) {
    CFPackage* spoof = packageByCrc(spoofedPackageCRC);
    if (packageLoaded(spoof) && spoof != own) fLoadClient(spoof);
  }
  return 1;
}

// Own package P and spoofed package S can arrive in either order. P first: its index is kept and 0
// returned, then S sets SPOOFLOADED and loads from the kept index. S first: the flag is set and 0
// returned for lack of an index, then P loads directly. When both CRCs are equal, the one package
// does both steps.
int CFResourceClient::fLoadClient(CFPackage* package) {
  if (IsLoaded() || !package) return 0;
  int ok = 0;
  if (flags & FRESCLIENT_ANYPACKAGE) {
    // Set before Load so that an override sees the actual package; a failure puts the wildcard
    // back for the next candidate.
    packageCRC = package->nameCRC;
    ok = Load(package->index);
    if (!ok) packageCRC = FRESCLIENT_ANYPACKAGECRC;
  } else {
    bool spoofStep = package->nameCRC == spoofedPackageCRC && (flags & FRESCLIENT_HASSPOOF);
    if (package->nameCRC == packageCRC) {
      if (flags & FRESCLIENT_HASSPOOF) {
        // Kept even when the spoofed package is in: it may go and come back while this one stays.
        spoofedIndex = package->index;
        if (flags & FRESCLIENT_SPOOFLOADED) ok = Load(package->index);
        else if (!spoofStep) return 0;
      } else {
        ok = Load(package->index);
      }
    }
    if (!ok && spoofStep) {
      flags |= FRESCLIENT_SPOOFLOADED;
      if (!spoofedIndex) return 0;
      ok = Load(spoofedIndex);
    }
  }
  if (!ok) return 0;
  fLoaded();
  return 1;
}

// Whichever end of a link loads second reports it. If A requires B and B loads first, B skips A as
// not loaded, and A later counts B in the requirements loop; in the other order B reaches A
// through the dependents loop. Either way A's loaded count rises by one.
void CFResourceClient::fLoaded() {
  flags |= FRESCLIENT_LOADED;
  if (feResourceHandler) feResourceHandler->fCountLoaded(type, 1);
  fCallCallbacks(FRESCLIENTREASON_LOADED, nullptr);
  forEachLinked(requirements, [this](CFResourceClient* r) {
    if (!r->IsLoaded()) return;
    RequirementNotification(r, FRESCLIENTREASON_LOADED);
    fCallCallbacks(FRESCLIENTREASON_LINKAVAILABLE, r);
  });
  forEachLinked(dependents, [this](CFResourceClient* d) {
    if (!d->IsLoaded()) return;
    d->RequirementNotification(this, FRESCLIENTREASON_LOADED);
    d->fCallCallbacks(FRESCLIENTREASON_LINKAVAILABLE, this);
  });
}

int CFResourceClient::Release() {
  const int count = --refCount;
  if (count > 0) return count;
  // Unregistered first, so that the handler does not keep a pointer to a deleted client.
  if (IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
  delete this;
  return 0;
}

_TFResourceClientCallback* CFResourceClient::AddCallback(_TFResourceClientCallback* node,
                                                         TFResourceClientCallbackFn function, void* user) {
  bool heapRecord = false;
  if (!node) {
    node = static_cast<_TFResourceClientCallback*>(bkHeapAlloc(sizeof *node, "File", 0, kMallocTag));
    if (!node) return nullptr;
    heapRecord = true;
  }
  node->heapRecord = heapRecord;
  node->client = this;
  node->function = function;
  node->user = user;
  // New records go to the front, so callbacks run newest first.
  node->next = callbacks;
  callbacks = node;
  // A callback added after the load would otherwise miss it.
  if (IsLoaded() && function) function(FRESCLIENTREASON_LOADED, this, nullptr, user);
  return node;
}

// The node must be one of this client's, as its callback runs before the list is searched. Pass
// free only for a record that AddCallback allocated.
void CFResourceClient::RemoveCallback(_TFResourceClientCallback* node, bool free) {
  if (!callbacks || !node) return;
  if (IsLoaded() && node->function) node->function(FRESCLIENTREASON_UNLOADING, this, nullptr, node->user);
  for (_TFResourceClientCallback** at = &callbacks; *at; at = &(*at)->next) {
    if (*at == node) {
      *at = node->next;
      break;
    }
  }
  if (free) bkHeapFree(node);
}

// A callback must not free the record after its own, whose address is already saved.
void CFResourceClient::fCallCallbacks(EFResourceClientReason reason, CFResourceClient* other) {
  for (_TFResourceClientCallback* c = callbacks; c;) {
    _TFResourceClientCallback* nextCallback = c->next;  // a callback may remove itself
    if (c->function) c->function(reason, this, other, c->user);
    c = nextCallback;
  }
}

void CFResourceClient::fUnloadNow() {
  if (!IsLoaded()) return;
  // Sent before Unload, while the resource can still be used; CFResource::Unload clears its
  // pointer.
  fCallCallbacks(FRESCLIENTREASON_UNLOADING, nullptr);
  Unload();
}

// Takes both records before linking either, so running out of them leaves nothing half joined. A
// repeated requirement is not detected: it gets a second link, count and reference.
int CFResourceClient::fAddRequirement(CFResourceClient* requirement) {
  if (!requirement || requirement == this || !feResourceHandler) return 0;
  TFResourceLink* mine = feResourceHandler->fAllocLink();
  if (!mine) return 0;
  mine->client = this;  // held while the second record is taken
  TFResourceLink* theirs = feResourceHandler->fAllocLink();
  if (!theirs) {
    feResourceHandler->fFreeLink(mine);
    return 0;
  }
  linkInto(&requirements, mine, requirement);
  linkInto(&requirement->dependents, theirs, this);
  ++requirementCount;
  requirement->AddRef();
  // A link made between two loaded clients is live at once, so the loaded count matches what unloading takes.
  if (IsLoaded() && requirement->IsLoaded()) {
    RequirementNotification(requirement, FRESCLIENTREASON_LOADED);
    fCallCallbacks(FRESCLIENTREASON_LINKAVAILABLE, requirement);
  }
  return 1;
}

CFResource::CFResource(unsigned int packageCrc, const char* name, EFResourceClientType t)
    : CFResource(packageCrc, nameCrcOf(name), t) {}

CFResource::CFResource(unsigned int packageCrc, unsigned int nameCrc, EFResourceClientType t) : resource(nullptr) {
  type = t;
  flags |= FRESCLIENT_KERNELRESOURCE;
  nameCRC = nameCrc;
  // A new client is not registered, so this records the CRC without starting a load.
  SetPackageCRC(packageCrc);
}

int CFResource::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  // Searches under the id of the given package index. The cast relies on type having the same
  // value in EBResourceType.
  resource = index ? bkFindResourceByCRC(EBResourceType(type), nameCRC, index->id, BRESGROUP_KEEP, 1) : nullptr;
  return resource ? 1 : 0;
}

void CFResource::Unload() {
  // Cleared before the base call, so LINKGOING callbacks no longer find the resource, unlike the
  // UNLOADING ones sent by fUnloadNow.
  resource = nullptr;
  CFResourceClient::Unload();
}

CFResourceClient* CFResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  // Created here because the base would make a plain CFResourceClient; the base then fills in name
  // and package. The 0u selects the CRC constructor, as a plain 0 would fit const char* equally
  // well.
  if (!target) target = new ("File", 0, kNewTag) CFResource(0, 0u, type);
  return CFResourceClient::ReplicateResourceClient(target, mode);
}

// Sets the packages while the client is unregistered, so the setters record CRCs and load nothing
// before RegisterClient. Callers go on with the returned pointer, which is RegisterClient's
// result. An unknown location returns the client unregistered.
CFResourceClient* fRegisterResourceClientEx(CFResourceClient* client, CFMode* mode, unsigned int crcA,
                                            unsigned int crcB, EFDeployLocation location, int share) {
  if (!client || client->IsRegistered()) return client;
  switch (location) {
    case FDEPLOY_FIRST: client->SetPackageCRC(crcA); break;
    case FDEPLOY_SECOND: client->SetPackageCRC(crcB); break;
    case FDEPLOY_SPOOFED:
      client->SetPackageCRC(crcA);
      client->SetSpoofedPackageCRC(crcB);
      break;
    case FDEPLOY_ANY: client->SetPackageCRC(FRESCLIENT_ANYPACKAGECRC); break;
    default: return client;
  }
  return feResourceHandler ? feResourceHandler->RegisterClient(client, mode, share) : client;
}
