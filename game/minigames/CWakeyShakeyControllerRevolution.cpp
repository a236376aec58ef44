/*
 * Runs a reaction game as a state machine stepped once a frame. Setup checks the class data,
 * counts the levels and fills a grid of buttons by kind and window; from then on a button is
 * changed only by showing or hiding it. Each frame Update reads the pad into one answer and hands
 * it to Step, which runs the clock and lets UpdateButtonData judge the answer against the target.
 * The level index, raised by each right answer, decides when the game is cleared. The end then
 * passes through its own states, a frame apart, up to EndGame.
 */
#include "game/minigames/CWakeyShakeyControllerRevolution.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CEffectPoolManager.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeGroup.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "world/CFActionListEntry.h"

namespace {
constexpr int kPort = 0;
char kCopySuffix[] = "CopyOf";
// The pad's directions answer the windows in the order of the windows group: 1 up, 2 right, 3 down, 4 left.
constexpr int kWindowKeys[WAKEYSHAKEY_WINDOWS] = {BI_KEY_DPAD_UP, BI_KEY_DPAD_RIGHT, BI_KEY_DPAD_DOWN,
                                                  BI_KEY_DPAD_LEFT};

// A button stands at its window: an overlay card moves on the screen, any other node in the world.
void placeAt(CFWorldNode* button, const float* at) {
  if (auto* card = dynamic_cast<CFWorldNodeOverlay*>(button))
    card->AlterToPosition(at[0], at[1], 0.0f, 0, 0);
  else if (button->nextTransform)
    for (int k = 0; k < 3; ++k) button->nextTransform->position[k] = at[k];
}
}  // namespace

// Shared by all instances and kept after one is gone, so Setup has to set the three again for each
// game.
float CWakeyShakeyControllerRevolution::m_fTimeRemaining = 0.0f;
float CWakeyShakeyControllerRevolution::m_fLevelState = 0.0f;
uint32_t CWakeyShakeyControllerRevolution::m_unNoofLevels = 0;

// The cast relies on gMiniGameControllerOf matching the node against the class CRC, which is
// worked out once, on the first call.
CWakeyShakeyControllerRevolution* gWakeyShakeyControllerRevolutionOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CWakeyShakeyControllerRevolution", 0);
  return static_cast<CWakeyShakeyControllerRevolution*>(gMiniGameControllerOf(node, kClassCrc));
}

CFWorldNode* NodeFactory_CWakeyShakeyControllerRevolution() { return gNodeFactory<CWakeyShakeyControllerRevolution>(); }

void CWakeyShakeyControllerRevolution::PostLoadFixup(CFMode_World* world, int pass) {
  CMiniGameController::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) RegisterWithMode(world);
}

const TECWakeyShakeyControllerHeaderRevolutionParameters* CWakeyShakeyControllerRevolution::Level(int index) const {
  return reinterpret_cast<const TECWakeyShakeyControllerHeaderRevolutionParameters*>(
      fMinigameTableRow(fMinigameTable(this), index, FENTCLASS_WAKEYSHAKEYCONTROLLERHEADERREVOLUTION));
}

