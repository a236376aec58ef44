/*
 * Connects the minigame classes to the code that runs them, through node factories keyed by class
 * name and two tables of function pointers. The small adapters take plain CFWorldNode pointers,
 * convert them to the minigame or overlay type and forward the call, so the tables' users need not
 * know those types. gInitMiniGames fills both tables, and a hook can be called only after it has
 * run.
 */
#include "game/minigames/gInitMiniGames.h"

#include "game/core/CGameMode_MiniGame.h"
#include "game/core/CMiniGameManager.h"
#include "game/core/gNodeFactories.h"
#include "game/minigames/CAsteroidsController.h"
#include "game/minigames/CAsteroidsTurret.h"
#include "game/minigames/CMiniGameBase.h"
#include "game/minigames/CMiniGameOverlaySet.h"
#include "game/minigames/CMiniGame_BusinessOwnership.h"
#include "game/minigames/CMiniGame_WorldMiniGame.h"
#include "game/minigames/CScrapScrambleController.h"
#include "game/minigames/CSneakySneakyController.h"
#include "game/minigames/CTrainStopersCharacter.h"
#include "game/minigames/CTrainStopersController.h"
#include "game/minigames/CTrainStopersTrain.h"
#include "game/minigames/CWakeyShakeyControllerRevolution.h"

namespace {
// The manager hands only nodes these accept to the others.
int isMiniGame(CFWorldNode* node) { return gMiniGameOf(node) ? 1 : 0; }
// Like the other minigame adapters below, this uses the converted pointer without a test. The
// caller must have had a non-zero answer from isMiniGame for the same node first.
void preActivate(CFWorldNode* node) { gMiniGameOf(node)->PreActivate(); }
void activate(CFWorldNode* node, CMiniGameManager* manager, int difficulty) {
  gMiniGameOf(node)->Activate(manager, difficulty);
}
int finished(CFWorldNode* node) { return gMiniGameOf(node)->m_boFinished; }
int won(CFWorldNode* node) { return gMiniGameOf(node)->m_boWon; }
void deactivate(CFWorldNode* node) { gMiniGameOf(node)->Deactivate(); }
void postDeactivate(CFWorldNode* node) { gMiniGameOf(node)->PostDeactivate(); }
CFWorldNode* cutscene(CFWorldNode* node, EMiniGameCutscene which) { return gMiniGameOf(node)->Cutscene(which); }

void showItemsForScreen(CFWorldNode* overlaySet, int screen) {
  // isMiniGame does not vouch for overlay sets, so the conversion is tested here and a node of
  // another type is ignored.
  if (CMiniGameOverlaySet* set = gMiniGameOverlaySetOf(overlaySet)) set->ShowItemsForScreen(screen);
}
int promptShown(const CFWorldNode* overlaySet) {
  const auto* set = dynamic_cast<const CMiniGameOverlaySet*>(overlaySet);
  // A null node or one that is not an overlay set counts as shown, so a caller waiting for the
  // prompt is not held up by a set that does not exist. The condition groups as (no set, or prompt
  // shown) ? 1 : 0.
  return !set || set->PromptShown() ? 1 : 0;
}
// Reads the static pointer at each call, so the hook follows later changes to it instead of
// keeping the value from start-up.
CFWorldNode* turretPointer() { return CAsteroidsTurret::m_pDPDPointer; }
}  // namespace

void gInitMiniGames() {
  gSetNodeFactory("CMiniGameBase", NodeFactory_CMiniGameBase);
  gSetNodeFactory("CMiniGame_WorldMiniGame", NodeFactory_CMiniGame_WorldMiniGame);
  gSetNodeFactory("CMiniGame_BusinessOwnership", NodeFactory_CMiniGame_BusinessOwnership);
  gSetNodeFactory("CMiniGameOverlaySet", NodeFactory_CMiniGameOverlaySet);
  gSetNodeFactory("CAsteroidsTurret", NodeFactory_CAsteroidsTurret);
  gSetNodeFactory("CScrapScrambleController", NodeFactory_CScrapScrambleController);
  gSetNodeFactory("CWakeyShakeyControllerRevolution", NodeFactory_CWakeyShakeyControllerRevolution);
  gSetNodeFactory("CAsteroidsController", NodeFactory_CAsteroidsController);
  gSetNodeFactory("CSneakySneakyController", NodeFactory_CSneakySneakyController);
  gSetNodeFactory("CTrainStopersTrain", NodeFactory_CTrainStopersTrain);
  gSetNodeFactory("CTrainStopersController", NodeFactory_CTrainStopersController);
  gSetNodeFactory("CTrainStopersCharacter", NodeFactory_CTrainStopersCharacter);
  // These two character variants have their own names and factories beside the plain
  // CTrainStopersCharacter.
  gSetNodeFactory("CTrainStopersCharacter_DreadedBurlow", NodeFactory_CTrainStopersCharacter_DreadedBurlow);
  gSetNodeFactory("CTrainStopersCharacter_VelderBurlow", NodeFactory_CTrainStopersCharacter_VelderBurlow);
  // The entries are matched to the struct's fields by position. Several share a signature, such as
  // finished and won, or preActivate, deactivate and postDeactivate, so swapping two of them would
  // still compile and call the wrong step.
  g_miniGameNodeHooks =
      TMiniGameNodeHooks{isMiniGame, preActivate, activate, finished, won, deactivate, postDeactivate, cutscene};
  g_miniGameHooks = TMiniGameHooks{showItemsForScreen, promptShown, turretPointer};
}
