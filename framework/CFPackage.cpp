/*
 * Carries one package through its life: modes register prioritised requests, the strongest decides
 * which handler list the package sits in, and loading, fix-up and unloading follow as separate
 * steps. fLoad picks the memory and starts the read, leaving the state at loading; fFixup later
 * creates the resources and marks the package loaded. fBeginUnload only starts a countdown, during
 * which fLoad can still take the package back, and fFinishUnload deletes the resources and gives
 * the memory back. These steps share the handler's loading, awaitingFixup and unloadsPending
 * fields, so state and counters must change together.
 */
#include "framework/CFPackage.h"

#include <cstdio>
#include <cstring>

#include "framework/CFMode.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "kernel/bkgload.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/file.h"
#include "kernel/gcKernel.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "kernel/revHeap.h"
#include "sound/aram.h"

namespace {

// fSetPriority finds an empty slot by this mode value, and effectivePriority skips it by the
// priority value, so both are written together.
void freeRequest(TFPackageRequest& r) {
  r.mode = FPACKAGE_FREEMODE;
  r.priority = FPACKAGEPRIORITY_FREE;
}

// The highest live request wins: requests of 1 and 3 with one free slot give 3, and withdrawing
// the 3 drops the result to 1. With no live request the result is 0, which means unwanted.
int effectivePriority(const TFPackageRequest (&requests)[3]) {
  int best = 0;
  for (const TFPackageRequest& r : requests)
    if (r.priority > 0 && r.priority != FPACKAGEPRIORITY_FREE && r.priority > best) best = r.priority;
  return best;
}

CFPackageHandler& handler() { return *fePackageHandler; }

}  // namespace

void CFPackage::fConstruct(const char* newName) {
  unloadCountdown = 0;
  reservedGroup = groupAtLoad = 0;
  reservedBlock = nullptr;
  for (TFPackageRequest& r : requests) freeRequest(r);
  pool = nullptr;
  flags = 0;
  // A package in no list links to itself, so fUnlink can run on it at any time without a null
  // check.
  prev = next = this;
  state = FPACKAGESTATE_UNLOADED;
  priority = 0;
  index = nullptr;
  fileSize = 0;
  owningWorld = nullptr;
  loadImage = nullptr;
  name[0] = 0;
  nameCRC = 0;
  if (newName) {
    size_t n = 0;
    // Copies at most one character less than the buffer holds, lowering A to Z only. The CRC is
    // taken from this stored copy, so a shortened name is hashed in its shortened form.
    for (; newName[n] && n < sizeof name - 1; ++n)
      name[n] = (newName[n] >= 'A' && newName[n] <= 'Z') ? char(newName[n] + 32) : newName[n];
    name[n] = 0;
    nameCRC = bkStringLwrCRC(name, 0);
    flags = FPACKAGE_SLOTINUSE;
  }
}

// Handles just the list links and slot flags; resources, pool and reserved block are given back by
// fFinishUnload.
CFPackage::~CFPackage() {
  fUnlink();
  flags &= ~(FPACKAGE_SLOTINUSE | FPACKAGE_TEMPORARY);
}

void CFPackage::fUnlink() {
  prev->next = next;
  next->prev = prev;
  prev = next = this;
}

// Lists are circular around their head, so head->prev is the tail and the package goes in last.
// Unlinking first lets a package change lists, or move to the back of its own.
void CFPackage::fAppendTo(CFPackage* head) {
  fUnlink();
  prev = head->prev;
  next = head;
  // The old tail must be linked while head->prev still points at it; swapping this line with the
  // next would make the package point at itself.
  head->prev->next = this;
  head->prev = this;
}