// Each failing check returns before m_boSetUp is set, and Step does nothing without that flag, so
// a half-made grid is not played.
bool CWakeyShakeyControllerRevolution::Setup() {
  const TECWakeyShakeyManagerRevolutionParameters* s = Settings();
  if (!s) return FailSetup("no \"Wakey Shakey Manager Revolution\" class"), false;
  if (!Level(0)) return FailSetup("no levels"), false;
  const auto* windows = dynamic_cast<const CFWorldNodeGroup*>(s->windowsNode.node);
  if (!windows || windows->memberCount < WAKEYSHAKEY_WINDOWS)
    return FailSetup("no windows group of four members"), false;
  for (int w = 0; w < WAKEYSHAKEY_WINDOWS; ++w) {
    const CFWorldNode* member = windows->members[w];
    if (!member) return FailSetup("a window that is no node"), false;
    // A window member without a transform puts its buttons at the origin.
    for (int k = 0; k < 3; ++k) m_afWindow[w][k] = member->nextTransform ? member->nextTransform->position[k] : 0.0f;
  }
  for (int kind = 0; kind < WAKEYSHAKEY_BUTTONKINDS; ++kind)
    if (!s->buttonKindNode[kind].node) return FailSetup("a button template missing"), false;
  m_fTimeRemaining = s->playTime;
  m_fLevelState = 0.0f;
  // Counted by asking for rows until one is null, so the levels must be consecutive from row 0;
  // Setup has already made sure of the first.
  m_unNoofLevels = 0;
  while (Level(int(m_unNoofLevels))) ++m_unNoofLevels;
  m_unCountedKinds = fWakeyShakeyCountedKinds(this);
  const CFWorldNode* kind1Child = s->buttonKindNode[1].node->firstChild;
  m_unKind1EffectCrc = kind1Child ? kind1Child->nameCrc : 0;
  // The template serves the first window, three copies the others.
  for (int kind = 0; kind < WAKEYSHAKEY_BUTTONKINDS; ++kind) {
    CFWorldNode* first = s->buttonKindNode[kind].node;
    for (int w = 0; w < WAKEYSHAKEY_WINDOWS; ++w) {
      // A copy that could not be made leaves a null in the grid, which the later loops over the
      // buttons skip.
      CFWorldNode* b = w == 0 ? first : first->ReplicateNode(first, first->sector, FWORLDNODEATTACH_SIBLING,
                                                              kCopySuffix, 1, 0);
      m_apxButtons[kind][w] = b;
      if (!b) continue;
      placeAt(b, m_afWindow[w]);
      b->ShowNode(0);
    }
  }
  m_boSetUp = 1;
  return true;
}

int CWakeyShakeyControllerRevolution::ChooseNewWindow() {
  // Never the same window twice running, so that every target is seen to move.
  const int offset = m_nTarget < 0 ? 0 : 1 + int(bkRandomDraw() % (WAKEYSHAKEY_WINDOWS - 1));
  // With target 2 the offset is 1, 2 or 3, giving window 3, 0 or 1; offset 0 would be the same
  // window again. Before the first target (-1) all four can be drawn.
  return m_nTarget < 0 ? int(bkRandomDraw() % WAKEYSHAKEY_WINDOWS) : (m_nTarget + offset) % WAKEYSHAKEY_WINDOWS;
}

// Exactly one kind is shown at a window, so a kind outside the grid's range hides all its buttons.
void CWakeyShakeyControllerRevolution::showWindow(int window, int kind) {
  for (int k = 0; k < WAKEYSHAKEY_BUTTONKINDS; ++k)
    if (CFWorldNode* b = m_apxButtons[k][window]) b->ShowNode(k == kind);
  if (kind == 1 && m_unKind1EffectCrc)
    gStartPooledEffect(m_unKind1EffectCrc, m_afWindow[window], nullptr, nullptr, 0, 0, 1, 0);
}

// The target must be chosen before the windows are drawn: its window shows kind 2 in place of what
// the row gives it. The reaction time starts again from zero here, after a wrong answer as well as
// on a new level.
void CWakeyShakeyControllerRevolution::InitialiseButtons() {
  const TECWakeyShakeyControllerHeaderRevolutionParameters* level = Level(m_nLevel);
  if (!level) return;
  m_nTarget = ChooseNewWindow();
  m_fReactionTimer = 0.0f;
  for (int w = 0; w < WAKEYSHAKEY_WINDOWS; ++w) showWindow(w, w == m_nTarget ? 2 : fWakeyShakeyWindowKind(*level, w));
  bkPrintf("WakeyShakey: level %d target window %d\n", m_nLevel + 1, m_nTarget + 1);
}

// Needs a target already chosen, since a missing answer (-1) would equal an unset target (-1);
// Step sees to this by calling InitialiseButtons before it enters play. The target is compared
// before the time, so a right answer still counts in the frame in which the reaction time runs
// out.
void CWakeyShakeyControllerRevolution::UpdateButtonData(int answer, float seconds) {
  const TECWakeyShakeyControllerHeaderRevolutionParameters* level = Level(m_nLevel);
  if (!level) return;
  m_fReactionTimer += seconds;
  if (answer == m_nTarget) {
    ++m_unCorrect;
    m_unEventFlags |= WAKEYSHAKEY_FLOORCLEARED;
    ++m_nLevel;
    m_fLevelState = float(m_nLevel);
    bkPrintf("WakeyShakey: floor %d cleared, %u correct\n", m_nLevel, m_unCorrect);
    // After the last level there is no row to show; the index now equals the level count, which
    // Step takes as cleared.
    if (uint32_t(m_nLevel) < m_unNoofLevels) InitialiseButtons();
    return;
  }
  // Another window, or none within the reaction time: the same level with a new target.
  if (answer < 0 && m_fReactionTimer < level->reactionTime) return;
  ++m_unWrong;
  m_unEventFlags |= WAKEYSHAKEY_WRONGCOMBINATION;
  bkPrintf("WakeyShakey: wrong combination (%s), %u wrong\n", answer < 0 ? "too slow" : "wrong window", m_unWrong);
  InitialiseButtons();
}

