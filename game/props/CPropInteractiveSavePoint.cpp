/*
 * Turns a player's attack into an in-game save and limits how soon the next can follow. Hit starts
 * the save and sets m_bSaveRequested; Update watches the manager's buffer and swaps that flag for
 * m_bCoolingDown, and Hit refuses while either is set.
 */
#include "game/props/CPropInteractiveSavePoint.h"

#include "framework/CFSystem.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/gNodeFactories.h"
#include "game/player/CPropMainCharacter.h"

void CPropInteractiveSavePoint::Update() {
  CPropInteractiveButton::Update();
  if (m_bCoolingDown) {
    m_fSaveCooldown -= CFSystem::deltaTSeconds;
    if (m_fSaveCooldown <= 0.0f) {
      m_fSaveCooldown = 0.0f;
      m_bCoolingDown = 0;
      m_bSaveRequested = 0;
    }
  }
  const CLoadSaveManager* manager = g_globalData.m_pxLoadSaveManager;
  // This test follows the countdown, so the frame that starts the cool-down takes nothing off it:
  // at 0.5 s a frame it ends on the third update after.
  if (manager && manager->m_nBufferState == LOADSAVEBUFFER_NONE && m_bSaveRequested) {
    m_bCoolingDown = 1;
    m_fSaveCooldown = SAVEPOINT_COOLDOWN;
    m_bSaveRequested = 0;
  }
}

int CPropInteractiveSavePoint::Hit(EQMVHitType kind, CPropBase* source, float*, float*, float) {
  CLoadSaveManager* manager = g_globalData.m_pxLoadSaveManager;
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (!manager || !(g_globalData.m_unGameFlags & GAMEFLAG_STORYMODE) || kind != QMVHIT_ATTACK || !player ||
      source != player || m_bSaveRequested || m_bCoolingDown)
    return 0;
  auto* p = static_cast<CPropMainCharacter*>(player);
  // An attack hit alone is not enough: the player's current state must be this very Attack state
  // object, compared by address.
  if (p->stateSystem.GetCurrentState() != &p->states.Attack) return 0;
  manager->BeginInGameSave(g_globalData.m_pxTransitionWorld);
  m_bSaveRequested = 1;
  return 1;
}

CFWorldNode* NodeFactory_CPropInteractiveSavePoint() { return gNodeFactory<CPropInteractiveSavePoint>(); }
