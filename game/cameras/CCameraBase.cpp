/*
 * Keeps a game camera's working position, rotation and field of view, and writes position and
 * rotation into its transform once they are settled. In an update TrackedPoint finds the target,
 * FollowGround may replace its height, TrackTarget eases the rotation toward it, and
 * ApplyToTransform writes the result out. The working values are the shared state: they must be
 * loaded before tracking or writing, as SetAsCurrentCamera does, or old values overwrite the
 * placement. Update tracks and writes only while the camera is flagged current. SetRoom keeps the
 * world's room or sector in step with the active camera.
 */
#include "game/cameras/CCameraBase.h"

#include <cmath>

#include "collision/collision.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFSystem.h"
#include "game/cameras/CCameraBaseNode.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_WorldBase.h"
#include "game/core/CGlobalData.h"
#include "game/core/PowLookUpTables.h"
#include "game/entityclasses/cameras/CECCameraBase.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CPropBase.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "simulation/body.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/simulation_rays.h"

// OfNode recognizes a game camera by the address of this array, so there must be a single
// definition shared through the header's extern declaration. The same text stored elsewhere would
// not match.
const char kCameraBaseName[] = "CameraBase";

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kPi = 3.1415927f;
constexpr float kBlockFadeTime = 0.25f;  // seconds a prop in the way takes to fade
}  // namespace

float gCameraCheckedValue(const char* nodeClass, const char* what, float value, float fallback) {
  // Infinities are refused as well as NaN. Smoothed camera values build on those of the frame
  // before, so one bad value would carry on from frame to frame.
  if (std::isfinite(value)) return value;
  bkPrintf("%s: ERROR - %s is not a number, %g used\n", nodeClass, what, double(fallback));
  return fallback;
}

int gCameraFadeBlockingProp(_TBBody* body) {
  CPropBase* prop = body ? gPropBaseOf(static_cast<CFWorldNode*>(body->owner)) : nullptr;
  // A prop needs both its own switch and a fade object; otherwise the caller gets 0 and nothing
  // has been faded.
  if (!prop || !prop->blockFadeEnabled || !prop->fade) return 0;
  prop->fade->FadeCameraAlpha(1, kBlockFadeTime);
  return 1;
}

void CCameraBase::TargetBody(_TBBody** body, uint32_t* groups) const {
  *body = nullptr;
  *groups = 0;
  // The type is checked before the cast, which is valid for simulation objects only. A bone target
  // leaves m_pxTarget null and so yields no body either.
  if (m_pxTarget && m_pxTarget->type == FNODETYPE_SIMULATIONOBJECT) {
    const auto* object = static_cast<const CFWorldNodeSimulationObject*>(m_pxTarget);
    *body = object->body;
    *groups = object->collisionGroups;
  }
}

float gCameraEase(float rate, float weight) {
  // Each table serves a band of weights 0.1 wide: a weight of 1.0 gives 0.95 / 0.1 = 9.5, so index
  // 9. With a rate of 0.1 the entry is about 900, standing for a base of 0.9, and the result is
  // about 0.1.
  const int table = int((weight - 0.05f) / 0.1f);
  float power;
  if (weight >= 0.05f && table >= 0 && table < POW_LOOKUP_TABLES) {
    // Rates come from classes and scripts: an entry outside the table is clamped to its ends.
    float entry = 1000.0f * (1.0f - rate);
    // The negated test also catches NaN, which a plain less-than test would let through to the
    // integer conversion.
    if (!(entry >= 0.0f)) entry = 0.0f;
    if (entry > 1000.0f) entry = 1000.0f;
    power = g_powLookUpTables[table][int(entry)];
  } else {
    // Weights under 0.05 or beyond the last table take the slower direct power.
    power = std::pow(1.0f - rate, weight);
  }
  return 1.0f - power;
}

void gCameraStepToward(float* current, const float* goal, float k, float maxStep) {
  const float d[3] = {goal[0] - current[0], goal[1] - current[1], goal[2] - current[2]};
  const float distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  // Already at the goal, and the division below would be by zero.
  if (distance == 0.0f) return;
  float step = distance * k;
  // Ten units away with k at 0.25 the step is 2.5; a maxStep of 2 shortens it to 2. All three
  // components scale alike, so the path stays straight.
  if (step > maxStep) step = maxStep;
  for (int i = 0; i < 3; ++i) current[i] += d[i] * step / distance;
}

