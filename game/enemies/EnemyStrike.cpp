/*
 * Decides whether a hit sphere reaches the player's sphere and turns the direction from the player
 * into a contact point and a push. Neither function keeps state: both write only to the caller's
 * output, and a miss leaves the blow untouched.
 */
#include "game/enemies/EnemyStrike.h"

#include "kernel/maths/vector.h"

int EnemyStrikeTest(const float* nodePosition, const float* enemyPosition, const float* playerPosition,
                    float hitRadius, float playerRadius, int32_t pushStrength, TEnemyBlow* blow) {
  const float reach = hitRadius + playerRadius;
  if (!(bmVanillaVectorSquaredDistance(nodePosition, playerPosition) < reach * reach)) return 0;
  float from[4];
  for (int i = 0; i < 3; ++i) from[i] = 0.5f * (nodePosition[i] + enemyPosition[i]) - playerPosition[i];
  from[3] = 0.0f;
  float d[4];
  bmVanillaVectorNorm(d, from);  // zero when the midpoint is the player's position
  for (int i = 0; i < 3; ++i) {
    blow->contact[i] = playerPosition[i] + d[i] * playerRadius;
    // d points from the player to the blow's origin, so the minus drives the player away from it;
    // strength 500 with d = (1, 0, 0) gives (-500, 0, 0).
    blow->push[i] = d[i] * -float(pushStrength);
  }
  blow->contact[3] = 1.0f;
  blow->push[3] = 1.0f;
  return 1;
}

void EnemyContactPush(float* push, const float* enemyPosition, const float* playerPosition) {
  float away[4];
  for (int i = 0; i < 3; ++i) away[i] = enemyPosition[i] - playerPosition[i];
  away[3] = 0.0f;
  float d[4];
  bmVanillaVectorNorm(d, away);
  for (int i = 0; i < 3; ++i) push[i] = d[i] * ENEMY_CONTACT_PUSH;
  push[3] = 1.0f;
}
