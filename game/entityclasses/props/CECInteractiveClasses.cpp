/*
 * Writes class-specific defaults into raw parameter blocks and hands out typed views of those
 * blocks by class id. The three init functions change inherited values, and the save point's runs
 * the button's before setting its own mask. Each settings function passes a block type and a class
 * id to one shared lookup, so the two must belong together.
 */
#include "game/entityclasses/props/CECInteractiveClasses.h"

#include "game/entityclasses/props/CECPickupValues.h"

namespace {
constexpr int32_t kAlwaysCandidate = 0;
constexpr float kPegRange = 500.0f;
}  // namespace

// Replaces the row default 3 with 0. The cast also holds for a spawn button, whose block begins
// with the button's.
void fInitInteractiveButtonClass(CFEntityClass*, uint8_t* parameters) {
  reinterpret_cast<TECInteractiveButtonParameters*>(parameters)->interactive.activationMode = kAlwaysCandidate;
}

void fInitInteractiveSavePointClass(CFEntityClass* instance, uint8_t* parameters) {
  fInitInteractiveButtonClass(instance, parameters);
  reinterpret_cast<TECInteractiveButtonParameters*>(parameters)->hitMask = 0x80000000u;  // kind 0 alone
}

void fInitInteractiveBouncePegClass(CFEntityClass*, uint8_t* parameters) {
  auto* p = reinterpret_cast<TECInteractiveBouncePegParameters*>(parameters);
  // activationMode stays at its row default 3, the mode that tests the player against a range.
  p->interactive.activationRange = kPegRange;
  p->interactive.autoReactivate = 1;
  p->interactive.reactivationDelay = 0.0f;
}

TECInteractiveObjectParameters* fInteractiveObjectSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECInteractiveObjectParameters>(c, FENTCLASS_INTERACTIVEOBJECT);
}
TECInteractiveButtonParameters* fInteractiveButtonSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECInteractiveButtonParameters>(c, FENTCLASS_INTERACTIVEBUTTON);
}
TECInteractiveSpawnButtonParameters* fInteractiveSpawnButtonSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECInteractiveSpawnButtonParameters>(c, FENTCLASS_INTERACTIVESPAWNBUTTON);
}
TECInteractiveBounceButtonParameters* fInteractiveBounceButtonSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECInteractiveBounceButtonParameters>(c, FENTCLASS_INTERACTIVEBOUNCEBUTTON);
}
TECInteractiveBouncePegParameters* fInteractiveBouncePegSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECInteractiveBouncePegParameters>(c, FENTCLASS_INTERACTIVEBOUNCEPEG);
}
TECBlowableObjectParameters* fBlowableObjectSettings(CFEntityClass* c) {
  return pickup_rows::settingsOf<TECBlowableObjectParameters>(c, FENTCLASS_BLOWABLEOBJECT);
}
