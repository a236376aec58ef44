/*
 * Places a camera behind a moving target from a heading quaternion that eases toward the target's
 * own, a horizontal distance eased toward the set one, and a fixed tilt. Update builds the working
 * position and rotation, then hands them to the base's update, so the base call has to come last.
 * A timed accuracy change, owned by the camera, replaces the plain accuracy while it exists and is
 * deleted by Update once finished. The node's fix-up supplies the settings and asks for a snap,
 * which makes the first placement exact.
 */
#include "game/cameras/CDrivingCamera.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"

namespace {
constexpr char kNodeClass[] = "CDrivingCameraNode";
constexpr float kRayRise = 50.0f;

CDrivingCamera* currentDrivingCamera() {
  // The current camera need not derive from CCameraBase, so this cast is checked; Kind then makes
  // the static cast valid.
  auto* c = dynamic_cast<CCameraBase*>(fCurrentCamera);
  return c && c->Kind() == CAMERAKIND_DRIVING ? static_cast<CDrivingCamera*>(c) : nullptr;
}

float nonNegative(float t) { return t > 0.0f ? t : 0.0f; }
}  // namespace

float gDrivingCameraRate(float rate) {
  // Written as a negated comparison so that a rate that is not a number also gives 0. For example,
  // -1 gives 0 and 7 gives 5.
  if (!(rate >= 0.0f)) return 0.0f;
  return rate > DRIVINGCAMERA_MAX_RATE ? DRIVINGCAMERA_MAX_RATE : rate;
}

CDrivingCamera* gDrivingCameraOf(CFWorldNode* node) {
  CCameraBase* c = CCameraBase::OfNode(node);
  return c && c->Kind() == CAMERAKIND_DRIVING ? static_cast<CDrivingCamera*>(c) : nullptr;
}

// Moves on by at most one phase per call and restarts elapsed at 0, dropping any time left over.
// The caller adds the frame time first. A phase of zero length passes the >= test at once, so the
// divisions never see a zero time.
float CDrivingCameraLerpChange::GetLerp() {
  switch (phase) {
    case 0:
      if (elapsed >= riseTime) {
        phase = 1;
        current = target;
        elapsed = 0.0f;
      } else {
        // With base 0.5, target 2.5 and a rise of 2 seconds, one second in gives 0.5 + 0.5 * 2 =
        // 1.5.
        current = base + (elapsed / riseTime) * (target - base);
      }
      break;
    case 1:
      if (elapsed >= holdTime) {
        phase = 2;
        // The fall ends at the accuracy of the driving camera current at this moment, with the
        // owner's as fallback. Reading it here matters after a restart, when base holds a value
        // from the middle of the earlier change.
        const CDrivingCamera* c = currentDrivingCamera();
        if (!c) c = owner;
        if (c) base = c->accuracy;
        elapsed = 0.0f;
      }
      break;
    case 2:
      if (elapsed >= fallTime) {
        phase = 3;
        current = base;
        elapsed = 0.0f;
      } else {
        // The same blend run backwards: from 2.5 down to 0.5 over 4 seconds, one second in gives
        // 0.5 + 0.75 * 2 = 2.
        current = base + (1.0f - elapsed / fallTime) * (target - base);
      }
      break;
    default: current = base; break;
  }
  return current;
}

CDrivingCamera::~CDrivingCamera() { delete lerpChange; }

void CDrivingCamera::ChangeAccuracy(float rise, float hold, float fall, float wanted) {
  const float rate = gDrivingCameraRate(wanted);
  if (rate != wanted)
    bkPrintf("CDrivingCamera: accuracy %g is outside 0 to %g, %g used\n", double(wanted),
             double(DRIVINGCAMERA_MAX_RATE), double(rate));
  if (!lerpChange) {
    lerpChange = GAME_NEW CDrivingCameraLerpChange();
    lerpChange->owner = this;
    lerpChange->base = lerpChange->current = accuracy;
  }
  lerpChange->target = rate;
  // Rising from the value reached keeps a restart from jumping: a change interrupted at 1.5 climbs
  // or drops from 1.5, not from the camera's accuracy.
  lerpChange->base = lerpChange->current;
  lerpChange->riseTime = nonNegative(rise);
  lerpChange->holdTime = nonNegative(hold);
  lerpChange->fallTime = nonNegative(fall);
  lerpChange->elapsed = 0.0f;
  lerpChange->phase = 0;
}

void CDrivingCamera::Reset(EChaseCam_ResetState state, float value) { CCameraBase::Reset(state, value); }

