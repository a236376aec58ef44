/*
 * Creates the special camera classes from their descriptors and hands out their parameters as
 * typed structures. The getters share one helper that checks the class id, and the rail camera
 * also works out its speed from its settings.
 */
#include "game/entityclasses/cameras/CECCameraClasses.h"

#include "game/entityclasses/engine/CECOwnResourceClients.h"
#include "kernel/debug.h"

namespace {
// The id must match exactly, so a derived class gets null. Nothing ties T to the id: each caller
// has to pair them correctly, or the bytes are read with the wrong layout.
template <class T>
T* settingsOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || c->classId != id) return nullptr;
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
}  // namespace

float TECRailCameraParameters::RailSpeed(float splineLength) const {
  if (!speedFromTime) return speed;
  // A spline 3000 units long with a time of 6 seconds gives 500 units per second. The test also
  // keeps a zero time from being divided by.
  if (traversalTime > 0.0f) return splineLength / traversalTime;
  bkPrintf("CRailCameraNode: WARNING - traversal time %g is not positive: the rail camera moves at its speed %g\n",
           double(traversalTime), double(speed));
  return speed;
}

CFEntityClass* EntityClassFactory_DrivingCamera() { return fCreateEntityClass(&fDrivingCameraDescriptor); }
CFEntityClass* EntityClassFactory_SplineCamera() { return fCreateEntityClass(&fSplineCameraDescriptor); }
CFEntityClass* EntityClassFactory_Camera2_5D() { return fCreateEntityClass(&fCamera2_5DDescriptor); }
// This class adds no values to the base's, so its parameters are read through fCameraBaseSettings.
CFEntityClass* EntityClassFactory_TransitionCamera() { return fCreateEntityClass(&fTransitionCameraDescriptor); }
CFEntityClass* EntityClassFactory_LANCamera() { return fCreateEntityClass(&fLANCameraDescriptor); }
CFEntityClass* EntityClassFactory_RailCamera() { return fCreateEntityClass(&fRailCameraDescriptor); }
// The band camera's descriptor names no parent, so its parameters do not begin with a camera base
// block.
CFEntityClass* EntityClassFactory_BandCamera() { return fCreateEntityClass(&fBandCameraDescriptor); }

// The camera actor client is the instance's own, made on registration.
CFEntityClass* EntityClassFactory_CutsceneCamera() { return fCreateOwnClientEntityClass(&fCutsceneCameraDescriptor); }

void fInitCutsceneCameraClass(CFEntityClass*, uint8_t* parameters) {
  // The base table leaves holdWorld at 0 and the four category holds at 1, so setting it here
  // makes RunMask return 0 by default and every category is held.
  reinterpret_cast<TECCutsceneCameraParameters*>(parameters)->base.holdWorld = 1;
}

TECSplineCameraParameters* fSplineCameraSettings(CFEntityClass* c) {
  return settingsOf<TECSplineCameraParameters>(c, FENTCLASS_SPLINECAMERA);
}
TECCutsceneCameraParameters* fCutsceneCameraSettings(CFEntityClass* c) {
  return settingsOf<TECCutsceneCameraParameters>(c, FENTCLASS_CUTSCENECAMERA);
}
TECDrivingCameraParameters* fDrivingCameraSettings(CFEntityClass* c) {
  return settingsOf<TECDrivingCameraParameters>(c, FENTCLASS_DRIVINGCAMERA);
}
TECRailCameraParameters* fRailCameraSettings(CFEntityClass* c) {
  return settingsOf<TECRailCameraParameters>(c, FENTCLASS_RAILCAMERA);
}
TECCamera2_5DParameters* fCamera2_5DSettings(CFEntityClass* c) {
  return settingsOf<TECCamera2_5DParameters>(c, FENTCLASS_CAMERA2_5D);
}
TECLANCameraParameters* fLANCameraSettings(CFEntityClass* c) {
  return settingsOf<TECLANCameraParameters>(c, FENTCLASS_LANCAMERA);
}
