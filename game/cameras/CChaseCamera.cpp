/*
 * Keeps a camera orbiting a target at a set distance, yaw and pitch, out of walls and with a clear
 * view. Input turns the stick into direction flags and angle offsets, which UpdateCamera then uses
 * while it moves an ideal position through distance, sight line, yaw, pitch and collision steps,
 * in that order. The current position eases after the ideal one, and the aim follows a separately
 * smoothed tracking point. Reset puts everything in place at once and itself runs an update. A
 * hint from a trigger box holds for one update and has to be requested again for the next.
 */
#include "game/cameras/CChaseCamera.h"

#include <cmath>

#include "collision/collision.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraManager.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/maths/angle.h"
#include "nodes/CFWorldNodeController.h"
#include "simulation/body.h"
#include "simulation/nodes/player_controls.h"

// Static, so all chase cameras share one value: the last yaw BehindYaw worked out from a target's
// motion.
float CChaseCamera::sfAngleBehind = 0.0f;
TReticuleHooks g_reticuleHooks{};

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kOneDegreeSquared = 0.00030461742f;
// 11.25 degrees. Sixteen of these to each side of a yaw reach π, so GetGoodResetAngle covers the
// full circle.
constexpr float kResetStep = 0.19634955f;  // π/16
constexpr int kSweeps = 8;

// Brings an angle into the range from 0 to 2π, so -0.3927 becomes 5.8905. Values that are not
// finite give 0: subtracting from infinity would never end the loop, and a NaN would spread into
// every position derived from it.
float wrap(float a) {
  if (!std::isfinite(a)) return 0.0f;
  while (a >= kTwoPi) a -= kTwoPi;
  while (a < 0.0f) a += kTwoPi;
  return a;
}

float length3(const float* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The yaw the rotation faces: 2π - atan2(-2(xz - wy), 1 - 2(x² + y²)), or π minus that for the front.
float yawOfRotation(const float* q) {
  return std::atan2(-2.0f * (q[0] * q[2] - q[3] * q[1]), 1.0f - 2.0f * (q[0] * q[0] + q[1] * q[1]));
}

// The pair (pitch rate, yaw rate) of a hint's turn speed.
void turnSpeedRates(int speed, float* pitch, float* yaw) {
  // The rates are the share of the remaining angle turned per 60th of a second: at 0.25, a gap of
  // 1 radian shrinks by 0.25 and then by 0.1875. Speed 1 and unlisted values take the default
  // pair.
  switch (speed) {
    case 0: *pitch = 0.05f, *yaw = 0.005f; break;
    case 2: *pitch = *yaw = 0.25f; break;
    case 3: *pitch = *yaw = 0.8f; break;
    default: *pitch = *yaw = 0.025f; break;
  }
}
}  // namespace

// Zero, negative, infinite and NaN distances all give 425; a NaN fails the first comparison.
float gChaseCameraDistance(float distance) { return distance > 0.0f && std::isfinite(distance) ? distance : 425.0f; }

CChaseCamera::CChaseCamera(const char* name, unsigned int flags) : CCameraBase(name, flags) { ResetHintInfo(); }

void CChaseCamera::orbitOffset(float pitch, float yaw, float distance, float* out) {
  const float c = std::cos(pitch);
  out[0] = c * std::sin(yaw) * distance;
  out[1] = -std::sin(pitch) * distance;
  out[2] = c * std::cos(yaw) * distance;
  out[3] = 1.0f;
}

// Tries the target's rotation first, then its motion, then the last yaw motion gave. Without a
// target transform it gives 0.
float CChaseCamera::BehindYaw() const {
  if (!m_pxTargetTransform) return 0.0f;
  if (m_pxTargetTransform->flags & FTRANSFORM_HAS_ROTATION)
    return wrap(kTwoPi - yawOfRotation(m_pxTargetTransform->rotation));
  if (m_pxTargetTransform->flags & FTRANSFORM_MOVING) {
    const float* v = static_cast<CFMovingTransform*>(m_pxTargetTransform)->motion[0];
    // The 5 is compared with a squared length, so speeds up to about 2.24 leave the stored yaw
    // alone and a nearly still target does not make the camera swing.
    if (v[0] * v[0] + v[1] * v[1] + v[2] * v[2] > 5.0f) sfAngleBehind = wrap(kTwoPi - std::atan2(v[0], v[2]));
  }
  return sfAngleBehind;
}

// Null keeps the old target. For a new node the transform has to be stored before Reset, which
// places the camera from it, and the hint watcher moves along so that trigger boxes test the new
// node.
void CChaseCamera::SetTarget(CFWorldNode* node) {
  if (!node) return;
  if (node != m_pxTarget) {
    m_fSmoothedTargetHeight = m_fTargetHeight = 0.0f;
    m_fTargetHeightRate = 0.08f;
    m_fTargetHeightMaxStep = 9999.0f;
    m_pxTargetTransform = node->currentTransform;
    m_pxTarget = node;
    m_xHintWatcher.node = node;
    Reset(RESET_BEHIND, 0.0f);
    CCameraBase::SetTarget(node);
  }
  // The look-at tracker aims at the smoothed tracking point.
  m_pfTargetPosition = m_afSmoothedTracking;
}

namespace {
// The controller that steers a node: a controller node's own, or the player's.
CFController* controllerOf(CFWorldNode* node) {
  if (!node) return nullptr;
  if (node->type == FNODETYPE_CONTROLLER) return static_cast<CFWorldNodeController*>(node)->controller;
  CPropBase* prop = gPropBaseOf(node);
  return prop && prop->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(prop)->controller
                                                               : nullptr;
}

constexpr int kCameraControlChannel = 11;
constexpr int kCameraResetChannel = 12;
}  // namespace

// The reticule is optional and so are its hooks: every use in this class tests the function
// pointer first.
void CChaseCamera::SetAsCurrentCamera() {
  CCameraBase::SetAsCurrentCamera();
  if (m_pxReticule && g_reticuleHooks.changeDisplayFlags)
    g_reticuleHooks.changeDisplayFlags(m_pxReticule, RETICULE_FOLLOWPOINTER, RETICULE_HIDDEN);
}

void CChaseCamera::UnsetAsCurrentCamera() {
  CCameraBase::UnsetAsCurrentCamera();
  if (!m_pxReticule) return;
  if (g_reticuleHooks.changeDisplayFlags) g_reticuleHooks.changeDisplayFlags(m_pxReticule, RETICULE_HIDDEN, 0);
  if (g_reticuleHooks.setDisplayValues) g_reticuleHooks.setDisplayValues(m_pxReticule, 0.0f, 128.0f);
}

