/*
 * Draws one actor many times over: the node holds a single actor resource and moves it to each
 * live particle in turn before rendering it. The resource is registered from the class's
 * parameters, used by the foreground pass and released with the node. Inside the loop the order
 * matters, as placement feeds the visibility test, and the fade is set before the render passes
 * are chosen.
 */
#include "nodes/CFWorldNodeActorParticleSystem.h"

#include <cstring>

#include "actor/actorinstance.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CECParticleSystemClasses.h"
#include "nodes/effect_drawing.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"

namespace {
constexpr int kActorFlags = 0x28480040;  // with a moving transform of its own
constexpr uint32_t kSuppressDrawing = 0x00040000u;

// Gives null for no class or one of another kind, so callers must test the result; the casts hold
// only after the id check.
const TECDefaultActorParticleSystemParameters* actorParameters(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_DEFAULTACTORPARTICLESYSTEM &&
             !c->HasParentClass(FENTCLASS_DEFAULTACTORPARTICLESYSTEM)))
    return nullptr;
  return reinterpret_cast<const TECDefaultActorParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
}  // namespace

CFWorldNodeActorParticleSystem::~CFWorldNodeActorParticleSystem() {
  if (actorResource) actorResource->Release();
  actorResource = nullptr;
}

void CFWorldNodeActorParticleSystem::RegisterResourceClients(CFMode_World* world, unsigned int packageA,
                                                             unsigned int packageB) {
  CFWorldNode::RegisterResourceClients(world, packageA, packageB);
  // One client for the node's life: a second registration would leak the first.
  if (actorResource) return;
  const TECDefaultActorParticleSystemParameters* p = actorParameters(entityClass);
  if (!p) return;
  auto* made = bkNew(0x100D) CFActorResource(0, p->actor.nameCrc, 0, kActorFlags);
  if (!made) return;
  // The pointer kept is the one the registration returns, and it is what the destructor releases.
  actorResource = static_cast<CFActorResource*>(fRegisterResourceClientEx(
      made, world, packageA, packageB, static_cast<EFDeployLocation>(p->actor.location), 0));
}

void CFWorldNodeActorParticleSystem::Render_Foreground(TFRoomViewInfo*) {
  if (!particles || !actorResource || !Parameters()) return;
  if (!fEffectOwnRenderStates(this)) bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetProjectionMode(1, 0);
  CFActorResource* a = actorResource;
  for (int i = 0; i < particleCount; ++i) {
    const _TFParticle& q = particles[i];
    // Dead particles can lie between live ones, so the loop skips them and goes on.
    if (q.life <= 0.0f) continue;
    if (CFTransform* t = a->transform) {
      std::memcpy(t->position, q.position, sizeof t->position);
      bmVanillaEulerToQuatZYX(t->rotation, q.rotation, q.rotation, 0.0f);
      // Size is a percentage of the actor's own size: 100 gives scale 1.0 and 25 gives 0.25.
      t->scale[0] = t->scale[1] = t->scale[2] = 0.01f * q.size;
      t->flags |= FTRANSFORM_CHANGED | FTRANSFORM_HAS_SCALE;
    }
    _TBActorInstance* instance = a->instance;
    if (!instance || !instance->actor) continue;
    // The same actor was just placed for the previous particle. Clearing the placed flag makes
    // PreparePosition work again, so this particle does not reuse the last one's matrix.
    a->actorFlags = (a->actorFlags | FACTOR_PLACE_ALWAYS) & ~FACTOR_PLACED;
    a->PreparePosition();
    // Reads the world matrix, so it has to follow PreparePosition. An actor out of view skips the
    // fade and all three passes.
    instance->visibility = uint16_t(bdTestBBVisibility(instance->worldMatrix, instance->boxMin, instance->boxMax));
    if (!instance->visibility) continue;
    // Set before the pass flags are refreshed, so that the tests below see flags worked out with
    // this particle's fade.
    a->alpha = FadeOf(q);
    a->RefreshRenderPassFlags();
    // The three tests are independent: an actor with several kinds of surface is drawn in each
    // matching pass, solid first and alpha last.
    if ((a->actorFlags & FACTOR_PASS_SOLID) && !(a->actorFlags & kSuppressDrawing)) a->fRenderSolid();
    if ((a->actorFlags & FACTOR_PASS_CKEY) && !(a->actorFlags & kSuppressDrawing)) a->fRenderCKey();
    if ((a->actorFlags & FACTOR_PASS_ALPHA) && !(a->actorFlags & kSuppressDrawing)) a->fRenderAlpha();
  }
}

CFWorldNode* NodeFactory_CFWorldNodeActorParticleSystem() {
  return bkNew(0x100D) CFWorldNodeActorParticleSystem();
}
