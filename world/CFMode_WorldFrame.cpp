// The running world's frame: the update, post-update and end-of-update
// phases over the enabled sectors that ask for them, the attachments moved
// after their targets, and the camera passing the current room's portals;
// the current sector and room with their display settings and the sector
// packages a room needs.
#include <cstring>

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/maths/gcmatrix.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {
// The display settings of a sector or room, changed over its change time.
void applyDisplaySettings(CFDisplayContext* context, bool fogOn, const uint8_t* fog, float fogNear, float fogFar,
                          const uint8_t* flip, float changeTime) {
  context->flags = fogOn ? (context->flags | FDISPLAY_FOG) : (context->flags & ~FDISPLAY_FOG);
  const float duration = changeTime * 60.0f;
  context->SetFogColour(fog[0], fog[1], fog[2], FCHANGE_LINEAR, duration);
  context->SetFogDistance(fogNear, fogFar, FCHANGE_LINEAR, duration);
  context->SetFlipColour(flip[0], flip[1], flip[2], flip[3], FCHANGE_LINEAR, duration);
}

// A room's entry or exit list, every entry called at once, timing ignored.
void runRoomList(CFActionListEntry* list, CFWorldNodeRoom* room) {
  if (!list) return;
  fCurrentActionNode = room;
  frExecCompleteActionList(list);
}
}  // namespace

int CFMode_World::fSectorPresent(const CFWorldSector* sector) const {
  return !(sector->sectorFlags & FSECTOR_RUNONLYWHENLOADED) || sector->IsLoaded();
}

void CFMode_World::fRefreshPollMask() {
  if (!pollingFlagsChanged) return;
  pollMask = 0;
  for (int i = 0; i < sectorCount; ++i) {
    if (CFWorldSector* s = sectorTable[i]) {
      s->ValidatePollFlags();
      pollMask |= s->pollingOr;
    }
  }
  pollingFlagsChanged = 0;
}

template <class Visit>
void CFMode_World::fVisitEnabledSectors(Visit visit) {
  const int count = sectorCount < FWORLD_MAXSECTORS ? sectorCount : FWORLD_MAXSECTORS;
  uint32_t word = 0;
  for (int i = 0; i < count; ++i) {
    if (i % 32 == 0) {
      word = enabledSectors[i / 32];
      if (word == 0) {
        i += 31;
        continue;
      }
    }
    if (!(word & (1u << (i % 32)))) continue;
    if (CFWorldSector* s = sectorTable[i]) visit(s);
  }
}

void CFMode_World::Update_Main() {
  fRefreshPollMask();
  if (!(pollMask & FPOLL_UPDATE)) return;
  fVisitEnabledSectors([&](CFWorldSector* s) {
    s->ValidatePollFlags();
    if ((s->pollingOr & FPOLL_UPDATE) && fSectorPresent(s)) s->UpdateNodes();
  });
  if (!viewportMask) return;
  for (viewportIndex = 0; viewportIndex < FWORLD_MAXVIEWPORTS; ++viewportIndex) {
    const TFWorldViewport& v = viewports[viewportIndex];
    if ((viewportMask & (1u << viewportIndex)) && v.displayContext) v.displayContext->fUpdate(CFSystem::deltaT60ths);
  }
}

void CFMode_World::EvalConditions() {
  fRefreshPollMask();
  if (!(pollMask & FPOLL_CONDITION)) return;
  fVisitEnabledSectors([&](CFWorldSector* s) {
    s->ValidatePollFlags();
    if (!(s->pollingOr & FPOLL_CONDITION)) return;
    // Pass-1 conditions run whether or not the sector's package is there.
    s->fEvalConditions(1);
    const bool loaded = fePackageHandler && fePackageHandler->IsPackageLoaded(s->location, 0x0C000000);
    if (loaded && fSectorPresent(s)) s->fEvalConditions(0);
  });
}

void CFMode_World::PostUpdate_Main() {
  fRefreshPollMask();
  if (!(pollMask & FPOLL_POSTUPDATE)) return;
  fVisitEnabledSectors([&](CFWorldSector* s) {
    s->ValidatePollFlags();
    if ((s->pollingOr & FPOLL_POSTUPDATE) && fSectorPresent(s)) s->PostUpdateNodes();
  });
}

void CFMode_World::EndUpdate_Main() {
  fVisitEnabledSectors([&](CFWorldSector* s) {
    if (fSectorPresent(s)) s->EndUpdate();
  });
  const int last = attachments.highestUsed < FWORLD_MAXATTACHMENTS ? attachments.highestUsed : FWORLD_MAXATTACHMENTS - 1;
  for (int i = 0; i <= last; ++i) {
    TFAttachment& record = attachments.records[i];
    if (record.owner && record.target) record.owner->UpdateAttachment();
  }
  TestCameraAgainstPortals();
}

int CFMode_World::SetCurrentSector(CFWorldSector* sector) {
  if (sector == currentSector) return 0;
  if (displayContext) {
    const CFWorldSector* from = sector && (sector->sectorFlags & FSECTOR_OWNFOGANDFLIP) ? sector : globalSector;
    if (from)
      applyDisplaySettings(displayContext, (from->sectorFlags & FSECTOR_FOGON) != 0, from->fogColour, from->fogNear,
                           from->fogFar, from->flipColour, from->fogChangeTime);
  }
  currentSector = sector;
  return 1;
}

