// The info line (variable 70 unless its class says otherwise): a text from
// the resident string table held for a time, yielding only to a text of
// equal or higher priority, and hidden when the info-texts option is off.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayVariableSet.h"

class CFWorldNodeStringOverlay;

class COverlayVariableInfo : public COverlayVariableSet {
 public:
  ~COverlayVariableInfo() override = default;
  /// The base's; at the last pass the class's text overlay.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Only the overlay set's step (no value, no warning); the time counts down and hides the line at 0.
  void Update() override;
  /// Shows text for seconds at priority, unless a text of higher priority holds the line.
  void SetInfo(unsigned int text, int priority, float seconds);

  CFWorldNodeStringOverlay* m_pxText = nullptr;
  float m_fTimeLeft = 0.0f;
  int32_t m_nPriority = 0;
};

CFWorldNode* NodeFactory_COverlayVariableInfo();
