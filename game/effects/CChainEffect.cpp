/*
 * Hangs a chain between an anchor node and this node and draws it as a ribbon. Each Update takes
 * the two ends, counts how long the span has exceeded the chain's length, lays the points and fits
 * the bounds round them; Render_Foreground draws the points that the last Update left. Other code
 * asks for the result through gChainEffectTaut, which accepts any node and answers 0 for one that
 * is not a chain.
 */
#include "game/effects/CChainEffect.h"

#include <algorithm>
#include <cmath>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilPlotting.h"
#include "game/entityclasses/effects/CECArcPointerClasses.h"
#include "nodes/effect_drawing.h"

namespace {
// Steel grey on the display's 0-127 scale.
constexpr int kChainColour[4] = {70, 72, 80, 127};

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
}  // namespace

CChainEffect::CChainEffect() : CFWorldNodeEffect(0) {
  SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND);
}

// The data and the object are checked apart: the entity class may say chain while another factory
// made the object, and then the dynamic_cast gives null.
CChainEffect* CChainEffect::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass) return nullptr;
  const CFEntityClass* c = node->entityClass;
  if (c->classId != FENTCLASS_CHAINEFFECT && !c->HasParentClass(FENTCLASS_CHAINEFFECT)) return nullptr;
  return dynamic_cast<CChainEffect*>(node);
}

const TECChainEffectParameters* CChainEffect::Values() const { return fChainEffectParameters(currentParameters); }

void CChainEffect::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) drawLayers[FRENDERPASS_FOREGROUND] = 82;
}

// An anchor that is missing, is this node or has no transform leaves both ends at the node's own
// place, a span of 0. Without a transform of its own the node's end is the origin.
void CChainEffect::Span(float* from, float* to) const {
  const TECChainEffectParameters* v = Values();
  const CFWorldNode* anchor = v ? v->anchor.node : nullptr;
  const float* own = currentTransform ? currentTransform->position : nullptr;
  const float* start = anchor && anchor != this && anchor->currentTransform ? anchor->currentTransform->position : own;
  for (int c = 0; c < 3; ++c) {
    from[c] = start ? start[c] : 0.0f;
    to[c] = own ? own[c] : 0.0f;
  }
  from[3] = to[3] = 1.0f;
}

int CChainEffect::PlacePoints(const float* from, const float* to, float length, int count, float floorY,
                              float (*out)[4]) {
  // At least 2 points because t divides by count - 1, at most the room there is in the points
  // array.
  count = std::clamp(count, 2, kMaxPoints);
  const float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  // With a span of 6 and a length of 10 the sag is 0.5 * sqrt(100 - 36) = 4. Taking 0 from the
  // full length on also keeps the root's argument from going negative.
  const float span = length3(d);
  // As deep as two straight halves of the chain would hang: half the length over one point, none when stretched.
  const float sag = span < length ? 0.5f * std::sqrt(length * length - span * span) : 0.0f;
  for (int i = 0; i < count; ++i) {
    const float t = float(i) / float(count - 1);
    for (int c = 0; c < 3; ++c) out[i][c] = from[c] + d[c] * t;
    // 4t(1 - t) is 0 at both ends and 1 in the middle: a sag of 4 lowers the point at t = 0.25 by
    // 3 and the one at t = 0.5 by 4.
    out[i][1] -= 4.0f * sag * t * (1.0f - t);
    // The ends stay where they are fixed; the links between lie on the floor at the lowest.
    if (i > 0 && i + 1 < count) out[i][1] = std::max(out[i][1], floorY);
    out[i][3] = 1.0f;
  }
  return count;
}

void CChainEffect::Update() {
  CFWorldNodeEffect::Update();
  if (CFWorldNodeEffect::deleted) return;
  const TECChainEffectParameters* v = Values();
  if (!v) return;
  float from[4], to[4];
  Span(from, to);
  const float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  const float span = length3(d);
  // A single frame back within the length starts the count again. With stretchFrames at 3, taut is
  // set on the third stretched frame in a row.
  stretchedFrames = span > v->chainLength ? stretchedFrames + 1 : 0;
  // The first test keeps a stretchFrames of 0 from reporting a slack chain as taut.
  taut = stretchedFrames > 0 && stretchedFrames >= v->stretchFrames ? 1 : 0;
  // The floor is reckoned from the anchor's end: with that at height 2, a floorHeight of -1 and a
  // thickness of 0.1, the inner points stay at 1.1 or higher.
  pointsPlaced = PlacePoints(from, to, v->chainLength, v->pointCount, from[1] + v->floorHeight + v->thickness, points);
  // Bounds about the node's place: the span and the sag, widened by the links' width.
  const float* own = currentTransform ? currentTransform->position : to;
  const float w = std::max(0.0f, v->halfWidth);
  for (int c = 0; c < 3; ++c) {
    // Starting at 0 instead of at the first point keeps the node's own place inside the box, since
    // the bounds are offsets from it.
    boundsMin[c] = boundsMax[c] = 0.0f;
    for (int i = 0; i < pointsPlaced; ++i) {
      boundsMin[c] = std::min(boundsMin[c], points[i][c] - own[c] - w);
      boundsMax[c] = std::max(boundsMax[c], points[i][c] - own[c] + w);
    }
  }
  float extent[3];
  // The sphere is centred on the node, so the farther side of each axis counts: -3 to 1 gives 3.
  for (int c = 0; c < 3; ++c) extent[c] = std::max(std::fabs(boundsMin[c]), std::fabs(boundsMax[c]));
  boundingRadius = length3(extent);
}

void CChainEffect::Render_Foreground(TFRoomViewInfo*) {
  const TECChainEffectParameters* v = Values();
  if (!v || pointsPlaced < 2) return;
  int available = 0;
  auto* out = static_cast<_TBPrimVertex*>(fLockEffectVertices(this, &available));
  if (!out) return;
  // Two vertices are needed for each point. The buffer is already locked here, so even this way
  // out ends in a draw call, with a count of 0.
  if (available < 2 * pointsPlaced) {
    fDrawEffectVertices(this, 0, 0);
    return;
  }
  _TBTexture* texture = fEffectTexture(v->linkTexture);
  if (!fEffectOwnRenderStates(this)) fSetEffectBlendStates(4);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetTexture(0, texture);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  bdSetIdentityObjectMatrix();
  const float widths[1] = {std::max(0.0f, v->halfWidth)};
  const int colours[1][4] = {{kChainColour[0], kChainColour[1], kChainColour[2], kChainColour[3]}};
  const int written = UtilPlotMultiStreak3D(pointsPlaced, points, widths, colours, out, 1, 0, 0, texture ? 1 : 0);
  fDrawEffectVertices(this, written, BDPRIMTYPE_TRIANGLESTRIP);
  // Depth writing was turned on for the ribbon only, so it goes off again for what is drawn next.
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
}

int gChainEffectTaut(CFWorldNode* node) {
  const CChainEffect* chain = CChainEffect::From(node);
  return chain && chain->taut ? 1 : 0;
}

CFWorldNode* NodeFactory_CChainEffect() { return gNodeFactory<CChainEffect>(); }
