/*
 * Computes one frame of walking: a limited turn toward the target, then a velocity that the
 * sidestep push may bend. The push changes the walk but not the facing, so a pushed enemy still
 * turns to its target.
 */
#include "game/enemies/EnemySteering.h"

#include <cmath>

#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"

int EnemyHasSidestepPush(const float* push) {
  if (!push) return 0;
  for (int i = 0; i < 3; ++i)  // w is the vector's 1, not part of the push
    if (push[i] > ENEMY_SIDESTEP_EPSILON || push[i] < -ENEMY_SIDESTEP_EPSILON) return 1;
  return 0;
}

float EnemySteerToward(float* orientation, float* velocity, const float* position, const float* target,
                       float speed, const float* sidestepPush, float maxTurn) {
  const float d[4] = {target[0] - position[0], 0.0f, target[2] - position[2], 0.0f};
  const float dist = std::sqrt(d[0] * d[0] + d[2] * d[2]);
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  // Guards the division by dist.
  if (dist > 0.0f) {
    const float unit[4] = {d[0] / dist, 0.0f, d[2] / dist, 0.0f};
    float facing[4];
    bmVanillaDirectionToQuat(facing, unit, static_cast<const float*>(nullptr));
    float turned[4];
    bmVanillaQuatSlerpAtFixedSpeed(turned, orientation, facing, maxTurn);
    // Normalised so that rounding does not build up in an orientation fed back every frame.
    bmVanillaQuatNorm(orientation, turned);
    v[0] = unit[0] * speed;
    v[2] = unit[2] * speed;
  }
  if (EnemyHasSidestepPush(sidestepPush)) bmVectorXZLerp(v, v, sidestepPush, ENEMY_SIDESTEP_BLEND);
  velocity[0] = v[0];
  velocity[2] = v[2];
  return dist;
}