// Records what the player asks for and moves nothing itself; the two rotation steps of the next
// update read the flags, offsets and rates. The yaw offset of 1.5 times a rate of 0.025 at full
// stick turns 0.0375 radians, about 2 degrees, per 60th of a second. Without a secondary node the
// flags stay as they were.
void CChaseCamera::Input(float weight) {
  CFController* controller = controllerOf(m_pxSecondaryNode);
  if (!m_pxSecondaryNode) return;
  const uint32_t options = g_globalData.m_pxGameOptions ? g_globalData.m_pxGameOptions->m_unFlags : 0u;
  const float invertX = (options & GAMEOPTION_INVERTX) ? -1.0f : 1.0f;
  const float invertY = (options & GAMEOPTION_INVERTY) ? -1.0f : 1.0f;
  const float stickX = fPlayerAxis(controller, 0);
  const float stickY = fPlayerAxis(controller, 1);
  m_fLastStickX = stickX;
  m_fLastStickY = -stickY;
  const _TBIInputChannel* control =
      controller && controller->channelCount > kCameraControlChannel ? controller->Channel(kCameraControlChannel)
                                                                     : nullptr;
  // The stick steers just while the reticule carries the camera control flag and the control
  // channel is held. The products below serve only for their sign and for being non-zero, so a
  // frame time of 0 counts as no input.
  const bool reticuleSteers = m_pxReticule && g_reticuleHooks.displayFlags &&
                              (g_reticuleHooks.displayFlags(m_pxReticule) & RETICULE_CAMERACONTROL);
  float inputX = 0.0f, inputY = 0.0f;
  if (reticuleSteers && control && control->value != 0) {
    inputX = invertX * stickX * CFSystem::deltaT60ths;
    inputY = invertY * m_fLastStickY * CFSystem::deltaT60ths;
  }
  // The request is rewritten at each call, so it lasts as long as the channel's edge reads 2 and
  // is not latched.
  if (m_unChaseFlags & CHASE_ALWAYSROTATEBEHIND) {
    const _TBIInputChannel* reset = controller ? controller->Channel(kCameraResetChannel) : nullptr;
    if (reset && reset->edge == 2)
      m_unChaseFlags |= CHASE_ROTATEBEHINDREQUESTED;
    else
      m_unChaseFlags &= ~CHASE_ROTATEBEHINDREQUESTED;
  }
  if (inputX != 0.0f || inputY != 0.0f)
    m_unChaseFlags |= CHASE_MANUALINPUT;
  else
    m_unChaseFlags &= ~CHASE_MANUALINPUT;
  // Toward a side the camera is blocked on it zooms in instead of turning.
  auto zoomIn = [&] {
    // A step of 0.025 at weight 1 goes from full distance to the floor of 0.55 in about 18 calls.
    // At distance 425 the floor is about 234.
    m_fZoomFactor -= 0.025f * weight;
    if (m_fZoomFactor < 0.55f) m_fZoomFactor = 0.55f;
  };
  if (inputX != 0.0f) {
    m_unChaseFlags |= CHASE_MANUALYAW;
    m_fYawRate = stickX != 0.0f ? 0.025f * std::fabs(stickX) : 0.025f;
    const bool right = inputX > 0.0f;
    // The blocked bits come from CheckCameraLOS in an earlier update. Dropping the direction bit
    // stops the stick from steering into the obstacle, while the offset is left alone because the
    // avoidance may have stored its own there.
    if (m_unChaseFlags & (right ? CHASE_BLOCKEDRIGHT : CHASE_BLOCKEDLEFT)) {
      m_unChaseFlags &= ~(right ? CHASE_MANUALRIGHT : CHASE_MANUALLEFT);
      zoomIn();
    } else {
      m_unChaseFlags |= right ? CHASE_MANUALRIGHT : CHASE_MANUALLEFT;
      m_fManualYawOffset = right ? 1.5f : -1.5f;
    }
  } else {
    // Letting go of the stick also forgets the blocked sides, so the next push may turn that way
    // until the sight-line check blocks it again.
    m_unChaseFlags &=
        ~(CHASE_BLOCKEDRIGHT | CHASE_BLOCKEDLEFT | CHASE_MANUALRIGHT | CHASE_MANUALLEFT | CHASE_MANUALYAW);
  }
  if (inputY != 0.0f) {
    m_unChaseFlags |= CHASE_MANUALPITCH;
    m_fPitchRate = stickY != 0.0f ? 0.25f * std::fabs(stickY) : 0.25f;
    const bool up = inputY > 0.0f;
    if (m_unChaseFlags & (up ? CHASE_BLOCKEDUP : CHASE_BLOCKEDDOWN)) {
      m_unChaseFlags &= ~(up ? CHASE_MANUALUP : CHASE_MANUALDOWN);
      zoomIn();
    } else {
      m_unChaseFlags |= up ? CHASE_MANUALUP : CHASE_MANUALDOWN;
      m_fManualPitchOffset = up ? -1.5f : 1.5f;
    }
  } else {
    m_unChaseFlags &= ~(CHASE_BLOCKEDUP | CHASE_BLOCKEDDOWN | CHASE_MANUALUP | CHASE_MANUALDOWN | CHASE_MANUALPITCH);
  }
}

// Registers the hint watcher once, in the first pass. The target may still be null here; SetTarget
// fills it in later. The reticule is accepted only when the hook recognises the node, and it
// starts hidden.
void CChaseCamera::PostLoadFixup(CFMode_World* world, int pass) {
  if (pass != fFirstFixupPassNumber) return;
  m_xHintWatcher.node = m_pxTarget;
  m_xHintWatcher.user = m_pxOwnerNode;
  m_xHintWatcher.callback = TriggerBoxCameraHintCallback;
  m_xHintWatcher.typeMask = fTriggerTypeBit(QMVTRIGGER_CAMERAHINT);
  m_xHintWatcher.timer = 0.0f;
  if (CTriggerBoxManager* boxes = gTriggerBoxManagerOf(world)) boxes->AddWatcher(&m_xHintWatcher);
  CFWorldNode* reticule = world ? world->FindNode("dpd-reticule", nullptr, 0) : nullptr;
  m_pxReticule = reticule && g_reticuleHooks.isReticule && g_reticuleHooks.isReticule(reticule) ? reticule : nullptr;
  if (m_pxReticule) m_pxReticule->ShowNode(0);
}

// The watcher is a member of this camera and the manager was given its address, so it has to be
// taken out before the camera goes. A watcher without a list was not registered or has already
// left.
void CChaseCamera::PreShutdown(int pass) {
  if (pass != 0 || !m_xHintWatcher.list) return;
  static_cast<CTriggerBoxList*>(m_xHintWatcher.list)->manager->RemoveWatcher(&m_xHintWatcher);
}

// Each call buys the hint one update, because UpdateCamera clears it at its end.
void CChaseCamera::TriggerBoxCameraHintCallback(ETriggerState state, EQMVTriggerType type, CFWorldNode*,
                                                CFWorldNode* owner, CTriggerBoxBase* box) {
  if (type != QMVTRIGGER_CAMERAHINT || state != TRIGGERSTATE_INSIDE) return;
  auto* chase = static_cast<CChaseCamera*>(CCameraBase::OfNode(owner));
  CTriggerBoxCameraHint* hint = gCameraHintBoxOf(box);
  if (!chase || !hint) return;
  // CHASE_HINTSTEERED means the player steered during a hint that allows this. The box is marked,
  // the flag is used up, and this call places no request.
  if (!hint->m_bSuppressed && (chase->m_unChaseFlags & CHASE_HINTSTEERED)) {
    hint->m_bSuppressed = 1;
    chase->m_unChaseFlags &= ~CHASE_HINTSTEERED;
    return;
  }
  chase->RequestHint(&hint->m_xHint);
}

// The raw point includes the tracking height, while the two target heights hold the bare position.
// With snap the smoothed values jump along, so that nothing eases in from the old place. A frozen
// point ignores snap too.
void CChaseCamera::RefreshTrackingPosition(int snap) {
  if (m_unChaseFlags & CHASE_TRACKINGFROZEN) return;
  const float* p = m_pxTargetTransform ? m_pxTargetTransform->position : nullptr;
  m_afRawTracking[0] = p ? p[0] : 0.0f;
  m_afRawTracking[1] = p ? p[1] + m_fTrackingHeight : 0.0f;
  m_afRawTracking[2] = p ? p[2] : 0.0f;
  m_afRawTracking[3] = 1.0f;
  if (!snap) return;
  for (int k = 0; k < 4; ++k) m_afSmoothedTracking[k] = m_afRawTracking[k];
  m_fSmoothedTargetHeight = m_fTargetHeight = p ? p[1] : 0.0f;
}

