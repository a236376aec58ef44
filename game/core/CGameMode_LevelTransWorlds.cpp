/*
 * Runs a story transition as a chain of gates that Update passes in order, one early return for
 * each condition still unmet. PostLoadFixup first asks the derived class, through FixupDisplay,
 * for the spoken line, the character and prompt nodes and its own display nodes; SetupTransition
 * then resets the state of the run. Once the line is prepared, Update starts the fade-in, the held
 * line and the display in the same frame, and from then on tracks when the line is over. Input
 * turns that state into m_boContinue, which TransitionFinished reads together with the next
 * level's ready flag. The derived classes differ mainly in what they collect in FixupDisplay and
 * animate in UpdateDisplay.
 */
#include "game/core/CGameMode_LevelTransWorlds.h"

#include <cfloat>
#include <cmath>

#include "framework/CFCamera.h"
#include "framework/CFCameraContext.h"
#include "framework/CFController.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/HudHooks.h"
#include "game/core/SpecialWorldSettings.h"
#include "input/channelMap.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kInputKind = 0x80000000u;
constexpr uint32_t kRenderKind = 0x10000000u;
constexpr float kFadeSeconds = 0.15f;
constexpr float kIconFadeSeconds = 0.5f;
constexpr int32_t kParsedStep = 6;  // the framework's parse stage once the script is parsed
constexpr int kAlphaGreaterOrEqual = 4;
constexpr float kPopInSeconds = 0.6f;
constexpr float kRevealSeconds = 0.4f;
// Both bits have to be present for a retry, so the test compares the masked flags with this whole
// value rather than with zero.
constexpr uint32_t kStoppedUnplayed = SPEECHLINE_STOPPED | SPEECHLINE_ENDED;

// The type is checked before the cast, so a node of another type comes back as null and callers
// need just one null test.
CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}
CFWorldNodeTextureOverlay* asTextureOverlay(CFWorldNode* node) {
  // Subtype 1 is the texture overlay and the classes built on it.
  return asOverlay(node) && node->subType == 1 ? static_cast<CFWorldNodeTextureOverlay*>(node) : nullptr;
}
// Reads through the node without a null test; the caller checks the pointer first.
bool hidden(const CFWorldNode* node) { return !(node->nodeFlags & FNODE_SHOWN); }

CSpeechManager* speechManager() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxSpeechManager : nullptr;
}
CConversationManager* conversationManager() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxConversationManager : nullptr;
}
// The flag on the handler and the state of the stream group change together. Without a stream
// handler the flag is still set, but no stream is touched.
void holdMusic(int hold) {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (!music) return;
  music->m_boPaused = hold;
  if (!feStreamHandler) return;
  if (hold)
    feStreamHandler->PauseStreamGroup("music");
  else
    feStreamHandler->UnpauseStreamGroup("music");
}
void waitingForLevel() {
  if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade) fade->m_boWaitingForLevel = 1;
}
}  // namespace

// The shared sequence.

const TECTransitionSectorParameters* CGameMode_StoryTransWorld::Shared() const {
  return fTransitionSectorSettings(m_pxSectorClass);
}

// Null when the character node is absent or is not a controller node, so both users test the
// result before reading a channel or debouncing.
CFController* CGameMode_StoryTransWorld::CharacterController() const {
  CFWorldNode* node = m_pxCharacterNode;
  return node && node->type == FNODETYPE_CONTROLLER ? static_cast<CFWorldNodeController*>(node)->controller : nullptr;
}

void CGameMode_StoryTransWorld::InitBeforeTransition() {
  m_unTransitionFlags |= TRANSITION_FADEDIN | TRANSITION_HOLDFADEIN;
}

// Continue alone is not enough: the next level's ready flag is tested again here, at the moment of
// leaving.
int CGameMode_StoryTransWorld::TransitionFinished() {
  return (m_unTransitionFlags & TRANSITION_NEXTREADY) && m_boContinue ? 1 : 0;
}

