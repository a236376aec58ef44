/*
 * Adapts the engine's decal system to decals that are moved after they are laid. Update strips the
 * permanence from fresh decals before the engine's pass, Render_Foreground sets the ambient light
 * before the engine draws, and SetDecalInfo rewrites a decal's corners directly in the vertex
 * buffer.
 */
#include "game/effects/CDecalSystemBase.h"

#include <cmath>

#include "actor/lights.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "kernel/maths/vector.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFMode_World.h"
#include "world/fEngineVerbs.h"

namespace {
// Writes place and normal only, so the vertex keeps its colour and texture coordinates.
void place(_TBPrimVertex& v, const float* position, const float* normal) {
  v.x = position[0], v.y = position[1], v.z = position[2];
  v.nx = normal[0], v.ny = normal[1], v.nz = normal[2];
}
}  // namespace

void CDecalSystemBase::Update() {
  // The engine's pass itself takes the hold away (skipping that frame's ageing), so the permanence goes first:
  // the decal then leaves the pass held for nothing, and ages from the next frame unless held again.
  if (decalCount > 0 && decals)
    for (int i = 0; i < infoCount; ++i)
      if (decals[i].flags & FDECAL_FRESH) decals[i].flags &= ~FDECAL_PERMANENT;
  CFWorldNodeDecalSystem::Update();
}

void CDecalSystemBase::Render_Foreground(TFRoomViewInfo* view) {
  // Lighting counts as on unless the state block overrides it; with a block that does not, or a
  // node that keeps render states, the current state decides.
  bool lit = true;
  if (CECBaseRenderStateBlock* block = fRenderStateBlockOf(secondEntityClass)) {
    const TFRenderStateBlockValues* v = block->Values();
    lit = (v->overrideMask & FRSBLOCK_LIGHTING) ? v->lighting != 0 : bdGetRenderState(BDRENDERSTATE_LIGHTING, nullptr) != 0;
  } else if (nodeFlags & FNODE_KEEPRENDERSTATES) {
    lit = bdGetRenderState(BDRENDERSTATE_LIGHTING, nullptr) != 0;
  }
  CFMode_World* world = fCurrentWorld();
  if (lit && world) {
    TFColour colour{};
    world->GetAmbientLight(this, &colour, nullptr);
    baSetAmbientLight(colour.r, colour.g, colour.b);
  }
  bdSetProjectionMode(1, 0);
  CFWorldNodeDecalSystem::Render_Foreground(view);
}

void CDecalSystemBase::SetDecalInfo(_TFDecalInfo* decal, const float* point, const float* normal, float size) {
  if (!decal || !normal || !point || !vertexBuffer) return;
  float t[3];
  // Two ways to get a vector at right angles to the normal, split so that the second never has
  // length 0. The first does for a normal straight down, where scale becomes 0 and the square
  // shrinks to a point.
  if (normal[1] < 0.5f) {
    t[0] = -normal[2], t[1] = 0.0f, t[2] = normal[0];
  } else {
    t[0] = 0.0f, t[1] = normal[2], t[2] = -normal[1];
  }
  const float length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
  const float scale = length > 0.0f ? size / length : 0.0f;
  for (float& c : t) c *= scale;
  const float s[3] = {t[1] * normal[2] - t[2] * normal[1], t[2] * normal[0] - t[0] * normal[2],
                      t[0] * normal[1] - t[1] * normal[0]};
  float c[4][3];
  for (int k = 0; k < 3; ++k) {
    // For a size of 2 and a normal straight up, t is (0, 0, -2) and s is (2, 0, 0), so the corners
    // lie 1 to each side of the point in X and Z.
    c[0][k] = point[k] + (s[k] + t[k]) * 0.5f;
    c[1][k] = c[0][k] - s[k];
    c[2][k] = c[0][k] - t[k];
    c[3][k] = c[0][k] - s[k] - t[k];
  }
  auto* v = static_cast<_TBPrimVertex*>(bdVertexBufferLock(vertexBuffer, 0));
  if (!v) return;
  const int first = decal->firstVertex;
  if (first >= 0 && first + 6 <= maxVertices) {
    for (int k = 0; k < 4; ++k) place(v[first + 1 + k], c[k], normal);
    // The outer two of the six vertices repeat the end corners, and so does the next one where
    // runTable holds 1, so the joins follow the moved corners.
    v[first] = v[first + 1];
    v[first + 5] = v[first + 4];
    if (first + 6 < maxVertices && runTable[first + 6] == 1) v[first + 6] = v[first + 5];
  }
  bdVertexBufferUnlock(vertexBuffer);
}

void gMoveShadowDecal(CFWorldNodeDecalSystem* system, _TFDecalInfo* decal, const float* point, const float* normal,
                      float size) {
  if (!system || !decal) return;
  if (auto* base = dynamic_cast<CDecalSystemBase*>(system))
    base->SetDecalInfo(decal, point, normal, size);
  else
    system->AdjustSimpleDecal(decal, point, normal, size, nullptr);
}

CFWorldNode* NodeFactory_CDecalSystemBase() { return gNodeFactory<CDecalSystemBase>(); }
