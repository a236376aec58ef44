/*
 * Reduces a controller, the current camera and a node's body to the few values a player steers
 * with. The channel and camera readers answer 0 or false when a link is absent, so the result of
 * fPlayerController can go straight into fPlayerAxis or fPlayerPressed without a null check.
 */
#include "simulation/nodes/player_controls.h"

#include "framework/CFCamera.h"
#include "framework/CFController.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeController.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"

CFController* fPlayerController(const TFNodeValue& node) {
  CFWorldNode* n = node.node;
  return n && n->type == FNODETYPE_CONTROLLER ? static_cast<CFWorldNodeController*>(n)->controller : nullptr;
}

float fPlayerAxis(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller ? controller->Channel(channel) : nullptr;
  // Both sides become floats before the division, so 64 of 128 gives 0.5 and not 0; a zero max
  // gives 0 instead of dividing by it.
  return c && c->max ? static_cast<float>(c->value) / static_cast<float>(c->max) : 0.0f;
}

bool fPlayerPressed(const CFController* controller, int channel) {
  const _TBIInputChannel* c = controller ? controller->Channel(channel) : nullptr;
  return c && c->pressCount != 0;
}

float fPlayerCameraYaw(CFCamera* noted) {
  CFCamera* camera = fCurrentCamera;
  if (!camera) return 0.0f;
  const CFTransform* t = camera == noted && camera->blendSource ? &CFCamera::tempTransform : camera->transform;
  if (!t) return 0.0f;
  float yaw = 0.0f;
  bmVanillaQuatToEulerYZX(t->rotation, nullptr, &yaw, nullptr);
  return yaw;
}

_TBBody* fPlayerLeadBody(CFWorldNodeSimulationObject* node) {
  _TBBody* body = node->bodyHandle ? *node->bodyHandle : nullptr;
  // For kind 0 the body comes back even outside a simulation.
  if (body && node->kind == 1 && !body->simulation) return nullptr;
  return body;
}

void fPlayerForward(float* out, const float* q, float forward) {
  const float v[4] = {0.0f, 0.0f, forward, 1.0f};
  bmVanillaQuatRotateVector2(out, q, v);
}
