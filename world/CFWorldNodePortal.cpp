/*
 * Works a flat rectangular opening between two rooms: whether a line crosses it, how much of the
 * view passes through it and how it closes and fades with camera distance. ParseNode reads the
 * settings and derives the world plane and corners from the transform, then the first fix-up pass
 * turns names into nodes and builds the passing matrices. After that Update opens or closes the
 * portal and picks the fill's render pass, while UpdateStatus narrows the caller's screen bounds
 * and sets the frustum. These steps share portalFlags, and both tests need a plane and corners
 * that match the transform.
 */
#include "world/CFWorldNodePortal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/fSaveStream.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
// Node flag: the node sets no render state of its own before drawing.
constexpr uint32_t kKeepRenderState = 0x00000020u;
// setFillAlpha replaces these bits as a group, so the fill is drawn in one pass at most.
constexpr uint32_t kRenderPasses = FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA;
// The strip runs round the rectangle's corners in this order.
constexpr int kStripCorner[4] = {0, 1, 3, 2};

// A point of the portal's local plane at (u, v) by the axis.
void localPoint(int axis, float u, float v, float* out) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  switch (axis) {
    case 0: out[0] = u, out[2] = v; break;
    case 1: out[0] = u, out[1] = v; break;
    case 2: out[2] = u, out[1] = v; break;
    default: break;
  }
}

// (u, v) of a local point by the axis; false for an axis without a plane.
bool planeCoordinates(int axis, const float* p, float* u, float* v) {
  switch (axis) {
    case 0: *u = p[0], *v = p[2]; return true;
    case 1: *u = p[0], *v = p[1]; return true;
    case 2: *u = p[2], *v = p[1]; return true;
    default: return false;
  }
}

// Each normal is the v direction crossed with the u direction, so the corners wind the same way
// about it for all three axes; UpdateStatus relies on that when it orders them.
void axisNormal(int axis, float* n) {
  n[0] = n[1] = n[2] = n[3] = 0.0f;
  switch (axis) {
    case 0: n[1] = 1.0f; break;
    case 1: n[2] = -1.0f; break;
    case 2: n[0] = 1.0f; break;
    default: break;
  }
}

// The portal's matrix, or the identity without a transform.
void currentMatrix(const CFWorldNode* node, float (*m)[4]) {
  if (node->currentTransform) {
    node->currentTransform->GetMatrix(m);
  } else {
    std::memcpy(m, bIdentityMatrix, sizeof(float) * 16);
  }
}

// The square root the fade takes: one Newton step from the exponent-halving estimate.
float fadeRoot(float d2) {
  int32_t bits;
  std::memcpy(&bits, &d2, sizeof bits);
  // Halving the bits' distance from those of 1.0 halves the exponent: 2.0 gives the estimate 1.5,
  // and the Newton step makes it 1.4167.
  bits = ((bits - 0x3F800000) >> 1) + 0x3F800000;
  float estimate;
  std::memcpy(&estimate, &bits, sizeof estimate);
  if (estimate == 0.0f) return 0.0f;
  return 0.5f * (estimate + d2 / estimate);
}

// The view's centre and half-extents in the units the combined view-projection matrix projects to.
void viewCentreAndExtents(float* centre, float* extents) {
  const float width = bDisplayInfo.width > 0 ? static_cast<float>(bDisplayInfo.width) : 640.0f;
  const float height = bDisplayInfo.height > 0 ? static_cast<float>(bDisplayInfo.height) : 480.0f;
  const _TBViewInfo& v = bViewInfo;
  // The viewport's middle on a scale of -1 to 1: a left half 320 wide on a 640 display gives
  // centre -0.5 and half-extent 0.5. The y sign is turned because viewport rows count downwards.
  centre[0] = (2.0f * v.vpLeft + v.vpWidth) / width - 1.0f;
  centre[1] = 1.0f - (2.0f * v.vpTop + v.vpHeight) / height;
  extents[0] = v.vpWidth / width;
  extents[1] = v.vpHeight / height;
}
}  // namespace

void fGetViewExtents(float* extents) {
  float centre[2];
  viewCentreAndExtents(centre, extents);
}

CFWorldNodePortal::CFWorldNodePortal(EFWorldNodeSubType s) : CFWorldNodeAdvanced(FNODETYPE_PORTAL, s) {
  frustum.Setup(static_cast<CFCamera*>(nullptr));
}

CFWorldNodePortal::~CFWorldNodePortal() {
  // The quad belongs to this node alone; a replicated portal allocates its own.
  bkHeapFree(fillQuad);
  fillQuad = nullptr;
}

