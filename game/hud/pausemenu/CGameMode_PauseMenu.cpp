/*
 * Runs the pause menu as a mode with a world of its own: it opens and closes, shows one page at a
 * time, holds the game's sound and leads through quitting. Activate takes the focus,
 * SetupPageByEnum swaps the page, and Update moves on by the page's result or by a page queued in
 * m_eNextPage. Quitting goes from the question through an optional save to a fade, whose callback
 * raises the request that Update carries out. Info and objectives screens that arrive during the
 * question are held back until it is answered. A table of hooks at the end gives other code its
 * way in.
 */
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"

#include "framework/CFController.h"
#include "game/core/CGameMode_FennBand.h"
#include "framework/CFModeStack.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CWibbleEffect.h"
#include "game/core/GameNew.h"
#include "game/core/PauseMenuHooks.h"
#include "game/entityclasses/sectors/CECPauseMenuSector.h"
#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/pausemenu/CPauseMenuPages.h"
#include "game/hud/pausemenu/CPauseOverlayMenu.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "game/core/DiscErrorCallbacks.h"
#include "input/input.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kInputKind = fModeFocusBit(FMODESTACKFOCUS_INPUT);
constexpr uint32_t kUpdateKind = fModeFocusBit(FMODESTACKFOCUS_UPDATE);
constexpr uint32_t kRenderKind = fModeFocusBit(FMODESTACKFOCUS_RENDER);
constexpr uint32_t kInputUpdateRender = kInputKind | kUpdateKind | kRenderKind;
constexpr const char* kMusicGroup = "music";
constexpr const char* kSpeechGroup = "__speech__";
constexpr int kDefaultSettleDelay = 2;
constexpr int kRemovedSettleDelay = 15;

// A missing handler or group counts as not paused.
bool groupPaused(const char* name) {
  const _TFStreamGroup* group = feStreamHandler ? feStreamHandler->FindGroup(bkStringCRC(name, 0)) : nullptr;
  return group && group->paused;
}
void pauseGroup(const char* name, bool pause) {
  if (feStreamHandler) feStreamHandler->SetStreamGroupPaused(name, pause);
}
// The sounds the pause holds: the band's while the band game runs, else the level's.
CSFXManager* heldSounds() {
  if (auto* band = static_cast<CGameMode_WorldBase*>(g_globalData.m_pxBandMode)) return band->m_pxSFXManager;
  return g_globalData.m_pxCurrentWorld ? g_globalData.m_pxCurrentWorld->m_pxSFXManager : nullptr;
}
bool fadeDarkening() {
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  return fade && fade->m_eFadeType == FADETYPE_TOBLACK;
}
bool resetting() { return (g_globalData.m_unResetFlags & (RESETFLAG_REQUESTED | RESETFLAG_RUNNING)) != 0; }
bool pressed(const CFController* controller, int channel) { return gPauseChannelPressed(controller, channel); }
// The cast is unchecked, so the mode handed to a hook must be a CGameMode_PauseMenu.
CGameMode_PauseMenu* self(const CFMode* mode) {
  return static_cast<CGameMode_PauseMenu*>(const_cast<CFMode*>(mode));
}
}  // namespace

void gPauseMenuSound(const char* name) {
  CFMode* menu = g_globalData.m_pxPauseMenu;
  gPlayMenuSound(menu ? menu->soundContext : nullptr, bkStringCRC(name, 0));
}

CGameMode_PauseMenu::CGameMode_PauseMenu() : CGameMode_WorldBase(0, "CGameMode_PauseMenu") {
  pollPriority[FMODESTACKFOCUS_INPUT] = -10;
  pollPriority[FMODESTACKFOCUS_UPDATE] = -10;
  pollPriority[FMODESTACKFOCUS_RENDER] = 70;
  behaviour[FMODESTACKFOCUS_INPUT] = behaviour[FMODESTACKFOCUS_UPDATE] = behaviour[FMODESTACKFOCUS_RENDER] =
      FMODEBEHAVIOUR_ALWAYS;
  // Starts out polled for input and update but not for rendering, and opaque for none of them; the
  // first SetPauseMenuFocus(1, ...) turns rendering on.
  SetPollFlags(kInputKind | kUpdateKind, kInputUpdateRender);
  SetOpaqueFlags(0, kInputUpdateRender);
  visibleListCapacity = kVisibleListCapacity;
  SetWorld("Pause Menu World", "", nullptr);
}

CGameMode_PauseMenu::~CGameMode_PauseMenu() { delete m_pxCurrentScreen; }

// Null without a controller node or with a node of another type, so callers have to check the
// result.
CFController* CGameMode_PauseMenu::Controller() const {
  if (!m_pxControllerNode || m_pxControllerNode->type != FNODETYPE_CONTROLLER) return nullptr;
  return static_cast<CFWorldNodeController*>(m_pxControllerNode)->controller;
}

