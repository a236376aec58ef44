/*
 * Places a side-on camera from its target's track and hands the result to the base camera.
 * ReadTrack supplies a point and a direction, SetCameraPosition eases the kept track point towards
 * it and derives eye, look-at point and rotation, and CheckCameraLOS then tests the line between
 * them. Update does this before the base's update and eases the distance scale last, so a new
 * scale shows in the next placement. Activation, reset and set-up go through placeAtOnce, which
 * skips the easing of the track point.
 */
#include "game/cameras/CCamera2_5D.h"

#include <cmath>

#include "framework/CFTransform.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr char kNodeClass[] = "CCamera2_5DNode";
}  // namespace

void CCamera2_5D::ReadTrack(TCamera2_5DTrack* track) const {
  const CFTransform* t = m_pxTarget ? m_pxTarget->currentTransform : nullptr;
  if (!t) {
    // Giving back the kept point makes the gap in SetCameraPosition zero, so a camera without a
    // target stays on its track point.
    for (int k = 0; k < 3; ++k) track->point[k] = m_afTrackPoint[k];
    return;
  }
  // A player riding a spline: its point on the spline and the way the spline runs (turning with a jump pad).
  CPropBase* prop = gPropBaseOf(m_pxTarget);
  if (prop && prop->GetType() == QMVPROPTYPE_MAINCHARACTER) {
    const CPlayerSplineTravel& travel = static_cast<CPropMainCharacter*>(prop)->splineTravel;
    if (travel.manager) {
      for (int k = 0; k < 3; ++k) track->point[k] = travel.splinePosition[k];
      travel.TrackDirection(track->direction);
      return;
    }
  }
  // Off a spline, the target's place and the way it faces, level; a target facing straight up or down keeps +Z.
  for (int k = 0; k < 3; ++k) track->point[k] = t->position[k];
  float facing[4];
  bmVanillaQuatToDirection(facing, t->rotation, nullptr);
  const float l = std::sqrt(facing[0] * facing[0] + facing[2] * facing[2]);
  if (l > 0.0f && std::isfinite(l)) {
    track->direction[0] = facing[0] / l;
    track->direction[1] = 0.0f;
    track->direction[2] = facing[2] / l;
  }
}

void CCamera2_5D::SetCameraPosition(float f) {
  TCamera2_5DTrack track;
  ReadTrack(&track);
  const float* d = track.direction;
  // The side is the track's direction crossed with up: (-d.z, 0, d.x) for a level direction.
  const float side = (m_boOtherSide ? -1.0f : 1.0f) * m_fDistance * m_fDistanceScale;
  // With direction (0, 0, 1), distance 1000 and scale 1 the offset is (-1000, 0, 0); the other
  // side flips it to (1000, 0, 0).
  const float s[3] = {-d[2] * side, 0.0f, d[0] * side};
  // At f 0.05 a gap of 100 shrinks to 95 in one call; at 1 it closes.
  for (int k = 0; k < 3; ++k) m_afTrackPoint[k] += (track.point[k] - m_afTrackPoint[k]) * f;
  float eye[4] = {m_afTrackPoint[0] + s[0], m_afTrackPoint[1] + m_fHeight * m_fDistanceScale,
                  m_afTrackPoint[2] + s[2], 1.0f};
  m_afLookAtPoint[0] = m_afTrackPoint[0];
  m_afLookAtPoint[1] = m_afTrackPoint[1] + m_fLookHeight * m_fDistanceScale;
  m_afLookAtPoint[2] = m_afTrackPoint[2];
  m_afLookAtPoint[3] = 1.0f;
  float v[4] = {eye[0] - m_afLookAtPoint[0], eye[1] - m_afLookAtPoint[1], eye[2] - m_afLookAtPoint[2], 1.0f};
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // An eye on the look-at point (distance and heights all 0) has no view to face: the rotation it has stays.
  float look[4] = {m_afWorkingRotation[0], m_afWorkingRotation[1], m_afWorkingRotation[2], m_afWorkingRotation[3]};
  if (length > 0.0f && std::isfinite(length)) {
    for (int k = 0; k < 3; ++k) v[k] /= length;
    bmVanillaDirectionToQuat(look, v, static_cast<const float*>(nullptr));
    bmVanillaQuatNorm(look, look);
    // look itself stays without m_afViewRotation here, because the view offset below is turned by
    // the plain look direction.
    bmVanillaQuatMultiply(m_afWorkingRotation, m_afViewRotation, look);
  }
  float offset[4];
  bmVanillaQuatRotateVector2(offset, look, m_afViewOffset);
  for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = eye[k] + offset[k];
  m_afWorkingPosition[3] = 1.0f;
  if (transform) transform->position[3] = 1.0f;
}

