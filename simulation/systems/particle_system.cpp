// Creation, emission and integration of the particle pool.
#include "simulation/systems/particle_system.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "kernel/heap.h"
#include "simulation/body.h"
#include "simulation/collision_geometry.h"
#include "simulation/collision_phase.h"
#include "simulation/simulation.h"
#include "simulation/simulation_heap.h"

namespace {

constexpr uint32_t kEmitterFlags =
    0x4000000 | BBODYFLAG_NEVERSLEEP | BBODYFLAG_FROZEN | 0x80000 |
    BBODYFLAG_SYSTEMBODY | BBODYFLAG_OWNSGEOMETRY | BBODYFLAG_DYNAMIC;

void setPoint(float *v, const float *from) {
  std::memcpy(v, from, 12);
  v[3] = 1;
}

void zero(float *v) {
  v[0] = v[1] = v[2] = 0;
  v[3] = 1;
}

// Puts a slot back to rest at the given place. It counts as still until a step finds enough
// motion, so the collision sweeps pass over a particle that has not been stepped since its
// emission.
void reset(_TBSimParticle &p, const float *at) {
  setPoint(p.position, at);
  setPoint(p.previousPosition, at);
  zero(p.force);
  zero(p.acceleration);
  zero(p.velocity);
  zero(p.motion);
  p.flags = BPARTICLE_STILL;
  p.collisionCount = p.contactCount = 0;
  p.nextInClump = p.previousInClump = nullptr;
  p.spare[0] = p.spare[1] = 0;
}

// Rounds up to a multiple of 16: 20 becomes 32, and 32 stays 32.
size_t alignUp(size_t n) { return (n + 15) & ~size_t(15); }

} // namespace

_TBSimParticleSystem *bcParticleSystemCreate(_TBSimParticleSystem *storage,
                                             int capacity, int material,
                                             float mass, EBBodyType emitterType,
                                             void *emitterShape, int flags,
                                             void *userData,
                                             int triangleCapacity) {
  // A negative count would turn into a huge size in the size_t products below.
  if (capacity < 0)
    capacity = 0;
  if (triangleCapacity < 0)
    triangleCapacity = 0;
  // The pool is one block holding particles, triangles, boxes and lifetimes in that order. The
  // first three sizes are rounded up so that each following array starts at a multiple of 16 from
  // the block's start; the lifetimes come last and need no padding.
  const size_t particles = alignUp(sizeof(_TBSimParticle) * size_t(capacity));
  const size_t triangles =
      alignUp(sizeof(_TBCollisionTriangle) * size_t(triangleCapacity));
  const size_t boxes =
      alignUp(sizeof(_TBCollisionAABox) * size_t(triangleCapacity));
  const size_t lifetimes = sizeof(float) * size_t(capacity);
  const size_t total = particles + triangles + boxes + lifetimes;
  auto *s = static_cast<_TBSimParticleSystem *>(bSimulationSystemCreate(
      storage, BSYSKIND_PARTICLES, sizeof(_TBSimParticleSystem), int(total), 1,
      0, 0, BSYSFLAG_MEMBERMODE));
  s->activeCount = 0;
  s->time = s->emissionInterval = s->lastEmissionTime = 0.0f;
  s->emissionCallback = nullptr;
  s->emissionContext = nullptr;
  s->responseCallback = nullptr;
  s->pairCallback = nullptr;
  s->surfaceOffset = s->restitution = 0.0f;
  auto *block = static_cast<unsigned char *>(s->kindData);
  if (block) {
    // Zeroed lifetimes mark every slot as free.
    std::memset(block, 0, total);
    s->particles = reinterpret_cast<_TBSimParticle *>(block);
    s->triangles = reinterpret_cast<_TBCollisionTriangle *>(block + particles);
    s->boxes =
        reinterpret_cast<_TBCollisionAABox *>(block + particles + triangles);
    s->lifetimes =
        reinterpret_cast<float *>(block + particles + triangles + boxes);
  } else {
    // No room for the pool: a system without particles, whose emissions find
    // none free.
    s->particles = nullptr;
    s->triangles = nullptr;
    s->boxes = nullptr;
    s->lifetimes = nullptr;
    capacity = triangleCapacity = 0;
  }

  s->particleFlags = uint32_t(flags);
  s->capacity = capacity;
  s->triangleCapacity = triangleCapacity;
  s->mass = mass;

  _TBCollisionGeometry *g = bcCollisionGeometryCreate(
      nullptr, emitterType, emitterShape, 1.0f, userData, 0x7);
  const float origin[4] = {0, 0, 0, 1};
  const float identity[4] = {0, 0, 0, 1};
  _TBBody *e = bcBodyCreate(nullptr, g, nullptr, origin, identity,
                            int(kEmitterFlags), material, userData);
  e->methodFlags |= BBODYMETHOD_CALLBACKSONLY;
  e->collisionCallback = bParticleSystemCollisionCallback;
  e->systemKind = BSYSKIND_PARTICLES;
  // The collision callback finds its way from the emitter back to the pool through this pointer.
  e->system = s;
  s->bodies[0] = e;
  s->leadBody = e;

  // This has to wait for the emitter, whose position the particles take.
  for (int i = 0; i < capacity; ++i)
    reset(s->particles[i], e->position);
  return s;
}

