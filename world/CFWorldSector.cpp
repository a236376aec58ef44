/*
 * Runs a sector's share of each frame and its life as a loading unit. Nodes hang in a sibling
 * tree, which the destructor empties, and in one ring per type; a polled pass looks at the type's
 * mask first, then walks that ring through the shared iteration cursor and checks the node's own
 * flags. The frame passes leave their number in lastPass. ValidatePollFlags must bring the masks
 * up to date after polling flags change and before a pass relies on them. Package requests go
 * through SetPackageNeeded, and a finished load or a coming unload is passed on to the nodes that
 * poll for it.
 */
#include "world/CFWorldSector.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeCondition.h"
#include "world/CFWorldNodeRoom.h"

const TFSimulationRayServices* fSimulationRayServices = nullptr;

// Keeps the pointer, not a copy: the table must outlive its use here or be replaced with null
// first.
void frSetSimulationRayServices(const TFSimulationRayServices* services) { fSimulationRayServices = services; }

// Comparator for qsort over an array of node pointers, so each argument is a pointer to a pointer.
// Higher priority sorts first; equal priorities compare as 0, and qsort promises no order among
// those.
int SortConditions(const void* a, const void* b) {
  const int32_t pa = (*static_cast<CFWorldNodeCondition* const*>(a))->priority;
  const int32_t pb = (*static_cast<CFWorldNodeCondition* const*>(b))->priority;
  return pa > pb ? -1 : pa < pb ? 1 : 0;
}

unsigned int fSectorLocation(const CFWorldSector* sector) { return sector ? sector->location : 0; }

CFWorldSector::CFWorldSector(const char* sectorName, CFEntityClass* sectorClass, CFMode_World* owner)
    : entityClass(sectorClass), world(owner) {
  const char* n = sectorName ? sectorName : "";
  if (std::strlen(n) >= sizeof name) bkPrintf("CFWorldSector: WARNING - sector name \"%.31s...\" cut to 31 characters\n", n);
  std::snprintf(name, sizeof name, "%s", n);
  // Taken from the name after the cut, so two names that share their first 31 characters get the
  // same CRC.
  sectorNameCrc = bkStringLwrCRC(name, 0);
  packageName[0] = 0;
  type = FRESCLIENT_SECTOR;
  flags |= FRESCLIENT_LATE;
}

CFWorldSector::~CFWorldSector() {
  // The package is given up only where sectors have packages of their own and the world does not
  // ask to keep its package setup.
  if (world && (world->worldFlags & FWORLD_SECTORPACKAGES) && !(world->worldFlags & FWORLD_KEEPPACKAGESETUP)) {
    sectorFlags &= ~FSECTOR_PACKAGENEEDED;
    if (package) {
      package->flags |= FPACKAGE_TEMPORARY;
      if (fePackageHandler) fePackageHandler->SetPackagePriority(package, FPACKAGEPRIORITY_NONE, world, 0);
    }
  }
  // Gives back the reference taken over in the constructor. The loop below ends only because
  // deleting a node list takes it out of topLevelRing.
  frReleaseEntityClass(entityClass);
  entityClass = nullptr;
  while (topLevelRing) topLevelRing->fDeleteNodeList();
}

// Walks one type ring while visit may delete or move the node it is given. The next node is
// therefore read back from iterationCursor after the call, never from the visited node, which may
// be gone.
template <class Visit>
void CFWorldSector::walkRing(int t, Visit visit) {
  CFWorldNode* head = typeRings[t];
  if (!head) return;
  CFWorldNode* node = head;
  for (;;) {
    // The cursor moves on first: the node may delete itself or leave the sector during the call, and
    // leaving moves the cursor past a node that goes.
    iterationCursor = node->nextOfType;
    CFWorldNode* headBefore = typeRings[t];
    visit(node);
    CFWorldNode* headNow = typeRings[t];
    CFWorldNode* next = iterationCursor;
    // An empty ring ends the walk, as when its single node deleted itself. So does a null cursor,
    // which a nested walk leaves behind.
    if (!headNow || !next) break;
    // When the head itself went, the walk goes on from the new head, which it has not visited yet.
    const bool headLeft = node == headBefore && headNow != headBefore;
    // With the ring A, B, C the walk stops at C, whose next is the head A. If A removes itself,
    // next and the new head are both B; headLeft keeps that from looking like a full round.
    if (!headLeft && next == headNow) break;
    node = next;
  }
  // The sector has one cursor for all its walks. Code that may walk a ring from inside a visit has
  // to save and restore it, as Load and Unload do, or the outer walk ends early.
  iterationCursor = nullptr;
}