void CChaseCamera::Update(float weight) {
  UpdateCamera(weight);
  CCameraBase::Update(weight);
}

// The order of steps matters: hints replace the distance and desired angles before they are read,
// the sight-line check sets the avoidance flags that the rotations obey, and collision tests the
// final ideal position. A camera that is not current, or has no target transform or world, does
// nothing.
void CChaseCamera::UpdateCamera(float weight) {
  if (!(m_unCameraFlags & CAMERABASE_CURRENT) || !m_pxTargetTransform || !m_pxWorld) return;
  const float* target = m_pxTargetTransform->position;
  // The old ideal position is the start of the collision sweep. Saved any later, it would equal
  // the new one and the sweep would have no length.
  for (int k = 0; k < 4; ++k) {
    m_afPreviousCameraPosition[k] = m_afCurrentPosition[k];
    m_afPreviousIdealPosition[k] = m_afIdealPosition[k];
  }
  // Travel over about 0.003 units counts as moving, and so does a speed of at least 1 for targets
  // of class 334, since the cast to int drops fractions. Speed without horizontal travel, as when
  // rising straight up, is flagged separately because it must not count as pulling away.
  const float dx = target[0] - m_afLastTargetPosition[0], dz = target[2] - m_afLastTargetPosition[2];
  const float h2 = dx * dx + dz * dz;
  float speed = 0.0f;
  if (m_pxTarget && m_pxTarget->entityClass && m_pxTarget->entityClass->HasParentClass(334) &&
      (m_pxTargetTransform->flags & FTRANSFORM_MOVING))
    speed = length3(static_cast<CFMovingTransform*>(m_pxTargetTransform)->motion[0]);
  m_unChaseFlags &= ~(CHASE_TARGETMOVING | CHASE_TARGETSPEEDONLY);
  if (h2 > 0.00001f || int(speed) != 0) m_unChaseFlags |= CHASE_TARGETMOVING;
  if (h2 <= 0.00001f && int(speed) != 0) m_unChaseFlags |= CHASE_TARGETSPEEDONLY;
  // SetupCamera chooses a yaw and its Reset runs this update, so turning behind the target is
  // switched off for that time and the chosen yaw stands.
  if (m_boSetupRunning)
    m_unChaseFlags &= ~(CHASE_ROTATEBEHINDREQUESTED | CHASE_HOLDPITCH | CHASE_HOLDYAW | CHASE_ROTATEBEHINDFORCED);
  else if (m_unChaseFlags & (CHASE_ALWAYSROTATEBEHIND | CHASE_ROTATEBEHINDREQUESTED | CHASE_ROTATEBEHINDFORCED))
    UpdateAlwaysRotateBehind();
  UpdateHintInfo();
  m_fTargetHeight = target[1];
  float step = (m_fTargetHeight - m_fSmoothedTargetHeight) * gCameraEase(m_fTargetHeightRate, 1.0f);
  if (step > m_fTargetHeightMaxStep) step = m_fTargetHeightMaxStep;
  if (step < -m_fTargetHeightMaxStep) step = -m_fTargetHeightMaxStep;
  m_fSmoothedTargetHeight += step;
  RefreshTrackingPosition(0);
  m_unChaseFlags &= ~CHASE_TOOFAR;
  UpdateCameraPosition(weight);
  CheckCameraLOS(weight);
  // With all five rays blocked for a summed weight of 80, the camera is placed afresh on its
  // present side. Reset zeroes the time before its own update, so that inner update cannot start
  // another reset; zeroing it again drops what the inner one added.
  if (m_unChaseFlags & CHASE_LOSLOST) {
    m_fLosLostTime += weight;
    if (m_fLosLostTime >= 80.0f) {
      Reset(RESET_KEEP, 0.0f);
      m_fLosLostTime = 0.0f;
    }
  } else {
    m_fLosLostTime = 0.0f;
  }
  UpdateCameraYRotation(weight);
  UpdateCameraXRotation(weight);
  // Only the aim uses the smoothed point; the position steps work from the raw one. Each axis has
  // its own rate, and its step is capped in proportion to the weight.
  for (int k = 0; k < 3; ++k) {
    float s = gCameraEase(m_afTrackingRate[k], weight) * (m_afRawTracking[k] - m_afSmoothedTracking[k]);
    const float limit = weight * m_afTrackingMaxStep[k];
    if (s > limit) s = limit;
    if (s < -limit) s = -limit;
    m_afSmoothedTracking[k] += s;
  }
  m_afSmoothedTracking[3] = 1.0f;
  // The drawn position eases toward an ideal one already pushed out of walls, so this must follow
  // both rotations.
  UpdateCameraCollision(weight);
  gCameraStepToward(m_afCurrentPosition, m_afIdealPosition, gCameraEase(m_fPositionRate, weight),
                    weight * m_fPositionMaxStep);
  for (int k = 0; k < 3; ++k) m_afWorkingPosition[k] = m_afCurrentPosition[k];
  m_afWorkingPosition[3] = 1.0f;
  if (transform) transform->position[3] = 1.0f;
  for (int k = 0; k < 4; ++k) m_afLastTargetPosition[k] = target[k];
  // The hint has been used for this update. Clearing it here lets the camera drift back once the
  // target has left the box.
  ResetHintInfo();
  // Left to the very end because Reset runs a whole nested update. It puts the camera back at the
  // set distance, so the nested update does not find it too far away again.
  if (m_unChaseFlags & CHASE_TOOFAR) Reset(RESET_KEEP, 0.0f);
}

// Closes a quarter of the horizontal gap per 60th of a second: at 625 units with 425 wanted, the
// scale is 0.92 and the result 575. The height difference stays for the pitch step. Directly above
// or below the target there is no direction to scale, so nothing changes.
void CChaseCamera::UpdateCameraPosition(float) {
  float offset[3] = {m_afIdealPosition[0] - m_afRawTracking[0], m_afIdealPosition[1] - m_afRawTracking[1],
                     m_afIdealPosition[2] - m_afRawTracking[2]};
  const float h = std::sqrt(offset[0] * offset[0] + offset[2] * offset[2]);
  if (h > 0.0f) {
    const float want = m_fCurrentDistance * m_fZoomFactor / h;
    const float t = 0.25f * CFSystem::deltaT60ths;
    offset[0] += (offset[0] * want - offset[0]) * t;
    offset[2] += (offset[2] * want - offset[2]) * t;
  }
  for (int k = 0; k < 3; ++k) m_afIdealPosition[k] = m_afRawTracking[k] + offset[k];
  const float h2 = h * h;
  const bool moving = (m_unChaseFlags & CHASE_TARGETMOVING) && !(m_unChaseFlags & CHASE_TARGETSPEEDONLY);
  // The 1.5 is in squared units: at distance 425, growth of about 0.002 is enough. The flag
  // permits the yaw step and holds back the pitch step that a moving target would otherwise cause.
  if (h2 > m_fLastHorizontalDistanceSquared + 1.5f && moving)
    m_unChaseFlags |= CHASE_PULLEDAWAY;
  else
    m_unChaseFlags &= ~CHASE_PULLEDAWAY;
  m_fLastHorizontalDistanceSquared = h2;
  // Uses the distance before this update's correction. At 425 the limit is 850 units.
  const float far = 2.0f * m_fCurrentDistance;
  if (h2 > far * far) m_unChaseFlags |= CHASE_TOOFAR;
}

