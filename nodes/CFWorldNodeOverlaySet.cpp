/*
 * Keeps the overlays under a set node in a circular, doubly linked ring headed by the set's own
 * root overlay, and draws them in ring order. Loading reads the root's box and the mode; fix-up
 * pass 0 then gathers the overlays below, sorts them by layer and seeds the root from the set's
 * transform. After that Update advances the properties and raises the dirty marks that
 * Render_Foreground reads when it decides which matrices to rebuild. A null ringHead means the
 * ring is not built yet: adding is refused and nothing is advanced or drawn until fix-up or
 * replication sets it.
 */
#include "nodes/CFWorldNodeOverlaySet.h"

#include <cmath>
#include <cstring>

#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFDisplayContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/matrix.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldFileParser.h"

int CFWorldNodeOverlaySet::renderOverlays = 1;
// All bits set equals neither a real texture nor null, so a null texture that was really bound is
// not mistaken for nothing bound.
const void* const CFWorldNodeOverlaySet::kNoTexture = reinterpret_cast<const void*>(~uintptr_t(0));
const void* CFWorldNodeOverlaySet::lastTexture = CFWorldNodeOverlaySet::kNoTexture;

namespace {
// Distinct from every overlay and from null: no clip is in force.
CFWorldNodeOverlay* const kNoClip = reinterpret_cast<CFWorldNodeOverlay*>(~uintptr_t(0));

float largest(float a, float b) { return a > b ? a : b; }
}  // namespace

CFWorldNodeOverlaySet::CFWorldNodeOverlaySet() : CFWorldNodeOverlaySetBase(0), root(0) {
  drawLayers[FRENDERPASS_FOREGROUND] = 80;
  // Visibility testing starts switched off; ParseNode turns it on for modes 1 and 2, which also
  // get bounds there.
  pollingFlags = (pollingFlags & ~(FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_EXTRA | FPOLL_TESTVISIBILITY)) |
                 FPOLL_UPDATE | FPOLL_FOREGROUND;
  // Made with the one strong reference that the root's destructor releases.
  root.currentTransform = bkNew(0x100D) CFTransform(0u);
  root.overlaySet = this;
  rootOverlay = &root;
}

// The overlays below are deleted by the node's destructor after this set's part is gone: they leave the
// ring now, so that none reaches back into a set that no longer exists.
CFWorldNodeOverlaySet::~CFWorldNodeOverlaySet() {
  while (ringHead) RemoveOverlay(ringHead);
}

void CFWorldNodeOverlaySet::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  // Each read takes the next value of the record, so the order of these six is part of the file
  // format.
  root.width = p->fGetNextFloat();
  root.height = p->fGetNextFloat();
  root.anchorX = p->fGetNextFloat();
  root.anchorY = p->fGetNextFloat();
  root.clipChildren = p->fGetNextIntOf<uint8_t>();
  mode = p->fGetNextInt();
  if (mode != 1 && mode != 2) return;
  const float w = root.width, h = root.height, ax = root.anchorX, ay = root.anchorY;
  // The greatest distance from the anchor to an edge of the box. With w 200, h 100, ax 0.25 and ay
  // 0.5 the candidates are 50, 150, 50 and 50, so e is 150.
  const float e = largest(largest(ax * w, (1.0f - ax) * w), largest(ay * h, (1.0f - ay) * h));
  float s = 1.0f;
  if (currentTransform) s = largest(currentTransform->scale[0], largest(currentTransform->scale[1], currentTransform->scale[2]));
  SetPollingFlags(FPOLL_TESTVISIBILITY, FPOLL_TESTVISIBILITY);
  if (mode == 1) {
    const float lo[3] = {-ax * w, -ay * h, -0.001f}, hi[3] = {(1.0f - ax) * w, (1.0f - ay) * h, 0.001f};
    for (int i = 0; i < 3; ++i) boundsMin[i] = lo[i], boundsMax[i] = hi[i];
    boundingRadius = std::sqrt(2.0f * e * e) * s;
  } else {
    // A set that turns with the camera can face any way, so its box is a cube of half-side e about
    // the anchor. The radius reaches the cube's corner: e 150 gives about 260 before the scale.
    for (int i = 0; i < 3; ++i) boundsMin[i] = -e, boundsMax[i] = e;
    boundingRadius = std::sqrt(3.0f * e * e) * s;
  }
}

