/*
 * Draws one texture as a screen-sized quad centred on the origin, after setting the render states
 * that flat pictures share. Those states stay set on return; only the texture is unbound.
 */
#include "game/core/UtilScreenStates.h"

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"

void UtilSetScreenPictureStates() {
  bdSetProjectionMode(0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 1, 0);
  bdSetIdentityObjectMatrix();
}

void UtilDrawScreenPicture(_TBTexture* texture) {
  if (!texture) return;
  const float w = float(feSystem->width / 2), h = float(feSystem->height / 2);
  // The order is that of a two-triangle strip: left pair, then right pair. A 640 by 480 screen
  // gives w = 320 and h = 240.
  const float corners[4][4] = {{-w, h, 0, 0}, {-w, -h, 0, 1}, {w, h, 1, 0}, {w, -h, 1, 1}};  // x, y, u, v
  _TBPrimVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    // Clears the vertex fields that are not assigned below.
    quad[i] = _TBPrimVertex{};
    quad[i].x = corners[i][0];
    quad[i].y = corners[i][1];
    quad[i].u = corners[i][2];
    quad[i].v = corners[i][3];
    quad[i].r = quad[i].g = quad[i].b = quad[i].a = 127;
  }
  UtilSetScreenPictureStates();
  bdSetTexture(0, texture);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4, 0);
  bdSetTexture(0, nullptr);
}