// The base set-up runs first, then everything that tracks the line goes back to its start.
// Clearing the stop count and the wait gives this run its full number of tries and its full
// waiting time.
void CGameMode_StoryTransWorld::SetupTransition() {
  CGameMode_TransitionWorld::SetupTransition();
  holdMusic(1);
  m_unConversation = 0;
  m_boStarted = 0;
  m_boSpeechLoaded = 0;
  m_fDelay = kDelaySeconds;
  m_nLineStops = 0;
  m_fLineWait = 0.0f;
}

void CGameMode_StoryTransWorld::DeactivateAndRunNextWorld() {
  holdMusic(0);
  CGameMode_TransitionWorld::DeactivateAndRunNextWorld();
}

void CGameMode_StoryTransWorld::GainedVisibility(TFModeStackFocusFlags flags) {
  CGameMode_TransitionWorld::GainedVisibility(flags);
  // Goes on only for the render kind and only while input is not yet polled, so a repeated gain of
  // visibility does not debounce the controller again.
  if (!(flags & kRenderKind) || (pollFlags & kInputKind)) return;
  // A press held from the level does not count here.
  if (CFController* controller = CharacterController()) controller->ForceDebounce();
  // Input polling begins only after the debounce above; the other way round, a button still held
  // from play could be read as the press that continues.
  SetPollFlags(kInputKind, kInputKind);
}

void CGameMode_StoryTransWorld::PostLoadFixup(int pass, int sector) {
  CGameMode_TransitionWorld::PostLoadFixup(pass, sector);
  // The nodes are collected in a single pass, for sector 0, so the hiding and zero scaling done by
  // FixupDisplay are not repeated by later passes or sectors.
  if (pass != fFirstFixupPassNumber || sector != 0) return;
  m_pxSectorClass = SectorClass();
  uint32_t line = 0;
  CFWorldNode* character = nullptr;
  CFWorldNode* prompt = nullptr;
  // The locals start at zero and null, and the derived versions return before writing them when
  // the class does not match. The members below are then cleared, and with no character or prompt
  // node Input falls back to AutomaticContinue.
  if (!FixupDisplay(&line, &character, &prompt)) {
    bkPrintf("%s: ERROR - the global sector has no class of this transition: no line, no display\n", ClassName());
    m_pxSectorClass = nullptr;
  }
  m_unLine = line;
  m_pxCharacterNode = character;
  m_pxPromptNode = prompt;
  if (m_pxPromptNode) m_pxPromptNode->ShowNode(0);
  m_pxLoadingIcon = globalSector ? asOverlay(globalSector->FindNodeByCrc(bkStringCRC("loading icon", 0))) : nullptr;
  m_boIconActive = 1;
}

// Leaves the state as if the line had started and already ended, so the next Update still does the
// fade-in and starts the display instead of staying black.
void CGameMode_StoryTransWorld::giveUpLine() {
  bkPrintf("%s: ERROR - line 0x%08X did not play (%d stops, %.1f s): going on without it\n", ClassName(), m_unLine,
           m_nLineStops, double(m_fLineWait));
  if (m_unConversation)
    if (CConversationManager* conversations = conversationManager()) conversations->EndConversation(0);
  CSpeechManager* speech = speechManager();
  // Stops the speech only if the current line is this transition's own; another line that has
  // taken its place is left alone.
  if (speech && m_unLine && speech->m_unCurrentLine == m_unLine) speech->StopCurrentLine();
  // With the handle at 0, Update takes its branch without a conversation and keeps m_boFinished at
  // 1.
  m_unConversation = 0;
  m_boStarted = 1;
  m_boFadeInOnStart = 1;
  m_boFinished = 1;
}

