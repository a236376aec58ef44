/*
 * Hands out typed views of the parameter blocks of the reactive, boss flasher, destructable and
 * block classes, and fills in one default of the destructable class. Each accessor tests the class
 * id and its parents first and casts only on a match, so a null or unrelated class gives null.
 */
#include "game/entityclasses/props/CECReactiveClasses.h"

namespace {
// The null test comes first, so c is not dereferenced when null.
bool isKind(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
// Unchecked cast: call it only once isKind has said yes.
uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
}  // namespace

void fInitPropDestructableObjectClass(CFEntityClass*, uint8_t* parameters) {
  // Index 1 is y; x and z keep what the rows gave them.
  reinterpret_cast<TECPropDestructableObjectParameters*>(parameters)->pickupOffset[1] = 60.0f;
}

TECReactiveObjectParameters* fReactiveObjectSettings(CFEntityClass* c) {
  // Derived blocks start with the reactive struct, so a 212 or 165 class can be read through this
  // type too.
  return isKind(c, FENTCLASS_REACTIVEOBJECT) ? reinterpret_cast<TECReactiveObjectParameters*>(parametersOf(c))
                                             : nullptr;
}

TECReactiveObjectBossFlasherParameters* fReactiveObjectBossFlasherSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_REACTIVEOBJECTBOSSFLASHER)
             ? reinterpret_cast<TECReactiveObjectBossFlasherParameters*>(parametersOf(c))
             : nullptr;
}

TECPropDestructableObjectParameters* fPropDestructableObjectSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_PROPDESTRUCTABLEOBJECT)
             ? reinterpret_cast<TECPropDestructableObjectParameters*>(parametersOf(c))
             : nullptr;
}

TECBlockObjectParameters* fBlockObjectSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_BLOCKOBJECT) ? reinterpret_cast<TECBlockObjectParameters*>(parametersOf(c)) : nullptr;
}
