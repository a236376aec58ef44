// The Z count's text with an icon: as the overlay comes to rest shown the
// icon pops in, then the text fades in and the icon wobbles at random until
// the overlay slides away, which hides both.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayManager.h"
#include "game/hud/overlays/COverlayVariableString.h"

class CFWorldNodeOverlay;

class COverlayVariableZPickup : public COverlayVariableString {
 public:
  ~COverlayVariableZPickup() override = default;
  /// The string's; at the last pass the icon and the hidden overlay, and the manager's callback on its record.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The string's show and hide, the base's step, then the pop and the wobble.
  void Update() override;
  /// Shown: the icon pops in; sliding in or out: icon and text hidden.
  static void StateChangedCallback(EOverlayState state, void* overlay);

  CFWorldNodeOverlay* m_pxIcon = nullptr;
  CFWorldNodeOverlay* m_pxHidden = nullptr;
  int32_t m_boPopping = 0;
  int32_t m_boWobbling = 0;
  float m_fWobbleTime = 0.0f;
  float m_fWobblePeriod = 0.0f;
  float m_fWobbleScaleX = 0.0f;
  float m_fWobbleScaleY = 0.0f;

 private:
  // A new period and scale drawn at random, the icon sent toward the scale over the period.
  void newWobble();
};

CFWorldNode* NodeFactory_COverlayVariableZPickup();
