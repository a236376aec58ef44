/*
 * Refuses state changes while locked; otherwise the base class decides.
 */
#include "game/enemies/CEnemyStateSystem.h"

int CEnemyStateSystem::ChangeToState(Util_CState* target) {
  if (lock) return 0;
  return Util_CStateSystem::ChangeToState(target);
}
