/*
 * Emits, moves and ages particles that are drawn as actors. Update drives the frame: it works out
 * the floor factors and the actor's radius that moveParticles reads, counts the emission timer
 * down, lets emitBatch fill free slots when the timer falls below zero, moves the particles, and
 * last stores the emitter's position for the next frame's births. A slot is free when its life is
 * not above zero. With a simulation system the positions are copied from its particles, and just
 * spin, size and life are stepped here. Switching off stops births, and the effect is finished
 * once no particle lives.
 */
#include "game/effects/CQLDefaultActorParticleSystem.h"

#include <cmath>
#include <cstring>

#include "actor/actor.h"
#include "actor/actorinstance.h"
#include "display/renderstate.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CQLDefaultParticleSystem.h"
#include "game/effects/QLParticleEmission.h"
#include "game/entityclasses/effects/CECQLParticleSystemClasses.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "simulation/systems/particle_system.h"

namespace {
constexpr float kPi = 3.14159265358979f;

float u() { return float(bkRandomDraw()) / 32767.0f; }

// Other counts, zero and negatives included, become 1, so the modulo in emitBatch has a divisor it
// can use.
int atlasFrames(int32_t count) { return count == 2 || count == 4 || count == 8 || count == 16 ? count : 1; }

void emitterPosition(const CFTransform* t, float* out) {
  for (int k = 0; k < 3; ++k) out[k] = t ? t->position[k] : 0.0f;
  out[3] = 1.0f;
}

// The cast reads the block by this effect's layout, so the class must be the actor particle class
// or descend from it. Otherwise the result is null, and Update leaves the frame to the base class.
const TECQLDefaultActorParticleSystemParameters* ownParameters(CFEntityClass* c) {
  if (!c || (c->classId != FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM &&
             !c->HasParentClass(FENTCLASS_QLDEFAULTACTORPARTICLESYSTEM)))
    return nullptr;
  return reinterpret_cast<const TECQLDefaultActorParticleSystemParameters*>(
      static_cast<CECDescribedEntityClass*>(c)->Parameters());
}

/// The radius about the actor's origin that holds its box.
float actorBoundingRadius(const _TBActor* actor) {
  float r2 = 0.0f;
  for (const float* corner : {actor->boxMin, actor->boxMax}) {
    const float l2 = corner[0] * corner[0] + corner[1] * corner[1] + corner[2] * corner[2];
    if (l2 > r2) r2 = l2;
  }
  return std::sqrt(r2);
}
}  // namespace

void CQLDefaultActorParticleSystem::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeActorParticleSystem::PostLoadFixup(world, pass);
  parameters = ownParameters(entityClass);
}

void CQLDefaultActorParticleSystem::SetParticleStartPosition(_TFParticle* particle, float fraction) {
  const TECDefaultParticleSystemParameters* p = Parameters();
  float now[4];
  emitterPosition(currentTransform, now);
  for (int k = 0; k < 3; ++k)
    particle->position[k] =
        p && p->evenSpread ? now[k] : now[k] * fraction + previousEmitterPosition[k] * (1.0f - fraction);
  particle->position[3] = 1.0f;
}

void CQLDefaultActorParticleSystem::emitBatch(const TECDefaultParticleSystemParameters& p) {
  float orientation[4][4];
  fQLEmitterOrientation(orientation, currentTransform);
  const float total = fQLBatchCount(p, &emissionTimer);
  float remaining = total;
  TQLSpread spread(p, total);
  const bool rangedOffset = p.emitRadiusMax > p.emitRadiusMin;
  const int frames = atlasFrames(p.frameCount);
  // The 0.05 margin keeps a rounding residue from becoming a particle: a total of 2.5 gives births
  // at 2.5, 1.5 and 0.5, then stops. When the free slots run out first, the loop ends with the
  // rest unborn.
  for (int i = 0; i < particleCount && remaining > 0.05f; ++i) {
    _TFParticle& a = particles[i];
    if (a.life > 0.0f) continue;
    const float offset = rangedOffset ? p.emitRadiusMin + (p.emitRadiusMax - p.emitRadiusMin) * u() : p.emitRadiusMin;
    a.flags |= FPARTICLE_NEW;
    SetParticleStartPosition(&a, remaining / total);
    a.startFrame = 0;
    a.frame = int8_t(p.randomStartFrame ? bkRandomDraw() % frames : 0);
    const float life = p.particleLife + p.lifeRange * u();
    a.life = a.totalLife = life;
    if (p.particleSpin != 0.0f || p.spinRange != 0.0f) {
      a.rotation = 2.0f * kPi * u();
      a.spin = fQLParticleSpin(p, life);
    } else {
      a.rotation = a.spin = 0.0f;
    }
    // A particleSize of 10 with a sizeRange of 2 gives 5 to 7: the size is halved, the range is
    // not.
    a.size = 0.5f * p.particleSize + p.sizeRange * u();
    a.sizeRate = p.sizeGrowth != 0.0f ? 0.5f * p.sizeGrowth + p.sizeRange * u() / life : 0.0f;
    float turn[4][4];
    spread.Next(p, turn);
    fQLLaunchParticle(a, p, orientation, turn, offset, p.speed + p.speedRange * u(), currentTransform);
    a.simParticle = nullptr;
    remaining -= 1.0f;
    // Tested after the count went down, so a lifeless birth still uses up its share of the batch
    // but does not reach the simulation.
    if (!(life > 0.0f)) {
      a.life = 0.0f;  // no life to live: the slot stays free
      continue;
    }
    fQLEmitSimParticle(simSystem, a, life);
  }
}

