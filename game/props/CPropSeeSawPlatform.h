// The see-saw platform, one of a pair: a rider makes it sink and its partner
// rise as far; a quarter of a second after the rider has gone both return to
// their rest heights.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

// m_nSeeSawState
constexpr int32_t SEESAW_SINKING = 0;
constexpr int32_t SEESAW_RISING = 1;
constexpr int32_t SEESAW_RETURNING = 2;
constexpr int32_t SEESAW_AT_REST = 3;

/// Seconds a rider may be gone before the pair returns.
constexpr float SEESAW_RELEASE_TIME = 0.25f;
/// How near its rest height a returning platform stops.
constexpr float SEESAW_REST_MARGIN = 1.0f;

class CPropSeeSawPlatform : public CPropPlatform {
 public:
  CPropSeeSawPlatform() { m_bGroundBodyContact = 1; }
  ~CPropSeeSawPlatform() override = default;

  /// The platform's; the travel and speeds at the first pass; rest place, state and partner at the last.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform's, then the step of the see-saw's state, on or off.
  void Update() override;
  /// The platform's test, which presses the pair, or lets it go after the grace; answers the pressed flag.
  int CheckContactWithBody(_TBBody* body, CFTransform* transform) override;
  /// The node's motion (units per 60th).
  void GetVelocity(float* out, CFTransform* rider) override;
  /// Unpressed; 1.
  virtual int TempFlyingNodeReset(void*);

  int32_t m_bPressed = 0;
  float m_fReleaseTimer = 0.0f;
  int32_t m_nSeeSawState = SEESAW_AT_REST;
  float m_vRestPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fTravel = 0.0f;
  float m_fSinkSpeed = 0.0f;   // units per second
  float m_fReturnSpeed = 0.0f;  // units per second
  CPropSeeSawPlatform* m_pPartner = nullptr;

 private:
  /// The first motion vector, or null for a node that does not move.
  float* motion() const;
  void setMotionY(float y);
};

CFWorldNode* NodeFactory_CPropSeeSawPlatform();
