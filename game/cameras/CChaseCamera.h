// The chase camera, the player's everyday view: it orbits a smoothed tracking
// point above its target at a yaw, pitch and distance that ease toward the
// direction behind the target and a default pitch, swings behind a target
// that stands still, keeps sight of it with five rays, slides along walls with
// a swept sphere, resets itself to a clear angle and takes hints from boxes.
#pragma once
#include <cstdint>

#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"
#include "game/props/CTriggerBoxCameraHint.h"
#include "game/props/CTriggerBoxManager.h"

struct CSweptVolumeCollisioninfo;
struct TECChaseCameraParameters;

// Chase flags.
enum : uint32_t {
  CHASE_PULLEDAWAY = 0x80000000u,
  CHASE_TARGETMOVING = 0x40000000u,
  CHASE_TARGETSPEEDONLY = 0x20000000u,
  CHASE_COLLIDED = 0x10000000u,
  CHASE_ALWAYSROTATEBEHIND = 0x08000000u,
  CHASE_ROTATEBEHINDREQUESTED = 0x04000000u,
  CHASE_HOLDPITCH = 0x02000000u,
  CHASE_HOLDYAW = 0x01000000u,
  CHASE_LOSLOST = 0x00800000u,
  CHASE_YAWAVOIDING = 0x00400000u,
  CHASE_PITCHAVOIDING = 0x00200000u,
  CHASE_MANUALINPUT = 0x00100000u,
  CHASE_MANUALYAW = 0x00080000u,
  CHASE_BLOCKEDRIGHT = 0x00040000u,
  CHASE_BLOCKEDLEFT = 0x00020000u,
  CHASE_MANUALPITCH = 0x00010000u,
  CHASE_BLOCKEDUP = 0x00008000u,
  CHASE_BLOCKEDDOWN = 0x00004000u,
  CHASE_MANUALRIGHT = 0x00002000u,
  CHASE_MANUALLEFT = 0x00001000u,
  CHASE_MANUALUP = 0x00000800u,
  CHASE_MANUALDOWN = 0x00000400u,
  CHASE_NOGOODRESETANGLE = 0x00000200u,
  CHASE_TRACKINGFROZEN = 0x00000080u,
  CHASE_HINTSTEERED = 0x00000040u,
  CHASE_AVOIDPITCHTIMER = 0x00000020u,
  CHASE_AVOIDYAWTIMER = 0x00000010u,
  CHASE_ROTATEBEHINDFORCED = 0x00000008u,
  CHASE_TOOFAR = 0x00000004u,
};
constexpr uint32_t CHASE_MANUALDIRECTIONS = CHASE_MANUALRIGHT | CHASE_MANUALLEFT | CHASE_MANUALUP | CHASE_MANUALDOWN;

/// The distance a chase camera class gives, 425 when it is not a positive finite number.
float gChaseCameraDistance(float distance);

class CChaseCamera : public CCameraBase {
 public:
  CChaseCamera(const char* name, unsigned int flags);
  ~CChaseCamera() override = default;

  /// The base's; the reticule follows the pointer and shows.
  void SetAsCurrentCamera() override;
  /// The base's; the reticule hides.
  void UnsetAsCurrentCamera() override;
  /// The stick of the controlling node's controller turns the camera while the camera-control channel (11) is
  /// held and the reticule lets the stick steer; channel 12 pressed asks for a swing behind.
  void Input(float weight) override;
  /// First pass: the hint watcher joins the world's trigger-box manager, and the reticule is found and hidden.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// First pass: the hint watcher leaves the manager.
  void PreShutdown(int pass) override;

  /// The chase update, then the base's tracking and write-out.
  void Update(float weight) override;
  void ForceRotateBehind() override { m_unChaseFlags |= CHASE_ROTATEBEHINDFORCED; }
  /// A new target: its record cleared and a reset behind it. The tracker aims at the smoothed tracking point.
  void SetTarget(CFWorldNode* node) override;
  /// Places the camera for `state` (yaw for 3 and 4) at a clear angle; nothing moves without one.
  void Reset(EChaseCam_ResetState state, float yaw) override;
  /// Takes the view over from the active camera (takeOver), placed at once (place) or gliding there.
  void SetupCamera(int takeOver, int place) override;

  virtual void UpdateCamera(float weight);
  virtual void UpdateAlwaysRotateBehind();
  /// The five sight rays from the camera to the target.
  virtual void CheckCameraLOS(float weight);
  virtual void UpdateCameraYRotation(float weight);
  virtual void UpdateCameraXRotation(float weight);
  virtual void UpdateCameraPosition(float weight);
  /// Up to 8 sphere sweeps from the last ideal position to the new one, sliding along what they hit.
  virtual void UpdateCameraCollision(float weight);
  /// 1 when a sphere swept from start along move hits something solid: end slid 0.2 in front of it.
  virtual int CheckForAndResolveCollisions(float* start, float* move, float* end, float* normal, float* fallback,
                                           float* contact);

