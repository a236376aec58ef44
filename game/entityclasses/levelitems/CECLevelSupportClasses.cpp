/*
 * Creates the level support classes and gives typed access to their values. Each factory passes a
 * constexpr descriptor to the shared creator, and each accessor checks the class id before it
 * casts, so an instance of another class yields null. The door helper and the cutscene room have
 * no values and therefore no accessor.
 */
#include "game/entityclasses/levelitems/CECLevelSupportClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"

CFEntityClass* EntityClassFactory_SmartDoorHelper() { return fCreateEntityClass(&fSmartDoorHelperDescriptor); }
CFEntityClass* EntityClassFactory_FleeingCrowdManager() { return fCreateEntityClass(&fFleeingCrowdManagerDescriptor); }
CFEntityClass* EntityClassFactory_FleeingCrowdWaypoint() {
  return fCreateEntityClass(&fFleeingCrowdWaypointDescriptor);
}
CFEntityClass* EntityClassFactory_RefPointElectricConductor() {
  return fCreateEntityClass(&fRefPointElectricConductorDescriptor);
}
CFEntityClass* EntityClassFactory_SecondCutsceneRoom() { return fCreateEntityClass(&fSecondCutsceneRoomDescriptor); }
CFEntityClass* EntityClassFactory_RefPointRoofTopShadow() {
  return fCreateEntityClass(&fRefPointRoofTopShadowDescriptor);
}

// The block holds nine actors, kind first: actors[1][2] is index 1 * 3 + 2 = 5, which rows 10 and
// 11 of kCrowd describe.
TECFleeingCrowdManagerParameters* fFleeingCrowdManagerSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECFleeingCrowdManagerParameters>(c, FENTCLASS_FLEEINGCROWDMANAGER);
}
TECFleeingCrowdWaypointParameters* fFleeingCrowdWaypointSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECFleeingCrowdWaypointParameters>(c, FENTCLASS_FLEEINGCROWDWAYPOINT);
}
TECRefPointElectricConductorParameters* fElectricConductorSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointElectricConductorParameters>(c, FENTCLASS_REFPOINTELECTRICCONDUCTOR);
}
TECRefPointRoofTopShadowParameters* fRoofTopShadowSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECRefPointRoofTopShadowParameters>(c, FENTCLASS_REFPOINTROOFTOPSHADOW);
}