CFWorldNode* NodeFactory_CFWorldNodePortal() { return bkNew(kObjectTag) CFWorldNodePortal(0); }

// Copies the world corners into the vertices, so UpdateWorldCorners must have run first. An
// existing quad is reused.
bool CFWorldNodePortal::allocateFillQuad(const uint8_t* colour) {
  if (!fillQuad)
    fillQuad = static_cast<_TBPrimVertex*>(
        bkHeapCalloc(sizeof(_TBPrimVertex) * 4, 0, "CFWorldNodePortal", __LINE__, kObjectTag));
  if (!fillQuad) return false;
  for (int i = 0; i < 4; ++i) {
    _TBPrimVertex& v = fillQuad[i];
    const float* c = worldCorners[kStripCorner[i]];
    v.x = c[0], v.y = c[1], v.z = c[2];
    v.r = colour[0], v.g = colour[1], v.b = colour[2], v.a = 0;
  }
  // Must agree with the vertices' alpha, since setFillAlpha skips a value equal to this one.
  fillAlpha = 0;
  return true;
}

void CFWorldNodePortal::ParseNode(CFMode_World* world) {
  CFWorldNodeAdvanced::ParseNode(world);
  CFWorldFileParser* p = world;
  for (float(&area)[4] : areas) {
    // The file gives low u, low v, high u, high v, but the lows and highs are stored in pairs: 1 2
    // 5 6 becomes {1, 5, 2, 6}, the order CollideLine compares in.
    area[0] = p->fGetNextFloat();
    area[2] = p->fGetNextFloat();
    area[1] = p->fGetNextFloat();
    area[3] = p->fGetNextFloat();
  }
  axis = p->fGetNextInt();
  if (p->fGetNextInt()) portalFlags |= FPORTAL_TRANSPARENTFRONT;
  if (p->fGetNextInt()) portalFlags |= FPORTAL_TRANSPARENTBACK;
  if (p->fGetNextInt()) portalFlags |= FPORTAL_PASSABLEFRONT;
  if (p->fGetNextInt()) portalFlags |= FPORTAL_PASSABLEBACK;
  backRoomCrc = p->fGetNextHex8(0);
  // The sense is reversed here: a zero in the file sets the chain flag.
  if (p->fGetNextInt() == 0) portalFlags |= FPORTAL_CHAINBACK;
  frontRoomCrc = p->fGetNextHex8(0);
  if (p->fGetNextInt() == 0) portalFlags |= FPORTAL_CHAINFRONT;
  world->worldFlags |= FWORLD_ROOMSINUSE | FWORLD_PORTALCHECKS;
  // The destination name is present only after a non-zero value, so reading it unconditionally
  // would shift every later field.
  if (p->fGetNextInt()) {
    portalFlags |= FPORTAL_PASSING;
    destinationCrc = p->fGetNextHex8(0);
  }
  if (p->fGetNextInt()) portalFlags |= FPORTAL_STOPAFTER;
  // Needs the axis read above and the node's transform.
  fUpdateWorldPlane();
  if (currentTransform) currentTransform->flags |= FTRANSFORM_CHANGED;
  closeDistance = p->fGetNextFloat();
  if (closeDistance > 0.0f) portalFlags |= FPORTAL_CUTOFF;
  fadeDistance = p->fGetNextFloat();
  if (fadeDistance > 0.0f) portalFlags |= FPORTAL_FILLQUAD;
  // Has to come before the fill quad is allocated, which copies these corners.
  UpdateWorldCorners();
  if (portalFlags & FPORTAL_FILLQUAD) {
    for (uint8_t& c : fillColour) c = p->fGetNextIntOf<uint8_t>();
    // A fade without a close distance becomes a sudden one: with both at 20, Update finds the
    // portal open and clear up to 20 and closed and opaque beyond, and never reaches the ramp that
    // divides by their difference.
    if (!(portalFlags & FPORTAL_CUTOFF)) {
      portalFlags |= FPORTAL_CUTOFF;
      closeDistance = fadeDistance;
    }
    // Without its quad the portal still works as a plain cutoff at closeDistance.
    if (!allocateFillQuad(fillColour)) portalFlags &= ~FPORTAL_FILLQUAD;
  }
  // Only a portal with a cutoff has anything to do each frame.
  if (portalFlags & FPORTAL_CUTOFF) SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
}