// Moves the line one step further per frame: start the conversation, wait until the speech manager
// has this line as current, then wait for it to be prepared. Update learns of success from
// m_boStarted.
bool CGameMode_StoryTransWorld::lineReady() {
  const TECTransitionSectorParameters* shared = Shared();
  if (!m_unConversation) {
    CConversationManager* conversations = conversationManager();
    if (conversations && shared)
      m_unConversation =
          conversations->StartSimpleConversation(m_unLine, nullptr, 100, 0, nullptr, 0, shared->speechGroup, 1, 0);
    // No handle means the start was refused or could not be tried; the next frame tries again, and
    // Update's waiting time limits how long this goes on.
    if (!m_unConversation) return false;
  }
  CSpeechManager* speech = speechManager();
  if (!speech || !shared || speech->m_unCurrentLine != m_unLine) return false;
  const uint32_t flags = speech->m_unLineFlags;
  if ((flags & SPEECHLINE_PREPARED) && !(flags & SPEECHLINE_STOPPED)) {
    m_boFadeInOnStart = 1;
    m_boStarted = 1;
    return false;  // the start runs next frame
  }
  // Stopped and ended without having been started here: the conversation is closed and the handle
  // dropped, so the next call begins a new one. The counter lets Update give up after the third
  // such stop.
  if ((flags & kStoppedUnplayed) == kStoppedUnplayed) {
    if (CConversationManager* conversations = conversationManager()) conversations->EndConversation(0);
    speech->StopCurrentLine();
    m_unConversation = 0;
    ++m_nLineStops;
  }
  return false;
}

void CGameMode_StoryTransWorld::Update() {
  CGameMode_TransitionWorld::Update();
  // A reference, so the bits set and cleared below change the member itself.
  uint32_t& flags = m_unTransitionFlags;
  if (!(flags & TRANSITION_SETUP)) return;
  // Black, with the loading text, until the next level's script is parsed. Without a next level there is
  // nothing to wait for.
  const bool parsing = (flags & TRANSITION_LOADPENDING) || (m_pxNextWorld && m_pxNextWorld->loadingSubState < kParsedStep);
  if (parsing) {
    waitingForLevel();
    return;
  }
  // The frame that uses up the delay goes straight on to the speech step. With 0.01 s left and a
  // frame of 0.016 s, the value turns negative, is set to 0 and this block is skipped from then
  // on.
  if (m_fDelay > 0.0f) {
    m_fDelay -= CFSystem::deltaTSeconds;
    if (m_fDelay > 0.0f) {
      waitingForLevel();
      return;
    }
    m_fDelay = 0.0f;
  }
  const TECTransitionSectorParameters* shared = Shared();
  if (!m_boSpeechLoaded) {
    // The speech group is not requested until the old modes are gone; until then Update comes back
    // here each frame.
    if (!(flags & TRANSITION_OLDMODESGONE)) return;
    CSpeechManager* speech = speechManager();
    if (globalSector && speech && shared && shared->loadSpeechGroup) {
      flags |= TRANSITION_SPEECHLOADED;
      CFResourceClient* table = shared->speechStringTable.client;
      speech->LoadGroup(shared->speechGroup,
                        table && table->type == FRESCLIENT_STRINGTABLE ? static_cast<CFStringTableResource*>(table)
                                                                       : nullptr,
                        1);
    }
    // Marks the step as done, not a group as loaded: it is also set when the class asks for no
    // loading or there is no speech manager, and the sequence moves on.
    m_boSpeechLoaded = 1;
  }
  if (!m_boStarted) {
    lineReady();
    if (!m_boStarted) {
      // The line may never come (refused, or stopping each time): the screen is not held black for ever.
      m_fLineWait += CFSystem::deltaTSeconds;
      // The waiting time adds up over all tries. Two stops followed by a line that stays
      // unprepared still end at 10 s in total, not 10 s for each try.
      if (m_nLineStops >= kLineTries || m_fLineWait >= kLineWaitSeconds) giveUpLine();
    }
    return;
  }
  CSpeechManager* speech = speechManager();
  // Recomputed each frame. The line counts as over when it has both played and ended, but also
  // when there is no speech manager, no line, or another line has become current, so a lost line
  // cannot hold up the continue.
  if (m_unConversation) {
    const uint32_t lineFlags = speech ? speech->m_unLineFlags : 0;
    m_boFinished = !speech || m_unLine == 0 || speech->m_unCurrentLine != m_unLine ||
                           (lineFlags & (SPEECHLINE_PLAYING | SPEECHLINE_ENDED)) ==
                               (SPEECHLINE_PLAYING | SPEECHLINE_ENDED)
                       ? 1
                       : 0;
  } else {
    m_boFinished = 1;
  }
  // Both flags must be set, and both are cleared inside, which makes this a single start. If the
  // transition's fade-in is not pending yet, the request stays and is tested again next frame.
  if (m_boFadeInOnStart && (flags & TRANSITION_FADEINPENDING)) {
    if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade)
      fade->StartFade(FADETYPE_FROMBLACK, kFadeSeconds, nullptr, nullptr, 0, 0);
    flags &= ~TRANSITION_FADEINPENDING;
    // After a line has been given up there may be nothing to start, so the held line is released
    // only if it is still the current one.
    if (speech && m_unLine && speech->m_unCurrentLine == m_unLine) {
      speech->StartHeldLine();
      if (feStreamHandler) feStreamHandler->UnpauseStreamGroup(CSpeechManager::kStreamGroup);
    }
    m_boFadeInOnStart = 0;
    StartDisplay();
  }
  // Comes after the start block, so a display begun in this frame also gets its first step in it.
  if (m_boDisplayActive) UpdateDisplay();
  // From here on, the prompt and the icon wait for the same two things: the line over and the next
  // level ready.
  const bool over = m_boFinished && (flags & TRANSITION_NEXTREADY);
  if ((!m_boDisplayActive || !PromptAfterDisplay()) && m_pxPromptNode && over && hidden(m_pxPromptNode))
    m_pxPromptNode->ShowNode(1);
  // m_boIconActive is cleared even without an icon node, so the fade is requested once and not
  // restarted every frame.
  if (m_boIconActive && over) {
    if (m_pxLoadingIcon) m_pxLoadingIcon->AlterToAlpha(0, kIconFadeSeconds, 0);
    m_boIconActive = 0;
  }
}

