// The sector's share of the frame's visibility: which of its nodes are drawn,
// in which passes and through which room views.
#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "kernel/maths/gcmatrix.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/TFVisibleList.h"

namespace {
constexpr uint32_t kRenderPasses = FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA;
// Indexed by render pass number, as drawLayers is, so the order here must follow the pass
// numbering.
constexpr uint32_t kPassBits[FRENDERPASS_COUNT] = {FPOLL_BACKGROUND, FPOLL_MIDGROUND, FPOLL_FOREGROUND, FPOLL_EXTRA};

bool roomSeen(const CFWorldNodeRoom* room) { return room && (room->roomFlags & FROOM_SEENTHISFRAME); }

// Nodes without FPOLL_TESTVISIBILITY are not tested here, so their FPOLL_VISIBLE is a standing
// answer and is left alone.
void forgetVisibility(CFWorldNode* node) {
  if (node->pollingFlags & FPOLL_TESTVISIBILITY) node->pollingFlags &= ~FPOLL_VISIBLE;
}

// One element per render pass the node is drawn in.
void appendPasses(TFVisibleList* list, CFWorldNodeAdvanced* node, int8_t viewIndex) {
  node->pollingFlags &= ~FPOLL_PRERENDERED;
  for (int pass = 0; pass < FRENDERPASS_COUNT; ++pass) {
    if (!(node->pollingFlags & kPassBits[pass])) continue;
    const float d = node->cameraDistanceSquared;
    // The list sorts by ascending key within a layer, so the midground comes out nearest first and
    // the other passes farthest first: squared distances 4 and 100 give keys 4, 100 there, but
    // -100, -4 elsewhere.
    fAppendVisibleListElement(list, pass == FRENDERPASS_MIDGROUND ? d : -d, node->drawLayers[pass], node, viewIndex,
                              static_cast<int8_t>(pass));
  }
}

// A limit of zero or less means no limit, and a node exactly at its limit is still drawn.
bool beyondLimit(const CFWorldNodeAdvanced* node) {
  return node->maxDistanceSquared > 0.0f && node->cameraDistanceSquared > node->maxDistanceSquared;
}
}  // namespace

// Also stores the result in the node, where beyondLimit and appendPasses read it, so it has to run
// before them. A node without a transform gets 0 and so passes any distance limit.
float fCameraDistanceSquared(CFWorldNodeAdvanced* node, const float* eye) {
  const CFTransform* t = node->currentTransform;
  float d = 0.0f;
  if (t) {
    float at[4] = {t->position[0], t->position[1], t->position[2], 1.0f};
    if (node->nodeFlags & FNODE_DISTANCETOBOUNDS) {
      float m[4][4];
      t->GetMatrix(m);
      const float centre[4] = {(node->boundsMin[0] + node->boundsMax[0]) * 0.5f,
                               (node->boundsMin[1] + node->boundsMax[1]) * 0.5f,
                               (node->boundsMin[2] + node->boundsMax[2]) * 0.5f, 1.0f};
      bmGCMatMultiplyVector2(at, m, centre);
    }
    for (int k = 0; k < 3; ++k) d += (at[k] - eye[k]) * (at[k] - eye[k]);
  }
  node->cameraDistanceSquared = d;
  return d;
}

// Returns 1 for a node admitted through this view, even when the list is null or full: the result
// of the append is not looked at.
int AddNodeToVisibleList_WithTest(TFVisibleList* list, CFWorldNodeAdvanced* node, float* eye, const CFFrustum* frustum,
                                  const TFRoomViewInfo* view, char viewIndex) {
  if (node->pollingFlags & FPOLL_TESTVISIBILITY) {
    const bool visible = node->TestVisibility(frustum, view) != 0;
    node->pollingFlags = (node->pollingFlags & ~FPOLL_VISIBLE) | (visible ? FPOLL_VISIBLE : 0u);
  }
  if (!(node->pollingFlags & FPOLL_VISIBLE)) return 0;
  fCameraDistanceSquared(node, eye);
  if (beyondLimit(node)) return 0;
  if (!list) return 1;
  appendPasses(list, node, static_cast<int8_t>(viewIndex));
  return 1;
}

