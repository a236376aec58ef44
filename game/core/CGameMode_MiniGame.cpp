/*
 * Drives a minigame world through its screens as a state machine shared by Update and Input.
 * WorldActivation asks for the intro, Update shows it and Input starts play on the button;
 * ShowResults ends the game, and Input passes on to a cutscene, a fade or idle. Update waits for
 * either to end, then calls finish, which picks the way out. While a screen is up showScreen
 * withholds Update, so Input moves the state on and has to give Update back. MINIGAME_ENDED tells
 * an idle world that is over from one not yet begun.
 */
#include "game/core/CGameMode_MiniGame.h"

#include "framework/CFController.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CRevolutionController.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

TMiniGameHooks g_miniGameHooks;

namespace {
// Bits for SetPollFlags and SetOpaqueFlags, which take the new values first and the mask of bits
// to change second.
constexpr uint32_t kInputKind = 0x80000000u;
constexpr uint32_t kUpdateKind = 0x40000000u;
constexpr uint32_t kRenderKind = 0x10000000u;
constexpr uint32_t kResetInProgress = 0x40000000u;
constexpr uint32_t kPreviousWantsOwnPool = 0x80000000u;  // a world flag of the world left
constexpr float kButtonDelaySeconds = 1.0f;
constexpr float kFadeInSeconds = 1.0f;
constexpr float kFadeOutSeconds = 0.15f;
constexpr int kIntroScreen = 0;
constexpr int kResultsScreen = 1;

// One channel, "Cross", repeating, on A of the first remote.
_TFInputChannelDesc g_axMiniGameWorldInputs[] = {{"Cross", "Repeating cross button", 4, 0, 0, 0},
                                                 {nullptr, nullptr, 0, 0, 0, 0}};
_TFInputBindingDesc gs_axMiniGameWorldInputBindings[] = {{0, 0x145, 0, 0}, {-1, 0, 0, 0}};

CGameMode_ResidentData* resident() { return g_globalData.m_pxResidentData; }
CCutsceneManager* cutscenes() { return resident() ? resident()->m_pxCutsceneManager : nullptr; }
CSpeechManager* speech() { return resident() ? resident()->m_pxSpeechManager : nullptr; }
void pauseStreams(const char* group, int pause) {
  if (!feStreamHandler) return;
  if (pause)
    feStreamHandler->PauseStreamGroup(group);
  else
    feStreamHandler->UnpauseStreamGroup(group);
}
}  // namespace

CGameMode_MiniGame::CGameMode_MiniGame(int deferred, int returnToFrontEnd)
    : CGameMode_World(0, "CGameMode_MiniGame", deferred) {
  m_boMiniGameWorld = 1;
  if (returnToFrontEnd & 1) m_unMiniGameFlags |= MINIGAME_RETURNTOFRONTEND;
  // The mask names both kinds but the value only updates, so input is switched off here until
  // GainedVisibility turns it on.
  SetPollFlags(kUpdateKind, kInputKind | kUpdateKind);
  if (!deferred) SetOpaqueFlags(kInputKind | kUpdateKind, kInputKind | kUpdateKind);
}

void CGameMode_MiniGame::setPointerWanted(int wanted) const {
  // The pad indexes a table, so a pad outside 0 to 3 is ignored, as is a missing controller.
  if (m_pxController && m_pxController->pad >= 0 && m_pxController->pad < 4)
    CRevolutionController::ms_Controllers[m_pxController->pad].pointerWanted = wanted;
}

void CGameMode_MiniGame::PostScriptParse() {
  CGameMode_World* previous = g_globalData.m_pxPreviousWorld;
  // Done before the base's step, so that step already finds the priority and pool flag set.
  if (previous && (previous->worldFlags & kPreviousWantsOwnPool) && fePackageHandler && globalSector)
    if (CFPackage* package = fePackageHandler->SetPackagePriority(globalSector->packageName,
                                                                  EFPackagePriority(4), this, 0))
      package->flags |= FPACKAGE_OWNPOOL;
  CGameMode_World::PostScriptParse();
}

