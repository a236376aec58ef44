/*
 * Carries the game from a level that has ended to the next one, in steps gated by the bits of
 * m_unTransitionFlags. The callback StartFade, run at black, records progress and either offers a
 * save or calls SetupTransition, which closes the old world. Update then works through the rest
 * over many frames: old modes gone, delay, load, next level running, closing fade. CompletedFade
 * finishes by removing this mode and activating the next world, or the front end when there is
 * none. Later steps test bits set by earlier ones, so changing the order of a set or clear can
 * stall or skip a step.
 */
#include "game/core/CGameMode_TransitionWorld.h"

#include <cstdio>

#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/SpecialWorldSettings.h"
#include "game/core/gPushMode.h"
#include "game/core/gWorldQueries.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/resource.h"
#include "kernel/strings.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kAllPollKinds = 0xF8000000u;
constexpr uint32_t kInputKind = 0x80000000u;
constexpr uint32_t kUpdateKind = 0x40000000u;
constexpr uint32_t kRenderKind = 0x10000000u;
constexpr uint32_t kResetInProgress = 0x40000000u;
constexpr float kFadeSeconds = 0.15f;
constexpr float kLoadDelay60ths = 120.0f;  // two seconds of frames before the next level is asked for
constexpr EFPackagePriority kScriptPriority = EFPackagePriority(4);

// A world running with errors counts as ready too, so such a level does not hold up the hand-over.
bool running(const CFMode_World* world) {
  return world->state == FWORLDSTATE_RUNNING || world->state == FWORLDSTATE_RUNNINGWITHERRORS;
}
bool english() { return bLanguage == 0 || bLanguage == 10; }
}  // namespace

CGameMode_TransitionWorld::CGameMode_TransitionWorld(const char* worldName, const char* nextLevel,
                                                     EQMVTransitionType type, int flag)
    : CGameMode_WorldBase(0, "CGameMode_TransitionWorld") {
  // snprintf returns the length it needed, so a name of 128 characters or more is caught here. It
  // is dropped whole, since a cut name could mean another world; an empty name leads to the front
  // end.
  if (std::snprintf(m_szNextLevel, sizeof m_szNextLevel, "%s", nextLevel ? nextLevel : "") >=
      int(sizeof m_szNextLevel)) {
    bkPrintf("CGameMode_TransitionWorld: ERROR - next level name too long: none\n");
    m_szNextLevel[0] = '\0';
  }
  m_unTransitionFlags = (flag & 1) ? uint32_t{TRANSITION_LOADFLAG} : 0u;
  SetPollFlags(kUpdateKind, kAllPollKinds);
  SetOpaqueFlags(0, kAllPollKinds);
  m_eTransitionType = type;
  if (worldName) SetWorld(worldName, "", nullptr);
}

CFEntityClass* CGameMode_TransitionWorld::SectorClass() const {
  return globalSector ? globalSector->entityClass : nullptr;
}

void CGameMode_TransitionWorld::InitBeforeTransition() {
  // The faded-in bit opens the first gate in Update; the save-pending and activated bits can still
  // hold the steps behind it.
  m_unTransitionFlags = (m_unTransitionFlags | TRANSITION_FADEDIN) & ~TRANSITION_HOLDFADEIN;
}

int CGameMode_TransitionWorld::TransitionFinished() { return (m_unTransitionFlags & TRANSITION_NEXTREADY) != 0; }

void CGameMode_TransitionWorld::StartFade(EScreenFadeReason reason, void* data) {
  if (!data || reason != SCREENFADE_COMPLETED) return;
  auto* self = static_cast<CGameMode_TransitionWorld*>(data);
  // Done before the pending bit is set, so the set-up or the save offer is already under way when
  // Update sees the bit and considers the fade-in.
  self->AfterFadeSaveCheck();
  self->m_unTransitionFlags |= TRANSITION_FADEINPENDING;
}

void CGameMode_TransitionWorld::CompletedFade(EScreenFadeReason reason, void* data) {
  if (data && reason == SCREENFADE_COMPLETED) static_cast<CGameMode_TransitionWorld*>(data)->DeactivateAndRunNextWorld();
}

