/*
 * Moves a camera along a spline manager's transform. The node's first fix-up pass links the camera
 * to its manager and hands over the checked speeds. Activation and set-up both go through Reset,
 * which restarts the timeline and snaps the camera onto the rail; Update then copies the position
 * and eases the orientation. The manager may stay null, and then the rail part of Reset and Update
 * is skipped.
 */
#include "game/cameras/CRailCamera.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr char kNodeClass[] = "CRailCameraNode";
constexpr float kPi = 3.1415927f;
constexpr float kDefaultOrientationSpeed = 0.025f;
}  // namespace

CRailCamera::CRailCamera(const char* name, unsigned int flags) : CCameraBase(name, flags) {
  m_fRotationTrackingRate = RAILCAMERA_UNSET_ORIENTATION_SPEED;
}

void CRailCamera::SetSplineSpeed(float unitsPerSecond) {
  // Kept even without a manager, because Reset hands this stored value to the timeline at every
  // restart.
  m_fSplineSpeed = unitsPerSecond;
  if (m_pxSplineManager) m_pxSplineManager->SetSpeed(unitsPerSecond);
}

void CRailCamera::SetAsCurrentCamera() {
  Reset(RESET_PLACE, 0.0f);
  CCameraBase::SetAsCurrentCamera();
}

void CRailCamera::UnsetAsCurrentCamera() {
  CCameraBase::UnsetAsCurrentCamera();
  if (m_pxSplineManager) m_pxSplineManager->EnableNode(0);
}

void CRailCamera::Reset(EChaseCam_ResetState state, float value) {
  CCameraBase::Reset(state, value);
  CSplineManager* m = m_pxSplineManager;
  if (!m || !m->splineTransform) return;
  // Placed at the start with the triggers re-armed behind it: none fires at the restart.
  m->ResetSplineTime(-1.0f);
  m->SetSpeed(m_fSplineSpeed);
  m->EnableNode(1);
  const CFSplineTriggerTransform& rail = *m->splineTransform;
  for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = rail.position[k];
  if (transform) transform->position[3] = 1.0f;
  // No orientation is taken from the rail while the tracking flag is set. Otherwise desired,
  // current and working rotation start out equal, so the Update call below begins with no angle to
  // cover.
  if (!(m_unCameraFlags & CAMERABASE_TRACKING))
    for (int k = 0; k < 4; ++k)
      m_afDesiredTrackingRotation[k] = m_afCurrentTrackingRotation[k] = m_afWorkingRotation[k] = rail.rotation[k];
  Update(1.0f);
}

void CRailCamera::Update(float weight) {
  CCameraBase::Update(weight);
  CSplineManager* m = m_pxSplineManager;
  if (!m || !m->splineTransform) return;
  const CFSplineTriggerTransform& rail = *m->splineTransform;
  for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = rail.position[k];
  if (transform) transform->position[3] = 1.0f;
  if (m_unCameraFlags & CAMERABASE_TRACKING) return;
  const float dt = CFSystem::deltaT60ths;
  for (int k = 0; k < 4; ++k) m_afDesiredTrackingRotation[k] = rail.rotation[k];
  // The angle between two orientations is twice the arc cosine of their quaternions' dot: a dot of
  // 0.7071 gives 2 * 0.7854, about 1.571 radians, a quarter turn.
  const float dot = bmVanillaQuatDot(m_afCurrentTrackingRotation, m_afDesiredTrackingRotation);
  // Unit quaternions can give a dot a little outside [-1, 1] by rounding.
  const float a = 2.0f * (dot > 1.0f ? 0.0f : dot < -1.0f ? kPi : std::acos(dot));
  const float k = gCameraEase(m_fRotationTrackingRate, dt);
  float turned[4];
  // The eased step is capped by frame time. With a = 1.571, k = 0.1 and dt = 1 it would be 0.157
  // radians: a limit of 0.05 selects the fixed-speed turn, a limit of 0.2 the eased one.
  if (a * k > m_fMaxRotationStep * dt)
    bmVanillaQuatSlerpAtFixedSpeed(turned, m_afCurrentTrackingRotation, m_afDesiredTrackingRotation,
                                   m_fMaxRotationStep * dt);
  else
    bmVanillaQuatSlerp(turned, m_afCurrentTrackingRotation, m_afDesiredTrackingRotation, k);
  for (int j = 0; j < 4; ++j) m_afWorkingRotation[j] = m_afCurrentTrackingRotation[j] = turned[j];
}

void CRailCamera::SetupCamera(int takeOver, int place) {
  const uint32_t current = m_unCameraFlags & CAMERABASE_CURRENT;
  m_unCameraFlags |= CAMERABASE_CURRENT;
  Reset(RESET_PLACE, 0.0f);
  // Only the current bit returns to its earlier value; other flag changes made during Reset are
  // kept.
  m_unCameraFlags = (m_unCameraFlags & ~CAMERABASE_CURRENT) | current;
  CCameraBase::SetupCamera(takeOver, place);
}

CFCamera* CRailCameraNode::CreateCamera() { return GAME_NEW CRailCamera(kCameraBaseName, FCAMERA_DEFAULT_FLAGS); }

void CRailCameraNode::PostLoadFixup(CFMode_World* world, int pass) {
  CCameraBaseNode::PostLoadFixup(world, pass);
  auto* camera = static_cast<CRailCamera*>(m_pxCamera);
  const TECRailCameraParameters* s = fRailCameraSettings(entityClass);
  if (pass != fFirstFixupPassNumber || !camera || !s) return;
  CSplineManager* manager = gSplineManagerOf(s->splineNode.node);
  if (!manager) return;
  // Linked before SetSplineSpeed below, which passes the speed on only when the manager is set.
  camera->m_pxSplineManager = manager;
  // The checked values go into a copy, so the class's own settings stay as they are.
  TECRailCameraParameters checked = *s;
  checked.traversalTime = gCameraCheckedValue(kNodeClass, "travel time", s->traversalTime, 0.0f);
  checked.speed = gCameraCheckedValue(kNodeClass, "spline speed", s->speed, 0.0f);
  camera->SetSplineSpeed(checked.RailSpeed(manager->Length()));
  camera->m_fRotationTrackingRate =
      gCameraCheckedValue(kNodeClass, "orientation speed", s->orientationSmoothing, kDefaultOrientationSpeed);
}

CFWorldNode* NodeFactory_CRailCameraNode() { return gNodeFactory<CRailCameraNode>(); }
