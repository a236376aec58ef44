/*
 * Runs a save or load as a state machine over a borrowed memory block and the pause menu's pages.
 * Begin records the request and asks for the block; Update, called once a frame, first moves the
 * block through requested, held and returning, then steps the flow. Pages answer through static
 * callbacks that only change the state and tidy the menu, and the next update acts on the new
 * state. Every ending meets in LOADSAVE_FINISHING, where the block goes back and what the mode
 * calls for is started once the buffer state is none again.
 */
#include "game/core/CLoadSaveManager.h"

#include <cstring>

#include "framework/CFModeStack.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFReservedBlocks.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_TransitionWorld.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGameSaveSlot.h"
#include "game/core/CGlobalData.h"
#include "game/core/PauseMenuHooks.h"
#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/timer.h"

namespace {
constexpr unsigned int kUnlockBitsCleared[] = {145, 143, 138, 140, 141, 144};
constexpr unsigned int kUnlockBitSet = 142;
// The transition world's package is wanted again at the deferred transition world's usual priority.
constexpr EFPackagePriority kReloadPriority = static_cast<EFPackagePriority>(4);

// The user pointer is the manager that openPage handed over with the callback.
CLoadSaveManager* self(void* user) { return static_cast<CLoadSaveManager*>(user); }
// Null answer words read as 0. The question, retry, detect and message callbacks have no branch
// for 0, so the flow stays where it is.
int32_t answer(const int32_t* data) { return data ? data[0] : 0; }

// Found by name at each use and null without a package handler or such a group, so callers test it
// before touching a block.
CFReservedBlocks* transWorldGroup() {
  return fePackageHandler ? fePackageHandler->fGetReservedBlockGroup(bkStringCRC("TransWorld", 0)) : nullptr;
}
CFMode* menu() { return g_globalData.m_pxPauseMenu; }
void closeScreen() {
  if (menu() && g_pauseMenuHooks.closeScreen) g_pauseMenuHooks.closeScreen(menu());
}
// Replaces whatever page openPage left queued for the menu's next update; a question already
// answered could otherwise open again.
void clearNextPage() {
  if (menu() && g_pauseMenuHooks.requestNextPage)
    g_pauseMenuHooks.requestNextPage(menu(), PAUSEPAGE_NONE, nullptr, nullptr);
}
}  // namespace

// Opens nothing itself: the state takes effect at the next update, once ready() holds. A buffer
// already requested or held is kept, so a second request does not lower another package.
void CLoadSaveManager::Begin(int32_t state, ELoadSaveMode mode, CFMode* borrower) {
  m_eLoadSaveMode = mode;
  if (m_nBufferState == LOADSAVEBUFFER_NONE) RequestSaveBuffer(borrower);
  if (g_globalData.m_pxScreenFade) m_nFadeStateAtStart = g_globalData.m_pxScreenFade->m_eFadeType;
  m_nState = state;
}

void CLoadSaveManager::BeginInGameSave(CFMode* borrower) {
  m_nRequestKind = LOADSAVEREQUEST_SAVEPOINT;
  Begin(LOADSAVE_SAVE, LOADSAVEMODE_SAVEPOINT, borrower);
  bkPrintf("CLoadSaveManager: in-game save requested (request kind %d, buffer state %d)\n", int(m_nRequestKind),
           int(m_nBufferState));
}

void CLoadSaveManager::RequestSaveBuffer(CFMode* borrower) {
  CFReservedBlocks* group = transWorldGroup();
  // A block must hold a whole record, so a group with blocks of 93055 bytes is turned down and one
  // with 93056 is accepted.
  if (!group || group->blockSize < GAMESAVESLOT_SIZE || group->count <= 0 || !group->owners) {
    m_nBufferState = LOADSAVEBUFFER_UNAVAILABLE;
    return;
  }
  // With owners {A, null} the second block is free and no package is touched; with {A, B} package
  // A has to give way.
  bool free = false;
  for (int i = 0; i < group->count && !free; ++i) free = group->owners[i] == nullptr;
  m_pxBorrowedPackage = nullptr;
  m_pxBorrower = borrower;
  if (!free)
    m_pxBorrowedPackage = fePackageHandler->SetPackagePriority(group->owners[0], FPACKAGEPRIORITY_NONE, borrower, 1);
  m_nBufferState = LOADSAVEBUFFER_REQUESTED;
}

// Null in any other buffer state, so a caller cannot reach the block before it is lent or after it
// went back.
CGameSaveSlot* CLoadSaveManager::Slot() const {
  return m_nBufferState == LOADSAVEBUFFER_HELD ? static_cast<CGameSaveSlot*>(m_pBuffer) : nullptr;
}

