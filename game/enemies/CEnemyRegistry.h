// Each game world's enemies: the shared attack budget and the list in which
// every ground and flying enemy registers at fix-up. An enemy leaves both on
// its first shutdown pass, so that nothing in the world reads it once its
// sector is gone.
#pragma once

#include "game/core/Util_CList.h"
#include "game/enemies/CEnemyAttackPriorityList.h"

class CAIEnemyListEntry : public Util_CListEntry {
 public:
  void* enemy = nullptr;  // the enemy node it names
};

class CEnemyRegistry {
 public:
  /// Lists the enemy node; 0 when the heap is full.
  int Register(void* enemy);
  /// Takes the enemy out of the list and, when it is a candidate, out of the budget (with the counts).
  void Unregister(void* enemy, CEnemyAttackCandidate* candidate);
  /// 1 when the enemy node is listed.
  int IsRegistered(const void* enemy);

  CEnemyAttackPriorityList priorityList;
  Util_CList enemies;
};