void CGameMode_TransitionWorld::AfterFadeSaveCheck() {
  CGlobalData& g = g_globalData;
  CGameProgress* progress = g.m_pxGameProgress;
  EQMVLevelReferenceName level = 0;
  // Must run while the ended level is still the current world, because SetupTransition closes it.
  // Progress and the resume fields are also written before Begin, so that they are in place when
  // the save starts.
  if (progress && gWorldLevelReference(g.m_pxCurrentWorld, &level)) progress->CompleteLevel(level);
  if (progress) {
    std::snprintf(progress->m_szResumeTransitionWorld, sizeof progress->m_szResumeTransitionWorld, "%s", worldName);
    progress->m_eResumeTransitionType = m_eTransitionType;
  }
  if (!(m_unTransitionFlags & TRANSITION_OFFERSAVE)) {
    SetupTransition();
    return;
  }
  // The level that ended is no longer drawn while the save is offered over it.
  if (g.m_pxCurrentWorld) g.m_pxCurrentWorld->SetPollFlags(0, kRenderKind);
  const bool extract = (m_unTransitionFlags & TRANSITION_EXTRACTWORLD) != 0;
  CLoadSaveManager* saves = g.m_pxLoadSaveManager;
  if (g.m_unGameFlags & GAMEFLAG_STORYMODE) {
    if (progress) progress->m_unObjectiveTextCRC = 0;
    // The set-up does not follow here: it is left to SaveFlowEnded, and until then the offer bit
    // holds back the fade-in.
    if (saves) saves->Begin(LOADSAVE_SAVE, extract ? LOADSAVEMODE_LEAVINGLEVEL : LOADSAVEMODE_STORYLEVELEND, this);
  } else if ((g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) && saves) {
    saves->Begin(LOADSAVE_SAVE, extract ? LOADSAVEMODE_FREELEAVINGLEVEL : LOADSAVEMODE_FREELEVELEND, this);
  } else {
    SetupTransition();
    m_unTransitionFlags &= ~(TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE);
  }
  m_unTransitionFlags |= TRANSITION_SAVEDEALT;
}

void CGameMode_TransitionWorld::SaveFlowEnded() {
  // The set-up takes the level off the stack, in either of the flow's modes.
  SetupTransition();
  // Releases both waits in Update: the save-pending bit held the loading steps, the offer bit the
  // fade-in.
  m_unTransitionFlags &= ~(TRANSITION_SAVEPENDING | TRANSITION_OFFERSAVE);
}

void CGameMode_TransitionWorld::SetupTransition() {
  CGlobalData& g = g_globalData;
  m_unTransitionFlags |= TRANSITION_SETUP;
  SetPollFlags(kRenderKind, kRenderKind);
  if (CGameMode_World* current = g.m_pxCurrentWorld) {
    // Both modes are noted before CloseCurrentWorld changes what is current. With a minigame over
    // a level, current is the minigame and under is the level; otherwise current is the level
    // itself and the minigame stays null.
    CGameMode_World* under = g.LevelUnder(current);
    m_pxOldMiniGame = current->m_boMiniGameWorld ? current : nullptr;
    m_pxOldLevel = current->m_boMiniGameWorld ? under : current;
    g.CloseCurrentWorld();
    m_unTransitionFlags &= ~TRANSITION_OLDMODESGONE;
  } else {
    m_pxOldMiniGame = m_pxOldLevel = nullptr;
    m_unTransitionFlags |= TRANSITION_OLDMODESGONE;
  }
  // From here Update may pass its second gate and start watching for the old modes to leave.
  m_unTransitionFlags &= ~TRANSITION_ACTIVATED;
  m_pxNextWorld = nullptr;
  m_unTransitionFlags |= TRANSITION_LOADPENDING;
  m_fLoadTimer = 0.0f;
  CGameMode_WorldBase::SetFPSLock();
}

