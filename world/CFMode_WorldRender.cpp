// The world's drawing: each frame the visible nodes of the concerned sectors
// are gathered (through the room walk when rooms are in use), sorted by layer
// and key, their actors prepared, and the list drawn pass by pass with the
// render-callback table merged into the one walk over it.
#include <cstring>

#include "actor/lights.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFFrustum.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "world/CFActionListEntry.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

namespace {
// The view frustum of the frame lives in scratch memory, as the other users of the locked cache do.
CFFrustum gViewFrustum;

// The ring is circular, and next is read before the visit. The head has to stay in the ring
// throughout, since meeting it again is what ends the walk.
template <class Visit>
void forEachOfType(CFWorldSector* sector, int type, Visit visit) {
  CFWorldNode* head = sector->typeRings[type];
  if (!head) return;
  CFWorldNode* node = head;
  do {
    CFWorldNode* next = node->nextOfType;
    visit(node);
    node = next;
  } while (node != head);
}

// During a blend the camera's own transform is not where the view is seen from, so the shared
// blend transform is returned. The result can be null, and it should be used at once because that
// transform is static.
const CFTransform* cameraPlacement(const CFCamera* camera) {
  if (!camera) return nullptr;
  if (camera->blendSource && camera->blendState != FCHANGE_NONE) return &CFCamera::tempTransform;
  return camera->transform;
}

// The colour a node is lit with when the world does not manage lights: its room's, its sector's, the world's.
const uint8_t* nodeAmbient(const CFWorldNode* node, const CFWorldSector* global) {
  // Null when there is no global sector; RenderNodes then leaves the ambient light as it was last
  // set.
  if (node->room && (node->room->roomFlags & FROOM_AMBIENTSET)) return node->room->ambientColour;
  if (node->sector && (node->sector->sectorFlags & FSECTOR_AMBIENTSET)) return node->sector->ambientColour;
  return global ? global->ambientColour : nullptr;
}
}  // namespace

// A world flagged as not rendered returns before the vertex buffers are flipped. In every other
// state they are flipped once, after all the viewports have been drawn.
void CFMode_World::Render() {
  CFMode::Render();
  if (worldFlags & FWORLD_NOTRENDERED) return;
  switch (state) {
    case FWORLDSTATE_WAITINGFORSCRIPT: Render_WaitingForScript(); break;
    case FWORLDSTATE_WAITINGFORPACKAGES: Render_WaitingForGlobalPackage(); break;
    case FWORLDSTATE_PARSEFAILED: Render_ScriptParseFailed(); break;
    case FWORLDSTATE_RUNNINGWITHERRORS:
    case FWORLDSTATE_RUNNING:
      if (viewportMask == 0) {
        viewportIndex = 0;
        drawView();
      } else {
        drawViewports();
      }
      break;
    default: break;
  }
  vertices2D.Flip();
  vertices3D.Flip();
}

// The order matters: TestVisibility fills and sorts the list, PrepForRender readies the actors in
// it, and RenderNodes relies on the sorted layers. With viewports the whole sequence runs once for
// each, reusing the same list.
void CFMode_World::drawView() {
  updatePhase = 8;
  TestVisibility();
  PrepForRender();
  updatePhase = 4;
  RenderNodes();
  updatePhase = 11;
}

// The current room and sector are swapped by plain assignment for each view and put back at the
// end, because the update phases, such as the portal test, go on from the room the world was
// really in.
void CFMode_World::drawViewports() {
  CFWorldNodeRoom* const savedRoom = currentRoom;
  CFWorldSector* const savedSector = currentSector;
  for (int v = 0; v < FWORLD_MAXVIEWPORTS; ++v) {
    if (!(viewportMask & (1u << v))) continue;
    viewportIndex = v;
    if (CFDisplayContext* display = viewports[v].displayContext) display->fSetupDisplay();
    CFWorldNode* node = viewports[v].cameraNode;
    if (CFCamera* camera = node ? node->ViewportCamera() : nullptr) {
      // The viewport's own camera, seen from its own room and sector; no entry or exit list runs.
      camera->SetupView(cameraContext);
      fCurrentCamera = camera;
      currentRoom = node->room;
      currentSector = node->sector;
    } else {
      if (fCurrentCamera) fCurrentCamera->SetupView(cameraContext);
      currentRoom = savedRoom;
      currentSector = savedSector;
    }
    drawView();
  }
  currentRoom = savedRoom;
  currentSector = savedSector;
}

