// The camera actions: switches through the level's camera manager, a
// camera's field of view, target and tracking switches, and the shake that
// falls with the distance between two nodes, the side-on camera's view
// offset and distance, and the rail camera's two speeds.
#include <cmath>
#include <initializer_list>

#include "framework/CFCameraContext.h"
#include "framework/CFEnvVars.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCamera2_5D.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/CRailCamera.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/script/actions/fActionVerbs.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/maths/vector.h"
#include "nodes/CFWorldNodeCamera.h"
#include "world/fVerbFactories.h"

namespace {
// Looked up afresh at each call, so no manager is kept here when the current world changes. Null
// without a world, and callers must test for it.
CCameraManager* levelCameras() {
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  return world ? world->m_pxCameraManager : nullptr;
}

// Checks the type before the unchecked static_cast. Used where the manager wants the camera node
// itself; the verbs that change a camera's settings go through CCameraBase::OfNode instead.
CFWorldNodeCamera* cameraNodeOf(CFWorldNode* node) {
  return node && node->type == FNODETYPE_CAMERA ? static_cast<CFWorldNodeCamera*>(node) : nullptr;
}

// The rail camera of a node of that class (or one derived from it) that made one.
CRailCamera* railCamera(CFWorldNode* node) {
  if (!fIsNodeOfClass(node, FENTCLASS_RAILCAMERA)) return nullptr;
  CCameraBase* camera = CCameraBase::OfNode(node);
  // The class test looks at the node, Kind() at the camera object made for it. It is Kind() that
  // makes the static_cast valid, so it must stay even though the class has already matched.
  return camera && camera->Kind() == CAMERAKIND_RAIL ? static_cast<CRailCamera*>(camera) : nullptr;
}
// The side-on camera of a node of that class (or one derived from it) that made one.
CCamera2_5D* sideOnCamera(CFWorldNode* node) {
  if (!fIsNodeOfClass(node, FENTCLASS_CAMERA2_5D)) return nullptr;
  CCameraBase* camera = CCameraBase::OfNode(node);
  return camera && camera->Kind() == CAMERAKIND_2_5D ? static_cast<CCamera2_5D*>(camera) : nullptr;
}

// One infinity or NaN among the values fails the whole list, so a verb can refuse its values
// together before it writes the first of them.
bool allFinite(std::initializer_list<float> values) {
  for (float v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// Pi / 180: an angle of 90 degrees becomes about 1.5708 radians.
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

int ActivateCamera(CFFunctionActionParms* parms) {
  CFWorldNodeCamera* node = cameraNodeOf(static_cast<CFActivateCamera*>(parms)->parameters.node.node);
  if (CCameraManager* cameras = levelCameras(); cameras && node) cameras->ActivateCamera(node);
  return 1;
}
FVERB_FACTORY(ActivateCamera)

// The camera stack was never used: the three verbs read their values and return.
int PushCamera(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(PushCamera)
int PopCamera(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(PopCamera)
int PushOneShotCamera(CFFunctionActionParms*) { return 1; }
FVERB_FACTORY(PushOneShotCamera)

int SwitchToCamera(CFFunctionActionParms* parms) {
  const TFVerbSwitchToCamera& p = static_cast<CFSwitchToCamera*>(parms)->parameters;
  CFWorldNodeCamera* node = cameraNodeOf(p.camera.node);
  CCameraManager* cameras = levelCameras();
  // A switch to the camera that is already active stops here, before the manager is asked for
  // another blend. The blend time is not looked at in that case, so a bad one is not logged
  // either.
  if (!cameras || !node || cameras->GetActiveCamera() == node) return 1;
  // Only infinities and NaN are refused; 0 and negative times go on to the manager as they are.
  if (!std::isfinite(p.blendTime)) {
    bkPrintf("SwitchToCamera: ERROR - blend time %f refused: not a number of seconds\n", double(p.blendTime));
    return 1;
  }
  cameras->SwitchToCamera(node, p.switchType, p.blendMethod, p.blendTime, p.holdWorld, p.holdObjects, p.holdPlayer,
                          p.holdEnemies, p.holdSplineMovers);
  return 1;
}
FVERB_FACTORY(SwitchToCamera)

int SetCameraFOV(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetCameraFOV*>(parms)->parameters;
  // No class test here, unlike the side-on and rail verbs: the field of view belongs to the camera
  // base, so no cast to a particular kind is needed.
  CCameraBase* camera = CCameraBase::OfNode(p.node.node);
  if (!camera) return 1;
  // The display's projection has no view of 0 degrees or of a half turn and more.
  if (!(p.value > 0.0f && p.value < 180.0f)) {
    bkPrintf("SetCameraFOV: ERROR - field of view %f refused: not between 0 and 180 degrees\n", double(p.value));
    return 1;
  }
  // The value is both kept in the camera and applied, in degrees each time; there is no conversion
  // to radians as for the side-on camera's angles.
  camera->m_fWorkingFov = p.value;
  camera->ApplyFov(p.value);
  return 1;
}
FVERB_FACTORY(SetCameraFOV)

int Set2_5DCameraOffsets(CFFunctionActionParms* parms) {
  const TFVerbSet2_5DCameraOffsets& p = static_cast<CFSet2_5DCameraOffsets*>(parms)->parameters;
  CCamera2_5D* camera = sideOnCamera(p.camera.node);
  if (!camera) return 1;
  const float* o = p.offset;
  const float* r = p.rotation;
  // All six numbers are tested before the first is stored, so a refused call leaves the camera's
  // offset and rotation as they were. The fourth components are not tested because they are not
  // read.
  if (!allFinite({o[0], o[1], o[2], r[0], r[1], r[2]})) {
    bkPrintf("Set2_5DCameraOffsets: ERROR - offset (%f, %f, %f), angles (%f, %f, %f) refused: not numbers\n",
             double(o[0]), double(o[1]), double(o[2]), double(r[0]), double(r[1]), double(r[2]));
    return 1;
  }
  for (int k = 0; k < 3; ++k) camera->m_afViewOffset[k] = o[k];
  // The fourth component is set here and not taken from the script's value.
  camera->m_afViewOffset[3] = 1.0f;
  // The script's angles are in degrees and the quaternion function takes radians. The camera keeps
  // the resulting quaternion, not the three angles.
  bmVanillaEulerToQuatYXZ(camera->m_afViewRotation, r[0] * kDegreesToRadians, r[1] * kDegreesToRadians,
                          r[2] * kDegreesToRadians);
  return 1;
}
FVERB_FACTORY(Set2_5DCameraOffsets)

int Set2_5DCameraDistance(CFFunctionActionParms* parms) {
  const TFVerbNodeFloatFloat& p = static_cast<CFSet2_5DCameraDistance*>(parms)->parameters;
  CCamera2_5D* camera = sideOnCamera(p.node.node);
  if (!camera) return 1;
  if (!allFinite({p.first, p.second})) {
    bkPrintf("Set2_5DCameraDistance: ERROR - distance %f%%, rate %f%% refused: not numbers\n", double(p.first),
             double(p.second));
    return 1;
  }
  // A share of the remaining change outside 0-100% would overshoot or run away.
  float rate = p.second / 100.0f;
  // NaN was refused above, so these two comparisons cover what is left. A rate of 150% arrives as
  // 1.5 and is used as 1, one of -20% as 0; the call goes on with the clamped rate and is not
  // refused.
  if (rate < 0.0f || rate > 1.0f) {
    rate = rate < 0.0f ? 0.0f : 1.0f;
    bkPrintf("Set2_5DCameraDistance: ERROR - rate %f%% is outside 0-100%%, %g%% used\n", double(p.second),
             double(rate * 100.0f));
  }
  // Only the rate is clamped. The scale may go past 1, so 150% gives 1.5. It is stored as a
  // target, with the rate beside it for the easing.
  camera->m_fTargetDistanceScale = p.first / 100.0f;
  camera->m_fDistanceRate = rate;
  return 1;
}
FVERB_FACTORY(Set2_5DCameraDistance)

int SetRailCameraSplineSpeed(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetRailCameraSplineSpeed*>(parms)->parameters;
  CRailCamera* camera = railCamera(p.node.node);
  if (!camera) return 1;
  if (!std::isfinite(p.value)) {
    bkPrintf("SetRailCameraSplineSpeed: ERROR - speed %f refused: not a number\n", double(p.value));
    return 1;
  }
  // Goes through the camera's setter, whereas the orientation speed below is written straight to
  // its field.
  camera->SetSplineSpeed(p.value);
  return 1;
}
FVERB_FACTORY(SetRailCameraSplineSpeed)

int SetRailCameraOrientationSpeed(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFSetRailCameraOrientationSpeed*>(parms)->parameters;
  CRailCamera* camera = railCamera(p.node.node);
  if (!camera) return 1;
  if (!std::isfinite(p.value)) {
    bkPrintf("SetRailCameraOrientationSpeed: ERROR - speed %f refused: not a number\n", double(p.value));
    return 1;
  }
  camera->m_fRotationTrackingRate = p.value;
  return 1;
}
FVERB_FACTORY(SetRailCameraOrientationSpeed)

float gWobbleScale(float d, float maxDistance, float fullStrengthPercent) {
  // The negated comparison also catches a distance that is NaN, which would pass a plain d >=
  // maxDistance test. With a maxDistance of 0 no real distance gets past this line.
  if (!(d < maxDistance)) return 0.0f;
  // With maxDistance 20 and 25 percent, inner is 5: a distance of 3 gives 1, one of 10 gives (20 -
  // 10) / (20 - 5), about 0.67, and one of 20 has already given 0.
  const float inner = fullStrengthPercent / 100.0f * maxDistance;
  // At 100 percent or more, inner is not below maxDistance, so each distance that got this far
  // returns here and the division is not reached.
  if (d < inner) return 1.0f;
  // Here inner <= d < maxDistance: the divisor is above 0.
  return (maxDistance - d) / (maxDistance - inner);
}

int DistanceScaledCameraWobble(CFFunctionActionParms* parms) {
  const TFVerbDistanceScaledCameraWobble& p = static_cast<CFDistanceScaledCameraWobble*>(parms)->parameters;
  const CFWorldNode* a = p.nodeA.node;
  const CFWorldNode* b = p.nodeB.node;
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  // The transforms are tested as well as the nodes, because both positions are read through them
  // below.
  if (!a || !b || !a->currentTransform || !b->currentTransform || !world || !world->cameraContext) return 1;
  // An amplitude or duration of exactly 0 is accepted. Finite values matter here because
  // gWobbleScale works with the distance and percentage without testing them.
  if (!allFinite({p.maxDistance, p.amplitude, p.fullStrengthPercent, p.duration, p.frequency}) ||
      p.amplitude < 0.0f || p.duration < 0.0f) {
    bkPrintf("DistanceScaledCameraWobble: ERROR - amplitude %f, duration %f refused: values must be finite, "
             "amplitude and duration not below 0\n",
             double(p.amplitude), double(p.duration));
    return 1;
  }
  // The distance is an approximation, so the edges of the full-strength and outer ranges are not
  // exact to the last digit.
  const float d = bmVanillaVectorDistanceApprox(a->currentTransform->position, b->currentTransform->position);
  const float scale = gWobbleScale(d, p.maxDistance, p.fullStrengthPercent);
  // Under wobblelog=1 each run logs the distance and the amplitude it asked for.
  static const int logged = feEnvGetInt("wobblelog", nullptr, 0) & 1;
  if (logged)
    bkPrintf("DistanceScaledCameraWobble: 0x%08X to 0x%08X %.1f apart, amplitude %.2f\n", p.nodeA.crc, p.nodeB.crc,
             double(d), double(p.amplitude * scale));
  // At or beyond maxDistance the context is not called at all, rather than asked for a shake of
  // strength 0. Inside it, an amplitude of 6 at a scale of 0.5 asks for 3.
  if (scale > 0.0f) world->cameraContext->Wobble(p.amplitude * scale, p.duration, p.kind, p.frequency);
  return 1;
}
FVERB_FACTORY(DistanceScaledCameraWobble)

int SetCameraTarget(CFFunctionActionParms* parms) {
  const TFVerbSetCameraTarget& p = static_cast<CFSetCameraTarget*>(parms)->parameters;
  CCameraBase* camera = CCameraBase::OfNode(p.camera.node);
  if (!camera || !p.target.node) return 1;
  // The target is set before the snap below, which has to work with the new target and not the one
  // before. Setting the tracking bit leaves the camera's other flags alone.
  camera->SetTarget(p.target.node);
  camera->m_unCameraFlags |= CAMERABASE_TRACKING;
  // The base's own snap, not a kind's: on the target at once, current for the step only.
  if (p.snap) camera->CCameraBase::SetupCamera(0, 0);
  return 1;
}
FVERB_FACTORY(SetCameraTarget)

int SetCameraTrackingState(CFFunctionActionParms* parms) {
  const TFVerbSetCameraTrackingState& p = static_cast<CFSetCameraTrackingState*>(parms)->parameters;
  if (!fIsNodeOfClass(p.camera.node, FENTCLASS_CAMERABASE)) return 1;
  CCameraBase* camera = CCameraBase::OfNode(p.camera.node);
  if (!camera) return 1;
  // A reference, so the assignments below change the camera's own flags.
  uint32_t& flags = camera->m_unCameraFlags;
  // Clears the bit and then sets it again if the lowest bit of the value is 1, which lets one line
  // both switch tracking on and off without touching other flags.
  flags = (flags & ~CAMERABASE_TRACKING) | (p.tracking & 1 ? CAMERABASE_TRACKING : 0u);
  // With tracking 0 the reversed bit keeps its earlier value whatever trackReversed says, so
  // switching tracking off does not lose the direction.
  if (p.tracking) flags = (flags & ~CAMERABASE_REVERSED) | (p.trackReversed & 1 ? CAMERABASE_REVERSED : 0u);
  return 1;
}
FVERB_FACTORY(SetCameraTrackingState)
