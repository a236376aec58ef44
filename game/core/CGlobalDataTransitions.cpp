// Leaving a world: into the prepared transition world, into a save before the
// credits or the front end, or straight back to the front end.
#include "framework/CFModeStack.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/HudHooks.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/gWorldQueries.h"
#include "kernel/debug.h"
#include "kernel/heap.h"

CFMode_World* (*g_pfnCreateFullFrontEnd)() = nullptr;

namespace {
constexpr uint32_t kResetRequested = 0x80000000u;
constexpr uint32_t kResetInProgress = 0x40000000u;
constexpr float kActivationFadeSeconds = 0.15f;
constexpr int32_t kCreditsLevel = 38;

void startSave(ELoadSaveMode mode) {
  if (CLoadSaveManager* manager = g_globalData.m_pxLoadSaveManager) manager->Begin(LOADSAVE_SAVE, mode);
}
}  // namespace

// With a transition world, this sets its flags and starts the fade, whose callback carries on from
// there. Without one, the game flags choose between a save and the front end. A reset, requested
// or running, blocks both ways.
void CGlobalData::ActivateTransitionWorld(int offerSave, int extractWorld) {
  if (m_unResetFlags & (kResetRequested | kResetInProgress)) return;
  if (CGameMode_TransitionWorld* transition = m_pxTransitionWorld) {
    transition->InitBeforeTransition();
    EQMVLevelReferenceName level = 0;
    // Level reference 0 counts as no level, so nothing is committed for it.
    if (m_pxGameProgress && gWorldLevelReference(m_pxCurrentWorld, &level) && level != 0)
      m_pxGameProgress->CommitLevelPickups(level);
    uint32_t& flags = transition->m_unTransitionFlags;
    // Both bits are rewritten from the arguments, so nothing carries over from an earlier
    // activation. Just bit 0 of extractWorld counts: 3 sets the extract flag, 2 clears it.
    flags &= ~TRANSITION_SAVEPENDING;
    flags = (flags & ~TRANSITION_EXTRACTWORLD) | ((extractWorld & 1) ? uint32_t{TRANSITION_EXTRACTWORLD} : 0u);
    if (offerSave) flags |= TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE;
    if (m_pxScreenFade)
      m_pxScreenFade->StartFade(FADETYPE_TOBLACK, kActivationFadeSeconds, CGameMode_TransitionWorld::StartFade,
                                transition, transition->ShowScreenFadeWaitText(), 0);
    flags |= TRANSITION_ACTIVATED;
    // Nothing of the level left (a cutscene, a holding camera) keeps the HUD hidden in the next.
    gHudResetHidden(m_pxOverlayManager);
    return;
  }
  const bool story = m_unGameFlags & GAMEFLAG_STORYMODE;
  const bool slot = m_unGameFlags & GAMEFLAG_SAVESLOTINUSE;
  // Credits next: story mode saves as STORYCREDITS, otherwise a slot in use saves as FREECREDITS,
  // and with neither the front end follows at once. No credits: free play with a slot saves as
  // FREEFRONTEND, all else goes straight to the front end.
  if (m_unGameFlags & GAMEFLAG_CREDITSNEXT) {
    if (m_pxGameProgress) m_pxGameProgress->GrantLevelBandUnlocks(kCreditsLevel);
    if (story) {
      if (m_pxGameProgress) {
        m_pxGameProgress->m_nSaveSlotWord = 1;
        // Both the committed and the live state of level 38 are marked before the save starts.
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

CGameMode_World* CGlobalData::LevelUnder(const CGameMode_World* world) const {
  // A world minigame runs over the level it was started from.
  return world && world->m_boMiniGameWorld && m_pxPreviousWorld != world ? m_pxPreviousWorld : nullptr;
}

void CGlobalData::CloseCurrentWorld() {
  CGameMode_World* world = m_pxCurrentWorld;
  if (!world) return;
  // Worked out before any mode is extracted, so the result cannot depend on what extraction does
  // to the world pointers.
  CGameMode_World* startedFrom = LevelUnder(world);
  if (m_pxGameProgress) m_pxGameProgress->m_unObjectiveTextCRC = 0;
  gPauseMenuClearPending(m_pxPauseMenu);
  if (m_pxResidentData && m_pxResidentData->m_pxConversationManager)
    m_pxResidentData->m_pxConversationManager->EndConversation(1);
  feModeStack->ExtractMode(world, nullptr);
  if (startedFrom) feModeStack->ExtractMode(startedFrom, nullptr);
}

void CGlobalData::ReturnToFrontEnd() {
  CloseCurrentWorld();
  if (m_pxBandMode) feModeStack->ExtractMode(m_pxBandMode, nullptr);
  PushFullFrontEnd();
}

void CGlobalData::ExitToFrontEnd() {
  CloseCurrentWorld();
  if (m_pxTransitionWorld) {
    feModeStack->ExtractMode(m_pxTransitionWorld, nullptr);
    m_pxTransitionWorld = nullptr;
  }
  if (m_pxBandMode) feModeStack->ExtractMode(m_pxBandMode, nullptr);
  // Tests the running reset alone: one merely requested still gets a front end here, unlike in
  // ActivateTransitionWorld, which stops for either bit.
  if (!(m_unResetFlags & kResetInProgress)) PushFullFrontEnd();
  gHudResetHidden(m_pxOverlayManager);
}

void CGlobalData::PushFullFrontEnd() {
  if (!g_pfnCreateFullFrontEnd) {
    bkPrintf("CGlobalData::ReturnToFrontEnd: no front end to return to\n");
    return;
  }
  // The front end is made in its pool; whatever allocated before goes on where it did.
  _TBHeapPool* previous = bHeap.activePool;
  if (m_pxFrontEndPool) bkHeapActivatePool(m_pxFrontEndPool);
  CFMode_World* frontEnd = g_pfnCreateFullFrontEnd();
  // Undoes the switch before the null test below, so a failed creation also leaves the heap as it
  // was. If pool A was active, A is activated again; if none was, the front-end pool is
  // deactivated; if the front-end pool itself was active, it stays so.
  if (m_pxFrontEndPool) {
    if (previous && previous != m_pxFrontEndPool)
      bkHeapActivatePool(previous);
    else if (!previous)
      bkHeapDeactivatePool(m_pxFrontEndPool, 0);
  }
  if (!frontEnd) return;
  if (m_pxFrontEndPool) {
    // The parse allocates from the pool, which keeps its contents when the parse ends.
    frontEnd->heapPool = m_pxFrontEndPool;
    frontEnd->worldFlags |= FWORLD_POOLELSEWHERE;
  }
  frontEnd->SetWorld("Full Frontend Levels World", "", nullptr);
  feModeStack->Push(frontEnd, nullptr);
}
