/*
 * Judges one frame of the entry walk, testing arrival before the time limit, so an enemy that gets
 * there late still counts as arrived.
 */
#include "game/enemies/EnemyEntry.h"

#include "kernel/debug.h"

EEnemyEntryWalk EnemyEntryWalk(float distance, float speed, float secondsWalked) {
  if (distance - speed < ENEMY_ENTRY_ARRIVAL) return ENTRYWALK_ARRIVED;
  if (!(secondsWalked < ENEMY_ENTRY_WALK_LIMIT)) {
    bkPrintf("CPatrollingStateEntry: walk onto the mesh ended after %.1f s, %.1f short of its zone centre\n",
             double(secondsWalked), double(distance));
    return ENTRYWALK_GAVE_UP;
  }
  return ENTRYWALK_WALKING;
}
