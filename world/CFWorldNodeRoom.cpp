/*
 * Decides which rooms can be seen from a room, whether a move leaves it by a portal, and which
 * sectors it needs loaded. Parsing stores names, and the first fix-up pass turns them into the
 * pointers that both portal walks use. The visibility walk goes from room to room by recursion,
 * narrowing the screen rectangle at each portal. Its rooms share one array of views and a count:
 * the caller builds a view in the first free slot, and the room entered either keeps it or merges
 * it into one it has. Rooms store indices into that array, so these hold just for the walk that
 * made them.
 */
#include "world/CFWorldNodeRoom.h"

#include <cstring>

#include "display/gcDisplay.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
// Walks cut short by a full table are reported once a frame.
uint32_t lastFullWalkFlip = 0xFFFFFFFFu;

// One message a frame for all rooms together: the first cause is printed and later ones in that
// frame are dropped, so a crowded scene does not flood the log.
void reportFullWalk(const char* what, const CFWorldNodeRoom* room) {
  if (lastFullWalkFlip == bFlipCount) return;
  lastFullWalkFlip = bFlipCount;
  bkPrintf("CFWorldNodeRoom: WARNING - room 0x%08x not entered: %s\n", room->nameCrc, what);
}

// Reads count hex8 names into crcs when they fit in capacity; a larger (or negative) count is read past and
// refused, so the record's later values still read right.
int32_t readNames(CFMode_World* world, uint32_t* crcs, int capacity, const char* what, uint32_t roomCrc) {
  CFWorldFileParser* p = world;
  const int32_t count = p->fGetNextInt();
  // The count is checked before anything is stored. With room for 4 and a count of 6, six names
  // are read and thrown away, an error is counted and 0 is returned, leaving crcs untouched.
  if (count >= 0 && count <= capacity) {
    for (int32_t i = 0; i < count; ++i) crcs[i] = p->fGetNextHex8(0);
    return count;
  }
  bkPrintf("CFWorldNodeRoom: ERROR - room 0x%08x names %d %s, room for %d\n", roomCrc, count, what, capacity);
  ++p->errors;
  for (int32_t i = 0; i < count && !p->fFailed(); ++i) {
    const uint8_t* before = p->cursor;
    p->fGetNextHex8(0);
    // A binary value of another kind is not consumed: the names cannot be read past, and the record is cut.
    if (p->cursor == before) p->failed = 1;
  }
  return 0;
}

// A hidden sector shows no rooms. A visible one does even while it is not loaded, unless its flag
// asks for loading first.
bool sectorPresent(const CFWorldSector* s) {
  if (!(s->sectorFlags & FSECTOR_VISIBLE)) return false;
  return !(s->sectorFlags & FSECTOR_ROOMSONLYWHENLOADED) || s->IsLoaded();
}
}  // namespace

void fResetRoomView(TFRoomViewInfo* view) {
  std::memset(view, 0, sizeof *view);
  std::memcpy(view->eyeMatrix, bIdentityMatrix, sizeof view->eyeMatrix);
  std::memcpy(view->returnMatrix, bIdentityMatrix, sizeof view->returnMatrix);
  float extents[2];
  fGetViewExtents(extents);
  view->screenMin[0] = -extents[0];
  view->screenMin[1] = -extents[1];
  view->screenMax[0] = extents[0];
  view->screenMax[1] = extents[1];
  view->screenMax[2] = 1.0f;
}

CFWorldNodeRoom::CFWorldNodeRoom(EFWorldNodeSubType s) : CFWorldNodeAdvanced(FNODETYPE_ROOM, s) {
  pollingFlags = (pollingFlags & ~FPOLL_TESTVISIBILITY) | FPOLL_VISIBLE;
}

// The two action lists belong to the room and go with it; the portals and sectors it points to do
// not.
CFWorldNodeRoom::~CFWorldNodeRoom() {
  frFreeActionList(entryList);
  frFreeActionList(exitList);
  entryList = exitList = nullptr;
}

CFWorldNode* NodeFactory_CFWorldNodeRoom() { return bkNew(kObjectTag) CFWorldNodeRoom(0); }

bool CFWorldNodeRoom::RequiresSector(const CFWorldSector* s) const {
  for (int i = 0; i < requiredSectorCount && i < FROOM_MAXREQUIREDSECTORS; ++i)
    if (requiredSectors[i] == s) return true;
  return false;
}

