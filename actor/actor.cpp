#include "actor/actor.h"

#include <cstring>

#include "actor/actor_view.h"
#include "actor/actorinstance.h"
#include "display/actor_hooks.h"
#include "framework/CFActorResource.h"

void baRegisterHooks() {
  bdActorHooks.updateViewFromCamera = bUpdateViewFromCamera;
  bdActorHooks.updateAllLights = bUpdateAllLights;
  bdActorHooks.colourChannels = &bColourChannels;
  bdActorHooks.mainColourChannel = &bMainColourChannel;
  bdActorHooks.lineColour = &bLineColour;
  feActorHooks.findNodeByCRC = [](_TBActorInstance* instance, unsigned int nameCrc) {
    return baFindNodeByCRC(instance->rootNode, nameCrc);
  };
  feActorHooks.nodeMatrix = [](const _TBActorNodeInstance* node, float matrix[4][4]) {
    std::memcpy(matrix, node->matrix, sizeof node->matrix);
  };
}

int bInitActor() {
  baRegisterHooks();
  return 1;
}
void bShutdownActor() {}
