/*
 * Shared steps of the small sprite effects: set the drawing states, move a plotted quad's texture
 * coordinates into an atlas rectangle, retire a node that cannot draw, and find the ground under a
 * point.
 */
#include "game/effects/FxQuads.h"

#include <cstring>

#include "collision/collision.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/effect_drawing.h"
#include "world/CFWorldSector.h"
#include "world/simulation_rays.h"

void gFxBeginQuads(_TBTexture* texture, int blendMode) {
  fSetEffectBlendStates(blendMode);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetTexture(0, texture);
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
}

// Works in place, so call it once per plotted quad: with u0 0.25 and u1 0.5, a u of 1 becomes 0.5,
// and a second call would move it to 0.375.
void gFxMapQuadUV(_TBPrimVertex* quad, float u0, float v0, float u1, float v1) {
  for (int i = 0; i < 4; ++i) {
    quad[i].u = u0 + quad[i].u * (u1 - u0);
    quad[i].v = v0 + quad[i].v * (v1 - v0);
  }
}

void gFxRefuse(CFWorldNodeEffect* node, const char* className, const char* what) {
  bkPrintf("%s: WARNING - node 0x%08X: %s, the effect draws nothing\n", className, node->nameCrc, what);
  node->effectFlags |= FEFFECT_FINISHED;
  // Repeat is cleared as well, so that the finished node does not start over.
  node->effectFlags &= ~FEFFECT_REPEAT;
}

bool gFxGroundBelow(CFWorldNode* node, const float* at, float* point) {
  if (!node || !node->sector) return false;
  _TBCollision hit{};
  TFSectorRayTestParams probe{0x107u, 0xC0000u, &hit};
  float start[4] = {at[0], at[1], at[2], 1.0f};
  float ray[4] = {0.0f, -9999.0f, 0.0f, 1.0f};
  // On a miss the caller's point is left unwritten.
  if (!node->sector->CheckRayCollisions(start, ray, &probe, nullptr, nullptr, node)) return false;
  std::memcpy(point, hit.point, 3 * sizeof(float));
  return true;
}
