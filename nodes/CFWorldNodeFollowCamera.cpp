/*
 * Steers a camera by distance, yaw and height about an eased look point. Update reads these three
 * back from the camera's present position, applies the sticks, eases them towards their bands and
 * writes a new position, so the transform itself carries them from frame to frame. A followed
 * transform must have been found at fix-up; without one, Update runs just the controller and the
 * base camera. Reset borrows Update, with the class's parameters changed for one call.
 */
#include "nodes/CFWorldNodeFollowCamera.h"

#include <algorithm>
#include <cmath>

#include "collision/collision.h"
#include "framework/CFCamera.h"
#include "framework/CFClassRegistry.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CECDefaultOrlixCameraClasses.h"
#include "nodes/fClassParameters.h"
#include "simulation/nodes/player_controls.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"
#include "world/simulation_rays.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr float kDegreesToRadians = kPi / 180.0f;
// These numbers are the positions in the channels array of PostLoadFixup; the bindings and the
// axis reads in Update use them too.
constexpr int kLeftRight = 0;
constexpr int kMoveInOut = 1;
constexpr int kRayResults = 4;

TECDefaultOrlixFollowCameraParameters& parametersOf(CFEntityClass* c) {
  return fClassParameters<TECDefaultOrlixFollowCameraParameters>(c, fDefaultOrlixFollowCameraDescriptor);
}

/// The share of a gap a smoothing closes over dt seconds; 1 closes it at once. Outside 0-1 is clamped, since a
/// negative base has no real power.
float smoothingShare(float smoothing, float dt) {
  smoothing = std::clamp(smoothing, 0.0f, 1.0f);
  // The share does not depend on the frame rate: a smoothing of 0.75 closes 0.5 of the gap in half
  // a second and 0.75 in a whole one. The value 1 is split off because pow(0, 0) is 1, which would
  // close nothing at dt 0.
  return smoothing == 1.0f ? 1.0f : 1.0f - std::pow(1.0f - smoothing, dt);
}
}  // namespace

CFWorldNodeFollowCamera::CFWorldNodeFollowCamera() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

CFWorldNodeFollowCamera::~CFWorldNodeFollowCamera() {
  if (controller) controller->Release();
  if (targetTransform) targetTransform->Release(FREF_STRONG);
}

// Needs a held targetTransform, which both callers make sure of first.
void CFWorldNodeFollowCamera::goal(float* out) const {
  const TECDefaultOrlixFollowCameraParameters& p = parametersOf(entityClass);
  const float ahead[4] = {0.0f, 0.0f, p.forwardOffset, 1.0f};
  bmVanillaQuatRotateVector2(out, targetTransform->rotation, ahead);
  for (int i = 0; i < 3; ++i) out[i] += targetTransform->position[i];
  // Added after the rotation, so the height runs along the world's y however the target leans,
  // while forwardOffset turns with it.
  out[1] += p.heightOffset;
  out[3] = 1.0f;
}

void CFWorldNodeFollowCamera::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeCamera::PostLoadFixup(world, pass);
  if (pass != 0) return;
  if (camera) camera->SetTransform(currentTransform);
  if (!controller) {
    controller = static_cast<CFController*>(feCreateClass("CFController"));
    if (controller) {
      _TFInputChannelDesc channels[] = {{"LeftRight", "Move camera left and right", 0, 0, 0, 0},
                                        {"MoveInOut", "Move camera in and out", 0, 0, 0, 0}};
      _TFInputBindingDesc bindings[] = {{kLeftRight, 0x143, 0, 0}, {kMoveInOut, 0x144, 0, 0}, {-1, 0, 0, 0}};
      controller->CreateControllerMap(0, 2, channels, bindings);
    }
  }
  // A newly taken target sets the look point straight to its goal, so the first frame does not
  // ease in from the origin.
  if (followTarget()) goal(focus);
}

bool CFWorldNodeFollowCamera::followTarget() {
  CFWorldNode* target = parametersOf(entityClass).followNode.node;
  // A missing node or transform keeps the one already held. The last test also ensures that the
  // release below does not hit the transform about to be taken.
  if (!target || !target->currentTransform || target->currentTransform == targetTransform) return false;
  if (targetTransform) targetTransform->Release(FREF_STRONG);
  targetTransform = target->currentTransform;
  targetTransform->AddRef(FREF_STRONG);
  return true;
}

