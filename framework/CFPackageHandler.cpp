/*
 * Decides which packages are in memory, working on records that sit in five lists, one per
 * priority. Mode requests set the priorities, and fUpdate walks lists 4 to 1 and starts one
 * background load when the heap has room, or evicts from lower lists when it has not. The
 * "PAKLOADED" callback hands a finished load back through awaitingFixup, and the next fUpdate
 * fixes it up. The mutex keeps the callback and fUpdate out of each other's way. fInitialise must
 * come first, and fShutdown before the destructor.
 */
#include "framework/CFPackageHandler.h"

#include "display/gcDisplay.h"
#include "framework/CFEnvVars.h"
#include "framework/CFMode.h"
#include "framework/CFModeStack.h"
#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/event.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/thread.h"
#include "kernel/timer.h"
#include "sound/aram.h"

CFPackageHandler* fePackageHandler = nullptr;

namespace {
constexpr unsigned short kPoolTag = BHEAPTAG_MALLOC_FECORE;  // module "feCore" with the malloc flag
}

CFPackageHandler::CFPackageHandler()
    : groupsAwaitingClear(0),
      groupsAwaitingSetup(0),
      pool(nullptr),
      poolSize(0),
      flags(0),
      unloadsPending(0),
      groups(nullptr),
      groupCount(0),
      loading(nullptr),
      heapReserve(0x40000),
      readRate(6000),
      unloadDelay(2),
      packagesIndex(nullptr),
      awaitingFixup(nullptr),
      thresholdStack{},
      thresholdDepth(0),
      imageThreshold(0x04000000),
      resourceThreshold(0x04000000),
      reservedThreshold(0x04000000),
      releaseThreshold(0) {}

// fShutdown leaves the pool and the group table allocated; they are released here.
CFPackageHandler::~CFPackageHandler() {
  if (pool) {
    // The records were built with placement new in raw heap memory, so their destructors are run
    // by hand before the block goes.
    for (int i = 0; i < poolSize; ++i) pool[i].~CFPackage();
    bkHeapFree(pool);
  }
  pool = nullptr;
  if (groups) bkHeapFree(groups);
  groups = nullptr;
  groupCount = 0;
}

void CFPackageHandler::fInitialise() {
  poolSize = feEnvGetInt("maxpackages", "maxp", 256);
  if (poolSize < 1) poolSize = 1;
  pool = static_cast<CFPackage*>(bkHeapCalloc(unsigned(poolSize * sizeof(CFPackage)), 0, "File", 0, kPoolTag));
  // Without memory the pool counts as empty: GetPackageHandle then finds no slot and returns null
  // instead of touching it.
  if (pool)
    for (int i = 0; i < poolSize; ++i) new (&pool[i]) CFPackage();
  else
    poolSize = 0;
  groupCount = feEnvGetInt("reservedgroups", "rg", 6);
  if (groupCount < 0) groupCount = 0;
  groups = groupCount ? static_cast<CFReservedBlocks*>(bkHeapCalloc(unsigned(groupCount * sizeof(CFReservedBlocks)), 0,
                                                                     "File", 0, kPoolTag))
                      : nullptr;
  // A count of 0 keeps every loop over the table from running when there is no table.
  if (!groups) groupCount = 0;
  bkCreateEvent("PAKLOADED");
  bkTrapEventCallback("PAKLOADED", fLoadCallback, this);
  bkCreateMutex(&mutex);
}

void CFPackageHandler::fTellModes(EFPackageReason reason, CFPackage* package) {
  if (!feModeStack) return;
  for (int i = 0; i < feModeStack->Count(); ++i)
    if (CFMode* mode = feModeStack->ModeAt(i)) mode->PackageCallback(reason, package);
}