void CFWorldNodePortal::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNode::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  // Gives null for a zero name, an unknown name or a node that is not a room.
  auto findRoom = [&](uint32_t crc) -> CFWorldNodeRoom* {
    CFWorldNode* found = crc ? world->FindNodeByCrc(crc, nullptr, 1) : nullptr;
    return found && found->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(found) : nullptr;
  };
  frontRoom = findRoom(frontRoomCrc);
  backRoom = findRoom(backRoomCrc);
  if (!(portalFlags & FPORTAL_PASSING)) return;
  destination = destinationCrc ? world->FindNodeByCrc(destinationCrc, nullptr, 1) : nullptr;
  if (!destination) return;
  float portal[4][4], inverse[4][4], target[4][4];
  currentMatrix(this, portal);
  currentMatrix(destination, target);
  bmVanillaMatInverseNonSingular(inverse, portal);
  // Row vectors: the portal's inverse first, then the destination's matrix.
  bmGCMatMultiply44(passMatrix, target, inverse);
  // Both matrices are fixed from the transforms as they stand at this pass, and the portal's and
  // destination's matrices must be invertible.
  bmVanillaMatInverseNonSingular(inversePassMatrix, passMatrix);
}

void CFWorldNodePortal::setFillAlpha(uint8_t alpha) {
  if (alpha == fillAlpha) return;
  // A clear fill leaves every render pass; an opaque one draws in the midground and a partly
  // transparent one in the foreground, where drawFill blends it.
  if (alpha == 0) {
    SetPollingFlags(0, kRenderPasses);
  } else {
    SetPollingFlags(alpha == FPORTAL_OPAQUEALPHA ? FPOLL_MIDGROUND : FPOLL_FOREGROUND, kRenderPasses);
  }
  // The vertices follow every change, so a fill that has faded out starts again from clear.
  if (fillQuad)
    for (int i = 0; i < 4; ++i) fillQuad[i].a = alpha;
  fillAlpha = alpha;
}

void CFWorldNodePortal::Update() {
  CFWorldNode::Update();
  if (!(portalFlags & FPORTAL_CUTOFF)) {
    // Takes itself off the update poll, as nothing here can change without a cutoff.
    SetPollingFlags(0, FPOLL_UPDATE);
    return;
  }
  // With no camera or transform there is no distance, so the last open state and alpha stay.
  if (!fCurrentCamera || !fCurrentCamera->transform || !currentTransform) return;
  const float d2 = bmVanillaVectorSquaredDistance(fCurrentCamera->transform->position, currentTransform->position);
  bool closed;
  uint8_t alpha = 0;
  if (!fillQuad) {
    closed = d2 > closeDistance * closeDistance;
  } else {
    const float f = fadeDistance, c = closeDistance;
    // The fade distance is tested first, so equal distances count as open.
    if (d2 <= f * f) {
      closed = false;
    } else if (d2 >= c * c) {
      closed = true;
      alpha = FPORTAL_OPAQUEALPHA;
    } else {
      closed = false;
      const float d = fadeRoot(d2);
      // With fade 10 and close 20, a distance of 15 gives 63.5, stored as 63. The clamp is needed
      // because the Newton root can come out slightly high and pass 127 just short of the close
      // distance.
      const float a = 127.0f * (d - f) / (c - f);
      alpha = static_cast<uint8_t>(std::clamp(a, 0.0f, 127.0f));
    }
  }
  portalFlags = closed ? (portalFlags | FPORTAL_CLOSED) : (portalFlags & ~FPORTAL_CLOSED);
  setFillAlpha(alpha);
}

void CFWorldNodePortal::fUpdateWorldPlane() {
  float n[4];
  axisNormal(axis, n);
  float m[4][4];
  if (currentTransform) {
    // Leaving out the scale keeps the normal at unit length, which UpdateStatus needs to compare
    // its dot product with a sine.
    currentTransform->GetMatrixNoScale(m);
  } else {
    std::memcpy(m, bIdentityMatrix, sizeof m);
  }
  bmGCMatMultiply33Vector2(worldPlane, m, n);
  // A point's signed distance is its dot product with the normal minus this value, positive in
  // front: for an upward normal at height 5, a point at height 7 gives 2.
  worldPlane[3] = currentTransform ? bmVanillaVectorDot(worldPlane, currentTransform->position) : 0.0f;
  portalFlags |= FPORTAL_PLANEVALID;
}

