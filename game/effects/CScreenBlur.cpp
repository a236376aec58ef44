/*
 * Blurs the screen by drawing the frame back over itself as a stack of full-screen quads, each
 * sampling it zoomed, turned or shifted. Fix-up checks the parameter block and marks the effect
 * refused when its values cannot be drawn with. Update then moves alpha, scale, fade and clock,
 * and drawing reads them without changing them. Drawing first settles the zoom's centre, lays the
 * overlay if there is one, then asks PlotCopy for the corners and alpha of each copy.
 */
#include "game/effects/CScreenBlur.h"

#include <algorithm>
#include <cmath>

#include "display/gcDisplay.h"
#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/screentexture.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/FxQuads.h"
#include "game/entityclasses/effects/CECFlashSwipeBlurClasses.h"
#include "nodes/effect_drawing.h"

namespace {
// Clamped at the target from either side, so a large step cannot overshoot; a step of 0 leaves the
// value where it is.
float approach(float value, float target, float step) {
  if (value < target) return std::fmin(value + step, target);
  return std::fmax(value - step, target);
}

constexpr float kTwoPi = 6.28318531f;
constexpr float kUnchanged = 128.0f;  // vertex colour of an unchanged texel: the stage doubles it
constexpr int8_t kLastLayer = 127;
constexpr int kOffsetCopies = 4;
constexpr float kOffsets[kOffsetCopies][2] = {{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};

// The blend modes of the copies over a textured overlay.
int textured(int mode) { return mode == 0 ? 5 : mode == 1 ? 6 : mode == 3 ? 11 : mode; }

// The rate that covers the distance in the seconds; with no time the value jumps instead (the caller sets it).
float rateOver(float from, float to, float seconds) { return std::fabs(to - from) / seconds; }
}  // namespace

CScreenBlur::~CScreenBlur() { bdEndScreenAsTexture(&screen); }

CScreenBlur::CScreenBlur() {
  SetPollingFlags(FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE,
                  FPOLL_FOREGROUND | FPOLL_ALWAYSVISIBLE | FPOLL_VISIBLE | FPOLL_TESTVISIBILITY);
  effectFlags |= FEFFECT_LINGERING;
}

TECScreenBlurEffectParameters* CScreenBlur::Values() const {
  return gFxParameters<TECScreenBlurEffectParameters>(currentParameters, FENTCLASS_SCREENBLUREFFECT);
}

void CScreenBlur::PostLoadFixup(CFMode_World* world, int pass) {
  CFWorldNodeEffect::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  TECScreenBlurEffectParameters* v = Values();
  if (!v) return;
  drawLayers[FRENDERPASS_FOREGROUND] = kLastLayer;
  // Comes before the check below, so the offset mode is not refused for a block that gives no
  // copies.
  if (v->offsetMode) v->copies = kOffsetCopies;
  // PlotCopy divides by zoom and grid scale. The tests are written as "not greater than 0" so that
  // a NaN is refused too.
  if (v->copies == 0 || !(v->zoom > 0.0f) || !(v->zoomFactor > 0.0f) || !(v->gridScale > 0.0f)) {
    refused = 1;
    gFxRefuse(this, "CScreenBlur", v->copies == 0 ? "no blur copies" : "a zoom or grid scale of 0 or less");
    return;
  }
  // Both are set because the rate is still 0: with the target alone, Update would leave alpha at
  // 0.
  alpha = targetAlpha = v->alpha;
}

CScreenBlur* CScreenBlur::From(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_EFFECT || !node->entityClass) return nullptr;
  const CFEntityClass* c = node->entityClass;
  if (c->classId != FENTCLASS_SCREENBLUREFFECT && !c->HasParentClass(FENTCLASS_SCREENBLUREFFECT)) return nullptr;
  return dynamic_cast<CScreenBlur*>(node);
}