void CFWorldNodeOverlaySet::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != 0) return;
  // A copy arrives with its ring built and its position converted by its source's fix-up: converting or
  // gathering again would mirror it and link its overlays twice.
  const bool copied = ringHead != nullptr;
  // Has to come before the root copies the position further down, so that the root starts from the
  // converted values.
  if (!copied) convertPosition();
  // The lowest value an int8_t holds, so no overlay's layer lies below the root's.
  root.layer = -128;
  root.nameCrc = nameCrc;
  if (!copied) {
    fAddChildNodes(firstChild);
    fSortOverlays();
  }
  if (currentTransform) {
    std::memcpy(root.currentTransform->position, currentTransform->position, sizeof currentTransform->position);
    std::memcpy(root.currentTransform->scale, currentTransform->scale, sizeof currentTransform->scale);
  }
  // This call sets the composition flags, so the loop that clears them from red to time has to
  // follow it.
  root.InitialiseProperties();
  for (int i = FOVERLAY_RED; i <= FOVERLAY_TIME; ++i) root.properties[i].compositionFlags = 0;
}

// Screen y grows downwards and a flat set has no depth.
void CFWorldNodeOverlaySet::convertPosition() {
  if (nextTransform) {
    nextTransform->position[1] = -nextTransform->position[1];
    nextTransform->position[2] = 0.0f;
  }
  // Both pointers may name one transform, and the inequality test keeps it from being negated
  // twice. When they differ, the current one takes the y already converted: 40 in the next
  // transform ends as -40 in both.
  if (currentTransform && currentTransform != nextTransform) {
    currentTransform->position[1] = nextTransform ? nextTransform->position[1] : -currentTransform->position[1];
    currentTransform->position[2] = 0.0f;
  }
}

void CFWorldNodeOverlaySet::fReplicateNodeData(CFWorldNode* copyNode) {
  CFWorldNodeAdvanced::fReplicateNodeData(copyNode);
  auto* copy = static_cast<CFWorldNodeOverlaySet*>(copyNode);
  // AddOverlay refuses a set without a ring head, so the head is set before any overlay is copied.
  copy->ringHead = &copy->root;
  copy->root.ShowNode(1);
  if (ringHead && copy->sector) {
    char suffix[] = "CopyOf%s";
    for (CFWorldNodeOverlay* o = ringHead->ringNext; o != ringHead; o = o->ringNext) {
      CFWorldNode* made = o->ReplicateNode(copy, copy->sector, FWORLDNODEATTACH_CHILD, suffix, 0, 0);
      if (!made || made->type != FNODETYPE_OVERLAY) continue;
      // The overlay's own copy joined the nearest set above it; it is placed afresh under the new root.
      auto* overlay = static_cast<CFWorldNodeOverlay*>(made);
      // AddOverlay overwrites the ring links without unlinking first, so the copy must leave its
      // present ring or that ring would be broken.
      if (overlay->overlaySet) overlay->overlaySet->RemoveOverlay(overlay);
      overlay->parentOverlay = nullptr;
      copy->AddOverlay(overlay);
    }
  }
  copy->mode = mode;
  copy->root.width = root.width;
  copy->root.height = root.height;
  copy->root.anchorX = root.anchorX;
  copy->root.anchorY = root.anchorY;
  copy->root.clipChildren = root.clipChildren;
}

// Links o in front of another member; in front of the ring head means at the end of the ring. The
// caller must pass an o that is in no ring, because its old links are overwritten.
void CFWorldNodeOverlaySet::appendToRing(CFWorldNodeOverlay* o, CFWorldNodeOverlay* before) {
  o->ringNext = before;
  o->ringPrev = before->ringPrev;
  before->ringPrev->ringNext = o;
  before->ringPrev = o;
}