int CGameMode_StoryTransWorld::AutomaticContinue() {
  return m_boFinished && (m_unTransitionFlags & TRANSITION_NEXTREADY) ? 1 : 0;
}

void CGameMode_StoryTransWorld::Input(int input) {
  CFMode::Input(input);
  // Cleared first, so a press counts only for the frame in which it is read and is not remembered
  // from before the level was ready.
  m_boContinue = 0;
  if (m_pxCharacterNode && m_pxPromptNode) {
    const CFController* controller = CharacterController();
    const _TBIInputChannel* press = controller ? controller->Channel(0) : nullptr;
    // A press is its first frame: a button held through the debounce never gives one.
    m_boContinue = m_boFinished && (m_unTransitionFlags & TRANSITION_NEXTREADY) && press && press->edge != 0;
  } else {
    m_boContinue = AutomaticContinue();
  }
}

// L3: the counters.

const TECTransitionSectorParameters* CGameMode_L3TransWorld::FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                                        CFWorldNode** prompt) {
  const TECL3TransitionSectorParameters* p = fL3TransitionSettings(m_pxSectorClass);
  if (!p) return nullptr;
  *line = p->conversationLine;
  *character = p->controllerNode.node;
  *prompt = p->continueNode.node;
  CFWorldNode* const named[2] = {p->counter1Node.node, p->counter2Node.node};
  const uint8_t starts[2] = {p->counter1Start, p->counter2Start};
  for (int i = 0; i < 2; ++i) {
    m_aucCounterStart[i] = starts[i];
    // The call both sets the starting threshold and tells whether the node is of the right kind; a
    // node it refuses is stored as null.
    m_apxCounters[i] = gHudSetAlphaThreshold(named[i], kAlphaGreaterOrEqual, starts[i]) ? named[i] : nullptr;
    if (named[i] && !m_apxCounters[i])
      bkPrintf("CGameMode_L3TransWorld: ERROR - counter %d is no alpha-threshold overlay: no countdown\n", i + 1);
  }
  m_fDuration = p->countdownTime;
  m_fCountdown = p->countdownTime;
  return &p->transition;
}