void CGameMode_MiniGame::PostLoadFixup(int pass, int sector) {
  CGameMode_World::PostLoadFixup(pass, sector);
  // The search below needs the whole sector table, so it waits for the last sector of the first
  // pass: with three sectors, only sector 2 gets through.
  if (pass != fFirstFixupPassNumber || sector != sectorCount - 1) return;
  const uint32_t overlayCrc = bkStringLwrCRC("Overlay Sector", 0);
  m_pxOverlaySector = nullptr;
  for (int i = 0; i < sectorCount && !m_pxOverlaySector; ++i)
    if (sectorTable[i] && sectorTable[i]->sectorNameCrc == overlayCrc) m_pxOverlaySector = sectorTable[i];
  m_pxOverlaySet = FindNode("Overlay Set", nullptr, 0);
  if (m_pxOverlaySector && !m_pxOverlaySet) {
    // A screen could never be dismissed without the set: play without screens.
    bkPrintf("CGameMode_MiniGame: ERROR - \"Overlay Sector\" without \"Overlay Set\" in \"%s\": no screens\n",
             worldName);
    m_pxOverlaySector = nullptr;
  }
  if (m_pxOverlaySector) m_pxOverlaySector->sectorFlags &= ~FSECTOR_ENABLED;
  // The test keeps a second fixup from replacing a controller that PreShutdown has yet to release.
  if (!m_pxController)
    m_pxController = CreateController(0, 1, g_axMiniGameWorldInputs, gs_axMiniGameWorldInputBindings);
}