_TBSimParticle *bcParticleSystemEmitManual(_TBSimParticleSystem *s,
                                           float lifetime) {
  // The first free slot is used. The lifetime passed in should be above 0, because 0 is the mark
  // of a free slot.
  for (int i = 0; i < s->capacity; ++i) {
    if (s->lifetimes[i] != 0.0f)
      continue;
    _TBSimParticle &p = s->particles[i];
    reset(p, s->bodies[0]->position);
    s->lifetimes[i] = lifetime;
    ++s->activeCount;
    return &p;
  }
  return nullptr;
}

// Emission comes before integration, so a particle emitted here is already moved by this same
// step.
void bParticleSystemStep(_TBSimParticleSystem *s, float t) {
  s->time += t;
  if (s->emissionCallback) {
    // An interval of 0 or below means every step; a negative one must not walk
    // the emission time backwards.
    if (!(s->emissionInterval > 0.0f)) {
      // This path runs even when the pool is full, so the callback must cope with finding no free
      // particle.
      s->emissionCallback(s, s->emissionContext);
    } else if (s->activeCount < s->capacity && t > 0.0f) {
      // The clock stands before the last emission, so it has been set back. The schedule restarts
      // from 0 and nothing is emitted in this step.
      if (s->time < s->lastEmissionTime) {
        s->lastEmissionTime = 0.0f;
      } else {
        // At most one pool's worth of catch-up per step: a long stall or a step
        // too small for the float to advance would otherwise never end.
        int runs = 0;
        // Emits once for each interval that has passed. With an interval of 0.1, a last emission
        // at 0.2 and the time at 0.45, it runs for 0.3 and 0.4, and the remaining 0.05 counts
        // towards the next step. While the pool is full the last emission time stands still, so
        // the missed runs are caught up later, within the limit.
        for (float e = s->lastEmissionTime + s->emissionInterval;
             e < s->time && runs < s->capacity;
             e += s->emissionInterval, ++runs) {
          s->lastEmissionTime = e;
          s->emissionCallback(s, s->emissionContext);
        }
      }
    }
  }
  bParticleStep(s, t);
}

void bParticleSystemUpdate(_TBSimulationSystem *system, float t) {
  bParticleSystemStep(static_cast<_TBSimParticleSystem *>(system), t);
}

void bParticleFormClump(_TBSimParticle *a, _TBSimParticle *b) {
  // Clumps are doubly linked lists. The whole list of b is hung behind the tail of a's: with 1-2
  // and 3-4, a call for 1 and 4 gives 1-2-3-4.
  _TBSimParticle *tail = a;
  while (tail->nextInClump)
    tail = tail->nextInClump;
  _TBSimParticle *headA = a;
  while (headA->previousInClump)
    headA = headA->previousInClump;
  _TBSimParticle *headB = b;
  while (headB->previousInClump)
    headB = headB->previousInClump;
  // With the same head the two are already in one clump, and linking them again would close the
  // list into a ring that the walks above could not leave.
  if (headA == headB)
    return;
  tail->nextInClump = headB;
  headB->previousInClump = tail;
}