void CGameMode_L3TransWorld::UpdateDisplay() {
  if (!m_apxCounters[0] || !m_apxCounters[1]) return;
  // A duration of 0 (or less) has nothing to count down: the display ends at once.
  if (!(m_fDuration > 0.0f)) {
    // Leaving here also keeps the division by the duration below from dividing by zero.
    m_fCountdown = 0.0f;
    m_boDisplayActive = 0;
    return;
  }
  m_fCountdown -= CFSystem::deltaTSeconds;
  if (m_fCountdown <= 0.0f) {
    m_fCountdown = 0.0f;
    m_boDisplayActive = 0;
  }
  for (int i = 0; i < 2; ++i) {
    // The last value stays at 1 or more.
    const int reference = int(float(m_aucCounterStart[i]) * m_fCountdown / m_fDuration);
    // The threshold follows the remaining share of the time: a start of 200 over 10 s gives 200 *
    // 4 / 10 = 80 with 4 s left. The cast cuts off the fraction, so a result below 1 becomes 0 and
    // is not sent.
    if (reference != 0) gHudSetAlphaThreshold(m_apxCounters[i], -1, reference);
  }
}

// L4: the bar and the pop-ins.

const TECTransitionSectorParameters* CGameMode_L4TransWorld::FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                                        CFWorldNode** prompt) {
  const TECL4TransitionSectorParameters* p = fL4TransitionSettings(m_pxSectorClass);
  if (!p) return nullptr;
  *line = p->conversationLine;
  *character = p->controllerNode.node;
  *prompt = p->continueNode.node;
  for (int i = 0; i < 2; ++i) {
    m_apxPopIns[i] = asOverlay(p->panelNodes[i].node);
    // A slot without an overlay gets 0; UpdateDisplay steps over it by its null pointer and does
    // not compare the value.
    m_afThresholds[i] = m_apxPopIns[i] ? p->panelPercents[i] : 0.0f;
    if (!m_apxPopIns[i]) continue;
    m_apxPopIns[i]->ShowNode(0);
    m_apxPopIns[i]->AlterToScale(0.0f, 0.0f, 0.0f, 0, 0);
  }
  m_pxBar = asTextureOverlay(p->progressBarNode.node);
  if (p->progressBarNode.node && !m_pxBar)
    bkPrintf("CGameMode_L4TransWorld: ERROR - the progress bar is no texture overlay: no bar\n");
  // Zero height and an empty texture range match the bar's state at zero progress, so no full bar
  // appears before the first update.
  if (m_pxBar) {
    m_pxBar->ShowNode(0);
    m_pxBar->AlterToScale(1.0f, 0.0f, 0.0f, 0, 0);
    m_pxBar->SetUVs(0.0f, 0.0f, 1.0f, 0.0f);
  }
  m_boReversed = p->barReversed & 1;
  m_fDuration = p->barTime;
  m_nNextPopIn = 0;
  return &p->transition;
}

void CGameMode_L4TransWorld::StartDisplay() {
  if (m_pxBar) m_pxBar->ShowNode(1);
  m_fProgressTime = 0.0f;
  m_boDisplayActive = 1;
}

void CGameMode_L4TransWorld::UpdateDisplay() {
  m_fProgressTime += CFSystem::deltaTSeconds;
  // The time is held at the duration, which caps f at 1. A duration of 0 ends the display in its
  // first frame with f taken as 1, a full bar, without dividing.
  if (m_fProgressTime >= m_fDuration) {
    m_fProgressTime = m_fDuration;
    m_boDisplayActive = 0;
  }
  const float f = m_fDuration > 0.0f ? m_fProgressTime / m_fDuration : 1.0f;
  if (m_pxBar) {
    m_pxBar->AlterToScale(1.0f, f, 0.0f, 0, 0);
    // Scale and texture range grow by the same f, so the picture is uncovered rather than
    // stretched. At f = 0.25 the reversed bar passes 0.75 to 1.0 and the normal one 0.0 to 0.25.
    if (m_boReversed)
      m_pxBar->SetUVs(0.0f, 1.0f - f, 1.0f, 1.0f);
    else
      m_pxBar->SetUVs(0.0f, 0.0f, 1.0f, f);
  }
  if (m_nNextPopIn >= 2) return;
  // At most one slot is handled per frame, in array order. With a bar of 8 s and a threshold of 50
  // percent, the overlay appears at 4 s; a second one with a lower threshold still waits its turn.
  CFWorldNodeOverlay* popIn = m_apxPopIns[m_nNextPopIn];
  if (!popIn) {
    ++m_nNextPopIn;
  } else if (100.0f * f >= m_afThresholds[m_nNextPopIn]) {
    popIn->ShowNode(1);
    popIn->AlterToScale(1.0f, 1.0f, kPopInSeconds, 0, 0);
    ++m_nNextPopIn;
  }
}

