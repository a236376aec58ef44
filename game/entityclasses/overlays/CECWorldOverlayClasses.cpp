/*
 * Builds instances of the four overlay classes: each factory hands its own constant descriptor to
 * fCreateEntityClass, and that descriptor holds the address of the same factory.
 */
#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"

CFEntityClass* EntityClassFactory_TargetPointerOverlay() {
  return fCreateEntityClass(&fTargetPointerOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_FloatingTextOverlay() { return fCreateEntityClass(&fFloatingTextOverlayDescriptor); }
CFEntityClass* EntityClassFactory_DrivingCountdownOverlay() {
  return fCreateEntityClass(&fDrivingCountdownOverlayDescriptor);
}
CFEntityClass* EntityClassFactory_DrivingGeneralMessageOverlaySet() {
  return fCreateEntityClass(&fDrivingGeneralMessageOverlaySetDescriptor);
}
