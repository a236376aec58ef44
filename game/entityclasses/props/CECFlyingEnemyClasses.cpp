/*
 * Creates the three flying-enemy classes from their descriptors, sets the spline enemy's default
 * projectile type and gives typed access to the classes' values. The accessors share one check of
 * the class id, so each yields null for a class of another kind.
 */
#include "game/entityclasses/props/CECFlyingEnemyClasses.h"

namespace {
// The id check has to come before the static_cast, which checks nothing itself. A hover enemy
// passes for id 108 through HasParentClass, and its block can be read as the base's because that
// part comes first.
uint8_t* parametersOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return static_cast<CECDescribedEntityClass*>(c)->Parameters();
}
}  // namespace

CFEntityClass* EntityClassFactory_FlyingEnemy() { return fCreateEntityClass(&fFlyingEnemyDescriptor); }
CFEntityClass* EntityClassFactory_FlyingHoverEnemy() { return fCreateEntityClass(&fFlyingHoverEnemyDescriptor); }
CFEntityClass* EntityClassFactory_FlyingSplineEnemy() { return fCreateEntityClass(&fFlyingSplineEnemyDescriptor); }

// A spline enemy's shots are projectiles of type 10 unless a record says otherwise.
void fInitFlyingSplineEnemyClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECFlyingSplineEnemyParameters*>(parameters)->flying.character.projectileType = 10;
}

TECFlyingEnemyParameters* fFlyingEnemySettings(CFEntityClass* c) {
  return reinterpret_cast<TECFlyingEnemyParameters*>(parametersOf(c, FENTCLASS_FLYINGENEMY));
}
TECFlyingHoverEnemyParameters* fFlyingHoverEnemySettings(CFEntityClass* c) {
  return reinterpret_cast<TECFlyingHoverEnemyParameters*>(parametersOf(c, FENTCLASS_FLYINGHOVERENEMY));
}
TECFlyingSplineEnemyParameters* fFlyingSplineEnemySettings(CFEntityClass* c) {
  return reinterpret_cast<TECFlyingSplineEnemyParameters*>(parametersOf(c, FENTCLASS_FLYINGSPLINEENEMY));
}
