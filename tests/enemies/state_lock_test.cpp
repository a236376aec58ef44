// The enemy state machine's lock: every request refused while it is set.
#include <gtest/gtest.h>

#include "game/enemies/CEnemyStateSystem.h"

namespace {

struct Open : Util_CState {};

TEST(EnemyStateSystem, TheLockRefusesEveryRequestUntilItIsCleared) {
  int owner = 0;
  CEnemyStateSystem sys(&owner);
  Open a, b, c;
  a.Setup("A", &sys);
  b.Setup("B", &sys);
  c.Setup("C", &sys);
  EXPECT_EQ(sys.owner, &owner);
  EXPECT_EQ(sys.lock, 0);
  ASSERT_EQ(sys.ChangeToState(&a), 1);
  sys.ApplyPendingState();
  sys.lock = 1;
  EXPECT_EQ(sys.ChangeToState(&b), 0);
  EXPECT_EQ(sys.pendingState, nullptr);
  sys.lock = 0;  // what the enemy's reset does
  EXPECT_EQ(sys.ChangeToState(&b), 1);
  EXPECT_EQ(sys.ChangeToState(&c), 1);  // the last accepted request of a frame wins
  sys.ApplyPendingState();
  EXPECT_EQ(sys.GetCurrentState(), &c);
  EXPECT_EQ(sys.ChangeToState(nullptr), 0);
}

}  // namespace
