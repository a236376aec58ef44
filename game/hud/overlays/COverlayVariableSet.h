// The HUD overlay that shows one game variable: an overlay set that binds
// its variable, follows the value every frame with a smoothed display value,
// tells its kind when the shown value changed, registers with the overlay
// manager that slides and fades it, shows itself when the value changes and
// flashes a warning overlay while the value is critical. Every variable
// overlay kind derives from it.
#pragma once
#include <cstdint>

#include "game/entityclasses/overlays/CECVariableOverlayClasses.h"
#include "game/hud/overlays/CVariablePointer.h"
#include "nodes/CFWorldNodeOverlaySet.h"

class COverlayManager;

class COverlayVariableSet : public CFWorldNodeOverlaySet {
 public:
  ~COverlayVariableSet() override = default;
  /// The set's; the class copied; pass 1 registers and takes the warning overlay, the last pass binds.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// At the first pass, out of the manager's ring.
  void PreShutdown(int pass) override;
  /// The set's step, then the value, the warning and the show on change.
  void Update() override;

  /// Re-binds and snaps the display to the value, then ValueChanged.
  virtual void Refresh();
  /// One smoothing step over dt sixtieths of a second (nothing for raw words).
  virtual void UpdateDisplayValue(float dt);
  /// Refresh when becoming visible.
  virtual void VisibilityStateChanged(int visible);
  /// The class's change sound.
  virtual void ValueChanged();
  /// Registered, and the first record of its variable shown or showing.
  virtual int IsActive();

  /// The class's variable overlay parameters, or null.
  TECVariableOverlaySetParameters* Settings() const { return m_pxSettings; }

  CVariablePointer m_xVariable;
  CFEntityClass* m_pxEntityClass = nullptr;
  COverlayManager* m_pxManager = nullptr;
  UVariableStore m_xDisplay{};  // a real, or the raw word of a bit word and in string-id mode
  float m_fTarget = 0.0f;
  float m_fSmoothingRate = 0.0f;
  float m_fSpeedLimit = 0.0f;  // per sixtieth
  CFWorldNodeOverlay* m_pxWarningOverlay = nullptr;
  CFWorldNode* m_pxSpareNode = nullptr;
  float m_fWarningTime = 0.0f;
  float m_fPulseTime = 0.0f;
  float m_fPulseValue = 0.0f;
  int32_t m_boWarningOn = 0;
  int32_t m_boWarningExpired = 0;
  int32_t m_boStringIdMode = 0;
  int32_t m_boHeldHidden = 0;  // the manager's show or hide request last hid it
  TECVariableOverlaySetParameters* m_pxSettings = nullptr;  // of the entity class, taken with it
  float m_fFactorDt = -1.0f;  // the frame time and rate the smoothing factor was worked out for
  float m_fFactorRate = -1.0f;
  float m_fFactor = 1.0f;

 protected:
  /// The sample on the current world's sound context at full volume; nothing for 0.
  void playSound(uint32_t sound);

 private:
  bool bitWord() const { return m_xVariable.m_eKind == VARKIND_BITWORD; }
  // One smoothing step of the display toward the target.
  void smooth(float dt);
  // The warning overlay; false when it expired this frame (the show on change is skipped).
  bool updateWarning(bool changed);
};

CFWorldNode* NodeFactory_COverlayVariableSet();
