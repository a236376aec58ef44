// A room (node type 13): the sector passes read whether it was seen this
// frame and which sectors it requires loaded.
#pragma once
#include "world/CFWorldNodeAdvanced.h"

class CFWorldSector;

// Room flags.
enum : uint32_t { FROOM_SEENTHISFRAME = 0x10000000 };

constexpr int FROOM_MAXREQUIREDSECTORS = 8;

class CFWorldNodeRoom : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeRoom(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_ROOM, subType) {}

  /// True when sector is among the room's required sectors.
  bool RequiresSector(const CFWorldSector* sector) const;

  uint32_t roomFlags = 0;
  int32_t requiredSectorCount = 0;
  CFWorldSector* requiredSectors[FROOM_MAXREQUIREDSECTORS] = {};
};
