/*
 * Creates the cutscene actor and cutscene camera classes through one shared factory that is handed
 * their descriptors, and gives typed access to their parameter blocks by class id.
 */
#include "game/entityclasses/levelitems/CECRefPointClasses.h"

#include "game/entityclasses/engine/CECOwnResourceClients.h"
#include "game/entityclasses/props/CECPickupValues.h"

CFEntityClass* EntityClassFactory_RefPointCutsceneActor() {
  return fCreateOwnClientEntityClass(&fRefPointCutsceneActorDescriptor);
}
CFEntityClass* EntityClassFactory_RefPointCutsceneCamera() {
  return fCreateOwnClientEntityClass(&fRefPointCutsceneCameraDescriptor);
}

TECRefPointCutsceneActorParameters* fRefPointCutsceneActorSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointCutsceneActorParameters>(c, FENTCLASS_REFPOINTCUTSCENEACTOR);
}
// This block starts at the camera actor, so its pointer can't stand in for a
// TECCutsceneCameraParameters.
TECRefPointCutsceneCameraParameters* fRefPointCutsceneCameraSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointCutsceneCameraParameters>(c, FENTCLASS_REFPOINTCUTSCENECAMERA);
}
