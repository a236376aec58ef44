// The floating text: a text overlay shown at a moving world point for a
// limited time, projected to the screen every frame and hidden while the
// point is outside the view. Its caller gives it the point and the time.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeStringOverlay.h"

class COverlayFloatingText : public CFWorldNodeStringOverlay {
 public:
  COverlayFloatingText();
  ~COverlayFloatingText() override = default;
  /// The time counts down (hidden and disabled at 0); the text follows the point's projection while the point
  /// is in view, and the point moves at the class's speeds.
  void Update() override;
  /// A non-null text becomes the overlay's, with the value stored beside it; a null one changes nothing.
  void SetOverlayString(unsigned short* text, unsigned int value);
  /// Shown and enabled at the world point (four floats; null keeps the point it has) for seconds.
  void ShowAt(const float* position, float seconds);

  float m_afWorldPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fTimeLeft = 0.0f;
  uint32_t m_unValue = 0;
};

CFWorldNode* NodeFactory_COverlayFloatingText();
/// Fills the props' table of what the floating hit texts ask of this overlay.
void fInstallFloatingTextHooks();
