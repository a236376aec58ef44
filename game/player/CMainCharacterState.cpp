#include "game/player/CMainCharacterState.h"

CMainCharacterStateSystem::CMainCharacterStateSystem(CPropMainCharacter* owner)
    : Util_CStateSystem(owner, "MainCharacter"), player(owner) {}