// The slow path of PassesUpdateRestrictions, which also sends disabled nodes here. A node must
// pass every restriction it carries. The sector needs a world for the current-sector and
// current-room tests.
bool CFWorldSector::passesEachRestriction(const CFWorldNode* node) const {
  const uint32_t f = node->nodeFlags;
  if (!(f & FNODE_ENABLED)) return false;
  if ((f & FNODE_SKIPUNLESSCURRENTSECTOR) && world->currentSector != this) return false;
  if ((f & FNODE_SKIPUNLESSCURRENTROOM) && node->room != world->currentRoom) return false;
  if ((f & FNODE_SKIPUNLESSSECTORINVIEW) &&
      (sectorFlags & (FSECTOR_VISIBLE | FSECTOR_INVIEW)) != (FSECTOR_VISIBLE | FSECTOR_INVIEW))
    return false;
  // A node outside any room passes this test, whereas the current-room test above lets it through
  // only while the world has no current room.
  if ((f & FNODE_SKIPUNLESSROOMSEEN) && node->room && !(node->room->roomFlags & FROOM_SEENTHISFRAME)) return false;
  if ((f & FNODE_SKIPUNLESSVISIBLE) && !((node->pollingFlags & FPOLL_VISIBLE) && (f & FNODE_SHOWN))) return false;
  if ((f & FNODE_SKIPUNLESSPACKAGELOADED) && !IsLoaded()) return false;
  return true;
}

void CFWorldSector::ValidatePollFlags() {
  if (dirtyTypes == 0) return;
  pollingOr = 0;
  for (int t = 0; t < FNODE_NUMTYPES; ++t) {
    // Type 0 has the top bit: type 3, for example, is marked by 1 << 28.
    if (dirtyTypes & (1u << (31 - t))) {
      uint32_t mask = 0;
      if (CFWorldNode* head = typeRings[t]) {
        CFWorldNode* node = head;
        do {
          mask |= node->pollingFlags;
          node = node->nextOfType;
        } while (node != head);
      }
      pollingMasks[t] = mask;
    }
    // Clean types add their stored mask, so pollingOr covers all types though only dirty rings are
    // walked.
    pollingOr |= pollingMasks[t];
  }
  dirtyTypes = 0;
}

void CFWorldSector::UpdateNodes() {
  for (int t = 0; t < FNODE_NUMTYPES; ++t) {
    if (!typeRings[t] || !(pollingMasks[t] & FPOLL_UPDATE)) continue;
    walkRing(t, [&](CFWorldNode* node) {
      // The type's mask is the OR over its ring, so one polling node brings the whole ring here
      // and each node's own bit must still be tested.
      if ((node->pollingFlags & FPOLL_UPDATE) && PassesUpdateRestrictions(node)) node->Update();
    });
  }
  lastPass = 0;
}

void CFWorldSector::PostUpdateNodes() {
  // Stops at the advanced types because PostUpdate is reached by an unchecked cast to
  // CFWorldNodeAdvanced.
  for (int t = 0; t < FNODE_NUMADVANCEDTYPES; ++t) {
    if (!typeRings[t] || !(pollingMasks[t] & FPOLL_POSTUPDATE)) continue;
    walkRing(t, [&](CFWorldNode* node) {
      if ((node->pollingFlags & FPOLL_POSTUPDATE) && PassesUpdateRestrictions(node))
        static_cast<CFWorldNodeAdvanced*>(node)->PostUpdate();
    });
  }
  lastPass = 1;
}

