/*
 * Draws one textured overlay as several plucked strings. A pluck sets a string's swing to 1,
 * advancing time shrinks that swing and moves a clock, and drawing turns both into a sideways
 * shift of the string's middle. The clock is shared by all the strings, so a plucked string stands
 * still in mid-swing unless time is advanced between frames.
 */
#include "game/hud/band/CBandStringOverlay.h"

#include <cmath>

#include "display/primitive.h"
#include "display/view.h"
#include "game/core/gNodeFactories.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/effect_drawing.h"

namespace {
constexpr float kSettleSeconds = 0.6f;  // a pluck dies away over this
constexpr float kSwingWidth = 6.0f;     // the widest swing either side, overlay units
constexpr float kSwingHertz = 9.0f;     // slow enough to see
constexpr float kStringWidth = 2.0f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void CBandStringOverlay::SetStrings(int count) {
  // The clamp keeps later indexing inside m_afSwing: a count of 0 gives one string, a count of 30
  // gives 24.
  m_nStrings = count < 1 ? 1 : count > BAND_MAX_STRINGS ? BAND_MAX_STRINGS : count;
  for (float& s : m_afSwing) s = 0.0f;
}

void CBandStringOverlay::Pluck(int k) {
  if (k >= 0 && k < m_nStrings) m_afSwing[k] = 1.0f;
}

void CBandStringOverlay::Advance(float seconds) {
  m_fTime += seconds;
  // The decay is linear and floored at 0. A frame of 0.06 s takes 0.1 off, so a fresh pluck rests
  // after about ten such frames.
  for (float& s : m_afSwing) s = s > seconds / kSettleSeconds ? s - seconds / kSettleSeconds : 0.0f;
}

float CBandStringOverlay::Offset(int k) const {
  if (k < 0 || k >= m_nStrings) return 0.0f;
  // Neighbouring strings out of step, as plucked ones are.
  return kSwingWidth * m_afSwing[k] * std::sin(kTwoPi * kSwingHertz * m_fTime + float(k));
}

void CBandStringOverlay::Render() {
  const int32_t mode = overlaySet ? overlaySet->mode : 0;
  bdSetProjectionMode(mode == 0 ? 0u : 1u, 0);
  bdSetObjectMatrix(objectMatrix);
  if (!fEffectOwnRenderStates(this)) fSetOverlayTextureStates(blendMode, 0, true);
  SelectClientFrame();
  BindOnce(ClientTexture());
  const float w = width, h = height, left = -anchorX * w, top = anchorY * h, bottom = (anchorY - 1.0f) * h;
  for (int k = 0; k < m_nStrings; ++k) {
    // A string starts at the middle of its own slot: 4 strings across a width of 100 stand 12.5,
    // 37.5, 62.5 and 87.5 from the left edge.
    const float x = left + w * (float(k) + 0.5f) / float(m_nStrings);
    const float swing = Offset(k);
    // A string swings most at its middle: the ends stay put, the centre carries the offset.
    const float mid = 0.5f * (top + bottom);
    _TBPrimVertex v[6] = {};
    const float xs[6] = {x, x + kStringWidth, x + swing, x + swing + kStringWidth, x, x + kStringWidth};
    const float ys[6] = {top, top, mid, mid, bottom, bottom};
    for (int i = 0; i < 6; ++i) {
      v[i].x = xs[i], v[i].y = ys[i], v[i].z = 0.0f;
      v[i].r = colour[0], v[i].g = colour[1], v[i].b = colour[2], v[i].a = colour[3];
      // Vertices come in left and right pairs, so the low bit gives u as 0 or 1 and the pair
      // number gives v as 0, 0.5 or 1 down the string.
      v[i].u = float(i & 1), v[i].v = float(i / 2) * 0.5f;
    }
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, v, 6);
  }
}

CBandStringOverlay* gBandStringsOf(CFWorldNode* node) { return dynamic_cast<CBandStringOverlay*>(node); }

CFWorldNode* NodeFactory_CBandStringOverlay() { return gNodeFactory<CBandStringOverlay>(); }
