/*
 * Stands a camera on the far side of an anchor from its target and turns it to face that target.
 * UpdateNewPosition works out the place from the two transforms, and Update, Reset and SetupCamera
 * all go through it. The two fade tests then start from that working position, so they must follow
 * it. Without a target or an anchor transform the placement is skipped and the working values stay
 * as they were.
 */
#include "game/cameras/CLANCamera.h"

#include <cmath>

#include "collision/collision.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "simulation/collision_geometry.h"

namespace {
constexpr char kNodeClass[] = "CLANCameraNode";
constexpr float kDegreesToRadians = 0.0174532924f;
constexpr float kPi = 3.1415927f;
constexpr int kViewHits = 8;

// `v` (3 floats) to unit length in `out` (w 1); 0 for a vector of no length or not finite.
int unit(const float* v, float* out) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // The negated test also rejects a length that is not a number, and the second one a length that
  // overflowed to infinity. On failure out is left unwritten.
  if (!(l > 0.0f) || !std::isfinite(l)) return 0;
  for (int k = 0; k < 3; ++k) out[k] = v[k] / l;
  out[3] = 1.0f;
  return 1;
}
}  // namespace

void CLANCamera::SetTarget(CFWorldNode* node) {
  if (!node) return;
  // Compared before the base call, which changes m_pxTarget; afterwards the two would match and
  // the old target's transform would stay in use.
  if (node != m_pxTarget) m_pxTargetTransform = node->currentTransform;
  CCameraBase::SetTarget(node);
}

void CLANCamera::UpdateNewPosition(float) {
  if (!m_pxTargetTransform || !m_pxAnchorTransform) return;
  const float* t = m_pxTargetTransform->position;
  // The anchor point is the anchor node's own place.
  const float* p = m_pxAnchorTransform->position;
  const float toAnchor[3] = {p[0] - t[0], p[1] - t[1], p[2] - t[2]};
  float d[4];
  // A target on the anchor gives no line to stand on: the camera stays as it was.
  if (!unit(toAnchor, d)) return;
  float q[4];
  bmVanillaDirectionToQuat(q, d, static_cast<const float*>(nullptr));
  // This rotation along the line from target to anchor remains in force if the finished position
  // falls exactly on the target and gives no direction of its own.
  for (int k = 0; k < 4; ++k) m_afWorkingRotation[k] = q[k];
  float half[4], along[4];
  // The half turn makes +Z, where v starts, point onward past the anchor instead of back at the
  // target.
  bmVanillaQuatYRotation(half, kPi);
  bmVanillaQuatMultiply(along, q, half);
  // The sign of the angle alone decides between raising and lowering.
  const float theta = (m_boLower ? 1.0f : -1.0f) * m_fElevation * kDegreesToRadians;
  float v[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  bmVanillaVectorRotateX(v, theta);
  bmVanillaQuatRotateVector(along, v);
  // With the target at the origin, the anchor at (0, 0, 1000), distance 200 and no elevation, the
  // camera stands at (0, 0, 1200). Raised by 30 degrees, it is about 173 beyond the anchor and 100
  // above it.
  for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = p[k] + m_fAnchorDistance * v[k];
  m_afWorkingPosition[3] = 1.0f;
  if (transform) transform->position[3] = 1.0f;
  // Elevation takes the camera off the line through the anchor, so the facing is worked out again
  // from the final position.
  const float fromTarget[3] = {m_afWorkingPosition[0] - t[0], m_afWorkingPosition[1] - t[1],
                               m_afWorkingPosition[2] - t[2]};
  float e[4];
  if (unit(fromTarget, e)) bmVanillaDirectionToQuat(m_afWorkingRotation, e, static_cast<const float*>(nullptr));
}

void CLANCamera::CheckVisibilityFadeOff() {
  if (!m_pxTargetTransform || !m_pxWorld) return;
  const float* t = m_pxTargetTransform->position;
  const float* e = m_afWorkingPosition;
  // The ray spans the whole gap from camera to target, and up to 8 bodies along it are handed on
  // for fading. No body is ignored, so the target's own may be among them.
  const float ray[4] = {t[0] - e[0], t[1] - e[1], t[2] - e[2], 1.0f};
  CSweptVolumeCollisioninfo hits[kViewHits];
  const unsigned count = m_pxWorld->TraceRayIntoWorld(e, ray, hits, kViewHits, nullptr, 0, 0, 0);
  for (unsigned i = 0; i < count; ++i) gCameraFadeBlockingProp(hits[i].m_pxBody);
}

void CLANCamera::CheckCollisionFadeOff() {
  if (!m_pxWorld) return;
  // The radius reaches a little past the near plane: a near distance of 10 gives 14. The sphere is
  // tested where it stands, with no sweep, and a single hit is taken.
  _TBCollisionSphere sphere = {{m_afWorkingPosition[0], m_afWorkingPosition[1], m_afWorkingPosition[2], 1.0f},
                               nearClip + 4.0f};
  _UBGeometryType shape;
  shape.sphere = &sphere;
  CSweptVolumeCollisioninfo hit;
  if (m_pxWorld->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, nullptr, &hit, 1, 1, nullptr, 0, 0, 0))
    gCameraFadeBlockingProp(hit.m_pxBody);
}

void CLANCamera::Update(float weight) {
  // The base runs first, so the position worked out below reaches the base's write-out at its next
  // update. SetupCamera uses the opposite order to have it at once.
  CCameraBase::Update(weight);
  UpdateNewPosition(weight);
  CheckVisibilityFadeOff();
  CheckCollisionFadeOff();
}

void CLANCamera::Reset(EChaseCam_ResetState state, float value) {
  CCameraBase::Reset(state, value);
  UpdateNewPosition(1.0f);
}

void CLANCamera::SetupCamera(int takeOver, int place) {
  // The current flag is raised just for the base's update, so that a camera not yet current is
  // written out too. Afterwards that one bit gets its earlier value back, and other flags the
  // update changed are kept.
  const uint32_t current = m_unCameraFlags & CAMERABASE_CURRENT;
  m_unCameraFlags |= CAMERABASE_CURRENT;
  UpdateNewPosition(1.0f);
  CCameraBase::Update(1.0f);
  m_unCameraFlags = (m_unCameraFlags & ~CAMERABASE_CURRENT) | current;
  CCameraBase::SetupCamera(takeOver, place);
}

CFCamera* CLANCameraNode::CreateCamera() { return GAME_NEW CLANCamera(kCameraBaseName, FCAMERA_DEFAULT_FLAGS); }

void CLANCameraNode::PostLoadFixup(CFMode_World* world, int pass) {
  CCameraBaseNode::PostLoadFixup(world, pass);
  auto* camera = static_cast<CLANCamera*>(m_pxCamera);
  const TECLANCameraParameters* s = fLANCameraSettings(entityClass);
  if (pass != fFirstFixupPassNumber || !camera || !s) return;
  // An anchor without a transform is not taken, which leaves the anchor transform null and the
  // placement idle.
  if (CFWorldNode* anchor = s->pivotNode.node; anchor && anchor->currentTransform) {
    camera->m_pxAnchorNode = anchor;
    camera->m_pxAnchorTransform = anchor->currentTransform;
  }
  camera->m_fAnchorDistance = gCameraCheckedValue(kNodeClass, "anchor distance", s->distance, 0.0f);
  camera->m_fElevation = gCameraCheckedValue(kNodeClass, "elevation", s->elevation, 45.0f);
  camera->m_boLower = int8_t(s->elevationUp);
}

CFWorldNode* NodeFactory_CLANCameraNode() { return gNodeFactory<CLANCameraNode>(); }
