/*
 * Turns one batch of emission into launched particles. The count from fQLBatchCount is the total a
 * TQLSpread divides its cone by, and the spread's turn and the emitter's orientation together give
 * fQLLaunchParticle its direction. The twin copies the position and velocity the launch leaves, so
 * it has to be made after the launch.
 */
#include "game/effects/QLParticleEmission.h"

#include <cmath>
#include <cstring>

#include "framework/CFTransform.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "nodes/CECDefaultParticleSystem.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "simulation/systems/particle_system.h"

namespace {
constexpr float kPi = 3.14159265358979f;
float u() { return float(bkRandomDraw()) / 32767.0f; }
}  // namespace

void fQLEmitterOrientation(float out[4][4], const CFTransform* emitter) {
  static const float kNoTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  bmVanillaQuatToMatrix(out, emitter ? emitter->rotation : kNoTurn);
}

float fQLBatchCount(const TECDefaultParticleSystemParameters& p, float* emissionTimer) {
  const bool timed = p.emitInterval > 0.0f && std::isfinite(p.emitInterval);
  // With interval 0.5 and timer -1.2, n is ceil(2.4) = 3 and the timer moves on to 0.3; an emit
  // count of 2 then gives 6 particles. A timer at exactly 0 gives none.
  const float n = timed ? std::ceil(-*emissionTimer / p.emitInterval) : 1.0f;
  *emissionTimer = timed ? *emissionTimer + n * p.emitInterval : 0.0f;
  return n * float(p.emitCount);
}

// Spreads are whole cone angles in degrees, so a spread of 90 starts at -pi/4. A total of 0 gives
// steps of 0 in place of a division by zero.
TQLSpread::TQLSpread(const TECDefaultParticleSystemParameters& p, float total)
    : angleX(-kPi * p.spreadX / 360.0f),
      angleY(-kPi * p.spreadY / 360.0f),
      stepX(total > 0.0f ? -2.0f * kPi * p.spreadX / 360.0f / total : 0.0f),
      stepY(total > 0.0f ? -2.0f * kPi * p.spreadY / 360.0f / total : 0.0f) {}

void TQLSpread::Next(const TECDefaultParticleSystemParameters& p, float turn[4][4]) {
  if (p.evenSpread) {
    // The turn is built before the angles advance, so the first particle gets the starting angles.
    bmVanillaMatXYRotation(turn, angleX, angleY);
    angleX += stepX, angleY += stepY;
    return;
  }
  const float x = 2.0f * kPi * p.spreadX * (u() - 0.5f) / 360.0f;
  const float y = 2.0f * kPi * p.spreadY * (u() - 0.5f) / 360.0f;
  bmVanillaMatXYRotation(turn, x, y);
}

void fQLLaunchParticle(_TFParticle& a, const TECDefaultParticleSystemParameters& p, const float orientation[4][4],
                       const float turn[4][4], float offset, float speed, const CFTransform* emitter) {
  const float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  float along[4], direction[4];
  bmVanillaMatMultiply33Vector2(along, turn, forward);
  bmVanillaMatMultiply33Vector2(direction, orientation, along);
  // The offset is added to the position already in the particle, which the caller must have set;
  // the velocity is overwritten.
  for (int k = 0; k < 3; ++k) a.position[k] += direction[k] * offset;
  for (int k = 0; k < 3; ++k) a.velocity[k] = direction[k] * speed;
  a.velocity[3] = 1.0f;
  if (p.inheritVelocity && emitter && (emitter->flags & FTRANSFORM_MOVING)) {
    const float* v = static_cast<const CFMovingTransform*>(emitter)->motion[0];
    for (int k = 0; k < 3; ++k) a.velocity[k] += v[k] * 60.0f;
  }
}

float fQLParticleSpin(const TECDefaultParticleSystemParameters& p, float life) {
  float s = p.particleSpin + p.spinRange * (u() - 0.5f);
  // A spin of exactly 0 takes the negative branch and becomes -minSpin.
  if (std::fabs(s) < p.minSpin) s = s > 0.0f ? p.minSpin : -p.minSpin;
  return s * 2.0f * kPi / life;
}

void fQLEmitSimParticle(_TBSimParticleSystem* system, _TFParticle& a, float life) {
  if (!system) return;
  a.simParticle = bcParticleSystemEmitManual(system, life);
  if (!a.simParticle) return;
  std::memcpy(a.simParticle->position, a.position, sizeof a.position);
  std::memcpy(a.simParticle->previousPosition, a.position, sizeof a.position);
  std::memcpy(a.simParticle->velocity, a.velocity, sizeof a.velocity);
}