// Each mode holds at most one of the three request slots. A mode that already has one changes it,
// or frees it with FPACKAGEPRIORITY_NONE; otherwise a non-zero wish takes the first free slot.
void CFPackage::fSetPriority(EFPackagePriority newPriority, CFMode* mode, int unloadNow) {
  CFPackageHandler& h = handler();
  for (TFPackageRequest& r : requests) {
    if (r.mode != mode) continue;
    if (newPriority == FPACKAGEPRIORITY_NONE) freeRequest(r);
    else r.priority = newPriority;
    priority = effectivePriority(requests);
    // A package that is wanted again stops being temporary, which keeps the sweep and the
    // automatic unload below from taking it. A failed one keeps its flag and goes to list 0
    // whatever its requests say.
    if (!(flags & FPACKAGE_FAILED) && priority != 0) flags &= ~FPACKAGE_TEMPORARY;
    h.fMoveToList(this, (flags & FPACKAGE_FAILED) ? 0 : priority);
    // Nobody wants the package any more. It goes at once when the caller asks or when it is
    // temporary; otherwise it stays in memory and a later request finds it still loaded.
    if (priority == 0 && (state == FPACKAGESTATE_LOADING || state == FPACKAGESTATE_LOADED) &&
        (unloadNow == 1 || (flags & FPACKAGE_TEMPORARY)))
      fBeginUnload(1);
    if ((flags & FPACKAGE_TEMPORARY) && priority == 0) h.flags |= FPACKAGEHANDLER_SWEEP;
    return;
  }
  if (newPriority != FPACKAGEPRIORITY_NONE) {
    for (TFPackageRequest& r : requests) {
      if (r.mode != FPACKAGE_FREEMODE) continue;
      r.mode = mode;
      r.priority = newPriority;
      if (mode && (mode->modeFlags & FMODEFLAG_WORLD)) owningWorld = mode;
      break;
    }
  }
  const int before = priority;
  priority = effectivePriority(requests);
  // The list is touched only when the strongest request changed: adding a 1 beside an existing 3
  // leaves the package where it is.
  if (priority != before) {
    if (!(flags & FPACKAGE_FAILED) && priority != 0) flags &= ~FPACKAGE_TEMPORARY;
    h.fMoveToList(this, (flags & FPACKAGE_FAILED) ? 0 : priority);
  }
  if (unloadNow == 1 && state == FPACKAGESTATE_LOADED && priority == 0) fBeginUnload(1);
  if ((flags & FPACKAGE_TEMPORARY) && priority == 0) h.flags |= FPACKAGEHANDLER_SWEEP;
}