// Rebuilds the visible list from nothing for the current camera. With rooms in use, sectors are
// reached by walking from the current room; otherwise each visible sector tests itself. Both ways
// end in the same sort and, when the world manages lights, the camera's rig and ambient colour are
// loaded.
void CFMode_World::TestVisibility() {
  if (!visibleList) return;
  CFCamera* camera = fCurrentCamera;
  gViewFrustum.Setup(camera);
  float eye[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Without a placement the eye stays at the origin, with its fourth component at 1.
  if (const CFTransform* t = cameraPlacement(camera)) std::memcpy(eye, t->position, sizeof eye);
  // Rooms are walked from the camera: without one this frame is drawn as a world without rooms.
  const uint32_t roomsAtEntry = worldFlags & FWORLD_ROOMSINUSE;
  if (!camera) worldFlags &= ~FWORLD_ROOMSINUSE;
  bdSetProjectionMode(1, 0);
  bdSetIdentityObjectMatrix();
  fEmptyVisibleList(visibleList);
  if (inViewSectorList) fEmptyVisibleList(inViewSectorList);
  fRefreshPollMask();
  // Shared by both branches: a sector must be visible, and one that runs only when loaded must
  // have its package in.
  auto taking = [&](CFWorldSector* s) { return (s->sectorFlags & FSECTOR_VISIBLE) && fSectorPresent(s); };
  if (worldFlags & FWORLD_ROOMSINUSE) {
    pollMask |= FPOLL_VISIBLE;
    for (int i = 0; i < sectorCount; ++i) {
      CFWorldSector* s = sectorTable[i];
      if (!s) continue;
      // Cleared before the sector is tested, so that one which is hidden or unloaded this frame
      // does not keep last frame's mark.
      s->sectorFlags &= ~FSECTOR_INVIEW;
      s->pollingOr &= ~FPOLL_VISIBLE;
      if (!taking(s)) continue;
      // The room walk starts from clean marks. A portal still flagged as tested, or a room still
      // flagged as seen, would carry the last view's result into this one.
      forEachOfType(s, FNODETYPE_PORTAL, [](CFWorldNode* n) {
        static_cast<CFWorldNodePortal*>(n)->portalFlags &= ~(FPORTAL_TESTEDTHISFRAME | FPORTAL_BEINGCROSSED);
      });
      forEachOfType(s, FNODETYPE_ROOM, [](CFWorldNode* n) {
        auto* room = static_cast<CFWorldNodeRoom*>(n);
        room->roomFlags &= ~FROOM_SEENTHISFRAME;
        room->roomViewCount = 0;
      });
    }
    // The walk starts from view 0, reset beforehand. It counts the views it makes in a local,
    // which is stored back afterwards.
    if (currentRoom && currentSector && (currentSector->pollingOr & FPOLL_TESTVISIBILITY)) {
      roomViewCount = 0;
      fResetRoomView(&roomViews[0]);
      int count = roomViewCount;
      currentRoom->TestRoomVisibility(roomViews, &count, inViewSectorList, &gViewFrustum);
      roomViewCount = count;
    }
    // Adds the sectors that can be seen from any room even when the walk did not reach them. The
    // in-view mark keeps a sector already marked from being added here again.
    for (int i = 0; i < sectorCount; ++i) {
      CFWorldSector* s = sectorTable[i];
      if (!s || !(s->sectorFlags & FSECTOR_OUTSIDESEENFROMANYROOM) || (s->sectorFlags & FSECTOR_INVIEW) || !taking(s))
        continue;
      s->sectorFlags |= FSECTOR_INVIEW;
      s->AddVisibleNodesToList(visibleList, &gViewFrustum, eye);
    }
    if (inViewSectorList)
      for (int i = 0; i < inViewSectorList->count; ++i)
        static_cast<CFWorldSector*>(inViewSectorList->elements[i].object)
            ->AddVisibleNodesToList(visibleList, &gViewFrustum, eye);
    // Goes over every sector taken, in view or not, for nodes that the portals must not hide and
    // nodes whose second room lies elsewhere.
    for (int i = 0; i < sectorCount; ++i) {
      CFWorldSector* s = sectorTable[i];
      if (!s || !taking(s)) continue;
      if (s->pollingOr & FPOLL_ALWAYSVISIBLE) s->AddPortalIgnoringVisibleNodesToList(visibleList, &gViewFrustum, eye);
      if (s->pollingOr & FPOLL_SECONDROOMELSEWHERE)
        s->AddSecondRoomVisibleNodesToList(visibleList, &gViewFrustum, eye);
    }
  } else {
    // The mask bit is rebuilt as the union of the sectors' own bits, so one sector with something
    // visible is enough to set it.
    pollMask &= ~FPOLL_VISIBLE;
    for (int i = 0; i < sectorCount; ++i) {
      CFWorldSector* s = sectorTable[i];
      if (!s || !taking(s)) continue;
      s->TestVisibility(visibleList, &gViewFrustum, eye);
      const bool seen = (s->pollingOr & FPOLL_VISIBLE) != 0;
      if (seen) pollMask |= FPOLL_VISIBLE;
      // No walk decides which rooms are seen here, so each room takes the answer of its whole
      // sector.
      forEachOfType(s, FNODETYPE_ROOM, [seen](CFWorldNode* n) {
        auto* room = static_cast<CFWorldNodeRoom*>(n);
        room->roomFlags = seen ? (room->roomFlags | FROOM_SEENTHISFRAME) : (room->roomFlags & ~FROOM_SEENTHISFRAME);
      });
    }
  }
  // Puts back just the rooms bit cleared above for a missing camera and keeps any other flag
  // changed meanwhile.
  worldFlags = (worldFlags & ~FWORLD_ROOMSINUSE) | roomsAtEntry;
  fSortVisibleList(visibleList);
  if (manageLights == 2 && lightingRig) {
    worldFlags &= ~FWORLD_RIGLOADED;
    GetMostInfluentialLights(nullptr, lightingRig, 0xFFF, nullptr);
    if (!(worldFlags & FWORLD_RIGLOADED)) {
      SetLightingRig(lightingRig);
      worldFlags |= FWORLD_RIGLOADED;
    }
    // Starts at zero because GetAmbientLight may leave it unwritten; the ambient light is then
    // black and not garbage.
    TFColour colour{};
    GetAmbientLight(nullptr, &colour, nullptr);
    ambientColour[0] = colour.r;
    ambientColour[1] = colour.g;
    ambientColour[2] = colour.b;
    baSetAmbientLight(colour.r, colour.g, colour.b);
  }
}

// An unplaced actor has its position prepared; a placed one has its nodes prepared if they are not
// yet. One with both flags set costs nothing.
void CFMode_World::PrepForRender() {
  if (!visibleList) return;
  for (int i = visibleList->count - 1; i >= 0; --i) {
    auto* node = static_cast<CFWorldNodeAdvanced*>(visibleList->elements[i].object);
    if (node->type != FNODETYPE_SIMULATIONOBJECT && node->type != FNODETYPE_PROP) continue;
    CFActorResource* actor = node->ActorResource();
    if (!actor) continue;
    if (!(actor->actorFlags & FACTOR_PLACED))
      actor->PreparePosition();
    else if (!(actor->actorFlags & FACTOR_NODES_PREPARED))
      actor->PrepareNodes();
    // Dropping the flags after use makes the next pass prepare this actor again. Actors without
    // these requests keep their flags and are not prepared a second time.
    if (actor->actorFlags & (FACTOR_PREP_NODES_ONCE | FACTOR_PREP_NODES_ALWAYS)) actor->actorFlags &= ~FACTOR_NODES_PREPARED;
    if (actor->actorFlags & (FACTOR_PLACE_ONCE | FACTOR_PLACE_ALWAYS)) actor->actorFlags &= ~FACTOR_PLACED;
  }
}

// Draws the sorted list once and merges in the callback table, which is ordered by layer too.
// Before rows run ahead of the first node at or above their layer, after rows once a higher layer
// begins, and the rest after the last node.
void CFMode_World::RenderNodes() {
  if (!visibleList) return;
  const int count = visibleList->count;
  for (int i = 0; i < count; ++i) {
    auto* node = static_cast<CFWorldNodeAdvanced*>(visibleList->elements[i].object);
    // All pre-rendering is done before the first node is drawn. The flag keeps a node that has
    // several entries in the list from being pre-rendered twice.
    if ((node->pollingFlags & FPOLL_PRERENDER) && !(node->pollingFlags & FPOLL_PRERENDERED)) {
      node->PreRender();
      node->pollingFlags |= FPOLL_PRERENDERED;
    }
  }
  // A callback may add or remove rows while the list is drawn: the row count is read afresh at every step.
  int previous = -129;
  // The first row not yet finished with; it only moves forward. The layer before the first node is
  // -129, one below the lowest signed byte, so even a before row at layer -128 counts as newly
  // reached.
  int next = 0;
  auto call = [&](const TFRenderCallback& row) {
    if (row.function) row.function(this, row.data);
  };
  const CFWorldSector* lastSector = nullptr;
  const CFWorldNodeRoom* lastRoom = nullptr;
  bool first = true;
  for (int i = 0; i < count; ++i) {
    const TFVisibleListElement& entry = visibleList->elements[i];
    auto* node = static_cast<CFWorldNodeAdvanced*>(entry.object);
    // The low byte is read as signed, so 0xFF is layer -1 and comes before layer 0.
    const int layer = static_cast<int8_t>(entry.layer & 0xFF);
    if (layer != previous && next < renderCallbackCount) {
      bool advanced = true;
      // Take rows before 0, after 0 and before 5, with nodes on layers 0 and 5. The node on 0
      // triggers the first row and stops at the second, as 0 is not above 0. The node on 5
      // triggers the second row, then the third, and is then drawn itself.
      while (advanced && next < renderCallbackCount && layer >= renderCallbackTable[next].layer) {
        advanced = false;
        // A copy, because the callback may add or remove rows and so shift the table under a
        // reference.
        const TFRenderCallback row = renderCallbackTable[next];
        // An exact row needs a node on its very layer. If the list jumps from layer 2 to 5, an
        // exact before row at 3 is passed over without a call, while an ordinary one runs.
        if ((row.flags & FRENDERCALLBACK_BEFORE) && previous < row.layer &&
            (!(row.flags & FRENDERCALLBACK_EXACT) || layer == row.layer))
          call(row);
        // A row that is also an after row stays current, so that its second call can still come
        // once its layer is over.
        if (!(row.flags & FRENDERCALLBACK_AFTER)) {
          ++next;
          advanced = true;
        }
        if (next >= renderCallbackCount) break;
        // Read again because next may have moved on or the callback may have changed the table.
        const TFRenderCallback current = renderCallbackTable[next];
        if ((current.flags & FRENDERCALLBACK_AFTER) && layer > current.layer) {
          if (!(current.flags & FRENDERCALLBACK_EXACT) || previous == current.layer) call(current);
          ++next;
          advanced = true;
        }
      }
    }
    previous = layer;
    // The ambient light is set only when the sector or room changes along the list. The first flag
    // is needed because a node with neither would match the null starting values and be drawn with
    // a stale colour.
    if (manageLights != 2 && (first || node->sector != lastSector || node->room != lastRoom)) {
      if (const uint8_t* c = nodeAmbient(node, globalSector)) baSetAmbientLight(c[0], c[1], c[2]);
      lastSector = node->sector;
      lastRoom = node->room;
      first = false;
    }
    // An index outside the table means no room view, and the node is handed null.
    TFRoomViewInfo* view =
        entry.roomView >= 0 && entry.roomView < FWORLD_MAXROOMVIEWS ? &roomViews[entry.roomView] : nullptr;
    switch (entry.pass) {
      case FRENDERPASS_BACKGROUND: node->Render_Background(view); break;
      case FRENDERPASS_MIDGROUND: node->Render_Midground(view); break;
      case FRENDERPASS_FOREGROUND: node->Render_Foreground(view); break;
      case FRENDERPASS_EXTRA: node->Render_Extra(view); break;
      default: break;
    }
  }
  // Deals with rows the list never got past. If the last node was on layer 5, an after row at 5
  // runs here, and so does a before row at 9 unless it is exact. With an empty list the exact rows
  // are skipped and the others still run.
  for (; next < renderCallbackCount; ++next) {
    const TFRenderCallback row = renderCallbackTable[next];
    if ((row.flags & FRENDERCALLBACK_EXACT) && previous != row.layer) continue;
    if ((row.flags & FRENDERCALLBACK_BEFORE) && previous < row.layer) call(row);
    if (row.flags & FRENDERCALLBACK_AFTER) call(row);
  }
}

// The world's own buffer is used if it has one, otherwise the system's. With neither, the caller
// gets null and zero available.
void* CFMode_World::Lock3DVertexBuffer(int* available, int count) {
  if (vertices3D.capacity > 0) return vertices3D.Lock(available, count);
  if (feSystem) return feSystem->vertices3D.Lock(available, count);
  if (available) *available = 0;
  return nullptr;
}

// Makes the same choice as the lock, so the world's buffer must not be created or dropped between
// the two calls.
void CFMode_World::UnlockAndDraw3DVertexBuffer(int count, int primitive, char* label) {
  if (vertices3D.capacity > 0)
    vertices3D.UnlockAndDraw(count, primitive, label);
  else if (feSystem)
    feSystem->vertices3D.UnlockAndDraw(count, primitive, label);
}

// Keeps the table sorted by layer, which the merge in RenderNodes depends on. Returns the row's
// id, or 0 when there is no table or it is full.
unsigned int CFMode_World::AddRenderCallback(char layer, TFRenderCallbackFunction function, void* data, char flags,
                                             unsigned int id) {
  if (!renderCallbackTable || renderCallbackCount >= renderCallbacks) return 0;
  // Plain char is unsigned on some platforms, where layer -1 would arrive as 255 and sort last
  // without this cast.
  const int8_t at = static_cast<int8_t>(layer);
  // Before rows of a layer stay ahead of its after rows; rows of one kind keep the order they came in.
  int slot = 0;
  while (slot < renderCallbackCount) {
    const TFRenderCallback& row = renderCallbackTable[slot];
    if (row.layer > at || (row.layer == at && (row.flags & FRENDERCALLBACK_AFTER))) break;
    ++slot;
  }
  // The ranges overlap, hence memmove. The capacity check above guarantees room for the one extra
  // row.
  std::memmove(&renderCallbackTable[slot + 1], &renderCallbackTable[slot],
               sizeof(TFRenderCallback) * size_t(renderCallbackCount - slot));
  const uint32_t next = static_cast<uint32_t>(static_cast<int32_t>(nextRenderCallbackId));
  // An id of 0 asks for a generated one. An id chosen by the caller moves the counter beyond it:
  // with the counter at 7, an id of 40 makes the next generated one 41.
  uint32_t given = id;
  if (given == 0) {
    given = next;
    nextRenderCallbackId = static_cast<int16_t>(next + 1);
  } else {
    nextRenderCallbackId = static_cast<int16_t>((given > next ? given : next) + 1);
  }
  renderCallbackTable[slot] = TFRenderCallback{function, data, given, at, static_cast<uint8_t>(flags)};
  ++renderCallbackCount;
  return given;
}

// Removes the first row with this id and closes the gap, so the layer order holds. Returns 0 if
// the id is not in the table.
int CFMode_World::RemoveRenderCallback(unsigned int id) {
  for (int i = 0; i < renderCallbackCount; ++i) {
    if (renderCallbackTable[i].id != id) continue;
    std::memmove(&renderCallbackTable[i], &renderCallbackTable[i + 1],
                 sizeof(TFRenderCallback) * size_t(renderCallbackCount - i - 1));
    --renderCallbackCount;
    return 1;
  }
  return 0;
}

// Lets an action list serve as a render callback. The list is passed as the row's data, which the
// table keeps as a bare pointer, so it must outlive the row.
void ActionListRenderCallback(CFMode_World*, void* list) {
  frExecCompleteActionList(static_cast<CFActionListEntry*>(list));
}