void CQLDefaultActorParticleSystem::moveParticles(const TECDefaultParticleSystemParameters& p) {
  const float dt = CFSystem::deltaTSeconds;
  // The simulation decides the motion, so velocity, drag and the floor are left out. A particle
  // without a simParticle keeps its position but still ages.
  if (simSystem) {
    for (int i = 0; i < particleCount; ++i) {
      _TFParticle& a = particles[i];
      if (!(a.life > 0.0f)) continue;
      a.rotation += a.spin * dt;
      a.size += a.sizeRate * dt;
      a.life -= dt;
      if (a.simParticle) std::memcpy(a.position, a.simParticle->position, 3 * sizeof(float));
      a.position[3] = 1.0f;
    }
    return;
  }
  if (particleFlags & 0x80000000u) return;
  const float drag = 1.0f - p.drag * dt;
  float emitter[4];
  emitterPosition(currentTransform, emitter);
  const float floor = emitter[1] + p.floorHeight;
  const float floorFriction = parameters ? parameters->ql.floorFriction : 0.0f;
  const float floorSpinFriction = parameters ? parameters->ql.floorSpinFriction : 0.0f;
  for (int i = 0; i < particleCount; ++i) {
    _TFParticle& a = particles[i];
    if (!(a.life > 0.0f)) continue;
    if (p.useAcceleration)
      for (int k = 0; k < 3; ++k) a.velocity[k] += p.acceleration[k] * dt;
    for (int k = 0; k < 3; ++k) a.velocity[k] *= drag;
    for (int k = 0; k < 3; ++k) a.position[k] += a.velocity[k] * dt;
    // The actor rests on the floor by its lowest point.
    const float lift = a.size * actorRadiusFactor;
    // A particle below the floor is put back on it whichever way it moves, but just a falling one
    // is turned round, so a rising one is not sent down again. A fall of -6 with a restitution of
    // 0.5 becomes 3.
    if (p.floorBounce && a.position[1] - lift < floor) {
      a.position[1] = floor + lift;
      if (a.velocity[1] < 0.0f) {
        a.velocity[1] = -a.velocity[1] * p.restitution;
        Report(FEFFECT_SWITCHEDON);
        if (floorFriction != 0.0f) a.velocity[0] *= horizontalFloorFactor, a.velocity[2] *= horizontalFloorFactor;
        if (floorSpinFriction != 0.0f) a.spin *= spinFloorFactor;
      }
    }
    a.rotation += a.spin * dt;
    a.size += a.sizeRate * dt;
    a.life -= dt;
  }
}

void CQLDefaultActorParticleSystem::Update() {
  const TECDefaultParticleSystemParameters* p = Parameters();
  if (!particles || !p || !parameters) {
    CFWorldNodeActorParticleSystem::Update();
    return;
  }
  const float dt = CFSystem::deltaTSeconds;
  // A friction of 0.1 gives a factor of 0.9 for a frame of one 60th and 0.81 for one of two.
  horizontalFloorFactor = gFrameFactor(1.0f - parameters->ql.floorFriction, CFSystem::deltaT60ths);
  spinFloorFactor = gFrameFactor(1.0f - parameters->ql.floorSpinFriction, CFSystem::deltaT60ths);
  // Until the actor is loaded the factor keeps its value, 0 at first, and particles rest on the
  // floor by their centre. An actor radius of 50 gives 50 * 0.8 / 100 = 0.4 of the particle's
  // size.
  if (actorResource && actorResource->IsLoaded() && actorResource->instance && actorResource->instance->actor)
    actorRadiusFactor = actorBoundingRadius(actorResource->instance->actor) * ACTOR_PARTICLE_SYSTEM_RADIUS_BODGE / 100.0f;
  const float d = currentTransform ? bmVanillaSqrtApprox(currentTransform->GetCameraSquaredDist()) : 0.0f;
  float f;
  // The share of normal emission at this distance: near 10, far 30 and distance 20 give 0.5, and
  // the timer runs at half speed. A far limit not beyond the near one becomes a plain cut-off,
  // which avoids dividing by zero.
  if (p->fadeFar <= p->fadeNear) f = d < p->fadeFar ? 1.0f : 0.0f;
  else f = d < p->fadeNear ? 1.0f : d > p->fadeFar ? 0.0f : (p->fadeFar - d) / (p->fadeFar - p->fadeNear);
  if (effectFlags & FEFFECT_SWITCHINGOFF) emissionTimer = 0.0f;
  else emissionTimer -= dt * f;
  if (emissionTimer < 0.0f) emitBatch(*p);
  moveParticles(*p);
  bool live = false;
  for (int i = 0; i < particleCount && !live; ++i) live = particles[i].life > 0.0f;
  if ((effectFlags & FEFFECT_SWITCHINGOFF) && !live) effectFlags |= FEFFECT_FINISHED;
  // Must come after emitBatch, which still needs the last frame's place.
  emitterPosition(currentTransform, previousEmitterPosition);
  // Calls the effect's Update and not the direct base's, whose emission and motion are replaced
  // above.
  CFWorldNodeEffect::Update();
}

void CQLDefaultActorParticleSystem::Render_Foreground(TFRoomViewInfo* view) {
  const TECDefaultParticleSystemParameters* p = Parameters();
  const bool hold = parameters && parameters->lockBlendMode && p;
  if (hold) {
    // The lock holds this mode through the base class's drawing. The unlock below depends on the
    // same condition, so the two stay paired.
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(p->blendMode), 0);
    bdLockRenderState(BDRENDERSTATE_BLENDMODE);
  }
  CFWorldNodeActorParticleSystem::Render_Foreground(view);
  if (hold) bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
}

CFWorldNode* NodeFactory_CQLDefaultActorParticleSystem() { return gNodeFactory<CQLDefaultActorParticleSystem>(); }
