/*
 * Launches another level as the minigame and then waits. Activate links the loaded mode with the
 * manager and the level it came from, and Update watches the manager's current minigame: when that
 * is cleared, the game is over.
 */
#include "game/minigames/CMiniGame_WorldMiniGame.h"

#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_MiniGame.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "kernel/debug.h"

namespace {
constexpr float kFadeOutSeconds = 0.5f;
}

CMiniGame_WorldMiniGame::CMiniGame_WorldMiniGame() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

void CMiniGame_WorldMiniGame::Activate(CMiniGameManager* manager, int difficulty) {
  CMiniGameBase::Activate(manager, difficulty);
  CGlobalData& g = g_globalData;
  // Read before LoadLevel, so the level handed to the mode is the one the game was launched from,
  // whatever the load makes current.
  CGameMode_World* launching = g.m_pxCurrentWorld;
  if (CGameMode_ResidentData* resident = g.m_pxResidentData; resident && resident->m_pxConversationManager)
    resident->m_pxConversationManager->EndConversation(1);
  const char* name = fWorldMiniGameWorldName(entityClass);
  auto* mode = name ? dynamic_cast<CGameMode_MiniGame*>(g.LoadLevel(name, 0, 0)) : nullptr;
  if (!mode) {
    // Nothing to play: the level goes on as if the game had been played and lost.
    bkPrintf("CMiniGame_WorldMiniGame: node 0x%08X: no minigame world \"%s\", finished\n", nameCrc,
             name ? name : "");
    m_boFinished = 1;
    return;
  }
  mode->m_pxLaunchingManager = manager;
  mode->m_pxLaunchingWorld = launching;
  // Just the lowest bit counts here: a difficulty of 3 sets the flag, 2 does not.
  if (difficulty & 1) mode->m_unMiniGameFlags |= MINIGAME_TRANSITIONLOADED;
  if (manager) manager->m_pxCurrentMiniGame = mode;
  m_pxManager = manager;
  if (CGameMode_ScreenFade* fade = g.m_pxScreenFade)
    fade->StartFade(FADETYPE_TOBLACK, kFadeOutSeconds, nullptr, nullptr, 0, 0);
}

void CMiniGame_WorldMiniGame::Update() {
  CMiniGameBase::Update();
  // A set m_pxManager means a launched world is still awaited; clearing it makes the end register
  // once.
  if (m_pxManager && !m_pxManager->m_pxCurrentMiniGame) {
    m_pxManager = nullptr;
    m_boFinished = 1;
  }
}

CFWorldNode* NodeFactory_CMiniGame_WorldMiniGame() { return gNodeFactory<CMiniGame_WorldMiniGame>(); }
