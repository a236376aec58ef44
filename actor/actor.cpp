/*
 * Brings the actor layer up and shuts it down. Start-up first fills the hook tables through which
 * the lower layers reach this one, then prepares lights, registers the actor and set loaders with
 * the kernel and clears the set and stencil-shadow state. If the platform's light set-up fails,
 * start-up returns 0 at once: the hooks and drawers are then in place, but no loader is
 * registered.
 */
#include "actor/actor.h"

#include <cstring>

#include "actor/actor_view.h"
#include "actor/actorinstance.h"
#include "actor/camerainstance.h"
#include "actor/lights.h"
#include "actor/rendermodes.h"
#include "actor/set.h"
#include "display/actor_hooks.h"
#include "display/light_handle.h"
#include "display/primitive.h"
#include "kernel/resource.h"

void (*bDrawPrimitiveActor)(unsigned int, _TBVertexBuffer*, int, int) = bdDrawPrimitiveVB;
void (*bDrawPrimitiveActorIndexed)(unsigned int, _TBVertexBuffer*, int, int) = bDrawPrimitiveVBIndexed;
int lastSetDrawn = 0;
int lastSetFrame = 0;
int bStencilShadowsOn = 0;
int bStencilShadowCol[3] = {0, 0, 0};

void baRegisterHooks() {
  bdActorHooks.updateColourChannelStatus = bUpdateColourChannelStatus;
  bdActorHooks.initShaderSelector = bInitShaderSelector;
  bdActorHooks.setNumberOfActiveStages = bSetNumberOfActiveStages;
  bdActorHooks.updateViewFromCamera = bUpdateViewFromCamera;
  bdActorHooks.updateAllLights = bUpdateAllLights;
  // The table takes the addresses of these three variables, not their values, so later changes
  // show through without registering again.
  bdActorHooks.colourChannels = &bColourChannels;
  bdActorHooks.mainColourChannel = &bMainColourChannel;
  bdActorHooks.lineColour = &bLineColour;
  baRegisterFrameworkHooks();
}

int bInitActor() {
  baRegisterHooks();
  bDrawPrimitiveActor = bdDrawPrimitiveVB;
  bDrawPrimitiveActorIndexed = bDrawPrimitiveVBIndexed;
  if (!bInitLightsPlatformSpecific()) return 0;
  bResetLightRings();
  bResetLightHandles();
  bkRegisterResourceType(EBRESTYPE_ACTOR, bLoadActorResource, bDeleteActorResource);
  bkRegisterResourceType(EBRESTYPE_SET, bLoadSetResource, bDeleteSetResource);
  bInitCameraRings();
  lastSetDrawn = lastSetFrame = 0;
  bStencilShadowsOn = 0;
  bStencilShadowCol[0] = bStencilShadowCol[1] = bStencilShadowCol[2] = 0;
  return 1;
}

void bShutdownActor() {
  baDeleteCameraInstance(nullptr);
  baDeleteExtraSystem(nullptr);
}
