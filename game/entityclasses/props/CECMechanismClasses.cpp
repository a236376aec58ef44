/*
 * Sets the windmill's starting values and returns typed views of the mechanisms' parameter blocks
 * by class id. The init function writes only to the mover and generator blocks nested in the
 * windmill's, and each settings function pairs a block type with its id for the shared lookup.
 */
#include "game/entityclasses/props/CECMechanismClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"

void fInitWindmillClass(CFEntityClass*, uint8_t* parameters) {
  auto* w = reinterpret_cast<TECWindmillParameters*>(parameters);
  // These six replace row defaults of 0, 0, 0.0, 0.0, 1.0 and 100.0, in this order, so they must
  // be written after those.
  w->generator.mover.m_nOperationMethod = 4;
  w->generator.mover.m_bSpringBack = 1;
  w->generator.mover.m_fReturnAcceleration = 0.005f;
  w->generator.mover.m_fReturnMaxSpeed = 0.25f;
  w->generator.m_fPowerDecayRate = 0.05f;
  w->generator.m_fPowerPerInput = 0.03f;
}

TECMotionControlledObjectParameters* fMotionControlledObjectSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECMotionControlledObjectParameters>(c, FENTCLASS_MOTIONCONTROLLEDOBJECT);
}
TECObjectMoverParameters* fObjectMoverSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECObjectMoverParameters>(c, FENTCLASS_OBJECTMOVER);
}
TECPowerGeneratorParameters* fPowerGeneratorSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECPowerGeneratorParameters>(c, FENTCLASS_POWERGENERATOR);
}
TECWindmillParameters* fWindmillSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECWindmillParameters>(c, FENTCLASS_WINDMILL);
}
TECHitChargerParameters* fHitChargerSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECHitChargerParameters>(c, FENTCLASS_HITCHARGER);
}
TECCannonParameters* fCannonSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECCannonParameters>(c, FENTCLASS_CANNON);
}