// The order matters: simulations step first, then simulation objects learn whether they passed the
// restrictions, and only then are the frame's transforms committed.
void CFWorldSector::EndUpdate() {
  walkRing(FNODETYPE_SIMULATION, [&](CFWorldNode* node) {
    if (PassesUpdateRestrictions(node)) node->SimulationStep();
  });
  walkRing(FNODETYPE_SIMULATIONOBJECT,
           [&](CFWorldNode* node) { node->SectorUpdateEnded(PassesUpdateRestrictions(node) ? 1 : 0); });
  // The end-of-frame commit of each moving node.
  for (int t = 0; t < FNODE_NUMADVANCEDTYPES; ++t) {
    CFWorldNode* node = typeRings[t];
    while (node) {
      CFWorldNode* next = node->nextOfType;
      // Read before the commit, which may change the ring and its head.
      const bool last = next == typeRings[t];
      // Attached and static nodes are left out, as are disabled ones and those without a
      // transform. The other update restrictions are not asked here.
      if (node->currentTransform && !node->attachment && !(node->nodeFlags & FNODE_STATIC) &&
          (node->nodeFlags & FNODE_ENABLED))
        static_cast<CFWorldNodeAdvanced*>(node)->fDoEndUpdate();
      if (!typeRings[t]) break;
      // A node that left the sector meanwhile (through a portal with its parent) sends the walk back to the head.
      if (next->sector != this) {
        // The saved next node now belongs to another sector, and following it would walk that
        // sector's ring. Starting over means nodes already committed in this pass are visited
        // again.
        node = typeRings[t];
        continue;
      }
      if (last) break;
      node = next;
    }
  }
  lastPass = 2;
}

// Brings the entity class and then the nodes up to the given pass. The rings are walked again
// until a round makes no call, so nodes that join during fix-up are caught up too.
void CFWorldSector::PostLoadFixup(int pass) {
  if (entityClass) entityClass->PostLoadFixup(world, pass);
  for (;;) {
    int called = 0;
    for (int t = 0; t < FNODE_NUMTYPES; ++t) {
      walkRing(t, [&](CFWorldNode* node) {
        // Each node counts its own passes: one at fixupPass 0 met with pass 2 runs 0, 1 and 2 in
        // order, and a later call with pass 2 does nothing for it.
        while (node->fixupPass <= pass) {
          node->PostLoadFixup(world, node->fixupPass);
          ++node->fixupPass;
          ++called;
        }
      });
    }
    if (called == 0) break;
  }
}

void CFWorldSector::RegisterResourceClients() {
  SetClientName(name);
  const bool own = world && (world->worldFlags & FWORLD_SECTORPACKAGES);
  // Where the world gives sectors no packages, the client is registered under the global sector's
  // package; without a world or global sector its own name is used.
  const char* package = own || !world || !world->globalSector ? packageName : world->globalSector->packageName;
  SetPackageName(package);
  if (feResourceHandler) feResourceHandler->RegisterClient(this, world, 0);
  if (entityClass)
    entityClass->RegisterResourceClients(world, fSectorLocation(world ? world->globalSector : nullptr), location);
}

void CFWorldSector::UnregisterResourceClients() {
  if (IsRegistered() && feResourceHandler) feResourceHandler->UnregisterClient(this);
  if (entityClass) entityClass->UnregisterResourceClients();
}

// The resources are loaded first, so nodes hear SectorLoaded afterwards. The masks are refreshed
// because a stale one could hide a type that polls for loading.
int CFWorldSector::Load(_TBPackageIndex* index) {
  CFResourceClient::Load(index);
  ValidatePollFlags();
  // Loading may come about inside a node pass; putting the cursor back afterwards lets that pass
  // carry on.
  CFWorldNode* cursor = iterationCursor;
  for (int t = 0; t < FNODE_NUMTYPES; ++t) {
    if (!(pollingMasks[t] & FPOLL_SECTORLOADING)) continue;
    walkRing(t, [](CFWorldNode* node) {
      if (node->pollingFlags & FPOLL_SECTORLOADING) node->SectorLoaded();
    });
  }
  iterationCursor = cursor;
  return 1;
}

