// The transition world that waits for the player: once the next level is
// ready it shows its "Continue" node and moves on only while the first two
// channels of its controller are held together. The loading behind it, the
// fade and the hand-over are the plain transition world's.
#pragma once
#include "game/core/CGameMode_TransitionWorld.h"

class CFWorldNode;
class CFController;

class CGameMode_ShowcaseTransWorld : public CGameMode_TransitionWorld {
 public:
  using CGameMode_TransitionWorld::CGameMode_TransitionWorld;

  /// The transition's update; once the next level is ready, "Continue" is shown.
  void Update() override;
  /// Continue is pressed this frame when channels 0 and 1 of the controller node's controller are both held.
  void Input(int player) override;
  /// The transition's handling; on gaining drawing, the controller is debounced and input polling switched on.
  void GainedVisibility(TFModeStackFocusFlags flags) override;
  /// The transition's fix-up; then the sector class, its controller node, and "Continue" found and hidden.
  void PostLoadFixup(int pass, int sector) override;
  /// Once the next level is ready and continue is pressed.
  int TransitionFinished() override;

  int m_nContinuePressed = 0;
  CFEntityClass* m_pxSectorClass = nullptr;
  CFWorldNode* m_pxControllerNode = nullptr;
  CFWorldNode* m_pxContinueNode = nullptr;

 private:
  CFController* Controller() const;
};