CCameraBase::CCameraBase(const char* name, unsigned int flags) : CFCamera(name, flags) {}

CCameraBase* CCameraBase::OfNode(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_CAMERA) return nullptr;
  CFCamera* camera = static_cast<CFWorldNodeCamera*>(node)->camera;
  // Only the game's camera nodes make cameras of this name (the pointer, not the text, is compared).
  return camera && camera->className == kCameraBaseName ? static_cast<CCameraBase*>(camera) : nullptr;
}

void CCameraBase::ApplyFov(float fov) {
  if (fov != m_fLastAppliedFov) {
    // bdCalcVerticalFOV works in radians while the camera's own angles are in degrees, hence a
    // conversion on the way in and another on the way out.
    const float vertical = kRadiansToDegrees * bdCalcVerticalFOV(fov * kDegreesToRadians, 0.0f, 0.0f);
    SetFov(fov, vertical, FCHANGE_IMMEDIATE, 1.0f);
  }
  m_fLastAppliedFov = fov;
}

void CCameraBase::HideHudForHold() {
  // A camera that holds the player shows the scene alone, the HUD suspended until the bars it keeps up are gone.
  const uint32_t holds = CAMERAHOLD_APPLY | CAMERAHOLD_PLAYER;
  // Comparing with the whole mask demands both bits: a camera that flags the player without
  // applying its holds leaves the HUD alone.
  if ((m_unHoldFlags & holds) == holds && g_globalData.m_pxResidentData)
    g_globalData.m_pxResidentData->HideHudForCamera();
}

