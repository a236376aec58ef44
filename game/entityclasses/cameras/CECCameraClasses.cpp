#include "game/entityclasses/cameras/CECCameraClasses.h"

#include <cstring>
#include <new>

#include "game/core/CameraActorResource.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFMode_World.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;

// The cutscene camera's instances make their camera actor client themselves: a client of its own class, which
// no value row can make.
class CIECCutsceneCamera : public CIECDescribedEntityClass {
 public:
  CIECCutsceneCamera() : CIECDescribedEntityClass(&fCutsceneCameraDescriptor) {}

  static CIECCutsceneCamera* Make() {
    void* memory = bkMalloc(sizeof(CIECCutsceneCamera) + sizeof(TECCutsceneCameraParameters), kObjectTag);
    if (!memory) return nullptr;
    CIECCutsceneCamera* instance = new (memory) CIECCutsceneCamera();
    std::memset(instance->Parameters(), 0, sizeof(TECCutsceneCameraParameters));
    return instance;
  }

  CFEntityClass* ReplicateEntityClass() const override {
    CFEntityClass* copy = Make();
    if (copy) copy->nodeClassCrc = nodeClassCrc;
    return copy;
  }
  CFEntityClass* ReplicateInitialisedEntityClass() const override { return EntityClassFactory_CutsceneCamera(); }

  // The base's clients first (its action lists'), then the camera actor.
  void RegisterResourceClients(CFMode_World* world, unsigned globalPackageCrc, unsigned sectorPackageCrc) override {
    fRegisterValueResources(Parameters(), fCameraBaseDescriptor.values, world, globalPackageCrc, sectorPackageCrc);
    TFResourceValue& actor = reinterpret_cast<TECCutsceneCameraParameters*>(Parameters())->cameraActor;
    if (actor.nameCrc != 0 && !actor.client) {
      if (CCameraActorResource* client = gNewCameraActorResource(actor.nameCrc))
        // Location 1 is the owner sector's package, 2 the global sector's, as the value rows register theirs.
        actor.client = fRegisterResourceClientEx(client, world, sectorPackageCrc, globalPackageCrc,
                                                 static_cast<EFDeployLocation>(actor.location), 0);
    }
    CFEntityClass::RegisterResourceClients(world, globalPackageCrc, sectorPackageCrc);
  }
};
static_assert(sizeof(CIECCutsceneCamera) == sizeof(CECDescribedEntityClass), "the parameter block follows the class");

template <class T>
T* settingsOf(CFEntityClass* c, EFEntityClassId id) {
  if (!c || c->classId != id) return nullptr;
  return reinterpret_cast<T*>(static_cast<CECDescribedEntityClass*>(c)->Parameters());
}
}  // namespace

float TECRailCameraParameters::RailSpeed(float splineLength) const {
  if (!speedFromTime) return speed;
  if (traversalTime > 0.0f) return splineLength / traversalTime;
  bkPrintf("CRailCameraNode: WARNING - traversal time %g is not positive: the rail camera moves at its speed %g\n",
           double(traversalTime), double(speed));
  return speed;
}

CFEntityClass* EntityClassFactory_DrivingCamera() { return fCreateEntityClass(&fDrivingCameraDescriptor); }
CFEntityClass* EntityClassFactory_SplineCamera() { return fCreateEntityClass(&fSplineCameraDescriptor); }
CFEntityClass* EntityClassFactory_Camera2_5D() { return fCreateEntityClass(&fCamera2_5DDescriptor); }
CFEntityClass* EntityClassFactory_TransitionCamera() { return fCreateEntityClass(&fTransitionCameraDescriptor); }
CFEntityClass* EntityClassFactory_LANCamera() { return fCreateEntityClass(&fLANCameraDescriptor); }
CFEntityClass* EntityClassFactory_RailCamera() { return fCreateEntityClass(&fRailCameraDescriptor); }
CFEntityClass* EntityClassFactory_BandCamera() { return fCreateEntityClass(&fBandCameraDescriptor); }

CFEntityClass* EntityClassFactory_CutsceneCamera() {
  CFEntityClass* instance = CIECCutsceneCamera::Make();
  if (!instance) return nullptr;
  instance->flags |= FENTCLASS_SHARED;
  instance->InitEntityClass();
  return instance;
}

void fInitCutsceneCameraClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECCutsceneCameraParameters*>(parameters)->base.holdWorld = 1;
}

TECCutsceneCameraParameters* fCutsceneCameraSettings(CFEntityClass* c) {
  return settingsOf<TECCutsceneCameraParameters>(c, FENTCLASS_CUTSCENECAMERA);
}
TECRailCameraParameters* fRailCameraSettings(CFEntityClass* c) {
  return settingsOf<TECRailCameraParameters>(c, FENTCLASS_RAILCAMERA);
}