void CFWorldNodeFollowCamera::Update() {
  if (controller) controller->Update();
  const TECDefaultOrlixFollowCameraParameters& p = parametersOf(entityClass);
  if (targetTransform && currentTransform) {
    // A change of target here leaves focus alone, so the look point eases across to the new one.
    followTarget();
    const float dt = CFSystem::deltaTSeconds;
    const float d60 = CFSystem::deltaT60ths;
    const float leftRight = fPlayerAxis(controller, kLeftRight);
    const float inOut = fPlayerAxis(controller, kMoveInOut);
    float up[4];
    bmVanillaQuatToUpVector(up, targetTransform->rotation);
    // up[1] is the cosine of the lean, so 0.2 is about 78 degrees. Beyond that the yaw is not
    // pulled behind the target and just the stick turns it.
    const bool upright = up[1] > 0.2f;

    float wanted[4];
    goal(wanted);
    const float kf = smoothingShare(p.lookSmoothing, dt);
    for (int i = 0; i < 3; ++i) focus[i] += (wanted[i] - focus[i]) * kf;

    const float* at = currentTransform->position;
    const float dx = at[0] - focus[0], dz = at[2] - focus[2];
    float dist = std::sqrt(dx * dx + dz * dz) * (1.0f + 0.02f * d60 * inOut);
    const float kd = smoothingShare(p.distanceSmoothing, dt);
    // Just the excess over the band is eased: with maxDistance 10 and kd 0.5, a distance of 14
    // becomes 12. Inside the band the distance stays.
    if (dist > p.maxDistance) {
      dist += (p.maxDistance - dist) * kd;
    } else if (dist < p.minDistance) {
      dist += (p.minDistance - dist) * kd;
    }
    // The angle is measured from z towards x, matching the sine and cosine used for place below. A
    // full stick turns half a circle a second.
    float yaw = std::atan2(dx, dz) + kPi * dt * leftRight;
    if (upright) {
      float heading = 0.0f;
      bmVanillaQuatToEulerYXZ(targetTransform->rotation, nullptr, &heading, nullptr);
      float diff = -(heading + p.yawOffset * kDegreesToRadians) - yaw;
      // Takes the short way round: a difference of 1.5 pi becomes -0.5 pi.
      if (diff > kPi) {
        diff -= 2.0f * kPi;
      } else if (diff <= -kPi) {
        diff += 2.0f * kPi;
      }
      const float m = p.yawTolerance * kDegreesToRadians;
      const float ka = smoothingShare(p.yawSmoothing, dt);
      // With a tolerance of 10 degrees and ka 0.5, a difference of 30 turns the camera by 10.
      if (diff > m) {
        yaw += ka * (diff - m);
      } else if (diff < -m) {
        yaw += ka * (diff + m);
      }
    }
    // Moving out with the stick also raises the wanted height. Height has no smoothing of its own
    // and shares kd with the distance.
    const float wantedY = focus[1] + p.height + 5.0f * d60 * inOut;
    float y = at[1];
    const float e = y - wantedY;
    if (e > p.heightTolerance) {
      y -= (e - p.heightTolerance) * kd;
    } else if (e < -p.heightTolerance) {
      y -= (e + p.heightTolerance) * kd;
    }
    float place[4] = {focus[0] + dist * std::sin(yaw), y, focus[2] + dist * std::cos(yaw), 1.0f};
    focus[3] = 1.0f;

    // Nothing of the world between the look point and the camera: the camera stands at the first wall.
    CFMode_World* world = World();
    if (world && world->globalSector) {
      float ray[4] = {place[0] - focus[0], place[1] - focus[1], place[2] - focus[2], 1.0f};
      _TBCollision hits[kRayResults] = {};
      TFSectorRayTestParams params{0x103, 0, hits};
      if (world->globalSector->CheckRayCollisions(focus, ray, &params, nullptr, nullptr, p.followNode.node)) {
        for (int i = 0; i < 4; ++i) place[i] = hits[0].point[i];
      }
    }
    for (int i = 0; i < 3; ++i) currentTransform->position[i] = place[i];
    // Aimed after the position is written, so the view direction starts from the final place, ray
    // hit included.
    currentTransform->SetLookAt(focus, 0.0f);
  }
  CFWorldNodeCamera::Update();
}

void CFWorldNodeFollowCamera::fReplicateNodeData(CFWorldNode* copy) {
  CFWorldNodeCamera::fReplicateNodeData(copy);
  auto* c = static_cast<CFWorldNodeFollowCamera*>(copy);
  for (int i = 0; i < 4; ++i) c->focus[i] = focus[i];
}

// Update reads the class's parameters directly, so they are changed in place and each changed
// field must be put back before returning.
void CFWorldNodeFollowCamera::Reset() {
  TECDefaultOrlixFollowCameraParameters& p = parametersOf(entityClass);
  const TECDefaultOrlixFollowCameraParameters saved = p;
  p.lookSmoothing = p.distanceSmoothing = p.yawSmoothing = 1.0f;
  p.yawTolerance = p.heightTolerance = 0.0f;
  // Equal limits leave a band of no width: limits of 4 and 10 put the camera at exactly 7.
  p.minDistance = p.maxDistance = 0.5f * (saved.minDistance + saved.maxDistance);
  Update();
  p.lookSmoothing = saved.lookSmoothing;
  p.distanceSmoothing = saved.distanceSmoothing;
  p.yawSmoothing = saved.yawSmoothing;
  p.yawTolerance = saved.yawTolerance;
  p.heightTolerance = saved.heightTolerance;
  p.minDistance = saved.minDistance;
  p.maxDistance = saved.maxDistance;
}

CFWorldNode* NodeFactory_CFWorldNodeFollowCamera() { return bkNew(0x100D) CFWorldNodeFollowCamera(); }
