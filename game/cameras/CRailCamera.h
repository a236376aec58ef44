// A camera on a rail: it stands where a spline manager's spline transform is
// and turns smoothly toward that transform's orientation (or looks at its
// target when it tracks one). Becoming current restarts the timeline from the
// start of its spline and sets it running; leaving stops it.
#pragma once
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraBaseNode.h"

class CSplineManager;

/// The rail camera's orientation speed until its class gives one.
constexpr float RAILCAMERA_UNSET_ORIENTATION_SPEED = 1.0f;

class CRailCamera : public CCameraBase {
 public:
  CRailCamera(const char* name, unsigned int flags);
  ~CRailCamera() override = default;

  /// The ride restarted, then the base's activation.
  void SetAsCurrentCamera() override;
  /// The base's, then the timeline stopped.
  void UnsetAsCurrentCamera() override;
  /// The base's update, then, current or not, the rail's position and the turn toward its orientation by the
  /// frame time (not the weight).
  void Update(float weight) override;
  /// The base's reset, then the timeline from the start of its spline, running at the spline speed, and the
  /// camera snapped onto the rail (both arguments unused).
  void Reset(EChaseCam_ResetState state, float value) override;
  /// The ride restarted counting as current (written out at once), then the base's set-up.
  void SetupCamera(int takeOver, int place) override;
  ECameraKind Kind() const override { return CAMERAKIND_RAIL; }

  /// The speed the timeline gets, and the timeline's speed and target speed too when there is one.
  void SetSplineSpeed(float unitsPerSecond);

  CSplineManager* m_pxSplineManager = nullptr;
  float m_fSplineSpeed = 0.0f;  // world units per second
};

class CRailCameraNode : public CCameraBaseNode {
 public:
  /// The camera base node's fix-up; on the first pass the class's spline manager, its speed and the
  /// orientation speed.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// A rail camera.
  CFCamera* CreateCamera() override;
};

CFWorldNode* NodeFactory_CRailCameraNode();
