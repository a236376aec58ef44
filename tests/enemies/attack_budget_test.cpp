// The shared attack budget: nearest first, greedy by cost, verdicts told once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/enemies/CEnemyAttackPriorityList.h"
#include "game/enemies/CEnemyRegistry.h"

namespace {

struct Attacker final : CEnemyAttackCandidate {
  float position[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::string calls;  // 'A' per ChangeToAttack, 'R' per ChangeToRetreat
  int ChangeToAttack(int force) override {
    // A forced grant logs F, so a test that expects A also proves that force was 0.
    calls += force ? 'F' : 'A';
    return 1;
  }
  int ChangeToRetreat() override {
    calls += 'R';
    return 1;
  }
  const float* CandidatePosition() override { return position; }
};

// The list is given raw pointers, so each attacker is allocated on its own and keeps its address
// when the vector grows.
struct Budget {
  CEnemyAttackPriorityList list;
  std::vector<std::unique_ptr<Attacker>> enemies;
  const float player[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Enemies listed in the given order, at the given x distances, with the given costs.
  Budget(const std::vector<int>& costs, const std::vector<float>& distances) {
    for (size_t i = 0; i < costs.size(); ++i) {
      enemies.push_back(std::make_unique<Attacker>());
      enemies.back()->position[0] = distances[i];
      EXPECT_EQ(list.AddEnemy(enemies.back().get(), costs[i]), 1);
    }
  }
  // One digit per enemy in the order they were added, whatever order the list has sorted them
  // into; a dash means no entry.
  std::string verdicts() {
    std::string out;
    for (auto& e : enemies) {
      CPriorityListEntry* entry = list.Find(e.get());
      out += entry ? char('0' + entry->verdict) : '-';
    }
    return out;
  }
  // Unlike verdicts, this follows the list's own order, nearest first once a distribution has run.
  std::vector<Attacker*> order() {
    std::vector<Attacker*> out;
    for (Util_CListEntry* e = list.entries.First(); e != list.entries.End(); e = e->next)
      out.push_back(static_cast<Attacker*>(static_cast<CPriorityListEntry*>(e)->enemy));
    return out;
  }
};

struct Case {
  const char* name;
  std::vector<int> costs;
  std::vector<float> distances;
  const char* verdicts;  // per enemy in listing order: 0 granted, 1 refused
  int left;
  int granted;
};

TEST(AttackBudget, GrantsTheNearestWhileTheirCostsFit) {
  // The budget is 10, as the refused cost of 12 shows by leaving it whole. With costs 8, 4 and 2
  // from near to far, 8 leaves 2, the 4 is refused, and the 2 still fits and leaves 0.
  const Case cases[] = {
      {"six of cost 2: the five nearest", {2, 2, 2, 2, 2, 2}, {600, 100, 300, 200, 500, 400}, "100000", 0, 5},
      {"8, 4, 2: 8 and 2", {8, 4, 2}, {10, 20, 30}, "010", 0, 2},
      {"a later cheaper entry still fits", {2, 4, 8}, {30, 20, 10}, "010", 0, 2},
      {"one of 12 is refused", {12}, {50}, "1", 10, 0},
      {"free costs take nothing", {0, 10}, {5, 6}, "00", 0, 2},
      {"a negative cost is taken as 0", {-5, 10, 2}, {1, 2, 3}, "001", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Budget b(c.costs, c.distances);
    b.list.Refresh(1, 0.0f, b.player);  // forced: the entries came
    EXPECT_EQ(b.verdicts(), c.verdicts);
    EXPECT_EQ(b.list.grantedCount, c.granted);
    EXPECT_EQ(b.list.forceRecalculation, 0);
    // This second distribution runs only for its return value. The verdicts stay the same, so
    // nobody is told again and the loop below still finds a single letter.
    EXPECT_EQ(b.list.RecalculateList(), c.left);
    for (size_t i = 0; i < b.enemies.size(); ++i)  // a new entry hears its first verdict once
      EXPECT_EQ(b.enemies[i]->calls, c.verdicts[i] == '0' ? "A" : "R");
  }
}

TEST(AttackBudget, OnlyAChangedVerdictIsTold) {
  // Two costs of 6 cannot both fit in 10, so whichever enemy is nearer takes the only grant.
  Budget b({6, 6}, {100, 200});
  b.list.Refresh(1, 0.0f, b.player);
  EXPECT_EQ(b.verdicts(), "01");
  b.enemies[1]->position[0] = 50.0f;  // the second comes nearer
  b.list.Refresh(1, 1.5f, b.player);
  EXPECT_EQ(b.verdicts(), "10");
  EXPECT_EQ(b.enemies[0]->calls, "AR");
  EXPECT_EQ(b.enemies[1]->calls, "RA");
  b.list.Refresh(1, 1.5f, b.player);  // nothing moved
  EXPECT_EQ(b.enemies[0]->calls, "AR");
  EXPECT_EQ(b.enemies[1]->calls, "RA");
}

TEST(AttackBudget, EqualKeysKeepTheirOrder) {
  // The two at 100 come first, then the three at 300, each group in the order added. Two costs of
  // 4 leave 2, too little for another.
  Budget b({4, 4, 4, 4, 4}, {300, 100, 300, 100, 300});
  b.list.Refresh(1, 0.0f, b.player);
  const std::vector<Attacker*> want = {b.enemies[1].get(), b.enemies[3].get(), b.enemies[0].get(),
                                       b.enemies[2].get(), b.enemies[4].get()};
  EXPECT_EQ(b.order(), want);
  EXPECT_EQ(b.verdicts(), "10101");
}

TEST(AttackBudget, RefreshesEachSecondInTheFightingGameTypesOrAtOnceWhenForced) {
  struct Step {
    int gameType;
    float seconds;
    bool distributes;
  };
  Budget b({2}, {100});
  // The 5 s steps in types 2 and 3 do nothing and leave the force pending, so the third step
  // distributes at 0 s. Then 0.6 s is too short and 1.1 s is enough. Exactly 1.0 s is not, but
  // 1.01 s is, which also shows that the timer restarts from 0.
  const Step steps[] = {{2, 5.0f, false}, {3, 5.0f, false}, {1, 0.0f, true},  {1, 0.6f, false},
                        {1, 0.5f, true},  {4, 1.0f, false}, {4, 0.01f, true}, {4, 0.5f, false}};
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    b.enemies[0]->position[0] += 1.0f;  // a distribution renews the key
    const float before = b.list.entries.count ? static_cast<CPriorityListEntry*>(b.list.entries.First())->key : 0;
    b.list.Refresh(s.gameType, s.seconds, b.player);
    const float after = static_cast<CPriorityListEntry*>(b.list.entries.First())->key;
    EXPECT_EQ(after != before, s.distributes);
  }
  // An entry that comes forces the next refresh at once.
  Attacker late;
  b.list.AddEnemy(&late, 2);
  b.list.Refresh(1, 0.0f, b.player);
  EXPECT_EQ(late.calls, "A");
  // The last step had left 0.5 s on the timer; a forced refresh clears that too.
  EXPECT_EQ(b.list.timer, 0.0f);
}

TEST(AttackBudget, AnEmptyListDistributesNothing) {
  CEnemyAttackPriorityList list;
  // Starts from stale values, so the zeros below must have been written by the call.
  list.grantedCount = 3;
  list.forceRecalculation = 1;
  EXPECT_EQ(list.RecalculateList(), 0);
  EXPECT_EQ(list.grantedCount, 0);
  EXPECT_EQ(list.forceRecalculation, 0);
  Attacker stranger;
  // Removing an enemy that was never added reports 0 and must not take the count below zero.
  EXPECT_EQ(list.RemoveEnemy(&stranger), 0);
  EXPECT_EQ(list.registeredCount, 0);
}

// An enemy leaving the world takes its entries with it, so a later distribution never reads it.
TEST(EnemyRegistry, UnregisteringRemovesTheListAndBudgetEntries) {
  CEnemyRegistry registry;
  auto gone = std::make_unique<Attacker>();
  Attacker stays;
  ASSERT_EQ(registry.Register(gone.get()), 1);
  ASSERT_EQ(registry.Register(&stays), 1);
  registry.priorityList.AddEnemy(gone.get(), 2);
  registry.priorityList.AddEnemy(&stays, 2);
  registry.priorityList.RecalculateList();
  EXPECT_EQ(registry.priorityList.registeredCount, 2);
  registry.Unregister(gone.get(), gone.get());
  gone.reset();  // a read of it below would be a use after free
  EXPECT_EQ(registry.IsRegistered(&stays), 1);
  EXPECT_EQ(registry.enemies.count, 1);
  EXPECT_EQ(registry.priorityList.registeredCount, 1);
  EXPECT_EQ(registry.priorityList.forceRecalculation, 1);
  const float player[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // No time passes here, so this distributes only because the removal raised the force flag.
  registry.priorityList.Refresh(1, 0.0f, player);
  EXPECT_EQ(registry.priorityList.grantedCount, 1);
  registry.Unregister(&stays, &stays);
  registry.Unregister(&stays, &stays);  // twice: nothing left to take
  EXPECT_EQ(registry.enemies.count, 0);
  EXPECT_EQ(registry.priorityList.registeredCount, 0);
}

}  // namespace