void CGameMode_TransitionWorld::Update() {
  CGlobalData& g = g_globalData;
  // A reset stops only the world's own update; the transition steps below still run.
  if (!(g.m_unResetFlags & kResetInProgress)) CFMode_World::Update();
  uint32_t& flags = m_unTransitionFlags;
  if ((flags & TRANSITION_FADEINPENDING) && !(flags & TRANSITION_HOLDFADEIN)) {
    // While a save is offered the pending bit is kept, so this is tried again each frame and the
    // fade-in starts once SaveFlowEnded has cleared the offer.
    if (!(flags & TRANSITION_OFFERSAVE)) {
      if (g.m_pxScreenFade) g.m_pxScreenFade->StartFade(FADETYPE_FROMBLACK, kFadeSeconds, nullptr, nullptr, 0, 0);
      flags &= ~TRANSITION_FADEINPENDING;
    }
    flags |= TRANSITION_FADEDIN;
  }
  if (!(flags & TRANSITION_FADEDIN) || (flags & (TRANSITION_SAVEPENDING | TRANSITION_ACTIVATED))) return;
  if (!(flags & TRANSITION_OLDMODESGONE)) {
    // The stored pointers serve only to look the modes up on the stack and are not followed, as a
    // mode may no longer exist after leaving it.
    if (!gModeOnStack(m_pxOldLevel) && !gModeOnStack(m_pxOldMiniGame)) flags |= TRANSITION_OLDMODESGONE;
    return;
  }
  if (running(this) && (flags & TRANSITION_SETUP)) {
    // Counting starts only after the old modes have left, because of the return above. At 60
    // frames a second each frame adds 1 and the test below is strict, so the load comes on the
    // 121st counted frame at the earliest.
    m_fLoadTimer += CFSystem::deltaT60ths;
    const bool unloading = fePackageHandler && (fePackageHandler->flags & FPACKAGEHANDLER_UNLOADSPENDING);
    if ((flags & TRANSITION_LOADPENDING) && !g.m_pxCurrentWorld && !unloading && m_fLoadTimer > kLoadDelay60ths) {
      m_pxNextWorld = nullptr;
      if (m_szNextLevel[0] && !fIsSafeWorldPath(m_szNextLevel))
        bkPrintf("CGameMode_TransitionWorld: ERROR - next level \"%s\" refused: not a plain name\n", m_szNextLevel);
      else if (m_szNextLevel[0])
        m_pxNextWorld = g.LoadLevel(m_szNextLevel, 1, (flags & TRANSITION_LOADFLAG) ? 1 : 0);
      // Without a next world (none named, or its load refused) the hand-over goes to the front end rather than
      // waiting for ever.
      if (!m_pxNextWorld) flags |= TRANSITION_NEXTREADY;
      // Cleared whatever the outcome, so the load is tried once and not every frame.
      flags &= ~TRANSITION_LOADPENDING;
    }
  }
  if (m_pxNextWorld && running(m_pxNextWorld) && !(flags & TRANSITION_NEXTREADY)) flags |= TRANSITION_NEXTREADY;
  // A next level that could not be loaded (its script absent or damaged) would hold this picture up for ever:
  // it goes, and the hand-over is to the front end.
  if (m_pxNextWorld && m_pxNextWorld->state == FWORLDSTATE_PARSEFAILED && !(flags & TRANSITION_NEXTREADY)) {
    bkPrintf("CGameMode_TransitionWorld: ERROR - level \"%s\" could not be loaded; back to the front end\n",
             m_pxNextWorld->worldName);
    if (g.m_pxCurrentWorld == m_pxNextWorld) g.CloseCurrentWorld();
    else feModeStack->ExtractMode(m_pxNextWorld, nullptr);
    // With the pointer null, DeactivateAndRunNextWorld takes its front-end branch.
    m_pxNextWorld = nullptr;
    flags |= TRANSITION_NEXTREADY;
  }
  if (TransitionFinished()) {
    if (CGameMode_ScreenFade* fade = g.m_pxScreenFade) {
      // Keeps the closing fade from being requested again every frame. It is requested anew only
      // if another fade replaced it and has cleared: a fade from black at level 0.4 still counts
      // as closing, at 0 it does not.
      const bool closing = fade->m_eFadeType == FADETYPE_TOBLACK || fade->m_fLevel > 0.0f;
      if (!((flags & TRANSITION_FADINGOUT) && closing))
        fade->StartFade(FADETYPE_TOBLACK, kFadeSeconds, CompletedFade, this, 0, 0);
    }
    flags |= TRANSITION_FADINGOUT;
  }
}

