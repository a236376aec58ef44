/*
 * Sets the trigger type each kind of box starts with and hands out typed views of the trigger-box
 * and spline-manager parameter blocks. Each view first checks the class id, then casts the class's
 * raw block, giving null when the check fails.
 */
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"

namespace {
// The cast is unchecked, so callers test the class with isKind first.
uint8_t* parametersOf(CFEntityClass* c) { return static_cast<CECDescribedEntityClass*>(c)->Parameters(); }
bool isKind(CFEntityClass* c, EFEntityClassId id) { return c && (c->classId == id || c->HasParentClass(id)); }
}  // namespace

// Runs after the root's rows have set the type to 0; the checkpoint has no such hook and keeps
// that 0. The cast to the box's values holds because every kind's block begins with them.
void fInitTriggerBoxDeathboxClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECTriggerBoxParameters*>(parameters)->triggerType = 1;
}

void fInitTriggerBoxOperatorClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECTriggerBoxParameters*>(parameters)->triggerType = 2;
}

void fInitTriggerBoxCameraHintClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECTriggerBoxParameters*>(parameters)->triggerType = 3;
}

// Accepts the derived kinds too: a death box (305) passes through its parent 336, and the pointer
// then covers only the two leading box values of its block.
TECTriggerBoxParameters* fTriggerBoxSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_TRIGGERBOX) ? reinterpret_cast<TECTriggerBoxParameters*>(parametersOf(c)) : nullptr;
}

TECTriggerBoxCheckpointParameters* fTriggerBoxCheckpointSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_TRIGGERBOXCHECKPOINT)
             ? reinterpret_cast<TECTriggerBoxCheckpointParameters*>(parametersOf(c))
             : nullptr;
}

TECTriggerBoxDeathboxParameters* fTriggerBoxDeathboxSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_TRIGGERBOXDEATHBOX) ? reinterpret_cast<TECTriggerBoxDeathboxParameters*>(parametersOf(c))
                                                 : nullptr;
}

TECTriggerBoxOperatorParameters* fTriggerBoxOperatorSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_TRIGGERBOXOPERATOR) ? reinterpret_cast<TECTriggerBoxOperatorParameters*>(parametersOf(c))
                                                 : nullptr;
}

TECTriggerBoxCameraHintParameters* fTriggerBoxCameraHintSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_TRIGGERBOXCAMERAHINT)
             ? reinterpret_cast<TECTriggerBoxCameraHintParameters*>(parametersOf(c))
             : nullptr;
}

TECSplineManagerParameters* fSplineManagerSettings(CFEntityClass* c) {
  return isKind(c, FENTCLASS_SPLINEMANAGER) ? reinterpret_cast<TECSplineManagerParameters*>(parametersOf(c)) : nullptr;
}
