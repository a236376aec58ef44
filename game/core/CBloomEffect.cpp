#include "game/core/CBloomEffect.h"

#include <algorithm>

#include "display/displayeffect.h"
#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"

namespace {

// Blend-mode table entries.
constexpr uint32_t kBlendSubtract = 3;
constexpr uint32_t kBlendAdd = 7;
// Vertex colour of an unchanged texel: the stage doubles texture times vertex colour.
constexpr float kUnchanged = 128.0f;
// The blur's four taps, each a quarter.
constexpr uint8_t kQuarter = 32;
constexpr float kTaps[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};

float clamped(float v, float most) { return v > 0.0f ? (v < most ? v : most) : 0.0f; }

/// A screen rectangle in pixels from the top left, textured by u and v, drawn as one strip.
struct Quad {
  float left, top, right, bottom;
  float u0, v0, u1, v1;
};

void draw(const Quad& q, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  const float halfW = float(bDisplayInfo.width) * 0.5f, halfH = float(bDisplayInfo.height) * 0.5f;
  _TBPrimVertex v[4] = {};
  const float xs[4] = {q.left, q.left, q.right, q.right}, ys[4] = {q.top, q.bottom, q.top, q.bottom};
  const float us[4] = {q.u0, q.u0, q.u1, q.u1}, vs[4] = {q.v0, q.v1, q.v0, q.v1};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i] - halfW;
    v[i].y = halfH - ys[i];
    v[i].r = r;
    v[i].g = g;
    v[i].b = b;
    v[i].a = a;
    v[i].u = us[i];
    v[i].v = vs[i];
  }
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, v, 4);
}

/// A screen texture over the rectangle (0, 0)-(width, height), sampled (dx, dy) pixels of the rectangle away:
/// a moved tap stays inside the rectangle (its edges repeat).
Quad covering(const _TBScreenAsTextureInfo& t, float width, float height, float dx = 0.0f, float dy = 0.0f) {
  const float du = dx / width * t.uScale, dv = dy / height * t.vScale;
  return {0.0f, 0.0f, width, height, du, dv, t.uScale + du, t.vScale + dv};
}

void blending(uint32_t on, uint32_t mode) {
  bdSetRenderState(BDRENDERSTATE_BLENDING, on, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, mode, 0);
}

}  // namespace

CBloomEffect::~CBloomEffect() {
  bdEndScreenAsTexture(&m_xReduced);
  bdEndScreenAsTexture(&m_xScreen);
}

float CBloomEffect::Weight(const CBloomRequest& r) {
  const float t = r.m_afTimes[0], in = r.m_afTimes[1], hold = r.m_afTimes[2], out = r.m_afTimes[3];
  if (t < in) return in > 0.0f ? clamped(t / in, 1.0f) : 1.0f;
  if (hold < 0.0f || t < in + hold) return 1.0f;
  return out > 0.0f ? clamped(1.0f - (t - in - hold) / out, 1.0f) : 0.0f;
}

bool CBloomEffect::Ended(const CBloomRequest& r) {
  const float hold = r.m_afTimes[2];
  return hold >= 0.0f && r.m_afTimes[0] >= r.m_afTimes[1] + hold + r.m_afTimes[3];
}

CBloomRequest* CBloomEffect::TakeRequest() {
  if (m_nNewest >= kRequests - 1) return nullptr;
  return &m_axRequests[++m_nNewest];
}

void CBloomEffect::Update() {
  ++m_nUpdates;
  const int last = std::min(m_nNewest, kRequests - 1);
  int kept = 0;
  for (int i = 0; i <= last; ++i) {
    CBloomRequest r = m_axRequests[i];
    r.m_afTimes[0] += CFSystem::deltaTSeconds;
    if (!Ended(r)) m_axRequests[kept++] = r;
  }
  m_nNewest = kept - 1;

  // From the oldest up, each request's setting over those below by its weight; the first that shows starts
  // from its own threshold, fading in strength only.
  CBloomSettings s{};
  bool any = false;
  for (int i = 0; m_boEnabled && i < kept; ++i) {
    const CBloomRequest& r = m_axRequests[i];
    const float w = Weight(r);
    if (w <= 0.0f) continue;
    for (int c = 0; c < 3; ++c) {
      const float colour = float(std::min(r.m_aunColour[c], 255u));
      s.m_afColour[c] = any ? s.m_afColour[c] + (colour - s.m_afColour[c]) * w : colour;
    }
    s.m_fIntensity += (clamped(r.m_fIntensity, kMaxIntensity) - s.m_fIntensity) * w;
    for (int k = 0; k < 2; ++k) {
      s.m_anSize[k] = int32_t(std::min(r.m_aunSize[k], 4096u));
      s.m_anSteps[k] = int32_t(std::min(r.m_aunSteps[k], uint32_t(kMaxSteps)));
    }
    s.m_nPasses = int32_t(std::min(r.m_unMode, uint32_t(kMaxPasses)));
    any = true;
  }
  m_xCurrent = s;
  bEffectBloom.enabled = s.m_fIntensity > 0.0f ? 1 : 0;
  if (!bEffectBloom.enabled) return;
  bEffectBloom.red = int32_t(s.m_afColour[0]);
  bEffectBloom.green = int32_t(s.m_afColour[1]);
  bEffectBloom.blue = int32_t(s.m_afColour[2]);
  bEffectBloom.targetWidth = s.m_anSize[0];
  bEffectBloom.targetHeight = s.m_anSize[1];
}

