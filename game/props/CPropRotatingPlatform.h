// The rotating platform: spins at constant rates about its own axes while it
// is on, and turns its riders with it and sweeps them round its centre.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

struct TECRotatingPlatformParameters;

class CPropRotatingPlatform : public CPropPlatform {
 public:
  CPropRotatingPlatform() { m_bTiltAllowed = 0; }
  ~CPropRotatingPlatform() override = default;

  /// The platform's; the class, its rates and the start orientation at the first pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The prop's own.
  void PreShutdown(int pass) override { CPropBase::PreShutdown(pass); }
  /// The platform's, then the spin while on (none when every rate is 0).
  void Update() override;
  /// The platform's, then back to the start orientation.
  void Reset() override;
  /// The rider's turn is measured from now on.
  void InContactInit() override;
  /// The yaw turned since riders last asked, within [0, 2π], as a turn about y.
  void GetOrientation(float* out) override;
  /// The rider's offset from the centre carried round by the spin (units per 60th).
  void GetVelocity(float* out, CFTransform* rider) override;

  TECRotatingPlatformParameters* m_pRotatingClass = nullptr;
  float m_qStartOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_qRiderReference[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fSpinRateX = 0.0f;  // degrees per second
  float m_fSpinRateY = 0.0f;
  float m_fSpinRateZ = 0.0f;
};

/// `q` turned in world space by the angular velocity `w` (radians per second) for `seconds`.
void gTurnByAngularVelocity(float* q, const float* w, float seconds);

CFWorldNode* NodeFactory_CPropRotatingPlatform();
