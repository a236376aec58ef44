// The spline platform: a platform that travels a spline node, at a speed or
// across the whole spline in a set time with eased starts and stops. It
// turns back at the ends, stops there or wraps round and then applies the
// platform's completion kind; it turns with the path, plays a sound and
// starts a pooled effect at each knot it passes, and can be teleported to a
// distance, a knot or another spline. It moves by velocity: each frame it
// places a spline transform at its distance and sets the node's motion so
// that the node reaches that point within the frame.
#pragma once
#include <cstdint>

#include "game/props/CPropPlatform.h"

class CFSplineTransform;
class CFWorldNodeSpline;
class CSplineManager;
struct TECSplinePlatformParameters;

// m_uSplineFlags
constexpr uint32_t SPLINEPLATFORM_TIMED = 0x80000000u;
constexpr uint32_t SPLINEPLATFORM_TURN = 0x40000000u;
constexpr uint32_t SPLINEPLATFORM_MANAGER = 0x08000000u;
constexpr uint32_t SPLINEPLATFORM_ENDZONE = 0x04000000u;
constexpr uint32_t SPLINEPLATFORM_BACKWARDS = 0x02000000u;
constexpr uint32_t SPLINEPLATFORM_FORWARD = 0x01000000u;
constexpr uint32_t SPLINEPLATFORM_END_REACHED = 0x00800000u;
constexpr uint32_t SPLINEPLATFORM_HOLDING = 0x00400000u;

/// How near the end (or the start, travelling back) a ping-pong or stopping run ends.
constexpr float SPLINEPLATFORM_END_MARGIN = 0.05f;
/// How far before the end an end-zone wrap ends, and how far the facing looks ahead.
constexpr float SPLINEPLATFORM_END_ZONE = 5.0f;
constexpr float SPLINEPLATFORM_LOOK_AHEAD = 5.0f;
/// The slowest a deceleration phase drives the platform, units per second.
constexpr float SPLINEPLATFORM_MIN_SPEED = 5.0f;

/// A spline to teleport to, as a script gives it; the shares are fractions of the run.
struct CSplineData {
  CFWorldNodeSpline* spline;
  uint32_t startKnot;
  int32_t loopMode;
  int32_t endZone;
  int32_t turnWithPath;
  int32_t orientMode;
  int32_t faceBackwards;
  int32_t timedRun;
  float runTime;
  float speed;
  float accelShare;
  float decelShare;
};

class CPropSplinePlatform : public CPropPlatform {
 public:
  CPropSplinePlatform() { m_bTiltAllowed = 0; }
  ~CPropSplinePlatform() override;

  /// The platform's; at the first pass the class's copies and the path; at the last the spline transform, a
  /// reset and the run's phases.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The platform's; the spline transform deleted at the first pass.
  void PreShutdown(int pass) override;
  /// The platform's, then the advance, the knots, the end handling, the turn and the velocity.
  void Update() override;
  /// The platform's reset, then back to the start of the direction of travel.
  void Reset() override;
  /// The platform's three words, then the spline, the orientation, the run's floats and the settings.
  int UserFunction1(void* cursor) override;
  /// Reads what UserFunction1 wrote and places the platform where it was.
  int UserFunction2(void* cursor) override;
  /// The platform's velocity, with the rider's share of this frame's turn: its offset from the platform's origin
  /// carried round by the turn, per 60th. Riders each get their own sum; the platform's velocity is left as it is.
  void GetVelocity(float* out, CFTransform* rider) override;

  /// Distance and time back to the start of the direction of travel, the platform placed there.
  virtual void ResetSplineData();

  /// The distance after this frame's advance of a timed run with phases.
  float UpdateDistance();
  /// The phases' times and speeds from the run time, the shares, the length and the time into the run.
  void CalculateAccelerationTimes();
  /// The spline transform at distance d, turned along the spline when it faces along it.
  void MyEvaluate(float d);
  /// The knot sound and effect of a knot just passed.
  void PlayKnotSoundAndEffect();
  /// 1 when the platform has reached the end of its direction of travel.
  int IsPlatformAtEndOfSpline();
  void TelportToDistance(float d);
  /// Refused with an acceleration or deceleration share, or for a knot outside the spline.
  void TelportToSplineKnot(uint32_t knot);
  /// Onto another spline with the data's settings (ignoreData: the class's when useClass, else as they are).
  void TelportToSpline(CSplineData* data, int ignoreData, int useClass);

  float m_qLastOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CFEntityClass* m_pSplineClass = nullptr;
  CSplineManager* m_pSplineManager = nullptr;
  CFSplineTransform* m_pSplineTransform = nullptr;  // owned
  CFWorldNodeSpline* m_pSpline = nullptr;
  float m_fSpeed = 0.0f;
  float m_fCurrentSpeed = 0.0f;
  float m_fCruiseSpeed = 0.0f;
  float m_fDistance = 0.0f;
  float m_fElapsed = 0.0f;
  float m_fRunTime = 0.0f;
  float m_fAccelShare = 0.0f;
  float m_fDecelShare = 0.0f;
  float m_fAcceleration = 0.0f;
  float m_fDeceleration = 0.0f;
  float m_fAccelTime = 0.0f;
  float m_fDecelTime = 0.0f;
  uint32_t m_uSplineFlags = SPLINEPLATFORM_FORWARD;
  int32_t m_nLoopMode = 3;
  int32_t m_nOrientMode = 2;
  int32_t m_bStationary = 1;
  int32_t m_bKnotTracking = 0;
  uint32_t m_uKnotSound = 0;
  int32_t m_nNextKnot = 0;
  int32_t m_nLastKnotPlayed = -1;
  float m_fOvershoot = 0.0f;  // time past the run's end (or start) at the last advance
  float m_fReserved = 0.0f;   // the class's reserved float, kept in the save record
  int32_t m_bDegenerateLogged = 0;
  float m_qTurnFrom[4] = {0.0f, 0.0f, 0.0f, 1.0f};  // the orientation this frame's turn starts from
  float m_qTurnTo[4] = {0.0f, 0.0f, 0.0f, 1.0f};    // and ends at (the same without a turn)

 private:
  TECSplinePlatformParameters* SplineSettings() const;
  bool forward() const { return (m_uSplineFlags & SPLINEPLATFORM_FORWARD) != 0; }
  float length() const;
  /// What the platform follows: its own spline transform, or the manager's tracking transform; null without.
  const CFTransform* pathTransform() const;
  /// Restarts the manager at the start of its direction of travel at the platform's speed, switched on, and
  /// places the platform on its point.
  void resetManager();
  /// The path transform's orientation, turned about y when facing backwards.
  void followedOrientation(float* out) const;
  /// The orientation the platform is placed with: the followed one, only its yaw in orientation mode 0.
  void pathOrientation(float* out) const;
  /// Makes or re-aims the spline transform and evaluates it at the distance.
  void aimTransform(float scale, float at);
  /// A timed run that cannot be divided out (no run time, no length, no cruise): placed at its end, logged once.
  bool degenerateRun();
  /// The end handling of the loop mode; 1 when the frame ends there.
  int handleEnd();
  void turnAndMove();
};

CFWorldNode* NodeFactory_CPropSplinePlatform();