// After 1.5 seconds without movement or manual input, the desired angles are approached at a rate
// that ramps up over 0.85 seconds. Either one restarts both times, but only movement also cancels
// pending requests and holds.
void CChaseCamera::UpdateAlwaysRotateBehind() {
  if (m_unChaseFlags & (CHASE_TARGETMOVING | CHASE_MANUALINPUT)) {
    m_fStillTime = 1.5f;
    m_fRampTime = 0.85f;
    m_fPitchRateDefault = m_fBasePitchRate;
    m_fYawRateDefault = m_fBaseYawRate;
    if (m_unChaseFlags & CHASE_TARGETMOVING)
      m_unChaseFlags &= ~(CHASE_ROTATEBEHINDREQUESTED | CHASE_HOLDPITCH | CHASE_HOLDYAW | CHASE_ROTATEBEHINDFORCED);
    return;
  }
  // An axis that is blocked is held, and the hold lasts beyond the blocked bit until the target
  // moves, a setup runs or Reset clears it.
  if (m_unChaseFlags & (CHASE_BLOCKEDUP | CHASE_BLOCKEDDOWN)) m_unChaseFlags |= CHASE_HOLDPITCH;
  if (m_unChaseFlags & (CHASE_BLOCKEDRIGHT | CHASE_BLOCKEDLEFT)) m_unChaseFlags |= CHASE_HOLDYAW;
  m_fStillTime -= CFSystem::deltaTSeconds;
  if (m_fStillTime >= 0.0f && !(m_unChaseFlags & (CHASE_ROTATEBEHINDREQUESTED | CHASE_ROTATEBEHINDFORCED))) return;
  // Must be exactly 0, since both rotation steps compare it with 0 to learn that the wait is over.
  m_fStillTime = 0.0f;
  m_fRampTime -= CFSystem::deltaTSeconds;
  if (m_fRampTime < 0.0f) m_fRampTime = 0.0f;
  // Grows from 0 to 1. Halfway, with 0.425 seconds left, the rate is 0.015, or 0.125 when forced.
  const float g = (0.85f - m_fRampTime) / 0.85f;
  const float rate = g * ((m_unChaseFlags & CHASE_ROTATEBEHINDFORCED) ? 0.25f : 0.03f);
  if (!(m_unChaseFlags & CHASE_HOLDPITCH)) m_fPitchRateDefault = rate;
  if (!(m_unChaseFlags & CHASE_HOLDYAW)) m_fYawRateDefault = rate;
  m_unChaseFlags &= ~CHASE_ROTATEBEHINDFORCED;
}

void CChaseCamera::UpdateCameraYRotation(float) {
  bool hint = m_boHintYawActive;
  // Avoiding an obstacle outranks a hint. While the timer runs the goal is the yaw behind the
  // target, so the hint does not pull the camera back to where its view was blocked.
  if (hint && (m_unChaseFlags & CHASE_AVOIDYAWTIMER)) {
    m_fBehindYaw = m_fDesiredYaw = BehindYaw();
    m_fYawRateDefault = m_fBaseYawRate;
    hint = false;
  }
  bool behind = (((m_unChaseFlags & CHASE_ALWAYSROTATEBEHIND) && m_fStillTime == 0.0f) ||
                 (m_unChaseFlags & CHASE_ROTATEBEHINDREQUESTED)) &&
                !(m_unChaseFlags & CHASE_HOLDYAW);
  // Turning behind would work against the avoidance and make the camera swing to and fro, so both
  // axes are held.
  if (behind && (m_unChaseFlags & CHASE_YAWAVOIDING)) {
    m_unChaseFlags |= CHASE_HOLDPITCH | CHASE_HOLDYAW;
    behind = false;
  }
  const uint32_t steering = CHASE_YAWAVOIDING | CHASE_MANUALRIGHT | CHASE_MANUALLEFT;
  if (!(m_unChaseFlags & (CHASE_PULLEDAWAY | steering)) && !behind && !hint) return;
  const float base[3] = {m_afRawTracking[0], m_afRawTracking[1] + m_fTargetHeightOffset, m_afRawTracking[2]};
  float offset[3] = {m_afIdealPosition[0] - base[0], m_afIdealPosition[1] - base[1], m_afIdealPosition[2] - base[2]};
  const float horizontal = std::sqrt(offset[0] * offset[0] + offset[2] * offset[2]);
  if (horizontal == 0.0f) return;  // straight above or below: no yaw to turn
  const float previousYaw = m_fCurrentYaw;
  // The yaw is measured afresh because the target's travel and collisions have shifted the offset.
  // Under a hint the stored yaw continues instead.
  m_fCurrentYaw = hint ? previousYaw : std::atan2(offset[0], offset[2]);
  float goal;
  if (m_unChaseFlags & steering) {
    // This goal moves ahead with the camera and is never reached, so steering turns at an even
    // pace. The desired yaw is a fixed goal, and the turn toward it slows as it gets near.
    goal = m_fCurrentYaw + m_fManualYawOffset;
  } else {
    goal = m_fDesiredYaw;
    m_fYawRate = m_fYawRateDefault;
  }
  float yaw =
      m_fCurrentYaw + bmVanillaFindShortestAngleSigned(m_fCurrentYaw, goal) * m_fYawRate * CFSystem::deltaT60ths;
  // Kept from before the limits are applied; CheckCameraLOS uses it to undo the step.
  m_fLastYawStep = bmVanillaFindShortestAngleSigned(m_fCurrentYaw, yaw);
  // Limits are relative to the desired yaw. One of a degree or less counts as no limit, and one of
  // 2π never acts, because the shortest angle does not exceed π.
  if (m_fYawLimitHigh > kDegreesToRadians && bmVanillaFindShortestAngleSigned(m_fDesiredYaw, yaw) > m_fYawLimitHigh)
    yaw = m_fDesiredYaw + m_fYawLimitHigh;
  if (-m_fYawLimitLow > kDegreesToRadians && bmVanillaFindShortestAngleSigned(m_fDesiredYaw, yaw) < m_fYawLimitLow)
    yaw = m_fDesiredYaw + m_fYawLimitLow;
  m_fCurrentYaw = wrap(yaw);
  m_afIdealPosition[0] = base[0] + std::sin(m_fCurrentYaw) * horizontal;
  m_afIdealPosition[2] = base[2] + std::cos(m_fCurrentYaw) * horizontal;
}

