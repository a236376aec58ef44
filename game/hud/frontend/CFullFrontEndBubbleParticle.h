// The front end's rising bubbles: a particle system whose quads sway in
// width and wobble sideways along world x as they are drawn.
#pragma once

#include "nodes/CFWorldNodeParticleSystem.h"

class CFullFrontEndBubbleParticle : public CFWorldNodeParticleSystem {
 public:
  CFullFrontEndBubbleParticle() = default;
  /// Frees the sway and phase arrays.
  ~CFullFrontEndBubbleParticle() override;
  /// The particle system's update; then, once the slots exist, the per-particle arrays.
  void Update() override;
  /// In the particle system's foreground pass: each live quad swayed in width and wobbled along world x.
  void ReshapeQuad(int index, _TBPrimVertex* vertices, const float* up, const float* right) override;

  static constexpr float kSwayLimit = 0.15f;
  static constexpr float kWobbleUnits = 10.0f;

  float* m_pfSway = nullptr;
  int* m_pnSwayRising = nullptr;
  float* m_pfPhase = nullptr;  // turns, one a second
  int m_nArrayCount = 0;

 private:
  void freeArrays();
};

CFWorldNode* NodeFactory_CFullFrontEndBubbleParticle();
