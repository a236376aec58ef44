/*
 * Builds the flash as a single vertex strip once, then animates it by rebuilding two matrices and
 * rewriting vertex alphas. Init must come first, because the other methods read the parameter
 * block through the owner it stores. Update steps the springs, derives the front and back matrices
 * from them and moves the alphas towards their targets. Shutdown mostly sets new targets and
 * rates, which later Update calls carry out until Finished reports true. Draw uses the matrices
 * left by the latest Update.
 */
#include "game/effects/CTextEffectFlash.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "game/effects/CTextEffect.h"
#include "game/entityclasses/effects/CECTextEffect.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr int kPoints = 12;
constexpr int kRingVerts = 24;
constexpr int kDiscFirst = 26;
constexpr uint32_t kAlphaGreater = 5;

struct TFlashSetUp {
  float irregularity, gain, damping, speedY;
  bool spins;
};
// Indexed by animation mode. The starting speed goes to the height spring only, so in modes 1 and
// 2 the height sets off at 100 while the width starts from rest.
constexpr TFlashSetUp kModes[5] = {
    {0.2f, 0.1f, TEXT_EFFECT_POW_SCALE_INERTIA, 0.0f, true},
    {0.0f, TEXT_EFFECT_WHACK_SCALE_FACTOR, TEXT_EFFECT_WHACK_SCALE_INERTIA, 100.0f, false},
    {0.0f, 0.1f, 0.7f, 100.0f, false},
    {0.3f, 0.1f, 0.5f, 0.0f, true},
    {0.1f, 0.1f, 0.4f, 0.0f, false},
};

int modeIndex(int mode) { return mode >= 0 && mode <= 4 ? mode : 0; }
float unitRandom() { return float(bkRandomDraw()) * 2.0f / 32767.0f - 1.0f; }
float sign(float u) { return float((u > 0.0f) - (u < 0.0f)); }

void setSpring(CHomerBouncy& s, float size, float gain, float damping, float speed) {
  s.value = 0.0f;
  s.target = size;
  s.gain = gain;
  s.maxSpeed = FLT_MAX;
  s.damping = damping;
  s.speed = speed;
  s.maxValue = 2.0f * size;
  s.minValue = 0.0f;
}

/// Eases both springs towards 0 without a kick.
void shrink(CHomerBouncy& s, float gain) {
  s.target = 0.0f;
  s.gain = gain;
  s.maxSpeed = FLT_MAX;
  s.damping = 0.7f;
  s.maxValue = FLT_MAX;
  s.minValue = 0.0f;
  s.speed = 0.0f;
}

/// A rate from the world file may be negative: the value still moves towards its target.
void approach(float& value, float target, float step) {
  step = std::fabs(step);
  // Landing exactly on the target matters: Update compares alpha with its target and Finished
  // compares it with 0, both by equality. From 0.05 towards 0 with a step of 0.1 the result is
  // exactly 0, not -0.05.
  if (std::fabs(target - value) <= step)
    value = target;
  else
    value += value < target ? step : -step;
}

void setVertex(_TBPrimVertex& v, const float* p, float u, float t) {
  std::memset(&v, 0, sizeof v);
  v.x = p[0], v.y = p[1], v.z = p[2];
  v.r = v.g = v.b = v.a = 127;
  v.u = u, v.v = t;
}
}  // namespace

void CTextEffectFlash::Init(CTextEffect* node) {
  owner = node;
  nodeMatrix = node->nodeMatrix;
  const TECTextEffectParameters& v = node->Values();
  animationMode = v.animationMode;
  const TFlashSetUp& m = kModes[modeIndex(animationMode)];
  setSpring(width, v.boxWidth, m.gain, m.damping, 0.0f);
  setSpring(height, v.boxHeight, m.gain, m.damping, m.speedY);
  // The flash starts fully opaque; it is invisible at first only because both springs start at
  // size 0.
  alpha = alphaTarget = alphaRate = 1.0f;
  discAlpha = discAlphaTarget = discAlphaRate = 1.0f;
  irregularity = m.irregularity;
  if (m.spins) {
    const float u = unitRandom();
    // Adding the sign keeps the spin from being too slow to notice: the rate lies between 0.01 and
    // 0.02 either way, so u = -0.5 gives -0.015. Only a draw of exactly 0 gives no spin.
    spinRate = 0.01f * u + 0.01f * sign(u);
  }
  // Comes last because the vertices depend on the irregularity set above.
  InitVerts();
}

