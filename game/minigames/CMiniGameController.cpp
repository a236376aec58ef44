/*
 * Carries a minigame from registration with the world's mode to its results. The mode reaches the
 * controller through a static callback that forwards to FillScreen, and EndGame records the
 * outcome once before asking the mode for the results screen. FailSetup only raises a flag, which
 * the next Update turns into a lost game.
 */
#include "game/minigames/CMiniGameController.h"

#include "framework/CFController.h"
#include "game/minigames/CMiniGameOverlaySet.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeController.h"
#include "nodes/CFWorldNodeOverlay.h"

CMiniGameController::CMiniGameController() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

void CMiniGameController::Update() {
  // A derived Update must raise its bits after calling this one, or they are wiped here.
  m_unEventFlags = 0;
  CFWorldNodeDataTable::Update();
  if (m_boSetupFailed) EndGame(false);
}

void CMiniGameController::RegisterWithMode(CFMode_World* world) {
  m_pxMode = dynamic_cast<CGameMode_MiniGame*>(world);
  // A null mode is a valid state: Playing then ignores the mode, and EndGame shows no results.
  if (!m_pxMode) return;
  m_pxMode->m_pfnMiniGameCallback = MiniGameCallback;
  m_pxMode->m_pMiniGameCallbackData = this;
}

bool CMiniGameController::Playing() const {
  return !m_boGameOver && !m_boSetupFailed && (!m_pxMode || m_pxMode->m_eMiniGameState == MINIGAMESTATE_PLAYING);
}

void CMiniGameController::EndGame(bool won, CFWorldNode* endCutscene, int cutsceneFlag) {
  // The first outcome stands: a win reported after a loss changes nothing. Update also relies on
  // this, as it calls here every frame after a failed set-up.
  if (m_boGameOver) return;
  m_boGameOver = 1;
  m_boWon = won ? 1 : 0;
  bkPrintf("MiniGame: node 0x%08X game over: %s\n", nameCrc, won ? "won" : "lost");
  if (m_pxMode) m_pxMode->ShowResults(endCutscene, cutsceneFlag);
}

void CMiniGameController::FailSetup(const char* what) {
  if (m_boSetupFailed) return;
  m_boSetupFailed = 1;
  bkPrintf("MiniGame: ERROR - node 0x%08X: %s: the game ends lost\n", nameCrc, what);
}

CMiniGameOverlaySet* CMiniGameController::OverlaySet() const {
  return m_pxMode ? gMiniGameOverlaySetOf(m_pxMode->m_pxOverlaySet) : nullptr;
}

void CMiniGameController::AddResult(const char* label, int value, int percent) const {
  bkPrintf("MiniGame: result %s %d%s\n", label, value, percent ? "%" : "");
  if (CMiniGameOverlaySet* set = OverlaySet()) set->AddResultsItem(bkStringCRC(label, 0), value, percent);
}

int CMiniGameController::RemotePort(CFWorldNode* controllerNode) {
  const auto* node = dynamic_cast<const CFWorldNodeController*>(controllerNode);
  return node && node->controller && node->controller->pad >= 0 ? node->controller->pad : 0;
}

void CMiniGameController::MiniGameCallback(EMINIGAMECALLBACKREASON reason, void* data) {
  if (data) static_cast<CMiniGameController*>(data)->FillScreen(reason);
}

CMiniGameController* gMiniGameControllerOf(CFWorldNode* node, uint32_t classNameCrc) {
  // The CRC match alone justifies the static_cast, so pass only names of classes built on
  // CMiniGameController.
  return node && node->type == FNODETYPE_DATATABLE && node->classNameCrc == classNameCrc
             ? static_cast<CMiniGameController*>(node)
             : nullptr;
}

void CMiniGameController::PlaceAt(CFWorldNode* node, const float* at) {
  if (!node) return;
  // A card uses only the first two values; any other node needs three, and stays put without a
  // nextTransform.
  if (auto* card = dynamic_cast<CFWorldNodeOverlay*>(node))
    card->AlterToPosition(at[0], at[1], 0.0f, 0, 0);
  else if (node->nextTransform)
    for (int k = 0; k < 3; ++k) node->nextTransform->position[k] = at[k];
}

float CMiniGameController::SmoothingOver(float factor, float seconds) {
  // Linear in time: factor 0.1 over 1/30 s gives 0.2. Over a full second it gives 6, cut to 1 so
  // that a step cannot overshoot its target.
  const float f = factor * seconds * 60.0f;
  return f > 1.0f ? 1.0f : (f < 0.0f ? 0.0f : f);
}
