// The resource handler: keeps every registered resource client in one ring in
// registration order, shares equal clients between their users, counts them
// per type, offers packages to them as the package handler loads and unloads
// them, and owns the pool of link records of client requirements.
#pragma once
#include <cstdint>

#include "framework/CFResourceClient.h"

class CFResourceHandler {
 public:
  /// Reads "resourcelinks" ("rl", default 1024) and allocates the zeroed link pool.
  CFResourceHandler();
  /// Frees the link pool; registered clients are not released here.
  ~CFResourceHandler();
  /// Registers client for mode (an equal shareable client instead, with share); use the client returned.
  CFResourceClient* RegisterClient(CFResourceClient* client, CFMode* mode, int share);
  /// Unloads a registered client and takes it out of the ring; references and callbacks stay.
  void UnregisterClient(CFResourceClient* client);
  /// The first registered client of mode, name and location (kernelResource 0 or 1), or null.
  CFResourceClient* FindResourceClientEx(unsigned int nameCrc, EFResourceClientType type, CFMode* mode,
                                         unsigned int crcA, unsigned int crcB, EFDeployLocation location, int share,
                                         unsigned int kernelResource);
  /// A callback on a shared mode-less client of that package, name and type (made when none exists).
  _TFResourceClientCallback* AddCallback(_TFResourceClientCallback* node, TFResourceClientCallbackFn function,
                                         void* user, unsigned int packageCrc, unsigned int nameCrc,
                                         EFResourceClientType type);
  /// Removes the callback and releases the reference AddCallback took.
  void RemoveCallback(_TFResourceClientCallback* node, bool free);

  /// Offers a freshly loaded (or revived) package to every client: the late ones after all others.
  void fOfferPackage(CFPackage* package);
  /// Unloads the clients of a package that begins to unload; clients of any package look for another.
  void fWithdrawPackage(CFPackage* package);
  /// A free link record (the cursor moves past it), or null when every record is in use.
  TFResourceLink* fAllocLink();
  /// Gives a record back to the pool.
  void fFreeLink(TFResourceLink* link) { link->client = nullptr; }

  /// Type's loaded count + 1 or - 1 (types outside the table are not counted).
  void fCountLoaded(EFResourceClientType type, int delta);

  int32_t registeredCount[FRESCLIENT_NUMTYPES];
  int32_t loadedCount[FRESCLIENT_NUMTYPES];
  int32_t highestCount[FRESCLIENT_NUMTYPES];
  TFResourceLink* links;
  int32_t linkCapacity;
  int32_t linkCursor;
  CFResourceClient ring;  // sentinel of the ring of registered clients
};

/// The single resource handler, created and deleted by the main driver.
extern CFResourceHandler* feResourceHandler;
