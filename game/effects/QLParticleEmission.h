// The steps of a batch's emission that the game's sprite and actor particle
// systems share: the spread turn of each particle, its launch along the
// emitter's axis, its spin, and its twin in the simulation's particle system.
// Each draws from the shared generator in the order the systems always have.
#pragma once

struct TECDefaultParticleSystemParameters;
struct _TFParticle;
struct _TBSimParticleSystem;
class CFTransform;

/// The emitter's turn as a matrix (none without a transform).
void fQLEmitterOrientation(float out[4][4], const CFTransform* emitter);
/// The particles of this Update's batch: the emit count for each interval the timer has run past (the timer
/// moved on by them), once an Update for an interval that is not a positive number.
float fQLBatchCount(const TECDefaultParticleSystemParameters& p, float* emissionTimer);

/// The spread of a batch: fixed steps across the cone with even spread, else a random turn each particle.
struct TQLSpread {
  TQLSpread(const TECDefaultParticleSystemParameters& p, float total);
  /// The next particle's turn (draws two numbers without even spread).
  void Next(const TECDefaultParticleSystemParameters& p, float turn[4][4]);
  float angleX, angleY, stepX, stepY;
};

/// The particle moved `offset` along the emitter's turned forward axis and given `speed` along it, plus the
/// emitter's own motion when the class inherits it.
void fQLLaunchParticle(_TFParticle& a, const TECDefaultParticleSystemParameters& p, const float orientation[4][4],
                       const float turn[4][4], float offset, float speed, const CFTransform* emitter);
/// The spin of a particle of that life: the class's, held above its least, one turn a life (draws a number).
float fQLParticleSpin(const TECDefaultParticleSystemParameters& p, float life);
/// The particle's twin in the simulation's particle system, where there is one, placed and moving as it is.
void fQLEmitSimParticle(_TBSimParticleSystem* system, _TFParticle& a, float life);
