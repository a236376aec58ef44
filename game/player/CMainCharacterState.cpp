/*
 * Finds the prop behind a body, reads and swaps the player's contact callback, and turns time in
 * the air or a held jump button into a request for the Jump state.
 */
#include "game/player/CMainCharacterState.h"

#include "game/player/CPropMainCharacter.h"

CMainCharacterStateSystem::CMainCharacterStateSystem(CPropMainCharacter* owner)
    : Util_CStateSystem(owner, "MainCharacter"), player(owner) {}

CPropBase* CMainCharacterState::PropOfBody(_TBBody* body) {
  return body ? gPropBaseOf(static_cast<CFWorldNode*>(body->owner)) : nullptr;
}

TBBodyContactCallback CMainCharacterState::ContactCallbackOf(CPropMainCharacter* p) {
  if (p->character) return p->character->userContactCallback;
  // The handle is dereferenced untested, so it must exist; only the body behind it may be null.
  const _TBBody* b = *p->bodyHandle;
  return b ? b->contactCallback : nullptr;
}

void CMainCharacterState::SetContactCallback(CPropMainCharacter* p, TBBodyContactCallback callback) {
  if (p->character)
    p->character->userContactCallback = callback;
  else if (_TBBody* b = *p->bodyHandle)
    b->contactCallback = callback;
}

bool CMainCharacterState::FallAfter(float delay) {
  CPropMainCharacter* p = Player();
  if (p->Grounded()) {
    p->timeInAir = 0.0f;
    return true;
  }
  if (p->timeInAir > delay) {
    // Set before the request, so that Jump finds the parameter on gaining focus and starts falling
    // without an impulse.
    States()->changeParameter = MAINCHARACTER_CHANGE_FALL;
    States()->ChangeToState(&p->states.Jump);
  }
  return false;
}

void CMainCharacterState::JumpIfAsked(bool grounded) {
  CPropMainCharacter* p = Player();
  // Shortly after leaving the ground a jump still counts, until timeInAir reaches fallDelay.
  if ((p->inputWord & INPUT_JUMP_HELD) && (grounded || p->timeInAir < p->tuning.fallDelay) &&
      p->states.Jump.firstJumpAllowed)
    States()->ChangeToState(&p->states.Jump);
}
