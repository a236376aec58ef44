/*
 * Gives typed access to the platform classes' parameter blocks. Every public function hands its
 * block type and class id to one template, which does the checks and the cast.
 */
#include "game/entityclasses/props/CECLiftPlatformClasses.h"

namespace {
template <class Block>
Block* settingsOf(CFEntityClass* c, EFEntityClassId id) {
  // The null test comes first, so classId is never read through null. A slowdown lift asked for as
  // 366 passes through its parent class and yields the lift block at its start.
  if (!c || (c->classId != id && !c->HasParentClass(id))) return nullptr;
  return reinterpret_cast<Block*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
}  // namespace

TECLiftPlatformParameters* fLiftPlatformSettings(CFEntityClass* c) {
  return settingsOf<TECLiftPlatformParameters>(c, FENTCLASS_LIFTPLATFORM);
}
TECSlowdownLiftPlatformParameters* fSlowdownLiftPlatformSettings(CFEntityClass* c) {
  return settingsOf<TECSlowdownLiftPlatformParameters>(c, FENTCLASS_SLOWDOWNLIFTPLATFORM);
}
TECBouncyLiftPlatformParameters* fBouncyLiftPlatformSettings(CFEntityClass* c) {
  return settingsOf<TECBouncyLiftPlatformParameters>(c, FENTCLASS_BOUNCYLIFTPLATFORM);
}
TECCrumblingPlatformParameters* fCrumblingPlatformSettings(CFEntityClass* c) {
  return settingsOf<TECCrumblingPlatformParameters>(c, FENTCLASS_CRUMBLINGPLATFORM);
}
TECTemporaryPlatformParameters* fTemporaryPlatformSettings(CFEntityClass* c) {
  return settingsOf<TECTemporaryPlatformParameters>(c, FENTCLASS_TEMPORARYPLATFORM);
}
TECMotionVectorPlatformParameters* fMotionVectorPlatformSettings(CFEntityClass* c) {
  return settingsOf<TECMotionVectorPlatformParameters>(c, FENTCLASS_MOTIONVECTORPLATFORM);
}
