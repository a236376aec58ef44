// Overlays whose alpha pulses: down from their own alpha to the class's
// minimum over the first half of each period and back over the second, on a
// clock that runs only while they are drawn. The texture and the string
// kinds differ only in their base.
#pragma once
#include <cstdint>

#include "game/entityclasses/overlays/CECDecorativeOverlayClasses.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

/// The pulse of one overlay.
struct TOverlayPulse {
  TECPulsingOverlayParameters* settings = nullptr;
  float timer = 0.0f;  // seconds into the period
  int32_t baseAlpha = 0;
  /// The base's fix-up done: the first pass takes the class and restarts, the last takes the overlay's alpha.
  void Fixup(CFWorldNodeOverlay* overlay, int pass);
  /// One frame of the clock and the alpha it gives applied at once; nothing without a class or a period.
  void Step(CFWorldNodeOverlay* overlay);
};

class CPulsingOverlay : public CFWorldNodeTextureOverlay {
 public:
  ~CPulsingOverlay() override = default;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The pulse, then drawn as a texture overlay.
  void Render() override;

  TOverlayPulse m_xPulse;
};

class CPulsingStringOverlay : public CFWorldNodeStringOverlay {
 public:
  ~CPulsingStringOverlay() override = default;
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The pulse, then drawn as a string overlay.
  void Render() override;

  TOverlayPulse m_xPulse;
};

CFWorldNode* NodeFactory_CPulsingOverlay();
CFWorldNode* NodeFactory_CPulsingStringOverlay();