// Works like the yaw step, but a moving target triggers it only while it is not pulling away. The
// camera keeps its full length from the raised base point, so the horizontal distance changes here
// and UpdateCameraPosition corrects it in the next update.
void CChaseCamera::UpdateCameraXRotation(float) {
  bool hint = m_boHintPitchActive;
  if (hint && (m_unChaseFlags & CHASE_AVOIDPITCHTIMER)) {
    m_fDesiredPitch = m_fDefaultPitch;
    m_fPitchRateDefault = m_fBasePitchRate;
    hint = false;
  }
  bool behind = (((m_unChaseFlags & CHASE_ALWAYSROTATEBEHIND) && m_fStillTime == 0.0f) ||
                 (m_unChaseFlags & CHASE_ROTATEBEHINDREQUESTED)) &&
                !(m_unChaseFlags & CHASE_HOLDPITCH);
  if (behind && (m_unChaseFlags & CHASE_PITCHAVOIDING)) {
    m_unChaseFlags |= CHASE_HOLDPITCH;
    behind = false;
  }
  const bool moving = (m_unChaseFlags & CHASE_TARGETMOVING) && !(m_unChaseFlags & CHASE_PULLEDAWAY);
  const uint32_t steering = CHASE_PITCHAVOIDING | CHASE_MANUALUP | CHASE_MANUALDOWN;
  if (!moving && !(m_unChaseFlags & steering) && !behind && !hint) return;
  const float base[3] = {m_afRawTracking[0], m_afRawTracking[1] + m_fTargetHeightOffset, m_afRawTracking[2]};
  const float toTarget[3] = {base[0] - m_afIdealPosition[0], base[1] - m_afIdealPosition[1],
                             base[2] - m_afIdealPosition[2]};
  const float length = length3(toTarget);
  const float horizontal = std::sqrt(toTarget[0] * toTarget[0] + toTarget[2] * toTarget[2]);
  if (length == 0.0f) return;
  const float previousPitch = m_fCurrentPitch;
  m_fCurrentPitch = hint ? previousPitch : wrap(std::atan2(toTarget[1], horizontal));
  float goal;
  if (m_unChaseFlags & steering) {
    goal = m_fCurrentPitch + m_fManualPitchOffset;
  } else {
    goal = m_fDesiredPitch;
    m_fPitchRate = m_fPitchRateDefault;
  }
  float pitch =
      m_fCurrentPitch + bmVanillaFindShortestAngleSigned(m_fCurrentPitch, goal) * m_fPitchRate * CFSystem::deltaT60ths;
  m_fLastPitchStep = bmVanillaFindShortestAngleSigned(m_fCurrentPitch, pitch);
  // Unlike the yaw limits these always apply. With the fallback settings, -22.5 degrees desired
  // and a range of -22.5 to 20, the pitch stays between -45 and -2.5.
  if (bmVanillaFindShortestAngleSigned(m_fDesiredPitch, pitch) > m_fPitchLimitHigh)
    pitch = m_fDesiredPitch + m_fPitchLimitHigh;
  if (bmVanillaFindShortestAngleSigned(m_fDesiredPitch, pitch) < m_fPitchLimitLow)
    pitch = m_fDesiredPitch + m_fPitchLimitLow;
  m_fCurrentPitch = wrap(pitch);
  g_globalData.m_fCameraPitch = m_fCurrentPitch;
  // The offset's own heading, with the new pitch, at the same length.
  const float yaw = horizontal > 0.0f ? std::atan2(-toTarget[0], -toTarget[2]) : m_fCurrentYaw;
  float offset[4];
  orbitOffset(m_fCurrentPitch, yaw, length, offset);
  for (int k = 0; k < 3; ++k) m_afIdealPosition[k] = base[k] + offset[k];
}

// Fills hit and returns 1 for the nearest blocker; on 0 hit is left untouched. A volume trace uses
// a sphere of SweepRadius, a ray suits sight lines. At most eight hits are examined, and the
// target's own body is passed as the one to ignore.
int CChaseCamera::traceSolid(const float* start, const float* sweep, bool volume, CSweptVolumeCollisioninfo* hit) {
  if (!m_pxWorld) return 0;
  _TBBody* ignore;
  uint32_t groups;
  TargetBody(&ignore, &groups);
  CSweptVolumeCollisioninfo hits[kSweeps];
  unsigned count;
  if (volume) {
    _TBCollisionSphere sphere = {{start[0], start[1], start[2], 1.0f}, SweepRadius()};
    _UBGeometryType shape;
    shape.sphere = &sphere;
    count = m_pxWorld->TraceVolumeIntoWorld(BBODYTYPE_SPHERE, shape, sweep, hits, kSweeps, kSweeps, ignore, 0, 0,
                                            groups);
  } else {
    count = m_pxWorld->TraceRayIntoWorld(start, sweep, hits, kSweeps, ignore, 0, 0, groups);
  }
  // Nearest first: a prop that fades before the camera fades and is looked through; the first other hit blocks.
  for (unsigned i = 0; i < count; ++i) {
    if (gCameraFadeBlockingProp(hits[i].m_pxBody)) continue;
    *hit = hits[i];
    return 1;
  }
  return 0;
}

// Casts five rays from around the camera to around the target: the centre, two sides, above and
// below. The outer rays start r from the centre line and end 2r from it, so they notice an
// obstacle before the centre is covered. The ray's index doubles as the avoidance state, with 5
// for none.
void CChaseCamera::CheckCameraLOS(float) {
  const float* p = m_pxTargetTransform->position;
  const float t[3] = {p[0], p[1] + 80.0f + m_fTrackingHeight, p[2]};
  const float* e = m_afCurrentPosition;
  const float d[3] = {e[0] - t[0], e[1] - t[1], e[2] - t[2]};
  // d × Y; straight above or below the target it vanishes and the camera's right vector stands in.
  float side[3] = {-d[2], 0.0f, d[0]};
  float sideLength = std::sqrt(side[0] * side[0] + side[2] * side[2]);
  if (sideLength < 1e-4f) {
    side[0] = -std::cos(m_fCurrentYaw);  // d × Y for a camera at this yaw, level with the target
    side[2] = std::sin(m_fCurrentYaw);
    sideLength = 1.0f;
  }
  const float r = nearClip + 4.0f;
  const float s1[3] = {side[0] / sideLength * r, 0.0f, side[2] / sideLength * r};
  const float ends[5][2][3] = {
      {{e[0], e[1], e[2]}, {t[0], t[1], t[2]}},
      {{e[0] - s1[0], e[1], e[2] - s1[2]}, {t[0] - 2 * s1[0], t[1], t[2] - 2 * s1[2]}},
      {{e[0] + s1[0], e[1], e[2] + s1[2]}, {t[0] + 2 * s1[0], t[1], t[2] + 2 * s1[2]}},
      {{e[0], e[1] + r, e[2]}, {t[0], t[1] + 2 * r, t[2]}},
      {{e[0], e[1] - r, e[2]}, {t[0], t[1] - 2 * r, t[2]}},
  };
  bool blocked[5];
  int count = 0;
  for (int i = 0; i < 5; ++i) {
    const float start[4] = {ends[i][0][0], ends[i][0][1], ends[i][0][2], 1.0f};
    const float sweep[4] = {ends[i][1][0] - start[0], ends[i][1][1] - start[1], ends[i][1][2] - start[2], 0.0f};
    CSweptVolumeCollisioninfo hit;
    blocked[i] = traceSolid(start, sweep, false, &hit) != 0;
    count += blocked[i];
    // The first outer ray to be blocked is kept until all five are clear, so the camera does not
    // change its mind midway. With both sides blocked, ray 1 wins. A blocked centre alone picks no
    // direction.
    if (blocked[i] && i > 0 && m_nAvoidState == 5) m_nAvoidState = i;
  }
  m_unChaseFlags &= ~(CHASE_YAWAVOIDING | CHASE_PITCHAVOIDING | CHASE_LOSLOST);
  if (count == 5) m_unChaseFlags |= CHASE_LOSLOST;
  const bool moving = m_unChaseFlags & CHASE_TARGETMOVING;
  // The 1.5 seconds run down only while the target moves and both rays of the axis are clear.
  // Standing still keeps a hint waiting.
  if (moving && !blocked[1] && !blocked[2]) {
    m_fAvoidYawTime -= CFSystem::deltaTSeconds;
    if (m_fAvoidYawTime <= 0.0f) {
      m_fAvoidYawTime = 0.0f;
      m_unChaseFlags &= ~CHASE_AVOIDYAWTIMER;
    }
  }
  if (moving && !blocked[3] && !blocked[4]) {
    m_fAvoidPitchTime -= CFSystem::deltaTSeconds;
    if (m_fAvoidPitchTime <= 0.0f) {
      m_fAvoidPitchTime = 0.0f;
      m_unChaseFlags &= ~CHASE_AVOIDPITCHTIMER;
    }
  }
  if (count == 0) {
    if (moving) m_unChaseFlags &= ~(CHASE_BLOCKEDRIGHT | CHASE_BLOCKEDLEFT | CHASE_BLOCKEDUP | CHASE_BLOCKEDDOWN);
    m_nAvoidState = 5;
    return;
  }
  const bool manual = m_unChaseFlags & CHASE_MANUALINPUT;
  if (m_nAvoidState == 1 || m_nAvoidState == 2) {
    const bool right = m_nAvoidState == 1;
    m_unChaseFlags |= CHASE_AVOIDYAWTIMER | CHASE_YAWAVOIDING | (right ? CHASE_BLOCKEDRIGHT : CHASE_BLOCKEDLEFT);
    m_fAvoidYawTime = 1.5f;
    m_fYawRate = 0.025f;
    const uint32_t toward = right ? CHASE_MANUALRIGHT : CHASE_MANUALLEFT;
    if (manual && (m_unChaseFlags & toward)) {
      m_unChaseFlags &= ~toward;
      // Divided by the rate set above, the offset undoes the last step: a step of 0.0375 gives
      // -1.5, which at 0.025 turns back 0.0375 per 60th of a second.
      m_fManualYawOffset = -(m_fLastYawStep / 0.025f);
    } else if (!manual) {
      m_fManualYawOffset = right ? -1.5f : 1.5f;
    }
  } else if (m_nAvoidState == 3 || m_nAvoidState == 4) {
    const bool up = m_nAvoidState == 3;
    m_unChaseFlags |= CHASE_AVOIDPITCHTIMER | CHASE_PITCHAVOIDING | (up ? CHASE_BLOCKEDUP : CHASE_BLOCKEDDOWN);
    m_fAvoidPitchTime = 1.5f;
    m_fPitchRate = 0.25f;
    const uint32_t toward = up ? CHASE_MANUALUP : CHASE_MANUALDOWN;
    if (manual && (m_unChaseFlags & toward)) {
      m_unChaseFlags &= ~toward;
      m_fManualPitchOffset = -(m_fLastPitchStep / 0.25f);
    } else if (!manual) {
      m_fManualPitchOffset = up ? -1.5f : 1.5f;
    }
  }
}