// Returns 1 when a load was started or an unload was called off. A 0 with FPACKAGE_FAILED set is a
// lasting refusal; a 0 without it means the memory or the loader was not available and the call
// can be repeated.
int CFPackage::fLoad() {
  CFPackageHandler& h = handler();
  if (state == FPACKAGESTATE_UNLOADING) {
    // The unload has only been announced and the resources still exist, so it is enough to undo
    // what fBeginUnload did: take back the pending count, offer the package again and tell the
    // modes.
    if (--h.unloadsPending <= 0) {
      h.unloadsPending = 0;
      h.flags &= ~FPACKAGEHANDLER_UNLOADSPENDING;
    }
    state = FPACKAGESTATE_LOADED;
    if (feResourceHandler) feResourceHandler->fOfferPackage(this);
    h.fTellModes(FPACKAGEREASON_LOADED, this);
    return 1;
  }
  // A localised package lies in the language's folder, before the last path component.
  char path[256];
  // With code "fr", "data\menu.pak" becomes "data\fr\menu.pak", and a bare "menu.pak" becomes
  // "fr\menu.pak".
  if (flags & FPACKAGE_LOCALISED) {
    const char* code = bLanguageCode[bLanguage];
    if (const char* slash = std::strrchr(name, '\\'))
      std::snprintf(path, sizeof path, "%.*s\\%s%s", int(slash - name), name, code, slash);
    else
      std::snprintf(path, sizeof path, "%s\\%s", code, name);
  } else {
    std::snprintf(path, sizeof path, "%s", name);
  }
  fileSize = uint32_t(bkPackageFileLength(h.packagesIndex, path, 1));
  if (fileSize == 0) {
    // What the disc holds in its place, when it holds something it cannot give (a directory, a FIFO, a file
    // that opened but holds nothing); an optional package that is simply absent says nothing.
    const char* why = h.packagesIndex ? "not found" : bkFileOpenFailure();
    if (!why) why = "is empty";
    if (std::strcmp(why, "not found") != 0 || !(flags & FPACKAGE_OPTIONAL))
      bkPrintf("CFPackageHandler: ERROR - package \"%s\" %s\n", path, why);
    flags |= FPACKAGE_FAILED;
    return 0;
  }
  // The group is remembered as it was at load time, because fFixup and fReleaseBlock must look up
  // the group that really owns the block even if reservedGroup changes meanwhile.
  groupAtLoad = reservedGroup;
  if (groupAtLoad && !(bBkInitFlags & 0x4000)) flags |= FPACKAGE_USESRESERVED;
  else flags &= ~FPACKAGE_USESRESERVED;
  CFReservedBlocks* group = nullptr;
  if (flags & FPACKAGE_USESRESERVED) {
    // A group that is not set up, or has no free block, keeps the package waiting, unmarked.
    group = h.fGetReservedBlockGroup(groupAtLoad);
    if (!group || (group->flags & (FRESERVED_SETUPPENDING | FRESERVED_CLEARPENDING))) return 0;
    if (fileSize > uint32_t(group->blockSize)) {
      bkPrintf("CFPackageHandler: ERROR - package \"%s\" (%u bytes) is larger than a block of \"%s\" (%d bytes)\n",
               path, fileSize, group->name, group->blockSize);
      flags |= FPACKAGE_FAILED | FPACKAGE_TOOBIG;
      return 0;
    }
    const int slot = group->fFreeBlock();
    if (slot < 0) return 0;
    // The claim is made before the read starts; fReleaseBlock undoes it if the loader refuses.
    group->owners[slot] = this;
    reservedBlock = group->blocks[slot];
    if (group->flags & FRESERVED_AUDIOMEMORY) flags |= FPACKAGE_AUDIOMEMORY;
    else flags &= ~FPACKAGE_AUDIOMEMORY;
  } else if (bLastWorldSectorParsedPackageName[0] && std::strcmp(path, bLastWorldSectorParsedPackageName) == 0 &&
             fileSize > bRvlMem2WorldSizeThreshold) {
    // Reached only for the last parsed world sector package when it exceeds the threshold; a
    // smaller one takes the heap check below.
    if (!bRvlMem2World || fileSize > bRvlMem2WorldSize) {
      bkPrintf("CFPackageHandler: ERROR - world package \"%s\" (%u bytes) is larger than the world block (%u bytes)\n",
               path, fileSize, bRvlMem2World ? bRvlMem2WorldSize : 0u);
      flags |= FPACKAGE_FAILED | FPACKAGE_TOOBIG;
      return 0;
    }
    bkPrintf("CFPackage::fLoad(): Mem2 World load size valid\n");
  } else {
    int largest = 0;
    const int total = bkHeapFreeSpace(&largest);
    // The image needs one contiguous piece, and the reserve must remain on top. With a file of
    // 1,000,000 bytes and a reserve of 200,000, the largest piece must hold 1,000,000 and the
    // total 1,200,000. The 64-bit sum cannot wrap.
    if (uint32_t(largest) < fileSize || int64_t(total) < int64_t(fileSize) + h.heapReserve) {
      flags |= FPACKAGE_NOROOM;
      return 0;
    }
  }
  flags &= ~(FPACKAGE_UNLOADREQUESTED | FPACKAGE_LOADERROR);
  h.loading = this;
  h.flags |= FPACKAGEHANDLER_LOADING;
  uint8_t* image = nullptr;
  // A block in audio memory is not a destination for the image. The loader then gets no buffer,
  // and the block serves as the active audio heap in fFixup.
  const bool mainBlock = reservedBlock && !(flags & FPACKAGE_AUDIOMEMORY);
  if (mainBlock) {
    int size = int(fileSize);
    image = bkLoadPackageBkg(h.packagesIndex, path, "PAKLOADED", &size, static_cast<uint8_t*>(reservedBlock));
  } else {
    h.fPushThreshold(h.imageThreshold);
    bkHeapGroupPush("PACKAGES");
    image = bkLoadPackageBkg(h.packagesIndex, path, "PAKLOADED", nullptr, nullptr);
    bkHeapGroupPop();
    h.fPopThreshold();
  }
  if (!image) {
    // The loader refused the command (queue full, no memory or file gone): try again on a later update.
    bkPrintf("CFPackageHandler: ERROR - the loader refused package \"%s\"\n", path);
    h.loading = nullptr;
    h.flags &= ~FPACKAGEHANDLER_LOADING;
    fReleaseBlock();
    return 0;
  }
  if (reservedBlock) flags |= FPACKAGE_INRESERVED;
  bkPrintf("CFPackageHandler: loading \"%s\" (%u bytes, priority %d)\n", path, fileSize, int(priority));
  loadImage = image;
  state = FPACKAGESTATE_LOADING;
  return 1;
}

