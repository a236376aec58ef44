// The needle gauge: a variable overlay whose needle overlay turns from the
// class's lower-limit angle to its upper-limit angle with the display value.
#pragma once
#include "game/hud/overlays/COverlayVariableSet.h"

class COverlayVariableGauge : public COverlayVariableSet {
 public:
  ~COverlayVariableGauge() override = default;
  /// The change sound, then the needle set at once to its angle (nothing with a range of 0).
  void ValueChanged() override;
};

CFWorldNode* NodeFactory_COverlayVariableGauge();