void CFWorldNodePortal::UpdateWorldCorners() {
  const float* a = areas[FPORTALAREA_VIEW];
  // The corners go round the rectangle, so neighbours in the array share an edge; the frustum
  // set-up and the strip order depend on it.
  const float uv[4][2] = {{a[0], a[2]}, {a[0], a[3]}, {a[1], a[3]}, {a[1], a[2]}};
  float m[4][4];
  currentMatrix(this, m);
  for (int i = 0; i < 4; ++i) {
    float local[4];
    localPoint(axis, uv[i][0], uv[i][1], local);
    bmGCMatMultiplyVector2(worldCorners[i], m, local);
  }
}

// Sets or clears both sides together, whatever the file gave each one.
void CFWorldNodePortal::MakePassable(int passable) {
  constexpr uint32_t both = FPORTAL_PASSABLEFRONT | FPORTAL_PASSABLEBACK;
  portalFlags = passable ? (portalFlags | both) : (portalFlags & ~both);
}

void CFWorldNodePortal::MakeTransparent(int transparent) {
  constexpr uint32_t both = FPORTAL_TRANSPARENTFRONT | FPORTAL_TRANSPARENTBACK;
  portalFlags = transparent ? (portalFlags | both) : (portalFlags & ~both);
}

// One integer holds the state: bit 0 for transparent from the front, bit 1 from the back.
// ReadSnapshotState must use the same layout.
void CFWorldNodePortal::WriteSnapshotState(CFSaveCursor* out) const {
  out->PutInt((portalFlags & FPORTAL_TRANSPARENTFRONT ? 1u : 0u) | (portalFlags & FPORTAL_TRANSPARENTBACK ? 2u : 0u));
}

int CFWorldNodePortal::ReadSnapshotState(CFSaveCursor* in) {
  uint32_t v = in->GetInt();
  // Checked before any flag is touched, so a cursor that has run out leaves the portal as it was.
  if (!in->ok()) return 0;
  portalFlags = (v & 1) ? portalFlags | FPORTAL_TRANSPARENTFRONT : portalFlags & ~uint32_t(FPORTAL_TRANSPARENTFRONT);
  portalFlags = (v & 2) ? portalFlags | FPORTAL_TRANSPARENTBACK : portalFlags & ~uint32_t(FPORTAL_TRANSPARENTBACK);
  return 1;
}

void CFWorldNodePortal::InitialiseFromStructure(void* structure) {
  if (!structure) return;
  const TFPortalInit* init = static_cast<const TFPortalInit*>(structure);
  frontRoom = init->frontRoom;
  backRoom = init->backRoom;
  destination = init->destination;
  // Replaces the whole flag word; if the plane-valid bit is not in it, UpdateStatus works the
  // plane out again.
  portalFlags = init->portalFlags;
}

int CFWorldNodePortal::CollideLine(float* from, float* to, int directional, EFPortalAreaType area) {
  const float da = bmVanillaVectorDot(worldPlane, from) - worldPlane[3];
  const float db = bmVanillaVectorDot(worldPlane, to) - worldPlane[3];
  if (directional) {
    // A directional line counts only from back to front. A point on the plane belongs to the
    // front, so two segments meeting there do not both count as crossings.
    if (!(da < 0.0f && db >= 0.0f)) return 0;
  } else if ((da < 0.0f) == (db < 0.0f)) {
    return 0;
  }
  float m[4][4], inverse[4][4];
  currentMatrix(this, m);
  bmVanillaMatInverseNonSingular(inverse, m);
  // The crossing is compared in the portal's own space, where the rectangle lies along the axes
  // however the node is turned or scaled.
  float a[4] = {from[0], from[1], from[2], 1.0f}, b[4] = {to[0], to[1], to[2], 1.0f};
  bmGCMatMultiplyVector(inverse, a);
  bmGCMatMultiplyVector(inverse, b);
  // The weight of the starting point: distances -1 and 3 give 0.75, a crossing a quarter of the
  // way along. The ends lie on different sides, so the divisor is never zero.
  const float t = db / (db - da);
  float crossing[4];
  for (int i = 0; i < 4; ++i) crossing[i] = a[i] * t + b[i] * (1.0f - t);
  float u, v;
  if (!planeCoordinates(axis, crossing, &u, &v)) return 0;
  const int which = area == FPORTALAREA_VIEW ? 0 : 1;
  const float* r = areas[which];
  return u >= r[0] && u <= r[1] && v >= r[2] && v <= r[3] ? 1 : 0;
}