// Turns the loaded image into live resources. Threshold, heap group, audio heap and pool are set
// up before bLoadPackageResources so that its allocations land there, and are undone in reverse
// order at the end.
void CFPackage::fFixup(int releaseImage) {
  CFPackageHandler& h = handler();
  h.fPushThreshold(h.resourceThreshold);
  bkHeapGroupPush("RESOURCES");
  h.fTellModes(FPACKAGEREASON_FIXUPSTART, this);
  bkARAMSetActiveHeap((flags & FPACKAGE_AUDIOMEMORY) ? static_cast<_TBARAMHeap*>(reservedBlock) : nullptr);
  if (flags & FPACKAGE_OWNPOOL) {
    // The rest of a main-memory reserved block, behind the image; else a pool of its own from the heap.
    const CFReservedBlocks* group = reservedBlock && !(flags & FPACKAGE_AUDIOMEMORY)
                                        ? h.fGetReservedBlockGroup(groupAtLoad)
                                        : nullptr;
    // A block of 0x100000 bytes with an image of 0xC0000 leaves a pool of 0x40000 behind the
    // image. If the image fills the block exactly, no pool is made.
    if (group && uint32_t(group->blockSize) > fileSize)
      pool = bHeapCreatePool(uint32_t(group->blockSize) - fileSize, static_cast<uint8_t*>(reservedBlock) + fileSize);
    else if (!group)
      pool = bHeapCreatePool(0x40000, nullptr);
    if (pool) bkHeapActivatePool(pool);
  }
  const bool reducible = index && (index->flags & BPACKAGE_REDUCIBLE);
  if (reducible) {
    h.fPushThreshold(h.releaseThreshold);
    bkHeapGroupPush("SOUNDHEADERS");
  }
  if (index) bLoadPackageResources(index, 0xFFFFFFFFu, BRESGROUP_KEEP, 0);
  if (reducible) {
    bkHeapGroupPop();
    h.fPopThreshold();
  }
  // Only marks the image for release, and only if the index is reducible; the flag also keeps the
  // audio heap active past this method.
  if (releaseImage && !(flags & FPACKAGE_RELEASEIMAGE) && reducible) flags |= FPACKAGE_RELEASEIMAGE;
  // Set before the resource handler and the modes are called, so they already see a loaded
  // package.
  state = FPACKAGESTATE_LOADED;
  bkPrintf("CFPackageHandler: \"%s\" loaded\n", name);
  if (feResourceHandler) feResourceHandler->fOfferPackage(this);
  h.fTellModes(FPACKAGEREASON_LOADED, this);
  h.loading = nullptr;
  // Sound data goes to the main audio heap again, unless the image release still follows.
  if (!(flags & FPACKAGE_RELEASEIMAGE)) bkARAMSetActiveHeap(nullptr);
  // The pool only stops being the active one; it belongs to the package until fFinishUnload frees
  // it.
  if (pool) bkHeapDeactivatePool(pool, 1);
  bkHeapGroupPop();
  h.fPopThreshold();
}

