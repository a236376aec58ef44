// The indicator: a variable overlay that shows its indicator (and a second
// overlay) while the value is on, pulses it and plays a sound from the
// moment it turns on until it turns off. The icon counter is built on it.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayVariableSet.h"

class COverlayVariableTexture : public COverlayVariableSet {
 public:
  ~COverlayVariableTexture() override = default;
  /// The base's, then the pulse while on.
  void Update() override;
  /// The change sound, then shown or hidden by on; the sound starts when it turns on and stops when it turns off.
  void ValueChanged() override;

  float m_fIndicatorPulse = 0.0f;
  int32_t m_boLastOn = 0;
  int32_t m_boOn = 0;
  int32_t m_nSoundHandle = 0;  // of the on sound while it plays

 protected:
  /// The indicator and second overlays of the class, either null.
  void indicators(CFWorldNodeOverlay** indicator, CFWorldNodeOverlay** second);
};

CFWorldNode* NodeFactory_COverlayVariableTexture();
