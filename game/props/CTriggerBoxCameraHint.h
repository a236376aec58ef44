// The camera-hint box: while the chase camera's target is inside an active
// box, the camera is told which way to look (from the hint node's
// orientation), how fast to turn there, how far to stay and how much the
// player may still steer. A box whose hint the player steered away from
// stays quiet until the target has left it once.
#pragma once
#include <cstdint>

#include "game/props/CTriggerBoxBase.h"

/// What a camera-hint box asks of the chase camera while its target is inside.
struct CCameraHintInfo {
  int32_t faceNode = 0;              // the pitch and yaw come from the hint node's orientation
  CFWorldNode* hintNode = nullptr;
  int32_t turnSpeed = 1;             // 0 slow, 1 normal, 2 fast, 3 very fast; others normal
  int32_t setDistance = 0;
  float distance = 160.0f;           // world units
  int32_t steering = 0;              // 0 none, 1 pitch only, 2 yaw only, 3 free, 4 steering cancels the box
};

class CTriggerBoxCameraHint : public CTriggerBoxBase {
 public:
  /// The base's; at the first pass the hint from the class.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// 2 while the node is inside an active box that is not suppressed; the suppression ends the first time the
  /// node is outside.
  ETriggerState IsNodeInTriggerBox(CFWorldNode* node, float* timer) override;

  CCameraHintInfo m_xHint;
  int32_t m_bSuppressed = 0;
};

/// The node as a camera-hint box, or null (null is allowed).
CTriggerBoxCameraHint* gCameraHintBoxOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CTriggerBoxCameraHint();
