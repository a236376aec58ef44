// The slowdown lift: a lift that eases into each knot, its speed falling
// along a curve quadratic in the distance left once it comes within the
// slowdown distance.
#pragma once
#include <cstdint>

#include "game/props/CPropLiftPlatform.h"

class CPropSlowdownLiftPlatform : public CPropLiftPlatform {
 public:
  /// The lift's; the slowdown's copies at the first pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The lift's, with no slowdown under way.
  void StartUpdate() override;
  /// The lift's step, scaled by the factor of the distance left.
  void MovingUpdate() override;
  /// The lift's, the slowdown ended.
  void FinishSegmentUpdate() override;

  float m_fSlowdownDistance = 0.0f;
  float m_fSlowdownAmount = 0.0f;
  float m_fSpeedFactor = 0.0f;  // 0: the velocity is left unscaled
  float m_fSlowdownOffset = 0.0f;
  float m_fSlowdownDistanceSq = 0.0f;
  float m_fStartDistanceSq = 0.0f;
  int32_t m_bSlowing = 0;
};

CFWorldNode* NodeFactory_CPropSlowdownLiftPlatform();