// Enters each overlay before going down to its children, so parents precede children until the
// sort. The loop ends on a null sibling or on coming back to the first, which covers open and
// circular sibling lists.
void CFWorldNodeOverlaySet::fAddChildNodes(CFWorldNode* first) {
  ringHead = &root;
  root.ShowNode(1);
  CFWorldNode* n = first;
  if (!n) return;
  do {
    if (n->type == FNODETYPE_OVERLAY) {
      auto* o = static_cast<CFWorldNodeOverlay*>(n);
      o->overlaySet = this;
      appendToRing(o, ringHead);
      CFWorldNode* ancestor = n->parent;
      while (ancestor && ancestor->type != FNODETYPE_OVERLAY && ancestor->type != FNODETYPE_OVERLAYSET)
        ancestor = ancestor->parent;
      o->parentOverlay = !ancestor                                ? nullptr
                         : ancestor->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(ancestor)
                                                               : &static_cast<CFWorldNodeOverlaySet*>(ancestor)->root;
      // When other nodes stand between an overlay and its ancestor, its position is made relative
      // to that ancestor: x 130 under an ancestor at 100 becomes 30. X and Y are seeded again
      // because the properties hold their own values.
      if (ancestor && ancestor != n->parent && o->currentTransform && ancestor->currentTransform) {
        for (int i = 0; i < 3; ++i) o->currentTransform->position[i] -= ancestor->currentTransform->position[i];
        fePropertyInit(&o->properties[FOVERLAY_X], o->currentTransform->position[0], 0);
        fePropertyInit(&o->properties[FOVERLAY_Y], o->currentTransform->position[1], 0);
      }
    }
    if (n->firstChild && n->type != FNODETYPE_OVERLAYSET) fAddChildNodes(n->firstChild);
    n = n->nextSibling;
  } while (n && n != first);
}

void CFWorldNodeOverlaySet::fSortOverlays() {
  if (!ringHead) return;
  // Swaps one neighbouring pair that is out of order, then walks again from the head until a walk
  // finds none. Layers 80, 20, 50 become 20, 80, 50 and then 20, 50, 80. Only a strictly higher
  // layer is passed, which keeps equal layers in order.
  for (bool moved = true; moved;) {
    moved = false;
    for (CFWorldNodeOverlay* o = ringHead->ringNext; o != ringHead; o = o->ringNext) {
      CFWorldNodeOverlay* before = o->ringPrev;
      if (before == ringHead || before->layer <= o->layer) continue;
      // Unlink o and put it in front of its predecessor.
      o->ringPrev->ringNext = o->ringNext;
      o->ringNext->ringPrev = o->ringPrev;
      appendToRing(o, before);
      moved = true;
      break;
    }
  }
}

int CFWorldNodeOverlaySet::AddOverlay(CFWorldNodeOverlay* overlay) {
  if (!ringHead) {
    bkPrintf("CFWorldNodeOverlaySet::AddOverlay: ERROR - set not fixed up yet\n");
    return 0;
  }
  // The nearest overlay above becomes the parent, or the ring head if this set is reached first.
  // With neither above it, the overlay is added without a parent.
  overlay->parentOverlay = nullptr;
  for (CFWorldNode* n = overlay->parent; n; n = n->parent) {
    if (n == this) {
      overlay->parentOverlay = ringHead;
      break;
    }
    if (n->type == FNODETYPE_OVERLAY) {
      overlay->parentOverlay = static_cast<CFWorldNodeOverlay*>(n);
      break;
    }
  }
  overlay->overlaySet = this;
  // With layers 20, 80 and 100 in the ring, a new 80 stops at the 100 and is linked in front of
  // it, behind the older 80.
  CFWorldNodeOverlay* at = ringHead->ringNext;
  while (at != ringHead && at->layer <= overlay->layer) at = at->ringNext;
  appendToRing(overlay, at);
  return 1;
}

void CFWorldNodeOverlaySet::RemoveOverlay(CFWorldNodeOverlay* o) {
  // The last member to leave makes the head null, which is what ends the destructor's loop.
  if (ringHead == o) ringHead = o->ringNext == o ? nullptr : o->ringNext;
  o->ringPrev->ringNext = o->ringNext;
  o->ringNext->ringPrev = o->ringPrev;
  // Linked to itself, the overlay can be removed a second time without touching any other
  // overlay's links.
  o->ringPrev = o->ringNext = o;
  o->overlaySet = nullptr;
}

void CFWorldNodeOverlaySet::Update() {
  CFWorldNode::Update();
  if (!ringHead) return;
  CFWorldNodeOverlay* o = ringHead;
  do {
    o->changedProperties = feUpdateProperties(o->properties, FOVERLAY_PROPERTIES, CFSystem::deltaTSeconds);
    // Bits 0 to 6 feed the matrix and 0x780 covers bits 7 to 10, the colour. Bit 11, the time,
    // marks neither.
    if (o->changedProperties & 0x7Fu) o->matrixDirty = 2;
    if (o->changedProperties & 0x780u) o->colourDirty = 2;
    o = o->ringNext;
  } while (o != ringHead);
}

