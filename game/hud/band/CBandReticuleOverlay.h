// The band game's pointer ("Band Reticule Overlay"): a texture overlay that
// the instrument HUD sets move with the remote's pointer, kept on screen,
// fading toward the alpha they set (low while the pointer is off the screen).
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeTextureOverlay.h"

class CBandReticuleOverlay : public CFWorldNodeTextureOverlay {
 public:
  ~CBandReticuleOverlay() override = default;
  /// Fades toward `alpha` (0 to 127) from wherever the alpha is now.
  void SetTargetAlpha(int32_t alpha);
  /// To (x, y) in its set's units, held inside the set's frame.
  void MoveOnScreen(float x, float y);

  int32_t m_nTargetAlpha = -1;  // -1: none set yet
};

/// The band reticule `node` is, or null.
CBandReticuleOverlay* gBandReticuleOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CBandReticuleOverlay();
