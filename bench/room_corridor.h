// The world the room benchmarks share: one sector of rooms one behind the
// other along +z, room i from z = 20 i to 20 (i + 1), each joined to the next
// by a transparent, chaining portal, and a way to put nodes into a room.
#pragma once
#include <vector>

#include "display/view.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

struct RoomCorridor {
  /// Portal i stands at (portalX(i), 0, 20 (i + 1)) with openings of half size `opening`.
  RoomCorridor(int roomCount, float (*portalX)(int), float opening) {
    bkInitCRCTable();
    bInitViewDefaults();
    bdSetViewIdentity();
    bdSetupView();
    world = bkNew(0x100D) CFMode_World();
    sector = bkNew(0x100D) CFWorldSector("bench", nullptr, world);
    sector->sectorFlags |= FSECTOR_VISIBLE | FSECTOR_ENABLED;
    world->sectorTable = &sector;
    world->sectorCount = 1;
    world->worldFlags |= FWORLD_ROOMSINUSE;
    for (int i = 0; i < roomCount; ++i) {
      rooms.push_back(bkNew(0x100D) CFWorldNodeRoom(0));
      sector->AttachSiblingNode(rooms.back(), nullptr);
    }
    for (int i = 0; i + 1 < roomCount; ++i) {
      auto* p = bkNew(0x100D) CFWorldNodePortal(0);
      const float at[3] = {portalX(i), 0, 20.0f * (i + 1)};
      p->currentTransform = p->nextTransform = bkNew(0x100D) CFTransform(at, FTRANSFORM_HAS_ROTATION);
      p->currentTransform->AddRef(FREF_STRONG);
      p->axis = 1;
      for (float(&a)[4] : p->areas) a[0] = -opening, a[1] = opening, a[2] = -opening, a[3] = opening;
      p->fUpdateWorldPlane();
      p->UpdateWorldCorners();
      p->frontRoom = rooms[i];
      p->backRoom = rooms[i + 1];
      p->portalFlags |= FPORTAL_TRANSPARENTFRONT | FPORTAL_TRANSPARENTBACK | FPORTAL_CHAINFRONT | FPORTAL_CHAINBACK;
      rooms[i]->portals[rooms[i]->portalCount++] = p;
      rooms[i + 1]->portals[rooms[i + 1]->portalCount++] = p;
      sector->AttachSiblingNode(p, nullptr);
      portals.push_back(p);
    }
  }
  ~RoomCorridor() {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    sector->Release();
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->currentSector = nullptr;
    world->currentRoom = nullptr;
    world->Release();
  }
  RoomCorridor(const RoomCorridor&) = delete;
  RoomCorridor& operator=(const RoomCorridor&) = delete;

  /// Links the node last into room r's children and files it in the sector.
  void addToRoom(CFWorldNode* node, int r) {
    CFWorldNodeRoom* room = rooms[r];
    if (CFWorldNode* first = room->firstChild) {
      node->nextSibling = first;
      node->previousSibling = first->previousSibling;
      first->previousSibling->nextSibling = node;
      first->previousSibling = node;
    } else {
      room->firstChild = node;
    }
    node->parent = room;
    node->fAttachToSector(sector);
  }

  CFMode_World* world;
  CFWorldSector* sector;
  std::vector<CFWorldNodeRoom*> rooms;
  std::vector<CFWorldNodePortal*> portals;
};
