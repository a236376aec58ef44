/*
 * Steers a character from a controller and keeps its idle, walk and run blend in step with the
 * stick. CreateActorResource registers a callback on the actor resource, and that callback
 * attaches the animation nodes when the resource becomes available and drops them when it goes.
 * Update steers only while the state node exists. It settles the facing first, derives the
 * velocity from that facing, then handles the jump and the blend weights.
 */
#include "simulation/nodes/CFWorldNodePlayer3rdPerson.h"

#include <cmath>

#include "actor/animtree.h"
#include "framework/CFAnimTreeActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFController.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "kernel/crc.h"
#include "kernel/heap.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/player_controls.h"

namespace {

constexpr float kTurn = 6.2831855f;
constexpr float kPer60th = 0.016666668f;
constexpr int kJumpChannel = 7;

// Skips a null node, since attaching any one of the three animations may have given none.
void blend(_TBAnimTreeNode* node, float weight, float seconds) {
  if (node) baAnimTreeSetNodeBlend(node, weight, seconds, -1.0f, 0x1000);
}

float yawOf(const float* q) {
  float yaw = 0.0f;
  bmVanillaQuatToEulerYZX(q, nullptr, &yaw, nullptr);
  return yaw;
}

}  // namespace

CFWorldNodePlayer3rdPerson::~CFWorldNodePlayer3rdPerson() {
  if (actorCallback.client) actorCallback.client->RemoveCallback(&actorCallback, false);
  actorCallback.client = nullptr;
}

CFActorResource* CFWorldNodePlayer3rdPerson::CreateActorResource(unsigned int packageCrc, char* name) {
  CFActorResource* actor = CFWorldNodeProp::CreateActorResource(packageCrc, name);
  if (!actor) return nullptr;
  // The cast is valid only for an animation-tree actor, so slots and flag are tested first. It is
  // set before the callback is registered because the callback reads it; when null, no nodes are
  // built and Update stops after the base update.
  treeActor = animationSlots != 0 && (propFlags & FPROP_USEANIMTREE) ? static_cast<CFAnimTreeActorResource*>(actor)
                                                                      : nullptr;
  actor->AddCallback(&actorCallback, ActorResourceCallback, this);
  return actor;
}

void CFWorldNodePlayer3rdPerson::ActorResourceCallback(EFResourceClientReason reason, CFResourceClient*,
                                                       CFResourceClient*, void* data) {
  auto* self = static_cast<CFWorldNodePlayer3rdPerson*>(data);
  if (reason == FRESCLIENTREASON_LINKGOING) {
    // Clearing stateNode also halts Update's steering, so nodes of the departing resource are not
    // blended.
    self->stateNode = self->idleNode = self->walkNode = self->runNode = nullptr;
    return;
  }
  if (reason != FRESCLIENTREASON_LINKAVAILABLE || !self->treeActor) return;
  TECDefaultOrlixPlayer3rdPersonParameters* cls = CECDefaultOrlixPlayer3rdPerson::Of(self->CFWorldNode::entityClass);
  if (!cls) return;
  CFAnimTreeActorResource* tree = self->treeActor;
  self->stateNode = tree->AttachStateNode(nullptr, static_cast<int>(bkStringCRC("move", 0)), 0);
  if (!self->stateNode) return;
  self->idleNode = tree->AttachAnimationNodeOfType(self->stateNode, cls->animation[1], 1.0f, 0.0f, 0, -1);
  self->walkNode = tree->AttachAnimationNodeOfType(self->stateNode, cls->animation[5], 1.0f, 0.0f, 0, -1);
  self->runNode = tree->AttachAnimationNodeOfType(self->stateNode, cls->animation[7], 1.0f, 0.0f, 0, -1);
}

