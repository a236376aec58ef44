/*
 * Runs a pushing game around a train whose fraction runs from 0, won, to 1, lost. Activate checks
 * the parts, takes over the HUD and the main character and starts each game at the midpoint;
 * Update then steps through countdown, starting and pushing until the fraction reaches an end. The
 * end only marks the result, and Deactivate gives back the HUD, the animations and the character's
 * state. Activate and Deactivate are therefore a pair, tied by m_boHudTaken.
 */
#include "game/minigames/CTrainStopersController.h"

#include "framework/CFAnimationResource.h"
#include "framework/CFBaseAnimActorResource.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "game/minigames/CTrainStopersCharacter.h"
#include "game/minigames/CTrainStopersTrain.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeController.h"

// A copy of the train's fraction, refreshed by Activate and by Update while a game runs.
float CTrainStopersController::ms_fTrainState = 0.0f;
uint32_t CTrainStopersController::ms_un32CountdownCRC = 0;

namespace {
// Null settings, an empty node or a node of another type all end as null, and the helpers below
// pass that on, so callers need a single test.
CPropMainCharacter* pusherOf(const TECTrainStopersMiniGameParameters* s) {
  return s ? dynamic_cast<CPropMainCharacter*>(s->character.node) : nullptr;
}

CFBaseAnimActorResource* actorOf(CPropMainCharacter* c) {
  return c ? dynamic_cast<CFBaseAnimActorResource*>(c->actorResource) : nullptr;
}

CFAnimationResource* pushAnimationsOf(const TECTrainStopersMiniGameParameters* s) {
  return s ? dynamic_cast<CFAnimationResource*>(s->pushAnimations.client) : nullptr;
}

CFController* controllerOf(const TECTrainStopersMiniGameParameters* s) {
  CFWorldNode* n = s ? s->controller.node : nullptr;
  // The type is tested before the static_cast, which checks nothing itself.
  return n && n->type == FNODETYPE_CONTROLLER ? static_cast<CFWorldNodeController*>(n)->controller : nullptr;
}

// Safe to call every frame, since a text already showing is ignored. Zero stands for no text.
void showCountdownText(uint32_t text) {
  if (text == CTrainStopersController::ms_un32CountdownCRC) return;
  CTrainStopersController::ms_un32CountdownCRC = text;
  bkPrintf("TrainStopers: countdown text 0x%08X\n", text);
}
}  // namespace

CTrainStopersController::CTrainStopersController() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

CTrainStopersController::~CTrainStopersController() {
  // If the controller is destroyed while the animations are still lent, the reference taken in
  // lendAnimations is dropped here.
  if (m_pxSavedAnimations) m_pxSavedAnimations->Release();
}

const TECTrainStopersMiniGameParameters* CTrainStopersController::GameSettings() const {
  return fTrainStopersMiniGameSettings(entityClass);
}

void CTrainStopersController::PostLoadFixup(CFMode_World* world, int pass) {
  CMiniGameBase::PostLoadFixup(world, pass);
  // The parts are looked up once, on the first pass, and kept as plain pointers. The train is left
  // inactive until a game starts it.
  if (pass != fFirstFixupPassNumber) return;
  const TECTrainStopersMiniGameParameters* s = GameSettings();
  m_pxTrain = s ? gTrainStopersTrainOf(s->train.node) : nullptr;
  m_apxWatchers[0] = s ? gTrainStopersCharacterOf(s->firstWatcher.node) : nullptr;
  m_apxWatchers[1] = s ? gTrainStopersCharacterOf(s->secondWatcher.node) : nullptr;
  m_pxController = controllerOf(s);
  if (m_pxTrain) m_pxTrain->ActivateTrain(0, 0);
}

// Returns the first missing part, or null when the game can be played. Activate and Update use the
// train, the watchers and the character's states without further tests on the strength of this
// check. The standing point is not listed because Update manages without it.
const char* CTrainStopersController::MissingPart() const {
  const TECTrainStopersMiniGameParameters* s = GameSettings();
  if (!s) return "no train-stoppers class";
  if (!m_pxController) return "no controller node";
  if (!pusherOf(s)) return "no main character";
  if (!m_pxTrain) return "no train";
  if (!m_apxWatchers[0] || !m_apxWatchers[1]) return "no watching characters";
  // The game waits for nothing: animations that have not loaded by the time it is asked for never will.
  const CFAnimationResource* pushing = pushAnimationsOf(s);
  if (!pushing) return "no pushing animations";
  if (!pushing->IsLoaded()) return "pushing animations not loaded";
  return nullptr;
}