// Opens the menu without a page: the caller sets m_eCurrentPage and calls SetupPageByEnum next.
// Returns 0 and changes nothing when the menu is already open.
int CGameMode_PauseMenu::Activate(int effects) {
  if (m_boActive) return 0;
  // Both are read before the focus change, which pauses the two groups. Read after it, they would
  // look paused from the start, and closing the menu would leave them silent.
  m_boMusicWasPaused = groupPaused(kMusicGroup);
  m_boSpeechWasPaused = groupPaused(kSpeechGroup);
  SetPauseMenuFocus(1, 0);
  m_boActive = 1;
  // Closed and opened again within a frame (the quit question): the panel stays at full strength.
  m_fPanelFade = int32_t(g_globalData.m_unFrameCounter) - m_nLastCloseFrame <= 1 ? 1.0f : 0.0f;
  if (!effects) return 1;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (CWibbleEffect* wobble = resident ? resident->m_pxWibbleEffect : nullptr) {
    // The wobble's waves: x frequency, speed, amplitude, 0, the same for y, the tint, the edge and the focus.
    const CWibbleEffectData target{{1.0f, 0.03f, 4.0f, 0.0f, 2.0f, 0.02f, 3.0f, 0.0f, 127.0f, 127.0f, 127.0f,
                                    127.0f, 0.1f, 0.0f}};
    // The slot is kept so that Deactivate can end this same wobble; -1 there stands for none.
    m_nWibbleSlot = wobble->StartWibble(-1, PAUSE_WIBBLE_TRANSITION_TIME, 0, target, 0xC0000000u);
  }
  findEffects();
  gPlayMenuSound(soundContext, bkStringCRC("s_select.wav", 0));
  return 1;
}

// The page, the wobble and the particles go even when the menu is not open. Focus and sound are
// given back, and 1 is returned, only when it was.
int CGameMode_PauseMenu::Deactivate(int restartBubbles) {
  delete m_pxCurrentScreen;
  m_pxCurrentScreen = nullptr;
  // Activate compares against this frame: closed in frame 100 and opened in 101 the difference is
  // 1 and the panel starts at full strength, while opened in 102 it fades in from 0.
  m_nLastCloseFrame = int32_t(g_globalData.m_unFrameCounter);
  m_fPanelFade = 1.0f;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (CWibbleEffect* wobble = resident ? resident->m_pxWibbleEffect : nullptr; wobble && m_nWibbleSlot >= 0)
    wobble->EndWibble(m_nWibbleSlot, 0.0f);
  m_nWibbleSlot = -1;
  stopVolumetricParticles();
  if (!m_boActive) return 0;
  SetPauseMenuFocus(0, 0);
  m_boActive = 0;
  if (restartBubbles) StartBubbles();
  return 1;
}

// With focus the menu turns opaque, holds the sound and moves to the top of the mode stack;
// without it, all but the place in the stack is undone. keepCallback is 1 for the controller
// status screen, which can come up over an open page and must leave that page's callback alone.
void CGameMode_PauseMenu::SetPauseMenuFocus(int focus, int keepCallback) {
  CFController* controller = Controller();
  if (focus) {
    const bool wasOpaque = (opaqueFlags & kUpdateKind) != 0;
    // Over the front end a normal page is opaque for input alone, so the update bit stays clear
    // there.
    const bool inputOnly = g_globalData.m_pxFullFrontEnd && !keepCallback;
    SetOpaqueFlags(inputOnly ? kInputKind : kInputKind | kUpdateKind, kInputKind | kUpdateKind);
    SetPollFlags(kRenderKind, kRenderKind);
    // Clearing the flag makes PauseAudio pause everything once more. It is kept only when the
    // status screen comes over a menu that was already opaque for updates.
    if (!keepCallback || !wasOpaque) m_boAudioPaused = 0;
    PauseAudio(1, 0);
    if (feModeStack) feModeStack->MoveMode(FMODESTACKMOVE_TOTOP, this, nullptr);
  } else {
    SetOpaqueFlags(0, kInputKind | kUpdateKind);
    // Input and update stay polled on a closed menu, since Update is what picks up an open
    // request, the end of a save and the final quit.
    SetPollFlags(kInputKind | kUpdateKind, kInputKind | kUpdateKind);
    if (!keepCallback) {
      // A plain close drops the callback, so whoever closes and reopens the menu has to set it
      // after Deactivate, as runQuitQuestion does.
      m_pfnScreenCallback = nullptr;
      m_pxCallbackUser = nullptr;
    }
    // A plain close respects what was paused before the opening; the end of the status screen
    // releases the sound regardless of it.
    PauseAudio(0, keepCallback ? 0 : 1);
  }
  // The press that opened or closed the menu must not count a second time for whatever reads the
  // controller next.
  if (controller) controller->ForceDebounce();
}

