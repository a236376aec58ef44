/*
 * Keeps the plain list of enemy nodes and passes removals on to the attack budget.
 */
#include "game/enemies/CEnemyRegistry.h"

#include "game/core/GameNew.h"

int CEnemyRegistry::Register(void* enemy) {
  CAIEnemyListEntry* entry = GAME_NEW CAIEnemyListEntry;
  if (!entry) return 0;
  entry->enemy = enemy;
  enemies.AddEntry(entry, 1);
  return 1;
}

// Unlinks every entry naming the enemy, so a double registration is cleared too.
void CEnemyRegistry::Unregister(void* enemy, CEnemyAttackCandidate* candidate) {
  for (Util_CListEntry* e = enemies.First(); e != enemies.End();) {
    // Read before Destroy, which ends the entry's life.
    Util_CListEntry* next = e->next;
    if (static_cast<CAIEnemyListEntry*>(e)->enemy == enemy) e->Destroy();
    e = next;
  }
  if (candidate) priorityList.RemoveEnemy(candidate);
}

// Compares addresses only; the enemy is never dereferenced.
int CEnemyRegistry::IsRegistered(const void* enemy) {
  for (Util_CListEntry* e = enemies.First(); e != enemies.End(); e = e->next)
    if (static_cast<CAIEnemyListEntry*>(e)->enemy == enemy) return 1;
  return 0;
}
