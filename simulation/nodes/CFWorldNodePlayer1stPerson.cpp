/*
 * Turns a controller's two sticks into looking, walking and jumping. The look stick changes pitch
 * and yaw, written as a rotation to the next transform, and the move stick gives a speed and a
 * heading. Inside a simulation these become a target velocity that the body is eased towards;
 * outside one, the moving transform takes the velocity directly. The jump state carries over
 * between updates, so the order of the steps on it matters.
 */
#include "simulation/nodes/CFWorldNodePlayer1stPerson.h"

#include <cmath>

#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/player_controls.h"
#include "simulation/simulation_contact.h"

namespace {

constexpr float kDegrees = 0.017453292f;
constexpr float kRereadPitch = 1.5393804f;  // 88.2 degrees
constexpr float kMaxPitch = 1.5707964f;
constexpr float kTurn = 6.2831855f;
constexpr int8_t kJumpWindow = 8;

/// On the ground: a ground contact whose normal, seen from the body, points well up; or, without one,
/// touching anything.
bool onGround(const _TBBody* body) {
  const _TBSimulationContact* gc = body->groundContact;
  if (!gc) return (body->runtimeState & BBODYSTATE_TOUCHING) != 0;
  // The normal is flipped when the body is the contact's second one, so both cases are judged from
  // the same side. For a unit normal, 0.7 accepts slopes up to about 45 degrees.
  const float y = gc->bodyA == body ? gc->collision.normal[1] : -gc->collision.normal[1];
  return y > 0.7f;
}

}  // namespace

void CFWorldNodePlayer1stPerson::Update() {
  CFWorldNodeProp::Update();
  TECDefaultOrlixPlayer1stPersonParameters* cls = CECDefaultOrlixPlayer1stPerson::Of(CFWorldNode::entityClass);
  CFController* controller = cls ? fPlayerController(cls->controllerNode) : nullptr;
  if (!controller || !currentTransform) return;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  // Turns made by others are kept, except near straight up or down where the angles are unreliable.
  if (std::fabs(pitch) < kRereadPitch) bmVanillaQuatToEulerYXZ(currentTransform->rotation, &pitch, &yaw, nullptr);
  const _TFInputStick& move = controller->sticks[0];
  const _TFInputStick& look = controller->sticks[1];
  const float turn = cls->turnRate * kDegrees * CFSystem::deltaTSeconds;
  pitch -= fPlayerAxis(controller, look.yChannel) * turn;
  yaw -= fPlayerAxis(controller, look.xChannel) * turn;
  if (pitch < -kMaxPitch) pitch = -kMaxPitch;
  if (pitch > kMaxPitch) pitch = kMaxPitch;
  // One correction is enough while a step stays under a full turn: -0.1 becomes about 6.18.
  if (yaw > kTurn) yaw -= kTurn;
  else if (yaw < 0.0f) yaw += kTurn;

  float heading[4];
  // Built without pitch, so looking up or down does not tilt the walk.
  bmVanillaEulerToQuatYXZ(heading, 0.0f, yaw + move.angle, 0.0f);
  bmVanillaEulerToQuatYXZ(next->rotation, pitch, yaw, 0.0f);
  next->flags |= FTRANSFORM_CHANGED;

  const float m = move.strength;
  if (simulationNode) {
    _TBBody* body = fPlayerLeadBody(this);
    if (body) {
      float v[4];
      fPlayerForward(v, heading, -m * cls->moveSpeed);
      // Counted down before the ground test, so further down it equals kJumpWindow only if this
      // update found ground.
      if (landingFrames != 0) --landingFrames;
      float velocity[4];
      bcBodyGetVelocity(body, velocity, BBODYAXES_WORLD);
      if (onGround(body)) {
        // Zero here means seven or more updates off the ground, or a jump that cleared the count;
        // shorter gaps do not count as a landing.
        if (landingFrames == 0) frExecCompleteActionList(cls->landActions);
        if (jumping) {
          velocity[1] = 0.0f;
          bcBodySetVelocity(body, velocity, BBODYAXES_WORLD);
        }
        jumping = 0;
        landingFrames = kJumpWindow;
      }
      if (landingFrames != kJumpWindow && !jumping && velocity[1] > 0.0f) {
        // Pushed up without a jump: the rise is cut off.
        v[1] = 0.0f;
        velocity[1] = 0.0f;
        bcBodySetVelocity(body, velocity, BBODYAXES_WORLD);
      } else {
        // The current vertical speed becomes the target, so the easing below leaves a fall alone.
        v[1] = velocity[1];
      }
      if (landingFrames != 0 && fPlayerPressed(controller, cls->jumpChannel)) {
        static const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
        static const float noArm[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        bcBodyEnable(body, 0);
        bBodyApplyImpulse(body, 60.0f * cls->jumpImpulse, up, noArm);
        frExecCompleteActionList(cls->jumpActions);
        // The target must carry the rise too, or the easing below would pull against the impulse
        // just applied.
        v[1] = cls->jumpImpulse;
        jumping = 1;
        landingFrames = 0;
      }
      v[3] = 1.0f;
      bcBodyLerpToVelocity(body, v, 0.3f, 0);
    }
  } else if (currentTransform->flags & FTRANSFORM_MOVING) {
    fPlayerForward(static_cast<CFMovingTransform*>(currentTransform)->motion[0], next->rotation, -m * cls->moveSpeed);
  }
  currentTransform->flags |= FTRANSFORM_CHANGED;
  next->flags |= FTRANSFORM_CHANGED;
}

CFWorldNode* NodeFactory_CFWorldNodePlayer1stPerson() {
  CFWorldNodePlayer1stPerson* node = bkNew(0x100D) CFWorldNodePlayer1stPerson();
  if (node) node->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  return node;
}
