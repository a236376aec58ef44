#include "game/entityclasses/props/CECProjectileClasses.h"

void fInitProjectileClass(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECProjectileParameters*>(parameters);
  p->LaunchVelocity[3] = 1.0f;
  p->AttachOffset[3] = 1.0f;
}

TECProjectileParameters* fProjectileSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECProjectileParameters>(c, FENTCLASS_PROJECTILE);
}
