/*
 * Pure decision rules: callers pass in distances, times and the current phase, and get the next
 * choice back with no state kept here. Distances that arrive squared are compared with squared
 * limits, which saves a square root.
 */
#include "game/enemies/EnemyCombatRules.h"

namespace {
constexpr float kFleeWithin = 400.0f;
constexpr float kFleeTo = 700.0f;
constexpr float kApproachBeyond = 800.0f;
constexpr float kFaceUntil = 800.0f;
constexpr float kCrackAt[3] = {1.0f, 0.5f, 0.2f};
}  // namespace

EEnemyCloseIn EnemyCloseIn(float gap, float heightDifference, float attackCooldown) {
  // Written as a negated test so that a gap that is not a number also means chase.
  if (attackCooldown > 0.0f || !(gap < ENEMY_STRIKE_GAP)) return ENEMYCLOSE_CHASE;
  return heightDifference < ENEMY_STRIKE_HEIGHT ? ENEMYCLOSE_WIND_UP : ENEMYCLOSE_WAIT;
}

EEnemyCloseIn EnemyWaitForHeight(float xzDistanceSquared, float heightDifference) {
  if (xzDistanceSquared > ENEMY_STRIKE_REACH * ENEMY_STRIKE_REACH) return ENEMYCLOSE_CHASE;
  return heightDifference < ENEMY_STRIKE_HEIGHT ? ENEMYCLOSE_WIND_UP : ENEMYCLOSE_WAIT;
}

int32_t EnemyIceCrackStage(float iceTimeLeft, int32_t shown) {
  int32_t stage = 0;
  // The limits fall, so the last one passed wins: 0.4 s gives stage 2, but 3 if 3 is already
  // shown.
  for (int32_t i = 0; i < 3; ++i)
    if (iceTimeLeft < kCrackAt[i]) stage = i + 1;
  return stage > shown ? stage : shown;
}

// The limits to enter and leave a phase differ, which stops flicker: an enemy flees at 390, still
// flees at 650 and holds at 710.
ERetreatPhase EnemyRetreatPhase(ERetreatPhase phase, float playerDistanceSquared, bool blocked) {
  const float d2 = playerDistanceSquared;
  switch (phase) {
    case RETREAT_HOLD:
      if (d2 < kFleeWithin * kFleeWithin) return RETREAT_FLEE;
      if (d2 > kApproachBeyond * kApproachBeyond) return RETREAT_APPROACH;
      return RETREAT_HOLD;
    case RETREAT_FLEE:
      if (d2 > kFleeTo * kFleeTo) return RETREAT_HOLD;
      return blocked ? RETREAT_FACE : RETREAT_FLEE;
    case RETREAT_APPROACH:
      return d2 < kFleeTo * kFleeTo ? RETREAT_HOLD : RETREAT_APPROACH;
    case RETREAT_FACE:
      return d2 > kFaceUntil * kFaceUntil ? RETREAT_APPROACH : RETREAT_FACE;
  }
  return RETREAT_HOLD;
}
