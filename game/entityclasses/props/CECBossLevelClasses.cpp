/*
 * Creates the giant-form level's classes and gives typed access to their parameters. Each factory
 * passes its descriptor to fCreateEntityClass, and the descriptor holds that factory's address.
 * The typed lookups go through parametersOf and cast the block it returns to the record for the id
 * they asked for. The helicopter also has an initialiser, reached through its descriptor's hooks,
 * that changes one field of the inherited character part.
 */
#include "game/entityclasses/props/CECBossLevelClasses.h"

namespace {
// A derived class passes because its record begins with its parent's: asking a RoofTop Snivvet
// (291) for id 252 yields its block, whose first member is the boss record. The null test must
// stay first, since classId is read through the pointer.
uint8_t* parametersOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return static_cast<CECDescribedEntityClass*>(c)->Parameters();
}
}  // namespace

CFEntityClass* EntityClassFactory_GiantSnivvetBoss() { return fCreateEntityClass(&fGiantSnivvetBossDescriptor); }
CFEntityClass* EntityClassFactory_RoofTopSnivvet() { return fCreateEntityClass(&fRoofTopSnivvetDescriptor); }
CFEntityClass* EntityClassFactory_GiantSnivvetEnemy() { return fCreateEntityClass(&fGiantSnivvetEnemyDescriptor); }
CFEntityClass* EntityClassFactory_GiantSnivvetHelicopter() {
  return fCreateEntityClass(&fGiantSnivvetHelicopterDescriptor);
}
CFEntityClass* EntityClassFactory_GiantSnivvetVehicle() {
  return fCreateEntityClass(&fGiantSnivvetVehicleDescriptor);
}
CFEntityClass* EntityClassFactory_RoofTopSatellite() { return fCreateEntityClass(&fRoofTopSatelliteDescriptor); }
CFEntityClass* EntityClassFactory_RoofTopShrinkRay() { return fCreateEntityClass(&fRoofTopShrinkRayDescriptor); }
CFEntityClass* EntityClassFactory_RoofTopBreakableWindow() {
  return fCreateEntityClass(&fRoofTopBreakableWindowDescriptor);
}
CFEntityClass* EntityClassFactory_GiantSnivvetCollisionCylinder() {
  return fCreateEntityClass(&fGiantSnivvetCollisionCylinderDescriptor);
}

// A helicopter's fire actions launch its own missile rather than the character's usual projectile.
void fInitGiantSnivvetHelicopterClass(CFEntityClass*, uint8_t* parameters) {
  // The field lies in the character part, for which the helicopter's own value rows have no entry.
  reinterpret_cast<TECGiantSnivvetHelicopterParameters*>(parameters)->character.projectileType = 13;
}

TECGiantSnivvetBossParameters* fGiantSnivvetBossSettings(CFEntityClass* c) {
  return reinterpret_cast<TECGiantSnivvetBossParameters*>(parametersOf(c, FENTCLASS_GIANTSNIVVETBOSS));
}
TECRoofTopSnivvetParameters* fRoofTopSnivvetSettings(CFEntityClass* c) {
  return reinterpret_cast<TECRoofTopSnivvetParameters*>(parametersOf(c, FENTCLASS_ROOFTOPSNIVVET));
}
TECGiantSnivvetHelicopterParameters* fGiantSnivvetHelicopterSettings(CFEntityClass* c) {
  return reinterpret_cast<TECGiantSnivvetHelicopterParameters*>(parametersOf(c, FENTCLASS_GIANTSNIVVETHELICOPTER));
}
TECGiantSnivvetVehicleParameters* fGiantSnivvetVehicleSettings(CFEntityClass* c) {
  return reinterpret_cast<TECGiantSnivvetVehicleParameters*>(parametersOf(c, FENTCLASS_GIANTSNIVVETVEHICLE));
}
TECRoofTopSatelliteParameters* fRoofTopSatelliteSettings(CFEntityClass* c) {
  return reinterpret_cast<TECRoofTopSatelliteParameters*>(parametersOf(c, FENTCLASS_ROOFTOPSATELLITE));
}
TECRoofTopShrinkRayParameters* fRoofTopShrinkRaySettings(CFEntityClass* c) {
  return reinterpret_cast<TECRoofTopShrinkRayParameters*>(parametersOf(c, FENTCLASS_ROOFTOPSHRINKRAY));
}