void CFPackageHandler::fMoveToList(CFPackage* package, int list) {
  package->fAppendTo(&lists[list < 0 || list > 4 ? 0 : list]);
  // A package that is not loaded means there may be work to do, so FinishedLoading(1) must not
  // answer yes on the strength of an earlier update.
  if (package->state != FPACKAGESTATE_LOADED) flags &= ~FPACKAGEHANDLER_SETTLED;
  // Step 5 of fUpdate walks the lists only while this flag is set, so a move that did not set it
  // could leave a package waiting.
  flags |= FPACKAGEHANDLER_LISTSCHANGED;
}

void CFPackageHandler::fPushThreshold(uint32_t threshold) {
  // The depth goes on counting past the four saved values, so that pushes and pops stay paired; a
  // pop from deeper than that leaves the threshold alone.
  if (thresholdDepth < 4) thresholdStack[thresholdDepth] = bkHeapGetLargeBlockThreshold();
  ++thresholdDepth;
  bkHeapSetLargeBlockThreshold(threshold);
}

void CFPackageHandler::fPopThreshold() {
  if (thresholdDepth <= 0) return;
  if (--thresholdDepth < 4) bkHeapSetLargeBlockThreshold(thresholdStack[thresholdDepth]);
}

CFPackage* CFPackageHandler::GetPackageHandleByCRC(unsigned int crc) {
  for (CFPackage& head : lists)
    for (CFPackage* p = head.next; p != &head; p = p->next)
      if (p->nameCRC == crc) return p;
  return nullptr;
}

CFPackage* CFPackageHandler::GetPackageHandle(const char* name) {
  if (!name) return nullptr;
  // The probe is a scratch record that turns the name into lower case and a CRC exactly as a pool
  // record would, so that "Menu" and "menu" find the same package.
  CFPackage probe;
  probe.fConstruct(name);
  if (CFPackage* found = GetPackageHandleByCRC(probe.nameCRC)) return found;
  for (int i = 0; i < poolSize; ++i) {
    if (pool[i].flags & FPACKAGE_SLOTINUSE) continue;
    // fConstruct links the record to itself, so it has to leave any list first or its old
    // neighbours would still point at it.
    pool[i].fUnlink();
    pool[i].fConstruct(name);
    pool[i].fAppendTo(&lists[0]);
    return &pool[i];
  }
  return nullptr;
}

CFPackage* CFPackageHandler::SetPackagePriority(CFPackage* package, EFPackagePriority priority, CFMode* mode,
                                                int unloadNow) {
  // A null package is passed through, which lets the name form hand on the result of a full pool.
  if (!package) return nullptr;
  package->fSetPriority(priority, mode, unloadNow);
  if (package->state != FPACKAGESTATE_LOADED) flags &= ~FPACKAGEHANDLER_SETTLED;
  return package;
}

CFPackage* CFPackageHandler::SetPackagePriority(const char* name, EFPackagePriority priority, CFMode* mode,
                                                int unloadNow) {
  return SetPackagePriority(GetPackageHandle(name), priority, mode, unloadNow);
}

// Looks from the least wanted list upwards: below 3 searches lists 0, 1 and 2, each from its head.
// The unload is only begun here, and its memory comes back when a later fUpdate finishes it.
CFPackage* CFPackageHandler::fEvict(EFPackagePriority below, unsigned int group) {
  for (int list = 0; list < below && list < 5; ++list) {
    for (CFPackage* p = lists[list].next; p != &lists[list]; p = p->next) {
      // With a group, only packages loaded for that group will do, as others would not free one of
      // its blocks. Without one, packages using reserved blocks are passed over, since unloading
      // them gives the general heap no room.
      if (group ? p->groupAtLoad != group : (p->flags & FPACKAGE_USESRESERVED) != 0) continue;
      if (p->state == FPACKAGESTATE_LOADING || p->state == FPACKAGESTATE_LOADED) {
        p->fBeginUnload(0);
        return p;
      }
    }
  }
  return nullptr;
}

int CFPackageHandler::UnloadLowPriorityPackage(EFPackagePriority below, unsigned int group) {
  return fEvict(below, group) ? 1 : 0;
}

