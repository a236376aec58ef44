// The distances and times at which a patrolling enemy changes what it does in
// a fight: when to wind up a strike, wait for the player to come down, give up
// a strike, crack its ice, and how its retreat moves between fleeing, holding,
// approaching and standing to face the player.
#pragma once
#include <cstdint>

/// Strikes start within this gap (distance less one step) and height difference.
constexpr float ENEMY_STRIKE_GAP = 150.0f;
constexpr float ENEMY_STRIKE_HEIGHT = 150.0f;
/// Beyond this XZ distance a waiting or recovering enemy chases again.
constexpr float ENEMY_STRIKE_REACH = 200.0f;

enum EEnemyCloseIn : int32_t {
  ENEMYCLOSE_CHASE = 0,     // keep running at the player
  ENEMYCLOSE_WIND_UP = 1,   // start the strike
  ENEMYCLOSE_WAIT = 2,      // breathe until the player comes level
};

/// The chase's choice at gap (distance less speed) and height difference |dy|.
EEnemyCloseIn EnemyCloseIn(float gap, float heightDifference, float attackCooldown);
/// While waiting for height: chase again beyond 200 in XZ, wind up within 150 in height, else wait.
EEnemyCloseIn EnemyWaitForHeight(float xzDistanceSquared, float heightDifference);

/// The ice block's crack stage with iceTimeLeft seconds left: 1 below 1.0, 2 below 0.5, 3 below 0.2; never
/// lower than the stage shown.
int32_t EnemyIceCrackStage(float iceTimeLeft, int32_t shown);

enum ERetreatPhase : int32_t {
  RETREAT_FLEE = 0,
  RETREAT_APPROACH = 1,
  RETREAT_HOLD = 2,
  RETREAT_FACE = 3,  // flight blocked: turn to the player without moving
};

/// The retreat's phase after this frame's distance test (D² to the player); blocked: the flight's stuck test
/// found the enemy had not got 50 away in 0.75 s.
ERetreatPhase EnemyRetreatPhase(ERetreatPhase phase, float playerDistanceSquared, bool blocked);
