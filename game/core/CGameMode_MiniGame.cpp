#include "game/core/CGameMode_MiniGame.h"

CGameMode_MiniGame::CGameMode_MiniGame(int deferred, int returnToFrontEnd)
    : CGameMode_World(0, "CGameMode_MiniGame", deferred) {
  m_boMiniGameWorld = 1;
  if (returnToFrontEnd & 1) m_unMiniGameFlags |= MINIGAME_RETURNTOFRONTEND;
}
