// Simulation particle systems: a fixed pool of point particles that are
// integrated by the system update rather than as bodies. One emitter body, a
// sensor whose shape bounds where the particles live, meets the bodies it
// overlaps in the collision phase, and its collision callback sweeps every
// moving particle against them and bounces it off.
#pragma once
#include <cstdint>

#include "collision/collision.h"
#include "simulation/systems/simulation_system.h"

struct _TBBody;
struct _TBSimulation;
struct _TBSimulationCollision;
struct _TBSimParticleSystem;

// Particle flags.
constexpr uint32_t BPARTICLEFLAG_NOGRAVITY = 0x2;
constexpr uint32_t BPARTICLEFLAG_CLUMPS = 0x4;
constexpr uint32_t BPARTICLEFLAG_COUNTCONTACTS = 0x8;
constexpr uint32_t BPARTICLEFLAG_COUNTCOLLISIONS = 0x10;

// Flags of one particle.
constexpr uint32_t BPARTICLE_STILL = 0x1;

struct _TBSimParticle {
  float force[4];
  float acceleration[4];
  float velocity[4];
  float motion[4]; // the displacement of the last step
  float previousPosition[4];
  float position[4];
  uint32_t flags;
  int32_t collisionCount;
  int32_t contactCount;
  _TBSimParticle *nextInClump;
  _TBSimParticle *previousInClump;
  uint32_t spare[2]; // 0 at emission, cleared with the clump links
};

typedef void (*TBParticleEmissionCallback)(_TBSimParticleSystem *,
                                           void *context);
/// Non-zero: the callback has handled the collision.
typedef int (*TBParticleResponseCallback)(_TBSimParticleSystem *,
                                          _TBSimParticle *, float mass,
                                          int material, _TBBody *,
                                          _TBCollision *);
/// Non-zero: the two particles touch.
typedef int (*TBParticlePairCallback)(_TBSimParticleSystem *, _TBSimParticle *a,
                                      _TBSimParticle *b);

/// Kind 5, in member mode with one member body: the emitter (member body 0), whose
/// simulation is the system's. System flag 0x2 switches the particles' collisions off.
struct _TBSimParticleSystem : _TBSimulationSystem {
  uint32_t particleFlags; // BPARTICLEFLAG_*
  int32_t capacity;
  int32_t activeCount; // particles with a non-zero lifetime
  int32_t triangleCapacity;
  float time; // sum of the steps seen by bParticleSystemStep
  float
      emissionInterval; // seconds; <= 0: the emission callback runs every step
  float lastEmissionTime;
  float mass;
  TBParticleEmissionCallback emissionCallback;
  void *emissionContext;
  TBParticleResponseCallback responseCallback;
  TBParticlePairCallback pairCallback;
  _TBSimParticle *particles;
  float *lifetimes; // remaining life in seconds, 0 = free
  _TBCollisionTriangle *triangles;
  _TBCollisionAABox *boxes;
  float surfaceOffset; // a bounced particle is put this far off the surface
  float restitution;   // 0: the material pair's
};

_TBSimParticleSystem *bcParticleSystemCreate(_TBSimParticleSystem *storage,
                                             int capacity, int material,
                                             float mass, EBBodyType emitterType,
                                             void *emitterShape, int flags,
                                             void *userData,
                                             int triangleCapacity);
/// One particle at the emitter, still, for the caller to give a velocity; null
/// when every particle is in use.
_TBSimParticle *bcParticleSystemEmitManual(_TBSimParticleSystem *system,
                                           float lifetime);
/// Emission and integration for one sub-step.
void bParticleSystemStep(_TBSimParticleSystem *system, float timeStep);
/// The particle system's row of the system kinds: the step, awake or not.
void bParticleSystemUpdate(_TBSimulationSystem *system, float timeStep);
void bParticleStep(_TBSimParticleSystem *system, float timeStep);
/// Joins the clumps of two particles.
void bParticleFormClump(_TBSimParticle *a, _TBSimParticle *b);

/// The emitter's collision callback: sweeps the particles against the other
/// body.
int bParticleSystemCollisionCallback(_TBSimulation *simulation,
                                     _TBBody *emitter, _TBBody *other,
                                     _TBSimulationCollision *collisions,
                                     int count);
void bParticleSystemCollision(_TBSimParticleSystem *system, _TBBody *body);
void bParticleSystemMeshCollision(_TBSimParticleSystem *system, _TBBody *body);
void bParticleSystemCompositeCollision(_TBSimParticleSystem *system,
                                       _TBBody *body);
/// Bounces one particle off the contact c (point and normal) with the body.
void bParticleSystemCollisionResponse(_TBSimParticleSystem *system, int index,
                                      _TBSimParticle *particle, float mass,
                                      int material, _TBBody *body,
                                      _TBCollision *c);