// Turns a blocked move into a slide. On 1 it fills all four outputs; on 0, for a clear path or a
// move too small on every axis, it leaves them untouched.
int CChaseCamera::CheckForAndResolveCollisions(float* start, float* move, float* end, float* normal, float* fallback,
                                               float* contact) {
  start[3] = 1.0f;
  if (std::fabs(move[0]) < bcMinimumMotionInternal && std::fabs(move[1]) < bcMinimumMotionInternal &&
      std::fabs(move[2]) < bcMinimumMotionInternal)
    return 0;
  const float sweep[4] = {move[0], move[1], move[2], 0.0f};
  CSweptVolumeCollisioninfo hit;
  if (!traceSolid(start, sweep, true, &hit)) return 0;
  const float* n = hit.m_xCollision.normal;
  const float time = hit.m_xCollision.time;
  float p[3], goal[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = start[k] + move[k] * time;
    goal[k] = start[k] + move[k];
  }
  // Lifts the goal out along the normal to 0.2 beyond the contact plane. Moving (5, -20, 0) from
  // height 10 onto a floor, stopped at time 0.4, gives a push of 12.2 and an end at height 2.2
  // with the full 5 sideways. The fallback stays at the contact, 2 sideways and 2.2 high.
  const float push = 0.2f + n[0] * (p[0] - goal[0]) + n[1] * (p[1] - goal[1]) + n[2] * (p[2] - goal[2]);
  for (int k = 0; k < 3; ++k) {
    end[k] = goal[k] + n[k] * push;
    normal[k] = n[k];
    fallback[k] = p[k] + 0.2f * n[k];
    contact[k] = hit.m_xCollision.point[k];
  }
  end[3] = normal[3] = fallback[3] = contact[3] = 1.0f;
  return 1;
}

void CChaseCamera::UpdateCameraCollision(float weight) {
  float start[4], end[4], move[4], normal[4], fallback[4], contact[4];
  for (int k = 0; k < 4; ++k) {
    start[k] = m_afPreviousIdealPosition[k];
    end[k] = m_afIdealPosition[k];
    move[k] = end[k] - start[k];
  }
  m_unChaseFlags &= ~CHASE_COLLIDED;
  int hit = 0;
  // Each pass sweeps from the same start to the slid end of the pass before, since a slide along
  // one wall may run into another.
  for (int i = 0; i < kSweeps; ++i) {
    hit = CheckForAndResolveCollisions(start, move, end, normal, fallback, contact);
    for (int k = 0; k < 3; ++k) move[k] = end[k] - start[k];
    if (!hit) break;
    m_unChaseFlags |= CHASE_COLLIDED;
  }
  // If the eighth sweep still hits, no slid end was found clear, so the camera takes the last
  // contact point, moved 0.2 off the surface.
  for (int k = 0; k < 3; ++k) m_afIdealPosition[k] = hit ? fallback[k] : end[k];
  // A collision pulls the camera in by 0.025 per unit of weight, and recovery is five times
  // slower: from 0.55 back to 1 takes about 90 updates at weight 1. Recovery waits 1.5 seconds,
  // counted only while the target moves or the player steers, so the zoom does not pump beside a
  // wall.
  if (m_unChaseFlags & CHASE_COLLIDED) {
    if (m_fZoomFactor > 0.55f) m_fZoomFactor -= 0.025f * weight;
    if (m_fZoomFactor < 0.55f) m_fZoomFactor = 0.55f;
    m_fCollisionZoomHoldTime = 1.5f;
  } else if (m_unChaseFlags & (CHASE_MANUALINPUT | CHASE_TARGETMOVING)) {
    m_fCollisionZoomHoldTime -= CFSystem::deltaTSeconds;
    if (m_fCollisionZoomHoldTime <= 0.0f) {
      m_fCollisionZoomHoldTime = 0.0f;
      if (m_fZoomFactor < 1.0f) m_fZoomFactor += 0.005f * weight;
      if (m_fZoomFactor > 1.0f) m_fZoomFactor = 1.0f;
    }
  }
}

