/*
 * Sets the launch velocity's z default apart from the row table, and gives checked access to
 * projectile blocks.
 */
#include "game/entityclasses/props/CECProjectileClasses.h"

void fInitProjectileClass(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECProjectileParameters*>(parameters);
  p->LaunchVelocity[2] = 10.0f;
}

TECProjectileParameters* fProjectileSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECProjectileParameters>(c, FENTCLASS_PROJECTILE);
}
