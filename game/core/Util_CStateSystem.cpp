/*
 * Accepts or refuses state changes and carries out the accepted one later, in a separate step.
 * Rendering goes to the current state even while a change is pending.
 */
#include "game/core/Util_CStateSystem.h"

void Util_CState::Setup(const char* stateName, Util_CStateSystem* stateSystem) {
  name = stateName;
  system = stateSystem;
  if (stateSystem) stateSystem->AddEntry(this, 1);
}

// Emptied here because the base list's destructor would delete whatever is still linked.
Util_CStateSystem::~Util_CStateSystem() {
  while (First() != End()) First()->RemoveEntry();
}

int Util_CStateSystem::ChangeToState(Util_CState* target) {
  if (!target || target == currentState || target == pendingState) return 0;
  if (!target->StateAllowed()) return 0;
  if (currentState && !currentState->ChangeToStateAllowed(target)) return 0;
  // A later accepted request replaces one still waiting.
  pendingState = target;
  return 1;
}

void Util_CStateSystem::Render_Midground(TFRoomViewInfo* view) {
  if (currentState) currentState->Render_Midground(view);
}

void Util_CStateSystem::Render_Foreground(TFRoomViewInfo* view) {
  if (currentState) currentState->Render_Foreground(view);
}

void Util_CStateSystem::applyPending() {
  previousTimeInState = timeInState;
  if (currentState) currentState->LoseFocus();
  previousState = currentState;
  currentState = pendingState;
  // Cleared before GainFocus, so the new state can already request another change from there.
  pendingState = nullptr;
  timeInState = 0.0f;
  currentState->GainFocus();
}