CFWorldNodeRoom* CFWorldNodePortal::TestLine(float* from, float* to, CFWorldNodeRoom* room) {
  // CollideLine accepts back to front only, so a line leaving the front room is tested with its
  // ends swapped. Any other room is taken to be the back one.
  if (room == frontRoom) return CollideLine(to, from, 1, FPORTALAREA_COLLISION) ? backRoom : nullptr;
  return CollideLine(from, to, 1, FPORTALAREA_COLLISION) ? frontRoom : nullptr;
}

// Returns 1 when nothing can be seen through the portal, else 0 with m and M narrowed to the
// opening. On 1 the bounds may already be partly changed, so the caller should not go on with
// them.
int CFWorldNodePortal::UpdateStatus(float* m, float* M, TFRoomViewInfo* view, CFFrustum* viewFrustum) {
  if (portalFlags & FPORTAL_CLOSED) return 1;
  const bool transformed = view && (view->viewFlags & FROOMVIEW_TRANSFORMED);
  if (!transformed) {
    // Facing away depends only on the camera, so another path to this portal in the same frame can
    // reuse that answer; the bounds differ by path and are worked out again.
    if ((portalFlags & FPORTAL_TESTEDTHISFRAME) && (portalFlags & FPORTAL_FACINGAWAY)) return 1;
    portalFlags |= FPORTAL_TESTEDTHISFRAME;
  }
  if (!(portalFlags & FPORTAL_PLANEVALID)) fUpdateWorldPlane();
  _TBViewInfo& vi = bViewInfo;
  float eye[4] = {vi.position[0], vi.position[1], vi.position[2], 1.0f};
  float direction[4] = {vi.cameraOrientation[2][0], vi.cameraOrientation[2][1], vi.cameraOrientation[2][2], 0.0f};
  // Beyond a passing portal the eye is moved into this portal's space; the corners are brought
  // back by returnMatrix when they are projected.
  if (transformed) {
    bmGCMatMultiplyVector(view->eyeMatrix, eye);
    bmGCMatMultiply33Vector(view->eyeMatrix, direction);
  }
  // Half the larger field of view times the square root of 2 reaches the corner of a square view.
  // A field of 1 radian gives 0.65: looking away from the plane more steeply than that, no view
  // ray can meet it. At the quarter-turn limit the sine is 1 and nothing is rejected.
  const float s = std::sin(std::min(std::max(vi.hFov, vi.vFov) * 0.70710677f, 1.5707964f));
  float de = bmVanillaVectorDot(worldPlane, eye) - worldPlane[3];
  const float dd = bmVanillaVectorDot(worldPlane, direction);
  portalFlags &= ~FPORTAL_FACINGAWAY;
  // An eye exactly on the plane takes its side from the direction it looks in.
  if (de == 0.0f) de = dd;
  if (de > 0.0f) {
    portalFlags |= FPORTAL_EYEINFRONT;
    if (dd > s) {
      portalFlags |= FPORTAL_FACINGAWAY;
      return 1;
    }
  } else {
    portalFlags &= ~FPORTAL_EYEINFRONT;
    if (-dd > s) {
      portalFlags |= FPORTAL_FACINGAWAY;
      return 1;
    }
  }
  const float* c[4] = {worldCorners[0], worldCorners[1], worldCorners[2], worldCorners[3]};
  // A transformed view skips both frustum tests and is limited by the projected bounds alone.
  if (!transformed) {
    if (viewFrustum && !viewFrustum->TestQuad(c[0], c[1], c[2], c[3])) return 1;
    if (view && view->portal && view->pathCount == 1 && !view->portal->frustum.TestQuad(c[0], c[1], c[2], c[3]))
      return 1;
  }
  // The combined matrix is kept in the shared view info, so it is multiplied out once until
  // something clears the valid flag.
  if (!vi.viewProjectionValid) {
    const float(*projection)[4] = vi.currentProjection ? vi.currentProjection : vi.persp;
    bmGCMatMultiply44(vi.viewProjection, projection, vi.viewMatrix);
    vi.viewProjectionValid = 1;
  }
  float centre[2], extents[2];
  viewCentreAndExtents(centre, extents);
  float lo[4] = {0}, hi[4] = {0};
  for (int i = 0; i < 4; ++i) {
    float p[4] = {c[i][0], c[i][1], c[i][2], 1.0f};
    if (transformed) bmGCMatMultiplyVector(view->returnMatrix, p);
    float q[4];
    bmGCMatMultiplyVector2(q, vi.viewProjection, p);
    const float w = q[3];
    float x, y;
    if (w > 0.0f) {
      x = q[0] / w - centre[0];
      y = centre[1] - q[1] / w;
    } else if (w < 0.0f) {
      // Dividing by a negative w mirrors the point; the changed signs undo that, so a corner
      // behind the eye stays on its own side of the view.
      x = centre[0] - q[0] / w;
      y = q[1] / w - centre[1];
    } else {
      x = q[0] - centre[0];
      y = centre[1] - q[1];
    }
    const float projected[4] = {x, y, w != 0.0f ? 1.0f / w : 1.0f, w};
    for (int k = 0; k < 4; ++k) {
      lo[k] = i == 0 ? projected[k] : std::min(lo[k], projected[k]);
      hi[k] = i == 0 ? projected[k] : std::max(hi[k], projected[k]);
    }
  }
  if (lo[3] >= vi.farClip) return 1;
  // m[3] carries the nearest depth of the openings passed so far. With 10 there, corners at 4 to 8
  // are rejected, while corners at 12 to 20 raise it to 12.
  if (hi[3] < m[3]) return 1;
  m[3] = std::max(m[3], lo[3]);
  // With a corner at or behind the eye the projected box does not bound the opening, so it may
  // reject the portal but must not narrow the bounds.
  if (lo[3] <= 0.0f) {
    if (hi[3] < 0.0f) return 1;
    if (lo[0] >= extents[0] || hi[0] <= -extents[0] || lo[1] >= extents[1] || hi[1] <= -extents[1]) return 1;
  } else {
    // Intersects the boxes: -0.5 to 0.5 with an opening from 0.2 to 0.9 leaves 0.2 to 0.5. An
    // empty result means hidden.
    m[0] = std::max(m[0], lo[0]);
    m[1] = std::max(m[1], lo[1]);
    M[0] = std::min(M[0], hi[0]);
    M[1] = std::min(M[1], hi[1]);
    if (m[0] >= M[0] || m[1] >= M[1]) return 1;
  }
  if (portalFlags & FPORTAL_EYEINFRONT) {
    frustum.Setup(eye, c[0], c[1], c[2], c[3], vi.farClip);
  } else {
    // Seen from behind, the corners wind the other way; reversing them keeps the frustum's sides
    // facing inwards.
    frustum.Setup(eye, c[3], c[2], c[1], c[0], vi.farClip);
  }
  return 0;
}

