/*
 * Creates the sneaky sneaky manager class, gives typed access to its values and judges the result.
 */
#include "game/entityclasses/managers/CECSneakySneakyManager.h"

CFEntityClass* EntityClassFactory_SneakySneakyManager() { return fCreateEntityClass(&fSneakySneakyManagerDescriptor); }

TECSneakySneakyManagerParameters* fSneakySneakySettings(CFEntityClass* c) {
  return reinterpret_cast<TECSneakySneakyManagerParameters*>(
      fMinigameClassParameters(c, FENTCLASS_SNEAKYSNEAKYMANAGER));
}

// With the default target of 25, 24 pickups lose and 25 win.
bool fSneakySneakyWon(const TECSneakySneakyManagerParameters& manager, int collected) {
  return collected >= int(manager.targetPickups);
}
