/*
 * Each update turns one stick reading into a force on the lead body, with the direction taken from
 * the camera that was current before the base update ran.
 */
#include "simulation/nodes/CFWorldNodeRollerBall.h"

#include "framework/CFCamera.h"
#include "framework/CFController.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "simulation/nodes/CECPlayerClasses.h"
#include "simulation/nodes/player_controls.h"

void CFWorldNodeRollerBall::Update() {
  CFCamera* noted = fCurrentCamera;
  CFWorldNodeProp::Update();
  TECVuzuRollerBallParameters* cls = CECVuzuRollerBall::Of(CFWorldNode::entityClass);
  const _TFInputStick* sticks = controllerOverride;
  if (!sticks && cls) {
    const CFController* controller = fPlayerController(cls->controllerNode);
    if (controller) sticks = controller->sticks;
  }
  // The class is needed even when controllerOverride supplies the sticks, because pushForce comes
  // from it.
  if (!enabled || !sticks || !noted || !simulationNode || !cls) return;
  const float a = forceScale * sticks[0].strength;
  float heading[4];
  bmVanillaEulerToQuatXYZ(heading, 0.0f, fPlayerCameraYaw(noted) + sticks[0].angle, 0.0f);
  float force[4];
  fPlayerForward(force, heading, -cls->pushForce * a);
  _TBBody* body = fPlayerLeadBody(this);
  // The threshold applies after scaling: with forceScale 0.5 the stick must pass 0.2 before the
  // ball is pushed.
  if (a > 0.1f && body) bcBodyApplyForce(body, force, nullptr, 0, 0, 0, 0);
}

CFWorldNode* NodeFactory_CFWorldNodeRollerBall() {
  CFWorldNodeRollerBall* node = bkNew(0x100D) CFWorldNodeRollerBall();
  if (node) node->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  return node;
}