bool CBloomEffect::copies(int width, int height) {
  // 32 bits a pixel: fewer would shift the colours near the threshold apart.
  if (m_xScreen.target && (m_xScreen.width != bDisplayInfo.width || m_xScreen.height != bDisplayInfo.height))
    bdEndScreenAsTexture(&m_xScreen);
  if (!m_xScreen.target) {
    if (!bdBeginScreenAsTexture(BSCREENTEX_32BITS, &m_xScreen)) return false;
    bMakeScreenTextureActive(0, &m_xScreen);  // fixes its u and v scales
  }
  if (m_xReduced.target && m_xReduced.width == width && m_xReduced.height == height) return true;
  bdEndScreenAsTexture(&m_xReduced);
  m_xReduced.width = width;
  m_xReduced.height = height;
  if (!bdBeginScreenAsTexture(BSCREENTEX_GIVENSIZE | BSCREENTEX_32BITS, &m_xReduced)) return false;
  bMakeScreenTextureActive(0, &m_xReduced);
  return true;
}

void CBloomEffect::ApplyRenderTargetBloom() {
  ++m_nApplied;
  const CBloomSettings& s = m_xCurrent;
  const int screenW = bDisplayInfo.width, screenH = bDisplayInfo.height;
  if (s.m_fIntensity <= 0.0f || screenW < kMinSize || screenH < kMinSize) return;
  const int w = std::clamp(s.m_anSize[0], kMinSize, screenW), h = std::clamp(s.m_anSize[1], kMinSize, screenH);
  if (!copies(w, h)) return;
  const float fw = float(w), fh = float(h);

  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  bdSetIdentityObjectMatrix();
  if (bdSetScreenAsTexture(0, &m_xScreen)) {
    const uint8_t one = uint8_t(kUnchanged);
    blending(0, 0);
    draw(covering(m_xScreen, fw, fh), one, one, one, 127);
    // Only what is brighter than the threshold is left.
    bdSetTexture(0, nullptr);
    blending(1, kBlendSubtract);
    draw({0.0f, 0.0f, fw, fh, 0.0f, 0.0f, 0.0f, 0.0f}, uint8_t(s.m_afColour[0]), uint8_t(s.m_afColour[1]),
         uint8_t(s.m_afColour[2]), 127);
    // Each pass averages four diagonal taps, further apart each time, to spread it by the steps.
    const float passes = float(std::max(s.m_nPasses, 1));
    for (int p = 0; p < s.m_nPasses; ++p) {
      if (!bdSetScreenAsTexture(0, &m_xReduced)) break;
      const float dx = float(s.m_anSteps[0]) * fw / float(screenW) * float(p + 1) / (2.0f * passes);
      const float dy = float(s.m_anSteps[1]) * fh / float(screenH) * float(p + 1) / (2.0f * passes);
      for (int t = 0; t < 4; ++t) {
        blending(t == 0 ? 0 : 1, kBlendAdd);
        draw(covering(m_xReduced, fw, fh, kTaps[t][0] * dx, kTaps[t][1] * dy), kQuarter, kQuarter, kQuarter, 127);
      }
    }
    bCopyScreenIntoBuffer(0, &m_xReduced);
    blending(0, 0);
    // The reduced copy was made in the screen's top left: the frame's own pixels go back there.
    bMakeScreenTextureActive(0, &m_xScreen);
    const float u = m_xScreen.uScale * fw / float(screenW), v = m_xScreen.vScale * fh / float(screenH);
    draw({0.0f, 0.0f, fw, fh, 0.0f, 0.0f, u, v}, one, one, one, 127);
    // The glow over the whole frame.
    const uint8_t glow = uint8_t(std::min(kUnchanged * s.m_fIntensity, 255.0f));
    bMakeScreenTextureActive(0, &m_xReduced);
    blending(1, kBlendAdd);
    draw(covering(m_xReduced, float(screenW), float(screenH)), glow, glow, glow, 127);
  }
  blending(0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_NOTEQUAL, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
}
