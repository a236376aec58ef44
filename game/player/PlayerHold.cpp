// The player frozen in place while a camera, a cutscene or a conversation
// holds it, and let go again with the motion it had.
#include <cstring>

#include "game/cameras/CSplineManager.h"
#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/player/CPropMainCharacter.h"
#include "simulation/body.h"

namespace {
/// The movement class a conversation that holds the player's movement gives it: standing to listen.
constexpr int32_t kListening = 4;

bool conversationHoldsPlayer() {
  const CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const CConversationManager* c = resident ? resident->m_pxConversationManager : nullptr;
  constexpr uint32_t both = CONVERSATION_RUNNING | CONVERSATION_HOLDS_PLAYER;
  return c && (c->m_unFlags & both) == both;
}
}  // namespace

void CPropMainCharacter::HoldPlayer(int hold) {
  if ((hold != 0) == (held != 0)) return;
  _TBBody* lead = *bodyHandle;
  if (!hold) {
    // The body carries the transform, so its velocity is the one given back.
    if (lead) bcBodySetVelocity(lead, heldVelocity, BBODYAXES_WORLD);
    moveState = heldMoveState;
    if (character) {
      Character_SetInputVelocity(heldInputVelocity, 0);
      Character_SetExtraVelocity(heldExtraVelocity, 0, 0.0f);
    }
    held = 0;
    return;
  }
  if (lead) std::memcpy(heldVelocity, lead->velocity, sizeof heldVelocity);
  if (character) {
    std::memcpy(heldInputVelocity, character->rawInputVelocity, sizeof heldInputVelocity);
    std::memcpy(heldExtraVelocity, character->extraVelocity, sizeof heldExtraVelocity);
  }
  heldMoveState = moveState;
  moveState = conversationHoldsPlayer() ? kListening : MAINCHARACTER_IDLE;
  StopMovement();
  held = 1;
  if (stateSystem.currentState == &states.Stall) states.Stall.UpdateAlarmSound();
  if (stateSystem.currentState == &states.StretchArms) {
    // The arms cannot stay out while the player stands frozen: it goes back to Move, or falls when airborne.
    stateSystem.ChangeToState(&states.Move);
    if (Grounded()) {
      timeInAir = 0.0f;
    } else if (timeInAir > tuning.fallDelay) {
      stateSystem.changeParameter = MAINCHARACTER_CHANGE_FALL;
      stateSystem.ChangeToState(&states.Jump);
    }
  }
  if (gameType == MAINCHARACTER_SPLINE_TRAVEL && splineTravel.manager) {
    splineTravel.manager->speed = 0.0f;
    splineTravel.manager->targetSpeed = 0.0f;
  }
}
