/*
 * Keeps one world-space tail point and drags it behind the projectile as the streak is drawn. The
 * two fixup passes supply size and colours, Reset fixes the tail and the cross at launch, and each
 * draw then moves the tail and rewrites only the vertex positions. Reset needs the half width from
 * the first pass, so it has to follow the fixup.
 */
#include "game/effects/CFxProjectileTrail.h"

#include <cmath>

#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "kernel/maths/quaternion.h"

CFxProjectileTrail::CFxProjectileTrail() : CFWorldNodeEffect(0) { SetPollingFlags(FPOLL_FOREGROUND, FPOLL_FOREGROUND); }

const TECProjectileTrailEffectParameters& CFxProjectileTrail::Values() const {
  return fProjectileTrailEffectParameters(currentParameters ? currentParameters : entityClass);
}

void CFxProjectileTrail::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  const TECProjectileTrailEffectParameters& v = Values();
  if (pass == fFirstFixupPassNumber) {
    halfWidth = 0.5f * v.width;
    length = v.length;
  }
  if (pass == fLastFixupPassNumber) {
    for (_TBPrimVertex& out : vertices) {
      out.r = v.red, out.g = v.green, out.b = v.blue, out.a = v.alpha;
      out.nx = out.ny = out.nz = 0.0f;
    }
    // Vertices 0 and 3 are the tail corners of the two triangles; alpha 0 there makes the streak
    // fade out towards the tail.
    vertices[0].a = vertices[3].a = 0;
  }
}

void CFxProjectileTrail::Reset() {
  CFWorldNodeEffect::Reset();
  skipDraw = 1;
  // Without a transform the old tail and cross stay as they were.
  if (!currentTransform) return;
  for (int c = 0; c < 3; ++c) tail[c] = currentTransform->position[c];
  tail[3] = 1.0f;
  float R[4][4];
  bmVanillaQuatToMatrix(R, currentTransform->rotation);
  const float h = halfWidth;
  const float local[4][3] = {{h, 0.0f, 0.0f}, {-h, 0.0f, 0.0f}, {0.0f, h, 0.0f}, {0.0f, -h, 0.0f}};
  for (int k = 0; k < 4; ++k) {
    // Combines the rotation's rows to turn the local x and y arms into world space. The draws add
    // these offsets to the current position, so later turns of the projectile do not twist the
    // cross.
    for (int c = 0; c < 3; ++c) crossOffsets[k][c] = local[k][0] * R[0][c] + local[k][1] * R[1][c] + local[k][2] * R[2][c];
    crossOffsets[k][3] = 0.0f;
  }
}

void CFxProjectileTrail::Render_Foreground(TFRoomViewInfo*) {
  if (skipDraw) {
    skipDraw = 0;
    return;
  }
  if (!currentTransform) return;
  const float* at = currentTransform->position;
  const float d[3] = {tail[0] - at[0], tail[1] - at[1], tail[2] - at[2]};
  const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // The tail stays at the launch point until the projectile is farther off than length, so the
  // streak grows first. After that it is pulled in along the straight line between them: with
  // length 10 and distance 12.5, the offset is scaled by 0.8.
  if (distance > length && distance > 0.0f)
    for (int c = 0; c < 3; ++c) tail[c] = at[c] + length * d[c] / distance;
  // Entries 0 and 3 only fill their places; the loop reads the tail directly for those two
  // vertices.
  const float* ends[6] = {tail, crossOffsets[0], crossOffsets[1], tail, crossOffsets[2], crossOffsets[3]};
  for (int k = 0; k < 6; ++k) {
    _TBPrimVertex& out = vertices[k];
    const bool tailVertex = k == 0 || k == 3;
    out.x = tailVertex ? tail[0] : at[0] + ends[k][0];
    out.y = tailVertex ? tail[1] : at[1] + ends[k][1];
    out.z = tailVertex ? tail[2] : at[2] + ends[k][2];
  }
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetTexture(0, nullptr);
  // The vertices are already in world space.
  bdSetIdentityObjectMatrix();
  bdSetProjectionMode(1, 0);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLELIST, vertices, 6);
}

CFWorldNode* NodeFactory_CFxProjectileTrail() { return gNodeFactory<CFxProjectileTrail>(); }