// Does nothing when the sound is already in the state asked for. With restoreSaved, music or
// speech that was paused before the menu opened stays paused after it closes; without it, both
// groups are released.
void CGameMode_PauseMenu::PauseAudio(int pause, int restoreSaved) {
  CSFXManager* sounds = heldSounds();
  if (pause && !m_boAudioPaused) {
    pauseGroup(kMusicGroup, true);
    if (auto* band = static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode)) band->SilenceForPause();
    if (sounds) sounds->m_boPaused = 1;
    bsPauseAllChannels(1);
    bsPauseAllSoundPatches(1);
    pauseGroup(kSpeechGroup, true);
    m_boAudioPaused = 1;
    // Has the next Update settle the pause, which catches sounds that began after this call.
    m_boAudioPauseSettled = 0;
  } else if (!pause && m_boAudioPaused) {
    if (!restoreSaved || !m_boMusicWasPaused) {
      pauseGroup(kMusicGroup, false);
    }
    if (!restoreSaved || !m_boEffectsWerePaused) {
      if (auto* band = static_cast<CGameMode_FennBand*>(g_globalData.m_pxBandMode)) band->RestoreAfterPause();
      if (sounds) sounds->m_boPaused = 0;
      bsPauseAllChannels(0);
      bsPauseAllSoundPatches(0);
    }
    if (!restoreSaved || !m_boSpeechWasPaused) pauseGroup(kSpeechGroup, false);
    m_boAudioPaused = 0;
    m_boAudioPauseSettled = 0;
  }
}

void CGameMode_PauseMenu::PlayVolumeAdjustSound(int variable) {
  const TGameOptions* options = g_globalData.m_pxGameOptions;
  // 1, 2 and 3 are the music, effects and speech volumes, in the order of the array below:
  // variable 2 plays the slider sound at the effects volume.
  if (variable < 1 || variable > 3 || !options) return;
  bsSetGlobalSampleVolume(255);
  const int32_t volumes[3] = {options->m_nMusicVolume, options->m_nEffectsVolume, options->m_nSpeechVolume};
  // Played through the level's sound context, or the front end's when there is no level.
  CFMode* heard = g_globalData.m_pxCurrentWorld ? static_cast<CFMode*>(g_globalData.m_pxCurrentWorld)
                                                : g_globalData.m_pxFullFrontEnd;
  if (heard && heard->soundContext)
    heard->soundContext->PlaySound(bkStringCRC("s_slider.wav", 0), volumes[variable - 1], 0);
}

void CGameMode_PauseMenu::makeOpaque(bool update) {
  SetOpaqueFlags(update ? kInputKind | kUpdateKind : kInputKind, kInputKind | kUpdateKind);
  SetPollFlags(kRenderKind, kRenderKind);
}

// Deletes the page on show before it builds the next, so no pointer to the old one may be used
// after this call. It leaves m_eCurrentPage alone; the caller sets that. A number out of range
// leaves no page at all.
void CGameMode_PauseMenu::SetupPageByEnum(int page, int argument) {
  delete m_pxCurrentScreen;
  m_pxCurrentScreen = nullptr;
  if (page < 0 || page > PAUSEMENU_GAMESTATUS) return;
  if (page == PAUSEMENU_CLOSE) {
    // Goes on to the shared end of this method, which calls StartBubbles itself, hence the 0.
    Deactivate(0);
  } else if (page == PAUSEMENU_QUIT) {
    runQuitQuestion();
    return;
  }
  // Set by the builder for a page that keeps the game silent. When it stays false, the PauseAudio
  // call at the end releases the sound although the page is open.
  bool holdsAudio = false;
  m_pxCurrentScreen = gBuildPauseMenuScreen(this, page, argument, &holdsAudio);
  // A page waiting in m_eNextPage means a change is under way that Update will finish, so neither
  // this check nor the next one acts then.
  if (m_pxCurrentScreen && !m_boActive && m_eNextPage == PAUSEMENU_NONE) {
    // The page closed itself (a missing set or controller): nothing is left showing.
    delete m_pxCurrentScreen;
    m_pxCurrentScreen = nullptr;
  }
  if (!m_pxCurrentScreen && page != PAUSEMENU_CLOSE && m_boActive && m_eNextPage == PAUSEMENU_NONE) {
    // A page without a screen would leave the menu open with nothing to close it.
    static uint32_t logged = 0;
    // One bit per page number limits this to one print for each page; it relies on page numbers
    // below 32.
    if (!(logged & (1u << page))) bkPrintf("CGameMode_PauseMenu: page %d has no screen: the menu closes\n", page);
    logged |= 1u << page;
    Deactivate(0);
  }
  // Fades in only when the menu has just opened with a panel fade of 0. The time of 1 /
  // PAUSE_FADE_SPEED is also what Update needs to bring m_fPanelFade from 0 to 1, so the two run
  // together.
  if (CFWorldNodeOverlay* root = m_pxCurrentScreen ? m_pxCurrentScreen->RootOverlay() : nullptr; root && m_fPanelFade == 0.0f)
    root->AlterColour(127, 127, 127, 0, 127, 127, 127, 127, 1.0f / PAUSE_FADE_SPEED, 0.0f, 0, 0);
  StartBubbles();
  PauseAudio(holdsAudio ? 1 : 0, 0);
  if (page == PAUSEMENU_MAIN) {
    feSystem->frameRates[0] = 60.0f;
    feSystem->frameRateCount = 1;
  }
}