void CFWorldNodePortal::drawFill(bool translucent) {
  if (!fillQuad) return;
  // A render state block replaces the node's own settings entirely.
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
    frSetRenderStateBlock(block);
  } else if (!(nodeFlags & kKeepRenderState)) {
    if (translucent) {
      bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
      bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    }
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  }
  // The vertices are already in world space.
  bdSetIdentityObjectMatrix();
  bdSetTexture(0, nullptr);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, fillQuad, 4, 0);
}

void CFWorldNodePortal::Render_Midground(TFRoomViewInfo*) { drawFill(false); }
void CFWorldNodePortal::Render_Foreground(TFRoomViewInfo*) { drawFill(true); }

void CFWorldNodePortal::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeAdvanced::fReplicateNodeData(copy);
  CFWorldNodePortal* to = static_cast<CFWorldNodePortal*>(copy);
  std::memcpy(to->areas, areas, sizeof areas);
  to->axis = axis;
  to->portalFlags = portalFlags;
  // The rooms are shared pointers, not copies.
  to->frontRoom = frontRoom;
  to->backRoom = backRoom;
  // The copy's own fix-up finds the rooms again by name.
  to->frontRoomCrc = frontRoomCrc;
  to->backRoomCrc = backRoomCrc;
  std::memcpy(to->worldPlane, worldPlane, sizeof worldPlane);
  std::memcpy(to->worldCorners, worldCorners, sizeof worldCorners);
  to->frustum = frustum;
  // A copy without its distances would be closed at any distance, and a passing copy without its
  // destination and matrices would send every node to the origin: both go along with the opening.
  to->closeDistance = closeDistance;
  to->fadeDistance = fadeDistance;
  std::memcpy(to->fillColour, fillColour, sizeof fillColour);
  to->destination = destination;
  to->destinationCrc = destinationCrc;
  std::memcpy(to->passMatrix, passMatrix, sizeof passMatrix);
  std::memcpy(to->inversePassMatrix, inversePassMatrix, sizeof inversePassMatrix);
  // Comes last because it reads the copy's corners. The new quad starts clear, whatever the
  // original's alpha.
  if (fillQuad && !to->allocateFillQuad(fillColour)) to->portalFlags &= ~FPORTAL_FILLQUAD;
}
