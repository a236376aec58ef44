#include "game/props/CProjectileManager.h"

Util_CListEntry* CProjectileManager::FirstActive(int kind) {
  if (kind < 0 || kind >= kKindCount) return nullptr;
  Util_CList& active = m_axActive[kind];
  return active.First() == active.End() ? nullptr : active.First();
}

void CProjectileManager::DestroyProjectile(Util_CListEntry* projectile) {
  if (!projectile) return;
  for (int kind = 0; kind < kKindCount; ++kind) {
    if (projectile->list != &m_axActive[kind]) continue;
    m_axFree[kind].AddEntry(projectile, 1);
    return;
  }
}

void CProjectileManager::DestroyAllActive() {
  for (int kind = 0; kind < kKindCount; ++kind) {
    // A projectile that stays first after being destroyed would hold the loop for ever.
    Util_CListEntry* last = nullptr;
    for (Util_CListEntry* first; (first = FirstActive(kind)) && first != last; last = first) DestroyProjectile(first);
  }
}
