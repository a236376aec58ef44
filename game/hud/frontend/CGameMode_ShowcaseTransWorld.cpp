/*
 * Input records whether channels 0 and 1 are both held, Update shows the prompt once
 * TRANSITION_NEXTREADY is raised, and TransitionFinished ends the transition only when both facts
 * hold. PostLoadFixup has to run first, since it finds the controller and prompt nodes the others
 * read. The overrides run the base class's version before their own work, except
 * TransitionFinished, which replaces it.
 */
#include "game/hud/frontend/CGameMode_ShowcaseTransWorld.h"

#include "framework/CFController.h"
#include "game/core/SpecialWorldSettings.h"
#include "nodes/CFWorldNodeController.h"
#include "world/CFWorldNode.h"
#include "world/CFWorldSector.h"

namespace {
constexpr uint32_t kInputKind = 0x80000000u;
constexpr uint32_t kRenderKind = 0x10000000u;

bool held(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller->Channel(channel);
  return c && c->value > 0;
}
}  // namespace

CFController* CGameMode_ShowcaseTransWorld::Controller() const {
  CFWorldNode* node = m_pxControllerNode;
  return node && node->type == FNODETYPE_CONTROLLER ? static_cast<CFWorldNodeController*>(node)->controller : nullptr;
}

void CGameMode_ShowcaseTransWorld::Update() {
  CGameMode_TransitionWorld::Update();
  if ((m_unTransitionFlags & TRANSITION_NEXTREADY) && m_pxContinueNode &&
      !(m_pxContinueNode->nodeFlags & FNODE_SHOWN))
    m_pxContinueNode->ShowNode(1);
}

void CGameMode_ShowcaseTransWorld::Input(int player) {
  CGameMode_TransitionWorld::Input(player);
  // Cleared on each call, so letting go of either channel before the next level is ready withdraws
  // the press.
  m_nContinuePressed = 0;
  const CFController* controller = Controller();
  if (controller && held(controller, 0) && held(controller, 1)) m_nContinuePressed = 1;
}

void CGameMode_ShowcaseTransWorld::GainedVisibility(TFModeStackFocusFlags flags) {
  CGameMode_TransitionWorld::GainedVisibility(flags);
  // With input polling already on, a later gain of drawing returns here and does not debounce
  // again.
  if (!(flags & kRenderKind) || (pollFlags & kInputKind)) return;
  if (CFController* controller = Controller()) controller->ForceDebounce();
  SetPollFlags(kInputKind, kInputKind);
}

void CGameMode_ShowcaseTransWorld::PostLoadFixup(int pass, int sector) {
  CGameMode_TransitionWorld::PostLoadFixup(pass, sector);
  m_pxSectorClass = SectorClass();
  // Without settings the controller node stays null and TransitionFinished keeps giving 0.
  const TECShowcaseTransitionSectorParameters* p = fShowcaseTransitionSettings(m_pxSectorClass);
  m_pxControllerNode = p ? p->controllerNode.node : nullptr;
  // A world without its prompt still continues: there is only nothing to show.
  m_pxContinueNode = FindNode("Continue", nullptr, 0);
  if (m_pxContinueNode) m_pxContinueNode->ShowNode(0);
}

int CGameMode_ShowcaseTransWorld::TransitionFinished() {
  return (m_unTransitionFlags & TRANSITION_NEXTREADY) && m_nContinuePressed ? 1 : 0;
}
