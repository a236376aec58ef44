// The state machine of every ground enemy: the game's state machine with a
// lock, so that a state that must run to its end (an entry, a flinch, a death,
// the ice) refuses every other request until it lets go.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"

class CEnemyStateSystem : public Util_CStateSystem {
 public:
  explicit CEnemyStateSystem(void* ownerEnemy) : Util_CStateSystem(ownerEnemy, "EnemyStateSystem") {}

  /// 0 while locked; otherwise the game machine's rule.
  int ChangeToState(Util_CState* target) override;

  int32_t lock = 0;
};