// Sweeps from above the target to where each yaw would place the camera, trying the wanted one
// first and then pairs ever further to both sides. The first clear one wins, so the turn is as
// small as the steps allow. It also has side effects: it may set the zoom factor or
// CHASE_NOGOODRESETANGLE.
float CChaseCamera::GetGoodResetAngle(float yaw) {
  if (!m_pxWorld || !m_pxTargetTransform) return yaw;
  const float start[4] = {m_afRawTracking[0], m_afRawTracking[1] + 20.0f + m_fTrackingHeight, m_afRawTracking[2],
                          1.0f};
  float best = -1.0f, bestYaw = yaw;
  // The sweep's hit fraction, 1 when clear.
  auto clearance = [&](float y) {
    float offset[4];
    orbitOffset(m_fDesiredPitch, y, m_fCurrentDistance, offset);
    const float sweep[4] = {m_afRawTracking[0] + offset[0] - start[0], m_afRawTracking[1] + offset[1] - start[1],
                            m_afRawTracking[2] + offset[2] - start[2], 0.0f};
    CSweptVolumeCollisioninfo hit;
    if (!traceSolid(start, sweep, true, &hit)) return 1.0f;
    if (hit.m_xCollision.time > best) {
      best = hit.m_xCollision.time;
      bestYaw = y;
    }
    return hit.m_xCollision.time;
  };
  if (clearance(yaw) >= 1.0f) return yaw;
  for (int k = 1; k <= 16; ++k)
    for (float y : {yaw - float(k) * kResetStep, yaw + float(k) * kResetStep})
      if (clearance(y) >= 1.0f) return wrap(y);
  // With nothing clear, the longest sweep will do if it leaves about 100 units of room. With
  // distance 425 and a radius of 25 it must exceed 0.222. A fraction of 0.8 becomes the zoom,
  // while 0.4 is raised to 0.55.
  if (best > 100.0f / (m_fCurrentDistance + SweepRadius())) {
    m_fZoomFactor = best < 0.55f ? 0.55f : best;
    return wrap(bestYaw);
  }
  m_unChaseFlags |= CHASE_NOGOODRESETANGLE;
  return yaw;
}