void CGameMode_MiniGame::Update_WaitingForGlobalPackage() {
  CGameMode_World::Update_WaitingForGlobalPackage();
  if (m_pxLaunchingManager && g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->m_boWaitingForLevel = 1;
}

void CGameMode_MiniGame::WorldActivation() {
  CGameMode_World::WorldActivation();
  setPointerWanted(m_boPointerWanted);
  m_eMiniGameState = MINIGAMESTATE_INTROWANTED;
  // The character is posed before the first frame is drawn.
  if (CFWorldNode* player = g_globalData.m_apxPlayers[0]; player && g_levelHooks.pose) g_levelHooks.pose(player);
  CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  // A fade level of 0 is a clear screen; starting from black there would darken it first.
  if (fade && fade->m_fLevel > 0.0f) fade->StartFade(FADETYPE_FROMBLACK, kFadeInSeconds, nullptr, nullptr, 0, 0);
}

void CGameMode_MiniGame::GainedVisibility(TFModeStackFocusFlags flags) {
  CGameMode_World::GainedVisibility(flags);
  // The poll bit doubles as the first-time mark. Debouncing comes first so that a button held
  // through loading is not taken as a press.
  if ((flags & kRenderKind) && !(pollFlags & kInputKind)) {
    if (m_pxController) m_pxController->ForceDebounce();
    SetPollFlags(kInputKind, kInputKind);
  }
  if (m_pxController) setPointerWanted(1);
}

void CGameMode_MiniGame::LostVisibility(TFModeStackFocusFlags flags) {
  CGameMode_World::LostVisibility(flags);
  setPointerWanted(0);
}

// Without an overlay sector this does nothing and updates go on. With one, PostLoadFixup has made
// sure of the set, so it is used untested.
void CGameMode_MiniGame::showScreen() {
  if (!m_pxOverlaySector) return;
  m_pxOverlaySector->sectorFlags |= FSECTOR_ENABLED;
  m_pxOverlaySector->SetVisible(1);
  m_pxOverlaySet->ShowNode(1);
  // The world stands still while the screen is up; input and drawing go on.
  SetPollFlags(0, kUpdateKind);
  if (g_miniGameHooks.turretPointer)
    if (CFWorldNode* pointer = g_miniGameHooks.turretPointer()) pointer->ShowNode(0);
}

// Undoes showScreen and gives updates back. With no screen up it only repeats settings, so finish
// can call it whichever route led there.
void CGameMode_MiniGame::hideScreen() {
  if (!m_pxOverlaySector) return;
  m_pxOverlaySector->sectorFlags &= ~FSECTOR_ENABLED;
  m_pxOverlaySector->SetVisible(0);
  m_pxOverlaySet->ShowNode(0);
  SetPollFlags(kUpdateKind, kUpdateKind);
}

bool CGameMode_MiniGame::buttonPressed() {
  // Time is counted here because Update is withheld under a screen. The delay must be exceeded:
  // from 0 at 0.25 s a call, the fourth reaches 1.0 and still fails, the fifth may pass.
  m_fScreenTime += CFSystem::deltaTSeconds;
  if (m_fScreenTime <= kButtonDelaySeconds) return false;
  // Without a set there is no prompt to wait for: the results of a world without screens still take the button.
  if (m_pxOverlaySet && g_miniGameHooks.promptShown && !g_miniGameHooks.promptShown(m_pxOverlaySet)) return false;
  const _TBIInputChannel* cross = m_pxController ? m_pxController->Channel(0) : nullptr;
  return cross && cross->edge != 0;
}

void CGameMode_MiniGame::PauseAudio(int pause, int streams) {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  CSpeechManager* talk = speech();
  CGameMode_World* current = g_globalData.m_pxCurrentWorld;
  CSFXManager* sounds = current ? current->m_pxSFXManager : nullptr;
  if (pause) {
    // The comma keeps both actions under one test: without the manager neither its flag nor its
    // streams are touched. Pausing ignores `streams`.
    if (music) music->m_boPaused = 1, pauseStreams("music", 1);
    if (sounds) sounds->m_boPaused = 1, bsPauseAllChannels(1), bsPauseAllSoundPatches(1);
    if (talk) talk->m_boPaused = 1, pauseStreams("__speech__", 1);
    return;
  }
  if (streams) {
    if (music) music->m_boPaused = 0, pauseStreams("music", 0);
    if (talk) talk->m_boPaused = 0, pauseStreams("__speech__", 0);
  }
  if (sounds) sounds->m_boPaused = 0, bsPauseAllChannels(0), bsPauseAllSoundPatches(0);
}

void CGameMode_MiniGame::ShowResults(CFWorldNode* endCutscene, int cutsceneFlag) {
  // The flag makes later calls do nothing until finish clears it, so the first cutscene given
  // stands.
  if (m_unMiniGameFlags & MINIGAME_ENDED) return;
  m_unMiniGameFlags |= MINIGAME_ENDED;
  m_eMiniGameState = MINIGAMESTATE_RESULTSSHOWN;
  bkPrintf("CGameMode_MiniGame: \"%s\" results shown\n", worldName);
  showScreen();
  PauseAudio(1, 1);
  if (m_pxOverlaySet && g_miniGameHooks.showItemsForScreen) g_miniGameHooks.showItemsForScreen(m_pxOverlaySet, kResultsScreen);
  if (m_pfnMiniGameCallback) m_pfnMiniGameCallback(MINIGAMECALLBACK_RESULTS, m_pMiniGameCallbackData);
  if (globalSector) globalSector->sectorFlags &= ~FSECTOR_ENABLED;
  m_pxEndCutscene = endCutscene;
  // Clears the bit before setting it so an earlier value cannot linger; only bit 0 counts. Flags
  // 0x90000000 with a cutsceneFlag of 3 become 0x98000000.
  m_unMiniGameFlags = (m_unMiniGameFlags & ~MINIGAME_CUTSCENEFLAG) | ((cutsceneFlag & 1) ? MINIGAME_CUTSCENEFLAG : 0u);
}

void CGameMode_MiniGame::Update() {
  CGlobalData& g = g_globalData;
  // A deferred world that is already running, or a reset in progress, skips the level's own
  // update; the states below are still stepped.
  const bool runningDeferred = m_boDeferred && (state == FWORLDSTATE_RUNNING || state == FWORLDSTATE_RUNNINGWITHERRORS);
  if (!runningDeferred && !(g.m_unResetFlags & kResetInProgress)) CGameMode_World::Update();
  switch (m_eMiniGameState) {
    case MINIGAMESTATE_INTROWANTED:
      if (!m_pxOverlaySector) break;  // no screens: straight into play, the state kept
      showScreen();
      PauseAudio(1, 1);
      m_fScreenTime = 0.0f;
      if (g_miniGameHooks.showItemsForScreen) g_miniGameHooks.showItemsForScreen(m_pxOverlaySet, kIntroScreen);
      if (m_pfnMiniGameCallback) m_pfnMiniGameCallback(MINIGAMECALLBACK_INTRO, m_pMiniGameCallbackData);
      m_eMiniGameState = MINIGAMESTATE_INTROSHOWN;
      bkPrintf("CGameMode_MiniGame: \"%s\" intro shown\n", worldName);
      break;
    case MINIGAMESTATE_FADING:
      // Finishing waits for full black, and then one more update: the switch has already chosen
      // its case, so IDLE is acted on next time.
      if (g.m_pxScreenFade && g.m_pxScreenFade->m_fLevel >= 1.0f) m_eMiniGameState = MINIGAMESTATE_IDLE;
      break;
    case MINIGAMESTATE_CUTSCENE:
      // A missing manager counts as a finished cutscene, so the world does not wait for one
      // forever.
      if (CCutsceneManager* c = cutscenes(); !c || (c->m_nState == 0 && !(c->m_unFlags & CUTSCENE_FLAGGED)))
        m_eMiniGameState = MINIGAMESTATE_IDLE;
      break;
    case MINIGAMESTATE_IDLE:
      // IDLE is also the state before activation, hence the test; finish clears the flag and so
      // runs once.
      if (m_unMiniGameFlags & MINIGAME_ENDED) finish();
      break;
    default:
      break;
  }
}

void CGameMode_MiniGame::Input(int input) {
  CGameMode_World::Input(input);
  if (m_eMiniGameState == MINIGAMESTATE_INTROSHOWN) {
    if (!buttonPressed()) return;
    hideScreen();
    PauseAudio(0, 1);
    m_eMiniGameState = MINIGAMESTATE_PLAYING;
    bkPrintf("CGameMode_MiniGame: \"%s\" playing\n", worldName);
  } else if (m_eMiniGameState == MINIGAMESTATE_RESULTSSHOWN) {
    if (!buttonPressed()) return;
    // Both the node and the manager are needed; otherwise the fade below is taken.
    if (m_pxEndCutscene && cutscenes()) {
      hideScreen();
      PauseAudio(0, 1);
      m_eMiniGameState = MINIGAMESTATE_CUTSCENE;
      cutscenes()->StartFullCutscene(m_pxEndCutscene, 0, (m_unMiniGameFlags & MINIGAME_CUTSCENEFLAG) ? 1 : 0, 1);
      return;
    }
    // The results stay up under the fade.
    SetPollFlags(kUpdateKind, kUpdateKind);
    if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade) {
      fade->StartFade(FADETYPE_TOBLACK, kFadeOutSeconds, nullptr, nullptr, 0, 0);
      m_eMiniGameState = MINIGAMESTATE_FADING;
    } else {
      m_eMiniGameState = MINIGAMESTATE_IDLE;
    }
  }
}