// The reverse order of Load: nodes hear SectorUnloaded before the base class unloads.
void CFWorldSector::Unload() {
  ValidatePollFlags();
  CFWorldNode* cursor = iterationCursor;
  for (int t = 0; t < FNODE_NUMTYPES; ++t) {
    if (!(pollingMasks[t] & FPOLL_SECTORLOADING)) continue;
    walkRing(t, [](CFWorldNode* node) {
      if (node->pollingFlags & FPOLL_SECTORLOADING) node->SectorUnloaded();
    });
  }
  iterationCursor = cursor;
  CFResourceClient::Unload();
}

void CFWorldSector::SetVisible(int visible) {
  // Only the lowest bit counts: 1 sets the flag, 2 clears it.
  sectorFlags = (sectorFlags & ~FSECTOR_VISIBLE) | ((visible & 1) ? FSECTOR_VISIBLE : 0u);
}

// Records the request in the sector flags and, where sectors have their own packages, passes it to
// the package handler. Without a handle, a release has nothing to hand on and is skipped.
void CFWorldSector::SetPackageNeeded(int needed) {
  sectorFlags = (sectorFlags & ~FSECTOR_PACKAGENEEDED) | (needed ? FSECTOR_PACKAGENEEDED : 0u);
  if (world && (world->worldFlags & FWORLD_SECTORPACKAGES) && fePackageHandler && (package || needed)) {
    // Remembers whether a handle was held before this call; the reserved block group is set only
    // on a request that starts without one.
    CFPackage* before = package;
    package = fePackageHandler->GetPackageHandle(packageName);
    if (package) {
      package->flags = (package->flags & ~FPACKAGE_LOCALISED) |
                       ((world->worldFlags & FWORLD_PACKAGEFLAG) ? FPACKAGE_LOCALISED : 0u);
      package->flags |= FPACKAGE_TEMPORARY;
    }
    package = fePackageHandler->SetPackagePriority(packageName, static_cast<EFPackagePriority>(needed ? 4 : 0),
                                                   world, 0);
    // Tested again because the handle was replaced by what SetPackagePriority returned.
    if (package) {
      if (sectorFlags & FSECTOR_PACKAGEFLAG100000) package->flags |= FPACKAGE_OWNPOOL;
      if (!before && needed && (sectorFlags & FSECTOR_RESERVEDGROUP)) {
        if (sectorFlags & FSECTOR_OWNRESERVEDGROUP) {
          package->SetReservedBlockGroup(reservedBlockGroup);
        } else if (sectorFlags & FSECTOR_GLOBAL) {
          if (world->globalGroupKind >= 2) package->SetReservedBlockGroup(bkStringCRC(world->globalGroupName, 0));
        } else if (world->sectorGroupKind >= 2) {
          package->SetReservedBlockGroup(bkStringCRC(world->sectorGroupName, 0));
        }
      }
    }
  }
  // Dropping the handle makes IsLoaded answer 0 in worlds with sector packages, and the next
  // request counts as a first one again.
  if (!needed && package && (package->flags & FPACKAGE_TEMPORARY)) package = nullptr;
}

void CFWorldSector::SetAlwaysLoaded(int on) {
  if (on && !(sectorFlags & FSECTOR_ALWAYSLOADED)) {
    sectorFlags |= FSECTOR_ALWAYSLOADED;
    SetPackageNeeded(1);
  } else if (!on && (sectorFlags & FSECTOR_ALWAYSLOADED)) {
    sectorFlags &= ~FSECTOR_ALWAYSLOADED;
    // Losing the always-loaded flag must not release a package still in use: the current room's
    // required sectors decide, or the current sector when there is no current room.
    const bool required = world->currentRoom ? world->currentRoom->RequiresSector(this) : world->currentSector == this;
    if (!required) SetPackageNeeded(0);
  }
}