void CGameMode_PauseMenu::runQuitQuestion() {
  // Comes first because Activate refuses an open menu. Both calls fall in one frame, so the panel
  // does not fade in again, and the callback is set after them because closing clears it.
  Deactivate(0);
  // While this is up, info screens and objectives are queued instead of shown.
  m_boQuitQuestionUp = 1;
  if (!Activate(1)) return;
  m_eCurrentPage = PAUSEMENU_QUESTION;
  m_pfnScreenCallback = QuitGameCallback;
  m_pxCallbackUser = this;
  SetupPageByEnum(PAUSEMENU_QUESTION, 0);
  auto* question = static_cast<CPauseMenuScreen_Question*>(m_pxCurrentScreen);
  if (!question) return;
  question->SetText(g_globalData.m_pxBandMode ? "FENNBAND_QUITQUESTION" : "PAUSEMENU_QUITQUESTION");
  question->StartOnItem(1);
}

void CGameMode_PauseMenu::startQuitFade() {
  SetPauseMenuFocus(1, 0);
  // The level stands still under the fade; QuitFadeCallback turns its updates back on.
  if (CGameMode_World* level = g_globalData.m_pxCurrentWorld) level->SetPollFlags(0, kUpdateKind);
  if (g_globalData.m_pxScreenFade)
    g_globalData.m_pxScreenFade->StartFade(FADETYPE_TOBLACK, 1.0f, QuitFadeCallback, this, 0, 1);
  m_boQuitFadeRunning = 1;
}

// Takes the answer of the quit question in data[0]: 1 quits, saving first when that applies, and 2
// goes back to the game's pause menu or to a screen that was held back. Other values do nothing.
void CGameMode_PauseMenu::QuitGameCallback(const char*, int32_t* data, void* user) {
  auto* menu = static_cast<CGameMode_PauseMenu*>(user);
  if (!menu || !data) return;
  const int32_t answer = data[0];
  if (answer == 1) {
    if (menu->m_pxCurrentScreen) menu->m_pxCurrentScreen->CloseMenu(0);
    const CGlobalData& g = g_globalData;
    CLoadSaveManager* saves = g.m_pxLoadSaveManager;
      const bool transitionReady = !g.m_pxTransitionWorld || g.m_pxTransitionWorld->state == FWORLDSTATE_RUNNING;
    // Saving on the way out needs a slot in use, no story mode, no band game and, if there is a
    // transition world, one that is already running. Otherwise the fade starts straight away.
    const bool save = !g.m_pxBandMode && saves && transitionReady && !(g.m_unGameFlags & GAMEFLAG_STORYMODE) &&
                      (g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE);
    if (!save) {
      menu->startQuitFade();
      return;
    }
    // The save on the way out borrows its buffer by the flow's own rule, so the quit and every other save agree.
    saves->Begin(LOADSAVE_SAVE, LOADSAVEMODE_LEAVINGLEVEL, menu);
    // Update watches this and starts the fade once the save flow is back at LOADSAVE_IDLE.
    menu->m_boQuitAfterSave = 1;
    saves->Update();
  } else if (answer == 2) {
    if (menu->m_pxCurrentScreen) menu->m_pxCurrentScreen->CloseMenu(0);
    // Raised first and taken back only if a held-back screen comes up instead; otherwise
    // openRequested brings back the main or the band page.
    menu->m_boOpenRequest = 1;
    if (menu->ShowHeldBackScreen()) menu->m_boOpenRequest = 0;
  }
}

// Shows at most one waiting screen, info before objectives, and returns 1 when it took one on.
// Without a quit question before it there is nothing to do.
int CGameMode_PauseMenu::ShowHeldBackScreen() {
  if (!m_boQuitQuestionUp) return 0;
  // Lowered before anything is shown: ActivateInfoScreen would otherwise see the question as still
  // up and queue the screen again.
  m_boQuitQuestionUp = 0;
  int shown = 0;
  if (m_boQueuedInfo) {
    m_boQueuedInfo = 0;
    ActivateInfoScreen(m_pfnQueuedCallback, m_pxQueuedUser, m_unQueuedInfoString);
    shown = 1;
  } else if (m_boQueuedObjectives) {
    m_boQueuedObjectives = 0;
    const CGameProgress* progress = g_globalData.m_pxGameProgress;
    if (progress && progress->m_unObjectiveTextCRC && Activate(1)) {
      m_eCurrentPage = PAUSEMENU_OBJECTIVES;
      SetupPageByEnum(PAUSEMENU_OBJECTIVES, 0);
      shown = 1;
    }
  }
  m_pfnQueuedCallback = nullptr;
  m_pxQueuedUser = nullptr;
  return shown;
}

