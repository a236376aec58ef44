// A texture overlay drawn through an alpha test its owner sets, point
// sampled, so that raising the reference reveals or hides the picture by its
// alpha values.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeTextureOverlay.h"

class CTextureOverlayAlphaThreshold : public CFWorldNodeTextureOverlay {
 public:
  ~CTextureOverlayAlphaThreshold() override = default;
  /// The alpha test and point sampling around the texture overlay's draw; then the usual states again.
  void Render() override;

  int32_t m_nAlphaCompare = 2;    // render-state compare function: 2 less or equal, 4 greater or equal, ...
  int32_t m_nAlphaReference = 0;  // 0 to 127
};

CFWorldNode* NodeFactory_CTextureOverlayAlphaThreshold();
/// The core's hook: sets the node's compare function (unless negative) and reference when it is one of these;
/// 0 when it is not.
int fSetAlphaThreshold(CFWorldNode* node, int compare, int reference);