void CLoadSaveManager::takeBuffer() {
  // Lowering the priority does not empty the block at once; until the package reports unloaded,
  // the state stays requested and each update asks again.
  if (m_pxBorrowedPackage && m_pxBorrowedPackage->state != FPACKAGESTATE_UNLOADED) return;
  CFReservedBlocks* group = transWorldGroup();
  // The manager is the block's user until it gives it back: no package load may take it meanwhile.
  const int block = group ? group->fLend() : -1;
  if (block < 0) {
    if (!group) m_nBufferState = LOADSAVEBUFFER_UNAVAILABLE;
    return;  // a block not yet free (the package still leaving its block): the next update looks again
  }
  m_nBlock = block;
  m_pBuffer = group->blocks[block];
  m_nBufferState = LOADSAVEBUFFER_HELD;
}

// Only the block goes back here; unlike giveBack, the package's priority is left alone.
CLoadSaveManager::~CLoadSaveManager() {
  if (CFReservedBlocks* group = transWorldGroup(); group && m_nBlock >= 0) group->fGiveBack(m_nBlock);
}

// The block is returned before the package is wanted again, so that the package has a block to
// load into. The index is reset to -1, which keeps the destructor from giving the same block back
// twice.
void CLoadSaveManager::giveBack() {
  if (CFReservedBlocks* group = transWorldGroup(); group && m_nBlock >= 0) group->fGiveBack(m_nBlock);
  m_nBlock = -1;
  m_pBuffer = nullptr;
  if (m_pxBorrowedPackage)
    fePackageHandler->SetPackagePriority(m_pxBorrowedPackage, kReloadPriority, m_pxBorrower, 0);
  m_nBufferState = LOADSAVEBUFFER_RETURNING;
}

// The buffer is moved on before the flow, so a block obtained or a package back in this update is
// seen by the flow in the same call.
void CLoadSaveManager::Update() {
  if (m_nBufferState == LOADSAVEBUFFER_REQUESTED) {
    takeBuffer();
  } else if (m_nBufferState == LOADSAVEBUFFER_RETURNING) {
    // When a free block was used there is no package to wait for, and the return is over at the
    // first update after giveBack.
    if (!m_pxBorrowedPackage || m_pxBorrowedPackage->state == FPACKAGESTATE_LOADED) {
      m_nBufferState = LOADSAVEBUFFER_NONE;
      m_pxBorrowedPackage = nullptr;
      m_pxBorrower = nullptr;
    }
  }
  UpdateLoadSaveMode();
}

// While this is false the starting states stay as they are and are tried again each update.
bool CLoadSaveManager::ready() const {
  return m_nBufferState == LOADSAVEBUFFER_HELD && menu() && g_pauseMenuHooks.worldRunning &&
         g_pauseMenuHooks.worldRunning(menu());
}

void CLoadSaveManager::openPage(int page, TPauseReport callback, bool alsoNext, const char* text) {
  CFMode* m = menu();
  if (!m) return;
  m_boPageUnbuilt = 0;  // the mark is the page's about to be made
  const bool opened = g_pauseMenuHooks.openWithCallback && g_pauseMenuHooks.openWithCallback(m, page, callback, this);
  // Refused (the menu open already): the menu opens the page itself at its next update. An opened page is not
  // asked for again, which would build it anew and lose its text.
  if (alsoNext && !opened && g_pauseMenuHooks.requestNextPage)
    g_pauseMenuHooks.requestNextPage(m, page, callback, this);
  if (opened && text && g_pauseMenuHooks.setScreenText) g_pauseMenuHooks.setScreenText(m, text);
}

void CLoadSaveManager::restoreFade() const {
  CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  if (!fade) return;
  // A recorded fade to black is started to black again, while none and from black both get a
  // from-black fade. Any other recorded type starts nothing.
  if (m_nFadeStateAtStart == FADETYPE_TOBLACK) fade->StartFade(FADETYPE_TOBLACK, 0.0f, nullptr, nullptr);
  else if (m_nFadeStateAtStart == FADETYPE_NONE || m_nFadeStateAtStart == FADETYPE_FROMBLACK)
    fade->StartFade(FADETYPE_FROMBLACK, 0.0f, nullptr, nullptr);
}

// Only marks the end. The block is still held on return, and UpdateLoadSaveMode gives it back when
// it sees the new state.
void CLoadSaveManager::finish() {
  m_nState = LOADSAVE_FINISHING;
  m_nRequestKind = LOADSAVEREQUEST_NONE;
  restoreFade();
}

