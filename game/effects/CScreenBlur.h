// The screen blur as far as the scripts steer it: an alpha and a scale, each
// moving towards its target at its rate every frame. The blurred copy of the
// frame is not drawn yet; the node keeps the effect's life cycle.
#pragma once

#include "nodes/CFWorldNodeEffect.h"

class CScreenBlur : public CFWorldNodeEffect {
 public:
  /// Alpha and scale a step of their rates nearer their targets, then the effect's life cycle.
  void Update() override;
  /// The node as a screen blur when its class is one ("Screen Blur Effect", 258) and the blur built it.
  static CScreenBlur* From(CFWorldNode* node);
  /// Towards alpha over seconds; 0 seconds or less: at once.
  void SetAlpha(float alpha, float seconds);
  /// Towards scale over seconds; 0 seconds or less: at once.
  void SetScale(float scale, float seconds);

  float alpha = 0.0f;
  float targetAlpha = 0.0f;
  float alphaRate = 0.0f;  // per second
  float scale = 1.0f;
  float targetScale = 1.0f;
  float scaleRate = 0.0f;  // per second
};

CFWorldNode* NodeFactory_CScreenBlur();
