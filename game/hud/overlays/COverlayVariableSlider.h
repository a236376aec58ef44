// The slider: a variable overlay whose bar grows with the display value (its
// texture cut to match) and whose marker rides at the bar's end.
#pragma once
#include "game/hud/overlays/COverlayVariableSet.h"

class COverlayVariableSlider : public COverlayVariableSet {
 public:
  ~COverlayVariableSlider() override = default;
  /// The base's; at the first pass the bar length from the bar's height (vertical) or width.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The change sound, then the bar's size and texture coordinates and the marker's place.
  void ValueChanged() override;

  float m_fBarLength = 0.0f;
};

CFWorldNode* NodeFactory_COverlayVariableSlider();