bool CFWorldSector::takesPart(const CFWorldNode* node) const {
  // The mask keeps the shift below within 32 bits; viewport index 3 tests the mask value 8.
  const int viewport = world ? world->viewportIndex & 31 : 0;
  return (node->nodeFlags & FNODE_SHOWN) && (node->viewportMask & (1u << viewport)) &&
         (node->pollingFlags & kRenderPasses);
}

// Runs visit on the nodes of the matching types that take part, and marks a type FPOLL_VISIBLE
// when at least one visit returned true. The type masks are only a coarse filter: a visitor that
// wants one flag checks it again on the node.
template <class Visit>
void CFWorldSector::walkVisibleTypes(uint32_t typeMask, Visit visit) {
  for (int t = 0; t < FNODE_NUMADVANCEDTYPES; ++t) {
    if (!(pollingMasks[t] & typeMask) || !(pollingMasks[t] & kRenderPasses) || !typeRings[t]) continue;
    pollingMasks[t] &= ~FPOLL_VISIBLE;
    bool added = false;
    CFWorldNode* head = typeRings[t];
    CFWorldNode* node = head;
    // The ring is circular and not empty here. The next link is read after the visit, so a visitor
    // must not unlink its node.
    do {
      if (takesPart(node) && visit(static_cast<CFWorldNodeAdvanced*>(node))) added = true;
      node = node->nextOfType;
    } while (node != head);
    if (added) {
      pollingMasks[t] |= FPOLL_VISIBLE;
      pollingOr |= FPOLL_VISIBLE;
    }
  }
}

void CFWorldSector::AddVisibleNodesToList(TFVisibleList* list, CFFrustum* frustum, float* eye) {
  // The views through which nodes outside rooms are seen from this sector.
  int32_t outside[FWORLD_MAXROOMVIEWS];
  int outsideCount = 0;
  bool plainTaken = false;
  // At most one entry per view goes into outside, so this clamp also keeps that array within
  // bounds.
  const int views = world->roomViewCount < FWORLD_MAXROOMVIEWS ? world->roomViewCount : FWORLD_MAXROOMVIEWS;
  for (int i = 0; i < views; ++i) {
    const TFRoomViewInfo& view = world->roomViews[i];
    if (!(sectorFlags & FSECTOR_OUTSIDESEENFROMANYROOM) && !(view.room && view.room->sector == this)) continue;
    if (view.viewFlags & FROOMVIEW_TRANSFORMED) {
      if (!(view.viewFlags & (FROOMVIEW_LASTPORTALPASSING | FROOMVIEW_LASTPORTALJOINSSECTORS))) continue;
    } else {
      // Only the first untransformed view is taken, so that an outside node is not listed again
      // for each further one. Views plain, plain and transformed with a last-portal flag, all from
      // this sector's rooms, leave 0 and 2 in outside.
      if (plainTaken) continue;
      plainTaken = true;
    }
    outside[outsideCount++] = i;
  }
  auto throughViews = [&](CFWorldNodeAdvanced* node, const int32_t* indices, int count) {
    bool admitted = false;
    for (int v = 0; v < count; ++v) {
      const int index = indices[v];
      if (index < 0 || index >= FWORLD_MAXROOMVIEWS) continue;
      // There is no stop at the first success: a node seen through two views and drawn in two
      // passes gets four elements.
      if (AddNodeToVisibleList_WithTest(list, node, eye, frustum, &world->roomViews[index], static_cast<char>(index)))
        admitted = true;
    }
    return admitted;
  };
  auto roomViews = [&](CFWorldNodeAdvanced* node, const CFWorldNodeRoom* room) {
    const int count = room->roomViewCount < FROOM_MAXROOMVIEWS ? room->roomViewCount : FROOM_MAXROOMVIEWS;
    return throughViews(node, room->roomViews, count);
  };
  walkVisibleTypes(kRenderPasses, [&](CFWorldNodeAdvanced* node) {
    // Comes before the early returns, so that a tested node turned away below does not keep the
    // bit of an earlier walk.
    forgetVisibility(node);
    if ((node->nodeFlags & FNODE_ONLYINCURRENTROOM) && node->room != world->currentRoom) return false;
    const CFWorldNodeRoom* first = nullptr;
    const CFWorldNodeRoom* second = nullptr;
    if (roomSeen(node->room)) {
      first = node->room;
      if (roomSeen(node->secondRoom)) second = node->secondRoom;
    } else if (roomSeen(node->secondRoom)) {
      first = node->secondRoom;
    }
    if (first) {
      // The second room's views are tried only when none of the first's admitted the node, so it
      // is not listed through both.
      if (roomViews(node, first)) return true;
      return second && roomViews(node, second);
    }
    // A node that has a room, but none that was seen, is not drawn by this walk; the outside views
    // serve only nodes without rooms.
    if (node->room || node->secondRoom) return false;
    return throughViews(node, outside, outsideCount);
  });
  lastPass = 8;
}