void CGameMode_PauseMenu::QuitFadeCallback(EScreenFadeReason reason, void* user) {
  auto* menu = static_cast<CGameMode_PauseMenu*>(user);
  if (!menu || reason != SCREENFADE_COMPLETED) return;
  menu->SetPauseMenuFocus(0, 0);
  if (CGameMode_World* level = g_globalData.m_pxCurrentWorld) level->SetPollFlags(kUpdateKind, kUpdateKind);
  // Giving up the focus has just released the sound, so it is paused again until Update gets to
  // quitToFrontEnd.
  menu->PauseAudio(1, 0);
  menu->m_boQuitFadeRunning = 0;
  menu->m_boQuitRequest = 1;
  // Nothing that was waiting may open once the quit is certain.
  menu->m_boQuitQuestionUp = menu->m_boInfoPending = menu->m_boObjectivesPending = 0;
  menu->m_boQueuedInfo = menu->m_boQueuedObjectives = 0;
}

// Returns 1 only when the screen opened. During a fade to black the request is dropped, while
// during the quit question it is queued; both return 0.
int CGameMode_PauseMenu::ActivateInfoScreen(TPauseScreenCallback callback, void* user, unsigned int stringId) {
  if (fadeDarkening()) return 0;
  if (m_boQuitQuestionUp) {
    // There is room for one request: a later one replaces the callback, user and text of an
    // earlier one.
    m_boQueuedInfo = 1;
    m_pfnQueuedCallback = callback;
    m_pxQueuedUser = user;
    m_unQueuedInfoString = stringId;
    return 0;
  }
  if (!Activate(1)) return 0;
  m_eCurrentPage = PAUSEMENU_INFO;
  m_pfnScreenCallback = callback;
  m_pxCallbackUser = user;
  m_pxCompletionActions = nullptr;
  SetupPageByEnum(PAUSEMENU_INFO, 0);
  if (auto* info = static_cast<CPauseMenuScreen_Info*>(m_pxCurrentScreen)) info->SetTextId(stringId);
  return 1;
}

void CGameMode_PauseMenu::setStatusText(const char* entry, int index) {
  if (!m_pxControllerRemovedString) return;
  auto* text = static_cast<CFWorldNodeOverlay*>(m_pxControllerRemovedString)->AsStringOverlay();
  if (text) gShowResidentString(text, entry, index);
}

// Anything but 0 puts the controller message up. 4 is the range message; other values pick entry
// status - 1 of MENU_PAD_REMOVE1, so 2 shows entry 1. A status of 0 either closes the range
// message or changes the text and waits for the pause button.
void CGameMode_PauseMenu::SetControllerStatus(int status) {
  const CGlobalData& g = g_globalData;
  const bool elsewhere = g.m_pxFullFrontEnd || g.m_pxCredits;
  if (status != 0) {
    m_boRangeMessage = 0;
    // The longer delay holds until CloseControllerStatusScreen puts the default back.
    if (status == 1) bRvlPadChangeSettleDelay = kRemovedSettleDelay;
    if (!elsewhere) SetPauseMenuFocus(1, 1);
    if (m_pxControllerRemovedSet) m_pxControllerRemovedSet->ShowNode(1);
    if (status == 4) {
      m_boRangeMessage = 1;
      setStatusText("MENU_PAD_REMOVE5", 0);
    } else {
      setStatusText("MENU_PAD_REMOVE1", status - 1);
    }
    // Not only about sounds: CheckForRemovedControllerSTARTButton takes a 0 here as a sign that a
    // message is up.
    g_globalData.m_boMenuSoundsAllowed = 0;
    return;
  }
  m_boStatusScreenUp = 1;
  // The range message goes away by itself, without a press.
  if (m_boRangeMessage) {
    g_globalData.m_boMenuSoundsAllowed = 1;
    m_boRangeMessage = 0;
    CloseControllerStatusScreen();
    return;
  }
  if (!elsewhere) setStatusText("MENU_PAD_REMOVE4", 0);
}

// Returns 1 when Update has to stop for a controller message, whether the controller is still
// missing or the message is waiting for the pause button. A reset, the front end or the credits
// close a waiting message without a press.
int CGameMode_PauseMenu::CheckForRemovedControllerSTARTButton() {
  const CGlobalData& g = g_globalData;
  if (!m_boStatusScreenUp && !resetting()) return g.m_boMenuSoundsAllowed ? 0 : 1;
  if (!m_boStatusScreenUp) return 0;
  if (pressed(Controller(), PAUSECHANNEL_PAUSE) || resetting() || g.m_pxFullFrontEnd || g.m_pxCredits)
    CloseControllerStatusScreen();
  return 1;
}