void CTrainStopersController::Activate(CMiniGameManager* manager, int difficulty) {
  CMiniGameBase::Activate(manager, difficulty);
  if (const char* missing = MissingPart()) {
    // Logged once a game: the manager ends it at its next update and the level goes on.
    bkPrintf("TrainStopers: ERROR - node 0x%08X: %s: the game is skipped\n", nameCrc, missing);
    // The game counts as finished and lost at once. Update does nothing in this phase, and since
    // m_boHudTaken was not set, Deactivate will not give back things that were never taken.
    m_ePhase = TRAINSTOPERS_OVER;
    m_boFinished = 1;
    m_boWon = 0;
    return;
  }
  const TECTrainStopersMiniGameParameters* s = GameSettings();
  m_nDifficulty = difficulty;
  COverlayManager* hud = g_globalData.m_pxOverlayManager;
  gHudSuspendHud(hud, 0);
  gHudShowOverlayByType(hud, TRAINSTOPERS_HUD_GAUGE);
  gHudShowOverlayByType(hud, TRAINSTOPERS_HUD_COUNTDOWN);
  // Marks that there is something to undo; Deactivate restores the HUD, watchers, animations and
  // character state only when this is set.
  m_boHudTaken = 1;
  CPropMainCharacter* pusher = pusherOf(s);
  pusher->stateSystem.ChangeToState(&pusher->states.MiniGame_TrainStopers);
  lendAnimations();
  for (CTrainStopersCharacter* w : m_apxWatchers) w->InitMiniGame(pusher);
  // Halfway between winning at 0 and losing at 1. The shared copy is set too, so it holds no value
  // from an earlier game.
  m_pxTrain->m_fFraction = 0.5f;
  ms_fTrainState = m_pxTrain->m_fFraction;
  ms_un32CountdownCRC = 0;
  // A negative linger means that no countdown overlay is waiting to be hidden.
  m_fLinger = -1.0f;
  if (m_pxController) m_pxController->ForceDebounce();
  bkPrintf("TrainStopers: the game begins at difficulty %d\n", difficulty);
  if (s->countdown) {
    m_ePhase = TRAINSTOPERS_COUNTDOWN;
    m_fCountdown = TRAINSTOPERS_COUNTDOWN_SECONDS;
    showCountdownText(s->countdownSteps[0].text);
  } else {
    m_ePhase = TRAINSTOPERS_STARTING;
  }
}

void CTrainStopersController::countDown() {
  const TECTrainStopersMiniGameParameters* s = GameSettings();
  m_fCountdown -= CFSystem::deltaTSeconds;
  // The texts at 3, 2, 1 and 0 seconds left.
  const int step = m_fCountdown <= 0.0f ? 3 : m_fCountdown <= 1.0f ? 2 : m_fCountdown <= 2.0f ? 1 : 0;
  showCountdownText(s->countdownSteps[step].text);
  if (step == 3) m_ePhase = TRAINSTOPERS_STARTING;
}

void CTrainStopersController::push() {
  const _TBIInputChannel* confirm = m_pxController ? m_pxController->Channel(TRAINSTOPERS_PUSH_CHANNEL) : nullptr;
  // Only an edge value of 2 pushes the train; without a channel nothing happens.
  if (confirm && confirm->edge == 2) m_pxTrain->Push();
}

void CTrainStopersController::Update() {
  CMiniGameBase::Update();
  const TECTrainStopersMiniGameParameters* s = GameSettings();
  if (m_ePhase == TRAINSTOPERS_IDLE || m_ePhase == TRAINSTOPERS_OVER || !s) return;
  // The character holds its standing point through the game.
  CPropMainCharacter* pusher = pusherOf(s);
  const CFWorldNode* stand = s->standPoint.node;
  // Repeated each frame, countdown included, so other movement cannot carry the character off.
  // Without a standing point it stays where it is.
  if (pusher && stand && stand->currentTransform)
    pusher->TeleportToPoint(stand->currentTransform->position, stand->currentTransform->rotation, nullptr);
  switch (m_ePhase) {
    case TRAINSTOPERS_COUNTDOWN:
      countDown();
      break;
    case TRAINSTOPERS_STARTING:
      m_pxTrain->ActivateTrain(1, m_nDifficulty);
      m_ePhase = TRAINSTOPERS_PUSHING;
      // After a countdown its last text stays for a while over the moving train. Without one the
      // linger is 0, so the block below hides the overlay in this same update once any time has
      // passed.
      m_fLinger = s->countdown ? TRAINSTOPERS_COUNTDOWN_LINGER : 0.0f;
      bkPrintf("TrainStopers: the train starts\n");
      break;
    case TRAINSTOPERS_PUSHING:
      push();
      break;
    default:
      break;
  }
  // Runs out once: the linger goes below zero, the text and overlay are cleared, and this test
  // fails from then on.
  if (m_fLinger >= 0.0f && m_ePhase == TRAINSTOPERS_PUSHING) {
    m_fLinger -= CFSystem::deltaTSeconds;
    if (m_fLinger < 0.0f) {
      showCountdownText(0);
      gHudHideOverlayByType(g_globalData.m_pxOverlayManager, TRAINSTOPERS_HUD_COUNTDOWN, 0);
    }
  }
  ms_fTrainState = m_pxTrain->m_fFraction;
  for (CTrainStopersCharacter* w : m_apxWatchers) w->SetEmotion(ms_fTrainState);
  // The result is judged only while pushing, though the watchers follow the train in the countdown
  // as well.
  if (m_ePhase != TRAINSTOPERS_PUSHING) return;
  if (ms_fTrainState <= 0.0f) end(true);
  else if (ms_fTrainState >= 1.0f) end(false);
}

