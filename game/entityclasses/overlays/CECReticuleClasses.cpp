/*
 * Creates the three reticule classes from their constant descriptors, and hands out typed
 * parameters for the two that have values, through one checked cast.
 */
#include "game/entityclasses/overlays/CECReticuleClasses.h"

CFEntityClass* EntityClassFactory_RefPointDPDReticule() { return fCreateEntityClass(&fRefPointDPDReticuleDescriptor); }
CFEntityClass* EntityClassFactory_RefPointFlyingReticule() {
  return fCreateEntityClass(&fRefPointFlyingReticuleDescriptor);
}
CFEntityClass* EntityClassFactory_BandReticuleOverlay() { return fCreateEntityClass(&fBandReticuleOverlayDescriptor); }

namespace {
template <class T>
T* settingsOf(CFEntityClass* instance, const TFEntityClassDescriptor& d) {
  // The id is tested before the downcast, which relies on it. The descriptor's address then ties
  // the parameter block to T's layout: an instance with id 94 but another descriptor gives null.
  if (!instance || instance->classId != d.id) return nullptr;
  auto* described = static_cast<CECDescribedEntityClass*>(instance);
  if (described->descriptor != &d) return nullptr;
  return reinterpret_cast<T*>(described->Parameters());
}
}  // namespace

TECRefPointDPDReticuleParameters* fDPDReticuleSettings(CFEntityClass* instance) {
  return settingsOf<TECRefPointDPDReticuleParameters>(instance, fRefPointDPDReticuleDescriptor);
}

TECRefPointFlyingReticuleParameters* fFlyingReticuleSettings(CFEntityClass* instance) {
  return settingsOf<TECRefPointFlyingReticuleParameters>(instance, fRefPointFlyingReticuleDescriptor);
}
