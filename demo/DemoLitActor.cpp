/*
 * Draws an actor instance in perspective with depth testing and lighting, and frees an instance
 * together with its light. Drawing turns lighting, the light and culling off again, but leaves
 * projection, depth, blending and ambient light as set here, so flat drawing afterwards must set
 * its own states.
 */
#include "demo/DemoLitActor.h"

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "display/renderstate.h"
#include "display/view.h"

void demoDrawLitActor(_TBActorInstance* instance, _TBLightsource* light) {
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_CULL, 1, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREBYVERTEX, 0, 0);
  baSetAmbientLight(36, 36, 44);
  if (light) baEnableLight(light, 1);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  baPrepActorInstance(instance, 1);
  baDrawActorInstance(instance, BDRAWMASK_SOLID | BDRAWMASK_CKEY | BDRAWMASK_ALPHA);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  if (light) baEnableLight(light, 0);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetIdentityObjectMatrix();
}

// Takes the addresses of the caller's pointers so that both end up null; the light may be null
// already.
void demoReleaseLitActor(_TBActorInstance** instance, _TBLightsource** light) {
  baFreeActorInstance(*instance);
  *instance = nullptr;
  if (*light) baDeleteLight(*light);
  *light = nullptr;
}
