/*
 * Hides the prop once its fall animation has stopped, or straight away if it has no animating
 * actor, and clears the flag so this happens once per fall.
 */
#include "game/enemies/CPropEnemyAttachment.h"

#include "framework/CFAnimatingActorResource.h"
#include "game/core/gNodeFactories.h"
#include "game/enemies/PatrolAnimations.h"

void CPropEnemyAttachment::Update() {
  CPropGameObject::Update();
  if (!falling) return;
  CFAnimatingActorResource* actor = AnimatingActor();
  if (actor && actor->IsAnimPlaying(PatrolFallAnimId())) return;
  falling = 0;
  ShowNode(0);
}

CFWorldNode* NodeFactory_CPropEnemyAttachment() { return gNodeFactory<CPropEnemyAttachment>(); }
