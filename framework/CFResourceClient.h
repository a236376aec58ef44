// Resource clients: small reference-counted objects that name a resource by
// the CRC of its name and the package it lives in, and are bound to the
// kernel's resource while that package is loaded. Clients are registered with
// the resource handler (CFResourceHandler.h), which keeps them in one ring,
// shares equal ones and gives out the link records that tie a client to the
// clients it requires.
#pragma once
#include <cstdint>

struct _TBPackageIndex;
struct _TBResourceInfo;
class CFMode;
class CFPackage;
class CFResourceClient;

/// A 32-bit change stamp; holders of derived data compare it with the one they stored.
struct TFValidationHandle {
  /// The next stamp to hand out (used, then incremented).
  static uint32_t lastHandle;
  /// Takes a new stamp.
  void Renew() { value = lastHandle++; }
  uint32_t value;
};

/// Resource client types; 0 to 20 are the kernel's resource types.
enum EFResourceClientType : int32_t {
  FRESCLIENT_TEXTURE = 0,
  FRESCLIENT_ACTOR = 1,
  FRESCLIENT_SAMPLE = 2,
  FRESCLIENT_FONT = 3,
  FRESCLIENT_STRINGTABLE = 4,
  FRESCLIENT_SPLASH = 5,
  FRESCLIENT_SOUNDPATCH = 13,
  FRESCLIENT_DATA = 21,
  FRESCLIENT_ANIMDATA = 22,
  FRESCLIENT_SKYBOX = 25,
  FRESCLIENT_DECALSYSTEM = 26,
  FRESCLIENT_SECTOR = 27,
  FRESCLIENT_CUSTOM = 28,
  FRESCLIENT_NUMTYPES = 29,
  FRESCLIENT_NONE = 255,
};

/// The names of the client types, indexed by type.
extern const char* const fResourceClientNames[FRESCLIENT_NUMTYPES];

enum EFResourceClientReason : int32_t {
  FRESCLIENTREASON_LOADED = 0,
  FRESCLIENTREASON_UNLOADING = 1,
  FRESCLIENTREASON_LINKAVAILABLE = 2,  // both ends of a requirement link are loaded; `other` is the other end
  FRESCLIENTREASON_LINKGOING = 3,
};

enum EFDeployLocation : int32_t {
  FDEPLOY_NONE = 0,
  FDEPLOY_FIRST = 1,    // the first package CRC
  FDEPLOY_SECOND = 2,   // the second package CRC
  FDEPLOY_SPOOFED = 3,  // the first package, only while the second is loaded too
  FDEPLOY_ANY = 4,      // any loaded package
};

// Client flags.
enum : uint32_t {
  FRESCLIENT_LOADED = 0x80000000,
  FRESCLIENT_REGISTERED = 0x40000000,
  FRESCLIENT_ANYPACKAGE = 0x20000000,
  FRESCLIENT_HASSPOOF = 0x10000000,
  FRESCLIENT_SPOOFLOADED = 0x08000000,
  FRESCLIENT_SHAREABLE = 0x04000000,
  FRESCLIENT_KERNELRESOURCE = 0x02000000,
  FRESCLIENT_LATE = 0x01000000,
};

constexpr uint32_t FRESCLIENT_ANYPACKAGECRC = 0xFFFFFFFFu;

/// A link record of the handler's pool: one end of a requirement between two clients.
struct TFResourceLink {
  TFResourceLink* prev;
  TFResourceLink* next;
  CFResourceClient* client;  // null: the record is free
};

typedef void (*TFResourceClientCallbackFn)(EFResourceClientReason reason, CFResourceClient* client,
                                          CFResourceClient* other, void* user);

struct _TFResourceClientCallback {
  _TFResourceClientCallback* next;
  CFResourceClient* client;
  TFResourceClientCallbackFn function;
  void* user;
  bool heapRecord;  // allocated by AddCallback: freed with the client if still on its list
};

