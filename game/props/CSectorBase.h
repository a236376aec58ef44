// The game's world sector: the framework's sector with a package of its own
// ("s_" and its name), whose root collision node is taken out of play, its
// bodies paused, until the sector loads, and again when it unloads.
#pragma once
#include <cstdint>

#include "world/CFWorldSector.h"

struct _TBCollisionNode;
struct _TBCollisionSpace;

/// Class id of the root collision node a sector parks.
constexpr int32_t SECTOR_ROOT_COLLISION_CLASS = 125;
/// Bytes of the sector's own package name.
constexpr int SECTOR_PACKAGE_NAME_SIZE = 76;

class CSectorBase : public CFWorldSector {
 public:
  CSectorBase(const char* name, CFEntityClass* entityClass, CFMode_World* world)
      : CFWorldSector(name, entityClass, world) {}
  /// The root collision node back in play, then the framework's load.
  int Load(_TBPackageIndex* index) override;
  /// The root collision node parked, then the framework's unload.
  void Unload() override;
  /// First pass: the package name. Last pass, but for the global sector: the root collision node parked.
  void PostLoadFixup(int pass) override;
  /// In a world of sector packages, the own package's priority (4 needed, 0 not); then the framework's.
  void SetPackageNeeded(int needed) override;

  CFWorldNode* rootCollisionNode = nullptr;
  char ownPackageName[SECTOR_PACKAGE_NAME_SIZE] = {};  // empty: the name did not fit

 private:
  void park();
};

/// Pauses the simulated object whose body the collision node stands for (with its own pause type).
void CollNodePauseBody(_TBCollisionSpace* space, _TBCollisionNode* node, void* unused);

CFWorldSector* gMakeSectorBase(const char* name, CFEntityClass* entityClass, CFMode_World* world);