void CFPackageHandler::Flush(int includeResident, int localisedOnly) {
  for (int list = 0; list < 5; ++list) {
    // Moves append to the tails, so walk a snapshot of the list's length.
    int count = 0;
    for (CFPackage* p = lists[list].next; p != &lists[list]; p = p->next) ++count;
    CFPackage* p = lists[list].next;
    for (int i = 0; i < count && p != &lists[list]; ++i) {
      // Taken before the package is touched, because a move changes its next link.
      CFPackage* next = p->next;
      if (!localisedOnly || (p->flags & FPACKAGE_LOCALISED)) {
        // A failed package gets another chance: it goes back to the list of its priority, where
        // fUpdate considers it again. One that is still wanted also stops being temporary, so the
        // sweep leaves it alone.
        if (p->flags & FPACKAGE_FAILED) {
          p->flags &= ~FPACKAGE_FAILED;
          if (p->priority != 0) p->flags &= ~FPACKAGE_TEMPORARY;
          fMoveToList(p, p->priority);
        } else if ((p->state == FPACKAGESTATE_LOADING || p->state == FPACKAGESTATE_LOADED) &&
                   (localisedOnly || !(p->flags & FPACKAGE_INRESERVED)) &&
                   (includeResident || !(p->flags & FPACKAGE_RESIDENT))) {
          p->fBeginUnload(1);
        }
      }
      p = next;
    }
  }
  // The change flag makes the next update walk the lists again, so packages still wanted can be
  // loaded into the room gained.
  flags |= FPACKAGEHANDLER_SETTLED | FPACKAGEHANDLER_LISTSCHANGED;
}

// The flag from the last update bridges the gap between the loader finishing, which clears the
// loading flag, and the update that does the fix-up.
int CFPackageHandler::IsLoading() const { return (flags & (FPACKAGEHANDLER_LOADING | FPACKAGEHANDLER_WASLOADING)) ? 1 : 0; }

int CFPackageHandler::FinishedLoading(EFPackagePriority p) const {
  if (p == 1) return (flags & FPACKAGEHANDLER_SETTLED) ? 1 : 0;
  if (p > 4) return 1;
  // Priority 3 checks lists 4 and 3. A failed package counts as finished, otherwise a mode waiting
  // for it would wait forever.
  for (int list = 4; list >= p && list >= 0; --list)
    for (const CFPackage* q = lists[list].next; q != &lists[list]; q = q->next)
      if (q->state != FPACKAGESTATE_LOADED && !(q->flags & FPACKAGE_FAILED)) return 0;
  return 1;
}

int CFPackageHandler::IsPackageLoaded(const char* name, int testFlags) {
  CFPackage* p = GetPackageHandle(name);
  // The flags let a caller accept other outcomes as well; passing FPACKAGE_FAILED, for example,
  // also answers 1 for a package that has failed.
  return p && (p->state == FPACKAGESTATE_LOADED || (p->flags & uint32_t(testFlags))) ? 1 : 0;
}

int CFPackageHandler::IsPackageLoaded(unsigned int crc, int testFlags) {
  CFPackage* p = GetPackageHandleByCRC(crc);
  return p && (p->state == FPACKAGESTATE_LOADED || (p->flags & uint32_t(testFlags))) ? 1 : 0;
}

void CFPackageHandler::AddReservedBlockGroup(int count, int blockSize, const char* name, bool contiguous,
                                             bool audioMemory) {
  for (int i = 0; i < groupCount; ++i) {
    if (groups[i].flags & FRESERVED_INUSE) continue;
    groups[i].Allocate(count, blockSize, name, contiguous, audioMemory);
    return;
  }
  bkPrintf("CFPackageHandler::AddReservedBlockGroup: ERROR - no free group for \"%s\"\n", name ? name : "");
}