// Stops the train and records the result, but leaves the HUD and the character as they are:
// Deactivate restores them. Update returns early from here on, so the watchers keep their last
// emotion until then.
void CTrainStopersController::end(bool won) {
  m_ePhase = TRAINSTOPERS_OVER;
  m_pxTrain->ActivateTrain(0, m_nDifficulty);
  m_boWon = won ? 1 : 0;
  m_boFinished = 1;
  bkPrintf("TrainStopers: the game is %s after %d pushes\n", won ? "won" : "lost", m_pxTrain->m_nPushes);
}

// Swaps the character's animation set for the pushing one and remembers its own. If no swap is
// possible, nothing is changed and m_boAnimationsLent stays 0.
void CTrainStopersController::lendAnimations() {
  CFBaseAnimActorResource* actor = actorOf(pusherOf(GameSettings()));
  CFAnimationResource* pushing = pushAnimationsOf(GameSettings());
  auto* own = actor ? dynamic_cast<CFAnimationResource*>(actor->animationResource) : nullptr;
  // Only an animation resource can be put back: an actor whose clips come from elsewhere keeps its own.
  if (!actor || !pushing || (actor->animationResource && !own)) return;
  // The link holds the pushing set; the own set is held here while it is unlinked.
  if (own) own->AddRef();
  m_pxSavedAnimations = own;
  actor->SetAnimationResource(pushing);
  // A separate flag is needed because the saved pointer can rightly be null, when the actor had no
  // animations of its own.
  m_boAnimationsLent = 1;
  bkPrintf("TrainStopers: the character pushes with animations 0x%08X\n", pushing->nameCRC);
}

void CTrainStopersController::returnAnimations() {
  if (!m_boAnimationsLent) return;
  // The actor gets its own set back before the saved reference is released, so the set stays alive
  // across the change. If the actor can no longer be found, the reference is still released.
  if (CFBaseAnimActorResource* actor = actorOf(pusherOf(GameSettings())))
    actor->SetAnimationResource(m_pxSavedAnimations);
  if (m_pxSavedAnimations) m_pxSavedAnimations->Release();
  m_pxSavedAnimations = nullptr;
  m_boAnimationsLent = 0;
}

// Undoes a successful Activate. Clearing m_boHudTaken makes a second call skip the restoring, and
// the flag also vouches for the watchers, which MissingPart checked before it was set.
void CTrainStopersController::Deactivate() {
  const TECTrainStopersMiniGameParameters* s = GameSettings();
  if (m_boHudTaken) {
    COverlayManager* hud = g_globalData.m_pxOverlayManager;
    gHudHideOverlayByType(hud, TRAINSTOPERS_HUD_GAUGE, 0);
    gHudHideOverlayByType(hud, TRAINSTOPERS_HUD_COUNTDOWN, 0);
    gHudRestoreHud(hud, 0);
    m_boHudTaken = 0;
    for (CTrainStopersCharacter* w : m_apxWatchers) w->ShutdownMiniGame();
    // The character has its own animations again before it enters the Move state.
    returnAnimations();
    if (CPropMainCharacter* pusher = pusherOf(s)) pusher->stateSystem.ChangeToState(&pusher->states.Move);
  }
  ms_un32CountdownCRC = 0;
  m_ePhase = TRAINSTOPERS_IDLE;
  CMiniGameBase::Deactivate();
}

CFWorldNode* NodeFactory_CTrainStopersController() { return gNodeFactory<CTrainStopersController>(); }
