/*
 * Makes instances of the three classes by handing the header's constant descriptor for each one to
 * the shared fCreateEntityClass.
 */
#include "game/entityclasses/managers/CECReactiveObjectClasses.h"

CFEntityClass* EntityClassFactory_ReactiveObjectHeader() {
  return fCreateEntityClass(&fReactiveObjectHeaderDescriptor);
}
CFEntityClass* EntityClassFactory_ReactiveObjectsManager() {
  return fCreateEntityClass(&fReactiveObjectsManagerDescriptor);
}
CFEntityClass* EntityClassFactory_PlatformManager() { return fCreateEntityClass(&fPlatformManagerDescriptor); }
