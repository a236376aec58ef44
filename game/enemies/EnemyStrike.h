// Where an enemy's blow lands on the player: the armed hit node's strike and
// the push of a body contact. Points that coincide give no direction: the blow
// then lands at the player's position with no push.
#pragma once
#include <cstdint>

/// Hit kind of an enemy's strike and of a hurting contact.
constexpr int32_t ENEMY_STRIKE_HIT_KIND = 11;
/// Length of the push of a body contact.
constexpr float ENEMY_CONTACT_PUSH = 800.0f;

struct TEnemyBlow {
  float contact[4];
  float push[4];
};

/// The hit node at nodePosition strikes when its squared distance to the player is below
/// (hitRadius + playerRadius)²; the blow comes from the midpoint of the node and the enemy, lands
/// playerRadius out from the player's position and pushes pushStrength back. 0 when it misses.
int EnemyStrikeTest(const float* nodePosition, const float* enemyPosition, const float* playerPosition,
                    float hitRadius, float playerRadius, int32_t pushStrength, TEnemyBlow* blow);

/// The push of the enemy's body on the player: from the player toward the enemy, 800 long (zero when they
/// coincide).
void EnemyContactPush(float* push, const float* enemyPosition, const float* playerPosition);
