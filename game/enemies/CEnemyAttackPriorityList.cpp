#include "game/enemies/CEnemyAttackPriorityList.h"

#include "game/core/GameNew.h"
#include "kernel/maths/vector.h"

namespace {

// The world's game types in which enemies fight on foot.
constexpr int kGameTypeOnFoot = 1;
constexpr int kGameTypeSplineTravel = 4;

CPriorityListEntry* entryOf(Util_CListEntry* e) { return static_cast<CPriorityListEntry*>(e); }

// Links the entry just before `at` (both in `list`).
void moveBefore(Util_CList& list, Util_CListEntry* entry, Util_CListEntry* at) {
  if (entry == at) return;
  entry->RemoveEntry();
  entry->prev = at->prev;
  entry->next = at;
  at->prev->next = entry;
  at->prev = entry;
  entry->list = &list;
  ++list.count;
}

}  // namespace

int CEnemyAttackPriorityList::AddEnemy(CEnemyAttackCandidate* enemy, int32_t cost) {
  CPriorityListEntry* entry = GAME_NEW CPriorityListEntry;
  if (!entry) return 0;
  entry->cost = cost < 0 ? 0 : cost;  // a negative cost from a class would widen the budget
  entry->enemy = enemy;
  entry->verdict = ENEMYATTACK_NEW;
  entries.AddEntry(entry, 1);
  ++registeredCount;
  forceRecalculation = 1;
  return 1;
}

CPriorityListEntry* CEnemyAttackPriorityList::Find(CEnemyAttackCandidate* enemy) {
  for (Util_CListEntry* e = entries.First(); e != entries.End(); e = e->next)
    if (entryOf(e)->enemy == enemy) return entryOf(e);
  return nullptr;
}

int CEnemyAttackPriorityList::RemoveEnemy(CEnemyAttackCandidate* enemy) {
  CPriorityListEntry* entry = Find(enemy);
  if (!entry) return 0;
  --registeredCount;
  entry->Destroy();
  forceRecalculation = 1;
  return 1;
}

void CEnemyAttackPriorityList::Refresh(int gameType, float deltaSeconds, const float* playerPosition) {
  if (gameType != kGameTypeOnFoot && gameType != kGameTypeSplineTravel) return;
  timer += deltaSeconds;
  if (!forceRecalculation && timer <= ENEMY_ATTACK_REFRESH_SECONDS) return;
  timer = 0.0f;
  if (playerPosition)
    for (Util_CListEntry* e = entries.First(); e != entries.End(); e = e->next)
      entryOf(e)->key = bmVectorXZSquaredDistance(entryOf(e)->enemy->CandidatePosition(), playerPosition);
  RecalculateList();
}

// Takes the tail entry count times and slides it into the sorted front before the first key not smaller:
// the tail is taken last to first, so equal keys keep the order they had.
void CEnemyAttackPriorityList::sortByKey() {
  const int32_t n = entries.count;
  for (int32_t i = 0; i < n; ++i) {
    Util_CListEntry* tail = entries.head.prev;
    Util_CListEntry* at = entries.First();
    int32_t k = 0;
    for (; k < i && entryOf(at)->key < entryOf(tail)->key; ++k) at = at->next;
    moveBefore(entries, tail, at);
  }
}

int CEnemyAttackPriorityList::RecalculateList() {
  grantedCount = 0;
  forceRecalculation = 0;
  if (entries.count == 0) return 0;
  if (entries.count > 1) sortByKey();
  int32_t budget = ENEMY_ATTACK_BUDGET;
  for (Util_CListEntry* e = entries.First(); e != entries.End();) {
    CPriorityListEntry* entry = entryOf(e);
    e = e->next;  // a verdict may take the entry out of the list
    int32_t verdict = ENEMYATTACK_REFUSED;
    if (entry->cost <= budget) {
      verdict = ENEMYATTACK_GRANTED;
      budget -= entry->cost;
      ++grantedCount;
    }
    if (verdict == entry->verdict) continue;
    entry->verdict = verdict;
    if (verdict == ENEMYATTACK_GRANTED)
      entry->enemy->ChangeToAttack(0);
    else
      entry->enemy->ChangeToRetreat();
  }
  return budget;
}