// Copies settings only; nodes, world and package handle stay the copy's own. A shared entity class
// gains a reference, another is cloned, and if cloning yields null the copy has no class.
void CFWorldSector::fReplicateSectorData(CFWorldSector* copy) {
  std::memcpy(copy->packageName, packageName, sizeof packageName);
  copy->location = location;
  copy->sectorFlags = sectorFlags;
  std::memcpy(copy->ambientColour, ambientColour, sizeof ambientColour);
  std::memcpy(copy->fogColour, fogColour, sizeof fogColour);
  std::memcpy(copy->flipColour, flipColour, sizeof flipColour);
  copy->fogNear = fogNear;
  copy->fogFar = fogFar;
  copy->fogChangeTime = fogChangeTime;
  frReleaseEntityClass(copy->entityClass);
  copy->entityClass = nullptr;
  if (!entityClass) return;
  if (entityClass->flags & FENTCLASS_SHARED) {
    ++entityClass->referenceCount;
    copy->entityClass = entityClass;
  } else if (CFEntityClass* clone = entityClass->ReplicateEntityClass()) {
    clone->CopyEntityClass(entityClass);
    copy->entityClass = clone;
  }
}

CFWorldNode* CFWorldSector::FindNode(const char* nodeName) { return FindNodeByCrc(bkStringLwrCRC(nodeName, 0)); }

CFWorldNode* CFWorldSector::FindNodeByCrc(unsigned int crc) {
  CFWorldNode* node = world ? world->FindNodeByCrc(crc, nullptr, 1) : nullptr;
  // The world's lookup returns one node; if that node lies in another sector the answer is null.
  return node && node->sector == this ? node : nullptr;
}

void CFWorldSector::AttachSiblingNode(CFWorldNode* node, CFWorldNode* sibling) {
  // In a ring the node before the head is the last one, so with A, B the new node lands after B
  // and A stays the head.
  if (!sibling && topLevelRing) sibling = topLevelRing->previousSibling;
  if (!topLevelRing && !sibling) {
    topLevelRing = node;
    node->nextSibling = node->previousSibling = node;
    node->parent = nullptr;
  } else {
    node->previousSibling = sibling;
    node->nextSibling = sibling->nextSibling;
    // Must come before the next line, which overwrites the sibling->nextSibling it goes through.
    sibling->nextSibling->previousSibling = node;
    sibling->nextSibling = node;
    node->parent = sibling->parent;
  }
  node->fAttachToSector(this);
}

void CFWorldSector::fSetupNodeListWorldMatrices(CFWorldNode* list, float* matrix) {
  if (!list) return;
  CFWorldNode* node = list;
  do {
    if (node->firstChild) fSetupNodeListWorldMatrices(node->firstChild, matrix);
    node = node->nextSibling;
  } while (node != list);
}

int CFWorldSector::IsLoaded() const {
  if (!world || !(world->worldFlags & FWORLD_SECTORPACKAGES)) return 1;
  if (!package) return 0;
  // A package with a load error counts as loaded, so code waiting for 1 also goes on after a
  // failed load.
  return package->state == FPACKAGESTATE_LOADED || (package->flags & FPACKAGE_LOADERROR) ? 1 : 0;
}