// The rate is taken from the present value, so a call in mid-ramp carries on without a jump. From
// 0.2 to 0.8 over 2 seconds gives 0.3 per second, or 0.03 in a frame of 0.1 seconds.
void CScreenBlur::SetAlpha(float value, float seconds) {
  targetAlpha = value;
  if (seconds > 0.0f) {
    alphaRate = rateOver(alpha, value, seconds);
  } else {
    alpha = value;
    alphaRate = 0.0f;
  }
}

void CScreenBlur::SetScale(float value, float seconds) {
  targetScale = value;
  if (seconds > 0.0f) {
    scaleRate = rateOver(scale, value, seconds);
  } else {
    scale = value;
    scaleRate = 0.0f;
  }
}

void CScreenBlur::Update() {
  const float dt = CFSystem::deltaTSeconds;
  alpha = approach(alpha, targetAlpha, alphaRate * dt);
  scale = approach(scale, targetScale, scaleRate * dt);
  const TECScreenBlurEffectParameters* v = Values();
  if (refused) effectFlags |= FEFFECT_FINISHED;
  if (v && !refused && !(effectFlags & FEFFECT_FINISHED)) {
    clock += dt;
    if (effectFlags & FEFFECT_SWITCHINGOFF) {
      // Fading starts from the level reached: switched off at a fade of 0.4 with a fadeOut of 2
      // seconds, it is gone after 0.8 seconds. A fadeOut of 0 ends it in this update and also
      // avoids the division.
      fade = v->fadeOut > 0.0f ? fade - dt / v->fadeOut : 0.0f;
      if (fade <= 0.0f) {
        fade = 0.0f;
        effectFlags |= FEFFECT_FINISHED;
      }
    } else {
      fade = v->fadeIn > 0.0f ? std::min(fade + dt / v->fadeIn, 1.0f) : 1.0f;
    }
  }
  // Cleared while finished, so a later run fades in from 0 and starts its spin and overlay
  // animation afresh.
  if (effectFlags & FEFFECT_FINISHED) fade = 0.0f, clock = 0.0f;
  // Last, so the base class already sees a finish flagged in this same update.
  CFWorldNodeEffect::Update();
}

// Needs a parameter block, which Render_Foreground has tested, and a w and h above 0. The quad
// always covers the whole screen; the effect lies in the texture coordinates.
void CScreenBlur::PlotCopy(int k, float w, float h, float uScale, float vScale, _TBPrimVertex* out,
                           float* alphaOut) const {
  const TECScreenBlurEffectParameters* v = Values();
  float zoom = 1.0f, shift[2] = {}, a = alpha;
  if (v->offsetMode) {
    shift[0] = v->shift * kOffsets[k % kOffsetCopies][0], shift[1] = v->shift * kOffsets[k % kOffsetCopies][1];
  } else {
    // Geometric in k: a zoom of 1.1 with a factor of 1.1 gives copy 2 a zoom of 1.331, and an
    // alpha of 0.5 with a factor of 0.5 gives it 0.125.
    zoom = v->zoom * std::pow(v->zoomFactor, float(k));
    a = alpha * std::pow(v->alphaFactor, float(k));
  }
  *alphaOut = std::clamp(a * fade, 0.0f, 1.0f);
  const float grid = v->gridScale * scale;
  const float turn = kTwoPi * v->gridSpin * clock;
  const float c = std::cos(turn), s = std::sin(turn);
  // Here y runs down from the top while centre is y up, hence the minus: h = 480 and centre[1] =
  // 60 give cy = 180.
  const float cx = 0.5f * w + centre[0], cy = 0.5f * h - centre[1];
  const float xs[4] = {0.0f, 0.0f, w, w}, ys[4] = {0.0f, h, 0.0f, h};
  for (int i = 0; i < 4; ++i) {
    // The screen point that this corner shows: nearer the centre by the zoom, turned and scaled with the grid.
    const float dx = (xs[i] - cx) / (zoom * grid), dy = (ys[i] - cy) / (zoom * grid);
    // With w = 640, the centre in the middle, zoom 2 and no spin, the left corner has dx = -160
    // and samples sx = 160, so the middle half of the frame fills the screen.
    const float sx = cx + c * dx - s * dy + shift[0], sy = cy + s * dx + c * dy - shift[1];
    out[i] = _TBPrimVertex{};
    out[i].x = xs[i] - 0.5f * w, out[i].y = 0.5f * h - ys[i];
    // Held to the frame, so corners that fall outside repeat its edge instead of reading past the
    // part of the texture it fills.
    out[i].u = std::clamp(sx / w, 0.0f, 1.0f) * uScale;
    out[i].v = std::clamp(sy / h, 0.0f, 1.0f) * vScale;
  }
}

