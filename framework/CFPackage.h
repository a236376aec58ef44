// A package as the framework sees it: one ".rev" file that modes ask for by
// name at a priority from 0 to 4; the package handler loads, fixes up and
// unloads it. Records live in the handler's pool.
#pragma once
#include <cstdint>

struct _TBPackageIndex;
struct _TBHeapPool;
class CFMode;
class CFPackageHandler;

enum EFPackagePriority : int { FPACKAGEPRIORITY_NONE = 0, FPACKAGEPRIORITY_FREE = 6 };

enum EFPackageReason : int {
  FPACKAGEREASON_FIXUPSTART = 0,  // the fix-up of a freshly loaded package begins
  FPACKAGEREASON_LOADED = 1,      // resources registered (also when an unloading package is revived)
  FPACKAGEREASON_LOADFAILED = 2,  // a background load ended without success
  FPACKAGEREASON_UNLOADSTART = 3, // a loaded package begins to unload
  FPACKAGEREASON_DELETING = 4,    // its resources are about to be deleted
  FPACKAGEREASON_UNLOADED = 5,    // unloaded and closed
};

enum EFPackageState : int32_t {
  FPACKAGESTATE_UNLOADED = 0,
  FPACKAGESTATE_LOADING = 1,
  FPACKAGESTATE_LOADED = 2,
  FPACKAGESTATE_UNLOADING = 3,
};

// Package flags.
enum : uint32_t {
  FPACKAGE_RELEASEIMAGE = 0x80000000,
  FPACKAGE_RESIDENT = 0x40000000,
  FPACKAGE_USESRESERVED = 0x20000000,
  FPACKAGE_INRESERVED = 0x10000000,
  FPACKAGE_FAILED = 0x08000000,
  FPACKAGE_LOADERROR = 0x04000000,
  FPACKAGE_LOCALISED = 0x02000000,
  FPACKAGE_UNLOADREQUESTED = 0x01000000,
  FPACKAGE_TEMPORARY = 0x00800000,
  FPACKAGE_NOROOM = 0x00400000,
  FPACKAGE_SLOTINUSE = 0x00200000,
  FPACKAGE_OWNPOOL = 0x00100000,
  FPACKAGE_TOOBIG = 0x00080000,
  FPACKAGE_AUDIOMEMORY = 0x00040000,
  FPACKAGE_OPTIONAL = 0x00020000,  // no file is no error: the package fails without a log line
};

struct TFPackageRequest {
  CFMode* mode;      // FPACKAGE_FREEMODE when the request is free
  int32_t priority;  // FPACKAGEPRIORITY_FREE when free
};

class CFPackage {
 public:
  CFPackage() { fConstruct(nullptr); }
  ~CFPackage();
  /// Clears the record, links it to itself, frees the requests; with a name stores it in lower case, its CRC
  /// and *slot in use*.
  void fConstruct(const char* name);
  /// Starts a background load (or revives an unloading package); 1 when a load was started or an unload cancelled.
  int fLoad();
  /// Registers the loaded package's resources and marks it loaded; releaseImage: release a reducible image later.
  void fFixup(int releaseImage);
  /// Begins the unload; requested: asked for (priority dropped, flush) rather than an eviction.
  void fBeginUnload(int requested);
  /// Deletes the resources and closes the package (unloading state only).
  void fFinishUnload();
  /// Sets the request of mode (a null mode is a requester too); unloadNow 1 unloads at once at priority 0.
  void fSetPriority(EFPackagePriority priority, CFMode* mode, int unloadNow);
  /// The reserved block group the package must load into (CRC), 0 for none; takes effect at the next load.
  void SetReservedBlockGroup(unsigned int crc) { reservedGroup = crc; }

  /// Gives the reserved block back to its group and clears *in reserved block*.
  void fReleaseBlock();

  /// Unlinks the record from its list.
  void fUnlink();
  /// Appends the record at the tail of the list whose sentinel is head.
  void fAppendTo(CFPackage* head);

  int32_t unloadCountdown;
  uint32_t reservedGroup;
  uint32_t groupAtLoad;
  void* reservedBlock;
  TFPackageRequest requests[3];
  _TBHeapPool* pool;
  uint32_t flags;
  CFPackage* prev;
  CFPackage* next;
  int32_t state;
  char name[64];
  uint32_t nameCRC;
  int32_t priority;
  _TBPackageIndex* index;
  uint32_t fileSize;
  CFMode* owningWorld;  // the last requesting world mode
  uint8_t* loadImage;   // the image being loaded into (for a cancel)
};

/// The mode value of a free request.
inline CFMode* const FPACKAGE_FREEMODE = reinterpret_cast<CFMode*>(uintptr_t(0xDEADBEEFu));