void CGameMode_PauseMenu::CloseControllerStatusScreen() {
  CGlobalData& g = g_globalData;
  bRvlPadChangeSettleDelay = kDefaultSettleDelay;
  // With a page still open beneath the message, the menu keeps its focus and the sound stays as it
  // is.
  if (!g.m_pxFullFrontEnd && !g.m_pxCredits && !m_pxCurrentScreen) SetPauseMenuFocus(0, 1);
  if (CFController* controller = Controller()) controller->ForceDebounce();
  if (m_pxControllerRemovedSet) m_pxControllerRemovedSet->ShowNode(0);
  g.m_boMenuSoundsAllowed = 1;
  g.m_boControllerReady = 1;
  m_boStatusScreenUp = 0;
}

void CGameMode_PauseMenu::openRequested() {
  if (!m_boOpenRequest) return;
  // Lowered before Activate, so a request that meets an open menu is dropped and does not open it
  // later.
  m_boOpenRequest = 0;
  if (!Activate(1)) return;
  m_eCurrentPage = g_globalData.m_pxBandMode ? PAUSEMENU_FENNBAND : PAUSEMENU_MAIN;
  m_pfnScreenCallback = nullptr;
  m_pxCallbackUser = nullptr;
  SetupPageByEnum(m_eCurrentPage, 0);
}

void CGameMode_PauseMenu::quitToFrontEnd() {
  CGlobalData& g = g_globalData;
  if (g.m_pxCurrentWorld) {
    if (g.m_pxGameProgress) g.m_pxGameProgress->m_unObjectiveTextCRC = 0;
    ClearPendingScreens();
  }
  if (g.m_pxTransitionWorld) {
    // The transition world has to leave the mode stack before its pointer is forgotten.
    feModeStack->ExtractMode(g.m_pxTransitionWorld, nullptr);
    g.m_pxTransitionWorld = nullptr;
  }
  if (!resetting()) g.ReturnToFrontEnd();
  if (g.m_pxOverlayManager) g.m_pxOverlayManager->ResetHudSuspension();
  m_boQuitRequest = 0;
}

void CGameMode_PauseMenu::StartCountdown(CFActionListEntry* list) {
  if (Activate(0)) {
    m_eCurrentPage = PAUSEMENU_COUNTDOWN;
    m_boInfoPending = m_boObjectivesPending = 0;
    m_pxCompletionActions = nullptr;
    SetupPageByEnum(PAUSEMENU_COUNTDOWN, 0);
    // The countdown runs over a moving level, so the update bit that Activate may have set is
    // cleared again. Update does the same for a countdown that arrives as a queued page.
    SetOpaqueFlags(0, kUpdateKind);
  }
  // Stored even when the menu was already open and no countdown page was built; the latest list
  // replaces the one before.
  m_pxCompletionActions = list;
}

void CGameMode_PauseMenu::ClearPendingScreens() {
  m_boCountdownPending = m_boInfoPending = m_boObjectivesPending = 0;
  m_boQueuedInfo = m_boQueuedObjectives = m_boQuitQuestionUp = 0;
}