// Reads the mode, so it has to run before the mode is set to idle. Modes not listed, such as the
// save point's, have nothing to follow.
void CLoadSaveManager::followUp() {
  CGlobalData& g = g_globalData;
  switch (m_eLoadSaveMode) {
    case LOADSAVEMODE_STORYLEVELEND:
    case LOADSAVEMODE_LEAVINGLEVEL:
    case LOADSAVEMODE_FREELEVELEND:
    case LOADSAVEMODE_FREELEAVINGLEVEL:
      // Only the transition world that offered the save goes on; a quit's save is followed by the quit itself.
      if (CGameMode_TransitionWorld* t = g.m_pxTransitionWorld; t && (t->m_unTransitionFlags & TRANSITION_SAVEPENDING))
        t->SaveFlowEnded();
      break;
    case LOADSAVEMODE_STORYCREDITS:
    case LOADSAVEMODE_FREECREDITS:
      // The save before the credits: the level goes, and the resident mode pushes the credits once loading is idle.
      g.CloseCurrentWorld();
      if (g.m_pxBandMode && feModeStack) feModeStack->ExtractMode(g.m_pxBandMode, nullptr);
      g.m_unGameFlags |= GAMEFLAG_PUSHCREDITS;
      break;
    case LOADSAVEMODE_FREEFRONTEND:
      g.ReturnToFrontEnd();
      break;
    case LOADSAVEMODE_FRONTENDLOAD:
      if (auto* frontEnd = static_cast<CGameMode_FullFrontEnd*>(g.m_pxFullFrontEnd)) frontEnd->AfterLoad();
      break;
    default:
      break;
  }
}

// Works in two passes. The first switch runs every update and holds the states that wait for
// something; the second runs only when the state differs from the previous one, as a step on
// entry. For example, a yes to the load question turns 13 into 5; the next update sees 5 against
// 13, opens the load page and records 9, so the page is opened once.
void CLoadSaveManager::UpdateLoadSaveMode() {
  // Without a buffer to be had nothing can be read or written: the flow ends at once, as if declined.
  if (m_nBufferState == LOADSAVEBUFFER_UNAVAILABLE && m_nState != LOADSAVE_IDLE) {
    bkPrintf("CLoadSaveManager: ERROR - no \"TransWorld\" block of %d bytes to borrow: the %s is not made\n",
             GAMESAVESLOT_SIZE, m_nState == LOADSAVE_SAVE ? "save" : m_nState == LOADSAVE_DETECT ? "detect" : "load");
    // The same reset as when the detect page answers that there is nothing to load.
    if (m_nState == LOADSAVE_DETECT) ResetUnlockFlags();
    m_nBufferState = LOADSAVEBUFFER_NONE;
    // Setting both states skips the entry step below, as there is no block to give back. With the
    // buffer state none, the switch that follows completes the flow in this same call.
    m_nState = m_nPreviousState = LOADSAVE_FINISHING;
  }
  switch (m_nState) {
    case LOADSAVE_SAVE:
      if (!ready()) break;
      openPage(PAUSEPAGE_QUESTION, SaveConfirmCallback, true, "MENU_SAVE_QUESTION");
      m_nState = LOADSAVE_SAVEQUESTION;
      break;
    case LOADSAVE_DETECT:
      if (!ready()) break;
      openPage(PAUSEPAGE_DETECTSAVE, DetectingCallback, false);
      m_nState = LOADSAVE_DETECTING;
      break;
    case LOADSAVE_LOAD:
      if (!ready()) break;
      openPage(PAUSEPAGE_QUESTION, LoadConfirmCallback, true, "MENU_LOAD_QUESTION");
      m_nState = LOADSAVE_LOADQUESTION;
      break;
    case LOADSAVE_FINISHING:
      // Repeated each update for as long as the flow waits here for the block's return.
      if (m_eLoadSaveMode == LOADSAVEMODE_LEAVINGLEVEL && menu() && g_pauseMenuHooks.pauseAudio)
        g_pauseMenuHooks.pauseAudio(menu(), 1, 0);
      // What follows may need the transition world, so its package must be back before followUp
      // runs.
      if (m_nBufferState != LOADSAVEBUFFER_NONE) break;
      followUp();
      if (menu() && g_pauseMenuHooks.showHeldBack) g_pauseMenuHooks.showHeldBack(menu());
      m_nState = LOADSAVE_IDLE;
      m_eLoadSaveMode = LOADSAVEMODE_IDLE;
      break;
    default:
      break;
  }
  if (m_nState != m_nPreviousState) {
    switch (m_nState) {
      case LOADSAVE_LOADPAGE_ALT:
      case LOADSAVE_LOADPAGE:
        openPage(PAUSEPAGE_LOADGAME, LoadingCallback, false);
        // Moving on at once lets a later failure or retry show up as a change of state again.
        m_nState = LOADSAVE_LOADING;
        break;
      case LOADSAVE_SAVEPAGE:
        // The question is still on screen, since the callbacks that lead here leave it open, and
        // an open menu would refuse the save page.
        closeScreen();
        openPage(PAUSEPAGE_SAVEGAME, SaveCallback, true);
        m_nState = LOADSAVE_SAVING;
        break;
      case LOADSAVE_LOADRETRY:
        bkPrintf("CLoadSaveManager: the load failed: \"MENU_LOAD_RETRY\" asked\n");
        openPage(PAUSEPAGE_QUESTION, LoadingRetryCallback, true, "MENU_LOAD_RETRY");
        if (menu() && g_pauseMenuHooks.startOnItem) g_pauseMenuHooks.startOnItem(menu(), 0);
        // The state stays at the retry; recording it below is what keeps the question from being
        // asked every update.
        break;
      case LOADSAVE_INVALID:
        openPage(PAUSEPAGE_MESSAGE, SaveInvalidCallback, true, "MENU_SAVE_INVALID");
        m_nState = LOADSAVE_INVALIDSHOWN;
        break;
      case LOADSAVE_SAVERETRY:
        bkPrintf("CLoadSaveManager: the save failed: \"MENU_SAVE_RETRY\" asked\n");
        openPage(PAUSEPAGE_QUESTION, SaveRetryCallback, true, "MENU_SAVE_RETRY");
        break;
      case LOADSAVE_FINISHING:
        g_globalData.m_unGameFlags |= LOADSAVE_FLOWENDFLAG;
        // Runs once per ending, as the entry step is not repeated while the state remains
        // finishing.
        if (m_nBufferState == LOADSAVEBUFFER_HELD) giveBack();
        break;
      default:
        break;
    }
    // Recorded after the switch, so that it holds the state a case moved on to and not the one it
    // was entered with.
    m_nPreviousState = m_nState;
  }
}