void CDrivingCamera::Update(float weight) {
  // A driving target already set is kept; the base's target only fills an empty one.
  if (!drivingTarget) drivingTarget = m_pxTarget;
  const CFTransform* target = drivingTarget ? drivingTarget->currentTransform : nullptr;
  if (target) {
    float r = accuracy;
    if (lerpChange) {
      // The change runs in seconds, while weight counts sixtieths and is used for the easing
      // below.
      lerpChange->elapsed += CFSystem::deltaTSeconds;
      r = lerpChange->GetLerp();
      // At phase 3 the returned value is already the resting accuracy, so r stays valid after the
      // delete and the next update reads accuracy directly.
      if (lerpChange->phase == 3) {
        delete lerpChange;
        lerpChange = nullptr;
      }
    }
    const float* T = target->position;
    float d = distance;
    if (!snap) {
      // The distance eases from the horizontal gap between last frame's camera and the target's
      // present place, so the camera drops back as the target pulls away and then recovers. Height
      // is left out because cameraHeight sets it separately.
      const float dx = m_afPreviousPosition[0] - T[0], dz = m_afPreviousPosition[2] - T[2];
      const float h = std::sqrt(dx * dx + dz * dz);
      const float k = gCameraEase(gDrivingCameraRate(distanceRate) / DRIVINGCAMERA_MAX_RATE, weight);
      d = k * distance + (1.0f - k) * h;
    }
    float forward[4], goal[4];
    bmVanillaQuatToForwardVector(forward, target->rotation);
    const float fl = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    if (fl > 0.0f)
      for (int k = 0; k < 3; ++k) forward[k] /= fl;
    bmVanillaDirectionToQuat(goal, forward, static_cast<const float*>(nullptr));
    // The tilt comes from the height difference over the distance. With heights 300 and 150 and d
    // 1000 this is (0, 150, -1000), about 8.5 degrees.
    float pitchDir[4] = {0.0f, cameraHeight - lookHeight, -d, 1.0f};
    const float pl = std::sqrt(pitchDir[1] * pitchDir[1] + pitchDir[2] * pitchDir[2]);
    if (pl > 0.0f)
      for (int k = 1; k < 3; ++k) pitchDir[k] /= pl;
    float pitch[4];
    bmVanillaDirectionToQuat(pitch, pitchDir, static_cast<const float*>(nullptr));
    // A snap takes the goal heading whole. It is cleared only here because the distance step above
    // also depends on it.
    if (snap) {
      for (int k = 0; k < 4; ++k) heading[k] = goal[k];
      snap = 0;
    } else {
      // Rates run from 0 to 5 and are scaled to 0 to 1 for the easing, so an accuracy of 0.5 goes
      // in as 0.1.
      bmVanillaQuatLerp(heading, heading, goal, gCameraEase(gDrivingCameraRate(r) / DRIVINGCAMERA_MAX_RATE, weight));
    }
    float dir[4];
    // Position and rotation both use the eased heading, so the camera swings round the target as
    // one piece.
    bmVanillaQuatToDirection(dir, heading, nullptr);
    float E[4] = {T[0] + d * dir[0], T[1] + d * dir[1] + cameraHeight, T[2] + d * dir[2], 1.0f};
    for (int k = 0; k < 4; ++k) m_afWantedPoint[k] = E[k];
    float rotation[4];
    bmVanillaQuatMultiply(rotation, pitch, heading);
    if (m_pxWorld) {
      // The ray starts 50 above the target's origin and ignores the target's own body, which would
      // otherwise block it at once. A hit moves only the position; the rotation and the stored
      // wanted point keep their values from before the test.
      const float S[4] = {T[0], T[1] + kRayRise, T[2], 1.0f};
      const float ray[4] = {E[0] - S[0], E[1] - S[1], E[2] - S[2], 0.0f};
      _TBBody* ignore;
      uint32_t groups;
      TargetBody(&ignore, &groups);
      CSweptVolumeCollisioninfo hit;
      if (m_pxWorld->TraceRayIntoWorld(S, ray, &hit, 1, ignore, 0, 0, groups))
        for (int k = 0; k < 3; ++k) E[k] = hit.m_xCollision.point[k];
    }
    for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = E[k];
    m_afWorkingPosition[3] = 1.0f;
    if (transform) transform->position[3] = 1.0f;
    for (int k = 0; k < 4; ++k) m_afWorkingRotation[k] = rotation[k];
  }
  CCameraBase::Update(weight);
}

CFCamera* CDrivingCameraNode::CreateCamera() { return GAME_NEW CDrivingCamera(kCameraBaseName, FCAMERA_DEFAULT_FLAGS); }

void CDrivingCameraNode::PostLoadFixup(CFMode_World* world, int pass) {
  CCameraBaseNode::PostLoadFixup(world, pass);
  // The cast relies on CreateCamera of this class having made the camera; a null one stays null
  // and is caught below.
  auto* camera = static_cast<CDrivingCamera*>(m_pxCamera);
  const TECDrivingCameraParameters* s = fDrivingCameraSettings(entityClass);
  if (pass != fFirstFixupPassNumber || !camera || !s) return;
  camera->cameraHeight = gCameraCheckedValue(kNodeClass, "camera height", s->cameraHeight, 300.0f);
  camera->lookHeight = gCameraCheckedValue(kNodeClass, "look-at height", s->lookAtHeight, 150.0f);
  camera->distance = gCameraCheckedValue(kNodeClass, "distance", s->distance, 1000.0f);
  // Both rates are limited again after the check, so a class value above 5 ends as 5.
  camera->distanceRate = gDrivingCameraRate(gCameraCheckedValue(kNodeClass, "distance rate", s->distanceSmoothing, 0.5f));
  camera->accuracy = gDrivingCameraRate(gCameraCheckedValue(kNodeClass, "accuracy", s->rotationSmoothing, 0.5f));
  camera->snap = 1;
}

CFWorldNode* NodeFactory_CDrivingCameraNode() { return gNodeFactory<CDrivingCameraNode>(); }