void CFPackageHandler::ClearReservedBlocks(unsigned int crc) {
  if (crc == 0) return;
  for (int i = 0; i < groupCount; ++i) {
    CFReservedBlocks& g = groups[i];
    if (!(g.flags & FRESERVED_INUSE) || (crc != 0xFFFFFFFFu && g.nameCRC != crc)) continue;
    // Each counter follows its flag, so a group is counted once however often it is asked to
    // clear. A clear also cancels a setup that has not happened yet.
    if (!(g.flags & FRESERVED_CLEARPENDING)) {
      ++groupsAwaitingClear;
      if (g.flags & FRESERVED_SETUPPENDING) {
        g.flags &= ~FRESERVED_SETUPPENDING;
        --groupsAwaitingSetup;
      }
      g.flags |= FRESERVED_CLEARPENDING;
    }
    // Tried at once; fUpdate tries again on each pass that reaches its group step while the flag
    // is still set.
    g.fClearReservedBlocksNow();
  }
}

CFReservedBlocks* CFPackageHandler::fGetReservedBlockGroup(unsigned int crc) {
  for (int i = 0; i < groupCount; ++i)
    if ((groups[i].flags & FRESERVED_INUSE) && groups[i].nameCRC == crc) return &groups[i];
  return nullptr;
}

void CFPackageHandler::fLoadCallback(char*, char*, void* data, void* context) {
  auto* h = static_cast<CFPackageHandler*>(context);
  const auto* status = static_cast<const _TBBkgLoadEventData*>(data);
  const bool lock = !(bBkInitFlags & 0x4000);
  if (lock) bkWaitMutex(&h->mutex);
  CFPackage* p = h->loading;
  if (p) {
    if (status->code != BKGLOAD_OK) {
      // A cancelled load leaves the package unloaded; any failure (a bad image, a read that failed or came
      // short, a file that could not be opened) parks it in list 0 with *load error* until it is asked for again.
      if (status->code != BKGLOAD_CANCELLED) {
        bkPrintf("CFPackageHandler: ERROR - package \"%s\" failed to load (code %d)\n", p->name, status->code);
        // fUpdate looks for loads in lists 4 to 1 only, so parking the package in list 0 stops it
        // from being tried again every frame. A cancelled one keeps its place and can be loaded
        // again.
        h->fMoveToList(p, 0);
        p->flags |= FPACKAGE_LOADERROR;
      }
      p->fReleaseBlock();
      p->index = nullptr;
      p->loadImage = nullptr;
      p->state = FPACKAGESTATE_UNLOADED;
    }
    if (status->code != BKGLOAD_OK) {
      h->flags &= ~FPACKAGEHANDLER_LOADING;
      h->fTellModes(FPACKAGEREASON_LOADFAILED, p);
      h->loading = nullptr;
    } else {
      // Success is only handed over. The package stays in the loading state, which is how fUpdate
      // knows that the fix-up is still to be done.
      p->index = status->package;
      h->flags &= ~FPACKAGEHANDLER_LOADING;
      h->awaitingFixup = p;
    }
  }
  if (lock) bkReleaseMutex(&h->mutex);
}

