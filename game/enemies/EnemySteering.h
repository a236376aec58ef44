// The ground enemies' steering rule: turn toward a point in the XZ plane at a
// fixed rate and walk at the given speed, bent by a sidestep push. Callers test
// arrival as distance minus speed below their own threshold.
#pragma once

/// A push with every component within this of 0 is no push.
constexpr float ENEMY_SIDESTEP_EPSILON = 0.000001f;
/// How far a sidestep push bends the walk toward itself.
constexpr float ENEMY_SIDESTEP_BLEND = 0.8f;

/// Steers from position toward target: orientation (quaternion, in and out) turns toward the XZ direction
/// by at most maxTurn radians; velocity's x and z become the walk (speed per 60th) bent by the push (may be
/// null); its y is left alone. Returns the XZ distance. On the target itself there is no direction: the
/// orientation is kept and the walk is the push alone (else zero).
float EnemySteerToward(float* orientation, float* velocity, const float* position, const float* target,
                       float speed, const float* sidestepPush, float maxTurn);

/// 1 when any of the push's x, y and z lies outside the epsilon (its w is 1 in a reset push).
int EnemyHasSidestepPush(const float* push);
