// The icon counter: an indicator overlay that shows a value as a row of
// icons, one per unit of the variable's range, filled up to the value, laid
// out straight or in a zigzag, bobbing, with random frames and scales.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayVariableTexture.h"

class CFWorldNodeTextureOverlay;
struct TECVariableCounterOverlayParameters;

class COverlayVariableCounter : public COverlayVariableTexture {
 public:
  static constexpr int MAXICONS = 32;

  ~COverlayVariableCounter() override = default;
  /// The variable overlay's; at the last pass the class taken and the icons set up.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The bob, the indicator's update, then the class's icon animation.
  void Update() override;
  /// Icons up to the value full, the others empty (no change sound); nothing before the set-up.
  void ValueChanged() override;
  /// Once: one replica of the template icon per unit of the range (at most 32), laid out in a row.
  void SetUpCounter();

  TECVariableCounterOverlayParameters* m_pxCounterClass = nullptr;
  CFWorldNodeTextureOverlay* m_apxIcons[MAXICONS] = {};
  float m_afScaleTimers[MAXICONS] = {};
  float m_afPhases[MAXICONS] = {};
  float m_afHeights[MAXICONS] = {};
  int32_t m_nCount = 0;
  int32_t m_boReady = 0;
  float m_afScaleRange[4] = {};  // smallest and largest x, smallest and largest y
  int32_t m_boHalfTextureIcons = 0;

 private:
  // The zigzag offset of icon i: up for odd, down for even in the zigzag layout, else 0.
  float zigzag(int i) const;
};

CFWorldNode* NodeFactory_COverlayVariableCounter();
