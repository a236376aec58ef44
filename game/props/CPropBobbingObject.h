// Floating props. The bobbing object rises and sinks on one sine wave and
// rocks about x and z on two more, each amplitude drawn within its class's
// bounds (the tilts again at every cycle) and each phase at random, so that
// placed copies never move in step. It may drift along a spline, turning with
// the spline's heading smoothed, and leave decals at regular intervals. It is
// no platform: nothing rides it. The wafting fan starts hidden and disabled,
// keeps a power that only decays, and draws a grey square as opaque as that
// power.
#pragma once
#include <cstdint>

#include "game/props/CPropGameObject.h"

class CFSplineTransform;
class CFWorldNodeSpline;

class CPropBobbingObject : public CPropBase {
 public:
  CPropBobbingObject() = default;
  ~CPropBobbingObject() override;

  /// The prop's; at the last pass the waves drawn and the place on the spline found.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The prop's; the spline transform goes at the first pass.
  void PreShutdown(int pass) override;
  /// The drift, the waves, the decal; then the prop's.
  void Update() override;

  /// The distance along the spline, in steps of 10 below its recorded length, of the sampled point strictly
  /// nearest to position; 0 without a position, -1 when no distance was sampled.
  float FindNearestPointOnSpline(float* position);

  float m_vBasePosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fBobPhase = 0.0f, m_fPitchPhase = 0.0f, m_fRollPhase = 0.0f;  // radians, 0 to 2 pi
  float m_fBobHeight = 0.0f;
  float m_fBobRate = 0.0f;
  float m_fPitchAngleMax = 0.0f, m_fPitchAngleMin = 0.0f, m_fRollAngleMax = 0.0f, m_fRollAngleMin = 0.0f;
  float m_fPitchAngle = 0.0f;  // degrees
  float m_fPitchRate = 0.0f;
  float m_fRollAngle = 0.0f;  // degrees
  float m_fRollRate = 0.0f;
  float m_fDecalTimer = 0.0f;
  CFWorldNodeSpline* m_pPathSpline = nullptr;
  CFSplineTransform* m_pSplineTransform = nullptr;  // owned
  float m_fTurnRate = 0.0f;     // radians per frame, smoothed
  float m_fHeadingDelta = 0.0f;
  float m_fTurnSmoothing = 0.0f;
  float m_fMaxTurnStep = 0.0f;
  float m_fLastHeading = 0.0f;
  float m_fHeading = 0.0f;  // radians, 0 to 2 pi
  float m_fTurnFactor = 0.0f;
  float m_fSplineDistance = 0.0f;
  float m_fSplineSpeed = 0.0f;
  float m_fHeightOffset = 0.0f;

 private:
  /// Half a draw between the bounds.
  static float drawAmplitude(float minimum, float maximum);
  /// The Euler y angle of the spline transform's orientation.
  float splineHeading() const;
  void turnWithSpline();
};

/// Power the fan loses per second, and the radius of its unused vector.
constexpr float PROPWAFTFAN_POWERDISSIPATION = 0.5f;
constexpr float PROPWAFTFAN_YRADIUS = 200.0f;

class CPropWaftingFan : public CPropGameObject {
 public:
  /// Becomes the level's fan (global word 532).
  CPropWaftingFan();
  /// No longer the level's fan.
  ~CPropWaftingFan() override;

  /// The game object's, then disabled and hidden, at every pass.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The clock and the power's decay, then the game object's.
  void Update() override;
  /// The prop's, then the square at the power's opacity.
  void Render_Foreground(TFRoomViewInfo* view) override;

  float m_mFanMatrix[4][4];
  float m_fTime = 0.0f;
  float m_fPower = 0.0f;
  float m_vRadius[4] = {0.0f, PROPWAFTFAN_YRADIUS, 0.0f, 1.0f};  // read by nothing
  float m_vCentre[4] = {0.0f, 0.0f, 0.0f, 1.0f};                 // read by nothing
};

CFWorldNode* NodeFactory_CPropBobbingObject();
CFWorldNode* NodeFactory_CPropWaftingFan();