class CFResourceClient {
 public:
  CFResourceClient();
  /// Removes the dependents' links, releases the requirements and frees the callback records AddCallback
  /// allocated; unregistering is Release's job.
  virtual ~CFResourceClient();
  /// Finds and frees the link in the dependents that names `dependent`.
  virtual void fRemoveDependent(CFResourceClient* dependent);
  /// Finds and frees the link in the requirements that names `requirement`; lowers the requirement count.
  virtual void fRemoveRequirement(CFResourceClient* requirement);
  /// Finds the resource in the package; 1 when found. The base takes a new stamp and returns 1.
  virtual int Load(_TBPackageIndex* index);
  /// Tells the loaded links, lowers the type's loaded count and clears *loaded*; always a new stamp.
  virtual void Unload();
  /// 0 while the resource may still come (or is loaded); 1 when it will not.
  virtual int Missing();
  /// A copy (a new client of the same class when target is null) of name and package, registered for mode.
  virtual CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode);
  /// Reason 0 raises the loaded requirement count, 1 lowers it.
  virtual void RequirementNotification(CFResourceClient* requirement, EFResourceClientReason reason);

  /// The package by lower-case name CRC (null: 0); reloads a registered client from it.
  void SetPackageName(const char* name);
  /// The package CRC (0xFFFFFFFF: any loaded package); reloads a registered client from it.
  void SetPackageCRC(unsigned int crc);
  /// A second package that must be loaded too (0: none).
  void SetSpoofedPackageCRC(unsigned int crc);
  /// The resource by lower-case name CRC (null: 0).
  void SetClientName(const char* name);
  void SetClientCRC(unsigned int crc) { nameCRC = crc; }
  /// Offers the loaded package(s) of crc (0xFFFFFFFF: every loaded package of lists 1 to 4) and the spoofed one; 1.
  int fLoadCheck(unsigned int crc);
  /// Offers one package; 1 when the client loaded from it.
  int fLoadClient(CFPackage* package);
  /// Reference count + 1.
  void AddRef() { ++refCount; }
  /// Reference count - 1; at 0 the client is unregistered and deleted. Returns the new count.
  int Release();
  /// Adds a callback at the head (a heap record when node is null); a loaded client calls it at once with 0.
  _TFResourceClientCallback* AddCallback(_TFResourceClientCallback* node, TFResourceClientCallbackFn function,
                                         void* user);
  /// Removes a callback (telling it 1 when loaded); free: the record goes back to the heap.
  void RemoveCallback(_TFResourceClientCallback* node, bool free);
  /// Makes this client require `requirement` (two link records, a reference on it); 0 when the pool is full.
  int fAddRequirement(CFResourceClient* requirement);
  /// Calls every callback with reason and other.
  void fCallCallbacks(EFResourceClientReason reason, CFResourceClient* other);
  /// A loaded client tells its callbacks 1 and unloads.
  void fUnloadNow();

  bool IsLoaded() const { return (flags & FRESCLIENT_LOADED) != 0; }
  bool IsRegistered() const { return (flags & FRESCLIENT_REGISTERED) != 0; }

  TFValidationHandle validation;
  uint32_t spoofedPackageCRC;
  _TBPackageIndex* spoofedIndex;  // own package's index, kept while it is loaded
  uint32_t packageCRC;
  TFResourceLink* dependents;
  TFResourceLink* requirements;
  uint8_t requirementCount;
  uint8_t loadedRequirementCount;
  int16_t refCount;
  uint32_t flags;
  CFResourceClient* next;
  CFResourceClient* prev;
  CFMode* ownerMode;
  uint32_t nameCRC;
  EFResourceClientType type;
  _TFResourceClientCallback* callbacks;
  void* ownerNode;  // left to whoever holds the client

 private:
  void fLoaded();
};

/// A client of a kernel resource found by the client's type as the kernel's resource type.
class CFResource : public CFResourceClient {
 public:
  CFResource(unsigned int packageCrc, const char* name, EFResourceClientType type);
  CFResource(unsigned int packageCrc, unsigned int nameCrc, EFResourceClientType type);
  /// bkFindResourceByCRC(type, name CRC, package id, no group, no group search); 1 when found.
  int Load(_TBPackageIndex* index) override;
  void Unload() override;
  CFResourceClient* ReplicateResourceClient(CFResourceClient* target, CFMode* mode) override;

  _TBResourceInfo* resource;
};

/// Registers client for mode as location says (0 and unknown values: not registered); use the client returned.
CFResourceClient* fRegisterResourceClientEx(CFResourceClient* client, CFMode* mode, unsigned int crcA,
                                            unsigned int crcB, EFDeployLocation location, int share);