int CGameMode_L4TransWorld::AutomaticContinue() {
  if (!CGameMode_StoryTransWorld::AutomaticContinue()) return 0;
  // Each call takes a frame's time off the delay, so this must be asked once per frame, as Input
  // does; a further call would shorten the wait.
  m_fAutomaticDelay -= CFSystem::deltaTSeconds;
  return m_fAutomaticDelay <= 0.0f ? 1 : 0;
}

// L7: the timed reveals.

const TECTransitionSectorParameters* CGameMode_L7TransWorld::FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                                        CFWorldNode** prompt) {
  const TECL7TransitionSectorParameters* p = fL7TransitionSettings(m_pxSectorClass);
  if (!p) return nullptr;
  *line = p->conversationLine;
  *character = p->controllerNode.node;
  *prompt = p->continueNode.node;
  m_nRevealIndex = 0;
  m_fElapsed = 0.0f;
  for (int i = 0; i < 3; ++i) {
    m_apxReveals[i] = asOverlay(p->panelNodes[i].node);
    m_apxRevealExtras[i] = p->panelExtraNodes[i].node;
    // A missing overlay gets a time that is not reached in practice; UpdateDisplay skips such a
    // slot by its null pointer before looking at the time.
    m_afRevealTimes[i] = m_apxReveals[i] ? p->panelTimes[i] : FLT_MAX;
    if (m_apxReveals[i]) {
      m_apxReveals[i]->ShowNode(0);
      m_apxReveals[i]->AlterToScale(0.0f, 0.0f, 0.0f, 0, 0);
    }
    if (m_apxRevealExtras[i]) m_apxRevealExtras[i]->ShowNode(0);
  }
  return &p->transition;
}

void CGameMode_L7TransWorld::UpdateDisplay() {
  if (m_nRevealIndex >= 3) {
    m_boDisplayActive = 0;
    return;
  }
  // The times count from the start of the display, not from the reveal before. Times of 2 and 5 s
  // put the second reveal 3 s after the first, while 4 and 2 s show the second one frame after the
  // first.
  m_fElapsed += CFSystem::deltaTSeconds;
  const int i = m_nRevealIndex;
  if (!m_apxReveals[i]) {
    ++m_nRevealIndex;
  } else if (m_fElapsed >= m_afRevealTimes[i]) {
    m_apxReveals[i]->ShowNode(1);
    if (m_apxRevealExtras[i]) m_apxRevealExtras[i]->ShowNode(1);
    m_apxReveals[i]->AlterToScale(1.0f, 1.0f, kRevealSeconds, 0, 0);
    ++m_nRevealIndex;
  }
  // Ends the display in the same frame as the last reveal; the scaling requested above is left to
  // run on its own.
  if (m_nRevealIndex >= 3) m_boDisplayActive = 0;
}

// L8: the camera.

const TECTransitionSectorParameters* CGameMode_L8TransWorld::FixupDisplay(uint32_t* line, CFWorldNode** character,
                                                                        CFWorldNode** prompt) {
  const TECL8TransitionSectorParameters* p = fL8TransitionSettings(m_pxSectorClass);
  if (!p) return nullptr;
  *line = p->conversationLine;
  *character = p->controllerNode.node;
  *prompt = p->continueNode.node;
  // Only remembered here; the camera is looked up from the node in SetupTransition.
  m_pxCameraNode = p->transitionCameraNode.node;
  return &p->transition;
}

void CGameMode_L8TransWorld::SetupTransition() {
  CGameMode_StoryTransWorld::SetupTransition();
  CFCamera* camera = m_pxCameraNode ? m_pxCameraNode->ViewportCamera() : nullptr;
  // Without a node, a camera on it or a camera context, the active camera stays as it was and the
  // transition goes on.
  if (camera && cameraContext) cameraContext->SetActiveCamera(camera, FCHANGE_NONE, 1.0f);
}