void CTextEffectFlash::InitVerts() {
  const TECTextEffectParameters& v = owner->Values();
  const float r = irregularity;
  // A repeat count of 0 would step the texture by 1/0: one repeat stands in.
  const float step = 1.0f / float(v.flashTextureRepeats ? v.flashTextureRepeats : 1);
  float u = 0.0f, direction = 1.0f, previousLength = 1.0f;
  for (int i = 0; i < kPoints; ++i) {
    // Dividing by 11 puts point 11 a full turn from point 0. Neither of the two is jittered in
    // angle or length, so the ring closes without a gap.
    float angle = kTwoPi * float(i) / 11.0f;
    if (r != 0.0f && i > 0 && i < 11) angle += r / kTwoPi * unitRandom();
    float length = 1.0f;
    // Odd points draw a new length and even points repeat it, so points 1 and 2, 3 and 4, up to 9
    // and 10 share a radius. With mode 0's irregularity of 0.2 the lengths run from 0.8 to 1.2.
    if (r != 0.0f && i > 0 && i < 11) length = (i & 1) ? 1.0f + r * unitRandom() : previousLength;
    previousLength = length;
    const float up[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    float d[4];
    bmVanillaVectorRotateZ(d, up, angle);
    d[3] = 1.0f;
    for (int c = 0; c < 3; ++c) d[c] *= length;
    float inner[4];
    // Taken from the already lengthened direction, so the edge of the disc is jagged in proportion
    // to the outer edge.
    for (int c = 0; c < 3; ++c) inner[c] = d[c] * v.flashInnerRadius;
    inner[3] = 1.0f;
    const float centre[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    setVertex(verts[2 * i], d, u, 0.0f);
    setVertex(verts[2 * i + 1], inner, u, 1.0f);
    setVertex(verts[kDiscFirst + 2 * i], inner, u, 1.0f);
    setVertex(verts[kDiscFirst + 2 * i + 1], centre, u, 1.0f);
    u += direction * step;
    // The texture coordinate runs back and forth instead of wrapping: with a step of 0.5 it goes
    // 0, 0.5, 1, 0.5, 0. The margins of 0.001 absorb rounding in the repeated additions.
    if (direction > 0.0f && u >= 0.999f) direction = -1.0f;
    else if (direction < 0.0f && u <= 0.001f) direction = 1.0f;
  }
  // Vertex 24 repeats 23 and vertex 25 repeats 26, so every triangle that bridges ring and disc
  // has no area and the two shapes fit in one strip.
  verts[kRingVerts] = verts[kRingVerts - 1];
  verts[kRingVerts + 1] = verts[kDiscFirst];
}

void CTextEffectFlash::Update(float dt, float elapsed) {
  const TECTextEffectParameters& v = owner->Values();
  width.Update(dt);
  height.Update(dt);
  float front[4][4] = {{width.value, 0, 0, 0}, {0, height.value, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  // The vertices have a radius of about 1, so the springs hold radii: a box width of 200 with a
  // border of 20 gives 1.1, a back layer of 220 at rest. While the flash is small the border is
  // thin in proportion. A box size of 0 skips the division.
  const float growX = v.boxWidth != 0.0f ? 1.0f + v.borderWidth / v.boxWidth : 1.0f;
  const float growY = v.boxHeight != 0.0f ? 1.0f + v.borderWidth / v.boxHeight : 1.0f;
  float back[4][4] = {{width.value * growX, 0, 0, 0}, {0, height.value * growY, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  if (spinRate != 0.0f) {
    // The rays turn inside the fixed ellipse: the turn comes before the scale.
    spinAngle += spinRate * dt;
    float turn[4][4];
    bmVanillaMatZRotation(turn, spinAngle);
    bmGCMatMultiply44(front, front, turn);
    bmGCMatMultiply44(back, back, turn);
  }
  if (nodeMatrix) {
    bmGCMatMultiply44(frontMatrix, nodeMatrix, front);
    bmGCMatMultiply44(backMatrix, nodeMatrix, back);
  } else {
    std::memcpy(frontMatrix, front, sizeof front);
    std::memcpy(backMatrix, back, sizeof back);
  }

  // Tested before the alphas move, so that the step which reaches the target still writes its
  // bytes. Tested afterwards, the vertices would keep the last value short of it.
  const bool changed = alpha != alphaTarget || discAlpha != discAlphaTarget;
  approach(alpha, alphaTarget, alphaRate * dt);
  approach(discAlpha, discAlphaTarget, discAlphaRate * dt);
  // With a burst fade rate set the bytes stay as they are, because Draw then expresses alpha
  // through the alpha test.
  if (changed && v.flashBurstFade == 0.0f) {
    const uint8_t ring = uint8_t(int(127.0f * alpha));
    // The disc fades with the ring as well as by itself: with both alphas at 0.5 the ring byte is
    // 63 and the disc byte 31.
    const uint8_t disc = discAlpha == 1.0f ? ring : uint8_t(int(127.0f * discAlpha * alpha));
    for (int i = 0; i < kRingVerts; ++i) verts[i].a = ring;
    for (int i = kDiscFirst; i < TEXT_EFFECT_FLASH_VERTS; ++i) verts[i].a = disc;
    if (discAlpha == 1.0f) verts[kRingVerts].a = verts[kRingVerts + 1].a = ring;
  }

  // Mode 4 fades without waiting for Shutdown: the disc from 14 sixtieths, the whole flash from
  // 16. A long frame that jumps past 16 never sets the disc's own target, and the disc then fades
  // with the ring. The new targets take effect at the next Update.
  if (animationMode == 4) {
    if (elapsed > 16.0f) {
      alphaTarget = 0.0f;
      alphaRate = 0.2f;
    } else if (elapsed > 14.0f) {
      discAlphaTarget = 0.0f;
      discAlphaRate = 0.3f;
    }
  }
}

void CTextEffectFlash::Shutdown() {
  const TECTextEffectParameters& v = owner->Values();
  // A burst fade rate overrides the exit of every mode.
  if (v.flashBurstFade != 0.0f) {
    alpha = 1.0f;
    alphaTarget = 0.0f;
    alphaRate = v.flashBurstFade;
    for (CHomerBouncy* s : {&width, &height}) {
      // The spring jumps to its old target and then heads for its old value times the growth: at
      // 180 on the way to 200 with growth 1.5 it jumps to 200 and makes for 270. The target is set
      // after shrink, which would otherwise leave it at 0; shrink also lifts the upper limit of
      // twice the size.
      const float oldValue = s->value;
      s->value = s->target;
      shrink(*s, 0.02f);
      s->target = oldValue * v.flashBurstGrowth;
    }
    return;
  }
  switch (modeIndex(animationMode)) {
    case 1:
      alphaTarget = 0.0f;
      alphaRate = 0.1f;
      break;
    case 2:
      width.target = height.target = 0.0f;
      width.speed = height.speed = 70.0f;
      break;
    case 3:
      shrink(width, 0.02f);
      shrink(height, 0.02f);
      break;
    case 4:
      // Alpha and target both become 0, so Finished is true at once, without another Update.
      alpha = alphaTarget = 0.0f;
      break;
    default:
      shrink(width, 0.03f);
      shrink(height, 0.08f);
      break;
  }
}

void CTextEffectFlash::Draw(_TBTexture* front, _TBTexture* back) {
  const TECTextEffectParameters& v = owner->Values();
  const bool burst = v.flashBurstFade != 0.0f;
  if (burst) {
    // The burst-out dissolves from its faint texels inwards instead of fading.
    bdPushRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    // The threshold climbs as alpha falls: 0 at alpha 1, 63 at 0.5 and 127 at 0.
    bdPushRenderState(BDRENDERSTATE_ALPHATEST, kAlphaGreater, unsigned(int(127.0f * (1.0f - alpha))));
  }
  if (back) {
    owner->Tint(v.backColour);
    bdSetTexture(0, back);
    bdSetObjectMatrix(backMatrix);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, verts, TEXT_EFFECT_FLASH_VERTS);
  }
  if (front) {
    owner->Tint(v.frontColour);
    bdSetTexture(0, front);
    bdSetObjectMatrix(frontMatrix);
    bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, verts, TEXT_EFFECT_FLASH_VERTS);
  }
  if (burst) {
    bdPopRenderState(BDRENDERSTATE_ALPHATEST);
    bdPopRenderState(BDRENDERSTATE_BLENDING);
  }
}

// Also true straight after Init, while the springs are still at 0, so the answer means something
// only once the exit has begun.
bool CTextEffectFlash::Finished() const { return alpha == 0.0f || width.value < 0.1f || height.value < 0.1f; }
