#include "game/effects/FxActors.h"

#include "framework/CFActorResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

CFActorResource* gFxMakeActor(CFWorldNode* node, CFMode_World* world, const TFResourceValue& value,
                              CFTransform** transform) {
  *transform = nullptr;
  if (!value.nameCrc || !world || !feResourceHandler) return nullptr;
  const unsigned package = feGetPackageCRCFromLocation(EFDeployLocation(value.location),
                                                       fSectorLocation(world->globalSector), fSectorLocation(node->sector));
  auto* made = GAME_NEW CFActorResource(package, value.nameCrc, 0, 0);
  auto* actor = made ? static_cast<CFActorResource*>(feResourceHandler->RegisterClient(made, world, 0)) : nullptr;
  if (!actor) return nullptr;
  *transform = GAME_NEW CFTransform(FTRANSFORM_HAS_ROTATION | FTRANSFORM_HAS_SCALE);
  if (*transform) actor->SetTransform(*transform);
  return actor;
}

void gFxReleaseActor(CFActorResource*& actor, CFTransform*& transform) {
  if (actor) {
    actor->SetTransform(nullptr);
    actor->Release();
  }
  actor = nullptr;
  if (transform) transform->Release(FREF_STRONG);
  transform = nullptr;
}

void gFxDrawActor(CFActorResource* a) {
  if (!a || !a->instance || !a->transform) return;
  a->transform->flags |= FTRANSFORM_CHANGED;
  a->actorFlags &= ~FACTOR_PLACED;
  a->PreparePosition();
  a->PrepareRenderModes();
  if (a->actorFlags & FACTOR_PASS_SOLID) a->fRenderSolid();
  if (a->actorFlags & FACTOR_PASS_ALPHA) a->fRenderAlpha();
}
