/*
 * Moves and fades the band's pointer, holding it inside its set's frame.
 */
#include "game/hud/band/CBandReticuleOverlay.h"

#include "game/core/gNodeFactories.h"
#include "nodes/CFWorldNodeOverlaySet.h"

namespace {
constexpr float kFadeSeconds = 0.25f;
}  // namespace

void CBandReticuleOverlay::SetTargetAlpha(int32_t alpha) {
  // Callers set the alpha every frame; without this return the fade would restart each time.
  if (alpha == m_nTargetAlpha) return;
  m_nTargetAlpha = alpha;
  AlterToAlpha(uint8_t(alpha), kFadeSeconds, 0);
}

void CBandReticuleOverlay::MoveOnScreen(float x, float y) {
  // The frame is the set's root, about its anchor; the reticule's own half size stays inside it.
  if (const CFWorldNodeOverlaySet* set = overlaySet) {
    const CFWorldNodeOverlay& r = set->root;
    // With a root 640 wide, anchor 0.5 and a reticule 40 wide, x stays within -300 to 300.
    const float left = -r.anchorX * r.width + width * 0.5f, right = (1.0f - r.anchorX) * r.width - width * 0.5f;
    const float bottom = -r.anchorY * r.height + height * 0.5f, top = (1.0f - r.anchorY) * r.height - height * 0.5f;
    // A reticule as large as the frame leaves no range, so that axis is not clamped.
    if (left < right) x = x < left ? left : x > right ? right : x;
    if (bottom < top) y = y < bottom ? bottom : y > top ? top : y;
  }
  AlterToPosition(x, y, 0.0f, 0, 0);
}

CBandReticuleOverlay* gBandReticuleOf(CFWorldNode* node) { return dynamic_cast<CBandReticuleOverlay*>(node); }

CFWorldNode* NodeFactory_CBandReticuleOverlay() { return gNodeFactory<CBandReticuleOverlay>(); }