  void RefreshTrackingPosition(int snap);
  /// A clear yaw near `yaw` at the desired pitch and distance, else `yaw`.
  float GetGoodResetAngle(float yaw);
  /// The yaw behind the target: from its rotation, else its velocity, else the last one seen.
  float BehindYaw() const;

  /// The trigger-box manager's call for the hint watcher: a hint box the target is inside gives its hint,
  /// unless the player steered against the hint, which quiets that box until the target leaves it.
  static void TriggerBoxCameraHintCallback(ETriggerState state, EQMVTriggerType type, CFWorldNode* watched,
                                           CFWorldNode* owner, CTriggerBoxBase* box);
  void RequestHint(const CCameraHintInfo* info);
  void UpdateHintInfo();
  void ResetHintInfo();

  /// The sphere the sweeps use: the near plane + 4.
  float SweepRadius() const { return nearClip + 4.0f; }

  uint32_t m_unChaseFlags = 0;
  // The target record.
  float m_fSmoothedTargetHeight = 0.0f;
  float m_fTargetHeight = 0.0f;
  float m_fTargetHeightRate = 0.08f;
  float m_fTargetHeightMaxStep = 9999.0f;
  CFTransform* m_pxTargetTransform = nullptr;
  // Tracking point.
  float m_afSmoothedTracking[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afRawTracking[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afTrackingRate[3] = {0.2f, 0.2f, 0.2f};
  float m_afTrackingMaxStep[3] = {9999.0f, 9999.0f, 9999.0f};
  float m_fTrackingHeight = 0.0f;
  // Camera position.
  float m_afCurrentPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afIdealPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_fPositionRate = 0.08f;
  float m_fPositionMaxStep = 9999.0f;
  float m_afLastTargetPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afPreviousCameraPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float m_afPreviousIdealPosition[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Pitch.
  float m_fPitchLimitHigh = 0.18849556f;
  float m_fPitchLimitLow = -0.39269909f;
  float m_fDefaultPitch = 5.8904862f;
  float m_fDesiredPitch = 5.8904862f;
  float m_fCurrentPitch = 0.0f;
  float m_fManualPitchOffset = 0.0f;
  float m_fPitchRate = 0.05f;
  float m_fBasePitchRate = 0.05f;
  float m_fPitchRateDefault = 0.05f;
  float m_fLastPitchStep = 0.0f;
  // Yaw.
  float m_fYawLimitLow = 6.2831855f;
  float m_fYawLimitHigh = 6.2831855f;
  float m_fCurrentYaw = 0.0f;
  float m_fManualYawOffset = 0.0f;
  float m_fYawRate = 0.005f;
  float m_fBaseYawRate = 0.005f;
  float m_fYawRateDefault = 0.005f;
  float m_fLastYawStep = 0.0f;
  float m_fBehindYaw = 0.0f;
  float m_fDesiredYaw = 0.0f;
  // Distance.
  float m_fBaseDistance = 520.0f;
  float m_fCurrentDistance = 520.0f;
  float m_fLastHorizontalDistanceSquared = 0.0f;
  float m_fZoomFactor = 1.0f;
  float m_fCollisionZoomHoldTime = 0.0f;  // seconds
  // Sight.
  float m_fLosLostTime = 0.0f;  // sixtieths
  int32_t m_nAvoidState = 5;    // 5 none; 1 to 4 the sight ray blocked first
  float m_fAvoidPitchTime = 0.0f;
  float m_fAvoidYawTime = 0.0f;
  // Rotate behind.
  float m_fStillTime = 0.0f;  // seconds
  float m_fRampTime = 0.0f;
  int32_t m_boSetupRunning = 0;
  // The hint block.
  int32_t m_boHintActive = 0;
  int32_t m_boHintPitchActive = 0;
  int32_t m_boHintYawActive = 0;
  float m_fHintPitch = 0.0f;
  float m_fHintYaw = 0.0f;
  float m_fHintPitchRate = 0.0f;
  float m_fHintYawRate = 0.0f;
  int32_t m_boHintDistanceActive = 0;
  float m_fHintDistance = 0.0f;
  int32_t m_nHintSteering = 0;
  // Input.
  float m_fLastStickX = 0.0f;
  float m_fLastStickY = 0.0f;
  CFWorldNode* m_pxReticule = nullptr;
  TTriggerBoxWatcher m_xHintWatcher;

  /// The yaw behind the last target whose velocity gave one, shared by all chase cameras.
  static float sfAngleBehind;

 private:
  /// The hit nearest along a ray (start to end) or a sweep of the camera's sphere, ignoring the target; a hit
  /// on a prop that fades before the camera fades it and is passed over. 0 when nothing solid is hit.
  int traceSolid(const float* start, const float* sweep, bool volume, CSweptVolumeCollisioninfo* hit);
  /// The orbit offset at (pitch, yaw), scaled to `distance`.
  static void orbitOffset(float pitch, float yaw, float distance, float* out);
};

class CChaseCameraNode : public CCameraBaseNode {
 public:
  /// The chase values of the class (checked) on the first pass, then the camera base node's fix-up.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A chase camera.
  CFCamera* CreateCamera() override;
};

CFWorldNode* NodeFactory_CChaseCameraNode();