void CLoadSaveManager::ResetUnlockFlags() {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress) return;
  FP_CBitBlock& bits = progress->m_xBonusBits;
  for (unsigned int bit : kUnlockBitsCleared) bits.Clear(bit);
  bits.Set(kUnlockBitSet);
}

void CLoadSaveManager::FillEmptyRecord(CGameSaveSlot* slot) {
  if (!slot) return;
  // Zeroed first, then the few fields that differ are written over it.
  std::memset(slot->bytes, 0, sizeof slot->bytes);
  _TBClock clock{};
  bkReadClock(&clock);
  std::memcpy(slot->bytes + slot_layout::kClock, &clock, sizeof clock);
  // Numbers are stored big-endian whatever the machine's own order, matching beGet32 on reading;
  // the clock above is copied as raw bytes.
  bePut32(slot->bytes + slot_layout::kFormat, slot_layout::kFormatNumber);
  bePut32(slot->bytes + slot_layout::kSavedKind, LOADSAVEMODE_SAVEPOINT);
  const TGameOptions& o = g_defaultGameOptions;
  const int32_t values[6] = {o.m_nMusicVolume,   o.m_nEffectsVolume, o.m_nSpeechVolume,
                             o.m_nScreenOffsetX, o.m_nScreenOffsetY, static_cast<int32_t>(o.m_unFlags)};
  // Six words in a row: the music volume at offset 0, the flags at offset 20. The order of the
  // array is the record's layout and must not change.
  for (int i = 0; i < 6; ++i) bePut32(slot->bytes + slot_layout::kOptions + 4 * i, static_cast<uint32_t>(values[i]));
}

// Answer 2 goes on to the load page and 3 ends the flow; any other leaves it detecting. The end is
// set directly, without finish(), so no fade is started.
void CLoadSaveManager::DetectingCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 2) {
    m->m_nState = LOADSAVE_LOADPAGE;
  } else if (answer(data) == 3) {
    ResetUnlockFlags();
    m->m_nState = LOADSAVE_FINISHING;
  }
}

// Reading clears the mark, so one failed page accounts for one answer only.
bool CLoadSaveManager::takePageUnbuilt() {
  const bool unbuilt = m_boPageUnbuilt != 0;
  m_boPageUnbuilt = 0;
  return unbuilt;
}

