// The bouncy lift: a lift that travels out at its speed, falls back along
// the spline under the game's gravity and bounces once on each knot it
// lands on. Its velocity is kept per 60th and integrated over the frame's
// 60ths, so a fall takes the same path whatever the frame rate.
#pragma once
#include <cstdint>

#include "game/props/CPropLiftPlatform.h"

/// How much faster than the fall the bounce falls back.
constexpr float BOUNCYLIFT_BOUNCE_GRAVITY = 1.1f;

class CPropBouncyLiftPlatform : public CPropLiftPlatform {
 public:
  /// The lift's; the bounce factor at the first pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Forward the lift's; backward a fall that lands on the target.
  void MovingUpdate() override;
  /// After a fall the single bounce and its landing; otherwise the lift's.
  void FinishSegmentUpdate() override;

  float m_vFallVelocity[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // units per 60th
  float m_fBounceFactor = 0.0f;
  int32_t m_bBouncing = 0;
  int32_t m_bBounceDone = 0;

 private:
  /// One frame under gravity × scale from m_vVelocity; true when it lands on the target (falling only when
  /// `landFalling`).
  bool fall(float gravityScale, bool landFalling);
};

CFWorldNode* NodeFactory_CPropBouncyLiftPlatform();
