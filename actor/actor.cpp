#include "actor/actor.h"

#include "actor/lights.h"
#include "display/primitive.h"
#include "kernel/resource.h"

void (*bDrawPrimitiveActor)(unsigned int, _TBVertexBuffer*, int, int) = nullptr;
void (*bDrawPrimitiveActorIndexed)(unsigned int, _TBVertexBuffer*, int, int) = nullptr;
int lastSetDrawn = 0;
int lastSetFrame = 0;
int bStencilShadowsOn = 0;
int bStencilShadowCol[3] = {0, 0, 0};

int bInitActor() {
  bDrawPrimitiveActor = bdDrawPrimitiveVB;
  bDrawPrimitiveActorIndexed = bDrawPrimitiveVBIndexed;
  if (!bInitLightsPlatformSpecific()) return 0;
  // The registry loads "ACTR" entries through the actor layer's own functions.
  bResLoadFunction[EBRESTYPE_ACTOR] = bLoadActorResource;
  bResDeleteFunction[EBRESTYPE_ACTOR] = bDeleteActorResource;
  lastSetDrawn = lastSetFrame = 0;
  bStencilShadowsOn = 0;
  bStencilShadowCol[0] = bStencilShadowCol[1] = bStencilShadowCol[2] = 0;
  return 1;
}

void bShutdownActor() {}