// The record is filled while the block is still held; the return comes with a later update.
void CLoadSaveManager::declineLoad() {
  FillEmptyRecord(Slot());
  ResetUnlockFlags();
  clearNextPage();
  closeScreen();
  finish();
}

// Answer 0 means the record is in the buffer, 1 that loading failed; others are ignored.
void CLoadSaveManager::LoadingCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 1) {
    // A page that cannot be made fails again however often it is retried: the load counts as declined.
    if (m->takePageUnbuilt()) {
      bkPrintf("CLoadSaveManager: ERROR - the load page cannot be made: the load is given up\n");
      m->declineLoad();
      return;
    }
    m->m_nState = LOADSAVE_LOADRETRY;
    return;
  }
  if (answer(data) != 0) return;
  CGameSaveSlot* slot = m->Slot();
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  // The record is checked whole before anything is applied; a refusal leaves the game as it was.
  // A level the disc does not hold could not be entered from the save: it is refused as a damaged record is.
  if (!slot || !progress || !CGameProgress::SlotWorldsOnDisc(slot) || !progress->ReadDataFromSave(slot)) {
    bkPrintf("CLoadSaveManager: the loaded save is not valid: not applied\n");
    // Nothing is left to continue from: the front end's continue stays locked.
    if (progress) progress->m_szWorldName[0] = 0;
    m->m_nState = LOADSAVE_INVALID;
    return;
  }
  // Only bit 0 counts: a word of 1 or 3 turns saving on, 0 or 2 turns it off.
  const uint32_t valid = beGet32(slot->bytes + slot_layout::kValid);
  if (valid & 1) g_globalData.m_unGameFlags |= GAMEFLAG_SAVESLOTINUSE;
  else g_globalData.m_unGameFlags &= ~GAMEFLAG_SAVESLOTINUSE;
  bkPrintf("CLoadSaveManager: the save of \"%.63s\" is loaded, saving %s\n", progress->m_szWorldName,
           (valid & 1) ? "on" : "off");
  // The Zs of a level in play count from its start or checkpoint again; the total is the record's.
  progress->ResetLevelZCountToZero();
  // Done after the record is applied, so these bits end up the same whatever the save held.
  ResetUnlockFlags();
  clearNextPage();
  m->finish();
}

void CLoadSaveManager::LoadingRetryCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 1) {
    m->m_nState = LOADSAVE_LOADPAGE;
    clearNextPage();
    // The question is closed here because the load page's entry step, unlike the save page's, does
    // not close the screen.
    closeScreen();
  } else if (answer(data) == 2) {
    m->declineLoad();
  }
}

void CLoadSaveManager::LoadConfirmCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 1) {
    closeScreen();
    m->m_nState = LOADSAVE_LOADPAGE;
  } else if (answer(data) == 2) {
    clearNextPage();
    closeScreen();
    m->finish();
  }
}

// A yes leaves the question open for the save page's entry step to close. A no ends the flow
// without resetting the unlock flags.
void CLoadSaveManager::SaveConfirmCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 1) {
    m->m_nState = LOADSAVE_SAVEPAGE;
  } else if (answer(data) == 2) {
    clearNextPage();
    closeScreen();
    m->finish();
  }
}

void CLoadSaveManager::SaveCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 1) {
    // As for the load page: no retry of a page that cannot be made; the save fails, nothing written.
    if (m->takePageUnbuilt()) {
      bkPrintf("CLoadSaveManager: ERROR - the save page cannot be made: the save is given up\n");
      ResetUnlockFlags();
      closeScreen();
      m->finish();
      clearNextPage();
      return;
    }
    m->m_nState = LOADSAVE_SAVERETRY;
    return;
  }
  // Any answer but 1 counts as saved and marks the slot as in use.
  g_globalData.m_unGameFlags |= GAMEFLAG_SAVESLOTINUSE;
  m->finish();
  clearNextPage();
}

void CLoadSaveManager::SaveRetryCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m) return;
  if (answer(data) == 1) {
    // The previous state is the retry by now, so the change is noticed and the save page opens
    // anew.
    m->m_nState = LOADSAVE_SAVEPAGE;
  } else if (answer(data) == 2) {
    ResetUnlockFlags();
    closeScreen();
    m->finish();
    clearNextPage();
  }
}

// Once the message is acknowledged the flow returns to the load page instead of ending.
void CLoadSaveManager::SaveInvalidCallback(const char*, int32_t* data, void* user) {
  CLoadSaveManager* m = self(user);
  if (!m || answer(data) != 1) return;
  m->m_nState = LOADSAVE_LOADPAGE;
  clearNextPage();
}
