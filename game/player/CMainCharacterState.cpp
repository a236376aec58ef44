#include "game/player/CMainCharacterState.h"

#include "game/player/CPropMainCharacter.h"

CMainCharacterStateSystem::CMainCharacterStateSystem(CPropMainCharacter* owner)
    : Util_CStateSystem(owner, "MainCharacter"), player(owner) {}

CPropBase* CMainCharacterState::PropOfBody(_TBBody* body) {
  return body ? gPropBaseOf(static_cast<CFWorldNode*>(body->owner)) : nullptr;
}

TBBodyContactCallback CMainCharacterState::ContactCallbackOf(CPropMainCharacter* p) {
  if (p->character) return p->character->userContactCallback;
  const _TBBody* b = *p->bodyHandle;
  return b ? b->contactCallback : nullptr;
}

void CMainCharacterState::SetContactCallback(CPropMainCharacter* p, TBBodyContactCallback callback) {
  if (p->character)
    p->character->userContactCallback = callback;
  else if (_TBBody* b = *p->bodyHandle)
    b->contactCallback = callback;
}