// What happens depends on the state: loading is cancelled, loaded starts the countdown, and
// anything else is ignored, so a second call cannot raise unloadsPending twice.
void CFPackage::fBeginUnload(int requested) {
  CFPackageHandler& h = handler();
  if (state == FPACKAGESTATE_LOADING) {
    // The image has arrived but has no resources yet, so it can be dropped immediately, with no
    // countdown and no message to the modes.
    if (h.awaitingFixup == this) {
      h.awaitingFixup = nullptr;
      state = FPACKAGESTATE_UNLOADED;
      fReleaseBlock();
      flags &= ~FPACKAGE_RELEASEIMAGE;
      bkClosePackage(index);
      index = nullptr;
    } else {
      // The read is still under way, so this only asks the loader to cancel; state and block stay
      // as they are here.
      bkCancelLoadPackageBkg(loadImage);
    }
    return;
  }
  if (state != FPACKAGESTATE_LOADED) return;
  state = FPACKAGESTATE_UNLOADING;
  h.fTellModes(FPACKAGEREASON_UNLOADSTART, this);
  if (feResourceHandler) feResourceHandler->fWithdrawPackage(this);
  unloadCountdown = h.unloadDelay;
  ++h.unloadsPending;
  h.flags |= FPACKAGEHANDLER_UNLOADSPENDING;
  if (requested) flags |= FPACKAGE_UNLOADREQUESTED;
  else flags &= ~FPACKAGE_UNLOADREQUESTED;
}

void CFPackage::fFinishUnload() {
  CFPackageHandler& h = handler();
  if (state != FPACKAGESTATE_UNLOADING) return;
  bkARAMSetActiveHeap((flags & FPACKAGE_AUDIOMEMORY) ? static_cast<_TBARAMHeap*>(reservedBlock) : nullptr);
  // Modes hear of the deletion while the resources still exist, and hear FPACKAGEREASON_UNLOADED
  // once everything is gone.
  h.fTellModes(FPACKAGEREASON_DELETING, this);
  if (index) {
    // Resources selected by 0x2000 go first, then the full mask takes the remainder. Both calls
    // need index->id, so the package is closed only afterwards.
    bDeletePackageResources(index->id, 0x2000);
    bDeletePackageResources(index->id, 0xFFFFFFFFu);
  }
  bkARAMSetActiveHeap(nullptr);
  state = FPACKAGESTATE_UNLOADED;
  bkPrintf("CFPackageHandler: \"%s\" unloaded\n", name);
  if (--h.unloadsPending <= 0) {
    h.unloadsPending = 0;
    h.flags &= ~FPACKAGEHANDLER_UNLOADSPENDING;
  }
  fReleaseBlock();
  flags &= ~FPACKAGE_RELEASEIMAGE;
  if (h.awaitingFixup == this) h.awaitingFixup = nullptr;
  bkClosePackage(index);
  // Freed after the resources are deleted, since they may have been allocated from it in fFixup.
  if (pool) bkHeapFreePool(pool);
  pool = nullptr;
  index = nullptr;
  h.fTellModes(FPACKAGEREASON_UNLOADED, this);
}

// Does nothing harmful without a block, so the refusal path in fLoad can call it unconditionally.
// The global is tested directly because handler() would dereference a null pointer.
void CFPackage::fReleaseBlock() {
  if (reservedBlock && fePackageHandler)
    if (CFReservedBlocks* group = fePackageHandler->fGetReservedBlockGroup(groupAtLoad)) group->fRelease(this);
  reservedBlock = nullptr;
  flags &= ~FPACKAGE_INRESERVED;
}