// The order counts: a controller message holds up everything after it, then come open requests,
// the quit, the fade, the end of a save and, last, the page. The page may close the menu, delete
// nothing of itself and ask for a successor, which is opened only after it has returned.
void CGameMode_PauseMenu::Update() {
  CGlobalData& g = g_globalData;
  // A reset waits for a world still parsing its script: the menu's own world goes on parsing through it.
  if (!resetting() || state == FWORLDSTATE_PARSINGSCRIPT) CFMode_World::Update();
  if (m_boAudioPaused && !m_boAudioPauseSettled) {
    // Over the front end the only sounds begun since the opening are the menu's own, the select of the bubble
    // that opened the page among them: pausing again would cut it short (and start it over when the page
    // closes). Over a level, sounds its nodes began in the opening frame are caught here.
    if (!g_globalData.m_pxFullFrontEnd) {
      if (CSFXManager* sounds = heldSounds()) sounds->m_boPaused = 1;
      bsPauseAllChannels(1);
      bsPauseAllSoundPatches(1);
    }
    m_boAudioPauseSettled = 1;
    gPlayMenuSound(soundContext, bkStringCRC("s_select.wav", 0));
  }
  if (CheckForRemovedControllerSTARTButton()) return;
  openRequested();
  if (m_boQuitRequest) {
    quitToFrontEnd();
    return;
  }
  if (m_fPanelFade < 1.0f) {
    m_fPanelFade += CFSystem::deltaTSeconds * PAUSE_FADE_SPEED;
    if (m_fPanelFade > 1.0f) m_fPanelFade = 1.0f;
  }
  // The fade's callback takes the quit further, so pages wait until then.
  if (m_boQuitFadeRunning) return;
  if (m_boQuitAfterSave && g.m_pxLoadSaveManager && g.m_pxLoadSaveManager->m_nState == LOADSAVE_IDLE) {
    m_boQuitAfterSave = 0;
    startQuitFade();
  }
  if (!m_boActive || !m_pxCurrentScreen) return;
  // Over a level, pages stand still as long as the screen is darkened at all.
  if (g.m_pxScreenFade && g.m_pxScreenFade->m_fLevel > 0.0f && !g.m_pxFullFrontEnd) return;
  // The result is the page to be on next; the current page's own number means no change. The call
  // can also close the menu or fill m_eNextPage, which is why both are read afresh below.
  const int result = m_pxCurrentScreen->Update();
  // A load or save page that closed lets the flow go on at once; a page the flow opens then (its retry
  // question) stands, the closed page's result is no page change.
  bool flowOpened = false;
  if (!m_boActive && (result == PAUSEMENU_LOADGAME || result == PAUSEMENU_SAVEGAME) && g.m_pxLoadSaveManager) {
    g.m_pxLoadSaveManager->Update();
    flowOpened = m_boActive != 0;
  }
  // A queued page goes before the result and brings its own callback. It is set up with argument
  // 1, where a page reached by result gets 0.
  if (m_eNextPage != PAUSEMENU_NONE) {
    m_eCurrentPage = m_eNextPage;
    m_pfnScreenCallback = m_pfnNextCallback;
    m_pxCallbackUser = m_pxNextUser;
    // Emptied before the setup, so that a page asked for during the building waits for a later
    // update, and so that SetupPageByEnum can close the menu when no screen results.
    m_eNextPage = PAUSEMENU_NONE;
    SetupPageByEnum(m_eCurrentPage, 1);
    // The page before may have closed the menu and lost its focus bits; they are set here
    // directly, without Activate's wobble and sound.
    makeOpaque(!g.m_pxFullFrontEnd);
    if (m_eCurrentPage == PAUSEMENU_COUNTDOWN) SetOpaqueFlags(0, kUpdateKind);
    m_boActive = 1;
  } else if (result != m_eCurrentPage && !flowOpened) {
    m_eCurrentPage = result;
    // Not a page of its own but the options page with its report on back turned on and the menu as
    // callback user.
    if (result == PAUSEMENU_BACKTOOPTIONS) {
      m_eCurrentPage = PAUSEMENU_OPTIONS;
      m_pxCallbackUser = this;
      SetupPageByEnum(PAUSEMENU_OPTIONS, 0);
      if (auto* options = static_cast<CPauseMenuScreen_Options*>(m_pxCurrentScreen)) options->m_boReportOnBack = 1;
    } else {
      SetupPageByEnum(result, 0);
    }
  }
  // Asked a second time so that a request raised during the page's update opens in this same
  // frame.
  openRequested();
}

void CGameMode_PauseMenu::Input(int input) {
  CFMode::Input(input);
  if (m_boActive && g_globalData.m_boControllerReady && m_pxCurrentScreen) m_pxCurrentScreen->Input();
}

void CGameMode_PauseMenu::PostLoadFixup(int pass, int sector) {
  CGameMode_WorldBase::PostLoadFixup(pass, sector);
  if (pass == 0 && sector == 0 && globalSector) {
    if (const TECPauseMenuSectorParameters* p = fPauseMenuSectorSettings(globalSector->entityClass))
      m_pxControllerNode = p->controllerNode.node;
    if (!m_pxControllerNode) bkPrintf("CGameMode_PauseMenu: no controller node: the pages take no input\n");
  }
  // Looked up once, at the last pass of the last sector, after the other sectors have had theirs.
  if (pass == fLastFixupPassNumber && sector == sectorCount - 1) {
    m_pxControllerRemovedSet = FindNode("Controller Removed Set", nullptr, 0);
    m_pxControllerRemovedString = FindNode("Controller Removed String", nullptr, 0);
  }
}

void CGameMode_PauseMenu::PreShutdown(int argument) {
  // The page holds nodes of the world that is going.
  delete m_pxCurrentScreen;
  m_pxCurrentScreen = nullptr;
  CGameMode_WorldBase::PreShutdown(argument);
  if (argument == 0 && m_pxSFXManager) m_pxSFXManager->SetGlobalReverb(0, 127, 127, 127, 0);
}

