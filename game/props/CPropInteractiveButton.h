// The button: an interactive object the player presses by hitting it with a
// kind its class accepts. Pressing it can drive another interactive object,
// runs its activation list over the following frames, plays its animations,
// hides it or takes its body out of the simulation, and switches the effects
// that show its state. It comes back up by reactivation (its timer or a
// script) or when another button drives it.
#pragma once
#include <cstdint>

#include "game/props/CPropInteractiveObject.h"

struct TECInteractiveButtonParameters;

class CPropInteractiveButton : public CPropInteractiveObject {
 public:
  /// The interactive object's; at the first pass the class, at the last the linked object checked (one that is no
  /// interactive object is logged and never driven) and the state effects set.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The interactive object's, then a frame of each running list and, while active, the animations.
  void Update() override;
  /// The world node's, then the effects set to the button's state.
  void EnableNode(int enable) override;
  /// The interactive object's record, the flags again and, for a simulation object, the body's gravity scale.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote and rebuilds the state.
  int UserFunction2(void* cursor) override;
  /// An enabled button remembers a hit of an accepted kind; it always answers 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_INTERACTIVEBUTTON; }
  /// A pending hit, taken.
  int UpdateActivationChecks() override;
  /// Nothing without a class or when the state would not change; else the state, its effects, link and list.
  void Activate(int activate) override;
  /// The interactive object's; both lists re-armed and stopped; with an activation animation the linked object,
  /// body and node are put back.
  void Reactivate() override;

  /// The activation, hit and idle animations of an active button.
  void UpdateAnimations();

  TECInteractiveButtonParameters* m_pButtonClass = nullptr;
  int32_t m_bHitPending = 0;
  int32_t m_bActiveHitPending = 0;
  int32_t m_bActivateListRunning = 0;
  int32_t m_bDeactivateListRunning = 0;
  CPropInteractiveObject* m_pLinkedObject = nullptr;  // the class's linked object when it is interactive
  CFWorldNode* m_pStateEffectCopy = nullptr;          // the button's own copy of the class's state effect

 private:
  /// The active and inactive effects as the state says.
  void showStateEffects(bool active);
  void showStateEffectCopy(bool active);
  void switchStateEffectCopy(bool on, bool hide);
  void stopLists();
  void restoreAfterActivation();
};

/// The node as a button (class 362 or derived, made by a built factory), else null.
CPropInteractiveButton* gInteractiveButtonOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropInteractiveButton();