void CFPackageHandler::fUpdate() {
  bkWaitMutex(&mutex);
  // 1. Fix-up, and the image release a frame later.
  if (CFPackage* p = awaitingFixup) {
    if (p->state == FPACKAGESTATE_LOADING) {
      p->fFixup(1);
      // The package stays in awaitingFixup, so the next update finds it loaded and releases the
      // image. Unloads and new loads wait until then.
      if (p->flags & FPACKAGE_RELEASEIMAGE) {
        bkReleaseMutex(&mutex);
        return;
      }
      awaitingFixup = nullptr;
    } else if (p->state == FPACKAGESTATE_LOADED) {
      fPushThreshold(releaseThreshold);
      bkHeapGroupPush("SOUNDHEADERS");
      const int released = bkFreePackageMemory(&p->index);
      bkHeapGroupPop();
      fPopThreshold();
      // The release could not be done yet, so the same step is repeated on the next update.
      if (!released) {
        bkReleaseMutex(&mutex);
        return;
      }
      p->flags &= ~FPACKAGE_RELEASEIMAGE;
      awaitingFixup = nullptr;
      bkARAMSetActiveHeap(nullptr);
    } else {
      // The package began to unload or was unloaded before its turn came, so there is nothing left
      // to fix up.
      awaitingFixup = nullptr;
    }
  }
  // 2.
  if (flags & FPACKAGEHANDLER_LOADING) flags |= FPACKAGEHANDLER_WASLOADING;
  else flags &= ~FPACKAGEHANDLER_WASLOADING;
  // Set again only once an update gets far enough to know that nothing is in flight; the early
  // returns for pending unloads and groups leave it clear.
  flags &= ~FPACKAGEHANDLER_SETTLED;
  // 3. Unloads: a package finishes on the update after its countdown ran out.
  if (flags & FPACKAGEHANDLER_UNLOADSPENDING) {
    for (int list = 4; list >= 0; --list) {
      CFPackage* p = lists[list].next;
      while (p != &lists[list]) {
        CFPackage* next = p->next;
        // The test comes before the decrement: a countdown of 2 is seen as 2, 1 and 0, so the
        // package finishes on the third pass.
        if (p->state == FPACKAGESTATE_UNLOADING && p->unloadCountdown-- <= 0) p->fFinishUnload();
        p = next;
      }
    }
    // No load starts while an unload is under way, since the heap room it would be judged by is
    // still changing.
    if (flags & FPACKAGEHANDLER_UNLOADSPENDING) {
      bkReleaseMutex(&mutex);
      return;
    }
  }
  // 4. Reserved groups waiting to be cleared or set up hold every load back.
  if (groupsAwaitingClear > 0 || groupsAwaitingSetup > 0) {
    for (int i = 0; i < groupCount; ++i) {
      CFReservedBlocks& g = groups[i];
      // Setups wait until no group is left to clear, so that the memory of the old groups is back
      // before new ones are allocated.
      if (g.flags & FRESERVED_CLEARPENDING) g.fClearReservedBlocksNow();
      else if ((g.flags & FRESERVED_SETUPPENDING) && groupsAwaitingClear == 0) g.fSetupReservedBlocksNow();
    }
    if (groupsAwaitingClear > 0 || groupsAwaitingSetup > 0) {
      bkReleaseMutex(&mutex);
      return;
    }
  }
  // 5. At most one new load, the highest priority first.
  bool walked = false;
  if (!(flags & FPACKAGEHANDLER_LOADING) && (flags & FPACKAGEHANDLER_LISTSCHANGED)) {
    walked = true;
    // A package evicted in this walk is not revived by it: that would undo the room just asked for.
    CFPackage* evicted = nullptr;
    for (int list = 4; list >= 1; --list) {
      bool nextList = false;
      for (CFPackage* p = lists[list].next; p != &lists[list] && !nextList; p = p->next) {
        const bool candidate = p->state == FPACKAGESTATE_UNLOADED ||
                               (p->state == FPACKAGESTATE_UNLOADING && !(p->flags & FPACKAGE_UNLOADREQUESTED));
        if (!candidate || (p->flags & FPACKAGE_FAILED) || p == evicted) continue;
        int largest = 0;
        // The whole reserve (0x40000 bytes by default) must be free before a load is even tried.
        if (bkHeapFreeSpace(&largest) >= heapReserve) {
          if (p->fLoad() == 1) goto loadsDone;
        } else {
          p->flags |= FPACKAGE_NOROOM;
        }
        // The priority is kept in the record, so Flush can later put the package back into its
        // proper list.
        if (p->flags & FPACKAGE_FAILED) {
          fMoveToList(p, 0);
          bkReleaseMutex(&mutex);
          return;
        }
        if (flags & FPACKAGEHANDLER_UNLOADSPENDING) {
          bkReleaseMutex(&mutex);
          return;
        }
        // Only lists below the package's own are searched, so equals do not push each other out.
        // The room appears on a later update, so this package is not retried now and the walk goes
        // on one list down.
        if ((evicted = fEvict(EFPackagePriority(list), p->groupAtLoad)) != nullptr) {
          nextList = true;
          continue;
        }
        // A size of 0 counts against the package only when lack of room was not what stopped it;
        // otherwise the load may not have been tried at all.
        if (p->fileSize == 0 && !(p->flags & FPACKAGE_NOROOM)) {
          p->flags |= FPACKAGE_FAILED;
          // Nothing lower is left to evict for a top-priority package, so everything that is
          // neither resident nor in a reserved block is flushed, list 4 included. Going to the
          // tail first lets the others of its list have a turn.
          fMoveToList(p, 0);
        } else if (list == 4 && p->groupAtLoad == 0) {
          fMoveToList(p, 4);
          Flush(0, 0);
        } else {
          // Nothing can be done for now, so the walk is not repeated until the lists change.
          flags &= ~FPACKAGEHANDLER_LISTSCHANGED;
        }
        if (!(flags & FPACKAGEHANDLER_LOADING)) flags |= FPACKAGEHANDLER_SETTLED;
        p->flags &= ~FPACKAGE_NOROOM;
        bkReleaseMutex(&mutex);
        return;
      }
    }
  }
loadsDone:
  // 6. The reserve.
  if (walked && !(flags & FPACKAGEHANDLER_UNLOADSPENDING)) {
    int largest = 0;
    if (bkHeapFreeSpace(&largest) < heapReserve) UnloadLowPriorityPackage(EFPackagePriority(4), 0);
  }
  // 7. Sweep the temporary packages out of list 0.
  if (flags & FPACKAGEHANDLER_SWEEP) {
    bool left = false;
    CFPackage* p = lists[0].next;
    while (p != &lists[0]) {
      CFPackage* next = p->next;
      if (p->flags & FPACKAGE_TEMPORARY) {
        if (p->state == FPACKAGESTATE_UNLOADED) {
          p->fUnlink();
          // Clearing the slot flag lets GetPackageHandle reuse the record for another name, so a
          // pointer to a temporary package must not be kept past this point.
          p->flags &= ~(FPACKAGE_SLOTINUSE | FPACKAGE_TEMPORARY);
        } else {
          left = true;
        }
      }
      p = next;
    }
    // The sweep stays on while a temporary package is still loaded or unloading, and catches it on
    // a later update.
    if (!left) flags &= ~FPACKAGEHANDLER_SWEEP;
  }
  bkReleaseMutex(&mutex);
  if (!(flags & FPACKAGEHANDLER_LOADING)) flags |= FPACKAGEHANDLER_SETTLED;
}