void CCamera2_5D::CheckCameraLOS() {
  if (!m_pxWorld) return;
  _TBBody* ignore;
  uint32_t groups;
  // The target's own body is left out of the trace so that it is not taken for the blocker.
  TargetBody(&ignore, &groups);
  const float* e = m_afWorkingPosition;
  const float ray[4] = {m_afLookAtPoint[0] - e[0], m_afLookAtPoint[1] - e[1], m_afLookAtPoint[2] - e[2], 0.0f};
  CSweptVolumeCollisioninfo hit;
  if (m_pxWorld->TraceRayIntoWorld(e, ray, &hit, 1, ignore, 0, 0, groups)) gCameraFadeBlockingProp(hit.m_pxBody);
}

void CCamera2_5D::Update(float weight) {
  SetCameraPosition(0.05f);
  CheckCameraLOS();
  CCameraBase::Update(weight);
  const float k = gCameraEase(m_fDistanceRate, weight);
  const float most = m_fDistanceLimit * weight;
  float step = k * (m_fTargetDistanceScale - m_fDistanceScale);
  // The limit scales with weight: 0.1 at weight 2 allows a step of at most 0.2 either way.
  if (step > most) step = most;
  if (step < -most) step = -most;
  m_fDistanceScale += step;
}

void CCamera2_5D::placeAtOnce() {
  SetCameraPosition(1.0f);
  // Update runs as if this camera were current, then only that bit is put back, so changes made to
  // other flags meanwhile survive. Its own 5% move does nothing here, as the gap is already
  // closed.
  const uint32_t current = m_unCameraFlags & CAMERABASE_CURRENT;
  m_unCameraFlags |= CAMERABASE_CURRENT;
  Update(1.0f);
  m_unCameraFlags = (m_unCameraFlags & ~CAMERABASE_CURRENT) | current;
}

void CCamera2_5D::snap() {
  placeAtOnce();
  SetCurrentRoomAndSectorBasedOnOffsetFromTarget();
}

void CCamera2_5D::SetAsCurrentCamera() {
  CCameraBase::SetAsCurrentCamera();
  snap();
}

void CCamera2_5D::SetTarget(CFWorldNode* node) {
  CCameraBase::SetTarget(node);
  if (!node || !m_pfTargetPosition) return;
  for (int k = 0; k < 3; ++k) m_afTrackPoint[k] = m_pfTargetPosition[k];
  SetCameraPosition(1.0f);
}

void CCamera2_5D::Reset(EChaseCam_ResetState state, float value) {
  CCameraBase::Reset(state, value);
  m_unCameraFlags &= ~CAMERABASE_TRACKING;
  if (m_pfTargetPosition)
    for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = m_pfTargetPosition[k];
  ApplyToTransform();
  snap();
}

void CCamera2_5D::SetupCamera(int takeOver, int place) {
  if (m_pfTargetPosition)
    for (int k = 0; k < 3; ++k) m_afTrackPoint[k] = m_pfTargetPosition[k];
  // Placed before the base's set-up, which therefore starts from a finished position.
  placeAtOnce();
  CCameraBase::SetupCamera(takeOver, place);
}

CFCamera* CCamera2_5DNode::CreateCamera() { return GAME_NEW CCamera2_5D(kCameraBaseName, FCAMERA_DEFAULT_FLAGS); }

void CCamera2_5DNode::PostLoadFixup(CFMode_World* world, int pass) {
  CCameraBaseNode::PostLoadFixup(world, pass);
  auto* camera = static_cast<CCamera2_5D*>(m_pxCamera);
  const TECCamera2_5DParameters* s = fCamera2_5DSettings(entityClass);
  // Settings are applied in the first pass only, after the base's fix-up; a missing camera or
  // settings entry leaves the field defaults standing.
  if (pass != fFirstFixupPassNumber || !camera || !s) return;
  // Only the lowest bit counts, so 2 gives the normal side and 3 the other.
  camera->m_boOtherSide = s->oppositeSide & 1;
  camera->m_fDistance = gCameraCheckedValue(kNodeClass, "distance", s->distance, 1000.0f);
  camera->m_fHeight = gCameraCheckedValue(kNodeClass, "height", s->cameraHeight, 400.0f);
  camera->m_fLookHeight = gCameraCheckedValue(kNodeClass, "look-at height", s->lookAtHeight, 150.0f);
}

CFWorldNode* NodeFactory_CCamera2_5DNode() { return gNodeFactory<CCamera2_5DNode>(); }
