// Leaving a world: into the prepared transition world, into a save before the
// credits or the front end, or straight back to the front end.
#include "framework/CFModeStack.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/gWorldQueries.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

CFMode_World* (*g_pfnCreateFullFrontEnd)() = nullptr;

namespace {
constexpr uint32_t kResetRequested = 0x80000000u;
constexpr uint32_t kResetInProgress = 0x40000000u;
constexpr float kActivationFadeSeconds = 0.15f;
constexpr int32_t kCreditsLevel = 38;

// The band items the last level unlocks, which the credits grant.
void grantCreditsLevelUnlocks(CGameProgress* progress) {
  for (const int32_t* row : g_xGameProgressFennBandUnlocks) {
    if (row[0] != kCreditsLevel) continue;
    for (int k = 1; k <= 2; ++k)
      if (row[k] != BONUSBIT_NONE) progress->m_xBonusBits.Set(static_cast<unsigned int>(row[k]));
    return;
  }
}

void startSave(ELoadSaveMode mode) {
  if (CLoadSaveManager* manager = g_globalData.m_pxLoadSaveManager) manager->Begin(LOADSAVE_SAVE, mode);
}
}  // namespace

void CGlobalData::ActivateTransitionWorld(int leavingLevel, int fromMiniGame) {
  if (m_unResetFlags & (kResetRequested | kResetInProgress)) return;
  if (CGameMode_TransitionWorld* transition = m_pxTransitionWorld) {
    transition->InitBeforeTransition();
    EQMVLevelReferenceName level = 0;
    if (m_pxGameProgress && gWorldLevelReference(m_pxCurrentWorld, &level) && level != 0)
      m_pxGameProgress->CommitLevelPickups(level);
    uint32_t& flags = transition->m_unTransitionFlags;
    flags &= ~TRANSITION_STOPWORLD;
    flags = (flags & ~TRANSITION_FROMMINIGAME) | ((fromMiniGame & 1) ? uint32_t{TRANSITION_FROMMINIGAME} : 0u);
    if (leavingLevel) flags |= TRANSITION_STOPWORLD | TRANSITION_SAVEPROGRESS;
    if (m_pxScreenFade)
      m_pxScreenFade->StartFade(FADETYPE_TOBLACK, kActivationFadeSeconds, CGameMode_TransitionWorld::StartFade,
                                transition, transition->ShowScreenFadeWaitText(), 0);
    flags |= TRANSITION_ACTIVATED;
    return;
  }
  const bool story = m_unGameFlags & GAMEFLAG_STORYMODE;
  const bool slot = m_unGameFlags & GAMEFLAG_SAVESLOTINUSE;
  if (m_unGameFlags & GAMEFLAG_CREDITSNEXT) {
    if (m_pxGameProgress) grantCreditsLevelUnlocks(m_pxGameProgress);
    if (story) {
      if (m_pxGameProgress) {
        m_pxGameProgress->m_nSaveSlotWord = 1;
        m_pxGameProgress->m_anCommittedLevelState[kCreditsLevel] = 1;
        m_pxGameProgress->m_anLevelState[kCreditsLevel] = 1;
      }
      startSave(LOADSAVEMODE_STORYCREDITS);
    } else if (slot) {
      startSave(LOADSAVEMODE_FREECREDITS);
    } else {
      ReturnToFrontEnd();
    }
  } else if (!story && slot) {
    startSave(LOADSAVEMODE_FREEFRONTEND);
  } else {
    ReturnToFrontEnd();
  }
}

void CGlobalData::ReturnToFrontEnd() {
  if (CGameMode_World* world = m_pxCurrentWorld) {
    // A world minigame runs over the level it was started from, which goes with it.
    CGameMode_World* startedFrom = world->m_boMiniGameWorld && m_pxPreviousWorld != world ? m_pxPreviousWorld : nullptr;
    if (m_pxGameProgress) m_pxGameProgress->m_unObjectiveTextCRC = 0;
    feModeStack->ExtractMode(world, nullptr);
    if (startedFrom) feModeStack->ExtractMode(startedFrom, nullptr);
  }
  if (m_pxBandMode) feModeStack->ExtractMode(m_pxBandMode, nullptr);
  if (!g_pfnCreateFullFrontEnd) {
    bkPrintf("CGlobalData::ReturnToFrontEnd: no front end to return to\n");
    return;
  }
  if (m_pxFrontEndPool) bkHeapActivatePool(m_pxFrontEndPool);
  CFMode_World* frontEnd = g_pfnCreateFullFrontEnd();
  if (!frontEnd) {
    if (m_pxFrontEndPool) bkHeapDeactivatePool(m_pxFrontEndPool, 0);
    return;
  }
  if (m_pxFrontEndPool) {
    // The parse allocates from the pool, which keeps its contents when the parse ends.
    frontEnd->heapPool = m_pxFrontEndPool;
    frontEnd->worldFlags |= FWORLD_POOLELSEWHERE;
  }
  frontEnd->SetWorld("Full Frontend Levels World", "", nullptr);
  feModeStack->Push(frontEnd, nullptr);
}
