// The package handler: keeps every package the modes ask for in one of five
// priority lists, loads one at a time in the background (the highest
// priority first, only while the heap keeps its reserve), evicts lower
// priorities to make room, fixes loaded packages up and unloads them after a
// delay, telling every mode through CFMode::PackageCallback.
#pragma once
#include <cstdint>

#include "framework/CFPackage.h"
#include "framework/CFReservedBlocks.h"
#include "platform/os/os_thread.h"

// Handler flags.
enum : uint32_t {
  FPACKAGEHANDLER_LOADING = 0x80000000,
  FPACKAGEHANDLER_WASLOADING = 0x40000000,
  FPACKAGEHANDLER_SETTLED = 0x20000000,
  FPACKAGEHANDLER_LISTSCHANGED = 0x10000000,
  FPACKAGEHANDLER_UNLOADSPENDING = 0x08000000,
  FPACKAGEHANDLER_SWEEP = 0x04000000,
};

class CFPackageHandler {
 public:
  CFPackageHandler();
  ~CFPackageHandler();
  /// Reads "maxpackages" ("maxp", default 256) and "reservedgroups" ("rg", default 6), allocates the pool and
  /// the group table, creates and traps "PAKLOADED", the mutex.
  void fInitialise();
  /// The per-frame step: fix-up, unloads, at most one new load, the reserve, the sweep.
  void fUpdate();
  /// Unloads everything (waiting for a load in flight) and releases the event, the mutex and the groups.
  void fShutdown();

  /// The package of that name (lower-cased), entered at the tail of list 0 when new; null when the pool is full.
  CFPackage* GetPackageHandle(const char* name);
  /// The package with that lower-case name CRC, or null.
  CFPackage* GetPackageHandleByCRC(unsigned int crc);
  /// fSetPriority on the package (when not null); the package.
  CFPackage* SetPackagePriority(CFPackage* package, EFPackagePriority priority, CFMode* mode, int unloadNow);
  /// GetPackageHandle then as above; null when the pool is full.
  CFPackage* SetPackagePriority(const char* name, EFPackagePriority priority, CFMode* mode, int unloadNow);
  /// Begins the unload of one loading or loaded package of lists 0 to below - 1 (of that group at load); 1 if found.
  int UnloadLowPriorityPackage(EFPackagePriority below, unsigned int group);
  /// As UnloadLowPriorityPackage; the package whose unload began, or null.
  CFPackage* fEvict(EFPackagePriority below, unsigned int group);
  /// Unloads packages wholesale and puts failed ones back into their lists.
  void Flush(int includeResident, int localisedOnly);
  /// 1 while a load is in flight or was at the last update.
  int IsLoading() const;
  /// 1: settled; above 4: 1; else 1 when every package of lists 4 down to p is loaded or failed.
  int FinishedLoading(EFPackagePriority p) const;
  /// 1 when the package exists and is loaded, or its flags share a bit with flags (the name form enters it).
  int IsPackageLoaded(const char* name, int flags);
  int IsPackageLoaded(unsigned int crc, int flags);
  /// Takes the first free group slot for count blocks of blockSize bytes (nothing when the table is full).
  void AddReservedBlockGroup(int count, int blockSize, const char* name, bool contiguous, bool audioMemory);
  /// Clears the group in use with that name CRC (0xFFFFFFFF: every group; 0: nothing).
  void ClearReservedBlocks(unsigned int crc);
  /// The group in use with that name CRC, or null.
  CFReservedBlocks* fGetReservedBlockGroup(unsigned int crc);
  /// The "PAKLOADED" callback: data points at the loader's status.
  static void fLoadCallback(char* event, char* file, void* data, void* context);

  /// Sends reason to every mode on the stack.
  void fTellModes(EFPackageReason reason, CFPackage* package);
  /// Moves the package to the tail of the list of its priority (list 0 when failed), noting the change.
  void fMoveToList(CFPackage* package, int list);
  void fPushThreshold(uint32_t threshold);
  void fPopThreshold();

  int32_t groupsAwaitingClear;
  int32_t groupsAwaitingSetup;
  CFPackage lists[5];
  CFPackage* pool;
  int32_t poolSize;
  uint32_t flags;
  int32_t unloadsPending;
  OSMutex mutex;
  CFReservedBlocks* groups;  // "reservedgroups" records
  int32_t groupCount;
  CFPackage* loading;
  int32_t heapReserve;
  int32_t readRate;  // the disc's assumed read rate for load-time estimates
  int32_t unloadDelay;
  _TBPackageIndex* packagesIndex;
  CFPackage* awaitingFixup;
  uint32_t thresholdStack[4];
  int32_t thresholdDepth;
  uint32_t imageThreshold;
  uint32_t resourceThreshold;
  uint32_t reservedThreshold;
  uint32_t releaseThreshold;
};

/// The single package handler, created and deleted by the main driver.
extern CFPackageHandler* fePackageHandler;
