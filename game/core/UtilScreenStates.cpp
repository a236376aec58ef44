#include "game/core/UtilScreenStates.h"

#include "display/renderstate.h"
#include "display/view.h"

void UtilSetScreenPictureStates() {
  bdSetProjectionMode(0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, 1, 0);
  bdSetIdentityObjectMatrix();
}
