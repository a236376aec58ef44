// The level's pooled projectiles: per kind, the projectiles handed out (the
// active list, oldest first) and those available (the free list). Least form
// until the projectiles are built: no pools are made from templates, and
// destroying a projectile moves it from its active list to its free list.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"

class CProjectileManager {
 public:
  static constexpr int kKindCount = 10;

  /// The first projectile handed out of the kind, null when none is (or for a kind outside 0 to 9).
  Util_CListEntry* FirstActive(int kind);
  /// Back to its kind's free list; nothing for null or a projectile on no active list of this manager.
  void DestroyProjectile(Util_CListEntry* projectile);
  /// Every live projectile of every kind destroyed (the player is held).
  void DestroyAllActive();

  int32_t m_nCreationBlocked = 0;
  Util_CList m_axActive[kKindCount];
  Util_CList m_axFree[kKindCount];
};