void CFWorldNodeRoom::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  for (uint8_t& c : ambientColour) c = p->fGetNextIntOf<uint8_t>();
  // Bit 0 alone counts here, so 1 and 3 both set the flag while 2 does not. The reads must stay in
  // this order, which is the order of the record.
  if (p->fGetNextInt() & 1) roomFlags |= FROOM_AMBIENTSET;
  if (p->fGetNextInt() & 1) roomFlags |= FROOM_FOGON;
  for (uint8_t& c : fogColour) c = p->fGetNextIntOf<uint8_t>();
  fogNear = p->fGetNextFloat();
  fogFar = p->fGetNextFloat();
  changeTime = p->fGetNextFloat();
  if (p->fGetNextInt() & 1) roomFlags |= FROOM_OWNDISPLAYSETTINGS;
  for (uint8_t& c : flipColour) c = p->fGetNextIntOf<uint8_t>();
  // Read and dropped, to keep the reader in step with the values that follow.
  p->fGetNextInt();
  portalCount = readNames(world, portalCrcs, FROOM_MAXPORTALS, "portals", nameCrc);
  simulationParentCrc = p->fGetNextHex8(0);
  requiredSectorCount = readNames(world, requiredSectorCrcs, FROOM_MAXREQUIREDSECTORS, "required sectors", nameCrc);
  roomViewCount = 0;
  for (CFActionListEntry** list : {&entryList, &exitList}) {
    const int32_t entries = p->fGetNextInt();
    if (entries == 0) continue;
    // A list from an earlier parse is freed before its pointer is replaced. A count of zero leaves
    // the present list in place.
    frFreeActionList(*list);
    *list = p->fParseActionList(entries);
    // Updates are asked for when an entry or exit list has been read.
    SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  }
}

void CFWorldNodeRoom::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Names that find no portal are dropped, so the walk and the move tests see only portals.
  int32_t kept = 0;
  for (int32_t i = 0; i < portalCount; ++i) {
    // A zero name is not looked up. The type is checked before the cast, as the name may belong to
    // some other kind of node.
    CFWorldNode* found = portalCrcs[i] ? world->FindNodeByCrc(portalCrcs[i], nullptr, 0) : nullptr;
    if (found && found->type == FNODETYPE_PORTAL) {
      // Portals found are packed to the front: with the second of three missing, the first and
      // third end up in slots 0 and 1 and the count is 2. portalCrcs keeps its order, so the two
      // arrays no longer match by index.
      portals[kept++] = static_cast<CFWorldNodePortal*>(found);
    } else {
      bkPrintf("CFWorldNodeRoom: WARNING - room 0x%08x: no portal 0x%08x\n", nameCrc, portalCrcs[i]);
    }
  }
  for (int32_t i = kept; i < portalCount; ++i) portals[i] = nullptr;
  portalCount = kept;
  simulationParent = simulationParentCrc ? world->FindNodeByCrc(simulationParentCrc, nullptr, 0) : nullptr;
  // Here entries keep their places even without a sector; AreRequiredSectorsLoaded passes over
  // null ones.
  for (int32_t i = 0; i < requiredSectorCount; ++i) requiredSectors[i] = world->FindSectorByCrc(requiredSectorCrcs[i]);
  fPostLoadFixupActionList(entryList, world);
  fPostLoadFixupActionList(exitList, world);
}

void CFWorldNodeRoom::RegisterResourceClients(CFMode_World* world, unsigned int globalLocation,
                                              unsigned int sectorLocation) {
  CFWorldNode::RegisterResourceClients(world, globalLocation, sectorLocation);
  // Actions in both lists may use resources of their own, so the lists register together with the
  // node; UnregisterResourceClients undoes the same two.
  fRegisterActionListResourceClients(entryList, world, globalLocation, sectorLocation);
  fRegisterActionListResourceClients(exitList, world, globalLocation, sectorLocation);
}

void CFWorldNodeRoom::UnregisterResourceClients() {
  CFWorldNode::UnregisterResourceClients();
  fUnregisterActionListResourceClients(entryList);
  fUnregisterActionListResourceClients(exitList);
}

void CFWorldNodeRoom::SetRequiredSectors(CFWorldSector** sectors, int count) {
  // A bad count, or a missing array for a count above 0, is refused as a whole and the old list
  // stays. A count of 0 may come with a null array and empties the list.
  if (count < 0 || count > FROOM_MAXREQUIREDSECTORS || (count > 0 && !sectors)) {
    bkPrintf("CFWorldNodeRoom: ERROR - room 0x%08x refused %d required sectors, room for %d\n", nameCrc, count,
             FROOM_MAXREQUIREDSECTORS);
    return;
  }
  for (int i = 0; i < count; ++i) requiredSectors[i] = sectors[i];
  for (int i = count; i < FROOM_MAXREQUIREDSECTORS; ++i) requiredSectors[i] = nullptr;
  requiredSectorCount = count;
  CFMode_World* world = World();
  if (world && world->currentRoom == this) {
    // Going by way of null makes the second call a real change of room, so the world takes up the
    // new list for the room it is already in.
    world->SetCurrentRoom(nullptr);
    world->SetCurrentRoom(this);
  }
}

