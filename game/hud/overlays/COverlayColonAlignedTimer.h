// The timer printed as two texts aligned on the colon: the whole minutes
// (or seconds) left of it, the colon and two digits of seconds (or
// hundredths) right of it.
#pragma once
#include <cstdint>

#include "game/hud/overlays/COverlayVariableSet.h"

class CFWorldNodeStringOverlay;

class COverlayColonAlignedTimer : public COverlayVariableSet {
 public:
  ~COverlayColonAlignedTimer() override = default;
  /// The base's; at the first pass the two texts from the class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The change sound, then "%d" of the whole part left and ":%02d" of the fraction right (0 and 0 while the
  /// timers are frozen).
  void ValueChanged() override;

  int32_t m_nWhole = 0;
  int32_t m_nFraction = 0;
  CFWorldNodeStringOverlay* m_pxLeft = nullptr;
  CFWorldNodeStringOverlay* m_pxRight = nullptr;
};

CFWorldNode* NodeFactory_COverlayColonAlignedTimer();