// Takes ray as an offset from start, not an end point. For nearest-only tests each hit shortens
// the ray for the simulations after it, so a later hit can only be nearer.
int CFWorldSector::CheckRayCollisions(float* start, float* ray, TFSectorRayTestParams* parameters,
                                      TBSimRayTestCallback callback, void* context, CFWorldNode* ignore) {
  const TFSimulationRayServices* services = fSimulationRayServices;
  if (!typeRings[FNODETYPE_SIMULATION] || !services || !services->checkRayCollisions) return 0;
  float current[4] = {ray[0], ray[1], ray[2], ray[3]};
  CFWorldNode* ignored =
      ignore && ignore->type == FNODETYPE_SIMULATIONOBJECT && ignore->HasSimulationBody() ? ignore : nullptr;
  if (ignored && services->setIgnoreGroup) services->setIgnoreGroup(ignored, 0x8000);
  int result = 0;
  float fraction = 1.0f;  // of the first ray, still in use
  CFWorldNode* head = typeRings[FNODETYPE_SIMULATION];
  CFWorldNode* node = head;
  do {
    _TBSimulation* simulation = node->Simulation();
    const uint32_t groups = parameters->ignoredGroups;
    // Set for this call alone and put back after it, so the caller's parameters come out with the
    // groups they went in with.
    parameters->ignoredGroups |= 0x8000;
    const int hit = simulation && services->checkRayCollisions(simulation, start, current, parameters, callback, context);
    parameters->ignoredGroups = groups;
    if (hit) {
      result = 1;
      if ((parameters->flags & FSECTORRAY_NEARESTONLY) && parameters->result && services->impactTime &&
          services->contactPoint) {
        // The hit's own time along the current ray, as a fraction of the whole ray.
        float* time = services->impactTime(parameters->result);
        const float t = *time;
        *time = fraction * t;
        // With a ray 10 long, a hit at 0.5 stores 0.5 and leaves a ray of 5. A hit at 0.4 of that
        // stores 0.5 * 0.4 = 0.2 of the whole ray, 2 from the start.
        fraction *= t;
        const float* point = services->contactPoint(parameters->result);
        for (int i = 0; i < 3; ++i) current[i] = point[i] - start[i];
      }
    }
    node = node->nextOfType;
  } while (node != head);
  // Takes the ignored object out of group 0x8000 again, so later rays can hit it.
  if (ignored && services->setIgnoreGroup) services->setIgnoreGroup(ignored, 0);
  return result;
}

void CFWorldSector::fEvalConditions(int evaluationPass) {
  walkRing(FNODETYPE_CONDITION, [&](CFWorldNode* node) {
    auto* condition = static_cast<CFWorldNodeCondition*>(node);
    // The update restrictions are not asked here; only the polling bit and the pass number decide.
    if ((node->pollingFlags & FPOLL_CONDITION) && condition->evaluationPass == evaluationPass) condition->Eval();
  });
  lastPass = 7;
}

// Relinks the ring in place, so it must not run during a walk over the conditions. Fewer than two
// nodes need no sorting, and without memory the old order stays.
void CFWorldSector::PrioritiseConditionNodes() {
  const int count = typeCounts[FNODETYPE_CONDITION];
  CFWorldNode* head = typeRings[FNODETYPE_CONDITION];
  if (count < 2 || !head) return;
  // From the heap: any number of conditions sorts.
  auto** sorted = static_cast<CFWorldNodeCondition**>(bkMalloc(sizeof(CFWorldNodeCondition*) * size_t(count), 0x100D));
  if (!sorted) {
    bkPrintf("PrioritiseConditionNodes: WARNING - no memory to sort %d conditions\n", count);
    return;
  }
  int n = 0;
  CFWorldNode* node = head;
  do {
    sorted[n++] = static_cast<CFWorldNodeCondition*>(node);
    // The bound on n keeps the writes inside the array, which was sized by typeCounts and not by
    // the ring.
    node = node->nextOfType;
  } while (node != head && n < count);
  std::qsort(sorted, size_t(n), sizeof *sorted, SortConditions);
  for (int i = 0; i < n; ++i) {
    // The modulo closes the ring: with 3 nodes, node 2 is followed by (2 + 1) % 3 = 0, and node 0
    // is preceded by (0 + 3 - 1) % 3 = 2.
    sorted[i]->nextOfType = sorted[(i + 1) % n];
    sorted[i]->previousOfType = sorted[(i + n - 1) % n];
  }
  typeRings[FNODETYPE_CONDITION] = sorted[0];
  bkHeapFree(sorted);
}
