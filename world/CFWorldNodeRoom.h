// A room (node type 13): the sector passes read whether it was seen this
// frame and which sectors it requires loaded; the visible-list fill reads the
// room views it holds this frame. A room view is one way of seeing a room
// from the camera: the screen area and placement through which its nodes are
// tested and drawn.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFWorldSector;
class CFWorldNodePortal;
class CFWorldNodeRoom;

// Room flags.
enum : uint32_t { FROOM_SEENTHISFRAME = 0x10000000 };

constexpr int FROOM_MAXREQUIREDSECTORS = 8;
constexpr int FROOM_MAXROOMVIEWS = 4;

// Room-view flags.
enum : uint32_t {
  FROOMVIEW_TRANSFORMED = 0x80000000,  // a passing portal lies on the path
  FROOMVIEW_LASTPORTALPASSING = 0x20000000,
  FROOMVIEW_LASTPORTALJOINSSECTORS = 0x10000000,
  FROOMVIEW_STOP = 0x08000000,
};

/// One room view of the frame.
struct TFRoomViewInfo {
  float eyeMatrix[4][4];
  float returnMatrix[4][4];
  float screenMin[4];  // the fourth: the nearest depth seen along the path
  float screenMax[4];
  uint32_t viewFlags;
  CFWorldNodePortal* portal;  // the portal the view entered its room through; null for the camera's room
  CFWorldNodeRoom* room;      // the room that registered the view
  int32_t pathCount;          // paths merged into the view
};

class CFWorldNodeRoom : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeRoom(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_ROOM, subType) {}

  /// True when sector is among the room's required sectors.
  bool RequiresSector(const CFWorldSector* sector) const;

  uint32_t roomFlags = 0;
  int32_t roomViewCount = 0;
  int32_t roomViews[FROOM_MAXROOMVIEWS] = {};  // indices into the world's room views of the frame
  int32_t requiredSectorCount = 0;
  CFWorldSector* requiredSectors[FROOM_MAXREQUIREDSECTORS] = {};
};