// Of several directions pressed together the lowest window wins. Up held for three frames gives 0,
// -1, -1, and sliding from up to right without letting go gives no second answer.
int CWakeyShakeyControllerRevolution::readAnswer() {
  // A press answers once: the pad must be let go before the next.
  int answer = -1;
  for (int w = 0; w < WAKEYSHAKEY_WINDOWS; ++w) {
    int v = 0;
    bReadInput(int(biMakeCode(kWindowKeys[w], kPort)), 1, &v);
    if (v && answer < 0) answer = w;
  }
  const int fresh = answer >= 0 && !m_boAnswerHeld ? answer : -1;
  m_boAnswerHeld = answer >= 0;
  return fresh;
}

// Makes at most one change of state a call, so the closing actions, the outro and EndGame come on
// successive frames and EndGame is reached once.
void CWakeyShakeyControllerRevolution::Step(int answer, float seconds) {
  const TECWakeyShakeyManagerRevolutionParameters* s = Settings();
  if (!s || !m_boSetUp || !Playing()) return;
  switch (m_eState) {
    case WAKEYSHAKEY_START:
      m_nLevel = 0;
      InitialiseButtons();
      m_eState = WAKEYSHAKEY_PLAY;
      return;
    case WAKEYSHAKEY_PLAY:
      m_fTimeRemaining -= seconds;
      // The clock comes before the answer: a right answer in the frame that uses up the play time
      // is not counted.
      if (m_fTimeRemaining <= 0.0f) {
        m_fTimeRemaining = 0.0f;
        m_eState = WAKEYSHAKEY_TIMEOUT;
        return;
      }
      UpdateButtonData(answer, seconds);
      if (uint32_t(m_nLevel) >= m_unNoofLevels) m_eState = WAKEYSHAKEY_CLEARED;
      return;
    case WAKEYSHAKEY_TIMEOUT:
    case WAKEYSHAKEY_CLEARED:
      bkPrintf("WakeyShakey: %s\n", m_eState == WAKEYSHAKEY_CLEARED ? "every level cleared" : "time up");
      frExecCompleteActionList(m_eState == WAKEYSHAKEY_CLEARED ? s->levelsDoneActions : s->timeUpActions);
      m_boWon = m_eState == WAKEYSHAKEY_CLEARED;
      m_eState = WAKEYSHAKEY_OUTRO;
      return;
    case WAKEYSHAKEY_OUTRO:
      m_eState = WAKEYSHAKEY_DONE;
      // The tower's buttons go with the play: the results screen stands alone.
      for (auto& kind : m_apxButtons)
        for (CFWorldNode* b : kind)
          if (b) b->ShowNode(0);
      EndGame(m_boWon != 0, s->outroCameraNode.node, s->outroSwitch);
      return;
    default:
      return;
  }
}

void CWakeyShakeyControllerRevolution::Update() {
  // Set up on the first frame, before the intro: a broken set-up then goes straight to the results.
  if (!m_boSetUp && !m_boSetupFailed) Setup();
  CMiniGameController::Update();
  // Read every frame, even when Step will ignore it, so that a direction already held when play
  // begins is known as held and does not answer the first target.
  const int answer = readAnswer();
  Step(answer, CFSystem::deltaTSeconds);
}

// Wrong counts both wrong windows and answers that came too late, as UpdateButtonData adds them to
// one counter.
void CWakeyShakeyControllerRevolution::FillScreen(EMINIGAMECALLBACKREASON reason) {
  if (reason != MINIGAMECALLBACK_RESULTS) return;
  AddResult("WAKEY_SHAKEY_CORRECT", int(m_unCorrect));
  AddResult("WAKEY_SHAKEY_WRONG", int(m_unWrong));
  AddResult("WAKEY_SHAKEY_ACCURACY", int(fWakeyShakeyAccuracy(m_unCorrect, m_unCountedKinds)), 1);
}