// The core's table.
namespace {
CFMode* create() { return GAME_NEW CGameMode_PauseMenu(); }
// Swaps the page without calling Activate, so it suits a menu that is already open; open and
// openWithCallback do both.
void setupPage(CFMode* m, int page) {
  self(m)->m_eCurrentPage = page;
  self(m)->SetupPageByEnum(page, 0);
}
int isOpen(const CFMode* m) { return self(m)->m_boActive; }
int currentPage(const CFMode* m) { return self(m)->m_eCurrentPage; }
// True from the start of the quit fade until quitToFrontEnd has finished; a save that runs before
// the fade does not count.
int quitting(const CFMode* m) { return self(m)->m_boQuitRequest || self(m)->m_boQuitFadeRunning; }
// Returns 1 when the quit question holds the objectives back, and 0 when nothing was queued.
int queueObjectives(CFMode* m) {
  if (!self(m)->m_boQuitQuestionUp) return 0;
  self(m)->m_boQueuedObjectives = 1;
  return 1;
}
void helpAtLevelStart(CFMode* m) {
  if (self(m)->m_pxCurrentScreen) self(m)->m_pxCurrentScreen->m_boOpenedAtLevelStart = 1;
}
CFController* controller(const CFMode* m) { return self(m)->Controller(); }
// Lowers flags only; the page, the focus and the sound stay as they are.
void abandon(CFMode* m) {
  CGameMode_PauseMenu* menu = self(m);
  menu->m_boActive = 0;
  menu->m_boQuitRequest = menu->m_boQuitFadeRunning = 0;
}
int hasControllerStatusNode(const CFMode* m) { return self(m)->m_pxControllerRemovedSet ? 1 : 0; }
void setControllerStatus(CFMode* m, int status) { self(m)->SetControllerStatus(status); }
int controllerStatusShown(const CFMode* m) { return self(m)->m_boStatusScreenUp; }
void clearPending(CFMode* m) { self(m)->ClearPendingScreens(); }
void startCountdown(CFMode* m, CFActionListEntry* list) { self(m)->StartCountdown(list); }
void forgetCountdown(CFMode* m, const CFActionListEntry* list) {
  // A list set by a later countdown is left in place.
  if (self(m)->m_pxCompletionActions == list) self(m)->m_pxCompletionActions = nullptr;
}
int openWithCallback(CFMode* m, int page, TPauseReport callback, void* user) {
  CGameMode_PauseMenu* menu = self(m);
  if (!menu->Activate(1)) return 0;
  menu->m_eCurrentPage = page;
  menu->m_pfnScreenCallback = callback;
  menu->m_pxCallbackUser = user;
  menu->SetupPageByEnum(page, 0);
  return 1;
}
int open(CFMode* m, int page) { return openWithCallback(m, page, nullptr, nullptr); }
// Only notes the page. Update opens it once the current page's own Update has returned, so a page
// can call this without being deleted while its code still runs.
void requestNextPage(CFMode* m, int page, TPauseReport callback, void* user) {
  CGameMode_PauseMenu* menu = self(m);
  menu->m_eNextPage = page;
  menu->m_pfnNextCallback = callback;
  menu->m_pxNextUser = user;
}
void closeScreen(CFMode* m) {
  if (CPauseMenuScreen* screen = self(m)->m_pxCurrentScreen) screen->CloseMenu(0);
}
void setScreenText(CFMode* m, const char* entry) {
  CGameMode_PauseMenu* menu = self(m);
  if (!menu->m_pxCurrentScreen) return;
  // The casts below are unchecked and rest on m_eCurrentPage matching the screen on show; other
  // kinds of page ignore the text.
  if (menu->m_eCurrentPage == PAUSEMENU_QUESTION)
    static_cast<CPauseMenuScreen_Question*>(menu->m_pxCurrentScreen)->SetText(entry);
  else if (menu->m_eCurrentPage == PAUSEMENU_MESSAGE)
    gShowResidentString(static_cast<CPauseMenuScreen_Message*>(menu->m_pxCurrentScreen)->m_pxText, entry, 0);
}
void setScreenString(CFMode* m, const unsigned short* text) {
  CGameMode_PauseMenu* menu = self(m);
  if (menu->m_pxCurrentScreen && menu->m_eCurrentPage == PAUSEMENU_MESSAGE)
    gShowPauseText(static_cast<CPauseMenuScreen_Message*>(menu->m_pxCurrentScreen)->m_pxText, text);
}
void startOnItem(CFMode* m, int index) {
  CGameMode_PauseMenu* menu = self(m);
  if (menu->m_pxCurrentScreen && menu->m_eCurrentPage == PAUSEMENU_QUESTION)
    static_cast<CPauseMenuScreen_Question*>(menu->m_pxCurrentScreen)->StartOnItem(index);
}
void pauseAudio(CFMode* m, int pause, int restoreSaved) { self(m)->PauseAudio(pause, restoreSaved); }
int worldRunning(const CFMode* m) {
  const CGameMode_PauseMenu* menu = self(m);
  return menu->state == FWORLDSTATE_RUNNING || menu->state == FWORLDSTATE_RUNNINGWITHERRORS;
}
void showHeldBack(CFMode* m) { self(m)->ShowHeldBackScreen(); }
}  // namespace

void fInstallPauseMenuHooks() {
  // Filled by position, so the entries must keep the order of the fields of TPauseMenuHooks.
  g_pauseMenuHooks = TPauseMenuHooks{create,          open,
                                     setupPage,       isOpen,
                                     currentPage,     quitting,
                                     queueObjectives, helpAtLevelStart,
                                     controller,      abandon,
                                     hasControllerStatusNode, setControllerStatus,
                                     controllerStatusShown,   clearPending,
                                     startCountdown,          forgetCountdown,
                                     openWithCallback,        requestNextPage,
                                     closeScreen,             setScreenText,
                                     startOnItem,             pauseAudio,
                                     worldRunning,            showHeldBack,
                                     setScreenString};
}