void CGameMode_MiniGame::finish() {
  CGlobalData& g = g_globalData;
  hideScreen();
  // Sounds only: music and speech resumed before a cutscene go on, and those paused for the
  // results stay paused.
  PauseAudio(0, 0);
  if (m_pxLaunchingManager) m_pxLaunchingManager->m_pxCurrentMiniGame = nullptr;
  m_unMiniGameFlags &= ~MINIGAME_ENDED;
  const bool transition = (m_unMiniGameFlags & MINIGAME_TRANSITIONLOADED) != 0;
  // A minigame started on its own (by name, with no level under it) would leave nothing on screen: it goes
  // back to the front end.
  const bool frontEnd = (m_unMiniGameFlags & MINIGAME_RETURNTOFRONTEND) || (!transition && !g.LevelUnder(this));
  bkPrintf("CGameMode_MiniGame: \"%s\" finished: back to %s\n", worldName,
           frontEnd ? "the front end" : transition ? "the transition world" : "the level");
  if (frontEnd) {
    if (g.m_pxCurrentWorld != this) feModeStack->ExtractMode(this, nullptr);
    g.ExitToFrontEnd();
  } else if (m_unMiniGameFlags & MINIGAME_TRANSITIONLOADED) {
    g.ActivateTransitionWorld(1, 1);
  } else {
    feModeStack->ExtractMode(this, nullptr);
  }
}

void CGameMode_MiniGame::PreShutdown(int pass) {
  CGameMode_World::PreShutdown(pass);
  // Kept until the last pass; once null, setPointerWanted and buttonPressed treat it as absent.
  if (pass == fLastShutdownPassNumber && m_pxController) {
    ReleaseController(m_pxController);
    m_pxController = nullptr;
  }
}
