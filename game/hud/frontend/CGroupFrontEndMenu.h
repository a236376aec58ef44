// One menu of the front end: a group whose members are menu bubbles laid out
// on a horizontal ring in front of the camera. The player turns the ring,
// chooses the bubble at the front or goes back to the parent menu; four
// states (opening, idle, rotating, closing) run it. Only the front end's
// current group takes input.
#pragma once
#include <cstdint>

#include "game/core/Util_CStateSystem.h"
#include "game/entityclasses/frontend/CECFrontEndClasses.h"
#include "nodes/CFWorldNodeGroup.h"

class CFController;
class CGroupFrontEndMenu;
class CPropFrontEndMenuBubble;

class CFrontEndMenuState : public Util_CState {
 public:
  void Setup(const char* stateName, Util_CStateSystem* stateSystem) override;
  CGroupFrontEndMenu* group = nullptr;
};

class CFrontEndMenuStateOpening : public CFrontEndMenuState {
 public:
  void Update() override;
  void GainFocus() override;
  float timer = 0.0f;
  int32_t firstPassDone = 0;
};

class CFrontEndMenuStateIdle : public CFrontEndMenuState {
 public:
  void Input() override;
};

class CFrontEndMenuStateRotating : public CFrontEndMenuState {
 public:
  void Update() override;
};

class CFrontEndMenuStateClosing : public CFrontEndMenuState {
 public:
  void GainFocus() override;
};

class CGroupFrontEndMenu : public CFWorldNodeGroup {
 public:
  static constexpr float FRONT_END_MENU_DISTANCE = 250.0f;
  static constexpr float kTurnPerSixtieth = 3.14159265f / 60.0f;  // 3 degrees
  static constexpr float kIdleWithin = 0.017453292f;              // 1 degree
  static constexpr float kInPlaceDistance = 20.0f;

  CGroupFrontEndMenu();
  ~CGroupFrontEndMenu() override;
  /// The class; pass 0 lays out the ring, the last pass opens the remembered or the root menu.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The state system, a pending state applied, then the ring.
  void Update() override;
  void PreRender() override;
  virtual void Input(int player);

  /// Opens this menu: the story group's first bubble, the front end's current group, Opening at once.
  void Open();
  void UpdateBubblesPositions();
  /// The ring from the class's initial bubble: indices, step, tilt, scales, offset, angles, hidden title.
  void RecalculateBubblePositions();
  void ScrollToTheRight();
  void ScrollToTheLeft();
  /// Every bubble waits to appear again; level bubbles locked by the progress's level-unlocked words.
  void UpdateBubbleLockedStatus();
  /// After a load: every bubble leaves, the title fades out and the parent menu opens with the back sound. A
  /// menu without a parent menu stays as it is.
  void CloseAfterLoad();
  /// The parent menu when it is a front-end menu, else null.
  CGroupFrontEndMenu* ParentMenu() const;
  /// The hints for the bubble at the front.
  void ShowHintsForSelected();
  /// Switches at once (no wait for the end of the update).
  void ChangeStateNow(Util_CState* state);

  /// The member at `index` when it is a menu bubble, else null.
  CPropFrontEndMenuBubble* Bubble(int index) const;
  CPropFrontEndMenuBubble* Selected() const { return Bubble(m_nSelected); }
  /// The ring position of member i at the current angle (w 1).
  void RingPosition(int i, float* out) const;
  bool HasParent() const { return m_pxParameters && m_pxParameters->parentMenu.node; }

  CFrontEndMenuStateOpening m_xOpening;
  CFrontEndMenuStateIdle m_xIdle;
  CFrontEndMenuStateRotating m_xRotating;
  CFrontEndMenuStateClosing m_xClosing;
  Util_CStateSystem m_xStates;
  float m_fCurrentAngle = 0.0f;
  float m_fAngleStep = 0.0f;
  float m_fTilt = 0.0f;
  float m_fTargetAngle = 0.0f;
  int32_t m_nSelected = 0;
  int32_t m_nPrevious = 0;
  int32_t m_nNext = 0;
  CFController* m_pxController = nullptr;
  TECGroupFrontEndMenuParameters* m_pxParameters = nullptr;
  float m_fSelectedScale = 1.2f;
  float m_fNormalScale = 1.0f;
  float m_fPreviousScale = 1.1f;
  float m_fNextScale = 1.1f;
  float m_afRingOffset[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fLabelFadeRate = 0.0f;
  int32_t m_boGoingBack = 0;

 private:
  void layOut(int firstPass);
  void neighbours();
};

CFWorldNode* NodeFactory_CGroupFrontEndMenu();
/// Fills the front end's table of menu operations.
void fInstallFrontEndHooks();