void bParticleStep(_TBSimParticleSystem *s, float t) {
  _TBSimulation *sim = s->simulation;
  // Written as a negation so that a time step that is not a number is turned away too.
  if (!sim || !(t > 0.0f) || s->activeCount == 0)
    return;
  const float inverseMass = 1.0f / s->mass;
  // Cleared in a pass of its own, because the main loop also writes to the later particle of a
  // pair. Clearing each particle on its turn there would wipe contacts and links already recorded
  // for it.
  if (s->pairCallback &&
      (s->particleFlags & (BPARTICLEFLAG_CLUMPS | BPARTICLEFLAG_COUNTCONTACTS)))
    for (int i = 0; i < s->capacity; ++i) {
      _TBSimParticle &p = s->particles[i];
      if (s->particleFlags & BPARTICLEFLAG_CLUMPS) {
        p.nextInClump = p.previousInClump = nullptr;
        p.spare[0] = p.spare[1] = 0;
      }
      if (s->particleFlags & BPARTICLEFLAG_COUNTCONTACTS)
        p.contactCount = 0;
    }
  for (int i = 0; i < s->capacity; ++i) {
    if (s->lifetimes[i] == 0.0f)
      continue;
    // Life is spent first, so a particle with 0.01 left in a step of 0.02 frees its slot without
    // moving or meeting a partner.
    s->lifetimes[i] -= t;
    if (s->lifetimes[i] <= 0.0f) {
      s->lifetimes[i] = 0.0f;
      --s->activeCount;
      continue;
    }
    _TBSimParticle &p = s->particles[i];
    // The collision sweep starts from this position, so it has to be saved before the particle
    // moves.
    std::memcpy(p.previousPosition, p.position, sizeof p.position);
    zero(p.force);
    if (!(s->particleFlags & BPARTICLEFLAG_NOGRAVITY))
      for (int k = 0; k < 3; ++k)
        p.force[k] += sim->gravity[k];
    // Starting at i + 1 tests each pair once. Neither particle has been moved yet in this step, so
    // the callback compares positions from the same moment.
    if (s->pairCallback)
      for (int j = i + 1; j < s->capacity; ++j) {
        if (s->lifetimes[j] == 0.0f ||
            !s->pairCallback(s, &p, &s->particles[j]))
          continue;
        if (s->particleFlags & BPARTICLEFLAG_COUNTCONTACTS) {
          ++p.contactCount;
          ++s->particles[j].contactCount;
        }
        if (s->particleFlags & BPARTICLEFLAG_CLUMPS)
          bParticleFormClump(&p, &s->particles[j]);
      }
    bool still = true;
    for (int k = 0; k < 3; ++k) {
      p.acceleration[k] = p.force[k] * inverseMass;
      // The velocity is updated first and the motion uses the new value: from rest, an
      // acceleration of 10 over 0.1 gives a velocity of 1 and a motion of 0.1.
      p.velocity[k] += p.acceleration[k] * t;
      p.motion[k] = p.velocity[k] * t;
      if (std::fabs(p.motion[k]) > bcMinimumMotion)
        still = false;
    }
    // A still particle stays in place but keeps its velocity, so a small acceleration can build up
    // over several steps until the motion passes the threshold.
    if (still) {
      p.flags |= BPARTICLE_STILL;
    } else {
      p.flags &= ~BPARTICLE_STILL;
      for (int k = 0; k < 3; ++k)
        p.position[k] += p.motion[k];
    }
  }
  // Cleared after the integration, so the bounces that follow are counted from 0 and can be read
  // until the end of the next full step.
  if (s->particleFlags & BPARTICLEFLAG_COUNTCOLLISIONS)
    for (int i = 0; i < s->capacity; ++i)
      s->particles[i].collisionCount = 0;
}