// Returns the room beyond the first portal that the move passes, in list order and not by
// distance. portalOut is written just on success.
CFWorldNodeRoom* CFWorldNodeRoom::TestPortals(float* from, float* to, CFWorldNodePortal** portalOut) {
  for (int32_t i = 0; i < portalCount; ++i) {
    CFWorldNodePortal* portal = portals[i];
    if (!portal) continue;
    const uint32_t needed = portal->backRoom == this ? FPORTAL_PASSABLEBACK : FPORTAL_PASSABLEFRONT;
    if (!(portal->portalFlags & needed)) continue;
    // A directional CollideLine accepts crossings from back to front. A move out of the front room
    // goes the other way, so its ends are swapped: leaving from P to Q is tested as Q to P.
    CFWorldNodeRoom* result = portal->frontRoom == this ? (portal->CollideLine(to, from, 1, FPORTALAREA_COLLISION)
                                                               ? portal->backRoom
                                                               : nullptr)
                                                        : (portal->CollideLine(from, to, 1, FPORTALAREA_COLLISION)
                                                               ? portal->frontRoom
                                                               : nullptr);
    if (!result) continue;
    if (portalOut) *portalOut = portal;
    return result;
  }
  return nullptr;
}

// On entry views[*count] holds the view built by the caller, not yet counted. It becomes part of
// the list when count is raised below; if it is merged or refused, the slot stays free for the
// next view.
void CFWorldNodeRoom::TestRoomVisibility(TFRoomViewInfo* views, int* count, TFVisibleList* sectorList,
                                         CFFrustum* frustum) {
  if (*count < 0 || *count >= FWORLD_MAXROOMVIEWS) {
    reportFullWalk("all room views of the frame are taken", this);
    return;
  }
  TFRoomViewInfo* incoming = &views[*count];
  // 1. Merge into an untransformed view of the room, or register the incoming view.
  TFRoomViewInfo* mergeInto = nullptr;
  // Views can merge when both are untransformed, since they then share one eye. A view through a
  // passing portal has its own eye matrix and keeps a separate entry.
  if (roomViewCount > 0 && !(incoming->viewFlags & FROOMVIEW_TRANSFORMED)) {
    for (int32_t i = 0; i < roomViewCount && i < FROOM_MAXROOMVIEWS; ++i) {
      TFRoomViewInfo* u = &views[roomViews[i]];
      if (!(u->viewFlags & FROOMVIEW_TRANSFORMED)) {
        mergeInto = u;
        break;
      }
    }
  }
  const bool needsSector = sector && !(sector->sectorFlags & FSECTOR_INVIEW);
  // The tables are checked before anything is changed, so a room that is refused leaves no
  // half-made entry behind.
  if (!mergeInto && roomViewCount >= FROOM_MAXROOMVIEWS) {
    reportFullWalk("the room holds all its views", this);
    return;
  }
  if (needsSector && sectorList && sectorList->count >= sectorList->capacity) {
    reportFullWalk("the list of sectors in view is full", this);
    return;
  }
  if (mergeInto) {
    for (int k = 0; k < 4; ++k) {
      // The merged rectangle encloses both: x from -0.5 to 0 joined with 0.2 to 0.6 gives -0.5 to
      // 0.6, gap included.
      if (incoming->screenMin[k] < mergeInto->screenMin[k]) mergeInto->screenMin[k] = incoming->screenMin[k];
      if (incoming->screenMax[k] > mergeInto->screenMax[k]) mergeInto->screenMax[k] = incoming->screenMax[k];
    }
    ++mergeInto->pathCount;
  } else {
    roomFlags |= FROOM_SEENTHISFRAME;
    roomViews[roomViewCount++] = *count;
    ++*count;
    incoming->room = this;
    incoming->pathCount = 1;
  }
  // 2. The room's sector comes into view.
  if (needsSector) {
    if (sectorList) fAppendVisibleListElement(sectorList, 0.0f, 0, sector, 0, 0);
    // Several rooms may share a sector; the mark keeps it from being listed again.
    sector->sectorFlags |= FSECTOR_INVIEW;
  }
  // 3-4. Stop here, or when the entering portal does not chain views on this side.
  if (incoming->viewFlags & FROOMVIEW_STOP) return;
  CFWorldNodePortal* p0 = incoming->portal;
  if (p0) {
    if (this == p0->backRoom && !(p0->portalFlags & FPORTAL_CHAINBACK)) return;
    if (this == p0->frontRoom && !(p0->portalFlags & FPORTAL_CHAINFRONT)) return;
  }
  // 5. Every portal is seen through the incoming view, even after the next views overwrite its slot.
  TFRoomViewInfo v = *incoming;
  for (int32_t i = 0; i < portalCount; ++i) {
    CFWorldNodePortal* p = portals[i];
    // The portal just come through, and the one it leads to, would look straight back the way the
    // view came.
    if (!p || p == p0 || (p0 && p == p0->destination)) continue;
    // A portal being crossed further up the recursion is skipped, which keeps rooms joined in a
    // circle from calling each other without end.
    if (p->portalFlags & (FPORTAL_CLOSED | FPORTAL_BEINGCROSSED)) continue;
    const bool fromFront = p->frontRoom == this;
    // In the first room the transparent flag on this side is enough; behind a portal the chain
    // flag for the side is required as well.
    const uint32_t needed = fromFront ? (FPORTAL_TRANSPARENTFRONT | (p0 ? FPORTAL_CHAINFRONT : 0u))
                                      : (FPORTAL_TRANSPARENTBACK | (p0 ? FPORTAL_CHAINBACK : 0u));
    if ((p->portalFlags & needed) != needed) continue;
    // UpdateStatus narrows the rectangle it is given, so it works on copies and the next portal
    // starts again from the full incoming one.
    float m[4], M[4];
    std::memcpy(m, v.screenMin, sizeof m);
    std::memcpy(M, v.screenMax, sizeof M);
    if (p->UpdateStatus(m, M, &v, frustum) != 0) continue;
    if (p->portalFlags & FPORTAL_FACINGAWAY) continue;
    const bool eyeInFront = (p->portalFlags & FPORTAL_EYEINFRONT) != 0;
    // The eye must be on this room's side of the portal: in front when this is the front room,
    // behind when it is the back room.
    if (fromFront != eyeInFront) continue;
    CFWorldNodeRoom* next = fromFront ? p->backRoom : p->frontRoom;
    if (!next || !next->sector || !sectorPresent(next->sector)) continue;
    // Even a view that would later be merged is first built in a free slot, so a full table rules
    // it out.
    if (*count >= FWORLD_MAXROOMVIEWS) {
      reportFullWalk("all room views of the frame are taken", next);
      continue;
    }
    TFRoomViewInfo& w = views[*count];
    w = v;
    std::memcpy(w.screenMin, m, sizeof m);
    std::memcpy(w.screenMax, M, sizeof M);
    w.portal = p;
    if (p->portalFlags & FPORTAL_PASSING) {
      // Row vectors: the eye goes through the portals in the order passed, so this portal's matrix comes
      // after those before it; the way back undoes this one first.
      bmGCMatMultiply44(w.eyeMatrix, p->passMatrix, v.eyeMatrix);
      bmGCMatMultiply44(w.returnMatrix, v.returnMatrix, p->inversePassMatrix);
      // The transformed mark is inherited by all views further on, while the other tells just of
      // the latest portal and is cleared again at one that does not pass.
      w.viewFlags |= FROOMVIEW_TRANSFORMED | FROOMVIEW_LASTPORTALPASSING;
    } else {
      w.viewFlags &= ~FROOMVIEW_LASTPORTALPASSING;
    }
    const bool twoSectors = p->frontRoom && p->backRoom && p->frontRoom->sector != p->backRoom->sector;
    w.viewFlags = twoSectors ? (w.viewFlags | FROOMVIEW_LASTPORTALJOINSSECTORS) : (w.viewFlags & ~FROOMVIEW_LASTPORTALJOINSSECTORS);
    // The next room still gets its view but looks no further. Portals of the first room, where p0
    // is null, do not stop the walk this way.
    if (p0 && (p->portalFlags & FPORTAL_STOPAFTER)) w.viewFlags |= FROOMVIEW_STOP;
    p->portalFlags |= FPORTAL_BEINGCROSSED;
    next->TestRoomVisibility(views, count, sectorList, frustum);
    // Lifted once the branch is done, so that another path of the same walk may still see through
    // this portal.
    p->portalFlags &= ~FPORTAL_BEINGCROSSED;
  }
}
