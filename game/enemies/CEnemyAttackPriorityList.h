// The shared attack budget: enemies that are not free attackers register here
// when they near the player; the nearest are granted an attack while their
// costs fit a budget of 10, the rest are told to keep their distance. The world
// refreshes the distances once a second, or at once when an entry came or went.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"

/// Total cost that may attack the player at one time.
constexpr int32_t ENEMY_ATTACK_BUDGET = 10;
/// Seconds between two distributions when nothing forces one.
constexpr float ENEMY_ATTACK_REFRESH_SECONDS = 1.0f;

enum EEnemyAttackVerdict : int32_t {
  ENEMYATTACK_GRANTED = 0,
  ENEMYATTACK_REFUSED = 1,  // retreat
  ENEMYATTACK_NEW = 2,      // not yet decided
};

/// What the budget asks of an enemy it names.
class CEnemyAttackCandidate {
 public:
  /// 1 when the enemy takes up the attack (force: even off its navigation mesh).
  virtual int ChangeToAttack(int force) = 0;
  virtual int ChangeToRetreat() = 0;
  /// The enemy's world position (x, y, z, w).
  virtual const float* CandidatePosition() = 0;

 protected:
  ~CEnemyAttackCandidate() = default;
};

class CPriorityListEntry : public Util_CListEntry {
 public:
  int32_t cost = 0;
  float key = 0.0f;  // XZ squared distance to the player at the last refresh
  CEnemyAttackCandidate* enemy = nullptr;
  int32_t verdict = ENEMYATTACK_NEW;
};

class CEnemyAttackPriorityList {
 public:
  /// Lists the enemy at the tail with its cost, undecided, and forces a distribution. 0 when the heap is full.
  int AddEnemy(CEnemyAttackCandidate* enemy, int32_t cost);
  /// Takes the enemy's entry out (and forces a distribution); 0 when it has none.
  int RemoveEnemy(CEnemyAttackCandidate* enemy);
  /// The entry naming the enemy, or null.
  CPriorityListEntry* Find(CEnemyAttackCandidate* enemy);
  /// The world's refresh: counts the time and, when forced or a second has passed, renews every key from
  /// the player's position and distributes. Only in game types 1 (on foot) and 4 (spline travel).
  void Refresh(int gameType, float deltaSeconds, const float* playerPosition);
  /// Sorts by key (stable, nearest first) and hands out the budget; returns the budget left over.
  int RecalculateList();

  int32_t grantedCount = 0;
  int32_t registeredCount = 0;
  float timer = 0.0f;
  Util_CList entries;
  int32_t forceRecalculation = 0;

 private:
  void sortByKey();
};