void CCameraBase::SetAsCurrentCamera() {
  m_unCameraFlags |= CAMERABASE_CURRENT;
  if (m_pxOwnerNode) m_pxOwnerNode->EnableNode(1);
  if (transform)
    for (int k = 0; k < 4; ++k) {
      // Loaded before tracking, which measures from the working position, and before the
      // write-out, which would otherwise put old values over the placement in the transform.
      m_afWorkingPosition[k] = transform->position[k];
      m_afWorkingRotation[k] = transform->rotation[k];
    }
  m_fWorkingFov = hFov;
  ApplyFov(m_fWorkingFov);
  if (m_unCameraFlags & CAMERABASE_TRACKING) TrackTarget(1.0f, 0);
  HideHudForHold();
  if (!(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) ApplyToTransform();
}

void CCameraBase::UnsetAsCurrentCamera() {
  m_unCameraFlags &= ~CAMERABASE_CURRENT;
  if (m_pxOwnerNode) m_pxOwnerNode->EnableNode(0);
  if (m_unCameraFlags & CAMERABASE_TRACKING) TrackTarget(1.0f, 0);
  HideHudForHold();
  if (!(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) ApplyToTransform();
}

void CCameraBase::Update(float weight) {
  const TECCameraBaseParameters* settings = m_pxOwnerNode ? m_pxOwnerNode->Settings() : nullptr;
  // Only bit 0 of the setting counts. The rate alternates with each update, 30 first because the
  // toggle starts at 0, and this happens before the test for the current camera.
  if (settings && (settings->alternateFrameRate & 1) && feSystem) {
    feSystem->frameRates[0] = m_nFrameRateToggle ? 60.0f : 30.0f;
    m_nFrameRateToggle = !m_nFrameRateToggle;
  }
  CFCamera::Update(weight);
  // The framework's update above runs either way; a camera that is not current stops here and
  // leaves its transform untouched.
  if (!(m_unCameraFlags & CAMERABASE_CURRENT)) return;
  if (m_unCameraFlags & CAMERABASE_TRACKING) TrackTarget(weight, 0);
  HideHudForHold();
  if (!(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) ApplyToTransform();
}

void CCameraBase::SetTarget(CFWorldNode* node) {
  if (!node || node == m_pxTarget) return;
  m_pxTarget = node;
  m_pxTargetBone = nullptr;
  // This is a pointer into the node's transform, not a copy, so TrackedPoint follows the node as
  // it moves, and the transform must outlive the tracking. A node without a transform leaves null
  // here, and TrackedPoint then reports no point.
  m_pfTargetPosition = node->currentTransform ? node->currentTransform->position : nullptr;
  m_unCameraFlags |= CAMERABASE_TARGETISNODE;
}

void CCameraBase::SetTargetNodeInstance(_TFNodeInstancePtr* bone) {
  if (!bone || (bone == m_pxTargetBone && !(m_unCameraFlags & CAMERABASE_TARGETISNODE))) return;
  m_pxTargetBone = bone;
  m_pxTarget = nullptr;
  // Must be cleared: TrackedPoint looks here before it looks at the bone and would go on following
  // the old node.
  m_pfTargetPosition = nullptr;
  m_unCameraFlags &= ~CAMERABASE_TARGETISNODE;
}

int CCameraBase::TrackedPoint(float* out) const {
  if (m_pfTargetPosition) {
    for (int k = 0; k < 3; ++k) out[k] = m_pfTargetPosition[k];
    out[3] = 1.0f;
    return 1;
  }
  // A node target without a position ends here; the bone is asked only while the node flag is
  // clear.
  if ((m_unCameraFlags & CAMERABASE_TARGETISNODE) || !m_pxTargetBone || !m_pxTargetBone->owner) return 0;
  if (!m_pxTargetBone->owner->GetNodeInfo(m_pxTargetBone, out, nullptr, nullptr)) return 0;
  out[3] = 1.0f;
  return 1;
}

void CCameraBase::TrackTarget(float weight, int snap) {
  float tracked[4];
  // Without a point the working rotation stays, so the camera keeps the direction it had.
  if (!TrackedPoint(tracked)) return;
  if ((m_unCameraFlags & CAMERABASE_GROUNDFOLLOWING) && (m_pxTarget || m_pxTargetBone))
    FollowGround(tracked, weight, snap);
  // Added after the ground following, which overwrites the height and would discard an offset
  // added earlier.
  tracked[1] += m_fTargetHeightOffset;
  // The vector runs from the tracked point to the camera, not the other way round.
  float v[4] = {m_afWorkingPosition[0] - tracked[0], m_afWorkingPosition[1] - tracked[1],
                m_afWorkingPosition[2] - tracked[2], 1.0f};
  if (m_unCameraFlags & CAMERABASE_REVERSED) {
    v[0] = -v[0];  // half a turn about y
    v[2] = -v[2];
  }
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A camera standing on the tracked point has no direction to it: the rotation it has stays.
  if (length > 0.0f && std::isfinite(length)) {
    for (int k = 0; k < 3; ++k) v[k] /= length;
    static const float kUp[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    bmVanillaDirectionToQuat(m_afDesiredTrackingRotation, v, kUp);
  }
  if (snap) {
    for (int k = 0; k < 4; ++k) m_afCurrentTrackingRotation[k] = m_afDesiredTrackingRotation[k];
  } else {
    const float dot = bmVanillaQuatDot(m_afCurrentTrackingRotation, m_afDesiredTrackingRotation);
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the factor 2. Rounding can push it just past 1 or -1, where acos returns NaN, so those cases
    // are picked out first.
    const float angle = 2.0f * (dot > 1.0f ? 0.0f : dot < -1.0f ? kPi : std::acos(dot));
    const float k = gCameraEase(m_fRotationTrackingRate, weight);
    float turned[4];
    // The eased turn is capped as a speed. With 0.5 radians to go and a rate of 0.1 at weight 1
    // the turn is 0.05; a maximum of 0.02 cuts it to 0.02. The cap scales with the weight, so
    // longer frames may turn further.
    if (angle * k > m_fMaxRotationStep * weight)
      bmVanillaQuatSlerpAtFixedSpeed(turned, m_afCurrentTrackingRotation, m_afDesiredTrackingRotation,
                                     m_fMaxRotationStep * weight);
    else
      bmVanillaQuatSlerp(turned, m_afCurrentTrackingRotation, m_afDesiredTrackingRotation, k);
    for (int j = 0; j < 4; ++j) m_afCurrentTrackingRotation[j] = turned[j];
  }
  for (int k = 0; k < 4; ++k) m_afWorkingRotation[k] = m_afCurrentTrackingRotation[k];
}

void CCameraBase::FollowGround(float* tracked, float weight, int snap) {
  CFWorldSector* first = m_pxWorld && m_pxWorld->sectorCount > 0 ? m_pxWorld->sectorTable[0] : nullptr;
  // The ray starts 50 above the tracked point, so ground slightly higher than the point is still
  // met, and it ends 10000 below the point.
  float start[4] = {tracked[0], tracked[1] + 50.0f, tracked[2], 1.0f};
  float ray[4] = {0.0f, -10050.0f, 0.0f, 0.0f};
  _TBCollision hit = {};
  TFSectorRayTestParams test = {0x107, 0, &hit};
  const bool found = first && first->CheckRayCollisions(start, ray, &test, nullptr, nullptr, m_pxTarget);
  // The value for no ground falls outside the near range below and under 110, so the reference
  // goes 110 beneath the target at the base rate.
  const float altitude = found ? tracked[1] - hit.point[1] : -1000000.0f;
  m_fTargetAltitude = altitude;
  const float base = m_fBaseVerticalTrackingRate;
  float rate = base;
  if (altitude > -100.0f && altitude < 110.0f) {
    // This is the height of the hit itself. Above 110 the reference hangs 110 below the target
    // instead; the two formulas agree at 110, so the reference does not jump when the target
    // crosses it.
    m_afDesiredVerticalReference[1] = tracked[1] - altitude;
  } else {
    m_afDesiredVerticalReference[1] = tracked[1] - 110.0f;
    // From 110 to 300 the rate blends linearly from the base to 0.2: with a base of 0.1, an
    // altitude of 205 is halfway and gives 0.15.
    if (altitude > 300.0f)
      rate = 0.2f;
    else if (altitude >= 110.0f)
      rate = base + (0.2f - base) * (altitude - 110.0f) / 190.0f;
  }
  // A faster rate is reached a quarter at a time; a slower one at once.
  m_fVerticalTrackingRate = rate > m_fVerticalTrackingRate ? 0.75f * m_fVerticalTrackingRate + 0.25f * rate : rate;
  if (snap)
    m_afCurrentVerticalReference[1] = m_afDesiredVerticalReference[1];
  else
    gCameraStepToward(m_afCurrentVerticalReference, m_afDesiredVerticalReference,
                      gCameraEase(m_fVerticalTrackingRate, weight), m_fMaxVerticalStep * weight);
  // The caller aims at this smoothed height; the target's own height no longer counts beyond its
  // part in the reference.
  tracked[1] = m_afCurrentVerticalReference[1];
}

void CCameraBase::ApplyToTransform() {
  // A camera node placed without a transform has nothing to write into.
  if (!transform) return;
  for (int k = 0; k < 4; ++k) {
    transform->position[k] = m_afWorkingPosition[k];
    transform->rotation[k] = m_afWorkingRotation[k];
  }
  transform->flags |= FTRANSFORM_CHANGED;
  CFTransform* owner = m_pxOwnerNode ? m_pxOwnerNode->currentTransform : nullptr;
  if (m_fShakeTimeLeft > 0.0f) {
    // The draws are taken even without an owner node, so the random sequence advances equally in
    // both cases.
    const int r1 = bkRandomDraw();
    const int r2 = bkRandomDraw();
    const int r3 = bkRandomDraw();
    if (owner) {
      // The offset shrinks as the time runs out: with an amplitude of 2 and 0.5 seconds left, a
      // draw of 32767 moves an axis by 1 unit.
      const float scale = m_fShakeAmplitude * m_fShakeTimeLeft / 32767.0f;
      owner->position[0] += scale * float(r3);
      owner->position[1] += scale * float(r2);
      owner->position[2] += scale * float(r1);
      owner->flags |= FTRANSFORM_CHANGED;
    }
    m_fShakeTimeLeft -= CFSystem::deltaTSeconds;
  }
  if ((m_unCameraFlags & CAMERABASE_DRIVENODE) && owner) {
    for (int k = 0; k < 4; ++k) {
      owner->position[k] = m_afWorkingPosition[k];
      owner->rotation[k] = m_afWorkingRotation[k];
    }
    owner->flags |= FTRANSFORM_CHANGED;
  }
  transform->position[3] = 1.0f;
  for (int k = 0; k < 4; ++k) {
    // Kept for Reset, which hands the last written position to the world.
    m_afPreviousRotation[k] = m_afWorkingRotation[k];
    m_afPreviousPosition[k] = m_afWorkingPosition[k];
  }
  m_fLastAppliedFov = m_fWorkingFov;
}

void CCameraBase::SetupCamera(int, int) {
  // The flag is raised for this call only and then put back, so setting up a camera that is not
  // yet active does not leave it tracking in later updates.
  const uint32_t current = m_unCameraFlags & CAMERABASE_CURRENT;
  m_unCameraFlags |= CAMERABASE_CURRENT;
  if (m_unCameraFlags & CAMERABASE_TRACKING) {
    TrackTarget(1.0f, 1);
    if (!(m_unCameraFlags & CAMERABASE_TRANSFORMLOCKED)) ApplyToTransform();
  }
  m_unCameraFlags = (m_unCameraFlags & ~CAMERABASE_CURRENT) | current;
}

void CCameraBase::Reset(EChaseCam_ResetState, float) {
  if (m_pxWorld)
    for (int k = 0; k < 4; ++k) m_pxWorld->cameraPosition[k] = m_afPreviousPosition[k];
}

void CCameraBase::TargetTeleported() {
  Reset(RESET_BEHIND, 0.0f);
  Update(1.0f);
  if (m_unCameraFlags & CAMERABASE_TRACKING) {
    // The update before this only eases toward the target's new place. The snap takes up the whole
    // remaining turn, and the next update writes it out if the camera is current. The room search
    // comes last because it measures from the transform.
    TrackTarget(1.0f, 1);
    Update(1.0f);
  }
  SetCurrentRoomAndSectorBasedOnOffsetFromTarget();
}

void CCameraBase::SetRoom(CFWorldNodeRoom* room, CFWorldSector* sector, int tellWorld) {
  m_pxRoom = room;
  m_pxSector = room ? room->sector : sector;
  CCameraManager* manager = m_pxWorld ? m_pxWorld->m_pxCameraManager : nullptr;
  // Other cameras may record a room of their own, but only the active one moves the world's.
  if (tellWorld && m_pxWorld && manager && OfNode(manager->GetActiveCamera()) == this) {
    if ((m_pxWorld->worldFlags & FWORLD_ROOMSINUSE) && room) {
      // The sector is the fallback when SetCurrentRoom returns 0. A room that is already current
      // is not set again.
      if (room != m_pxWorld->currentRoom && !m_pxWorld->SetCurrentRoom(room)) m_pxWorld->SetCurrentSector(m_pxSector);
    } else {
      m_pxWorld->SetCurrentSector(m_pxSector);
    }
  }
  if (m_pxOwnerNode && room) m_pxOwnerNode->ReattachNode(room, nullptr);
}

void CCameraBase::SetCurrentRoomAndSectorBasedOnOffsetFromTarget() {
  float tracked[4];
  // Without a transform or a tracked point the search is skipped, and the room and sector recorded
  // before are applied again.
  if (transform && TrackedPoint(tracked)) {
    const float offset[3] = {transform->position[0] - tracked[0], transform->position[1] - tracked[1],
                             transform->position[2] - tracked[2]};
    // A bone's rooms are those of the node that shows its actor.
    CFWorldNode* reference = m_pxTarget;
    if (!reference && m_pxTargetBone && m_pxTargetBone->owner)
      reference = static_cast<CFWorldNode*>(m_pxTargetBone->owner->ownerNode);
    g_globalData.FindRoomAndSectorFromNodeAndOffset(reference, offset, &m_pxRoom, &m_pxSector);
  }
  SetRoom(m_pxRoom, m_pxSector, 1);
}
