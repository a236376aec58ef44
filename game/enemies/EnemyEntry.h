// An enemy walking onto its navigation mesh at its entry: it has arrived when
// within 50 of the zone centre it aims at; a centre it cannot reach (a wall, a
// hole, a hold in the way) would keep it locked in its entry for ever, so after
// 10 s the walk ends as on arrival.
#pragma once

constexpr float ENEMY_ENTRY_ARRIVAL = 50.0f;
constexpr float ENEMY_ENTRY_WALK_LIMIT = 10.0f;  // seconds

enum EEnemyEntryWalk {
  ENTRYWALK_WALKING = 0,
  ENTRYWALK_ARRIVED = 1,
  ENTRYWALK_GAVE_UP = 2,  // logged
};

/// This frame's outcome of the walk: distance and speed from the steering rule, seconds walked so far.
EEnemyEntryWalk EnemyEntryWalk(float distance, float speed, float secondsWalked);
