/*
 * Turns an entity class into a typed view of its parameter block, or null when the class is null
 * or of another kind. The kind test comes first because the cast after it checks nothing.
 */
#include "game/entityclasses/props/CECPlatformClasses.h"

namespace {
bool isKind(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
}  // namespace

TECPlatformParameters* fPlatformSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_PLATFORM) ? reinterpret_cast<TECPlatformParameters*>(parametersOf(c)) : nullptr;
}

TECSplinePlatformParameters* fSplinePlatformSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_SPLINEPLATFORM) ? reinterpret_cast<TECSplinePlatformParameters*>(parametersOf(c))
                                             : nullptr;
}
