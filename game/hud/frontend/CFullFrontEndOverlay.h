// A front-end backdrop picture whose alpha pulses between two limits, up over
// one period and down over the next.
#pragma once

#include "nodes/CFWorldNodeTextureOverlay.h"

class CFullFrontEndOverlay : public CFWorldNodeTextureOverlay {
 public:
  CFullFrontEndOverlay();
  ~CFullFrontEndOverlay() override;
  /// Every pass: limits and period from the class, a random start in the cycle, then one update.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;

  int m_nAlpha = 0;
  int m_nMaxAlpha = 70;
  int m_nMinAlpha = 10;
  float m_fPeriod = 2.0f;  // seconds
  float m_fTimer = 0.0f;   // seconds
  int m_boRising = 1;
};

CFWorldNode* NodeFactory_CFullFrontEndOverlay();