void CFWorldNodePlayer3rdPerson::Update() {
  // Taken before the base update, so the heading uses the camera that was current on entry.
  CFCamera* noted = fCurrentCamera;
  CFWorldNodeProp::Update();
  TECDefaultOrlixPlayer3rdPersonParameters* cls = CECDefaultOrlixPlayer3rdPerson::Of(CFWorldNode::entityClass);
  CFController* controller = cls ? fPlayerController(cls->controllerNode) : nullptr;
  if (!controller || !stateNode || !currentTransform) return;
  CFTransform* next = nextTransform ? nextTransform : currentTransform;
  // The animation may turn the character.
  if ((currentTransform->flags & FTRANSFORM_MOVING) && (currentTransform->flags & FTRANSFORM_ACTOR_MOTION)) {
    // Applied before the steering, which then starts from the turned rotation.
    float turned[4];
    bmVanillaQuatMultiply(turned, next->rotation, static_cast<CFMovingTransform*>(currentTransform)->motion[3]);
    for (int k = 0; k < 4; ++k) next->rotation[k] = turned[k];
  }
  const _TFInputStick& move = controller->sticks[0];
  float f = 0.0f;
  if (cls->cameraRelative) {
    f = move.strength;
    // With the stick at rest the character keeps its facing.
    if (f > 0.0f) {
      const float target = bmVanillaAngularLimit(fPlayerCameraYaw(noted) + move.angle);
      // Makes the smoothing independent of the frame rate. With turnSmoothing 0.2, a step of 1
      // gives a share of 0.2 and a step of 2 gives 0.36, the same as two steps of 0.2.
      // turnSmoothing must not exceed 1, or the power gets a negative base.
      const float share = 1.0f - std::pow(1.0f - cls->turnSmoothing, CFSystem::deltaT60ths);
      bmVanillaEulerToQuatXYZ(next->rotation, 0.0f, bmVanillaAngleSlerp(yawOf(next->rotation), target, share), 0.0f);
      next->flags |= FTRANSFORM_CHANGED;
    }
  } else {
    f = -fPlayerAxis(controller, move.yChannel);
    // Here turnSmoothing acts as turns per second: 0.5 with an axis value of 1 turns the character
    // half round in a second.
    const float yaw = yawOf(next->rotation) -
                      cls->turnSmoothing * fPlayerAxis(controller, move.xChannel) * kTurn * CFSystem::deltaTSeconds;
    bmVanillaEulerToQuatXYZ(next->rotation, 0.0f, yaw, 0.0f);
    next->flags |= FTRANSFORM_CHANGED;
  }
  float v[4];
  fPlayerForward(v, next->rotation, -cls->moveSpeed * f);
  if (simulationNode) {
    Character_SetInputVelocity(v, 0);
  } else if ((currentTransform->flags & FTRANSFORM_MOVING) && !(currentTransform->flags & FTRANSFORM_ACTOR_MOTION)) {
    float* velocity = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
    // The moving transform holds its velocity per sixtieth of a second, so 6 is stored as 0.1.
    for (int k = 0; k < 3; ++k) velocity[k] = v[k] * kPer60th;
  }
  // A jump needs a body underfoot, and the pending flag keeps a second request from being made
  // before the first is dealt with.
  if (character && character->groundBody && fPlayerPressed(controller, kJumpChannel) &&
      !(character->characterFlags & FSIMCHAR_JUMPPENDING)) {
    // The upward 500 marks the jump for the character.
    static const float jump[4] = {0.0f, 500.0f, 0.0f, 1.0f};
    Character_SetVelocity(jump, 1, 0);
  }
  // For f from 0 to 1 the three target weights add up to 1. At 0.25 idle and walk get 0.5 each,
  // and at 0.75 walk and run do. Both branches give walk the full weight at 0.5, so the change of
  // branch causes no jump.
  if (f < 0.5f) {
    const float g = 2.0f * f;
    blend(runNode, 0.0f, 0.2f);
    blend(walkNode, g, 0.2f);
    blend(idleNode, 1.0f - g, 0.1f);
  } else {
    const float h = 2.0f * (f - 0.5f);
    blend(idleNode, 0.0f, 0.1f);
    blend(walkNode, 1.0f - h, 0.2f);
    blend(runNode, h, 0.2f);
  }
  currentTransform->flags |= FTRANSFORM_CHANGED;
  next->flags |= FTRANSFORM_CHANGED;
}

CFWorldNode* NodeFactory_CFWorldNodePlayer3rdPerson() {
  CFWorldNodePlayer3rdPerson* node = bkNew(0x100D) CFWorldNodePlayer3rdPerson();
  if (!node) return nullptr;
  node->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  node->SetCharacter(1, 1, 1, 1);
  return node;
}
