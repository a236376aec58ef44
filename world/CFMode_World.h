// The framework's world mode, as far as the main driver needs it: created by
// class name, it records the world (file name and disc directory) it is to
// load; it is also the parser of its own script. Loading and running the
// world itself is not built yet.
#pragma once
#include <cstdint>

#include "framework/CFMode.h"
#include "framework/CFSharedVertexBuffer.h"
#include "world/CFEntityClass.h"
#include "world/CFWorldFileParser.h"
#include "world/CFWorldNode.h"

class CFWorldSector;
class CFWorldNodeRoom;

// World flags.
enum : uint32_t {
  FWORLD_SECTORPACKAGES = 0x80000000,  // sectors have packages of their own
  FWORLD_NOTRENDERED = 0x04000000,
  FWORLD_PACKAGEFLAG = 0x08000000,     // passed on as package flag 0x02000000
  FWORLD_ROOMSINUSE = 0x02000000,
  FWORLD_KEEPPACKAGESETUP = 0x00080000,
  FWORLD_OWNHEAPPOOL = 0x00040000,
  FWORLD_PORTALCHECKS = 0x00008000,
};

class CFMode_World : public CFMode, public CFWorldFileParser {
 public:
  /// Flags 0 and the name "CFMode_World"; reads "managelights", "rendercallbacks" and "fixuptime".
  CFMode_World();

  /// Records the world's name and its directory on the disc; a directory gets a trailing '\' if it lacks one.
  virtual void SetWorld(const char* name, const char* directory, CFMode_World* parent);
  /// Installs the four contexts its Get…Context operations make.
  void Pushed(void* data) override;

  /// The node of that name CRC in the name tree (nearest the root among equals), its sector into sectorOut.
  /// Without such a node: null, and unless noSectorFallback the sector of that name (or null) into sectorOut.
  CFWorldNode* FindNodeByCrc(unsigned int crc, CFWorldSector** sectorOut, int noSectorFallback);
  /// FindNodeByCrc of the name's lower-case CRC.
  CFWorldNode* FindNode(const char* name, CFWorldSector** sectorOut, int noSectorFallback);
  /// The first sector in table order with that name CRC, or null.
  CFWorldSector* FindSectorByCrc(unsigned int crc);
  /// Enters every node of every sector in the name tree and rebuilds it perfectly balanced.
  void BalanceBinarySearchTree();

  char worldName[64];
  char worldDirectory[128];
  CFMode_World* parentWorld = nullptr;
  int32_t manageLights;
  int32_t renderCallbacks;
  int32_t fixupTime;
  CFSharedVertexBuffer vertices2D;
  CFSharedVertexBuffer vertices3D;

  uint32_t worldFlags = 0;
  CFWorldNode* treeRoot = nullptr;
  CFWorldSector** sectorTable = nullptr;
  int32_t sectorCount = 0;
  CFWorldSector* globalSector = nullptr;
  CFWorldSector* currentSector = nullptr;
  CFWorldNodeRoom* currentRoom = nullptr;
  int32_t pollingFlagsChanged = 1;
  TFAttachmentTable attachments;
  /// The nodes of each entity-class id, one ring head per id.
  CFWorldNode* entityClassRings[FMAX_ENTITY_CLASSES] = {};
  // Reserved block groups: the global sector's and the other sectors' names and counts.
  char globalGroupName[38] = {};
  int32_t globalGroupCount = 0;
  char sectorGroupName[34] = {};
  int32_t sectorGroupCount = 0;
};

/// Builds a balanced subtree below root from the elements lo to hi of the balance's sorted scratch array.
void AddNodesToTree(CFWorldNode* root, int lo, int hi);

/// The class registry's factory of "CFMode_World".
CFFactoryClass* ClassFactory_CFMode_World();