void CScreenBlur::Render_Foreground(TFRoomViewInfo*) {
  const TECScreenBlurEffectParameters* v = Values();
  if (!v || refused || (effectFlags & FEFFECT_FINISHED) || !(fade > 0.0f)) return;
  const float w = float(bDisplayInfo.width), h = float(bDisplayInfo.height);
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  centre[0] = centre[1] = 0.0f;
  if (v->followNode && currentTransform) {
    const float at[4] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2],
                         1.0f};
    float onScreen[4];
    bdProjectVertices(onScreen, at, 1);
    // A node that is not in front of the view leaves the centre in the middle of the screen.
    if (onScreen[2] > 0.0f) centre[0] = onScreen[0], centre[1] = onScreen[1];
  }
  bdSetProjectionMode(BDPROJECTION_ORTHO, 0);
  bdSetIdentityObjectMatrix();
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_ORTHOOBJECTMATRIX, 0, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 0, 0);
  _TBTexture* overlay = fEffectTexture(v->overlay);
  if (overlay) {
    if (overlay->frameCount > 1) bdSetTextureFrameByTime(overlay, int(1000.0f * v->animationSpeed * clock));
    _TBPrimVertex quad[4];
    for (int i = 0; i < 4; ++i) {
      quad[i] = _TBPrimVertex{};
      quad[i].x = (i < 2 ? -0.5f : 0.5f) * w, quad[i].y = (i % 2 ? -0.5f : 0.5f) * h;
      quad[i].r = quad[i].g = quad[i].b = uint8_t(kUnchanged), quad[i].a = uint8_t(127.0f * fade);
      quad[i].u = i < 2 ? 0.0f : 1.0f, quad[i].v = i % 2 ? 1.0f : 0.0f;
    }
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
    bdSetTexture(0, overlay);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
  }
  // Made once and kept for later draws; the destructor ends it.
  if (!screen.target && !bdBeginScreenAsTexture(BSCREENTEX_32BITS, &screen)) return;
  if (bdSetScreenAsTexture(0, &screen)) {
    const int mode = overlay ? textured(v->blendMode) : v->blendMode;
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, uint32_t(mode), 0);
    for (int k = 0; k < v->copies; ++k) {
      _TBPrimVertex quad[4];
      float a = 0.0f;
      PlotCopy(k, w, h, screen.uScale, screen.vScale, quad, &a);
      const uint8_t alphaByte = uint8_t(127.0f * a);
      // Outside mode 0 the colour fades along with the alpha: at a = 0.5 grey is 64, in mode 0 it
      // stays 128. The block's own mode decides, not the one remapped for an overlay.
      const uint8_t grey = v->blendMode != 0 ? uint8_t(kUnchanged * a) : uint8_t(kUnchanged);
      for (_TBPrimVertex& q : quad) q.r = q.g = q.b = grey, q.a = alphaByte;
      bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4);
    }
  }
  bdSetTexture(0, nullptr);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
  bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 0);
}

CFWorldNode* NodeFactory_CScreenBlur() { return gNodeFactory<CScreenBlur>(); }