int CFMode_World::SetCurrentRoom(CFWorldNodeRoom* room) {
  if (room == currentRoom) return 0;
  // The entry list runs before its room is current: a list that enters its own room again changes nothing.
  if (room && room == enteringRoom) return 0;
  if (room) {
    CFWorldNodeRoom* const outer = enteringRoom;
    enteringRoom = room;
    if (currentRoom) runRoomList(currentRoom->exitList, currentRoom);
    fActionListEnded = 0;
    runRoomList(room->entryList, room);
    if (fActionListEnded) {
      // The entry list deleted its room: there is none to enter.
      enteringRoom = outer;
      currentRoom = nullptr;
      return 1;
    }
    SetCurrentSector(room->sector);
    LoadRequiredSectors(room);
    enteringRoom = outer;
  }
  currentRoom = room;
  if (room && displayContext && (room->roomFlags & FROOM_OWNDISPLAYSETTINGS))
    applyDisplaySettings(displayContext, (room->roomFlags & FROOM_FOGON) != 0, room->fogColour, room->fogNear,
                         room->fogFar, room->flipColour, room->changeTime);
  return 1;
}

void CFMode_World::LoadRequiredSectors(CFWorldNodeRoom* room) {
  if (!room || room->requiredSectorCount <= 0) return;
  for (int i = 0; i < sectorCount; ++i) {
    CFWorldSector* s = sectorTable[i];
    if (!s) continue;
    const bool needed = (s->sectorFlags & FSECTOR_ALWAYSLOADED) || room->RequiresSector(s);
    s->SetPackageNeeded(needed ? 1 : 0);
  }
}

void CFMode_World::CameraMovedThroughPortal(CFCamera* camera, CFWorldNodePortal* portal, CFWorldNodeRoom* room) {
  if ((portal->portalFlags & FPORTAL_PASSING) && camera && camera->transform && portal->currentTransform) {
    float p[4][4], c[4][4], result[4][4];
    portal->currentTransform->GetMatrix(p);
    camera->transform->GetMatrix(c);
    bmGCMatMultiply44(result, p, c);
    camera->transform->SetMatrix(result);
  }
  SetCurrentRoom(room);
}

void CFMode_World::TestCameraAgainstPortals() {
  if (!currentRoom || !(worldFlags & FWORLD_PORTALCHECKS) || !fCurrentCamera || !fCurrentCamera->transform) return;
  float now[4];
  std::memcpy(now, fCurrentCamera->transform->position, sizeof now);
  // Each pass into a room scans that room's portals again; no line passes more rooms than the world has.
  int rooms = 0;
  for (int i = 0; i < sectorCount; ++i)
    if (sectorTable[i]) rooms += sectorTable[i]->typeCounts[FNODETYPE_ROOM];
  for (int scans = 0; scans <= rooms && currentRoom; ++scans) {
    CFWorldNodeRoom* room = currentRoom;
    bool moved = false;
    for (int i = 0; i < room->portalCount && !moved; ++i) {
      CFWorldNodePortal* portal = room->portals[i];
      if (!portal) continue;
      const bool fromFront = portal->frontRoom == room;
      const uint32_t needed = fromFront ? FPORTAL_PASSABLEFRONT : FPORTAL_PASSABLEBACK;
      if (!(portal->portalFlags & needed)) continue;
      CFWorldNodeRoom* destination = fromFront ? portal->backRoom : portal->frontRoom;
      if (!destination) continue;
      const int hit = fromFront ? portal->CollideLine(now, cameraPosition, 1, FPORTALAREA_COLLISION)
                                : portal->CollideLine(cameraPosition, now, 1, FPORTALAREA_COLLISION);
      if (!hit) continue;
      CameraMovedThroughPortal(fCurrentCamera, portal, destination);
      moved = currentRoom != room;
    }
    if (!moved) break;
  }
  std::memcpy(cameraPosition, now, sizeof cameraPosition);
}

void CFMode_World::SetViewportCamera(CFWorldNode* cameraNode, int viewport) {
  // The viewport comes from a script byte: anything past the four viewports is ignored.
  if (viewport < 0 || viewport >= FWORLD_MAXVIEWPORTS) return;
  TFWorldViewport& v = viewports[viewport];
  if (CFCamera* old = v.cameraNode ? v.cameraNode->ViewportCamera() : nullptr) old->Deactivate();
  v.cameraNode = cameraNode;
  CFCamera* camera = cameraNode ? cameraNode->ViewportCamera() : nullptr;
  if (viewportMask == 0) {
    if (cameraContext) cameraContext->SetActiveCamera(camera, FCHANGE_NONE, 1.0f);
    // The next rig update snaps to the new camera's lights.
    if (lightingRig) ClearLightingRig(lightingRig);
  }
  if (!cameraNode) return;
  if (camera) camera->Activate();
  if (viewport != 0) return;
  if (cameraNode->room)
    SetCurrentRoom(cameraNode->room);
  else
    SetCurrentSector(cameraNode->sector);
}

void CFMode_World::fForgetViewportCamera(CFWorldNode* cameraNode) {
  for (TFWorldViewport& v : viewports)
    if (v.cameraNode == cameraNode) v.cameraNode = nullptr;
  // The context need not hold the node's camera (one made after the node was read, or a game camera's):
  // it must not stay active once the node is gone.
  CFCamera* camera = cameraNode ? cameraNode->ViewportCamera() : nullptr;
  if (camera && cameraContext && cameraContext->activeCamera == camera)
    cameraContext->SetActiveCamera(nullptr, FCHANGE_NONE, 1.0f);
}

void CFMode_World::releaseViewports() {
  for (TFWorldViewport& v : viewports) {
    if (v.displayContext) v.displayContext->Release();
    v = {};
  }
  viewportMask = 0;
}
