// The two-way switch: a variable overlay that, by its class's mode, swaps a
// texture or a text for on and off, or enlarges the on or the off overlay
// and moves a marker onto it.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayVariableSet.h"

class COverlayVariableSwitch : public COverlayVariableSet {
 public:
  ~COverlayVariableSwitch() override = default;
  /// The change sound, then the switch of the class's mode.
  void ValueChanged() override;

  int32_t m_boFirstChange = 1;  // the first enlargement snaps
};

CFWorldNode* NodeFactory_COverlayVariableSwitch();