// Places the camera at a yaw chosen by state, aims it and runs one update.
void CChaseCamera::Reset(EChaseCam_ResetState state, float yaw) {
  m_fZoomFactor = 1.0f;
  m_fLosLostTime = 0.0f;
  // Keeps this one bit and drops all others. CHASE_TRACKINGFROZEN must go before the refresh
  // below, which would otherwise do nothing.
  m_unChaseFlags &= CHASE_ALWAYSROTATEBEHIND;
  RefreshTrackingPosition(1);
  const float* p = m_pxTargetTransform ? m_pxTargetTransform->position : nullptr;
  for (int k = 0; k < 4; ++k) m_afLastTargetPosition[k] = p ? p[k] : (k == 3 ? 1.0f : 0.0f);
  float chosen = 0.0f;
  switch (state) {
    case RESET_BEHIND: chosen = BehindYaw(); break;
    case RESET_FRONT:
      chosen = m_pxTargetTransform && (m_pxTargetTransform->flags & FTRANSFORM_HAS_ROTATION)
                   ? wrap(kPi - yawOfRotation(m_pxTargetTransform->rotation))
                   : BehindYaw();
      break;
    case RESET_KEEP: {
      const float d[3] = {m_afIdealPosition[0] - m_afRawTracking[0], m_afIdealPosition[1] - m_afRawTracking[1],
                          m_afIdealPosition[2] - m_afRawTracking[2]};
      // On the tracking point there is no present direction: the yaw stays.
      chosen = d[0] * d[0] + d[2] * d[2] > 0.0f ? wrap(std::atan2(d[0], d[2])) : m_fCurrentYaw;
      break;
    }
    case RESET_PLACE:
    case RESET_GLIDE: chosen = std::isfinite(yaw) ? yaw : 0.0f; break;
    default: break;
  }
  m_fDesiredYaw = GetGoodResetAngle(chosen);
  // No room anywhere: the camera stays where it was and the base class is not reset, though the
  // tracking point, flags and desired yaw have already changed.
  if (m_unChaseFlags & CHASE_NOGOODRESETANGLE) {
    m_unChaseFlags &= ~CHASE_NOGOODRESETANGLE;
    return;
  }
  m_fLastYawStep = m_fLastPitchStep = 0.0f;
  m_fCurrentPitch = 0.0f;
  m_nAvoidState = 5;
  float offset[4];
  orbitOffset(m_fDesiredPitch, m_fDesiredYaw, m_fCurrentDistance, offset);
  for (int k = 0; k < 3; ++k) m_afIdealPosition[k] = m_afRawTracking[k] + offset[k];
  m_afIdealPosition[3] = 1.0f;
  m_fCurrentYaw = m_fDesiredYaw;
  // The full distance is at least as long as the horizontal part just placed, so the next update
  // does not take the jump for the target pulling away.
  m_fLastHorizontalDistanceSquared = m_fCurrentDistance * m_fCurrentDistance;
  // A glide leaves the current position alone, and later updates ease it to the new ideal one.
  if (state != RESET_GLIDE)
    for (int k = 0; k < 4; ++k) m_afCurrentPosition[k] = m_afIdealPosition[k];
  for (int k = 0; k < 4; ++k) {
    m_afSmoothedTracking[k] = m_afRawTracking[k];
    m_afPreviousCameraPosition[k] = m_afCurrentPosition[k];
  }
  // For a current camera this first copies the new ideal position to the previous one, so the
  // collision sweep does not run across the level from the old place.
  Update(1.0f);
  // The current bit is lent for aiming and then put back as it was, so resetting a camera that is
  // off screen does not make it current.
  const uint32_t current = m_unCameraFlags & CAMERABASE_CURRENT;
  m_unCameraFlags |= CAMERABASE_CURRENT;
  if ((m_unCameraFlags & CAMERABASE_TRACKING) && !(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) {
    TrackTarget(1.0f, 1);
    ApplyToTransform();
  }
  m_unCameraFlags = (m_unCameraFlags & ~CAMERABASE_CURRENT) | current;
  SetCurrentRoomAndSectorBasedOnOffsetFromTarget();
  CCameraBase::Reset(state, yaw);
}

// Prepares the camera before it is shown. With takeOver it keeps the active camera's side of the
// target, so one standing straight along +x gives a yaw of π/2; place decides between jumping
// there and gliding. The current bit is set for the duration, as the update inside Reset would
// otherwise do nothing.
void CChaseCamera::SetupCamera(int takeOver, int place) {
  CCameraManager* manager = m_pxWorld ? m_pxWorld->m_pxCameraManager : nullptr;
  if (!manager) return;
  m_boSetupRunning = 1;
  const uint32_t current = m_unCameraFlags & CAMERABASE_CURRENT;
  m_unCameraFlags |= CAMERABASE_CURRENT;
  RefreshTrackingPosition(1);
  CFWorldNodeCamera* from = manager->GetActiveCamera();
  if (takeOver && from && from->camera && from->currentTransform) {
    const float* q = from->currentTransform->position;
    const float d[2] = {q[0] - m_afRawTracking[0], q[2] - m_afRawTracking[2]};
    const float yaw = d[0] * d[0] + d[1] * d[1] > 0.0f ? wrap(std::atan2(d[0], d[1])) : m_fCurrentYaw;
    Reset(place ? RESET_PLACE : RESET_GLIDE, yaw);
  } else {
    Reset(RESET_BEHIND, 0.0f);
  }
  // Repeats the aim because Reset skips it for a locked transform and when it finds no good angle.
  // A locked transform is still not written.
  if (m_unCameraFlags & CAMERABASE_TRACKING) {
    TrackTarget(1.0f, 1);
    if (!(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) ApplyToTransform();
  }
  m_unCameraFlags = (m_unCameraFlags & ~CAMERABASE_CURRENT) | current;
  m_boSetupRunning = 0;
}

// Clears the previous hint first, so of several requests before an update the last one counts and
// none mix. Clearing also eases the desired angles one step.
void CChaseCamera::RequestHint(const CCameraHintInfo* info) {
  if (!info) return;
  ResetHintInfo();
  m_boHintActive = 1;
  if (info->faceNode && info->hintNode && info->hintNode->currentTransform) {
    const float* q = info->hintNode->currentTransform->rotation;
    m_boHintPitchActive = m_boHintYawActive = 1;
    // Takes the part of the rotation about X. A quaternion and its negative mean the same
    // rotation, so the sign is turned to make w positive. For x 0.195 and w 0.981 the pitch is
    // about 0.39. The cap at 1 keeps rounding from giving asin a value it cannot take.
    const float xw = q[0] * q[0] + q[3] * q[3];
    const float s = q[3] < 0.0f ? -1.0f : 1.0f;
    m_fHintPitch = xw > 0.0f ? 2.0f * std::asin(std::fmin(1.0f, s * q[0] / std::sqrt(xw))) : 0.0f;
    m_fHintYaw = wrap(kPi - yawOfRotation(q));
    turnSpeedRates(info->turnSpeed, &m_fHintPitchRate, &m_fHintYawRate);
  }
  if (info->setDistance) {
    m_boHintDistanceActive = 1;
    m_fHintDistance = info->distance;
  }
  m_nHintSteering = info->steering;
}

void CChaseCamera::UpdateHintInfo() {
  if (!m_boHintActive) return;
  if (m_boHintDistanceActive) m_fCurrentDistance = m_fHintDistance;
  if (m_boHintPitchActive) {
    m_fDesiredPitch = m_fHintPitch;
    m_fPitchRateDefault = m_fHintPitchRate;
  }
  if (m_boHintYawActive) {
    m_fDesiredYaw = m_fHintYaw;
    m_fYawRateDefault = m_fHintYawRate;
  }
  // Case 0 bars all manual turning, 1 bars yaw and 2 bars pitch; 4 lets the player steer but notes
  // it for the box callback. Other values leave steering alone. Just direction bits are cleared,
  // so avoidance still turns the camera.
  switch (m_nHintSteering) {
    case 0: m_unChaseFlags &= ~CHASE_MANUALDIRECTIONS; break;
    case 1: m_unChaseFlags &= ~(CHASE_MANUALRIGHT | CHASE_MANUALLEFT); break;
    case 2: m_unChaseFlags &= ~(CHASE_MANUALUP | CHASE_MANUALDOWN); break;
    case 4:
      if (m_unChaseFlags & CHASE_MANUALDIRECTIONS)
        m_unChaseFlags |= CHASE_HINTSTEERED;
      else
        m_unChaseFlags &= ~CHASE_HINTSTEERED;
      break;
    default: break;
  }
}

// Besides clearing the hint, this moves the desired angles one step home, and so is not neutral
// when called twice. A gap of 0.1 at rate 0.025 shrinks to 0.0975 in a 60th of a second. The
// hint's own rates stay in use on the way back until the angle is within a degree.
void CChaseCamera::ResetHintInfo() {
  m_boHintActive = m_boHintPitchActive = m_boHintYawActive = m_boHintDistanceActive = 0;
  m_fHintPitch = m_fHintYaw = m_fHintPitchRate = m_fHintYawRate = m_fHintDistance = 0.0f;
  m_nHintSteering = 0;
  m_fCurrentDistance = m_fBaseDistance;
  // The desired angles ease back to their defaults at the rate defaults, which return to base within a degree.
  const float dt = CFSystem::deltaT60ths;
  float d = bmVanillaFindShortestAngleSigned(m_fDesiredPitch, m_fDefaultPitch);
  if (d * d < kOneDegreeSquared) {
    m_fDesiredPitch = m_fDefaultPitch;
    m_fPitchRateDefault = m_fBasePitchRate;
  } else {
    m_fDesiredPitch = wrap(m_fDesiredPitch + d * m_fPitchRateDefault * dt);
  }
  m_fBehindYaw = BehindYaw();
  d = bmVanillaFindShortestAngleSigned(m_fDesiredYaw, m_fBehindYaw);
  if (d * d < kOneDegreeSquared) {
    m_fDesiredYaw = m_fBehindYaw;
    m_fYawRateDefault = m_fBaseYawRate;
  } else {
    m_fDesiredYaw = wrap(m_fDesiredYaw + d * m_fYawRateDefault * dt);
  }
}

CFCamera* CChaseCameraNode::CreateCamera() { return GAME_NEW CChaseCamera(kCameraBaseName, FCAMERA_DEFAULT_FLAGS); }

// The class settings go in before the base class's fixup of the same pass, which runs on every
// pass, with or without settings.
void CChaseCameraNode::PostLoadFixup(CFMode_World* world, int pass) {
  auto* chase = static_cast<CChaseCamera*>(CCameraBase::OfNode(this));
  const TECChaseCameraParameters* s = fChaseCameraSettings(entityClass);
  if (pass == fFirstFixupPassNumber && chase && s) {
    // Class values are checked once here: a bad distance or a value that is not a number takes the default,
    // logged.
    auto checked = [](const char* what, float value, float fallback) {
      return gCameraCheckedValue("CChaseCameraNode", what, value, fallback);
    };
    auto angle = [&](const char* what, float degrees, float fallback) {
      // The class holds degrees and the camera radians. Fallbacks are not converted, so they must
      // be given in radians: 0.349 is 20 degrees and -0.3927 is -22.5.
      return checked(what, degrees * kDegreesToRadians, fallback);
    };
    if (s->autoRotateBehind & 1) chase->m_unChaseFlags |= CHASE_ALWAYSROTATEBEHIND;
    chase->m_fBaseDistance = chase->m_fCurrentDistance = gChaseCameraDistance(s->distance);
    // A NaN differs even from itself, so it is reported like any other replaced distance.
    if (chase->m_fBaseDistance != s->distance)
      bkPrintf("CChaseCameraNode: ERROR - distance %g is not a positive number, 425 used\n", double(s->distance));
    chase->m_fTrackingHeight = checked("tracking height", s->trackingHeight, 0.0f);
    chase->m_fYawLimitLow = angle("yaw limit", s->minYaw, -kTwoPi);
    chase->m_fYawLimitHigh = angle("yaw limit", s->maxYaw, kTwoPi);
    chase->m_fPitchLimitHigh = angle("pitch limit", s->pitchUpRange, 0.34906584f);
    chase->m_fPitchLimitLow = angle("pitch limit", s->pitchDownRange, -0.39269909f);
    chase->m_fDefaultPitch = chase->m_fDesiredPitch = wrap(angle("default pitch", s->defaultPitch, -0.39269909f));
    chase->m_fTargetHeightOffset = checked("look-at height", s->lookAtHeight, 100.0f);
    g_globalData.m_fCameraPitch = chase->m_fDefaultPitch;
    // Wrapped values can stand in reverse order: a default of -22.5 degrees with a range of -22.5
    // to 30 gives a minimum of 5.498 and a maximum of 0.131. Readers have to compare them as
    // angles.
    g_globalData.m_fCameraPitchMin = wrap(chase->m_fDefaultPitch + chase->m_fPitchLimitLow);
    g_globalData.m_fCameraPitchMax = wrap(chase->m_fDefaultPitch + chase->m_fPitchLimitHigh);
  }
  CCameraBaseNode::PostLoadFixup(world, pass);
}

CFWorldNode* NodeFactory_CChaseCameraNode() { return gNodeFactory<CChaseCameraNode>(); }
