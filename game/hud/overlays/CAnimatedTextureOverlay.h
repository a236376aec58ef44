// A texture overlay whose animation clock runs while it is drawn, except
// while the pause menu is open on a page other than the countdown.
#pragma once

#include "nodes/CFWorldNodeTextureOverlay.h"

class CAnimatedTextureOverlay : public CFWorldNodeTextureOverlay {
 public:
  ~CAnimatedTextureOverlay() override = default;
  /// The clock on by the frame time and into the time property (unless the pause menu holds it), then drawn.
  void Render() override;

  float m_fAnimationTime = 0.0f;  // seconds
};

CFWorldNode* NodeFactory_CAnimatedTextureOverlay();
