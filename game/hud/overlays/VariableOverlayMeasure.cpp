/*
 * Turns an overlay's display value into what can be drawn from it: a fraction of its range, an on
 * or off state or a bounded integer. It also narrows world nodes to the overlay kinds, with null
 * for a node of another kind.
 */
#include "game/hud/overlays/VariableOverlayMeasure.h"

#include <cmath>

#include "kernel/maths/angle.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeStringOverlay.h"
#include "nodes/CFWorldNodeTextureOverlay.h"

bool fVariableOverlayFraction(COverlayVariableSet* overlay, float* fraction) {
  const TECVariableOverlaySetParameters* c = overlay->Settings();
  if (!c) return false;
  const CVariablePointer& v = overlay->m_xVariable;
  const float lower = v.LimitAsFloat(v.m_xLower), upper = v.LimitAsFloat(v.m_xUpper);
  const float value = overlay->m_xDisplay.f;
  float range, position;
  if (c->isAngle) {
    range = std::fabs(bmVanillaFindShortestAngleSigned(lower, upper));
    position = std::fabs(bmVanillaFindShortestAngleSigned(lower, value));
  } else {
    range = std::fabs(upper - lower);
    // Distance without direction, and not clamped: with limits 10 and 30, both 15 and 5 give 5 /
    // 20 = 0.25, and 40 gives 1.5.
    position = std::fabs(value - lower);
  }
  if (range == 0.0f) return false;
  *fraction = position / range;
  return true;
}

bool fVariableOverlayOn(COverlayVariableSet* overlay) {
  const TECVariableOverlaySetParameters* c = overlay->Settings();
  // Bits are counted from the top: number 0 reads the highest bit, 31 the lowest. Numbers from 32
  // up are off, which also keeps the shift in range.
  if (c && c->bitMode) return c->bitNumber < 32 && (overlay->m_xDisplay.u >> (31 - c->bitNumber) & 1u) != 0;
  const float value = overlay->m_xDisplay.f;
  // A NaN or a value beyond the integers counts as on, as its truncation is not 0.
  return !(std::fabs(value) < 1.0f);
}

CFWorldNodeOverlay* fAsOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}

int32_t fTruncatedToInt(float v) {
  // The largest float below 2^31. The comparison is negated so that a NaN, which fails it, also
  // gives 0.
  if (!(std::fabs(v) < 2147483520.0f)) return 0;
  return int32_t(v);
}

// The factor is about 1/32767, so the highest 15-bit draw comes out as about 1.
float fRandomUnitDraw() { return float(bkRandomDraw()) * 3.0518509447574615e-05f; }

CFWorldNodeStringOverlay* fAsStringOverlay(CFWorldNode* node) {
  CFWorldNodeOverlay* overlay = fAsOverlay(node);
  return overlay ? overlay->AsStringOverlay() : nullptr;
}

CFWorldNodeTextureOverlay* fAsTextureOverlay(CFWorldNode* node) {
  // Subtype 1 is the texture overlay and the pie chart on it.
  return fAsOverlay(node) && node->subType == 1 ? static_cast<CFWorldNodeTextureOverlay*>(node) : nullptr;
}