void CFWorldSector::AddPortalIgnoringVisibleNodesToList(TFVisibleList* list, CFFrustum* frustum, float* eye) {
  walkVisibleTypes(FPOLL_ALWAYSVISIBLE, [&](CFWorldNodeAdvanced* node) {
    // A node whose own room was seen is left to AddVisibleNodesToList. Nodes turned away on this
    // line keep their FPOLL_VISIBLE, as it is forgotten only afterwards.
    if (!(node->pollingFlags & FPOLL_ALWAYSVISIBLE) || roomSeen(node->room)) return false;
    forgetVisibility(node);
    if ((node->nodeFlags & FNODE_ONLYINCURRENTROOM) && node->room != world->currentRoom) return false;
    return AddNodeToVisibleList_WithTest(list, node, eye, frustum, nullptr, 0) != 0;
  });
}

void CFWorldSector::AddSecondRoomVisibleNodesToList(TFVisibleList* list, CFFrustum* frustum, float* eye) {
  walkVisibleTypes(FPOLL_SECONDROOMELSEWHERE, [&](CFWorldNodeAdvanced* node) {
    if (!(node->pollingFlags & FPOLL_SECONDROOMELSEWHERE) || roomSeen(node->room) || !roomSeen(node->secondRoom))
      return false;
    forgetVisibility(node);
    if ((node->nodeFlags & FNODE_ONLYINCURRENTROOM) && node->room != world->currentRoom) return false;
    return AddNodeToVisibleList_WithTest(list, node, eye, frustum, nullptr, 0) != 0;
  });
}

void CFWorldSector::TestVisibility(TFVisibleList* list, CFFrustum* frustum, float* eye) {
  // The walk only ever adds this bit to pollingOr, so it is cleared first to make it tell of this
  // walk alone.
  pollingOr &= ~FPOLL_VISIBLE;
  walkVisibleTypes(kRenderPasses, [&](CFWorldNodeAdvanced* node) {
    if ((node->nodeFlags & FNODE_ONLYINCURRENTROOM) && node->room != world->currentRoom) {
      forgetVisibility(node);
      return false;
    }
    if (node->pollingFlags & FPOLL_TESTVISIBILITY) {
      const bool visible = node->TestVisibility(frustum, nullptr) != 0;
      node->pollingFlags = (node->pollingFlags & ~FPOLL_VISIBLE) | (visible ? FPOLL_VISIBLE : 0u);
    }
    if (!(node->pollingFlags & FPOLL_VISIBLE)) return false;
    fCameraDistanceSquared(node, eye);
    if (beyondLimit(node)) return false;
    // Not tested this frame: drawn as partly inside.
    if (node->frustumResult == 0) node->frustumResult = 2;
    // View index -1 marks an element drawn through no room view. Without a list the visibility
    // bits and distances are still updated.
    if (list) appendPasses(list, node, -1);
    return true;
  });
  lastPass = 8;
}
