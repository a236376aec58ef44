/*
 * Makes, draws and releases the model an effect owns. The actor and its transform are made as a
 * pair: the effect moves the transform, draws through gFxDrawActor and gives both back through
 * gFxReleaseActor.
 */
#include "game/effects/FxActors.h"

#include "actor/actorinstance.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

CFActorResource* gFxMakeActor(CFMode_World* world, unsigned int globalLocation, unsigned int sectorLocation,
                              const TFResourceValue& value, CFTransform** transform) {
  *transform = nullptr;
  if (!value.nameCrc || !feResourceHandler) return nullptr;
  auto* made = GAME_NEW CFActorResource(0, value.nameCrc, 0, 0);
  auto* actor = made ? static_cast<CFActorResource*>(fRegisterResourceClientEx(
                           made, world, globalLocation, sectorLocation, EFDeployLocation(value.location), 0))
                     : nullptr;
  if (!actor) return nullptr;
  *transform = GAME_NEW CFTransform(FTRANSFORM_HAS_ROTATION | FTRANSFORM_HAS_SCALE);
  // Without memory for the transform the actor is still returned, and gFxDrawActor draws nothing
  // for an actor that has no transform.
  if (*transform) actor->SetTransform(*transform);
  return actor;
}

void gFxReleaseActor(CFActorResource*& actor, CFTransform*& transform) {
  if (actor) {
    // Detached before either reference is dropped, so an actor still held elsewhere keeps no
    // pointer to a released transform.
    actor->SetTransform(nullptr);
    actor->Release();
  }
  actor = nullptr;
  if (transform) transform->Release(FREF_STRONG);
  transform = nullptr;
}

void gFxDrawActor(CFActorResource* a, float alpha) {
  if (!a || !a->instance || !a->transform) return;
  a->transform->flags |= FTRANSFORM_CHANGED;
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
  // Placed and its nodes prepared again each time: the effect moves it every frame.
  a->actorFlags = (a->actorFlags | FACTOR_PLACE_ALWAYS | FACTOR_PREP_NODES_ALWAYS) &
                  ~(FACTOR_PLACED | FACTOR_NODES_PREPARED);
  a->alpha = alpha;
  // Drawn only while its node passed the view test: the instance is taken as crossing the view (clipped).
  a->instance->visibility = 2;
  // Refreshed after the alpha is set, since the passes tested below depend on it.
  a->RefreshRenderPassFlags();
  a->PreparePosition();
  a->PrepareRenderModes();
  if (a->actorFlags & FACTOR_PASS_SOLID) a->fRenderSolid();
  if (a->actorFlags & FACTOR_PASS_CKEY) a->fRenderCKey();
  if (a->actorFlags & FACTOR_PASS_ALPHA) a->fRenderAlpha();
}
