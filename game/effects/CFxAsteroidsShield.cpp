/*
 * Adds a mesh and a timed pulse to the engine's particle system by extending three of its steps.
 * The fix-up's first pass resets the pulse count and registers an actor that follows the node's
 * transform. Each frame's update may switch on the pulse effect before the particles step, and
 * drawing puts the mesh after the particles. The class block is looked up again at each use and
 * may be null, in which case the particles run alone.
 */
#include "game/effects/CFxAsteroidsShield.h"

#include "framework/CFActorResource.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/effects/CECParticleVariantClasses.h"
#include "kernel/debug.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {
constexpr float kRounding = 1e-4f;  // seconds
}  // namespace

CFxAsteroidsShield::~CFxAsteroidsShield() { releaseActor(); }

// Unhooks the node's transform before giving up the actor, and clears the pointer so that a second
// call does nothing. The fix-up calls it too, so a repeated first pass does not keep the earlier
// actor.
void CFxAsteroidsShield::releaseActor() {
  if (!shieldActor) return;
  shieldActor->SetTransform(nullptr);
  shieldActor->Release();
  shieldActor = nullptr;
}

const TECAsteroidsShieldEffectParameters* CFxAsteroidsShield::ShieldValues() const {
  CFEntityClass* c = currentParameters ? currentParameters : entityClass;
  // The class itself or a descendant passes; other classes give null, so the cast below is not
  // applied to a block of another layout.
  if (!c || (c->classId != FENTCLASS_ASTEROIDSSHIELDEFFECT && !c->HasParentClass(FENTCLASS_ASTEROIDSSHIELDEFFECT)))
    return nullptr;
  return reinterpret_cast<const TECAsteroidsShieldEffectParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

void CFxAsteroidsShield::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeParticleSystem::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  pulseTimer = 0.0f;
  pulses = 0;
  releaseActor();
  const TECAsteroidsShieldEffectParameters* v = ShieldValues();
  if (!v || !v->shieldActor.nameCrc || !world || !feResourceHandler) return;
  const unsigned int package = feGetPackageCRCFromLocation(
      EFDeployLocation(v->shieldActor.location), fSectorLocation(world->globalSector), fSectorLocation(sector));
  auto* made = GAME_NEW CFActorResource(package, v->shieldActor.nameCrc, 0, 0);
  shieldActor = made ? static_cast<CFActorResource*>(feResourceHandler->RegisterClient(made, world, 0)) : nullptr;
  if (!shieldActor) {
    bkPrintf("CFxAsteroidsShield: WARNING - node 0x%08X: no shield actor 0x%08X; only its particles are drawn\n",
             nameCrc, v->shieldActor.nameCrc);
    return;
  }
  shieldActor->SetTransform(currentTransform);
}

void CFxAsteroidsShield::Update() {
  pulseTimer += CFSystem::deltaTSeconds;
  // A second of frames rounds a little short of 1.0: the pulse is not a frame late for it.
  if (pulseTimer >= ASTEROIDS_SHIELD_PULSE_INTERVAL - kRounding) {
    // Taking the interval off, not zeroing, carries the remainder over: 1.02 leaves 0.02 for the
    // next second. At most one pulse fires per frame, so after a frame of 2.5 seconds 1.5 remains
    // and the next frame fires again.
    pulseTimer -= ASTEROIDS_SHIELD_PULSE_INTERVAL;
    const TECAsteroidsShieldEffectParameters* v = ShieldValues();
    if (CFWorldNode* pulse = v ? v->pulse.node : nullptr) {
      UtilSwitchOnEffectRecursive(pulse, currentTransform ? currentTransform->position : nullptr, nullptr, 0, 0,
                                  nullptr, 0, nullptr, 0, 0, 0);
      ++pulses;
    }
  }
  CFWorldNodeParticleSystem::Update();
}

void CFxAsteroidsShield::Render_Foreground(TFRoomViewInfo* view) {
  CFWorldNodeParticleSystem::Render_Foreground(view);
  CFActorResource* a = shieldActor;
  if (!a || !a->instance || !a->transform) return;
  a->actorFlags &= ~FACTOR_PLACED;
  a->PreparePosition();
  a->PrepareRenderModes();
  if (a->actorFlags & FACTOR_PASS_SOLID) a->fRenderSolid();
  if (a->actorFlags & FACTOR_PASS_ALPHA) a->fRenderAlpha();
}

CFWorldNode* NodeFactory_CFxAsteroidsShield() { return gNodeFactory<CFxAsteroidsShield>(); }