void CFPackageHandler::fShutdown() {
  // The load callback clears this flag, so the wait ends whether the load succeeds or fails.
  while (flags & FPACKAGEHANDLER_LOADING) {
    bdFlip(0, 0, 0, 127, 1);
    bkSleep(10, 1);
  }
  for (CFPackage& head : lists) {
    CFPackage* p = head.next;
    while (p != &head) {
      CFPackage* next = p->next;
      if (p->state == FPACKAGESTATE_LOADING || p->state == FPACKAGESTATE_LOADED) {
        p->fSetPriority(FPACKAGEPRIORITY_NONE, nullptr, 0);
        p->fBeginUnload(0);
      }
      p = next;
    }
  }
  // Unloads finish only inside fUpdate, so it is driven by hand here until the last countdown has
  // run out.
  while (flags & FPACKAGEHANDLER_UNLOADSPENDING) {
    fUpdate();
    if (flags & FPACKAGEHANDLER_UNLOADSPENDING) {
      bdFlip(0, 0, 0, 127, 1);
      bkSleep(10, 1);
    }
  }
  if (packagesIndex) bkClosePackage(packagesIndex);
  packagesIndex = nullptr;
  // Left until the packages are gone, as they may be holding blocks of these groups.
  ClearReservedBlocks(0xFFFFFFFFu);
  bkDeleteEvent("PAKLOADED");
  bkDeleteMutex(&mutex);
}