void CGameMode_TransitionWorld::DeactivateAndRunNextWorld() {
  CGlobalData& g = g_globalData;
  // The queue's run below ends this mode: nothing of it is read after that.
  CGameMode_WorldBase* next = m_pxNextWorld;
  bkPrintf("CGameMode_TransitionWorld: hand-over to \"%s\" at frame %u\n", next ? next->worldName : "front end",
           g.m_unFrameCounter);
  feModeStack->ExtractMode(this, nullptr);
  // Cleared before the queue runs, so the global does not point at a mode that has ended; a
  // different transition world held there is left alone.
  if (g.m_pxTransitionWorld == this) g.m_pxTransitionWorld = nullptr;
  feModeStack->fRunActionQueue();
  if (!next) {
    g.PushFullFrontEnd();
    return;
  }
  // The band mode is a game world of its own, not a level: it has no deferred flag.
  if (next != g.m_pxBandMode) static_cast<CGameMode_World*>(next)->m_boDeferred = 0;
  // The next level was loaded without being shown: it is made to draw and to block input and
  // drawing beneath it before it is activated.
  next->SetPollFlags(kRenderKind, kRenderKind);
  next->SetOpaqueFlags(kInputKind | kRenderKind, kInputKind | kRenderKind);
  next->WorldActivation();
}

void CGameMode_TransitionWorld::GainedVisibility(TFModeStackFocusFlags flags) {
  CFMode::GainedVisibility(flags);
  // Only a world still waiting for its script asks for the package, so gaining visibility again
  // later does not repeat the request.
  if (!(flags & kUpdateKind) || state != FWORLDSTATE_WAITINGFORSCRIPT || !fePackageHandler) return;
  if (!worldName[0]) {
    bkPrintf("CGameMode_TransitionWorld: ERROR - no world set: nothing to load\n");
    return;
  }
  char package[192];
  // Directory, name and suffix are joined as they stand: "d/" and "hall" give "d/hall_fetm".
  bkStringNPrintf(package, sizeof package, "%s%s_fetm", worldDirectory, worldName);
  if (CFPackage* p = fePackageHandler->SetPackagePriority(package, kScriptPriority, this, 0))
    p->SetReservedBlockGroup(bkStringCRC("TransWorld", 0));
}

void CGameMode_TransitionWorld::PostLoadFixup(int pass, int sector) {
  CFMode_World::PostLoadFixup(pass, sector);
  // The first pass and sector 0 together let this through once per fix-up, after the base class
  // has done its part.
  if (pass != fFirstFixupPassNumber || sector != 0 || !english()) return;
  if (const TECTransitionSectorParameters* p = fTransitionSectorSettings(SectorClass()))
    if (CFWorldNode* node = p->localisedNode.node) node->ShowNode(0);
}

void CGameMode_TransitionWorld::PreShutdown(int pass) {
  if (pass != 0 || !globalSector) return;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  const TECTransitionSectorParameters* p = fTransitionSectorSettings(SectorClass());
  // The bit limits the unload to a group this world loaded itself, so speech loaded by others
  // stays.
  if ((m_unTransitionFlags & TRANSITION_SPEECHLOADED) && resident && resident->m_pxSpeechManager && p &&
      p->loadSpeechGroup)
    resident->m_pxSpeechManager->UnloadGroup(p->speechGroup);
  if (m_pxSFXManager) m_pxSFXManager->ClearSoundList();
}

void CGameMode_TransitionWorld::Update_WaitingForGlobalPackage() {
  // The next level's packages load meanwhile: no wait for the others here.
  if (heapPool) bkHeapActivatePool(heapPool);
  CFMode_World::Update_WaitingForGlobalPackage();
  // Pairs with the activation above; an early return added between the two would leave this
  // world's pool active for other code.
  if (heapPool) bkHeapDeactivatePool(heapPool, 0);
}

int CGameMode_TransitionWorld::FixupSectors() {
  const CLoadSaveManager* saves = g_globalData.m_pxLoadSaveManager;
  // Returns before the base class is called, so no fix-up work is left half done while a load or
  // save is busy.
  if (saves && saves->m_nState != LOADSAVE_IDLE) return 0;
  return CFMode_World::FixupSectors();
}