void CFWorldNodeOverlaySet::PlacementMatrix(float out[4][4]) const {
  if (!currentTransform) {
    std::memcpy(out, bIdentityMatrix, sizeof(float) * 16);
    return;
  }
  // Takes the camera's rotation and then puts the set's own position in the translation row,
  // leaving the set's scale out. Without a camera, mode 2 falls through to the set's full matrix,
  // as mode 1 does.
  if (mode == 2 && fCurrentCamera && fCurrentCamera->transform) {
    const CFTransform* camera =
        fCurrentCamera->blendState != FCHANGE_NONE ? &CFCamera::tempTransform : fCurrentCamera->transform;
    camera->GetMatrixNoScale(out);
    for (int i = 0; i < 3; ++i) out[3][i] = currentTransform->position[i];
    return;
  }
  currentTransform->GetMatrix(out);
}

int CFWorldNodeOverlaySet::TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) {
  if (mode != 0) return CFWorldNodeAdvanced::TestVisibility(frustum, view);
  const int visible = root.TestVisibility();
  CFMode_World* world = World();
  // One bit for each viewport, so a result for viewport 1 changes only the value 2 and leaves the
  // other viewports' answers alone.
  const uint8_t bit = static_cast<uint8_t>(1u << (world ? world->viewportIndex : 0));
  viewportVisible = visible ? (viewportVisible | bit) : (viewportVisible & ~bit);
  return visible;
}

void CFWorldNodeOverlaySet::resetClip() {
  CFMode_World* world = World();
  if (!world || !world->displayContext) return;
  const int32_t* v = world->displayContext->viewport;
  bdSetClipRectangle(v[0], v[1], v[2], v[3]);
}

void CFWorldNodeOverlaySet::Render_Foreground(TFRoomViewInfo*) {
  if (!ringHead || !renderOverlays) return;
  // Forgotten before and after the walk, because other drawing may bind textures between the turns
  // of two sets.
  lastTexture = kNoTexture;
  bdSetProjectionMode(mode == 0 ? 0u : 1u, 0);
  bdSetObjectMatrix(bIdentityMatrix);
  CFWorldNodeOverlay* clipScope = kNoClip;
  CFWorldNodeOverlay* o = ringHead;
  do {
    if (o->nodeFlags & FNODE_SHOWN) {
      CFWorldNodeOverlay* parentOf = o->parentOverlay;
      // A dirty parent forces its children to be rebuilt too, since their matrices are composed
      // with its own. In modes 1 and 2 the placement can change with the set or the camera, so the
      // matrix is rebuilt on each draw.
      if (o->matrixDirty || (parentOf && parentOf->matrixDirty) || mode != 0) o->RecalculateObjectMatrix();
      // Reads the mark that the parent's own turn in this loop leaves behind, so an invisible
      // parent hides its children without testing them.
      const bool parentVisible = !parentOf || (parentOf->pollingFlags & FPOLL_VISIBLE);
      bool visible = parentVisible;
      if (visible && (o->pollingFlags & FPOLL_TESTVISIBILITY)) visible = o->TestVisibility() != 0;
      o->pollingFlags = visible ? (o->pollingFlags | FPOLL_VISIBLE) : (o->pollingFlags & ~FPOLL_VISIBLE);
      if (visible) o->RecalculateColour();
      if (o->clipChildren && visible) {
        if (o->colour[3]) {
          o->SetClipArea();
          // The scope is the clipping overlay's parent, not the overlay itself. If A clips under
          // the root, A's child has parent A, differs from the scope and stays clipped; the next
          // plain child of the root matches it and restores the full viewport.
          clipScope = parentOf;
        }
      } else if (clipScope == parentOf) {
        // A sibling that does not clip ends its clipping sibling's region.
        resetClip();
        clipScope = kNoClip;
      }
      if (visible && o->colour[3]) o->Render();
    }
    o = o->ringNext;
  } while (o != ringHead);
  lastTexture = kNoTexture;
  if (clipScope != kNoClip) resetClip();
  bdSetProjectionMode(1, 0);
}

CFWorldNode* NodeFactory_CFWorldNodeOverlaySet() { return bkNew(0x100D) CFWorldNodeOverlaySet(); }
